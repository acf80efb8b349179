/*
 * Drives the obstacle setters on a registered component and reads back its fields, its dirty bit,
 * the notification count and the recorded service calls. The cases cover the halving of sizes, the
 * minimum extent, and which setters compare, mark or notify.
 */
#include "navigation/nav_obstacle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>

#include "navigation/nav_test_support.h"

namespace orrery {
namespace {

using testing::NavigationTest;
using testing::NotificationCounter;

class NavObstacleTest : public NavigationTest {
protected:
    NavObstacleComponent* obstacle = nullptr;
    int32_t id = 0;
    void SetUp() override {
        NavigationTest::SetUp();
        // The component is registered so that the functions taking an instance id can find it.
        void* memory = MemoryLabel_Allocate(sizeof(NavObstacleComponent), 8, 58, __FILE__, __LINE__);
        obstacle = new (memory) NavObstacleComponent(58);
        Object_RegisterNewInstance(obstacle);
        id = obstacle->instanceId;
        // Cleared last, so the tests count only their own changes.
        NotificationCounter::dirty = 0;
    }
    void TearDown() override {
        // The obstacle goes before the base fixture is torn down.
        Object_Destroy(obstacle);
        NavigationTest::TearDown();
    }
    bool Dirty() const { return (obstacle->obstacleFlags & kObstacleDirtyBit) != 0; }
};

TEST_F(NavObstacleTest, SizeIsStoredAsHalfExtents) {
    const Vector3f size{2, 4, 6};
    NavObstacle_SetSize(&id, &size);
    EXPECT_EQ(obstacle->extents.x, 1);
    EXPECT_EQ(obstacle->extents.y, 2);
    EXPECT_EQ(obstacle->extents.z, 3);
    EXPECT_TRUE(Dirty());
    EXPECT_EQ(NotificationCounter::dirty, 1);
    // Height 3 becomes a half size of 1.5, and x keeps the 1 that the size set.
    NavObstacle_SetHeight(obstacle, 3);
    EXPECT_EQ(obstacle->extents.y, 1.5f);
    EXPECT_EQ(obstacle->extents.x, 1);
    EXPECT_EQ(NavObstacle_GetSize(&id).y, 3);
    // Two ids that fail in different ways: -77777 names no object, while 0 is refused before the
    // lookup.
    const int32_t unknown = -77777, zero = 0;
    EXPECT_EQ(NavObstacle_GetSize(&unknown).x, 0);
    NavObstacle_SetSize(&zero, &size);
    NavObstacle_RefreshShape(&unknown);
    EXPECT_EQ(NavService_CallCount("NavObstacle_OnShapeChanged"), 0);
}

TEST_F(NavObstacleTest, RadiusAndHeightKeepTheMinimumExtent) {
    // -1 is below the minimum, so both horizontal extents take the minimum itself.
    NavObstacle_SetRadius(obstacle, -1);
    EXPECT_EQ(obstacle->extents.x, kObstacleMinimumExtent);
    EXPECT_EQ(obstacle->extents.z, kObstacleMinimumExtent);
    NavObstacle_SetRadius(obstacle, 2);
    EXPECT_EQ(obstacle->extents.x, 2);  // unscaled
    // A comparison with NaN is false, which selects the minimum; height then halves it.
    NavObstacle_SetHeight(obstacle, NAN);
    EXPECT_EQ(obstacle->extents.y, kObstacleMinimumExtent * 0.5f);
}

TEST_F(NavObstacleTest, ComparedSettersAndTheUnnotifiedMotionVector) {
    // These three values equal the defaults, so the calls must leave no trace.
    NavObstacle_SetFlagA(obstacle, false);
    NavObstacle_SetFlagB(obstacle, false);
    NavObstacle_SetShape(obstacle, 0);
    EXPECT_FALSE(Dirty());
    EXPECT_EQ(NotificationCounter::dirty, 0);
    NavObstacle_SetShape(obstacle, 1);
    EXPECT_EQ(NavService_CallCount("NavObstacle_OnShapeChanged"), 1);
    EXPECT_TRUE(Dirty());
    // Clear the bit by hand, otherwise the shape change would hide whether the scalars set it.
    obstacle->obstacleFlags = 0;
    NavObstacle_SetScalarA(obstacle, NAN);
    NavObstacle_SetScalarA(obstacle, NAN);  // NaN to NaN counts as changed
    // One notification from the shape and two from the NaN scalars.
    EXPECT_EQ(NotificationCounter::dirty, 3);
    EXPECT_FALSE(Dirty());
    // The second scalar is still 0, so this returns early and the count holds.
    NavObstacle_SetScalarB(obstacle, 0);
    EXPECT_EQ(NotificationCounter::dirty, 3);
    const Vector3f v{1, 2, 3};
    NavObstacle_SetMotionVector(obstacle, &v);
    EXPECT_EQ(NavObstacle_GetMotionVector(obstacle).z, 3);
    EXPECT_EQ(NotificationCounter::dirty, 3);
    EXPECT_FALSE(Dirty());
    NavObstacle_SetFlagB(obstacle, true);
    EXPECT_TRUE(NavObstacle_GetFlagB(obstacle));
    EXPECT_TRUE(Dirty());
    NavObstacle_SetCenter(obstacle, &v);
    EXPECT_EQ(NavObstacle_GetCenter(obstacle).y, 2);
    NavObstacle_RefreshShape(&id);
    // One call came from the shape change and one from the refresh, which needs no change of
    // shape.
    EXPECT_EQ(NavService_CallCount("NavObstacle_OnShapeChanged"), 2);
}

}  // namespace
}  // namespace orrery
