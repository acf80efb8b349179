#pragma once
// One pixel of any converter layout from a float colour.
#include <cstdint>

namespace orrery {

struct ColorRGBAf {
  float r, g, b, a;
};

// Converts the colour (as an RGBA32F pixel) into one pixel of the format at
// `dstPixel`; formats without a converter chain are left unwritten.
void WritePixelFromColor(uint8_t* dstPixel, const ColorRGBAf& color, uint32_t formatCode);

}  // namespace orrery
