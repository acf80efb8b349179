/*
 * Builds tetrahedral meshes from small point sets and checks both their structure and the point
 * lookup over them. One fixture holds a unit cube with its centre; BuiltMesh wraps other point
 * lists and carries the shared checks of neighbour links and of the centroid's cell. Expected
 * values come from hand-worked geometry, from a recomputed triple product or from Qhull tables. A
 * negative vertex[3] tells an outer cell from a tetrahedron, so it is tested before that entry
 * serves as a position index.
 */
#include "math/tetra_mesh_build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "serialize/classes/probe_mesh.h"
#include "math/probe_mesh_locate.h"

namespace orrery {
namespace {

// The eight corners of the unit cube and its centre.
class TetraMeshBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProbeMesh_Construct(&mesh_, 0);
        // Bit 0 of i gives x, bit 1 y and bit 2 z, so position 0 is the origin, 5 is (1, 0, 1) and
        // 7 is (1, 1, 1). The hull vector checks rely on this order.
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
        // An outer cell has a negative marker here, not a position index, so the helper must end
        // before the loop reads a position through vertex[3].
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
    // Three sides meet at corner 7, with normals +x, +y and +z and a right angle each, so the sum
    // runs along (1, 1, 1) and normalises to 0.577 per component. How a side is cut makes no
    // difference: two triangles at the corner add 45 + 45 degrees, as much as one with 90.
    EXPECT_NEAR(mesh_.hullVectors[7].x, 1.0f / std::sqrt(3.0f), 1e-5f);
    EXPECT_NEAR(mesh_.hullVectors[0].y, -1.0f / std::sqrt(3.0f), 1e-5f);
}

// The range stops 0.01 short of the cube's sides, so the lookup has to end in a tetrahedron, as
// ExpectInside demands.
TEST_F(TetraMeshBuildTest, InsidePointsInterpolateExactly) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.01f, 0.99f);
    for (int i = 0; i < 200; ++i) {
        const float p[3] = {u(rng), u(rng), u(rng)};
        ExpectInside(p);
    }
}

// Each point lies beyond a side of the cube; the second is 3 below y = 0. An outer cell's weights
// belong to the three corners of its face, so those alone sum to one and the fourth is exactly
// zero.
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

// Too few positions is not a failure: three points return true with nothing built. For the flat
// set only the empty arrays are checked, not the return value.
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

