/*
 * Expands 4 x 4 compressed blocks into rows of plain pixels. DecodeBlockImage turns the source
 * format into a storage code, checks the sizes and then picks a decoder; the block loops here test
 * no bounds and rely on that check or on their caller. Most formats go through ForEachBlock, which
 * pairs each source block with the top left pixel of its tile, while signed channel blocks have a
 * loop of their own because their pixels may be wider than 32 bits. Where a block has separate
 * alpha, colour is written first as whole pixels and alpha then replaces the top byte.
 */
#include "image/block_decode.h"

#include <cstring>
#include <string>

#include "image/image_size.h"
#include "image/texture_format_table.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

// DecodeBlockImage switches on storage codes, which do not tell signed blocks from unsigned ones,
// so these are compared with the source format itself.
constexpr uint32_t kBc4SignedFormat = 103;
constexpr uint32_t kBc5SignedFormat = 105;
constexpr uint32_t kBc6hSignedFormat = 107;

// Nothing is masked: an argument above 255 would spill into the next channel.
uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }
uint32_t Pack(const Color8& c) { return Pack(c.r, c.g, c.b, c.a); }

// Repeats the top bits of each field in the freed low bits, so 0 stays 0 and the field maximum
// becomes 255. Red 16 gives 16 << 3 | 16 >> 2 = 132.
Color8 Expand565(uint32_t v) {
    return Color8{static_cast<uint8_t>((v >> 11) << 3 | v >> 13),
                  static_cast<uint8_t>(((v >> 5) & 63) << 2 | ((v >> 9) & 3)),
                  static_cast<uint8_t>((v & 31) << 3 | ((v >> 2) & 7)), 255};
}

// The weights must add up to d to keep the result in a byte. Division truncates: 100 and 50
// weighted 2:1 give 250 / 3 = 83. Alpha is 255 whatever the inputs hold.
Color8 Mix(const Color8& a, const Color8& b, int wa, int wb, int d) {
    return Color8{static_cast<uint8_t>((wa * a.r + wb * b.r) / d),
                  static_cast<uint8_t>((wa * a.g + wb * b.g) / d),
                  static_cast<uint8_t>((wa * a.b + wb * b.b) / d), 255};
}

void BuildPalette(const uint8_t* block, bool allowThreeColour, Color8 out[4]) {
    const uint32_t v0 = block[0] | block[1] << 8;
    const uint32_t v1 = block[2] | block[3] << 8;
    out[0] = Expand565(v0);
    out[1] = Expand565(v1);
    // The order of the raw 16-bit endpoints is itself the mode flag, so they are compared before
    // expansion. Equal endpoints count as three-colour when that mode is allowed.
    if (v0 > v1 || !allowThreeColour) {
        out[2] = Mix(out[0], out[1], 2, 1, 3);
        out[3] = Mix(out[0], out[1], 1, 2, 3);
    } else {
        out[2] = Color8{static_cast<uint8_t>((out[0].r + out[1].r) >> 1),
                        static_cast<uint8_t>((out[0].g + out[1].g) >> 1),
                        static_cast<uint8_t>((out[0].b + out[1].b) >> 1), 255};
        // In three-colour mode index 3 means transparent black, the one palette entry whose alpha
        // is not 255.
        out[3] = Color8{0, 0, 0, 0};
    }
}

// Writes the colour half into the tile as full pixels.
void DecodeColourBlock(const uint8_t* block, bool allowThreeColour, uint32_t* tile, int32_t rowLength) {
    Color8 palette[4];
    BuildPalette(block, allowThreeColour, palette);
    uint32_t packed[4];
    for (int i = 0; i < 4; ++i) packed[i] = Pack(palette[i]);
    // Byte 4 + r holds the four 2-bit indices of row r, leftmost pixel in the lowest bits: 0xE4
    // picks entries 0, 1, 2, 3 from left to right.
    for (int r = 0; r < 4; ++r) {
        const uint8_t bits = block[4 + r];
        uint32_t* row = tile + static_cast<ptrdiff_t>(r) * rowLength;
        for (int c = 0; c < 4; ++c) row[c] = packed[(bits >> (2 * c)) & 3];
    }
}

