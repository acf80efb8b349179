/*
 * Checks the frustum helpers against values worked out by hand, against an independent solver and
 * against properties that must hold for random points. Corners come either from a real inverse
 * view-projection or from Box, which lays out an axis-aligned slice in the same corner order. The
 * slice-sphere tests use three shapes, one for each branch of the function. Exact comparisons are
 * used where the arithmetic should not round, tolerances elsewhere.
 */
#include "math/frustum_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "math/matrix_services.h"
#include "math/projection_services.h"

namespace orrery {
namespace {

Matrix4x4f InverseViewProjection(float fov, float aspect, float nearD, float farD) {
    Matrix4x4f proj{};
    Matrix4x4_SetPerspective(proj.m, fov, aspect, nearD, farD);
    // View: camera at (1, 2, 3) looking down -z.
    Matrix4x4f view{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1}};
    Matrix4x4f vp{};
    Matrix4x4_Multiply(proj.m, view.m, vp.m);
    Matrix4x4f inv{};
    // A failed inversion is recorded here but does not stop the caller, which goes on with
    // whatever inv holds.
    EXPECT_TRUE(Matrix4x4_Invert(vp.m, inv.m));
    return inv;
}

TEST(FrustumCorners, UnitCubeCornersOfInverseViewProjection) {
    FrustumCorners c{};
    TransformUnitCubeCorners(InverseViewProjection(60.0f, 1.5f, 1.0f, 10.0f), &c);
    // These signs spell out the corner order around a face.
    const float signX[4] = {-1, 1, 1, -1};
    const float signY[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        // Subtracts the camera position. The view has no rotation, so the result is in camera axes
        // and z is minus the depth.
        const Vector3f n{c.corners[i].x - 1, c.corners[i].y - 2, c.corners[i].z - 3};
        const Vector3f f{c.corners[i + 4].x - 1, c.corners[i + 4].y - 2, c.corners[i + 4].z - 3};
        EXPECT_NEAR(n.z, -1.0f, 1e-4f) << i;   // on the near plane
        EXPECT_NEAR(f.z, -10.0f, 1e-3f) << i;  // on the far plane
        EXPECT_GT(n.x * signX[i], 0.0f) << i;
        EXPECT_GT(n.y * signY[i], 0.0f) << i;
        // Corner i + 4 lies behind corner i, on the same ray from the eye.
        EXPECT_NEAR(f.x, n.x * 10.0f, 1e-3f) << i;
        // The ratio 10 is far distance over near distance.
        EXPECT_NEAR(f.y, n.y * 10.0f, 1e-3f) << i;
    }
    // The field of view is the full vertical angle in degrees: half of 60 is 30, and its tangent,
    // 0.577, is the half height at near distance 1. The width is 1.5 times that.
    const float halfHeight = std::tan(30.0f * static_cast<float>(M_PI) / 180.0f);
    EXPECT_NEAR(c.corners[2].y - 2, halfHeight, 1e-4f);
    EXPECT_NEAR(c.corners[2].x - 1, halfHeight * 1.5f, 1e-4f);
}

TEST(FrustumCorners, SingularMatrixGivesZeroPoints) {
    FrustumCorners c;
    // Fills the corners with non-zero bytes, so the zeros checked below must have been written by
    // the call.
    std::memset(&c, 0x7f, sizeof(c));
    TransformUnitCubeCorners(Matrix4x4f{}, &c);
    for (const Vector3f& v : c.corners) {
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_EQ(v.z, 0.0f);
    }
}

TEST(FrustumCorners, LerpWithZeroAndOneReproducesInputBitForBit) {
    FrustumCorners c{};
    TransformUnitCubeCorners(InverseViewProjection(73.0f, 1.77f, 0.3f, 1000.0f), &c);
    FrustumCorners out{};
    LerpFrustumCorners(c, 0.0f, 1.0f, &out);
    EXPECT_EQ(0, std::memcmp(&c, &out, sizeof(c)));
    // In place as well.
    FrustumCorners same = c;
    // Input and output are the same object here, which works because the function copies its input
    // first.
    LerpFrustumCorners(same, 0.0f, 1.0f, &same);
    EXPECT_EQ(0, std::memcmp(&c, &same, sizeof(c)));
}

TEST(FrustumCorners, LerpIsFarTimesFractionPlusNearTimesRest) {
    FrustumCorners c{};
    for (int i = 0; i < 8; ++i) c.corners[i] = {float(i) * 0.37f + 0.1f, float(i * i) - 3.3f, 7.0f / (i + 1)};
    FrustumCorners out{};
    const float a = 0.3f, b = 0.7f;
    LerpFrustumCorners(c, a, b, &out);
    for (int i = 0; i < 4; ++i) {
        // Exact equality holds because this repeats the function's own expression, weights
        // included; rewriting either side in another algebraic form could break it.
        EXPECT_EQ(out.corners[i].x, a * c.corners[i + 4].x + (1 - a) * c.corners[i].x);
        EXPECT_EQ(out.corners[i + 4].y, b * c.corners[i + 4].y + (1 - b) * c.corners[i].y);
    }
}

// Independent circumcentre: solve 2(p_k - p_0)·c = |p_k|^2 - |p_0|^2 for
// k = 1..3 by Gaussian elimination with partial pivoting, in double.
void SolveCircumcentre(const Vector3f p[4], double c[3]) {
    double a[3][4];
    const double q0 = double(p[0].x) * p[0].x + double(p[0].y) * p[0].y + double(p[0].z) * p[0].z;
    for (int k = 1; k < 4; ++k) {
        const double qk = double(p[k].x) * p[k].x + double(p[k].y) * p[k].y + double(p[k].z) * p[k].z;
        // Subtracting point 0's sphere equation from point k's cancels the radius and the squared
        // centre, leaving one linear equation per row.
        a[k - 1][0] = 2.0 * (double(p[k].x) - p[0].x);
        a[k - 1][1] = 2.0 * (double(p[k].y) - p[0].y);
        a[k - 1][2] = 2.0 * (double(p[k].z) - p[0].z);
        a[k - 1][3] = qk - q0;
    }
    for (int col = 0; col < 3; ++col) {
        // Taking the largest remaining entry as pivot keeps the divisor away from zero where the
        // column allows it.
        int pivot = col;
        for (int r = col + 1; r < 3; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        for (int j = 0; j < 4; ++j) std::swap(a[col][j], a[pivot][j]);
        // Clears the column above the pivot as well as below, so the matrix ends up diagonal and
        // each unknown takes a single division.
        for (int r = 0; r < 3; ++r) {
            if (r == col) continue;
            const double f = a[r][col] / a[col][col];
            for (int j = col; j < 4; ++j) a[r][j] -= f * a[col][j];
        }
    }
    for (int i = 0; i < 3; ++i) c[i] = a[i][3] / a[i][i];
}

TEST(SphereCircumscribe4, MatchesIndependentLinearSolve) {
    // A fixed seed repeats the same draws, so a failing trial number can be looked up again.
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> coord(-5.0f, 5.0f);
    for (int trial = 0; trial < 200; ++trial) {
        Vector3f p[4];
        for (auto& v : p) v = {coord(rng), coord(rng), coord(rng)};
        double expected[3];
        SolveCircumcentre(p, expected);
        Vector3f center;
        float radius;
        Sphere_Circumscribe4(p, &center, &radius);
        // The tolerance grows with the centre's distance from the origin: for (3, -4, 2) the scale
        // is 10 and the centre may be off by 0.01.
        const double scale = 1.0 + std::fabs(expected[0]) + std::fabs(expected[1]) + std::fabs(expected[2]);
        if (scale > 1e3) continue;  // nearly coplanar draw: float determinants lose the digits
        EXPECT_NEAR(center.x, expected[0], 1e-3 * scale) << trial;
        EXPECT_NEAR(center.y, expected[1], 1e-3 * scale) << trial;
        EXPECT_NEAR(center.z, expected[2], 1e-3 * scale) << trial;
        for (const Vector3f& v : p) {
            // Measured from the solver's centre, not the function's, so an error in the returned
            // centre cannot hide one in the radius.
            const double d = std::sqrt((v.x - expected[0]) * (v.x - expected[0]) +
                                       (v.y - expected[1]) * (v.y - expected[1]) +
                                       (v.z - expected[2]) * (v.z - expected[2]));
            EXPECT_NEAR(radius, d, 2e-3 * scale) << trial;
        }
    }
}

TEST(SphereCircumscribe4, CoplanarPointsGiveNonFiniteResultWithoutFault) {
    // All z are 0, so the determinant used as divisor has a zero column. The test asks that at
    // least one result is not finite, without saying which.
    const Vector3f p[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    Vector3f center;
    float radius;
    Sphere_Circumscribe4(p, &center, &radius);
    EXPECT_FALSE(std::isfinite(radius) && std::isfinite(center.x) && std::isfinite(center.y) &&
                 std::isfinite(center.z));
}

FrustumCorners Box(float x0, float x1, float y0, float y1, float z0, float z1) {
    return FrustumCorners{{{x0, y0, z0},
                           {x1, y0, z0},
                           {x1, y1, z0},
                           {x0, y1, z0},
                           {x0, y0, z1},
                           {x1, y0, z1},
                           {x1, y1, z1},
                           {x0, y1, z1}}};
}

TEST(FrustumSliceSphere, CubeSliceGivesSphereThroughAllCorners) {
    Vector3f center;
    float radius;
    // Neither diameter sphere fits: the far diagonal has r² = 2 with corner 0 at 6, the near edge
    // has r² = 1 with corner 5 at 9. The four-point sphere is centred at (0, 0, 3) with r² = 1 + 1
    // + 1.
    FrustumSlice_BoundingSphere(Box(-1, 1, -1, 1, 2, 4), &center, &radius);
    EXPECT_NEAR(center.x, 0.0f, 1e-5f);
    EXPECT_NEAR(center.y, 0.0f, 1e-5f);
    EXPECT_NEAR(center.z, 3.0f, 1e-5f);
    EXPECT_NEAR(radius, std::sqrt(3.0f), 1e-5f);
}

TEST(FrustumSliceSphere, WideFarFaceTakesFarDiagonalSphere) {
    // Far face much larger than the near face and the depth.
    FrustumCorners c = Box(-1, 1, -1, 1, 0, 1);
    // The far corners move to ±20, so half the diagonal squared is 400 + 400 = 800, and the near
    // corners lie well within.
    for (int i = 4; i < 8; ++i) {
        c.corners[i].x *= 20.0f;
        c.corners[i].y *= 20.0f;
    }
    Vector3f center;
    float radius;
    FrustumSlice_BoundingSphere(c, &center, &radius);
    EXPECT_EQ(center.x, 0.0f);
    EXPECT_EQ(center.y, 0.0f);
    EXPECT_EQ(center.z, 1.0f);
    EXPECT_FLOAT_EQ(radius, std::sqrt(800.0f));
}

TEST(FrustumSliceSphere, WideNearFaceTakesNearDiagonalSphere) {
    // A small far face next to the middle of the near face's left edge.
    FrustumCorners c = Box(-20, 20, -20, 20, 0, 1);
    // The far corners land at x = -19.5 or -18.5 and y = ±0.5. The far diagonal sphere is then too
    // small for corner 0, while corners 5 and 7 lie within 2 units of the left edge's midpoint.
    for (int i = 4; i < 8; ++i) {
        c.corners[i].x = c.corners[i].x / 40.0f - 19.0f;
        c.corners[i].y /= 40.0f;
    }
    Vector3f center;
    float radius;
    FrustumSlice_BoundingSphere(c, &center, &radius);
    EXPECT_EQ(center.x, -20.0f);  // midpoint of corners 0 and 3: the left edge
    EXPECT_EQ(center.z, 0.0f);
    EXPECT_FLOAT_EQ(radius, 20.0f);
}

TEST(IterativeSphere, ContainsAllPointsAndNeverGrowsPastCentroidSphere) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> coord(-3.0f, 3.0f);
    for (int trial = 0; trial < 50; ++trial) {
        Vector3f p[8];
        // Flattening y to a fifth makes the point clouds uneven instead of roughly cubic.
        for (auto& v : p) v = {coord(rng), coord(rng) * 0.2f, coord(rng)};
        Vector3f c0, c;
        float r0, r;
        Points8_IterativeBoundingSphere(p, 0, &c0, &r0);
        Points8_IterativeBoundingSphere(p, 8, &c, &r);
        // Needs no tolerance, because the centroid sphere is the starting best and is replaced
        // only by a smaller one.
        EXPECT_LE(r, r0);
        for (const Vector3f& v : p) {
            const float d =
                std::sqrt((v.x - c.x) * (v.x - c.x) + (v.y - c.y) * (v.y - c.y) + (v.z - c.z) * (v.z - c.z));
            // The relative and the absolute slack allow for rounding as the centre is moved again
            // and again.
            EXPECT_LE(d, r * (1 + 1e-5f) + 1e-5f) << trial;
        }
    }
}

TEST(IterativeSphere, NoPassesGivesCentroidAndFarthestDistance) {
    const FrustumCorners b = Box(0, 2, 0, 2, 0, 2);
    Vector3f c;
    float r;
    // The corners' mean is (1, 1, 1), exact in floats, and each corner is √3 away from it.
    Points8_IterativeBoundingSphere(b.corners, 0, &c, &r);
    EXPECT_EQ(c.x, 1.0f);
    EXPECT_EQ(c.y, 1.0f);
    EXPECT_EQ(c.z, 1.0f);
    EXPECT_FLOAT_EQ(r, std::sqrt(3.0f));
}

TEST(SpotPyramid, ApexThenFourBaseCorners) {
    // Translation (1, 2, 3), local +z mapped to world +x.
    const Matrix4x4f m{{0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 2, 3, 1}};
    Vector3f p[5];
    SpotPyramid_Points(4.0f, 2.0f, m, p);
    // With s = 4 / 2 = 2 the first base corner is local (-2, -2, 4). Local z goes to world x (4 +
    // 1 = 5), y stays (-2 + 2 = 0) and local x goes to world -z (2 + 3 = 5), giving (5, 0, 5).
    const Vector3f expected[5] = {{1, 2, 3}, {5, 0, 5}, {5, 0, 1}, {5, 4, 1}, {5, 4, 5}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(p[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(p[i].y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(p[i].z, expected[i].z) << i;
    }
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST(FrustumPlanes, UnitPlanesOfAPerspectiveInTheirOrder) {
    Matrix4x4f proj{};
    // Only the projection is passed, so the planes are in camera space. At 90 degrees and aspect 1
    // the side planes lean by 45 degrees, which makes their normal components ±√0.5.
    Matrix4x4_SetPerspective(proj.m, 90.0f, 1.0f, 1.0f, 10.0f);
    Plane planes[6];
    FrustumPlanesFromMatrix(proj, planes);
    const float s = std::sqrt(0.5f);
    // left x·s - z·s >= 0 ... with normals into the volume.
    EXPECT_NEAR(planes[0].a, s, 1e-6f);
    EXPECT_NEAR(planes[0].c, -s, 1e-6f);
    EXPECT_NEAR(planes[1].a, -s, 1e-6f);
    EXPECT_NEAR(planes[2].b, s, 1e-6f);
    EXPECT_NEAR(planes[3].b, -s, 1e-6f);
    EXPECT_NEAR(planes[4].c, -1.0f, 1e-6f);  // near: z <= -1
    EXPECT_NEAR(planes[4].d, -1.0f, 1e-5f);
    EXPECT_NEAR(planes[5].c, 1.0f, 1e-6f);  // far: z >= -10
    // An offset of 10 beside a unit normal shows that the offset was divided by the length too.
    EXPECT_NEAR(planes[5].d, 10.0f, 1e-4f);
}

}  // namespace
}  // namespace orrery
