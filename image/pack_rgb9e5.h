#pragma once
// Encoding of three floats into one shared-exponent RGB9E5 pixel: 9-bit
// mantissas R (bits 0-8), G (9-17), B (18-26), exponent (27-31); a channel is
// mantissa x 2^(exponent - 24).
#include <cstdint>

namespace orrery {

// Largest value the encoding represents: 511/512 x 2^16.
inline constexpr float kRgb9e5Max = 65408.0f;

// `channels` holds four floats; R, G and B are encoded, the fourth is ignored.
// The 32-bit pixel is stored little-endian at `dstPixel` (no alignment needed).
void PackRGB9E5(const float* channels, void* dstPixel);

}  // namespace orrery

namespace orrery {

// The inverse: R, G and B of the pixel at `srcPixel` into channels[0..2];
// channels[3] is left as it is.
void UnpackRGB9E5(const void* srcPixel, float* channels);

}  // namespace orrery
