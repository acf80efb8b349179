// BC7 (BPTC unorm) blocks to float texels, from the published mode,
// partition, anchor and weight tables.
#include <cstring>
#include <utility>

#include "image/block_decode.h"

namespace orrery {

namespace {

// Bit widths of one mode's fields, so a single decoder serves all eight. With the mode prefix they
// fill 128 bits: mode 6 has 7 prefix bits, 2 * 3 * 7 for color, 2 * 7 for alpha, 2 P bits and 16 *
// 4 - 1 index bits.
struct Bc7Mode {
  uint8_t subsets, partitionBits, rotationBits, indexSelectionBits, colorBits, alphaBits, endpointPBits,
      sharedPBits, indexBits, secondaryIndexBits;
};

constexpr Bc7Mode kModes[8] = {
    {3, 4, 0, 0, 4, 0, 1, 0, 3, 0}, {2, 6, 0, 0, 6, 0, 0, 1, 3, 0}, {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
    {2, 6, 0, 0, 7, 0, 1, 0, 2, 0}, {1, 0, 2, 1, 5, 6, 0, 0, 2, 3}, {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
    {1, 0, 0, 0, 7, 7, 1, 0, 4, 0}, {2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
};

// Bit p set: pixel p belongs to subset 1.
constexpr uint16_t kPartitions2[64] = {
    0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80, 0xE800, 0xFFE8,
    0xFF00, 0xFFF0, 0xF000, 0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310, 0x3100, 0x8CCE, 0x088C, 0x3110,
    0x6666, 0x366C, 0x17E8, 0x0FF0, 0x718E, 0x399C, 0xAAAA, 0xF0F0, 0x5A5A, 0x33CC, 0x3C3C, 0x55AA, 0x9696,
    0xA55A, 0x73CE, 0x13C8, 0x324C, 0x3BDC, 0x6996, 0xC33C, 0x9966, 0x0660, 0x0272, 0x04E4, 0x4E40, 0x2720,
    0xC936, 0x936C, 0x39C6, 0x639C, 0x9336, 0x9CC6, 0x817E, 0xE718, 0xCCF0, 0x0FCC, 0x7744, 0xEE22,
};

// Two bits a pixel, pixel 0 lowest: the subset of each pixel.
constexpr uint32_t kPartitions3[64] = {
    0xAA685050, 0x6A5A5040, 0x5A5A4200, 0x5450A0A8, 0xA5A50000, 0xA0A05050, 0x5555A0A0, 0x5A5A5050,
    0xAA550000, 0xAA555500, 0xAAAA5500, 0x90909090, 0x94949494, 0xA4A4A4A4, 0xA9A59450, 0x2A0A4250,
    0xA5945040, 0x0A425054, 0xA5A5A500, 0x55A0A0A0, 0xA8A85454, 0x6A6A4040, 0xA4A45000, 0x1A1A0500,
    0x0050A4A4, 0xAAA59090, 0x14696914, 0x69691400, 0xA08585A0, 0xAA821414, 0x50A4A450, 0x6A5A0200,
    0xA9A58000, 0x5090A0A8, 0xA8A09050, 0x24242424, 0x00AA5500, 0x24924924, 0x24499224, 0x50A50A50,
    0x500AA550, 0xAAAA4444, 0x66660000, 0xA5A0A5A0, 0x50A050A0, 0x69286928, 0x44AAAA44, 0x66666600,
    0xAA444444, 0x54A854A8, 0x95809580, 0x96969600, 0xA85454A8, 0x80959580, 0xAA141414, 0x96960000,
    0xAAAA1414, 0xA05050A0, 0xA0A5A5A0, 0x96000000, 0x40804080, 0xA9A8A9A8, 0xAAAAAA44, 0x2A4A5254,
};

// An anchor is the pixel of a subset whose index is stored one bit short, its top bit being 0.
// Subset 0 uses pixel 0; this table gives the anchor of subset 1 in two-subset partitions, the
// next two those of subsets 1 and 2 in three-subset ones.
constexpr uint8_t kAnchor2[64] = {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,
                                  15, 2,  8,  2,  2,  8,  8,  15, 2,  8,  2,  2,  8,  8,  2,  2,
                                  15, 15, 6,  8,  2,  8,  15, 15, 2,  8,  2,  2,  2,  15, 15, 6,
                                  6,  2,  6,  8,  15, 15, 2,  2,  15, 15, 15, 15, 15, 2,  2,  15};
constexpr uint8_t kAnchor3a[64] = {3,  3,  15, 15, 8,  3,  15, 15, 8,  8,  6,  6,  6,  5,  3,  3,
                                   3,  3,  8,  15, 3,  3,  6,  10, 5,  8,  8,  6,  8,  5,  15, 15,
                                   8,  15, 3,  5,  6,  10, 8,  15, 15, 3,  15, 5,  15, 15, 15, 15,
                                   3,  15, 5,  5,  5,  8,  5,  10, 5,  10, 8,  13, 15, 12, 3,  3};
constexpr uint8_t kAnchor3b[64] = {15, 8,  8,  3,  15, 15, 3,  8,  15, 15, 15, 15, 15, 15, 15, 8,
                                   15, 8,  15, 3,  15, 8,  15, 8,  3,  15, 6,  10, 15, 15, 10, 8,
                                   15, 3,  15, 10, 10, 8,  9,  10, 6,  15, 8,  15, 3,  6,  6,  8,
                                   15, 3,  15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 3,  15, 15, 8};

// Weights are out of 64 and symmetric, so swapping the endpoints and reversing the index gives the
// same blend.
constexpr uint8_t kWeights2[4] = {0, 21, 43, 64};
constexpr uint8_t kWeights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
constexpr uint8_t kWeights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

const uint8_t* WeightsFor(uint32_t bits) { return bits == 2 ? kWeights2 : (bits == 3 ? kWeights3 : kWeights4); }

// The first two-subset word, 0xCCCC, has bit 2 set and bit 0 clear, so pixel 2 is in subset 1 and
// pixel 0 in subset 0.
uint32_t SubsetOf(uint32_t subsets, uint32_t partition, uint32_t pixel) {
  if (subsets == 2) return (kPartitions2[partition] >> pixel) & 1;
  if (subsets == 3) return (kPartitions3[partition] >> (2 * pixel)) & 3;
  return 0;
}

// A wrong answer here would shift every index read after that pixel.
bool IsAnchor(uint32_t subsets, uint32_t partition, uint32_t pixel) {
  if (pixel == 0) return true;
  if (subsets == 2) return pixel == kAnchor2[partition];
  if (subsets == 3) return pixel == kAnchor3a[partition] || pixel == kAnchor3b[partition];
  return false;
}

// Widens to 8 bits by copying the top bits into the gap, so full scale stays full: 5-bit 31
// becomes 248 | 7 = 255. One copy is enough because the decoder passes widths of 5 to 8.
uint32_t Expand(uint32_t value, uint32_t bits) {
  value <<= 8 - bits;
  return value | (value >> bits);
}

// Adding 32 rounds to nearest. Weights 0 and 64 return the endpoints exactly; 0 and 255 at weight
// 21 give 5387 >> 6 = 84.
uint32_t Interpolate(uint32_t e0, uint32_t e1, uint32_t weight) { return ((64 - weight) * e0 + weight * e1 + 32) >> 6; }

}  // namespace

// Bits 0..7 of the block give the mode; a block without a 1 in its first 8
// bits, or whose fields would run past bit 128, decodes to zero texels.
void DecodeBC7Block(ColorF out[16], const uint8_t* block) {
  // Cleared first, so both early returns leave zero texels, alpha included.
  std::memset(out, 0, 16 * sizeof(ColorF));
  // The mode is the position of the lowest set bit: 0x40 gives mode 6, and its fields begin at bit
  // 7.
  uint32_t mode = 0;
  while (mode < 8 && ((block[0] >> mode) & 1) == 0) ++mode;
  if (mode >= 8) return;
  const Bc7Mode& m = kModes[mode];
  uint32_t cursor = mode + 1;
  // The reads must stay in the block's field order, since each moves the cursor for the next. A
  // field the mode lacks is read with width 0, which has to give 0 and leave the cursor in place.
  const uint32_t partition = BlockBitReader_Read(block, &cursor, m.partitionBits);
  const uint32_t rotation = BlockBitReader_Read(block, &cursor, m.rotationBits);
  const uint32_t indexSelection = BlockBitReader_Read(block, &cursor, m.indexSelectionBits);
  // Three subsets need six endpoints; subset s owns entries 2s and 2s + 1.
  uint32_t endpoints[6][4] = {};
  const uint32_t count = 2u * m.subsets;
  // The block stores one channel for all endpoints before the next channel, so the channel loop is
  // the outer one.
  for (uint32_t c = 0; c < 3; ++c)
    for (uint32_t e = 0; e < count; ++e) endpoints[e][c] = BlockBitReader_Read(block, &cursor, m.colorBits);
  for (uint32_t e = 0; e < count; ++e)
    endpoints[e][3] = m.alphaBits != 0 ? BlockBitReader_Read(block, &cursor, m.alphaBits) : 255;
  uint32_t colorBits = m.colorBits, alphaBits = m.alphaBits;
  // A P bit becomes the new lowest bit of each stored channel: 7-bit 100 with a P bit of 1 becomes
  // 201. Alpha filled in as 255 is already 8 bits wide and must not be shifted.
  if (m.endpointPBits != 0 || m.sharedPBits != 0) {
    for (uint32_t e = 0; e < count; ++e) {
      uint32_t p;
      if (m.endpointPBits != 0) {
        p = BlockBitReader_Read(block, &cursor, 1);
      } else {
        // The odd endpoint rereads the bit just before the cursor, which its even partner
        // consumed, without moving on.
        if (e % 2 == 0) p = BlockBitReader_Read(block, &cursor, 1);
        else p = (block[(cursor - 1) >> 3] >> ((cursor - 1) & 7)) & 1;  // shared by both endpoints of a subset
      }
      for (uint32_t c = 0; c < 4; ++c)
        if (c < 3 || m.alphaBits != 0) endpoints[e][c] = endpoints[e][c] << 1 | p;
    }
    ++colorBits;
    if (alphaBits != 0) ++alphaBits;
  }
  for (uint32_t e = 0; e < count; ++e) {
    for (uint32_t c = 0; c < 3; ++c) endpoints[e][c] = Expand(endpoints[e][c], colorBits);
    if (alphaBits != 0) endpoints[e][3] = Expand(endpoints[e][3], alphaBits);
  }
  uint32_t primary[16], secondary[16] = {};
  for (uint32_t p = 0; p < 16; ++p) {
    // Mode 0 reads 2 bits for its three anchors and 3 for the other pixels, 45 in all.
    const uint32_t bits = m.indexBits - (IsAnchor(m.subsets, partition, p) ? 1 : 0);
    primary[p] = BlockBitReader_Read(block, &cursor, bits);
  }
  // The second index set follows the whole first one. Modes that have it use a single subset, so
  // pixel 0 is the only anchor.
  if (m.secondaryIndexBits != 0)
    for (uint32_t p = 0; p < 16; ++p)
      secondary[p] = BlockBitReader_Read(block, &cursor, m.secondaryIndexBits - (p == 0 ? 1 : 0));
  if (cursor > 128) return;  // a malformed block: zero texels

  for (uint32_t p = 0; p < 16; ++p) {
    const uint32_t s = SubsetOf(m.subsets, partition, p);
    const uint32_t* e0 = endpoints[2 * s];
    const uint32_t* e1 = endpoints[2 * s + 1];
    // Without a second set, color and alpha share one index. In mode 4 the sets have 2 and 3 bits,
    // and a selection bit of 1 gives color the 3-bit one, so the width must change together with
    // the index to pick the right weights.
    uint32_t colorIndex = primary[p], colorIndexBits = m.indexBits;
    uint32_t alphaIndex = primary[p], alphaIndexBits = m.indexBits;
    if (m.secondaryIndexBits != 0) {
      if (indexSelection == 0) {
        alphaIndex = secondary[p];
        alphaIndexBits = m.secondaryIndexBits;
      } else {
        colorIndex = secondary[p];
        colorIndexBits = m.secondaryIndexBits;
      }
    }
    uint32_t rgba[4];
    for (uint32_t c = 0; c < 3; ++c) rgba[c] = Interpolate(e0[c], e1[c], WeightsFor(colorIndexBits)[colorIndex]);
    rgba[3] = Interpolate(e0[3], e1[3], WeightsFor(alphaIndexBits)[alphaIndex]);
    // Rotation 1, 2 or 3 exchanges alpha with red, green or blue. It comes after blending, because
    // the stored alpha channel has to be blended with the alpha index first.
    if (rotation != 0) std::swap(rgba[3], rgba[rotation - 1]);
    out[p] = ColorF{rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
  }
}

}  // namespace orrery
