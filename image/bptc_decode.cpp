// BPTC blocks: BC7 (unorm) to float texels and BC6H (signed and unsigned
// half floats), from the published mode, partition, anchor and weight tables.
#include <cstring>
#include <utility>

#include "core/numeric/half_float.h"
#include "image/block_decode.h"

namespace orrery {

namespace {

// Turns 16-byte BPTC blocks into 4x4 texels. Both decoders follow one path: the lowest bits choose
// a row of a mode table, that row gives the widths of all later fields, and a single cursor reads
// them in block order. Endpoints are then widened, and each pixel's index blends the two endpoints
// of its subset. The cursor is the only record of position, so reads can't be reordered or
// skipped. Partition, anchor and weight lookups serve both formats, and the tables are constant,
// so blocks decode independently of one another. Bc6h_DecodeBlocks lays BC6H blocks out as an
// image in the wanted pixel storage.
struct Bc7Mode {
    uint8_t subsets, partitionBits, rotationBits, indexSelectionBits, colorBits, alphaBits, endpointPBits,
        sharedPBits, indexBits, secondaryIndexBits;
};

// Indexed by mode number. Each row, with its mode prefix and the bits saved at anchor pixels, adds
// up to exactly 128 bits: mode 6 takes 7 + 42 colour + 14 alpha + 2 p-bits + 63 index. A changed
// width shifts every field after it.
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

// For two subsets, the pixel of subset 1 whose index is stored one bit short. The entry has to lie
// inside that subset: partition 17 is 0x008E, whose bit 2 is set, and its anchor is 2.
constexpr uint8_t kAnchor2[64] = {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,
                                  15, 2,  8,  2,  2,  8,  8,  15, 2,  8,  2,  2,  8,  8,  2,  2,
                                  15, 15, 6,  8,  2,  8,  15, 15, 2,  8,  2,  2,  2,  15, 15, 6,
                                  6,  2,  6,  8,  15, 15, 2,  2,  15, 15, 15, 15, 15, 2,  2,  15};
// For three subsets, the anchor of subset 1. Partition 0 has 3 here, and bits 6 and 7 of
// 0xAA685050 do give subset 1 for pixel 3.
constexpr uint8_t kAnchor3a[64] = {3, 3,  15, 15, 8, 3,  15, 15, 8,  8,  6,  6,  6,  5,  3,  3,
                                   3, 3,  8,  15, 3, 3,  6,  10, 5,  8,  8,  6,  8,  5,  15, 15,
                                   8, 15, 3,  5,  6, 10, 8,  15, 15, 3,  15, 5,  15, 15, 15, 15,
                                   3, 15, 5,  5,  5, 8,  5,  10, 5,  10, 8,  13, 15, 12, 3,  3};
// For three subsets, the anchor of subset 2. Partition 0 has 15, whose two bits at the top of
// 0xAA685050 are 10.
constexpr uint8_t kAnchor3b[64] = {15, 8, 8,  3,  15, 15, 3,  8,  15, 15, 15, 15, 15, 15, 15, 8,
                                   15, 8, 15, 3,  15, 8,  15, 8,  3,  15, 6,  10, 15, 15, 10, 8,
                                   15, 3, 15, 10, 10, 8,  9,  10, 6,  15, 8,  15, 3,  6,  6,  8,
                                   15, 3, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 3,  15, 15, 8};

// Share of the second endpoint in 64ths. Each weight table is symmetric (21 + 43 = 64), so
// swapping two endpoints and inverting the indices gives the same colours. That is why an encoder
// can always make an anchor's top bit 0 and leave it out.
constexpr uint8_t kWeights2[4] = {0, 21, 43, 64};
constexpr uint8_t kWeights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
constexpr uint8_t kWeights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

// Every width other than 2 or 3 gets the 16-entry table, so an index must have been read with the
// same width that is passed here.
const uint8_t* WeightsFor(uint32_t bits) {
    return bits == 2 ? kWeights2 : (bits == 3 ? kWeights3 : kWeights4);
}

// The two tables pack differently, one bit against two bits a pixel. Pixel 2 of two-subset
// partition 0 tests bit 2 of 0xCCCC and lands in subset 1. The partition must be below 64; with
// one subset it is ignored.
uint32_t SubsetOf(uint32_t subsets, uint32_t partition, uint32_t pixel) {
    if (subsets == 2) return (kPartitions2[partition] >> pixel) & 1;
    if (subsets == 3) return (kPartitions3[partition] >> (2 * pixel)) & 3;
    return 0;
}

// Each subset has one anchor, and pixel 0 is that of subset 0. An anchor's index is read one bit
// short, which leaves its top bit 0. A wrong answer here misplaces every index after that pixel.
bool IsAnchor(uint32_t subsets, uint32_t partition, uint32_t pixel) {
    if (pixel == 0) return true;
    if (subsets == 2) return pixel == kAnchor2[partition];
    if (subsets == 3) return pixel == kAnchor3a[partition] || pixel == kAnchor3b[partition];
    return false;
}

// Widens to 8 bits by repeating the top bits below the value, so that full scale stays full scale:
// 31 in 5 bits gives 248 | 7 = 255. One repeat fills the gap only for widths of 4 to 8; at 8 the
// value is unchanged.
uint32_t Expand(uint32_t value, uint32_t bits) {
    value <<= 8 - bits;
    return value | (value >> bits);
}

// Adding 32 rounds to nearest before the division by 64: 0 and 255 at weight 21 give 5387 >> 6 =
// 84. Weights 0 and 64 return the endpoints exactly.
uint32_t Interpolate(uint32_t e0, uint32_t e1, uint32_t weight) {
    return ((64 - weight) * e0 + weight * e1 + 32) >> 6;
}

}  // namespace

// Bits 0..7 of the block give the mode; a block without a 1 in its first 8
// bits, or whose fields would run past bit 128, decodes to zero texels.
void DecodeBC7Block(ColorF out[16], const uint8_t* block) {
    // The size is written out because an array parameter is a pointer, so sizeof(out) would not
    // cover the 16 texels.
    std::memset(out, 0, 16 * sizeof(ColorF));
    // The mode is the count of zero bits below the first 1, so a first byte of 0x40 is mode 6.
    uint32_t mode = 0;
    while (mode < 8 && ((block[0] >> mode) & 1) == 0) ++mode;
    if (mode >= 8) return;
    const Bc7Mode& m = kModes[mode];
    // Skips the zeros and the 1 that ends them: mode 6 fields begin at bit 7.
    uint32_t cursor = mode + 1;
    // Modes without one of these fields ask for 0 bits. The code below counts on getting 0 with
    // the cursor unmoved.
    const uint32_t partition = BlockBitReader_Read(block, &cursor, m.partitionBits);
    const uint32_t rotation = BlockBitReader_Read(block, &cursor, m.rotationBits);
    const uint32_t indexSelection = BlockBitReader_Read(block, &cursor, m.indexSelectionBits);
    // Subset s owns rows 2s and 2s + 1; the columns are red, green, blue and alpha.
    uint32_t endpoints[6][4] = {};
    const uint32_t count = 2u * m.subsets;
    // The channel is the outer loop because the block holds every endpoint's red, then every
    // green, then every blue.
    for (uint32_t c = 0; c < 3; ++c)
        for (uint32_t e = 0; e < count; ++e)
            endpoints[e][c] = BlockBitReader_Read(block, &cursor, m.colorBits);
    // With no alpha field both endpoints are 255, and blending equal endpoints returns 255 at any
    // weight, so the texel is opaque.
    for (uint32_t e = 0; e < count; ++e)
        endpoints[e][3] = m.alphaBits != 0 ? BlockBitReader_Read(block, &cursor, m.alphaBits) : 255;
    // Copies, because a p-bit makes the fields one bit wider than the table row says.
    uint32_t colorBits = m.colorBits, alphaBits = m.alphaBits;
    // P-bits come after all colour and alpha fields. Each becomes the new lowest bit of every
    // stored channel of its endpoint.
    if (m.endpointPBits != 0 || m.sharedPBits != 0) {
        for (uint32_t e = 0; e < count; ++e) {
            uint32_t p;
            if (m.endpointPBits != 0) {
                p = BlockBitReader_Read(block, &cursor, 1);
            } else {
                // Only the even endpoint advances the cursor. The odd one looks again at the bit
                // just behind it, so mode 1 spends two bits on four endpoints.
                if (e % 2 == 0)
                    p = BlockBitReader_Read(block, &cursor, 1);
                else
                    p = (block[(cursor - 1) >> 3] >> ((cursor - 1) & 7)) &
                        1;  // shared by both endpoints of a subset
            }
            // Alpha is left out when the mode stores none; shifting the filler 255 would push it
            // past 8 bits.
            for (uint32_t c = 0; c < 4; ++c)
                if (c < 3 || m.alphaBits != 0) endpoints[e][c] = endpoints[e][c] << 1 | p;
        }
        // Expand needs the width including the p-bit. In mode 6 the 7-bit channels are now 8 bits
        // wide and pass through it unchanged.
        ++colorBits;
        if (alphaBits != 0) ++alphaBits;
    }
    for (uint32_t e = 0; e < count; ++e) {
        for (uint32_t c = 0; c < 3; ++c) endpoints[e][c] = Expand(endpoints[e][c], colorBits);
        // The filler 255 is already full width and must not be expanded from 0 bits.
        if (alphaBits != 0) endpoints[e][3] = Expand(endpoints[e][3], alphaBits);
    }
    uint32_t primary[16], secondary[16] = {};
    for (uint32_t p = 0; p < 16; ++p) {
        // Mode 6 reads 3 bits for pixel 0 and 4 for each of the others, 63 in all. Modes with more
        // subsets save one bit per subset.
        const uint32_t bits = m.indexBits - (IsAnchor(m.subsets, partition, p) ? 1 : 0);
        primary[p] = BlockBitReader_Read(block, &cursor, bits);
    }
    // The second index set follows the whole first set. It occurs only in modes 4 and 5, which
    // have one subset, so pixel 0 is the only anchor: mode 4 reads 31 bits, then 47.
    if (m.secondaryIndexBits != 0)
        for (uint32_t p = 0; p < 16; ++p)
            secondary[p] = BlockBitReader_Read(block, &cursor, m.secondaryIndexBits - (p == 0 ? 1 : 0));
    if (cursor > 128) return;  // a malformed block: zero texels

    for (uint32_t p = 0; p < 16; ++p) {
        const uint32_t s = SubsetOf(m.subsets, partition, p);
        const uint32_t* e0 = endpoints[2 * s];
        const uint32_t* e1 = endpoints[2 * s + 1];
        uint32_t colorIndex = primary[p], colorIndexBits = m.indexBits;
        uint32_t alphaIndex = primary[p], alphaIndexBits = m.indexBits;
        // Colour and alpha blend separately here. In mode 4 a selection of 0 gives colour the
        // 2-bit indices and alpha the 3-bit ones, and 1 exchanges them. Index and width have to
        // move together, since the width picks the weight table.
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
        for (uint32_t c = 0; c < 3; ++c)
            rgba[c] = Interpolate(e0[c], e1[c], WeightsFor(colorIndexBits)[colorIndex]);
        rgba[3] = Interpolate(e0[3], e1[3], WeightsFor(alphaIndexBits)[alphaIndex]);
        // Rotation 1, 2 or 3 exchanges alpha with red, green or blue. It has to follow the
        // blending, because until then the channel in the alpha slot uses the alpha indices.
        if (rotation != 0) std::swap(rgba[3], rgba[rotation - 1]);
        out[p] = ColorF{rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
    }
}

}  // namespace orrery

namespace orrery {

namespace {

// Endpoint fields of a BC6H block: endpoints w, x, y, z (w and x belong to
// subset 0, y and z to subset 1), each with red, green and blue; then the
// partition number.
enum Bc6hField : uint8_t { RW, GW, BW, RX, GX, BX, RY, GY, BY, RZ, GZ, BZ, PD };

// `count` bits of the block, least significant first, become bits
// shift .. shift + count - 1 of the field. Fields stored high bit first are
// listed bit by bit.
struct Bc6hSegment {
    // For example {RW, 10, 1} adds bit 10 to a red w whose low ten bits came from an earlier
    // segment.
    uint8_t field, shift, count;
};

// One row describes everything ahead of the indices. With the mode bits, the segments cover 82
// bits for two subsets and 65 for one, leaving exactly the 46 or 63 index bits.
struct Bc6hMode {
    uint8_t value;     // the mode bits as read, least significant first
    uint8_t modeBits;  // 2 or 5
    uint8_t subsets;
    bool transformed;  // x, y, z are deltas from w
    // Width of w, and of every endpoint once deltas have been added.
    uint8_t endpointBits;
    // Widths for red, green and blue of x, y and z. Used only when transformed is set; otherwise
    // endpointBits applies.
    uint8_t deltaBits[3];
    // Entries in use; the rest of the array is zero-filled and is not read.
    uint8_t segmentCount;
    Bc6hSegment segments[24];
};

// Segments stand in block order, not field order, because the cursor only moves forward. Blue z is
// often scattered over single bits, and the 16-bit mode lists bits 15 down to 10 of each w channel
// one at a time.
constexpr Bc6hMode kBc6hModes[14] = {
    {0x00, 2, 2, true, 10, {5, 5, 5}, 20, {{GY, 4, 1},  {BY, 4, 1}, {BZ, 4, 1}, {RW, 0, 10}, {GW, 0, 10},
                                           {BW, 0, 10}, {RX, 0, 5}, {GZ, 4, 1}, {GY, 0, 4},  {GX, 0, 5},
                                           {BZ, 0, 1},  {GZ, 0, 4}, {BX, 0, 5}, {BZ, 1, 1},  {BY, 0, 4},
                                           {RY, 0, 5},  {BZ, 2, 1}, {RZ, 0, 5}, {BZ, 3, 1},  {PD, 0, 5}}},
    {0x01, 2, 2, true, 7, {6, 6, 6}, 24, {{GY, 5, 1}, {GZ, 4, 1}, {GZ, 5, 1}, {RW, 0, 7}, {BZ, 0, 1},
                                          {BZ, 1, 1}, {BY, 4, 1}, {GW, 0, 7}, {BY, 5, 1}, {BZ, 2, 1},
                                          {GY, 4, 1}, {BW, 0, 7}, {BZ, 3, 1}, {BZ, 5, 1}, {BZ, 4, 1},
                                          {RX, 0, 6}, {GY, 0, 4}, {GX, 0, 6}, {GZ, 0, 4}, {BX, 0, 6},
                                          {BY, 0, 4}, {RY, 0, 6}, {RZ, 0, 6}, {PD, 0, 5}}},
    {0x02,
     5,
     2,
     true,
     11,
     {5, 4, 4},
     19,
     {{RW, 0, 10},
      {GW, 0, 10},
      {BW, 0, 10},
      {RX, 0, 5},
      {RW, 10, 1},
      {GY, 0, 4},
      {GX, 0, 4},
      {GW, 10, 1},
      {BZ, 0, 1},
      {GZ, 0, 4},
      {BX, 0, 4},
      {BW, 10, 1},
      {BZ, 1, 1},
      {BY, 0, 4},
      {RY, 0, 5},
      {BZ, 2, 1},
      {RZ, 0, 5},
      {BZ, 3, 1},
      {PD, 0, 5}}},
    {0x06, 5, 2, true, 11, {4, 5, 4}, 21, {{RW, 0, 10}, {GW, 0, 10}, {BW, 0, 10}, {RX, 0, 4},  {RW, 10, 1},
                                           {GZ, 4, 1},  {GY, 0, 4},  {GX, 0, 5},  {GW, 10, 1}, {GZ, 0, 4},
                                           {BX, 0, 4},  {BW, 10, 1}, {BZ, 1, 1},  {BY, 0, 4},  {RY, 0, 4},
                                           {BZ, 0, 1},  {BZ, 2, 1},  {RZ, 0, 4},  {GY, 4, 1},  {BZ, 3, 1},
                                           {PD, 0, 5}}},
    {0x0A, 5, 2, true, 11, {4, 4, 5}, 21, {{RW, 0, 10}, {GW, 0, 10}, {BW, 0, 10}, {RX, 0, 4},  {RW, 10, 1},
                                           {BY, 4, 1},  {GY, 0, 4},  {GX, 0, 4},  {GW, 10, 1}, {BZ, 0, 1},
                                           {GZ, 0, 4},  {BX, 0, 5},  {BW, 10, 1}, {BY, 0, 4},  {RY, 0, 4},
                                           {BZ, 1, 1},  {BZ, 2, 1},  {RZ, 0, 4},  {BZ, 4, 1},  {BZ, 3, 1},
                                           {PD, 0, 5}}},
    {0x0E, 5, 2, true, 9, {5, 5, 5}, 20, {{RW, 0, 9}, {BY, 4, 1}, {GW, 0, 9}, {GY, 4, 1}, {BW, 0, 9},
                                          {BZ, 4, 1}, {RX, 0, 5}, {GZ, 4, 1}, {GY, 0, 4}, {GX, 0, 5},
                                          {BZ, 0, 1}, {GZ, 0, 4}, {BX, 0, 5}, {BZ, 1, 1}, {BY, 0, 4},
                                          {RY, 0, 5}, {BZ, 2, 1}, {RZ, 0, 5}, {BZ, 3, 1}, {PD, 0, 5}}},
    {0x12, 5, 2, true, 8, {6, 5, 5}, 20, {{RW, 0, 8}, {GZ, 4, 1}, {BY, 4, 1}, {GW, 0, 8}, {BZ, 2, 1},
                                          {GY, 4, 1}, {BW, 0, 8}, {BZ, 3, 1}, {BZ, 4, 1}, {RX, 0, 6},
                                          {GY, 0, 4}, {GX, 0, 5}, {BZ, 0, 1}, {GZ, 0, 4}, {BX, 0, 5},
                                          {BZ, 1, 1}, {BY, 0, 4}, {RY, 0, 6}, {RZ, 0, 6}, {PD, 0, 5}}},
    {0x16, 5, 2, true, 8, {5, 6, 5}, 22, {{RW, 0, 8}, {BZ, 0, 1}, {BY, 4, 1}, {GW, 0, 8}, {GY, 5, 1},
                                          {GY, 4, 1}, {BW, 0, 8}, {GZ, 5, 1}, {BZ, 4, 1}, {RX, 0, 5},
                                          {GZ, 4, 1}, {GY, 0, 4}, {GX, 0, 6}, {GZ, 0, 4}, {BX, 0, 5},
                                          {BZ, 1, 1}, {BY, 0, 4}, {RY, 0, 5}, {BZ, 2, 1}, {RZ, 0, 5},
                                          {BZ, 3, 1}, {PD, 0, 5}}},
    {0x1A, 5, 2, true, 8, {5, 5, 6}, 22, {{RW, 0, 8}, {BZ, 1, 1}, {BY, 4, 1}, {GW, 0, 8}, {BY, 5, 1},
                                          {GY, 4, 1}, {BW, 0, 8}, {BZ, 5, 1}, {BZ, 4, 1}, {RX, 0, 5},
                                          {GZ, 4, 1}, {GY, 0, 4}, {GX, 0, 5}, {BZ, 0, 1}, {GZ, 0, 4},
                                          {BX, 0, 6}, {BY, 0, 4}, {RY, 0, 5}, {BZ, 2, 1}, {RZ, 0, 5},
                                          {BZ, 3, 1}, {PD, 0, 5}}},
    {0x1E, 5, 2, false, 6, {6, 6, 6}, 24, {{RW, 0, 6}, {GZ, 4, 1}, {BZ, 0, 1}, {BZ, 1, 1}, {BY, 4, 1},
                                           {GW, 0, 6}, {GY, 5, 1}, {BY, 5, 1}, {BZ, 2, 1}, {GY, 4, 1},
                                           {BW, 0, 6}, {GZ, 5, 1}, {BZ, 3, 1}, {BZ, 5, 1}, {BZ, 4, 1},
                                           {RX, 0, 6}, {GY, 0, 4}, {GX, 0, 6}, {GZ, 0, 4}, {BX, 0, 6},
                                           {BY, 0, 4}, {RY, 0, 6}, {RZ, 0, 6}, {PD, 0, 5}}},
    {0x03,
     5,
     1,
     false,
     10,
     {10, 10, 10},
     6,
     {{RW, 0, 10}, {GW, 0, 10}, {BW, 0, 10}, {RX, 0, 10}, {GX, 0, 10}, {BX, 0, 10}}},
    {0x07,
     5,
     1,
     true,
     11,
     {9, 9, 9},
     9,
     {{RW, 0, 10},
      {GW, 0, 10},
      {BW, 0, 10},
      {RX, 0, 9},
      {RW, 10, 1},
      {GX, 0, 9},
      {GW, 10, 1},
      {BX, 0, 9},
      {BW, 10, 1}}},
    {0x0B,
     5,
     1,
     true,
     12,
     {8, 8, 8},
     12,
     {{RW, 0, 10},
      {GW, 0, 10},
      {BW, 0, 10},
      {RX, 0, 8},
      {RW, 11, 1},
      {RW, 10, 1},
      {GX, 0, 8},
      {GW, 11, 1},
      {GW, 10, 1},
      {BX, 0, 8},
      {BW, 11, 1},
      {BW, 10, 1}}},
    {0x0F, 5, 1, true, 16, {4, 4, 4}, 24, {{RW, 0, 10}, {GW, 0, 10}, {BW, 0, 10}, {RX, 0, 4},  {RW, 15, 1},
                                           {RW, 14, 1}, {RW, 13, 1}, {RW, 12, 1}, {RW, 11, 1}, {RW, 10, 1},
                                           {GX, 0, 4},  {GW, 15, 1}, {GW, 14, 1}, {GW, 13, 1}, {GW, 12, 1},
                                           {GW, 11, 1}, {GW, 10, 1}, {BX, 0, 4},  {BW, 15, 1}, {BW, 14, 1},
                                           {BW, 13, 1}, {BW, 12, 1}, {BW, 11, 1}, {BW, 10, 1}}},
};

// Low bits 00 and 01 are complete two-bit modes; 10 and 11 mean that three more bits belong to the
// mode. A first byte of 0x05 is mode 0x01, while 0x23 is read as five bits and gives 0x03.
const Bc6hMode* FindBc6hMode(const uint8_t* block) {
    uint32_t value = block[0] & 3;
    const uint32_t bits = value < 2 ? 2 : 5;
    if (bits == 5) value = block[0] & 31;
    for (const Bc6hMode& mode : kBc6hModes)
        if (mode.modeBits == bits && mode.value == value) return &mode;
    return nullptr;  // 0x13, 0x17, 0x1B, 0x1F are reserved
}

// Masks to the width, then flips the sign bit and subtracts it. In 5 bits 0x1F becomes 15 - 16 =
// -1 and 0x0F becomes 31 - 16 = 15. Widths in the mode table run from 4 to 16.
int32_t SignExtend(uint32_t value, uint32_t bits) {
    const uint32_t sign = 1u << (bits - 1);
    value &= (sign << 1) - 1;
    return static_cast<int32_t>(value ^ sign) - static_cast<int32_t>(sign);
}

// Endpoint value of `bits` bits to the 16-bit range the interpolation works in.
int32_t Unquantize(int32_t value, uint32_t bits, bool isSigned) {
    // Zero and the top value map to the exact ends, other values to the middle of their step. In
    // 10 bits 512 becomes 32800 and 1023 becomes 0xFFFF, where the general formula would give only
    // 65504. A 16-bit value is already full range, and shifting it up by 16 would overflow.
    if (!isSigned) {
        if (bits >= 15 || value == 0) return value;
        if (value == (1 << bits) - 1) return 0xFFFF;
        return ((value << 16) + 0x8000) >> bits;
    }
    if (bits >= 16) return value;
    const bool negative = value < 0;
    // Works on the magnitude so that opposite inputs give opposite results. In 10 bits 256 becomes
    // 16416, and both -511 and -512 become -0x7FFF.
    int32_t magnitude = negative ? -value : value;
    if (magnitude != 0) {
        magnitude = magnitude >= (1 << (bits - 1)) - 1 ? 0x7FFF : ((magnitude << 15) + 0x4000) >> (bits - 1);
    }
    return negative ? -magnitude : magnitude;
}

// The interpolated value scaled to the half-float bit pattern.
uint16_t FinishUnquantize(int32_t value, bool isSigned) {
    // Scaling by 31/64 takes 0xFFFF to 0x7BFF, the largest finite half. The signed range has one
    // bit less, so it uses 31/32, and 0x7FFF ends at the same pattern.
    if (!isSigned) return static_cast<uint16_t>((value * 31) >> 6);
    // Half floats store sign and magnitude, not two's complement, so the magnitude is scaled and
    // the sign bit set on top: -0x7FFF gives 0xFBFF.
    if (value < 0) return static_cast<uint16_t>(0x8000 | (((-value) * 31) >> 5));
    return static_cast<uint16_t>((value * 31) >> 5);
}

}  // namespace

// Turns raw fields into absolute endpoints in place. Rows from endpointCount on are left alone,
// and unsigned endpoints that are not deltas need no change.
void Bc6h_SignExtendEndpoints(int32_t endpoints[4][3], uint32_t endpointCount, uint32_t endpointBits,
                              const uint8_t deltaBits[3], bool transformed, bool isSigned) {
    for (uint32_t c = 0; c < 3; ++c) {
        // Row 0 comes first because the deltas below are added to its final value.
        if (isSigned) endpoints[0][c] = SignExtend(static_cast<uint32_t>(endpoints[0][c]), endpointBits);
        for (uint32_t e = 1; e < endpointCount; ++e) {
            if (transformed) {
                // Deltas are signed even in the unsigned format.
                const int32_t delta = SignExtend(static_cast<uint32_t>(endpoints[e][c]), deltaBits[c]);
                // The sum wraps within the endpoint width: in 10 bits 1020 + 10 gives 6, and 2 - 3
                // gives 1023.
                const uint32_t sum =
                    static_cast<uint32_t>(endpoints[0][c] + delta) & ((1u << endpointBits) - 1);
                // The mask removed the sign, so signed sums are extended again: 511 + 1 in 10 bits
                // becomes -512.
                endpoints[e][c] = isSigned ? SignExtend(sum, endpointBits) : static_cast<int32_t>(sum);
            } else if (isSigned) {
                endpoints[e][c] = SignExtend(static_cast<uint32_t>(endpoints[e][c]), endpointBits);
            }
        }
    }
}

// Writes half-float bit patterns, not numbers. The stages are fixed: gather fields, resolve signs
// and deltas, unquantize, blend, then scale to half patterns.
void DecodeBC6HBlock(uint16_t out[16][4], const uint8_t* block, bool isSigned) {
    std::memset(out, 0, 16 * 4 * sizeof(uint16_t));
    const Bc6hMode* mode = FindBc6hMode(block);
    // A reserved mode leaves all texels zero, alpha included, whereas a valid block has alpha 1.0.
    if (mode == nullptr) return;
    // Must start at zero because segments are ORed in. One-subset modes have no PD segment, so
    // their partition stays 0.
    uint32_t fields[13] = {};
    uint32_t cursor = mode->modeBits;
    for (uint32_t s = 0; s < mode->segmentCount; ++s) {
        const Bc6hSegment& seg = mode->segments[s];
        fields[seg.field] |= BlockBitReader_Read(block, &cursor, seg.count) << seg.shift;
    }
    const uint32_t endpointCount = 2u * mode->subsets;
    int32_t endpoints[4][3];
    // Relies on the order of Bc6hField: endpoint 2, channel 1 is field 7, GY.
    for (uint32_t e = 0; e < 4; ++e)
        for (uint32_t c = 0; c < 3; ++c) endpoints[e][c] = static_cast<int32_t>(fields[3 * e + c]);
    Bc6h_SignExtendEndpoints(endpoints, endpointCount, mode->endpointBits, mode->deltaBits, mode->transformed,
                             isSigned);
    // Blending happens in the 16-bit range, after the deltas are resolved; unquantizing a raw
    // delta would give a wrong endpoint.
    for (uint32_t e = 0; e < endpointCount; ++e)
        for (uint32_t c = 0; c < 3; ++c)
            endpoints[e][c] = Unquantize(endpoints[e][c], mode->endpointBits, isSigned);

    const uint32_t partition = fields[PD];  // 5 bits: the first 32 two-subset partitions
    const uint32_t indexBits = mode->subsets == 2 ? 3 : 4;
    const uint8_t* weights = WeightsFor(indexBits);
    constexpr uint16_t kHalfOne = 0x3C00;
    for (uint32_t p = 0; p < 16; ++p) {
        // The indices are the last fields and stand in pixel order, so each can be read just
        // before its texel is written.
        const uint32_t index =
            BlockBitReader_Read(block, &cursor, indexBits - (IsAnchor(mode->subsets, partition, p) ? 1 : 0));
        const uint32_t s = SubsetOf(mode->subsets, partition, p);
        // Kept signed so that products with negative endpoints stay negative. The largest sum, 64
        // * 0xFFFF + 32, fits in 32 bits.
        const int32_t w = weights[index];
        for (uint32_t c = 0; c < 3; ++c) {
            const int32_t value = ((64 - w) * endpoints[2 * s][c] + w * endpoints[2 * s + 1][c] + 32) >> 6;
            out[p][c] = FinishUnquantize(value, isSigned);
        }
        out[p][3] = kHalfOne;
    }
}

// Source blocks are packed 16 bytes apart with no padding between rows; dstRowLength counts
// pixels. Whole tiles are written without a bounds check, so dst must have room for blockRows * 4
// rows and each row for blocksPerRow * 4 pixels.
void Bc6h_DecodeBlocks(int32_t blocksPerRow, int32_t blockRows, int32_t dstRowLength, const uint8_t* src,
                       void* dst, uint32_t decodedStorage, bool isSigned) {
    // Storage 48 keeps the four halves, 52 stores four floats, and any other value gets a Color8.
    const size_t pixelBytes = decodedStorage == 48 ? 8 : (decodedStorage == 52 ? 16 : 4);
    auto* base = static_cast<uint8_t*>(dst);
    for (int32_t by = 0; by < blockRows; ++by) {
        for (int32_t bx = 0; bx < blocksPerRow; ++bx, src += 16) {
            uint16_t texels[16][4];
            DecodeBC6HBlock(texels, src, isSigned);
            for (uint32_t p = 0; p < 16; ++p) {
                // Pixel 6 of the second block in the first row lands at x = 4 + 2, y = 1. The
                // 64-bit type keeps the offset product from overflowing on large images.
                const int64_t x = int64_t{bx} * 4 + (p & 3), y = int64_t{by} * 4 + (p >> 2);
                uint8_t* at = base + (y * dstRowLength + x) * static_cast<int64_t>(pixelBytes);
                // The halves are copied bit for bit, with no trip through float.
                if (decodedStorage == 48) {
                    std::memcpy(at, texels[p], 8);
                    continue;
                }
                const ColorF f{HalfToFloat(texels[p][0]), HalfToFloat(texels[p][1]),
                               HalfToFloat(texels[p][2]), HalfToFloat(texels[p][3])};
                if (decodedStorage == 52) {
                    std::memcpy(at, &f, 16);
                } else {
                    Color8 c;
                    ColorF_ToColor8(&c, f);
                    std::memcpy(at, &c, 4);
                }
            }
        }
    }
}

}  // namespace orrery
