/*
 * Checks a path's life cycle and its corner queries, with cornersToWrite setting how many corners
 * the fake service offers. The fixture creates a fresh path for every test and destroys it
 * afterwards.
 */
#include "navigation/nav_path.h"

#include <gtest/gtest.h>

#include "navigation/nav_test_support.h"

namespace orrery {
namespace {

using testing::NavigationTest;

class NavPathTest : public NavigationTest {
protected:
    NavPath* path = nullptr;
    void SetUp() override {
        NavigationTest::SetUp();
        path = NavPath_Create();
        ASSERT_NE(path, nullptr);
    }
    void TearDown() override {
        NavPath_Destroy(path);
        NavigationTest::TearDown();
    }
};

TEST_F(NavPathTest, NewAndClearedPathsAreInvalidAndEmpty) {
    EXPECT_EQ(path->status, kNavPathInvalid);
    EXPECT_EQ(path->polygons.count, 0u);
    EXPECT_EQ(path->polygons.label, 77);
    // Growing from empty reserves exactly the 5 entries asked for.
    NavPath_SetPolygonCount(path, 5);
    EXPECT_EQ(path->polygons.Capacity(), 5u);
    path->status = kNavPathComplete;
    NavPath_Clear(path);
    EXPECT_EQ(path->status, kNavPathInvalid);
    EXPECT_EQ(path->polygons.count, 0u);
    EXPECT_EQ(path->polygons.Capacity(), 5u);  // storage kept
    // A smaller count fits the existing storage, so the capacity does not move.
    NavPath_SetPolygonCount(path, 2);
    EXPECT_EQ(path->polygons.Capacity(), 5u);
    // Destroying null is allowed and does nothing.
    NavPath_Destroy(nullptr);
}

TEST_F(NavPathTest, CornersGetRoomForTwoMoreAndKeepExactlyWhatWasWritten) {
    NavPath_SetPolygonCount(path, 3);
    NavService_StandIn().cornersToWrite = 4;
    LabeledArray<Vector3f> corners = NavPath_GetCorners(path);
    // The service is offered 3 + 2 = 5 places but writes 4, and the result is then trimmed from 5
    // to 4.
    EXPECT_EQ(NavService_LastCall("NavMesh_GetPathCorners")->a, 5u);
    EXPECT_EQ(corners.count, 4u);
    EXPECT_EQ(corners.Capacity(), 4u);
    EXPECT_EQ(corners.label, 77);
    EXPECT_EQ(corners[3].x, 3);
    LabeledArray_Free(corners);

    NavPath_Clear(path);  // an empty path: room for 2, none written
    NavService_StandIn().cornersToWrite = 0;
    corners = NavPath_GetCorners(path);
    EXPECT_EQ(corners.count, 0u);
    // An empty result holds no storage, yet freeing it as usual is still valid.
    EXPECT_EQ(corners.data, nullptr);
    LabeledArray_Free(corners);
}

TEST_F(NavPathTest, CornersIntoAShortBufferStopAtItsLength) {
    NavPath_SetPolygonCount(path, 6);
    // Eight corners are on offer, so the 3 returned below comes from the buffer's length.
    NavService_StandIn().cornersToWrite = 8;
    Vector3f buffer[3];
    EXPECT_EQ(NavPath_WriteCorners(path, buffer, 3), 3);
    // Zero capacity and a null buffer both report no corners.
    EXPECT_EQ(NavPath_WriteCorners(path, buffer, 0), 0);
    EXPECT_EQ(NavPath_WriteCorners(path, nullptr, 3), 0);
}

}  // namespace
}  // namespace orrery
