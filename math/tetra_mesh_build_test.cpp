#include "math/tetra_mesh_build.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "serialize/probe_mesh.h"
#include "math/probe_mesh_locate.h"

namespace orrery {
namespace {

// The eight corners of the unit cube and its centre.
class TetraMeshBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProbeMesh_Construct(&mesh_, 0);
        for (int i = 0; i < 8; ++i)
            LabeledArray_PushBack(mesh_.positions,
                                  ProbePosition{float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)});
        LabeledArray_PushBack(mesh_.positions, ProbePosition{0.5f, 0.5f, 0.5f});
        ASSERT_TRUE(TetraMesh_BuildCells(mesh_.positions.data, mesh_.positions.count, &mesh_.cells,
                                         &mesh_.hullVectors));
    }
    void TearDown() override { ProbeMesh_Destroy(&mesh_); }

    // Weighted sum of the cell's positions (outer cells: of the face pushed
    // out, which the weights were taken in, so only the inner ones here).
    void ExpectInside(const float p[3]) {
        int32_t index = 0;
        float w[4];
        ASSERT_TRUE(TetraMesh_FindContainingCell(&mesh_, p, &index, w));
        const ProbeCell& cell = mesh_.cells[index];
        ASSERT_GE(cell.vertex[3], 0) << p[0] << " " << p[1] << " " << p[2];
        float q[3] = {0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            EXPECT_GE(w[i], -1e-5f);
            const ProbePosition& v = mesh_.positions[cell.vertex[i]];
            q[0] += w[i] * v.x;
            q[1] += w[i] * v.y;
            q[2] += w[i] * v.z;
        }
        EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0f, 1e-5f);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(q[k], p[k], 1e-5f);
    }

    ProbeMesh mesh_;
};

TEST_F(TetraMeshBuildTest, CellsCloseTheHullWithLinkedNeighbours) {
    const auto n = static_cast<int32_t>(mesh_.cells.count);
    ASSERT_GT(n, 0);
    EXPECT_EQ(mesh_.hullVectors.count, 9u);
    int outer = 0;
    for (int32_t c = 0; c < n; ++c) {
        const ProbeCell& cell = mesh_.cells[c];
        if (cell.vertex[3] < 0) ++outer;
        for (int i = 0; i < 4; ++i) {
            const int32_t nb = cell.neighbour[i];
            ASSERT_GE(nb, 0);
            ASSERT_LT(nb, n);
            // Every link is answered by a link back.
            const ProbeCell& other = mesh_.cells[nb];
            EXPECT_TRUE(other.neighbour[0] == c || other.neighbour[1] == c || other.neighbour[2] == c ||
                        other.neighbour[3] == c);
        }
    }
    // Each square side of the cube is two hull triangles.
    EXPECT_EQ(outer, 12);
    // The centre is not on the hull; the corners point away from it.
    EXPECT_EQ(mesh_.hullVectors[8].x, 0.0f);
    EXPECT_NEAR(mesh_.hullVectors[7].x, 1.0f / std::sqrt(3.0f), 1e-5f);
    EXPECT_NEAR(mesh_.hullVectors[0].y, -1.0f / std::sqrt(3.0f), 1e-5f);
}

TEST_F(TetraMeshBuildTest, InsidePointsInterpolateExactly) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.01f, 0.99f);
    for (int i = 0; i < 200; ++i) {
        const float p[3] = {u(rng), u(rng), u(rng)};
        ExpectInside(p);
    }
}

TEST_F(TetraMeshBuildTest, OutsidePointsEndInAnOuterCell) {
    const float points[][3] = {
        {2.0f, 0.5f, 0.5f}, {0.5f, -3.0f, 0.2f}, {0.3f, 0.6f, 1.5f}, {-0.5f, 0.5f, 0.5f}};
    for (const auto& p : points) {
        int32_t index = 0;
        float w[4];
        ASSERT_TRUE(TetraMesh_FindContainingCell(&mesh_, p, &index, w));
        EXPECT_LT(mesh_.cells[index].vertex[3], 0) << p[0] << " " << p[1] << " " << p[2];
        EXPECT_EQ(w[3], 0.0f);
        EXPECT_NEAR(w[0] + w[1] + w[2], 1.0f, 1e-4f);
        for (int k = 0; k < 3; ++k) EXPECT_GE(w[k], -1e-4f);
    }
}

TEST(TetraMeshBuild, TooFewOrCoplanarPointsGiveNoCells) {
    LabeledArray<ProbeCell> cells;
    LabeledArray<ProbePosition> hull;
    LabeledArray_Init(cells, 77);
    LabeledArray_Init(hull, 77);
    const ProbePosition three[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_TRUE(TetraMesh_BuildCells(three, 3, &cells, &hull));
    EXPECT_EQ(cells.count, 0u);
    const ProbePosition flat[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5f, 0.5f, 0}};
    TetraMesh_BuildCells(flat, 5, &cells, &hull);
    EXPECT_EQ(cells.count, 0u);
    EXPECT_EQ(hull.count, 0u);
    LabeledArray_FreeAndReset(cells);
    LabeledArray_FreeAndReset(hull);
}

}  // namespace
}  // namespace orrery
