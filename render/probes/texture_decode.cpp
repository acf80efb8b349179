/*
 * Turns a texture's decode mode and gamma flag, an intensity and the project's colour space into
 * four decode floats. Only the modes with a range multiplier set the last component to 1.
 */
#include "render/probes/texture_decode.h"

#include <cmath>

#include "core/numeric/numeric_conversions.h"
#include "gfx/texture_base.h"
#include "core/graphics_settings.h"

namespace orrery {

namespace {

float* Set(float out[4], float x, float y, float z, float w) {
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
    return out;
}

}  // namespace

float* Texture_ComputeDecodeValues(float out[4], const TextureBase* texture, float intensity) {
    if (texture == nullptr) return Set(out, 1, 1, 0, 0);
    const bool linear = GlobalColorSpace() == kColorSpaceLinear;
    // The flag has an effect only in linear colour space.
    const bool gammaSource = linear && texture->gammaSource != 0;
    const float scaled = linear ? Srgb_ToLinear(intensity) : intensity;
    switch (texture->decodeMode) {
        case 0:
            return Set(out, scaled, 1, 0, 0);
        case 1:
        case 7: {
            // The doubled range is doubled before any linearisation.
            const float doubled = 2.0f * intensity;
            return Set(out, gammaSource ? Srgb_ToLinear(doubled) : doubled, 1, 0, 0);
        }
        case 2:
        case 5:
        case 9:
            if (!gammaSource) return Set(out, scaled * kTextureDecodeRange, 1, 0, 1);
            // Raising the range as well lets the multiplier stand outside the power: (5 * s)^2.4
            // equals 5^2.4 * s^2.4, a factor of about 47.6.
            return Set(out, std::pow(kTextureDecodeRange, kTextureDecodeGamma) * Srgb_ToLinear(intensity),
                       kTextureDecodeGamma, 0, 1);
        case 4:
            return Set(out, kTextureDecodeFixedScale, 1, kTextureDecodeFixedBias, 0);
        default:
            // Modes 3, 6 and 8 also end here, not just values outside 0..9.
            return Set(out, 1, 1, 0, 0);
    }
}

}  // namespace orrery
