// BPTC and RGTC decoding against reference output made once by an
// independent decoder (Pillow's BCn decoder, see testdata/), and BC7's
// malformed-block rules.
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "image/block_decode.h"

namespace orrery {
namespace {

std::vector<uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
          if (mismatches++ < 8) ADD_FAILURE() << "block " << b << " (mode " << b / 16 << ") texel " << p << " channel " << c;
        }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(BlockDecodeReference, RgtcMatchesTheReferenceWithinRounding) {
  for (int format : {4, 5}) {
    const std::vector<uint8_t> data = ReadFile(format == 4 ? "testdata/bc4_reference.bin" : "testdata/bc5_reference.bin");
    const size_t blockBytes = format == 4 ? 8 : 16, channels = format == 4 ? 1 : 3;
    ASSERT_EQ(data.size(), 32 * blockBytes + 32 * 16 * channels);
    const uint8_t* want = data.data() + 32 * blockBytes;
    std::vector<uint32_t> out(32 * 4 * 4);
    ASSERT_TRUE(DecodeBlockImage(format == 4 ? 102 : 104, 8, 128, 4, data.data(), 32 * blockBytes, 128, out.data()));
    int mismatches = 0;
    for (int b = 0; b < 32; ++b)
      for (int p = 0; p < 16; ++p)
        for (size_t c = 0; c < channels; ++c) {
          const uint32_t texel = out[(p / 4) * 128 + b * 4 + (p % 4)];
          // This decoder rounds the interpolated values; the reference truncates.
          mismatches += std::abs(static_cast<int>((texel >> (8 * c)) & 255) - want[(b * 16 + p) * channels + c]) > 1;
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
          const int got = static_cast<int>((out[(p / 4) * 256 + b * 4 + (p % 4)] >> (8 * ch)) & 255);
          mismatches += std::abs(got - want[(b * 16 + p) * 4 + ch]) > (ch == 3 ? c.alphaTolerance : 0);
        }
    EXPECT_EQ(mismatches, 0) << c.file;
  }
}

TEST(BlockDecodeReference, ReservedModeAndZeroBlockGiveZeroTexels) {
  uint8_t block[16] = {};
  ColorF out[16];
  DecodeBC7Block(out, block);
  for (const ColorF& c : out) EXPECT_EQ((std::array<float, 4>{c.r, c.g, c.b, c.a}), (std::array<float, 4>{0, 0, 0, 0}));
  block[1] = 0xFF;  // still no 1 in the first 8 bits
  DecodeBC7Block(out, block);
  EXPECT_EQ(out[5].a, 0.0f);
}

}  // namespace
}  // namespace orrery
