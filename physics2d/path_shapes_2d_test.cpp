/*
 * Exercises the path setters and getters of both components, checking the stored points along with
 * the rebuilds counter of the Counted wrapper. The counter tells edits that rebuild from those
 * that only store or refuse. Within a test the component keeps its state from step to step, so
 * later expectations depend on the calls before them. The last test replaces chosen cases with
 * seeded random edits and checks the finite-point rule after each one.
 */
#include "physics2d/path_shapes_2d.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "physics2d/joint_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using PathShapes2DTest = JointTest;

TEST_F(PathShapes2DTest, ARegularSquareStartsAboveTheCentreAndTurnsLeft) {
    Counted<PolygonPathShapeComponent2D> polygon(1);
    PolygonPathShapeComponent2D_MakeRegular(&polygon, 4, {1, 1}, {0, 0}, false);
    ASSERT_EQ(polygon.paths.count, 1u);
    const Path2D& path = polygon.paths.data[0];
    ASSERT_EQ(path.count, 4u);
    // Vertex i lies at 90 + 90 * i degrees, so i = 1 is at 180 degrees, or (-1, 0). The comparison
    // needs a tolerance because sine and cosine in floating point seldom give an exact zero.
    const Vector2f expected[] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(path.data[i].x, expected[i].x, 1e-6f) << i;
        EXPECT_NEAR(path.data[i].y, expected[i].y, 1e-6f) << i;
    }
    EXPECT_EQ(polygon.rebuilds, 0);
    PolygonPathShapeComponent2D_MakeRegular(&polygon, 3, {2, 1}, {5, 5}, true);
    EXPECT_EQ(polygon.rebuilds, 1);
    // Three, not seven: the triangle replaces the square instead of joining it.
    EXPECT_EQ(PolygonPathShapeComponent2D_GetTotalPointCount(&polygon), 3u);
}

TEST_F(PathShapes2DTest, PolygonPathSettersCheckTheirArgumentsAndZeroNonFinitePoints) {
    Counted<PolygonPathShapeComponent2D> polygon(1);
    const Vector2f points[] = {{1, 1}, {kNaN, 2}, {3, 3}};
    // Runs while the component still has no paths, so a path created by mistake would show in the
    // count.
    EXPECT_TRUE(PolygonPathShapeComponent2D_SetPoints(&polygon, points, 0));
    EXPECT_EQ(polygon.paths.count, 0u) << "an empty run leaves the paths";
    EXPECT_EQ(polygon.rebuilds, 0);
    EXPECT_TRUE(PolygonPathShapeComponent2D_SetPath(&polygon, 0, points, 3)) << "index 0 creates the path";
    ASSERT_EQ(polygon.paths.count, 1u);
    // Only x was NaN, yet y drops from 2 to 0 as well: a point is zeroed as a whole.
    EXPECT_EQ(polygon.paths.data[0].data[1].x, 0.0f);
    EXPECT_EQ(polygon.paths.data[0].data[1].y, 0.0f);

    EXPECT_FALSE(PolygonPathShapeComponent2D_SetPathCount(&polygon, -1));
    EXPECT_FALSE(PolygonPathShapeComponent2D_SetPath(&polygon, 0, points, -2));
    EXPECT_FALSE(PolygonPathShapeComponent2D_SetPoints(&polygon, nullptr, 2));
    const Path2D* path = nullptr;
    EXPECT_FALSE(PolygonPathShapeComponent2D_GetPath(&polygon, -1, &path));
    EXPECT_EQ(polygon.paths.count, 1u) << "refused calls change nothing";
    {
        LogCapture log;
        // The call answers true although nothing is stored; the log entry is the only sign of the
        // rejected index.
        EXPECT_TRUE(PolygonPathShapeComponent2D_SetPath(&polygon, 5, points, 3));
        EXPECT_EQ(log.Count(), 1u) << "an index past the paths is logged";
    }
    EXPECT_EQ(polygon.paths.count, 1u);
    // Past the end is a successful call with a null path, unlike the negative index above, which
    // answers false.
    ASSERT_TRUE(PolygonPathShapeComponent2D_GetPath(&polygon, 3, &path));
    EXPECT_EQ(path, nullptr);
    ASSERT_TRUE(PolygonPathShapeComponent2D_SetPathCount(&polygon, 3));
    EXPECT_EQ(polygon.paths.count, 3u);
}