// A point set as its own cells and hull vectors.
struct BuiltMesh {
    ProbeMesh mesh;
    explicit BuiltMesh(const std::vector<ProbePosition>& points) {
        ProbeMesh_Construct(&mesh, 0);
        for (const ProbePosition& p : points) LabeledArray_PushBack(mesh.positions, p);
        ok = TetraMesh_BuildCells(mesh.positions.data, mesh.positions.count, &mesh.cells, &mesh.hullVectors);
    }
    ~BuiltMesh() { ProbeMesh_Destroy(&mesh); }
    bool ok = false;
    int32_t Count() const { return static_cast<int32_t>(mesh.cells.count); }
    const ProbeCell& Cell(int32_t i) const { return mesh.cells[static_cast<size_t>(i)]; }
    int32_t Tetrahedra() const {
        int32_t n = 0;
        for (const ProbeCell& c : mesh.cells) n += c.vertex[3] >= 0 ? 1 : 0;
        return n;
    }
    bool Contains(int32_t cell, int32_t v) const {
        const ProbeCell& c = Cell(cell);
        const int corners = c.vertex[3] >= 0 ? 4 : 3;
        return std::find(c.vertex, c.vertex + corners, v) != c.vertex + corners;
    }
    // Every link answered by one back; a tetrahedron's slot k names the cell
    // opposite its vertex k; outer cells have their tetrahedron in slot 3.
    void ExpectConsistentNeighbours() const {
        for (int32_t c = 0; c < Count(); ++c) {
            const ProbeCell& cell = Cell(c);
            for (int k = 0; k < 4; ++k) {
                const int32_t n = cell.neighbour[k];
                ASSERT_GE(n, 0) << "cell " << c;
                ASSERT_LT(n, Count());
                const ProbeCell& other = Cell(n);
                EXPECT_NE(std::find(other.neighbour, other.neighbour + 4, c), other.neighbour + 4);
                if (cell.vertex[3] >= 0) {
                    // Neighbours share the three vertices of their common face, and the face of
                    // slot k leaves out vertex k. Finding that vertex in the neighbour means the
                    // link sits in the wrong slot.
                    EXPECT_FALSE(Contains(n, cell.vertex[k])) << "cell " << c << " slot " << k;
                }
            }
            if (cell.vertex[3] < 0) {
                EXPECT_GE(Cell(cell.neighbour[3]).vertex[3], 0);
                EXPECT_EQ(cell.unstored, 1u);
            }
        }
    }
    // Averages the positions and looks the result up from cell 0. The builder puts the centroid's
    // cell first, so callers expect 0 back.
    int32_t CentroidCell() const {
        float centre[3] = {0, 0, 0};
        for (const ProbePosition& p : mesh.positions) {
            centre[0] += p.x / float(mesh.positions.count);
            centre[1] += p.y / float(mesh.positions.count);
            centre[2] += p.z / float(mesh.positions.count);
        }
        int32_t index = 0;
        float w[4];
        EXPECT_TRUE(TetraMesh_FindContainingCell(&mesh, centre, &index, w));
        return index;
    }
};

// One tetrahedron plus an outer cell for each of its four faces makes five cells.
TEST(TetraMeshCells, CornerTetrahedron) {
    BuiltMesh m({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    ASSERT_TRUE(m.ok);
    ASSERT_EQ(m.Count(), 5);
    EXPECT_EQ(m.Tetrahedra(), 1);
    ASSERT_GE(m.Cell(0).vertex[3], 0);  // the tetrahedron holds the centroid: first
    std::vector<int32_t> outer(m.Cell(0).neighbour, m.Cell(0).neighbour + 4);
    std::sort(outer.begin(), outer.end());
    EXPECT_EQ(outer, (std::vector<int32_t>{1, 2, 3, 4}));
    for (int32_t c = 1; c < 5; ++c) EXPECT_EQ(m.Cell(c).neighbour[3], 0);
    m.ExpectConsistentNeighbours();
    EXPECT_EQ(m.CentroidCell(), 0);
    // Three right angles weight the three outward normals at the origin.
    const ProbePosition origin = m.mesh.hullVectors[0];
    // The faces at the origin have normals -x, -y and -z with a right angle each, and the slanted
    // face does not touch it. The sum along (-1, -1, -1) normalises to -0.577 per component.
    const float k = -1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(origin.x, k, 1e-6f);
    EXPECT_NEAR(origin.y, k, 1e-6f);
    EXPECT_NEAR(origin.z, k, 1e-6f);
}

// The base is cut along a diagonal, giving two tetrahedra. Two base triangles and four sides add
// six outer cells, eight in all. The centroid (0.5, 0.5, 0.2) lies, up to rounding, on the face
// both tetrahedra share, so the result 0 also depends on the lookup starting there.
TEST(TetraMeshCells, SquarePyramid) {
    BuiltMesh m({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 0.5f, 1}});
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.Tetrahedra(), 2);
    EXPECT_EQ(m.Count(), 8);
    m.ExpectConsistentNeighbours();
    EXPECT_EQ(m.CentroidCell(), 0);
}

