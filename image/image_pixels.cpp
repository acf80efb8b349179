/*
 * Gives the pixel block back, then nulls the pointer so that a repeated call does nothing.
 */
#include "image/image_pixels.h"

namespace orrery {

void ImagePixels_Free(LabeledImage* image) {
    if (image->desc.pixels == nullptr) return;
    MemoryLabel_Release(image->desc.pixels, image->pixelLabel, __FILE__, kImagePixelsFreeLine);
    image->desc.pixels = nullptr;
}

}  // namespace orrery