// The eight values of one 8-byte alpha (BC4) block, rounded.
void AlphaPalette(const uint8_t* block, uint8_t out[8]) {
    const int a0 = block[0], a1 = block[1];
    out[0] = static_cast<uint8_t>(a0);
    out[1] = static_cast<uint8_t>(a1);
    // Endpoint order selects the mode here too: a0 > a1 gives six blended steps, otherwise there
    // are four and the last two entries are fixed at 0 and 255.
    if (a1 < a0) {
        // Adding 3 before dividing by 7 rounds to nearest: for 255 and 0 the first step is 1533 /
        // 7 = 219, where truncation would give 218. The + 2 below does the same for fifths.
        for (int i = 1; i <= 6; ++i) out[1 + i] = static_cast<uint8_t>(((7 - i) * a0 + i * a1 + 3) / 7);
    } else {
        for (int i = 1; i <= 4; ++i) out[1 + i] = static_cast<uint8_t>(((5 - i) * a0 + i * a1 + 2) / 5);
        out[6] = 0;
        out[7] = 255;
    }
}

// The sixteen values of an alpha block, pixel order.
void DecodeAlphaBlock(const uint8_t* block, uint8_t out[16]) {
    uint8_t palette[8];
    AlphaPalette(block, palette);
    // The 3-bit indices cross byte borders (pixel 2 uses bits 6 to 8), so the six bytes are joined
    // into one word first. The cast must come before the shift, which reaches 40 and would be
    // undefined on a 32-bit int.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int p = 0; p < 16; ++p) out[p] = palette[(bits >> (3 * p)) & 7];
}

// The eight values of one signed (snorm) channel block, as floats: the
// endpoints are signed bytes, -128 reading as -127, interpolated in float.
void SignedChannelPalette(const uint8_t* block, float out[8]) {
    const auto endpoint = [](uint8_t byte) {
        const int v = static_cast<int8_t>(byte);
        return static_cast<float>(v < -127 ? -127 : v) / 127.0f;
    };
    const float a0 = endpoint(block[0]), a1 = endpoint(block[1]);
    out[0] = a0;
    out[1] = a1;
    // The comparison sees the clamped endpoints, so bytes -127 and -128 are equal here and take
    // the branch with the fixed -1 and 1.
    if (a0 > a1) {
        for (int i = 1; i <= 6; ++i) out[1 + i] = (static_cast<float>(7 - i) * a0 + static_cast<float>(i) * a1) / 7.0f;
    } else {
        for (int i = 1; i <= 4; ++i) out[1 + i] = (static_cast<float>(5 - i) * a0 + static_cast<float>(i) * a1) / 5.0f;
        out[6] = -1.0f;
        out[7] = 1.0f;
    }
}

// Same index layout as DecodeAlphaBlock, looked up in the float palette.
void DecodeSignedChannelBlock(const uint8_t* block, float out[16]) {
    float palette[8];
    SignedChannelPalette(block, palette);
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int p = 0; p < 16; ++p) out[p] = palette[(bits >> (3 * p)) & 7];
}

// Keeps the other three bytes of each pixel, so the tile must already hold its colours. `shift` is
// the channel's lowest bit: 24 gives the mask 0x00FFFFFF and replaces alpha.
void ReplaceChannel(uint32_t* tile, int32_t rowLength, const uint8_t values[16], int shift) {
    const uint32_t mask = ~(0xFFu << shift);
    for (int p = 0; p < 16; ++p) {
        uint32_t& px = tile[static_cast<ptrdiff_t>(p >> 2) * rowLength + (p & 3)];
        px = (px & mask) | static_cast<uint32_t>(values[p]) << shift;
    }
}

// `dst` advances in 32-bit pixels, so this suits 32-bit output alone. `fn` receives the tile's
// first pixel and must step by rowLength itself; with rowLength 8, block (1, 1) starts at pixel 1
// * 4 * 8 + 4 = 36. Source blocks follow each other with no gap between block rows, and zero or
// negative counts do nothing.
template <class BlockFn>
void ForEachBlock(int32_t blocksPerRow, int32_t blockRows, int32_t rowLength, const uint8_t* src,
                  size_t blockBytes, uint32_t* dst, BlockFn fn) {
    for (int32_t by = 0; by < blockRows; ++by) {
        uint32_t* rowStart = dst + static_cast<ptrdiff_t>(by) * 4 * rowLength;
        for (int32_t bx = 0; bx < blocksPerRow; ++bx) {
            fn(src, rowStart + 4 * bx);
            src += blockBytes;
        }
    }
}

void LogUnsupported(uint32_t format, int32_t width, int32_t height) {
    std::string text;
    FormatString(text, "No software decoder for texture format %u (%d x %d)", format, width, height);
    LogReport_Simple(text.c_str(), __FILE__, __LINE__);
}

}  // namespace

void Dxt1_BuildPalette(const uint8_t* colorBlock, Color8 out[4]) { BuildPalette(colorBlock, true, out); }

