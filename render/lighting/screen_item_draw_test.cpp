#include "render/lighting/screen_item_draw.h"

#include <gtest/gtest.h>

#include <vector>

namespace orrery {
namespace {

TEST(ScreenItemAtlas, CellRectanglesOfEachLayoutWithTheInset) {
    const float inset[2] = {0.01f, 0.02f};
    const float k1 = kAtlasFull, k2 = kAtlasHalf;
    struct Case {
        int32_t mode, cell;
        AtlasCorner min, max;
    };
    const Case cases[] = {
        {0, 0, {0.01f, 0.02f}, {k1 - 0.01f, k2 - 0.02f}},
        {0, 3, {0.01f, k2 * k2 + k2 + 0.02f}, {k2 - 0.01f, 2 * k2 * k2 + k2 - 0.02f}},
        {0, 2, {k2 + 0.01f, k2 + 0.02f}, {k1 - 0.01f, k2 * k2 + k2 - 0.02f}},
        {1, 1, {0, k2}, {k2 - 0.01f, 0.75f - 0.02f}},  // the first three take no inset on the minimum
        {1, 4, {0.75f + 0.01f, 0.5f + 0.02f}, {1.0f - 0.01f, 0.625f - 0.02f}},
        {3, 3, {0.5f + 0.01f, 0.5f + 0.02f}, {1.0f - 0.01f, 1.0f - 0.02f}},
    };
    for (const Case& c : cases) {
        AtlasCorner min{}, max{};
        ScreenItemAtlas_CellRect(c.mode, c.cell, inset, &min, &max);
        EXPECT_FLOAT_EQ(min.u, c.min.u) << c.mode << "/" << c.cell;
        EXPECT_FLOAT_EQ(min.v, c.min.v) << c.mode << "/" << c.cell;
        EXPECT_FLOAT_EQ(max.u, c.max.u) << c.mode << "/" << c.cell;
        EXPECT_FLOAT_EQ(max.v, c.max.v) << c.mode << "/" << c.cell;
    }
}

TEST(ScreenItemQuads, IndexPatternRangesAndTheSixteenBitLimit) {
    std::vector<uint16_t> indices(12, 0xFFFF);
    ASSERT_TRUE(ScreenItemQuads_WriteIndices(indices.data(), 2, 2));
    EXPECT_EQ(indices, (std::vector<uint16_t>{8, 9, 10, 8, 10, 11, 12, 13, 14, 12, 14, 15}));
    EXPECT_EQ(ScreenItemQuads_IndexOffset(2), 24u) << "12 bytes per earlier quad";

    std::vector<uint16_t> last(6);
    EXPECT_TRUE(ScreenItemQuads_WriteIndices(last.data(), kScreenItemMaxElements - 1, 1));
    EXPECT_EQ(last[5], 65535);
    std::vector<uint16_t> untouched(6, 7);
    EXPECT_FALSE(ScreenItemQuads_WriteIndices(untouched.data(), kScreenItemMaxElements - 1, 2));
    EXPECT_EQ(untouched, std::vector<uint16_t>(6, 7));
}

}  // namespace
}  // namespace orrery
