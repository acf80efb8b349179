#pragma once
// Images whose pixels the image code allocates itself (temporaries).
#include <cstdint>

#include "image/image_desc.h"

namespace orrery {

struct ImageRecord {
  ImageDesc desc;
  uint16_t label;  // set by the caller before Image_Allocate
};

// format = imageFormat of the code, rowPitch = width x bytes per unit /
// pixels per unit, height x rowPitch bytes with 16-byte alignment under the
// record's label. False (pixels null) when the size is negative or too large
// or the block cannot be had.
bool Image_Allocate(ImageRecord* image, int32_t width, int32_t height, uint32_t formatCode);
void Image_FreePixels(ImageRecord* image);

}  // namespace orrery
