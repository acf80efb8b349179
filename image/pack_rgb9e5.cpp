/*
 * Packs three floats into one 32-bit pixel with a common exponent, and unpacks them again. The
 * largest channel sets the exponent, so much smaller channels keep fewer significant bits.
 * Clamping the input first keeps the exponent within its five bits.
 */
#include "image/pack_rgb9e5.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace orrery {

namespace {
constexpr float kRoundHalf = 0.5f;

float ClampChannel(float x) {
    if (!(x > 0.0f)) return 0.0f;  // negatives and NaN
    return x >= kRgb9e5Max ? kRgb9e5Max : x;
}
}  // namespace

void PackRGB9E5(const float* channels, void* dstPixel) {
    const float r = ClampChannel(channels[0]);
    const float g = ClampChannel(channels[1]);
    const float b = ClampChannel(channels[2]);
    const float m = r > g ? (r > b ? r : b) : (g > b ? g : b);
    // Reads the power of two straight from the float's bits: 1.0 gives 0. Zero gives -127, which
    // the next line raises to the lowest storable exponent.
    int e = static_cast<int>((std::bit_cast<uint32_t>(m) >> 23) & 0xFFu) - 127;
    if (e < -16) e = -16;
    // The step between mantissa values, then the bump when the largest channel
    // would round up to 512; both decided in double precision.
    float d = static_cast<float>(std::ldexp(1.0, e - 8));
    const double t = std::floor(static_cast<double>(m) / static_cast<double>(d) + 0.5);
    uint32_t exponentField = static_cast<uint32_t>(e + 16);
    // For 1.999, 1.999 × 256 rounds to 512, too big for nine bits. Doubling the step stores 256
    // with exponent field 17, which decodes to 2.0.
    if (t == 512.0) {
        d *= 2.0f;
        exponentField += 1;
    }
    const auto mantissa = [d](float c) {
        return static_cast<uint32_t>(static_cast<int32_t>(c / d + kRoundHalf)) & 0x1FFu;
    };
    const uint32_t pixel = mantissa(r) | (mantissa(g) << 9) | (mantissa(b) << 18) | (exponentField << 27);
    std::memcpy(dstPixel, &pixel, 4);
}

}  // namespace orrery

namespace orrery {

void UnpackRGB9E5(const void* srcPixel, float* channels) {
    uint32_t pixel;
    std::memcpy(&pixel, srcPixel, 4);
    const float scale = static_cast<float>(std::ldexp(1.0, static_cast<int>(pixel >> 27) - 24));
    channels[0] = static_cast<float>(pixel & 0x1FFu) * scale;
    channels[1] = static_cast<float>((pixel >> 9) & 0x1FFu) * scale;
    channels[2] = static_cast<float>((pixel >> 18) & 0x1FFu) * scale;
}

}  // namespace orrery
