#pragma once
// Whole-image compression of 8-bit RGBA pixels into DXT1, DXT5, BC4 and BC5
// blocks through stb_dxt's block encoders, and widening of DXT1 data into
// the DXT5 layout with an opaque alpha half.
#include <cstdint>

namespace orrery {

// Bytes of one output block for (hasAlpha, channelMode):
//   hasAlpha, mode 1: 16 (alpha block of channel 3, then the colour block)
//   hasAlpha, other : 8  (colour block)
//   no alpha, mode 1: 8  (alpha-block encoding of red)
//   no alpha, mode 2: 16 (alpha-block encodings of red, then green)
//   no alpha, other : 8  (colour block)
uint32_t DxtBlockBytes(bool hasAlpha, int32_t channelMode);

// Source rows are width x 4 bytes with nothing between them; blocks are
// written in row-major order. Partial blocks at the right repeat the block's
// leading columns, at the bottom wrap to the block's top rows. The low byte of
// encoderFlags is stb_dxt's mode (quality options). Nothing happens when
// width or height is below 1.
void CompressImageDXT(int32_t width, int32_t height, const uint8_t* source, uint8_t* destination,
                      bool hasAlpha, int32_t channelMode, uint32_t encoderFlags);

// Each 8-byte colour block becomes 8 bytes of 0xFF (alpha 255 everywhere)
// then the colour block; destination block rows are (destinationWidth + 3)
// / 4 x 16 bytes apart.
void Dxt1ToDxt5Blocks(const uint8_t* source, int32_t width, int32_t height, uint8_t* destination,
                      int32_t destinationWidth);

// The 64-byte 4 x 4 block at block (bx, by), filled as CompressImageDXT fills
// partial blocks.
void DxtGatherBlock(const uint8_t* source, int32_t width, int32_t height, int32_t bx, int32_t by,
                    uint8_t block[64]);

}  // namespace orrery
