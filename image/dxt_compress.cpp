/*
 * Cuts an RGBA image into 4 x 4 blocks and compresses them one after another. CompressImageDXT
 * walks the blocks, DxtGatherBlock copies each into a 64-byte buffer and completes partial ones,
 * EncodeBlock hands the buffer to stb_dxt, and the output pointer moves on by DxtBlockBytes.
 * Dxt1ToDxt5Blocks stands apart: it rearranges finished blocks without encoding.
 */
#include "image/dxt_compress.h"

#include <algorithm>
#include <cstring>

#include <stb_dxt.h>

namespace orrery {

namespace {

void EncodeBlock(const uint8_t block[64], uint8_t* out, bool hasAlpha, int32_t channelMode, int mode) {
    // The installed stb_dxt builds its tables without a racy global start-up,
    // so there is nothing to initialise here.
    if (hasAlpha) {
        stb_compress_dxt_block(out, block, channelMode == 1 ? 1 : 0, mode);
        return;
    }
    if (channelMode == 1 || channelMode == 2) {
        // Here channelMode is also the channel count: mode 2 puts red at out and green at out + 8.
        for (int channel = 0; channel < channelMode; ++channel) {
            uint8_t values[16];
            for (int p = 0; p < 16; ++p) values[p] = block[4 * p + channel];
            stb_compress_bc4_block(out + 8 * channel, values);
        }
        return;
    }
    stb_compress_dxt_block(out, block, 0, mode);
}

}  // namespace

uint32_t DxtBlockBytes(bool hasAlpha, int32_t channelMode) {
    // These sizes have to match what EncodeBlock writes, or blocks would overlap or leave gaps in
    // the output.
    if (hasAlpha) return channelMode == 1 ? 16 : 8;
    return channelMode == 2 ? 16 : 8;
}

void DxtGatherBlock(const uint8_t* source, int32_t width, int32_t height, int32_t bx, int32_t by,
                    uint8_t block[64]) {
    // The block must overlap the image: bx = 1 with width 4 would give zero columns, and c %
    // columns would divide by zero.
    const int32_t x0 = bx * 4, y0 = by * 4;
    const int32_t columns = std::min(4, width - x0);
    const int32_t rows = std::min(4, height - y0);
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t* row = source + (static_cast<size_t>(y0 + r) * static_cast<size_t>(width) + x0) * 4;
        std::memcpy(block + 16 * r, row, static_cast<size_t>(columns) * 4);
        // Columns past the edge repeat the block's leading ones: 1 -> 0 0 0 0,
        // 2 -> 0 1 0 1, 3 -> 0 1 2 2.
        for (int32_t c = columns; c < 4; ++c) {
            const int32_t from = columns == 3 ? 2 : c % columns;
            std::memcpy(block + 16 * r + 4 * c, block + 16 * r + 4 * from, 4);
        }
    }
    // Ascending order lets a copied row serve as a source: with one row, row 1 copies row 0 and
    // row 2 copies row 1. With three rows, row 3 copies row 0.
    for (int32_t r = rows; r < 4; ++r) std::memcpy(block + 16 * r, block + 16 * (r - rows), 16);
}

void CompressImageDXT(int32_t width, int32_t height, const uint8_t* source, uint8_t* destination,
                      bool hasAlpha, int32_t channelMode, uint32_t encoderFlags) {
    if (width < 1 || height < 1) return;
    const uint32_t blockBytes = DxtBlockBytes(hasAlpha, channelMode);
    const int mode = static_cast<int>(encoderFlags & 0xFF);
    uint8_t block[64];
    // Both counts round up to include partial blocks: 5 x 3 pixels give two blocks across and one
    // down.
    for (int32_t by = 0; by < (height + 3) / 4; ++by) {
        for (int32_t bx = 0; bx < (width + 3) / 4; ++bx) {
            DxtGatherBlock(source, width, height, bx, by, block);
            EncodeBlock(block, destination, hasAlpha, channelMode, mode);
            destination += blockBytes;
        }
    }
}

void Dxt1ToDxt5Blocks(const uint8_t* source, int32_t width, int32_t height, uint8_t* destination,
                      int32_t destinationWidth) {
    const size_t across = static_cast<size_t>((width + 3) / 4);
    const size_t srcRow = across * 8;
    // Spaced by the destination's own width: width 8 into destinationWidth 12 writes 32 of each
    // row's 48 bytes and leaves the rest untouched.
    const size_t dstRow = static_cast<size_t>((destinationWidth + 3) / 4) * 16;
    for (int32_t by = 0; by < (height + 3) / 4; ++by) {
        const uint8_t* in = source + static_cast<size_t>(by) * srcRow;
        uint8_t* out = destination + static_cast<size_t>(by) * dstRow;
        for (size_t bx = 0; bx < across; ++bx) {
            // Both alpha endpoints become 255 and each 3-bit index 7, which stands for 255 when
            // the endpoints are equal.
            std::memset(out + 16 * bx, 0xFF, 8);
            std::memcpy(out + 16 * bx + 8, in + 8 * bx, 8);
        }
    }
}

}  // namespace orrery
