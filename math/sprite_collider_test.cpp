/*
 * Exercises the outline cutting, tiling, box and point classification code on a unit sprite with
 * small borders, comparing the output with coordinates worked out by hand. The outline tests
 * either call the split step directly or go through a helper that schedules the jobs and shuts the
 * job system down to get the result. The box tests instead fill in a job by hand, compute its
 * cells and then run the box step on the calling thread. Path lists are released explicitly, so a
 * test that receives one from a helper has to destroy it.
 */
#include "math/sprite_collider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace orrery {
namespace {

// With pivot 0.5 and size 1 the sprite spans -0.5 to 0.5 on both axes, and borders of 0.1 put the
// slice lines at -0.4 and 0.4. A target of 3 × 2 then spans -1.5 to 1.5 and -1 to 1. Value
// initialisation leaves adaptive and tileThreshold at zero.
SpriteSliceParams Params(float targetX, float targetY, int32_t mode) {
    SpriteSliceParams p{};
    for (float& b : p.border) b = 0.1f;
    p.pivot[0] = p.pivot[1] = 0.5f;
    p.spriteSize[0] = p.spriteSize[1] = 1.0f;
    p.targetSize[0] = targetX;
    p.targetSize[1] = targetY;
    p.drawMode = mode;
    return p;
}

// Appends one path. The list is grown first and the new last entry is looked up afterwards through
// data, so no pointer into the list is held across the resize. An empty pts still adds a path, one
// with no points.
void AddPath(PathList& list, std::initializer_list<Vector2f> pts) {
    LabeledArrayOfArrays_Resize(list, list.count + 1);
    LabeledArray_AssignRange(list.data[list.count - 1], pts.begin(), pts.end());
}

// Outer square with its mid-edge points pushed inward, so every border cell
// holds a vertex, and a small square inside the centre cell.
PathList NineCellOutline() {
    // The inward points at 0.45 stay outside the slice lines at 0.4, so the first path never
    // enters the centre cell. The caller owns the returned list.
    PathList outline;
    AddPath(outline, {{-0.5f, -0.5f},
                      {0.0f, -0.45f},
                      {0.5f, -0.5f},
                      {0.45f, 0.0f},
                      {0.5f, 0.5f},
                      {0.0f, 0.45f},
                      {-0.5f, 0.5f},
                      {-0.45f, 0.0f}});
    AddPath(outline, {{-0.2f, -0.2f}, {0.2f, -0.2f}, {0.2f, 0.2f}, {-0.2f, 0.2f}});
    return outline;
}

// Runs the whole scheduled route and returns the finished list, which the caller destroys.
PathList BuildColliders(const SpriteSliceParams& params, const PathList& outline, float tolerance = 1e-4f) {
    PathList out;
    JobSystem* jobs = JobSystem_Create(4);
    SpriteCollider_Build(jobs, params, tolerance, nullptr, outline, &out);
    // Must come before the return: the completion writes through the pointer to out, so out may be
    // neither read nor leave scope until the shutdown has run it.
    JobSystem_Destroy(jobs);  // runs the items and the completion first
    return out;
}

// The 1e-4 margin absorbs rounding for points lying exactly on a cell edge. An empty path counts
// as inside, so the caller checks the point count separately.
bool Inside(const Path2D& path, float x0, float y0, float x1, float y1) {
    for (const Vector2f& p : path)
        if (p.x < x0 - 1e-4f || p.x > x1 + 1e-4f || p.y < y0 - 1e-4f || p.y > y1 + 1e-4f) return false;
    return true;
}

TEST(SpriteColliderSplit, PiecesPerCellRelativeToCellOrigin) {
    PathList outline = NineCellOutline();
    PathList inputs[9];
    SpriteCollider_SplitOutlines(Params(3, 2, 1), outline, inputs);
    for (int cell = 0; cell < 9; ++cell) EXPECT_GT(inputs[cell].count, 0u) << cell;
    // Corner cell 0, in walk order (from the last point): the crossing of the
    // bottom slice line, the corner, the crossing of the left slice line.
    ASSERT_GE(inputs[0].count, 1u);
    const Path2D& corner = inputs[0].data[0];
    ASSERT_EQ(corner.count, 3u);
    // The edge from (-0.45, 0) to (-0.5, -0.5) meets y = -0.4 at x = -0.49, which is (0.01, 0.1)
    // from the cell origin (-0.5, -0.5).
    EXPECT_NEAR(corner.data[0].x, 0.01f, 1e-6f);
    EXPECT_NEAR(corner.data[0].y, 0.1f, 1e-6f);
    // The vertex coincides with the cell origin, so the difference is exactly zero; the
    // interpolated crossings need a tolerance.
    EXPECT_EQ(corner.data[1].x, 0.0f);
    EXPECT_EQ(corner.data[1].y, 0.0f);
    EXPECT_NEAR(corner.data[2].x, 0.1f, 1e-6f);
    // The centre holds the second path only, relative to (-0.4, -0.4).
    ASSERT_EQ(inputs[4].count, 2u);
    // A piece sits at the index of its source path, so the first path leaves an empty entry here
    // to keep the second at index 1.
    EXPECT_EQ(inputs[4].data[0].count, 0u);
    EXPECT_NEAR(inputs[4].data[1].data[0].x, 0.2f, 1e-6f);
    for (PathList& list : inputs) PathList_Destroy(list);
    PathList_Destroy(outline);
}

TEST(SpriteColliderSplit, PathsOfTwoPointsOrFewerAreIgnored) {
    PathList outline;
    AddPath(outline, {{-0.5f, -0.5f}, {0.5f, 0.5f}});
    AddPath(outline, {});
    PathList inputs[9];
    SpriteCollider_SplitOutlines(Params(3, 2, 1), outline, inputs);
    // The count of zero shows that skipped paths do not even leave empty entries behind.
    for (int cell = 0; cell < 9; ++cell) EXPECT_EQ(inputs[cell].count, 0u);
    PathList_Destroy(outline);
}

TEST(SpriteCollider, SlicedOutlineGivesNinePathsInsideTheirCells) {
    PathList outline = NineCellOutline();
    PathList out = BuildColliders(Params(3, 2, kSpriteDrawSliced), outline);
    ASSERT_EQ(out.count, 9u);
    // Cell order 0..8: bottom row, middle row, top row.
    const float xs[4] = {-1.5f, -1.4f, 1.4f, 1.5f};
    const float ys[4] = {-1.0f, -0.9f, 0.9f, 1.0f};
    for (int cell = 0; cell < 9; ++cell) {
        // Ids run along a row first: cell 5 gives column 2 and row 1, the right end of the middle
        // row. Indexing out by cell id works here because each cell yields exactly one path.
        const int c = cell % 3, r = cell / 3;
        EXPECT_GE(out.data[cell].count, 3u) << cell;
        EXPECT_TRUE(Inside(out.data[cell], xs[c], ys[r], xs[c + 1], ys[r + 1])) << cell;
    }
    // The corner keeps its place, the centre square is stretched by 2.8/0.8.
    EXPECT_NEAR(out.data[0].data[1].x, -1.5f, 1e-5f);
    EXPECT_NEAR(out.data[0].data[1].y, -1.0f, 1e-5f);
    // The walk starts at the last point, so (-0.2, -0.2) comes second.
    EXPECT_NEAR(out.data[4].data[1].x, -0.2f * 3.5f, 1e-5f);
    // The centre is 1.8 high in the target and 0.8 in the sprite, so -0.2 becomes -0.45.
    EXPECT_NEAR(out.data[4].data[1].y, -0.2f * 1.8f / 0.8f, 1e-5f);
    PathList_Destroy(out);
    PathList_Destroy(outline);
}

TEST(SpriteCollider, TiledCentrePieceRepeatsPerTile) {
    PathList outline;
    AddPath(outline, {{-0.2f, -0.2f}, {0.2f, -0.2f}, {0.2f, 0.2f}, {-0.2f, 0.2f}});
    // Centre source 0.8, destination 1.6: 2 × 2 whole tiles.
    PathList out = BuildColliders(Params(1.8f, 1.8f, kSpriteDrawTiled), outline);
    ASSERT_EQ(out.count, 4u);
    // Tiles row by row: (0, 0), (1, 0), (0, 1), (1, 1); each piece unscaled.
    const float cx[4] = {-0.4f, 0.4f, -0.4f, 0.4f};
    const float cy[4] = {-0.4f, -0.4f, 0.4f, 0.4f};
    for (int t = 0; t < 4; ++t) {
        ASSERT_EQ(out.data[t].count, 4u);
        // Points 1 and 3 are the lower left and upper right corners, since the walk begins with
        // the outline's last point.
        EXPECT_NEAR(out.data[t].data[1].x, cx[t] - 0.2f, 1e-5f) << t;
        EXPECT_NEAR(out.data[t].data[1].y, cy[t] - 0.2f, 1e-5f) << t;
        EXPECT_NEAR(out.data[t].data[3].x, cx[t] + 0.2f, 1e-5f) << t;
        EXPECT_NEAR(out.data[t].data[3].y, cy[t] + 0.2f, 1e-5f) << t;
    }
    PathList_Destroy(out);
    PathList_Destroy(outline);
}

TEST(SpriteCollider, CutTileDropsPointsBeyondAClosedRightSide) {
    PathList outline;
    AddPath(outline, {{-0.3f, -0.3f}, {0.3f, -0.3f}, {0.3f, 0.3f}, {-0.3f, 0.3f}});
    // Centre ratio 2.5 on x, 1 on y: the third column is cut at half width.
    PathList out = BuildColliders(Params(2.2f, 1.0f, kSpriteDrawTiled), outline);
    ASSERT_EQ(out.count, 3u);
    // Third tile starts at -1.0 + 2·0.8; the cut line lies 0.4 further.
    const Path2D& cut = out.data[2];
    // The centre starts at -1.0, so the square's right side would land at 1.3 in the third tile,
    // past the cut at 1.0, while its left side at 0.7 remains.
    const float cutLine = -1.0f + 1.6f + 0.4f;
    bool onCut = false;
    for (const Vector2f& p : cut) {
        EXPECT_LE(p.x, cutLine + 1e-5f);
        if (std::fabs(p.x - cutLine) < 1e-5f) onCut = true;
    }
    EXPECT_TRUE(onCut);  // crossings of the cut line replace the dropped points
    // Two kept points on the left plus two crossings on the cut line.
    EXPECT_GE(cut.count, 4u);
    PathList_Destroy(out);
    PathList_Destroy(outline);
}

TEST(SpriteCollider, MergeToleranceCollapsesPiecesBelowThreePoints) {
    PathList outline;
    AddPath(outline, {{-0.01f, -0.01f}, {0.01f, -0.01f}, {0.01f, 0.01f}, {-0.01f, 0.01f}});
    PathList kept = BuildColliders(Params(1, 1, kSpriteDrawSliced), outline, 1e-4f);
    EXPECT_EQ(kept.count, 1u);
    // The square's sides are 0.02 long, shorter than the 0.05 tolerance, so its points merge and
    // no path is left to emit.
    PathList dropped = BuildColliders(Params(1, 1, kSpriteDrawSliced), outline, 0.05f);
    EXPECT_EQ(dropped.count, 0u);
    PathList_Destroy(kept);
    PathList_Destroy(dropped);
    PathList_Destroy(outline);
}

TEST(SpriteCollider, HugeAndNaNPointsStayWithinBounds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    PathList outline;
    AddPath(outline, {{-1e30f, -1e30f}, {1e30f, -1e30f}, {nan, nan}, {-1e30f, 1e30f}});
    // No result is asserted; the test passes if splitting, tiling and completion finish with
    // coordinates that fit no cell.
    PathList out = BuildColliders(Params(2.2f, 2.2f, kSpriteDrawTiled), outline);
    PathList_Destroy(out);
    PathList_Destroy(outline);
}

TEST(SpriteSliceClassify, RowsAndColumnsWithDegenerateBands) {
    const Vector2f lower{-0.4f, -0.4f}, upper{0.4f, 0.4f}, mn{-0.5f, -0.5f}, mx{0.5f, 0.5f};
    struct Case {
        Vector2f p;
        int32_t id;
    } cases[] = {{{-0.45f, -0.45f}, 0}, {{0, -0.45f}, 1},  {{0.45f, -0.45f}, 2},
                 {{0, 0}, 4},           {{0.4f, 0.4f}, 8}, {{-0.5f, 0.45f}, 6}};
    // The case (0.4, 0.4) pins the boundary rule: a point on the upper slice lines belongs to the
    // upper band, hence cell 8 and not 4.
    for (const Case& c : cases) EXPECT_EQ(SpriteSlice_ClassifyPoint(c.p, lower, upper, mn, mx), c.id);
    // No top border: a point at the top stays in the middle row.
    EXPECT_EQ(SpriteSlice_ClassifyPoint({0, 0.5f}, lower, {0.4f, 0.5f}, mn, mx), 4);
}

TEST(SpriteColliderBox, SlicedBoxMapsCornersToTheTargetRectangle) {
    SpriteColliderJob* job = SpriteCollider_InitJob();
    job->params = Params(3, 2, kSpriteDrawSliced);
    // The target's lower left corner, minus pivot times target size: -0.5 · 3 and -0.5 · 2.
    const float origin[2] = {-1.5f, -1.0f};
    SpriteSlice_ComputeCells(job->params.border, origin, job->params.targetSize, job->params.spriteSize,
                             job->cells, &job->cellCount);
    PathList out;
    job->output = &out;
    job->minPathPoints = 1;
    // The box corners are given in sprite coordinates around the pivot, unlike the cell-relative
    // pieces the split step stores in inputs.
    AddPath(job->inputs[0], {{-0.5f, -0.5f}, {0.5f, 0.5f}});
    SpriteCollider_BuildBoxJob(job);
    ASSERT_EQ(out.count, 1u);
    ASSERT_EQ(out.data[0].count, 4u);
    // The rectangle is emitted from the lower left corner through the upper left, so the two
    // stored corners end up at indices 0 and 2.
    const Vector2f expected[4] = {{-1.5f, -1.0f}, {-1.5f, 1.0f}, {1.5f, 1.0f}, {1.5f, -1.0f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(out.data[0].data[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(out.data[0].data[i].y, expected[i].y, 1e-5f) << i;
    }
    PathList_Destroy(out);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST(SpriteColliderBox, TiledCentreBoxGivesOneRectanglePerTile) {
    SpriteColliderJob* job = SpriteCollider_InitJob();
    job->params = Params(1.8f, 1.8f, kSpriteDrawTiled);  // centre 2 × 2 tiles of 0.8
    const float origin[2] = {-0.9f, -0.9f};
    SpriteSlice_ComputeCells(job->params.border, origin, job->params.targetSize, job->params.spriteSize,
                             job->cells, &job->cellCount);
    PathList out;
    job->output = &out;
    job->minPathPoints = 1;
    AddPath(job->inputs[0], {{-0.2f, -0.2f}, {0.2f, 0.2f}});
    SpriteCollider_BuildBoxJob(job);
    ASSERT_EQ(out.count, 4u);
    const float cx[4] = {-0.4f, 0.4f, -0.4f, 0.4f};
    const float cy[4] = {-0.4f, -0.4f, 0.4f, 0.4f};
    for (int t = 0; t < 4; ++t) {
        ASSERT_EQ(out.data[t].count, 4u);
        // Tiles come row by row as for outlines, but the corners sit at indices 0 and 2 here
        // because no walk from a last point is involved.
        EXPECT_NEAR(out.data[t].data[0].x, cx[t] - 0.2f, 1e-5f) << t;
        EXPECT_NEAR(out.data[t].data[0].y, cy[t] - 0.2f, 1e-5f) << t;
        EXPECT_NEAR(out.data[t].data[2].x, cx[t] + 0.2f, 1e-5f) << t;
        EXPECT_NEAR(out.data[t].data[2].y, cy[t] + 0.2f, 1e-5f) << t;
    }
    PathList_Destroy(out);
}

TEST(SpriteColliderBox, CornersInHiddenCellsTakeSubstitutes) {
    // No left or right border (columns 0 and 2 hidden), and no border at all
    // (only the centre): the corners fall back to emitted cells.
    for (bool topAndBottom : {true, false}) {
        SpriteColliderJob* job = SpriteCollider_InitJob();
        job->params = Params(2, 2, kSpriteDrawSliced);
        // Entries 0 and 2 are left and right, 1 and 3 bottom and top. Zero width removes two
        // columns, leaving one cell per row; clearing the other pair leaves the centre alone.
        job->params.border[0] = job->params.border[2] = 0;
        if (!topAndBottom) job->params.border[1] = job->params.border[3] = 0;
        const float origin[2] = {-1, -1};
        SpriteSlice_ComputeCells(job->params.border, origin, job->params.targetSize, job->params.spriteSize,
                                 job->cells, &job->cellCount);
        ASSERT_EQ(job->cellCount, topAndBottom ? 3 : 1);
        PathList out;
        job->output = &out;
        job->minPathPoints = 1;
        AddPath(job->inputs[0], {{-0.5f, -0.5f}, {0.5f, 0.5f}});
        SpriteCollider_BuildBoxJob(job);
        ASSERT_EQ(out.count, 1u) << topAndBottom;
        // Both layouts must still reach the full target, -1 to 1, although cells 0 and 8, where
        // the corners would normally fall, are absent.
        EXPECT_NEAR(out.data[0].data[0].x, -1.0f, 1e-5f);
        EXPECT_NEAR(out.data[0].data[0].y, -1.0f, 1e-5f);
        EXPECT_NEAR(out.data[0].data[2].x, 1.0f, 1e-5f);
        EXPECT_NEAR(out.data[0].data[2].y, 1.0f, 1e-5f);
        PathList_Destroy(out);
    }
}

}  // namespace
}  // namespace orrery
