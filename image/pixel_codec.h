#pragma once
// Reading and writing one pixel of an uncompressed storage format as four
// bytes or four floats. The only place that knows each format's in-memory
// layout for single-pixel access; whole images go through the converters.
// Channels a layout does not store read as full intensity.
#include <cstdint>

#include "core/numeric/numeric_conversions.h"

namespace orrery {

using Color8 = ColorRGBA32;  // red, green, blue, alpha bytes
using ColorF = ColorRGBAf;   // red, green, blue, alpha floats

// Each takes a storage code (EncodePixelFromFloat maps a format code to its
// storage code first). Unsupported codes are logged, naming the code, and the
// output is left untouched. Pixel addresses need no alignment.
void DecodePixel(ColorF* out, const uint8_t* pixel, uint32_t storageCode);
void DecodePixelToRGBA8(Color8* out, const uint8_t* pixel, uint32_t storageCode);
void EncodePixel(uint8_t* pixel, const Color8& color, uint32_t storageCode);
void EncodePixelFromFloat(uint8_t* pixel, const ColorF& color, uint32_t formatCode);

// Clamps to [0, 1] and rounds to a byte.
uint8_t UnitFloatToByte(float value);

}  // namespace orrery
