// An image whose pixel storage the record owns under its own memory label:
// what a capture hands back, the record itself allocated apart.
#pragma once

#include <cstdint>

#include "core/memory/memory_label.h"
#include "image/image_desc.h"

namespace orrery {

inline constexpr int kImagePixelsFreeLine = 0x3B2;

struct LabeledImage {
    ImageDesc desc;
    MemoryLabel pixelLabel;
};
static_assert(offsetof(LabeledImage, pixelLabel) == 24);

// Frees the pixels with the record's pixel label; nothing for null pixels.
// The record stays the caller's.
void ImagePixels_Free(LabeledImage* image);

}  // namespace orrery
