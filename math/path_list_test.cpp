/*
 * Tests setting, sanitising, building and inserting into paths. The fixture holds an empty list
 * and a three-point source path, and releases both after each test. Paths made inside a test are
 * freed by that test, since the helpers return arrays that the caller must release.
 */
#include "math/path_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The caller frees the returned path.
Path2D MakePath(std::initializer_list<Vector2f> pts) {
    Path2D p;
    LabeledArray_AssignRange(p, pts.begin(), pts.end());
    return p;
}

// Sets path[index] from a temporary point list and frees the temporary.
void SetFrom(PathList& list, int32_t index, std::initializer_list<Vector2f> pts) {
    Path2D p = MakePath(pts);
    PathList_SetPath(list, index, p);
    LabeledArray_FreeAndReset(p);
}

class PathListTest : public ::testing::Test {
protected:
    void TearDown() override {
        PathList_Destroy(list);
        LabeledArray_FreeAndReset(source);
    }
    PathList list;
    Path2D source = MakePath({{1, 2}, {3, 4}, {5, 6}});
};

TEST_F(PathListTest, SetPathIndexZeroOnEmptyListCreatesThePath) {
    PathList_SetPath(list, 0, source);
    ASSERT_EQ(list.count, 1u);
    ASSERT_EQ(list.data[0].count, 3u);
    EXPECT_EQ(list.data[0].data[2].y, 6.0f);
    EXPECT_NE(list.data[0].data, source.data);  // a copy
}

TEST_F(PathListTest, SetPathOutsideTheListLogsAndChangesNothing) {
    PathList_SetPath(list, 0, source);
    // Just past the end, negative, and far outside. The capture is made anew for each index, so
    // one message is expected every time.
    for (int32_t index : {1, -1, 100}) {
        LogCapture log;
        SetFrom(list, index, {});
        EXPECT_EQ(log.Count(), 1u) << index;
        ASSERT_EQ(list.count, 1u);
        EXPECT_EQ(list.data[0].count, 3u);
    }
    LogCapture log;
    // Only index 0 creates a path in an empty list, so index 1 is refused here too.
    PathList empty;
    PathList_SetPath(empty, 1, source);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(empty.count, 0u);
}

TEST_F(PathListTest, SetPathToItselfKeepsThePoints) {
    PathList_SetPath(list, 0, source);
    // Source and target are the same object. Without the early return in PathList_SetPath the
    // count would be zeroed first and the range to copy would be empty.
    PathList_SetPath(list, 0, list.data[0]);
    EXPECT_EQ(list.data[0].count, 3u);
}

TEST_F(PathListTest, ZeroNonFinitePoints) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each bad point has one good coordinate, which must be zeroed along with the bad one. 1e30 is
    // large but finite and has to survive.
    SetFrom(list, 0, {{1, nan}, {1e30f, 2}, {-inf, 0.5f}, {3, 4}});
    PathList_ZeroNonFinitePoints(list);
    const Vector2f expected[4] = {{0, 0}, {1e30f, 2}, {0, 0}, {3, 4}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.data[0].data[i].x, expected[i].x) << i;
        EXPECT_EQ(list.data[0].data[i].y, expected[i].y) << i;
    }
}

TEST_F(PathListTest, EllipsePointsLieOnTheEllipse) {
    PathList_MakeEllipse(list, 12, Vector2f{2, 1}, Vector2f{5, -1});
    ASSERT_EQ(list.count, 1u);
    ASSERT_EQ(list.data[0].count, 12u);
    for (const Vector2f& p : list.data[0]) {
        // Takes centre and radii out again, which maps the ellipse onto the unit circle, where u *
        // u + v * v is 1.
        const float u = (p.x - 5) / 2, v = (p.y + 1) / 1;
        EXPECT_NEAR(u * u + v * v, 1.0f, 1e-5f);
    }
    // Zero points still replace the twelve from before: one path remains and it is empty.
    PathList_MakeEllipse(list, 0, Vector2f{2, 1}, Vector2f{0, 0});
    ASSERT_EQ(list.count, 1u);
    EXPECT_EQ(list.data[0].count, 0u);
}

TEST_F(PathListTest, InsertRangeShiftsTheTail) {
    Path2D path = MakePath({{0, 0}, {3, 3}});
    const Vector2f run[2] = {{1, 1}, {2, 2}};
    Vector2f* at = PointList_InsertRange(path, 1, run, run + 2);
    EXPECT_EQ(at, path.data + 1);
    ASSERT_EQ(path.count, 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(path.data[i].x, float(i));
    // From the path itself.
    PointList_InsertRange(path, 0, path.data + 2, path.data + 4);
    // The run 2, 3 goes in front of 0, 1, 2, 3. The shift moves the very points being inserted, so
    // the values below hold only if they were copied out beforehand.
    ASSERT_EQ(path.count, 6u);
    EXPECT_EQ(path.data[0].x, 2.0f);
    EXPECT_EQ(path.data[1].x, 3.0f);
    EXPECT_EQ(path.data[2].x, 0.0f);
    LabeledArray_FreeAndReset(path);
}

}  // namespace
}  // namespace orrery
