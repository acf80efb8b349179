#pragma once
// Software decoders of the 4 x 4 block formats, so pixels of compressed
// textures can be read without the graphics device. Destinations hold 32-bit
// pixels (red in the lowest byte) in rows of `dstRowLength` pixels; each block
// writes a 4 x 4 tile. Sources are consecutive blocks in row-major order.
// BC6H (format 106 unsigned, 107 signed) decodes to the storage of the
// decoded format: four halves (48), four floats (52), else 32-bit pixels.
#include <cstddef>
#include <cstdint>

#include "image/pixel_codec.h"

namespace orrery {

// Decodes a whole image of ceil(width / 4) x ceil(height / 4) blocks; the
// destination must hold that many tiles (rows of at least 4 x blocks across
// pixels). `srcBytes` bounds what is read: fewer bytes than the image needs
// is refused. False, with the destination untouched, for a source format the
// decoders do not know (logged with the format and the size) or a short
// source.
bool DecodeBlockImage(uint32_t srcFormat, uint32_t decodedFormat, int32_t width, int32_t height,
                      const uint8_t* src, size_t srcBytes, int32_t dstRowLength, void* dst);

void DecodeDXTRows(int32_t blocksPerRow, int32_t blockRows, int32_t dstRowLength, const uint8_t* src,
                   uint32_t* dst);
void Dxt3_DecodeBlocks(int32_t blocksPerRow, int32_t blockRows, int32_t dstRowLength, const uint8_t* src,
                       uint32_t* dst);
void Dxt5_DecodeBlocks(int32_t blocksPerRow, int32_t blockRows, int32_t dstRowLength, const uint8_t* src,
                       uint32_t* dst);
// One channel (BC4) or two (BC5). Unsigned blocks give 32-bit pixels; signed
// ones (formats 103 and 105) four floats per pixel when `decodedStorage` is
// 52, else 32-bit pixels with the values clamped to [0, 1].
void Rgtc_DecodeBlocks(int32_t blocksPerRow, int32_t blockRows, int32_t dstRowLength, const uint8_t* src,
                       void* dst, bool twoChannels, bool isSigned = false, uint32_t decodedStorage = 0);

// The four palette colours of one 8-byte colour block.
void Dxt1_BuildPalette(const uint8_t* colorBlock, Color8 out[4]);

// Reads `count` bits (up to 8) least significant first from a 16-byte block
// and advances the cursor; bits past 128 read as 0.
uint32_t BlockBitReader_Read(const uint8_t* block, uint32_t* cursor, uint32_t count);

void ColorF_ToColor8(Color8* out, const ColorF& color);

// One BC7 block to floats; reserved modes and blocks whose fields run past
// bit 128 give zero texels.
void DecodeBC7Block(ColorF out[16], const uint8_t* block);

// One BC6H block to half floats, red, green, blue and alpha (always 1.0) per
// texel; the reserved modes give zero texels.
void DecodeBC6HBlock(uint16_t out[16][4], const uint8_t* block, bool isSigned);
// Endpoint w sign-extended for the signed variant; x, y, z turned from deltas
// into endpoints (wrapped to `endpointBits`) in transformed modes and then
// sign-extended for the signed variant.
void Bc6h_SignExtendEndpoints(int32_t endpoints[4][3], uint32_t endpointCount, uint32_t endpointBits,
                              const uint8_t deltaBits[3], bool transformed, bool isSigned);
// Tiles as four halves when `decodedStorage` is 48, four floats when 52,
// else 32-bit pixels; `dstRowLength` counts pixels.
void Bc6h_DecodeBlocks(int32_t blocksPerRow, int32_t blockRows, int32_t dstRowLength, const uint8_t* src,
                       void* dst, uint32_t decodedStorage, bool isSigned);

}  // namespace orrery
