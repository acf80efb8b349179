#pragma once
// Row-level helpers outside the converter matrix: packing one colour into a
// pixel word described by channel bit masks, filling a row with it while
// keeping the bits of no channel, writing chosen channels of 16- and 32-bit
// channel images, and exchanging two rows element by element.
#include <cstdint>

#include "image/image_desc.h"

namespace orrery {

// Four colour bytes; mask 0 pairs with byte 3, masks 1, 2 and 3 with bytes
// 0, 1 and 2.
struct ColorBytes {
    uint8_t byte[4];
};

struct PackedColor32 {
    uint32_t maskUnion;
    uint32_t pixel;
};
struct PackedColor64 {
    uint64_t maskUnion;
    uint64_t pixel;
};

// Each channel receives the top bits of its colour byte, aligned to the top
// of its mask. The signed variants place the byte one bit lower, below the
// sign bit, which stays 0.
PackedColor32 PackColorByMasks(const ColorBytes& color, const uint32_t (&masks)[4]);
PackedColor32 PackColorByMasksSigned(const ColorBytes& color, const uint32_t (&masks)[4]);
PackedColor64 PackColorByMasks64(const ColorBytes& color, const uint64_t (&masks)[4]);
PackedColor64 PackColorByMasks64Signed(const ColorBytes& color, const uint64_t (&masks)[4]);

// Every pixel becomes color | (pixel & keepMask).
using FillRowFn = void (*)(uint8_t* row, uint64_t count, uint64_t color, uint64_t keepMask);
// Members for pixel sizes 1, 2, 3, 4, 6 and 8; null for any other size.
FillRowFn FillRowMaskedFor(uint32_t pixelBytes);

// For every pixel of dst, channel k is copied from the one pixel of
// `onePixel` (same format) when bit k of mask is set.
void FillChannels16(const ImageDesc& dst, const ImageDesc& onePixel, uint32_t mask);
void FillChannels32(const ImageDesc& dst, const ImageDesc& onePixel, uint32_t mask);

// Exchanges the i-th elements of two rows for i < count.
using SwapRowFn = void (*)(uint8_t* rowA, uint8_t* rowB, uint64_t count);
// Members for element sizes 1, 2, 3, 4, 6 and 8; null for any other size.
SwapRowFn SwapRowElementsFor(uint32_t elementBytes);

}  // namespace orrery