TEST_F(PathShapes2DTest, GeneratedPathGettersAnswerOnlyForStoredPaths) {
    Counted<GeneratedPathShapeComponent2D> generated(1);
    // The list is filled directly, since the default regeneration hook produces no paths.
    LabeledArray_Init(generated.generatedPaths, 1);
    PathList_MakeRegularPolygon(generated.generatedPaths, 5, {1, 1}, {0, 0});
    // No path can have -7 points, so reading 5 afterwards proves that the getter wrote its result.
    int32_t count = -7;
    EXPECT_TRUE(GeneratedPathShapeComponent2D_GetPathPointCount(&generated, 0, &count));
    EXPECT_EQ(count, 5);
    Vector2f buffer[3];
    // The path has five points and the buffer room for three, so the copy must stop at the
    // buffer's end.
    EXPECT_EQ(GeneratedPathShapeComponent2D_GetPathToBuffer(&generated, 0, buffer, 3), 3);
    // One path is stored, so 1 is the first index past it; -1 tests the sign check and 1 << 30 a
    // distant index.
    for (const int32_t index : {-1, 1, 1 << 30}) {
        EXPECT_FALSE(GeneratedPathShapeComponent2D_GetPathPointCount(&generated, index, &count)) << index;
        EXPECT_EQ(GeneratedPathShapeComponent2D_GetPathToBuffer(&generated, index, buffer, 3), -1) << index;
        EXPECT_EQ(GeneratedPathShapeComponent2D_PathAt(&generated, index), nullptr) << index;
    }
    // A valid index with no buffer answers 0, which keeps it apart from the -1 of a bad index.
    EXPECT_EQ(GeneratedPathShapeComponent2D_GetPathToBuffer(&generated, 0, nullptr, 3), 0);

    GeneratedPathShapeComponent2D_SetOutputMode(&generated, 1);
    EXPECT_EQ(generated.rebuilds, 0) << "the output mode never rebuilds";
    GeneratedPathShapeComponent2D_SetGeneratedFlag(&generated, true);
    EXPECT_EQ(generated.rebuilds, 1);
    // Checked before the next setter, which sets this flag itself.
    EXPECT_EQ(generated.regenerateFlag, 0) << "the flag rebuilds without regeneration";
    // -4 clamps to the 0 already stored, but the unclamped value differs, so the paths are still
    // marked and rebuilt.
    GeneratedPathShapeComponent2D_SetValueG2(&generated, -4);
    EXPECT_EQ(generated.valueG2, 0.0f);
    EXPECT_EQ(generated.regenerateFlag, 1);
    EXPECT_EQ(generated.rebuilds, 2);
}

// Random counts, indices and NaN points through the path setters: nothing is
// written outside the paths (the sanitizer build sees it) and no stored
// point keeps a non-finite coordinate.
TEST_F(PathShapes2DTest, RandomPathEditsKeepEveryStoredPointFinite) {
    Counted<PolygonPathShapeComponent2D> polygon(1);
    // The fixed seed repeats the same edits on each run of a build, so a failing round can be
    // reproduced.
    std::mt19937 random(4848);
    // The range gives negative indices and counts as well as paths of up to nine points.
    std::uniform_int_distribution<int32_t> small(-3, 9);
    LogCapture log;  // rejected indices are logged
    for (int round = 0; round < 400; ++round) {
        // Draws from -3 to 0 all become an empty vector, so empty runs come up often.
        std::vector<Vector2f> points(static_cast<size_t>(std::max(small(random), 0)));
        for (Vector2f& p : points)
            p = {random() % 5 == 0 ? kNaN : static_cast<float>(small(random)), static_cast<float>(small(random))};
        // About one call in seven passes -1 with an otherwise valid buffer, which the setters must
        // refuse.
        const int32_t count = random() % 7 == 0 ? -1 : static_cast<int32_t>(points.size());
        switch (random() % 3) {
            case 0:
                PolygonPathShapeComponent2D_SetPoints(&polygon, points.data(), count);
                break;
            case 1:
                PolygonPathShapeComponent2D_SetPath(&polygon, small(random), points.data(), count);
                break;
            default:
                PolygonPathShapeComponent2D_SetPathCount(&polygon, small(random));
        }
        // Checks the whole list after every edit, so a bad point is reported in the round that
        // stored it.
        for (const Path2D& path : polygon.paths)
            for (const Vector2f& p : path)
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "round " << round;
    }
}

}  // namespace
}  // namespace orrery
