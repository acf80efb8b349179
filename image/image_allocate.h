#pragma once
// Images that own their pixels: allocation, reshaping and freeing of the
// pixel buffer under the image's memory label.
#include <cstdint>

#include "image/image_desc.h"

namespace orrery {

// An image with its own pixel buffer. The format field always holds a
// storage code; the pitch is never negative; the buffer is exactly
// height x pitch bytes, 16-byte aligned, allocated and freed with `label`.
struct OwnedImage {
    ImageDesc desc;
    uint16_t label;  // set by the caller before allocating
};
static_assert(sizeof(OwnedImage) == 32);
static_assert(offsetof(OwnedImage, label) == 24);

// Stores the size, the storage code of formatCode and its pitch; allocates
// height x pitch bytes when ImageSizeIsValid holds, else the pixels are null.
// The previous buffer is not freed. True when the image has pixels.
bool Image_Allocate(OwnedImage* image, int32_t width, int32_t height, uint32_t formatCode);
// rows x pitch bytes, alignment 16; null on failure or a negative size.
uint8_t* Image_AllocPixels(uint16_t label, int32_t rows, int32_t pitch);
// Frees the buffer with the image's label and clears the pointer, so a later
// reshape or free cannot free it twice.
void Image_FreePixels(OwnedImage* image);
// Keeps the buffer when the image has a format, `formatCode` is not 0 and the
// buffer is large enough (and not larger, when shrink is set); else frees it
// and allocates one of the new size. Pixel contents are not preserved.
void Image_Reshape(OwnedImage* image, int32_t width, int32_t height, uint32_t formatCode, bool shrink);

}  // namespace orrery
