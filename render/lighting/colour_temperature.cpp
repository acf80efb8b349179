#include "render/lighting/colour_temperature.h"

#include <algorithm>
#include <cmath>

namespace orrery {

namespace {
float Channel(double v) { return static_cast<float>(std::clamp(v / 255.0, 0.0, 1.0)); }
}  // namespace

// A fit of the Planckian locus in sRGB (per channel: a power law or a
// logarithm on each side of 6600 K), then converted to linear.
void ColourFromTemperature(float out[4], float kelvin) {
    const double t = std::clamp(static_cast<double>(kelvin), 1000.0, 40000.0) / 100.0;
    double r, g, b;
    if (t <= 66.0) {
        r = 255.0;
        g = 99.4708025861 * std::log(t) - 161.1195681661;
        b = t <= 19.0 ? 0.0 : 138.5177312231 * std::log(t - 10.0) - 305.0447927307;
    } else {
        r = 329.698727446 * std::pow(t - 60.0, -0.1332047592);
        g = 288.1221695283 * std::pow(t - 60.0, -0.0755148492);
        b = 255.0;
    }
    const float srgb[3] = {Channel(r), Channel(g), Channel(b)};
    for (int i = 0; i < 3; ++i) {
        const float c = srgb[i];
        out[i] = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    }
    out[3] = 1.0f;
}

}  // namespace orrery
