#pragma once
// Copying, converting or scaling one image into another, and placing a
// smaller image inside a larger one.
#include <cstdint>

#include "image/image_desc.h"

namespace orrery {

// Runs the one-time converter initialisation first. Empty images: nothing.
// Different sizes with mode 1 or 2: scaled (bilinearly in the float format
// when either side is float-flagged). Otherwise different formats: the
// overlapping top-left part converted. Same format: row copies.
void BlitImage(const ImageDesc& src, const ImageDesc& dst, uint32_t mode);

// Places src with its top-left pixel at (x, y) of dst (negative offsets move
// it partly out) and converts the visible part, unscaled.
void BlitImageRect(const ImageDesc& src, const ImageDesc& dst, int32_t x, int32_t y);

}  // namespace orrery
