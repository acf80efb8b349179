#pragma once
// Reading and writing texture pixels by coordinate over raw pixel memory
// (pixel pointer, width, height, format code): single pixels with wrap
// modes, rectangular regions, bilinear and trilinear samples and region
// writes. Uncompressed formats go through the pixel codecs; the block formats
// 96 to 109 are readable through the software block decoders; other block
// formats can be neither read nor written here.
#include <cstdint>

#include "image/image_desc.h"
#include "image/pixel_codec.h"

namespace orrery {

// Status codes of the region operations.
inline constexpr int32_t kPixelRegionDone = 0;
inline constexpr int32_t kPixelRegionColorsTooFew = 2;  // colour array too small, or w x h overflows
inline constexpr int32_t kPixelRegionOutside = 3;
inline constexpr int32_t kPixelRegionEmpty = 4;  // w or h not positive
inline constexpr int32_t kPixelRegionBadFormat = 5;

// The decoded blocks covering a rectangle; the caller frees `buffer` with
// DecodedRegion_Free.
struct DecodedRegion {
    uint8_t* buffer = nullptr;  // Color8 pixels, or ColorF when isFloat
    int32_t edge = 0;           // block edge length
    int32_t rowLength = 0;      // pixels per buffer row
    bool isFloat = false;
    int32_t originX = 0;  // image position of the buffer's first pixel
    int32_t originY = 0;
    int32_t rows = 0;
};

// Clamp mode: min(c, size - 1) for c >= 0, else 0. Repeat mode: c modulo
// size, made non-negative. 0 when size is 0.
int32_t WrapCoordinate(int32_t c, int32_t size, bool clamp);

// White (1, 1, 1, 1) for an image without pixels and for a block format that
// cannot be decoded (logged).
ColorF* Image_GetPixel(ColorF* out, const uint8_t* pixels, int32_t width, int32_t height, uint32_t format,
                       bool clampX, bool clampY, int32_t x, int32_t y);
void Image_SetPixel(const ImageDesc& image, int32_t x, int32_t y, bool clampX, bool clampY,
                    const ColorF& color);
void Image_SetPixel3D(const ImageDesc& image, int32_t depth, int32_t x, int32_t y, int32_t z, bool clampX,
                      bool clampY, bool clampZ, const ColorF& color);

ColorF* Image_SampleBilinear(ColorF* out, const uint8_t* pixels, int32_t width, int32_t height,
                             uint32_t format, bool clampX, bool clampY, float u, float v);
ColorF* Image_SampleTrilinear(ColorF* out, const uint8_t* pixels, int32_t width, int32_t height,
                              int32_t depth, uint32_t format, bool clampX, bool clampY, bool clampZ, float u,
                              float v, float w);

int32_t Image_ReadRegionFloat(const uint8_t* pixels, int32_t width, int32_t height, uint32_t format,
                              int32_t x, int32_t y, int32_t w, int32_t h, ColorF* out);
int32_t Image_ReadRegionRGBA8(const uint8_t* pixels, int32_t width, int32_t height, uint32_t format,
                              int32_t x, int32_t y, int32_t w, int32_t h, Color8* out);
// Validates a region write and, when valid, writes the colours (w x h, row
// by row) into the region.
int32_t ValidatePixelRegion(uint8_t* pixels, int32_t width, int32_t height, uint32_t format, int32_t x,
                            int32_t y, int32_t w, int32_t h, int64_t colorCount, const ColorF* colors);

// Decodes the blocks covering the rectangle (widened to block boundaries; the
// whole image for the 2- and 4-bits-per-pixel families or a whole-image
// rectangle). False, with an empty region, for a format that is not block
// data, a rectangle not wholly inside the image, or when nothing could be
// allocated.
bool DecodeBlocksForRegion(DecodedRegion* out, const uint8_t* pixels, int32_t width, int32_t height,
                           uint32_t format, int32_t x, int32_t y, int32_t w, int32_t h);
void DecodedRegion_Free(DecodedRegion* region);

}  // namespace orrery
