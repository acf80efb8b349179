/*
 * Exercises the cell walk on tiny hand-built meshes and the two solvers on polynomials with known
 * roots. The helpers supply an inner cell over the unit corner, whose first three weights equal
 * the point's own coordinates, so expected weights can be read off the input. The walk tests then
 * alter vertices, neighbours or matrices to force a tie, a broken index or a crossing from an
 * outer cell. The outer-cell weights are also called directly to catch the logged warning.
 */
#include "math/probe_mesh_locate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Destroying in the destructor frees the mesh even when an ASSERT returns from a test early.
struct MeshHolder {
    MeshHolder() { ProbeMesh_Construct(&mesh, 0); }
    ~MeshHolder() { ProbeMesh_Destroy(&mesh); }
    ProbeMesh mesh;
};

// An inner cell over the unit corner: vertex 3 at the origin and the
// identity in the first three columns.
ProbeCell UnitCell() {
    ProbeCell c{};
    c.vertex[0] = 0;
    c.vertex[1] = 1;
    c.vertex[2] = 2;
    c.vertex[3] = 3;
    c.matrix[0] = c.matrix[4] = c.matrix[8] = 1.0f;
    return c;
}

// The order must match UnitCell's vertex numbers: the origin comes last because the weights are
// measured from vertex 3.
void UnitPositions(ProbeMesh& m) {
    for (ProbePosition p :
         {ProbePosition{1, 0, 0}, ProbePosition{0, 1, 0}, ProbePosition{0, 0, 1}, ProbePosition{0, 0, 0}})
        LabeledArray_PushBack(m.positions, p);
}

TEST(TetraMeshFind, PointInsideTheStartingCell) {
    MeshHolder m;
    UnitPositions(m.mesh);
    LabeledArray_PushBack(m.mesh.cells, UnitCell());
    // -5 and 1 lie outside a mesh of one cell, so the search resets them to 0.
    for (int32_t start : {0, -5, 1}) {
        int32_t index = start;
        float w[4];
        const float p[3] = {0.2f, 0.3f, 0.1f};
        EXPECT_TRUE(TetraMesh_FindContainingCell(&m.mesh, p, &index, w));
        EXPECT_EQ(index, 0);
        EXPECT_FLOAT_EQ(w[0], 0.2f);
        EXPECT_FLOAT_EQ(w[1], 0.3f);
        EXPECT_FLOAT_EQ(w[2], 0.1f);
        EXPECT_FLOAT_EQ(w[3], 0.4f);
    }
}

TEST(TetraMeshFind, StepsAcrossTheSmallestWeightWithStrictComparisons) {
    MeshHolder m;
    UnitPositions(m.mesh);
    ProbeCell first = UnitCell();
    // Face 0 leads to cell 2 and face 1 to cell 1, so the final index shows which way the tie
    // went.
    first.neighbour[0] = 2;
    first.neighbour[1] = 1;
    ProbeCell inside = UnitCell();  // a zero matrix: weights (0, 0, 0, 1)
    std::fill(inside.matrix, inside.matrix + 12, 0.0f);
    LabeledArray_PushBack(m.mesh.cells, first);
    LabeledArray_PushBack(m.mesh.cells, inside);
    LabeledArray_PushBack(m.mesh.cells, first);
    int32_t index = 0;
    float w[4];
    const float p[3] = {-0.2f, -0.2f, 0.7f};  // weights (-0.2, -0.2, 0.7, 0.7): a tie goes to face 1
    EXPECT_TRUE(TetraMesh_FindContainingCell(&m.mesh, p, &index, w));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(w[3], 1.0f);
}

TEST(TetraMeshFind, MissingPositionsAndNeighboursEndTheWalk) {
    MeshHolder m;
    UnitPositions(m.mesh);
    ProbeCell bad = UnitCell();
    // One past the last of the four positions, which stops the walk before weights are computed.
    bad.vertex[1] = 4;
    LabeledArray_PushBack(m.mesh.cells, bad);
    int32_t index = 0;
    float w[4];
    const float p[3] = {5, 5, 5};
    EXPECT_FALSE(TetraMesh_FindContainingCell(&m.mesh, p, &index, w));
    m.mesh.cells[0] = UnitCell();
    // The point's weights are (5, 5, 5, -14), so the walk leaves through face 3.
    m.mesh.cells[0].neighbour[3] = 17;  // outside the cells
    EXPECT_FALSE(TetraMesh_FindContainingCell(&m.mesh, p, &index, w));
    ProbeMesh empty;
    ProbeMesh_Construct(&empty, 0);
    index = 3;
    EXPECT_TRUE(TetraMesh_FindContainingCell(&empty, p, &index, w));
    EXPECT_EQ(index, 0);
}