TEST(TetraMeshCells, OrientationBytesFollowTheTripleProduct) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<ProbePosition> points;
    for (int i = 0; i < 30; ++i) points.push_back({u(rng), u(rng), u(rng)});
    BuiltMesh m(points);
    ASSERT_TRUE(m.ok);
    m.ExpectConsistentNeighbours();
    EXPECT_EQ(m.CentroidCell(), 0);
    for (const ProbeCell& c : m.mesh.cells) {
        if (c.vertex[3] < 0) continue;
        auto at = [&](int i) { return m.mesh.positions[static_cast<size_t>(c.vertex[i])]; };
        const ProbePosition p3 = at(3);
        // Edges run from vertex 3 to the others and are not normalised, as dividing by positive
        // lengths keeps the sign. Vertices (1, 0, 0), (0, 1, 0), (0, 0, 1) and the origin give
        // determinant 1 and byte 1; swapping the first two gives -1 and 0.
        double e[3][3];
        for (int i = 0; i < 3; ++i)
            e[i][0] = at(i).x - p3.x, e[i][1] = at(i).y - p3.y, e[i][2] = at(i).z - p3.z;
        const double det = e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
                           e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
                           e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
        EXPECT_EQ(c.unstored, det >= 0 ? 1u : 0u);
    }
}

// Whether repeated points build at all is left open; a mesh that does come out must be well
// linked. An infinite coordinate must be reported as a failure.
TEST(TetraMeshCells, DuplicatesAndTooFewPointsNeverCrash) {
    BuiltMesh duplicated({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}});
    if (duplicated.ok && duplicated.Count() > 0) {
        duplicated.ExpectConsistentNeighbours();
    }
    BuiltMesh three({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_EQ(three.Count(), 0);
    EXPECT_EQ(three.mesh.hullVectors.count, 0u);
    BuiltMesh infinite({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, INFINITY}});
    EXPECT_FALSE(infinite.ok);
    EXPECT_EQ(infinite.Count(), 0);
}

// A reference result. Sorting on both levels makes the comparison independent of cell order and of
// corner order within a cell.
struct QhullCase {
    std::vector<std::array<float, 3>> points;
    std::vector<std::array<int32_t, 4>> tetrahedra;  // each sorted, sorted
    double volume;
};
#include "math/tetra_mesh_qhull_cases.inc"

// Independent reference: Qhull's Delaunay tetrahedra and hull volume.
TEST(TetraMeshCells, TetrahedraAgreeWithQhull) {
    for (const QhullCase* c : kQhullCases) {
        std::vector<ProbePosition> points;
        for (const auto& p : c->points) points.push_back({p[0], p[1], p[2]});
        BuiltMesh m(points);
        ASSERT_TRUE(m.ok);
        std::vector<std::array<int32_t, 4>> ours;
        double volume = 0;
        for (const ProbeCell& cell : m.mesh.cells) {
            if (cell.vertex[3] < 0) continue;
            std::array<int32_t, 4> t{cell.vertex[0], cell.vertex[1], cell.vertex[2], cell.vertex[3]};
            std::sort(t.begin(), t.end());
            ours.push_back(t);
            auto at = [&](int i) { return c->points[static_cast<size_t>(cell.vertex[i])]; };
            // The determinant of the edges is six times the signed volume, so determinant 1 means
            // 1/6. The absolute value is taken because either orientation may occur. The sum must
            // match the hull, which also exposes gaps and overlaps.
            double e[3][3];
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < 3; ++k) e[i][k] = double(at(i)[k]) - at(3)[k];
            volume += std::fabs(e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
                                e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
                                e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0])) /
                      6.0;
        }
        std::sort(ours.begin(), ours.end());
        EXPECT_EQ(ours, c->tetrahedra) << c->points.size() << " points";
        // The fixed part serves tiny hulls, the relative part large ones: a volume of 10 allows
        // 1.001e-6.
        EXPECT_NEAR(volume, c->volume, 1e-9 + 1e-7 * c->volume);
        m.ExpectConsistentNeighbours();
        EXPECT_EQ(m.CentroidCell(), 0);
    }
}

}  // namespace
}  // namespace orrery