// The caller guarantees 8 readable bytes per block and rows of at least 4 * blocksPerRow pixels.
// Pixels that pick the transparent entry come out as 0, alpha included.
void DecodeDXTRows(int32_t blocksPerRow, int32_t blockRows, int32_t rowLength, const uint8_t* src,
                   uint32_t* dst) {
    ForEachBlock(
        blocksPerRow, blockRows, rowLength, src, 8, dst,
        [rowLength](const uint8_t* b, uint32_t* tile) { DecodeColourBlock(b, true, tile, rowLength); });
}

void Dxt3_DecodeBlocks(int32_t blocksPerRow, int32_t blockRows, int32_t rowLength, const uint8_t* src,
                       uint32_t* dst) {
    ForEachBlock(blocksPerRow, blockRows, rowLength, src, 16, dst,
                 [rowLength](const uint8_t* b, uint32_t* tile) {
                     // Colour sits in the second half of the block but must be decoded first: it
                     // writes whole pixels and would overwrite the alpha.
                     DecodeColourBlock(b + 8, true, tile, rowLength);
                     uint8_t alpha[16];
                     // Two 4-bit alphas per byte, low half first: pixel 5 is the high half of byte
                     // 2. Multiplying by 17 spreads 0..15 evenly over 0..255, so 8 becomes 136.
                     for (int p = 0; p < 16; ++p)
                         alpha[p] = static_cast<uint8_t>(((b[p >> 1] >> (4 * (p & 1))) & 15) * 17);
                     ReplaceChannel(tile, rowLength, alpha, 24);
                 });
}

void Dxt5_DecodeBlocks(int32_t blocksPerRow, int32_t blockRows, int32_t rowLength, const uint8_t* src,
                       uint32_t* dst) {
    ForEachBlock(blocksPerRow, blockRows, rowLength, src, 16, dst,
                 [rowLength](const uint8_t* b, uint32_t* tile) {
                     // The colour half goes through the DXT1 palette too (three colours when
                     // c0 <= c1); only its colour bytes are kept.
                     DecodeColourBlock(b + 8, true, tile, rowLength);
                     uint8_t alpha[16];
                     DecodeAlphaBlock(b, alpha);
                     ReplaceChannel(tile, rowLength, alpha, 24);
                 });
}

void Rgtc_DecodeBlocks(int32_t blocksPerRow, int32_t blockRows, int32_t rowLength, const uint8_t* src,
                       void* dst, bool twoChannels, bool isSigned, uint32_t decodedStorage) {
    const size_t blockBytes = twoChannels ? 16 : 8;
    if (!isSigned) {
        ForEachBlock(blocksPerRow, blockRows, rowLength, src, blockBytes, static_cast<uint32_t*>(dst),
                     [rowLength, twoChannels](const uint8_t* b, uint32_t* tile) {
                         // Green starts at zero, so single-channel blocks give red with green and
                         // blue 0 and alpha 255.
                         uint8_t red[16], green[16] = {};
                         DecodeAlphaBlock(b, red);
                         if (twoChannels) DecodeAlphaBlock(b + 8, green);
                         for (int p = 0; p < 16; ++p)
                             tile[static_cast<ptrdiff_t>(p >> 2) * rowLength + (p & 3)] =
                                 Pack(red[p], green[p], 0, 255);
                     });
        return;
    }
    // Signed values keep their sign in a float destination; 8-bit pixels
    // take them clamped to [0, 1], as the other signed block format does.
    const bool floats = decodedStorage == 52;
    const size_t pixelBytes = floats ? sizeof(ColorF) : 4;
    auto* base = static_cast<uint8_t*>(dst);
    // Offsets are counted in bytes because a pixel takes 16 bytes as floats and 4 otherwise.
    for (int32_t by = 0; by < blockRows; ++by) {
        for (int32_t bx = 0; bx < blocksPerRow; ++bx, src += blockBytes) {
            float red[16], green[16] = {};
            DecodeSignedChannelBlock(src, red);
            if (twoChannels) DecodeSignedChannelBlock(src + 8, green);
            for (int p = 0; p < 16; ++p) {
                // 64-bit coordinates keep the offset product from overflowing on large images.
                // Block (2, 1), pixel 6 is x = 10, y = 5; with rowLength 16 and float output that
                // is byte (5 * 16 + 10) * 16 = 1440.
                const int64_t x = int64_t{bx} * 4 + (p & 3), y = int64_t{by} * 4 + (p >> 2);
                uint8_t* at = base + (y * rowLength + x) * static_cast<int64_t>(pixelBytes);
                const ColorF f{red[p], green[p], 0.0f, 1.0f};
                if (floats) {
                    std::memcpy(at, &f, sizeof f);
                } else {
                    Color8 c;
                    ColorF_ToColor8(&c, f);
                    std::memcpy(at, &c, 4);
                }
            }
        }
    }
}

