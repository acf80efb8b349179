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
// Every pixel becomes the colour: the channel fill where the format has one,
// otherwise one pixel converted from the colour and copied to the rest.
// False, the image unchanged, for an empty image and for formats without
// single-pixel access (block-coded) or without a converter.
bool Image_ConvertWithFallback(const ImageDesc& image, const ColorRGBAf& color);
// Whether Image_ConvertWithFallback can fill an image of the format.
bool Image_ColorFillSupported(uint32_t format);

}  // namespace orrery
