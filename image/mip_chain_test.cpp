// Mip chains: 2D levels through the bilinear blit, volume slice pairs
// averaged, truncating byte averages, and the zero-size refusal.
#include <vector>

#include <gtest/gtest.h>

#include "image/mip_chain.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

TEST(MipChain, VolumeAveragesSlicePairs) {
    // 4 x 4 x 4 RGBA8, each slice one flat value: 10, 20, 31, 40.
    const uint8_t sliceValue[4] = {10, 20, 31, 40};
    std::vector<uint8_t> data(4 * 4 * 4 * 4 + 2 * 2 * 2 * 4 + 4, 0xEE);
    for (int z = 0; z < 4; ++z)
        for (int i = 0; i < 64; ++i) data[z * 64 + i] = sliceValue[z];
    GenerateMipChain(data.data(), 4, 4, 4, 3, 8);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(data[256 + i], 15) << i;       // (10 + 20) >> 1
    for (int i = 0; i < 16; ++i) EXPECT_EQ(data[256 + 16 + i], 35) << i;  // (31 + 40) >> 1
    for (int i = 0; i < 4; ++i) EXPECT_EQ(data[256 + 32 + i], 25) << i;   // 1 x 1 x 1 from (15, 35)
}

TEST(MipChain, OddSliceCountAndFloatAverage) {
    // 2 x 2 x 3 R32F: slices 1, 2, 100 -> one 1 x 1 slice of 1.5; slice 2 unused.
    std::vector<float> data(4 * 3 + 1, 0.0f);
    for (int i = 0; i < 4; ++i) {
        data[i] = 1.0f;
        data[4 + i] = 2.0f;
        data[8 + i] = 100.0f;
    }
    GenerateMipChain(reinterpret_cast<uint8_t*>(data.data()), 2, 2, 3, 2, 49);
    EXPECT_FLOAT_EQ(data[12], 1.5f);
}

TEST(MipChain, TwoDimensionalLevelsAndRefusals) {
    std::vector<uint8_t> data(1 * 8 + 4 + 2 + 1, 0);
    for (int i = 0; i < 8; ++i) data[i] = 100;
    GenerateMipChain(data.data(), 1, 8, 1, 4, 5);  // width stays 1 at every level
    EXPECT_EQ(data[8], 100);
    EXPECT_EQ(data[12], 100);
    EXPECT_EQ(data[14], 100);

    std::vector<uint8_t> untouched(64, 3);
    GenerateMipChain(untouched.data(), 4, 4, 1, 1, 8);  // one level: nothing to write
    for (uint8_t b : untouched) EXPECT_EQ(b, 3);
    LogCapture log;
    GenerateMipChain(untouched.data(), 0, 4, 1, 3, 8);
    EXPECT_EQ(log.Count(), 1u);
    for (uint8_t b : untouched) EXPECT_EQ(b, 3);
}

}  // namespace
}  // namespace orrery
