// BlitImage and BlitImageRect: row copies, conversion, clipping, and a
// seeded random driver over format pairs, sizes, pitches and modes.
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "image/blit_fuzz_case.h"
#include "image/image_blit.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The record points into the vector beside it, so a copied Buffer would still describe the
// original's bytes. The vector is declared first because members are initialised in that order and
// desc needs its data pointer.
struct Buffer {
    std::vector<uint8_t> bytes;
    ImageDesc desc;
    Buffer(uint32_t format, int32_t width, int32_t height, int32_t pitch, uint8_t fill)
        : bytes(size_t(pitch) * height, fill), desc{format, width, height, pitch, bytes.data()} {}
};

TEST(BlitImage, SameFormatCopiesPixelBytesPerRowOnly) {
    // Three pixels take 12 bytes, leaving 4 spare bytes in each source row and 2 in each
    // destination row; the latter must keep 0xEE. The bilinear mode has no effect because the
    // sizes are equal.
    Buffer src(88, 3, 2, 16, 0);
    for (size_t i = 0; i < src.bytes.size(); ++i) src.bytes[i] = uint8_t(i);
    Buffer dst(88, 3, 2, 14, 0xEE);
    BlitImage(src.desc, dst.desc, kImageScaleBilinear);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 14; ++x)
            EXPECT_EQ(dst.bytes[y * 14 + x], x < 12 ? src.bytes[y * 16 + x] : 0xEE) << x << "," << y;
}

// Views into one buffer: each row copied as memmove copies it, rows in
// order from the first; separate images of the same pitches copy alike.
TEST(BlitImage, SameFormatViewsOfOneBufferCopyRowsInOrder) {
    struct Case {
        const char* name;
        int32_t srcOffset, dstOffset, pitch;
    };
    // The last case has a pitch equal to the row size, which would suit one whole copy, but the
    // overlap still demands row order. Row 0 writes value 6 over the first byte of row 1, and row
    // 1 then carries that 6 on; a single memmove would have carried the original 7.
    const Case cases[] = {
        {"shifted left within rows", 1, 0, 8},
        {"shifted right within rows", 0, 1, 8},
        {"one row down", 0, 8, 8},
        {"one row up", 8, 0, 8},
        {"packed rows, one byte on", 0, 1, 6},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(64);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i + 1);
        std::vector<uint8_t> expected = bytes;
        // The expected bytes come from the same row order on a separate copy. One row down, row 0
        // overwrites row 1 before row 1 is read, so rows 1 to 3 all end up holding row 0.
        for (int y = 0; y < 3; ++y)
            std::memmove(expected.data() + c.dstOffset + y * c.pitch,
                         expected.data() + c.srcOffset + y * c.pitch, 6);
        const ImageDesc src{54, 6, 3, c.pitch, bytes.data() + c.srcOffset};  // one byte a pixel
        const ImageDesc dst{54, 6, 3, c.pitch, bytes.data() + c.dstOffset};
        BlitImage(src, dst, kImageScaleNone);
        EXPECT_EQ(bytes, expected) << c.name;
    }
}

TEST(BlitImage, SameFormatPackedImagesCopyWhole) {
    // Both pitches are exactly 3 x 4 = 12 bytes, which leads to the single copy of all 48 bytes.
    Buffer src(88, 3, 4, 12, 0);
    for (size_t i = 0; i < src.bytes.size(); ++i) src.bytes[i] = uint8_t(3 * i);
    Buffer dst(88, 3, 4, 12, 0xEE);
    BlitImage(src.desc, dst.desc, kImageScaleNone);
    EXPECT_EQ(dst.bytes, src.bytes);
}

