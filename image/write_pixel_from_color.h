#pragma once
// One pixel of any converter layout from a float colour.
#include <cstdint>

#include "core/numeric/numeric_conversions.h"  // ColorRGBAf

namespace orrery {

// Converts the colour (as an RGBA32F pixel) into one pixel of the format at
// `dstPixel`; formats without a converter chain are left unwritten.
void WritePixelFromColor(uint8_t* dstPixel, const ColorRGBAf& color, uint32_t formatCode);

}  // namespace orrery
