/*
 * Checks the cell grid and the mesh counts against values worked out by hand. The cell tests vary
 * one thing at a time: a regular grid, no border, a target narrower than its borders, and a
 * negative width. The count test bypasses the cutting step and feeds a hand-made cell, so a
 * failure there points at the tile arithmetic alone.
 */
#include "math/sprite_slice.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

// The width splits into 0.1, 2.8 and 0.1, so the centre starts at -1.5 + 0.1 = -1.4. The height
// splits into 0.1, 1.8 and 0.1, so the top row starts at -1.0 + 1.9 = 0.9.
TEST(SpriteSliceCells, NineCellsWithIdsAndStretchedCentre) {
    const float border[4] = {0.1f, 0.1f, 0.1f, 0.1f};
    const float origin[2] = {-1.5f, -1.0f};
    const float target[2] = {3, 2};
    const float size[2] = {1, 1};
    SpriteSliceCell cells[9];
    int32_t count = 0;
    SpriteSlice_ComputeCells(border, origin, target, size, cells, &count);
    ASSERT_EQ(count, 9);
    // With nothing hidden, the packed order and the ids coincide.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(cells[i].id, i);
    EXPECT_FLOAT_EQ(cells[4].destinationSize.x, 2.8f);
    EXPECT_FLOAT_EQ(cells[4].destinationSize.y, 1.8f);
    EXPECT_FLOAT_EQ(cells[4].destinationPosition.x, -1.4f);
    EXPECT_FLOAT_EQ(cells[8].destinationPosition.y, 0.9f);
    EXPECT_FLOAT_EQ(cells[5].sourcePosition.x, 0.9f);
    EXPECT_FLOAT_EQ(cells[4].sourceSize.z, 0.8f);  // stored twice
}

TEST(SpriteSliceCells, NoBorderGivesTheCentreOnly) {
    const float border[4] = {0, 0, 0, 0};
    const float origin[2] = {0, 0}, target[2] = {2, 2}, size[2] = {1, 1};
    SpriteSliceCell cells[9];
    int32_t count = 0;
    SpriteSlice_ComputeCells(border, origin, target, size, cells, &count);
    ASSERT_EQ(count, 1);
    // The id is still 4 although the cell is stored first: column 1 + 3 × row 1.
    EXPECT_EQ(cells[0].id, 4);
}

// Borders of 0.3 + 0.1 on a width of 0.2 scale by 0.5 to 0.15 and 0.05, which fill the width
// exactly. The rows are unaffected, so two columns times three rows remain.
TEST(SpriteSliceCells, NarrowTargetShrinksBordersToMeet) {
    const float border[4] = {0.3f, 0.1f, 0.1f, 0.1f};
    const float origin[2] = {0, 0}, target[2] = {0.2f, 2}, size[2] = {1, 1};
    SpriteSliceCell cells[9];
    int32_t count = 0;
    SpriteSlice_ComputeCells(border, origin, target, size, cells, &count);
    ASSERT_EQ(count, 6);  // the centre column is hidden
    EXPECT_EQ(cells[0].id, 0);
    // Id 1 is skipped: the right column keeps its own index after the centre is dropped.
    EXPECT_EQ(cells[1].id, 2);
    EXPECT_FLOAT_EQ(cells[0].destinationSize.x, 0.15f);
    EXPECT_FLOAT_EQ(cells[1].destinationSize.x, 0.05f);
    EXPECT_FLOAT_EQ(cells[1].destinationPosition.x, 0.15f);
    EXPECT_FLOAT_EQ(cells[1].destinationPosition.x + cells[1].destinationSize.x, 0.2f);
}

TEST(SpriteSliceCells, NegativeWidthShiftsWithoutMirroring) {
    const float border[4] = {0.1f, 0.1f, 0.1f, 0.1f};
    const float origin[2] = {0, 0}, target[2] = {-2, 1}, size[2] = {1, 1};
    SpriteSliceCell cells[9];
    int32_t count = 0;
    SpriteSlice_ComputeCells(border, origin, target, size, cells, &count);
    ASSERT_EQ(count, 9);
    EXPECT_EQ(cells[0].id, 0);
    EXPECT_FLOAT_EQ(cells[0].destinationPosition.x, -2.0f);  // left column still first
    // The right column ends at -2 + 1.9 + 0.1 = 0, the origin. A tolerance is used because the sum
    // cancels to nearly zero, where a relative comparison would be too strict.
    EXPECT_NEAR(cells[2].destinationPosition.x + cells[2].destinationSize.x, 0.0f, 1e-6f);
}

// threshold is copied to all four lanes, and the index count is derived from vertices, four
// vertices and six indices per quad.
struct CountCase {
    const char* name;
    int32_t mode;
    uint8_t adaptive;
    float threshold;
    uint32_t vertices;
};

TEST(SpriteSliceCount, TilesPerMode) {
    // One cell, ratio 2.5 on both axes.
    SpriteSliceCell cell{};
    // The remainder is 0.5. A threshold of 1 scales to 0.4, which it passes, giving 3 tiles; a
    // threshold of 2 scales to 0.8, which it does not, giving 2.
    cell.sourceSize = {0.4f, 0.4f, 0.4f, 0.4f};
    cell.destinationSize = {1.0f, 1.0f, 1.0f, 1.0f};
    const CountCase cases[] = {
        {"sliced", 1, 0, 0, 4},
        {"plain tiled: ceil", 2, 0, 0, 4 * 9},
        {"adaptive, threshold·size below 0.5: 3", 2, 1, 1.0f, 4 * 9},
        {"adaptive, threshold·size above 0.5: 2", 2, 1, 2.0f, 4 * 4},
    };
    for (const CountCase& c : cases) {
        const float threshold[4] = {c.threshold, c.threshold, c.threshold, c.threshold};
        uint32_t indices = 0, vertices = 0;
        SpriteSlice_CountGeometry(threshold, c.mode, c.adaptive, &cell, 1, &indices, &vertices);
        EXPECT_EQ(vertices, c.vertices) << c.name;
        EXPECT_EQ(indices, c.vertices / 4 * 6) << c.name;
    }
}

}  // namespace
}  // namespace orrery