TEST(TetraMeshFind, OuterCellInnerSideCrossesIntoTheInnerCell) {
    MeshHolder m;
    UnitPositions(m.mesh);
    // The walk requires a hull vector for each vertex of an outer cell; zero vectors leave the
    // face in place.
    for (int i = 0; i < 4; ++i) LabeledArray_PushBack(m.mesh.hullVectors, ProbePosition{0, 0, 0});
    ProbeCell outer{};  // the hull face wound so that its normal points outwards
    outer.vertex[0] = 0;
    outer.vertex[1] = 2;
    outer.vertex[2] = 1;
    // A negative value other than -1 selects the quadratic; the zero matrix gives it no root, so t
    // is 0.
    outer.vertex[3] = -2;
    outer.neighbour[3] = 1;
    LabeledArray_PushBack(m.mesh.cells, outer);
    LabeledArray_PushBack(m.mesh.cells, UnitCell());
    int32_t index = 0;
    float w[4];
    // The face normal is (1, 1, 1) and the offset from vertex 0 is (-0.9, 0.1, 0.1). Their dot
    // product is -0.7, so the walk crosses face 3 into cell 1.
    const float inside[3] = {0.1f, 0.1f, 0.1f};
    EXPECT_TRUE(TetraMesh_FindContainingCell(&m.mesh, inside, &index, w));
    EXPECT_EQ(index, 1);
    // A point beyond the hull face stays in the outer cell: w3 0, the rest sum to 1.
    index = 0;
    const float beyond[3] = {0.5f, 0.5f, 0.5f};
    EXPECT_TRUE(TetraMesh_FindContainingCell(&m.mesh, beyond, &index, w));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(w[3], 0.0f);
    EXPECT_NEAR(w[0] + w[1] + w[2], 1.0f, 1e-6f);
    EXPECT_NEAR(w[0], 1.0f / 3.0f, 1e-6f);
}

TEST(OuterCellWeights, CubicWithAllRootsNegativeWarns) {
    // t^3 + 6t^2 + 11t + 6 = (t + 1)(t + 2)(t + 3): every root negative.
    ProbePosition p0{1, 0, 0}, p1{0, 0, 1}, p2{0, 1, 0};
    LabeledArray<ProbePosition> hull;
    for (int i = 0; i < 3; ++i) LabeledArray_PushBack(hull, ProbePosition{1, 1, 1});
    ProbeCell cell{};
    cell.vertex[0] = 0;
    cell.vertex[1] = 1;
    cell.vertex[2] = 2;
    cell.vertex[3] = -1;
    // Only the constant column is set, so the coefficients are 6, 11 and 6 whatever the point is.
    cell.matrix[9] = 6;
    cell.matrix[10] = 11;
    cell.matrix[11] = 6;
    LogCapture capture;
    float w[4];
    const float p[3] = {1, 1, 1};
    ProbeMesh_OuterCellWeights(&p0, &p1, &p2, hull, p, cell, w);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_TRUE(capture.Contains("(1, 1, 1)"));
    EXPECT_EQ(capture.Entries()[0].mode, kOuterCellWarningFlags);
    EXPECT_EQ(w[3], 0.0f);
    LabeledArray_FreeAndReset(hull);
}

TEST(Solvers, CubicAndQuadraticCases) {
    double r[3];
    // H = 0.5, Q = 0 and D = 0.25 give s = -1; the next case mirrors the signs, covering both
    // branches of s.
    ASSERT_EQ(SolveCubic(0, 0, 1, &r[0], &r[1], &r[2]), 1);
    EXPECT_DOUBLE_EQ(r[0], -1.0);
    ASSERT_EQ(SolveCubic(0, 0, -1, &r[0], &r[1], &r[2]), 1);
    EXPECT_DOUBLE_EQ(r[0], 1.0);
    ASSERT_EQ(SolveCubic(-6, 11, -6, &r[0], &r[1], &r[2]), 3);
    std::sort(r, r + 3);
    EXPECT_NEAR(r[0], 1.0, 1e-9);
    EXPECT_NEAR(r[1], 2.0, 1e-9);
    EXPECT_NEAR(r[2], 3.0, 1e-9);
    float q0 = 0, q1 = 0;
    ASSERT_EQ(SolveQuadratic(1, -3, 2, &q0, &q1), 2);
    EXPECT_FLOAT_EQ(q0, 2.0f);
    EXPECT_FLOAT_EQ(q1, 1.0f);
    ASSERT_EQ(SolveQuadratic(0, 2, -4, &q0, &q1), 1);
    EXPECT_FLOAT_EQ(q0, 2.0f);
    EXPECT_EQ(SolveQuadratic(1, 0, 1, &q0, &q1), 0);
    EXPECT_EQ(SolveQuadratic(0, 0, 1, &q0, &q1), 0);
}

}  // namespace
}  // namespace orrery
