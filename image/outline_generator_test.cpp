/*
 * Exercises PathList_BuildFromShape on its two routes: copying paths the shape already stores, and
 * tracing the alpha bitmap when there are none. The fixture holds the output list that the tests
 * fill and frees it afterwards, while the stored input list is freed by the test that builds it.
 */
#include "image/outline_generator.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orrery {
namespace {

class OutlineShapeTest : public ::testing::Test {
protected:
    void TearDown() override { PathList_Destroy(list); }
    PathList list;
};

TEST_F(OutlineShapeTest, BuildFromShapeCopiesStoredPathsBitForBitWithoutOffset) {
    PathList stored;
    // Values such as 0.1f have no exact binary form, so the memcmp below would expose most scaling
    // or rounding on the way.
    const Vector2f points[3] = {{0.1f, 0.2f}, {0.3f, 0.7f}, {-0.9f, 1e-7f}};
    LabeledArrayOfArrays_Resize(stored, 1);
    LabeledArray_AssignRange(stored.data[0], points, points + 3);
    OutlineShape shape;
    shape.storedPaths = &stored;
    PathList_BuildFromShape(list, shape, 0, 0, 0, true);
    ASSERT_EQ(list.count, 1u);
    ASSERT_EQ(list.data[0].count, 3u);
    EXPECT_EQ(0, std::memcmp(list.data[0].data, stored.data[0].data, 3 * sizeof(Vector2f)));

    // The offset is global, so it returns to zero right after the call, before a later test can
    // see it.
    g_pathListGlobalOffset = {1, -1};
    PathList_BuildFromShape(list, shape, 0, 0, 0, true);
    g_pathListGlobalOffset = {0, 0};
    EXPECT_FLOAT_EQ(list.data[0].data[0].x, 1.1f);
    EXPECT_FLOAT_EQ(list.data[0].data[0].y, -0.8f);
    PathList_Destroy(stored);
}

TEST_F(OutlineShapeTest, BuildFromShapeWithoutStoredPathsTracesTheAlpha) {
    // 4×2 image, opaque in columns 1..2: a 2×2 px rectangle about the centre.
    const uint8_t alpha[8] = {0, 255, 255, 0, 0, 255, 255, 0};
    OutlineShape shape;
    shape.alpha = alpha;
    shape.width = 4;
    shape.height = 2;
    shape.pixelsPerUnit = 2;
    // Columns 1..2 span x from 1 to 3; less the centre 2 and divided by 2 pixels per unit, that
    // gives -0.5 to 0.5.
    PathList_BuildFromShape(list, shape, 0, 0.5f, 0, false);
    ASSERT_EQ(list.count, 1u);
    ASSERT_EQ(list.data[0].count, 4u);
    EXPECT_EQ(list.data[0].data[0].x, -0.5f);
    EXPECT_EQ(list.data[0].data[0].y, -0.5f);
    EXPECT_EQ(list.data[0].data[2].x, 0.5f);
    EXPECT_EQ(list.data[0].data[2].y, 0.5f);
}

}  // namespace
}  // namespace orrery
