#pragma once
// Setting every pixel of an image to one colour.
#include "image/image_desc.h"
#include "image/pixel_fill.h"
#include "image/write_pixel_from_color.h"

namespace orrery {

// Formats whose pixel is one word described by channel masks; bits outside
// every mask keep their values. Float-channel formats are reported and left
// unchanged.
void Image_FillWithColor(const ImageDesc& image, const ColorBytes& color);
// Formats with 16- or 32-bit channels, and the shared-exponent format; other
// formats are left unchanged.
void Image_FillChannelsWithColor(const ImageDesc& image, const ColorRGBAf& color);

}  // namespace orrery