// A field may cross bytes: 4 bits from cursor 6 take bits 6 and 7 of byte 0, then bits 0 and 1 of
// byte 1. The cursor moves by the full count even past the end, so a value above 128 shows that a
// read overran the block.
uint32_t BlockBitReader_Read(const uint8_t* block, uint32_t* cursor, uint32_t count) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t bit = *cursor + i;
        if (bit < 128) value |= static_cast<uint32_t>((block[bit >> 3] >> (bit & 7)) & 1) << i;
    }
    *cursor += count;
    return value;
}

void ColorF_ToColor8(Color8* out, const ColorF& color) {
    *out = Color8{UnitFloatToByte(color.r), UnitFloatToByte(color.g), UnitFloatToByte(color.b),
                  UnitFloatToByte(color.a)};
}

bool DecodeBlockImage(uint32_t srcFormat, uint32_t decodedFormat, int32_t width, int32_t height,
                      const uint8_t* src, size_t srcBytes, int32_t dstRowLength, void* dst) {
    const uint32_t storage = TextureFormat_StorageCode(srcFormat);
    // Rounds up, since a partly covered block is still stored and decoded whole: width 5 needs 2
    // blocks and writes 8 pixels per row.
    const int32_t blocksPerRow = (width + 3) / 4;
    const int32_t blockRows = (height + 3) / 4;
    auto* out = static_cast<uint32_t*>(dst);
    size_t blockBytes = 0;
    // This first pass settles the block size and refuses unknown formats before anything is
    // written. A new format needs a case here and in the switch below.
    switch (storage) {
        case 97:
        case 102:
            blockBytes = 8;
            break;
        case 99:
        case 101:
        case 104:
        case 106:
        case 109:
            blockBytes = 16;
            break;
        default:
            LogUnsupported(srcFormat, width, height);
            return false;
    }
    // Comes after the format check, so an empty image of an unknown format still fails, while one
    // of a known format succeeds without touching either buffer.
    if (width <= 0 || height <= 0) return true;
    // The product is formed in 64 bits so that large sizes cannot wrap below srcBytes. A 5 x 5
    // image with 16-byte blocks needs 2 * 2 * 16 = 64 bytes and rows of at least 8 pixels.
    if (dstRowLength < blocksPerRow * 4 ||
        static_cast<uint64_t>(blocksPerRow) * static_cast<uint64_t>(blockRows) * blockBytes > srcBytes) {
        LogReport_Simple("Block image source or destination too small for its size", __FILE__, __LINE__);
        return false;
    }
    switch (storage) {
        case 97:
            DecodeDXTRows(blocksPerRow, blockRows, dstRowLength, src, out);
            break;
        case 99:
            Dxt3_DecodeBlocks(blocksPerRow, blockRows, dstRowLength, src, out);
            break;
        case 101:
            Dxt5_DecodeBlocks(blocksPerRow, blockRows, dstRowLength, src, out);
            break;
        case 102:
        case 104:
            // The decoded storage matters for signed sources; unsigned ones give 32-bit pixels
            // regardless.
            Rgtc_DecodeBlocks(blocksPerRow, blockRows, dstRowLength, src, out, storage == 104,
                              srcFormat == kBc4SignedFormat || srcFormat == kBc5SignedFormat,
                              TextureFormat_StorageCode(decodedFormat));
            break;
        case 106:
            Bc6h_DecodeBlocks(blocksPerRow, blockRows, dstRowLength, src, dst,
                              TextureFormat_StorageCode(decodedFormat), srcFormat == kBc6hSignedFormat);
            break;
        case 109:
            // Output is 32-bit whatever decodedFormat says: the float texels are reduced to bytes
            // and packed in row order.
            ForEachBlock(blocksPerRow, blockRows, dstRowLength, src, 16, out,
                         [dstRowLength](const uint8_t* b, uint32_t* tile) {
                             ColorF texels[16];
                             DecodeBC7Block(texels, b);
                             for (int p = 0; p < 16; ++p) {
                                 Color8 c;
                                 ColorF_ToColor8(&c, texels[p]);
                                 tile[static_cast<ptrdiff_t>(p >> 2) * dstRowLength + (p & 3)] = Pack(c);
                             }
                         });
            break;
        default:
            break;
    }
    return true;
}

}  // namespace orrery
