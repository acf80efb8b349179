// Projection of an image, seen as one face of a cube around the origin, into
// a 27-float coefficient set (nine basis terms per colour channel, red then
// green then blue; math/coefficient_basis.h). Each texel adds its colour times
// the basis at its direction times its exact solid angle times the weight;
// the six faces together cover the sphere once, so a weight of
// kCoefficientBasis0 takes a uniform colour c to c in the constant terms.
//
// The face is spanned by axis 1 (texel columns, left to right) and axis 2
// (rows, top to bottom) around the face's outward direction, which callers
// pass negated. Red, green and blue are read through the format's channel
// sources; alpha is ignored.
#pragma once

#include <cstdint>

#include "image/image_desc.h"

namespace orrery {

// The frame of each cube face, in the order +X, -X, +Y, -Y, +Z, -Z: texel
// axes and the negated outward direction.
struct CubeFaceFrame {
    float axis1[3];
    float axis2[3];
    float negatedDirection[3];
};
inline constexpr CubeFaceFrame kCubeFaceFrames[6] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

// Which projection reads the format: true for float channels (FilterRowsA),
// false for 8-bit channels (FilterRowsB).
bool Image_ProjectsFloatChannels(uint32_t format);

// Float channels of 4 bytes (formats of four such channels, 16-byte pixels).
// `reserved` is 0. Nothing is added for an empty image or another layout.
void Image_FilterRowsA(const ImageDesc& image, const float axis1[3], const float axis2[3],
                       const float negatedDirection[3], int32_t reserved, float* coefficients, float weight);
// 8-bit channels (4-byte pixels); a channel byte b reads as b, so callers fold
// the 1/255 into the weight.
void Image_FilterRowsB(const ImageDesc& image, const float axis1[3], const float axis2[3],
                       const float negatedDirection[3], int32_t reserved, float* coefficients, float weight);

}  // namespace orrery
