// BPTC and RGTC decoding against reference output made once by an
// independent decoder (Pillow's BCn decoder, see testdata/), and BC7's
// malformed-block rules.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "core/numeric/half_float.h"
#include "image/block_decode.h"

namespace orrery {
namespace {

// This file's folder, whatever the working directory. The compiler may name
// this file relative to the build folder it ran in, which is the parent of
// the folder test binaries are written to (build/<preset>/tests/).
std::filesystem::path SourceFolder() {
    const std::filesystem::path self = __FILE__;
    if (self.is_absolute()) return self.parent_path();
    const std::filesystem::path build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    return (build / self).lexically_normal().parent_path();
}

// A reference file from testdata/ beside this file; empty when missing.
std::vector<uint8_t> ReadFile(const char* name) {
    std::ifstream in(SourceFolder() / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(BlockDecodeReference, FindsItsDataFromAnyWorkingDirectory) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path("/");
    const size_t size = ReadFile("testdata/bc4_reference.bin").size();
    std::filesystem::current_path(before);
    EXPECT_GT(size, 0u);
}

TEST(BlockDecodeReference, MatchesTheReferenceForEveryMode) {
    const std::vector<uint8_t> data = ReadFile("testdata/bc7_reference.bin");
    ASSERT_EQ(data.size(), 128u * 16 + 128u * 64);  // 16 blocks of each mode, then 16 RGBA texels each
    const uint8_t* blocks = data.data();
    const uint8_t* want = data.data() + 128 * 16;
    int mismatches = 0;
    for (int b = 0; b < 128; ++b) {
        std::vector<uint32_t> out(16);
        ASSERT_TRUE(DecodeBlockImage(109, 8, 4, 4, blocks + 16 * b, 16, 4, out.data()));
        for (int p = 0; p < 16; ++p)
            for (int c = 0; c < 4; ++c)
                if (static_cast<int>((out[p] >> (8 * c)) & 255) != want[(b * 16 + p) * 4 + c]) {
                    if (mismatches++ < 8)
                        ADD_FAILURE()
                            << "block " << b << " (mode " << b / 16 << ") texel " << p << " channel " << c;
                }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(BlockDecodeReference, RgtcMatchesTheReferenceWithinRounding) {
    for (int format : {4, 5}) {
        const std::vector<uint8_t> data =
            ReadFile(format == 4 ? "testdata/bc4_reference.bin" : "testdata/bc5_reference.bin");
        const size_t blockBytes = format == 4 ? 8 : 16, channels = format == 4 ? 1 : 3;
        ASSERT_EQ(data.size(), 32 * blockBytes + 32 * 16 * channels);
        const uint8_t* want = data.data() + 32 * blockBytes;
        std::vector<uint32_t> out(32 * 4 * 4);
        ASSERT_TRUE(DecodeBlockImage(format == 4 ? 102 : 104, 8, 128, 4, data.data(), 32 * blockBytes, 128,
                                     out.data()));
        int mismatches = 0;
        for (int b = 0; b < 32; ++b)
            for (int p = 0; p < 16; ++p)
                for (size_t c = 0; c < channels; ++c) {
                    const uint32_t texel = out[(p / 4) * 128 + b * 4 + (p % 4)];
                    // This decoder rounds the interpolated values; the reference truncates.
                    mismatches += std::abs(static_cast<int>((texel >> (8 * c)) & 255) -
                                           want[(b * 16 + p) * channels + c]) > 1;
                }
        EXPECT_EQ(mismatches, 0) << "BC" << format;
    }
}

TEST(BlockDecodeReference, DxtMatchesTheReference) {
    struct Case {
        const char* file;
        uint32_t format;
        size_t blockBytes;
        int alphaTolerance;
    } cases[] = {{"testdata/dxt1_reference.bin", 97, 8, 0},
                 {"testdata/dxt2_reference.bin", 99, 16, 0},
                 {"testdata/dxt3_reference.bin", 101, 16, 1}};  // interpolated alpha: this decoder rounds
    for (const Case& c : cases) {
        const std::vector<uint8_t> data = ReadFile(c.file);
        ASSERT_EQ(data.size(), 64 * c.blockBytes + 64 * 64) << c.file;
        const uint8_t* want = data.data() + 64 * c.blockBytes;
        std::vector<uint32_t> out(64 * 16);
        ASSERT_TRUE(DecodeBlockImage(c.format, 8, 256, 4, data.data(), 64 * c.blockBytes, 256, out.data()));
        int mismatches = 0;
        for (int b = 0; b < 64; ++b)
            for (int p = 0; p < 16; ++p)
                for (int ch = 0; ch < 4; ++ch) {
                    const int got =
                        static_cast<int>((out[(p / 4) * 256 + b * 4 + (p % 4)] >> (8 * ch)) & 255);
                    mismatches +=
                        std::abs(got - want[(b * 16 + p) * 4 + ch]) > (ch == 3 ? c.alphaTolerance : 0);
                }
        EXPECT_EQ(mismatches, 0) << c.file;
    }
}

// The reference writes 8-bit RGB, clamping to [0, 1] and truncating; the
// comparison runs on this decoder's float output with the same rule. The
// reference interpolates without the rounding term, so it may be one step
// lower, never higher.
TEST(BlockDecodeReference, Bc6hMatchesTheReferenceForEveryModeAndPartition) {
    struct Case {
        const char* file;
        uint32_t format;
        int blocks;
    } cases[] = {{"testdata/bc6h_unsigned_reference.bin", 106, 10 * 32 + 4 * 16 + 4 * 4},
                 {"testdata/bc6h_signed_reference.bin", 107, 32 + 16 + 4 * 4}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> data = ReadFile(c.file);
        ASSERT_EQ(data.size(), size_t(c.blocks) * (16 + 48)) << c.file;
        const uint8_t* want = data.data() + c.blocks * 16;
        int mismatches = 0;
        for (int b = 0; b < c.blocks; ++b) {
            ColorF out[16];
            ASSERT_TRUE(DecodeBlockImage(c.format, 52, 4, 4, data.data() + 16 * b, 16, 4, out));
            for (int p = 0; p < 16; ++p) {
                const float rgb[3] = {out[p].r, out[p].g, out[p].b};
                for (int ch = 0; ch < 3; ++ch) {
                    const int got = static_cast<int>(std::clamp(rgb[ch], 0.0f, 1.0f) * 255.0f);
                    const int diff = got - want[(b * 16 + p) * 3 + ch];
                    if ((diff < 0 || diff > 1) && mismatches++ < 8)
                        ADD_FAILURE()
                            << c.file << " block " << b << " texel " << p << " channel " << ch << ": " << got;
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << c.file;
    }
}

// A one-subset delta block (mode 0x07: 11-bit endpoint w, 9-bit deltas) with
// the same endpoint for all three channels; every index but the anchor's is
// 15, so texel 1 is endpoint x itself.
std::array<uint8_t, 16> Bc6hDeltaBlock(uint32_t w, int32_t delta) {
    std::array<uint8_t, 16> block{};
    uint32_t cursor = 0;
    auto put = [&](uint32_t value, uint32_t bits) {
        for (uint32_t i = 0; i < bits; ++i, ++cursor)
            if ((value >> i) & 1) block[cursor >> 3] |= static_cast<uint8_t>(1u << (cursor & 7));
    };
    put(0x07, 5);
    for (int c = 0; c < 3; ++c) put(w, 10);
    for (int c = 0; c < 3; ++c) {
        put(static_cast<uint32_t>(delta), 9);
        put(w >> 10, 1);
    }
    put(7, 3);
    for (int p = 1; p < 16; ++p) put(15, 4);
    return block;
}

// Signed delta endpoints are wrapped to 11 bits and sign-extended again;
// halves, floats and bytes are the three output forms of the same texels.
TEST(BlockDecodeReference, Bc6hDeltaEndpointsAndOutputForms) {
    struct Case {
        uint32_t w;
        int32_t delta;
        uint32_t format;
        uint16_t half;
    } cases[] = {
        {0, -10, 107, 0x8145},    // a small negative endpoint
        {1023, 1, 107, 0xFBFF},   // 1024 wraps to -1024: the most negative value
        {1023, 1, 106, 0x3E07},   // unsigned: 1024 stays positive
        {2047, 10, 106, 0x0093},  // unsigned sums wrap to 11 bits: 9
    };
    for (const Case& c : cases) {
        const std::array<uint8_t, 16> block = Bc6hDeltaBlock(c.w, c.delta);
        uint16_t halves[16][4];
        ASSERT_TRUE(DecodeBlockImage(c.format, 48, 4, 4, block.data(), 16, 4, halves));
        EXPECT_EQ(halves[1][0], c.half) << c.w << " " << c.delta;
        EXPECT_EQ(halves[1][2], c.half);
        EXPECT_EQ(halves[1][3], 0x3C00);  // alpha 1
        ColorF floats[16];
        ASSERT_TRUE(DecodeBlockImage(c.format, 52, 4, 4, block.data(), 16, 4, floats));
        EXPECT_EQ(floats[1].g, HalfToFloat(c.half));
        uint32_t bytes[16];
        ASSERT_TRUE(DecodeBlockImage(c.format, 8, 4, 4, block.data(), 16, 4, bytes));
        Color8 want;
        ColorF_ToColor8(&want, floats[1]);
        EXPECT_EQ(bytes[1],
                  uint32_t(want.r) | uint32_t(want.g) << 8 | uint32_t(want.b) << 16 | uint32_t(want.a) << 24);
    }
    uint8_t reserved[16] = {0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint16_t halves[16][4];
    ASSERT_TRUE(DecodeBlockImage(106, 48, 4, 4, reserved, 16, 4, halves));
    for (const auto& texel : halves)
        EXPECT_EQ((std::array<uint16_t, 4>{texel[0], texel[1], texel[2], texel[3]}),
                  (std::array<uint16_t, 4>{}));
}

TEST(BlockDecodeReference, ReservedModeAndZeroBlockGiveZeroTexels) {
    uint8_t block[16] = {};
    ColorF out[16];
    DecodeBC7Block(out, block);
    for (const ColorF& c : out)
        EXPECT_EQ((std::array<float, 4>{c.r, c.g, c.b, c.a}), (std::array<float, 4>{0, 0, 0, 0}));
    block[1] = 0xFF;  // still no 1 in the first 8 bits
    DecodeBC7Block(out, block);
    EXPECT_EQ(out[5].a, 0.0f);
}

}  // namespace
}  // namespace orrery