TEST(BlitImage, DifferentSizesWithoutModeWriteTheOverlap) {
    // The overlap is min(4, 2) by min(1, 3) pixels, so just the first two destination bytes may
    // change.
    Buffer src(5, 4, 1, 4, 9);
    Buffer dst(5, 2, 3, 2, 0xEE);
    BlitImage(src.desc, dst.desc, kImageScaleNone);
    EXPECT_EQ(dst.bytes, (std::vector<uint8_t>{9, 9, 0xEE, 0xEE, 0xEE, 0xEE}));
    BlitImage(src.desc, dst.desc, 7);  // unknown modes behave as none
    EXPECT_EQ(dst.bytes, (std::vector<uint8_t>{9, 9, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST(BlitImage, AlphaOnlyImagesAreCopied) {
    // This format has no descriptor of its own, so its pixel size comes from the format table. A
    // size of 0 would make the blit return early and leave the zeros in place.
    Buffer src(54, 2, 2, 2, 0x40);
    Buffer dst(54, 2, 2, 2, 0);
    BlitImage(src.desc, dst.desc, kImageScaleNone);
    EXPECT_EQ(dst.bytes, std::vector<uint8_t>(4, 0x40));
}

TEST(BlitImage, DifferentFormatsConvertThroughAChain) {
    // R16 -> RGB565 has no cell: through ARGB8 (grey 0x80).
    Buffer src(21, 2, 1, 4, 0x80);
    Buffer dst(69, 2, 1, 4, 0);
    BlitImage(src.desc, dst.desc, kImageScaleNone);
    // 0x80 is 16 in five bits (128 / 8) and 32 in six bits (128 / 4).
    const uint16_t expected = (16 << 11) | (32 << 5) | 16;
    uint16_t got[2];
    std::memcpy(got, dst.bytes.data(), 4);
    EXPECT_EQ(got[0], expected);
    EXPECT_EQ(got[1], expected);
}

TEST(BlitImage, EmptyImagesWriteNothing) {
    Buffer src(88, 2, 2, 8, 1);
    Buffer dst(88, 2, 2, 8, 0xEE);
    // Zero width, negative height and null pixels each count as empty. The first two also differ
    // in size from the destination, so without the early return they would reach the scaler.
    for (ImageDesc s : {ImageDesc{88, 0, 2, 8, src.bytes.data()}, ImageDesc{88, 2, -1, 8, src.bytes.data()},
                        ImageDesc{88, 2, 2, 8, nullptr}})
        BlitImage(s, dst.desc, kImageScaleBilinear);
    EXPECT_EQ(dst.bytes, std::vector<uint8_t>(16, 0xEE));
}

TEST(BlitImageRect, ClipsAtEveryEdge) {
    Buffer src(5, 5, 2, 5, 0);
    for (int i = 0; i < 10; ++i) src.bytes[i] = uint8_t(i + 1);
    struct Case {
        int32_t x, y;
        std::vector<uint8_t> expected;  // 4x3 R8 destination
    };
    const uint8_t E = 0xEE;
    // Source rows are 1 to 5 and 6 to 10. At x = -3 the first three columns fall outside, so 4, 5
    // and 9, 10 land at the left edge; at (2, 1) two columns fit before the right edge.
    const Case cases[] = {
        {-3, 0, {4, 5, E, E, 9, 10, E, E, E, E, E, E}},
        {2, 1, {E, E, E, E, E, E, 1, 2, E, E, 6, 7}},
        {0, -1, {6, 7, 8, 9, E, E, E, E, E, E, E, E}},
        {4, 0, std::vector<uint8_t>(12, E)},
        {-5, 0, std::vector<uint8_t>(12, E)},
        {0x7FFFFFFF, 0, std::vector<uint8_t>(12, E)},  // x + width does not wrap
        {-0x7FFFFFFF - 1, 0, std::vector<uint8_t>(12, E)},
    };
    for (const Case& c : cases) {
        Buffer dst(5, 4, 3, 4, E);
        BlitImageRect(src.desc, dst.desc, c.x, c.y);
        EXPECT_EQ(dst.bytes, c.expected) << c.x << "," << c.y;
    }
}

TEST(BlitImageRect, ConvertsTheVisiblePart) {
    Buffer src(5, 2, 1, 2, 0x40);
    Buffer dst(88, 3, 1, 12, 0);
    BlitImageRect(src.desc, dst.desc, 1, 0);
    // The first pixel lies left of x = 1 and keeps its zeros. In the converted pixels the source
    // value is the second byte and the other three are 0xFF.
    EXPECT_EQ(dst.bytes, (std::vector<uint8_t>{0, 0, 0, 0, 0xFF, 0x40, 0xFF, 0xFF, 0xFF, 0x40, 0xFF, 0xFF}));
}

// The fuzz target's cases from a fixed seed, in the normal test binary.
TEST(BlitImageRandom, NeverWritesOutsideEitherImage) {
    std::mt19937 random(20261231);
    std::vector<uint8_t> input(16);
    LogCapture quiet;  // pairs without a chain report; that is expected here
    for (int i = 0; i < 20000; ++i) {
        for (auto& b : input) b = uint8_t(random());
        // Stops at the first failure. Each case uses 16 draws from the fixed seed, so the printed
        // number is enough to reproduce its input.
        ASSERT_TRUE(blit_fuzz::RunBlitCase(input.data(), input.size())) << "case " << i;
    }
}

}  // namespace
}  // namespace orrery
