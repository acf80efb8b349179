/*
 * Pins down the edge behaviour of the culling tests: touching, the next float beyond touching,
 * NaN, empty input and ties. The packed plane test is also compared with the scalar one on seeded
 * random planes and boxes. Several sphere cases come in pairs whose radii lie just below and just
 * above a gap worked out by hand, so a wrong scale or normal flips one of the two.
 */
#include "math/culling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace orrery {
namespace {

// The six inward planes of the cube [-0.5, 0.5]^3, -x face first.
constexpr Plane kUnitCube[6] = {{-1, 0, 0, 0.5f}, {1, 0, 0, 0.5f},  {0, -1, 0, 0.5f},
                                {0, 1, 0, 0.5f},  {0, 0, -1, 0.5f}, {0, 0, 1, 0.5f}};

TEST(AABBInsidePlanes, NonPositiveCountReadsNoPlane) {
    const AABB box{{0, 0, 0}, {1, 1, 1}};
    EXPECT_TRUE(AABB_InsidePlanes(box, nullptr, 0));
    EXPECT_TRUE(AABB_InsidePlanes(box, nullptr, -3));
}

TEST(AABBInsidePlanes, TouchingPassesAndNextFloatRejects) {
    // Kept side x >= 0; the box's farthest corner sits exactly on the plane.
    const Plane plane{1, 0, 0, 0};
    const AABB touching{{-1, 0, 0}, {1, 1, 1}};
    EXPECT_TRUE(AABB_InsidePlanes(touching, &plane, 1));
    const AABB beyond{{std::nextafter(-1.0f, -2.0f), 0, 0}, {1, 1, 1}};
    EXPECT_FALSE(AABB_InsidePlanes(beyond, &plane, 1));
}

TEST(AABBInsidePlanes, NanPlanePasses) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Without the NaN this plane would give -100 and reject the box; 0 > NaN is false, so it
    // passes.
    const Plane plane{nan, 0, 0, -100};
    EXPECT_TRUE(AABB_InsidePlanes(AABB{{0, 0, 0}, {1, 1, 1}}, &plane, 1));
}

TEST(AABBInsidePlanesMasked, HighBitMaskTestsOnlyPlanesZeroAndThirtyOne) {
    const Plane reject{1, 0, 0, -100};  // every small box fails this one
    const Plane accept{1, 0, 0, 100};
    std::vector<Plane> planes(32, reject);
    planes[0] = accept;
    planes[31] = accept;
    const AABB box{{0, 0, 0}, {1, 1, 1}};
    // Planes 1 to 30 would reject the box, so a pass proves that their clear bits kept them out.
    EXPECT_TRUE(AABB_InsidePlanesMasked(box, planes.data(), 0x80000001u));
    planes[31] = reject;
    EXPECT_FALSE(AABB_InsidePlanesMasked(box, planes.data(), 0x80000001u));
    EXPECT_TRUE(AABB_InsidePlanesMasked(box, planes.data(), 0u));
    EXPECT_FALSE(AABB_InsidePlanesMasked(box, planes.data(), 0xFFFFFFFFu));
}

TEST(PackPlanesSoA, FivePlanesPadTheSecondBlockWithTheLast) {
    Plane planes[5];
    // The four fields are offset by 10, so a value found in the wrong field or lane gives itself
    // away.
    for (int i = 0; i < 5; ++i) planes[i] = {float(i), float(10 + i), float(20 + i), float(30 + i)};
    PackedPlanes4 out[2];
    ASSERT_EQ(PackPlanesSoA(planes, 5, out), 8);
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(out[0].a[lane], float(lane));
        EXPECT_EQ(out[0].d[lane], float(30 + lane));
        EXPECT_EQ(out[1].a[lane], 4.0f);
        EXPECT_EQ(out[1].b[lane], 14.0f);
        EXPECT_EQ(out[1].c[lane], 24.0f);
        EXPECT_EQ(out[1].d[lane], 34.0f);
    }
}

TEST(PackPlanesSoA, NonPositiveCountWritesNothing) {
    PackedPlanes4 out{};
    out.a[0] = 7;
    EXPECT_EQ(PackPlanesSoA(kUnitCube, 0, &out), 0);
    EXPECT_EQ(PackPlanesSoA(kUnitCube, -1, &out), 0);
    EXPECT_EQ(out.a[0], 7);
}

TEST(AABBInsidePackedPlanes, MatchesScalarTestOnRandomInput) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> coord(-10, 10);
    std::uniform_real_distribution<float> extent(0, 4);
    for (int round = 0; round < 2000; ++round) {
        // Counts run from 1 to 13, so one to four blocks occur, both full and partly filled.
        const int count = 1 + round % 13;
        std::vector<Plane> planes(count);
        for (Plane& p : planes) p = {coord(rng), coord(rng), coord(rng), coord(rng)};
        std::vector<PackedPlanes4> packed((count + 3) / 4);
        const int32_t slots = PackPlanesSoA(planes.data(), count, packed.data());
        const AABB box{{coord(rng), coord(rng), coord(rng)}, {extent(rng), extent(rng), extent(rng)}};
        const bool expected = AABB_InsidePlanes(box, planes.data(), count);
        EXPECT_EQ(AABB_InsidePackedPlanes(box, packed.data(), slots), expected) << round;
        // The unpadded count must reach the same blocks: for 5 planes, slots 0 and 4 are visited
        // either way.
        EXPECT_EQ(AABB_InsidePackedPlanes(box, packed.data(), count), expected) << round;
    }
}

TEST(AABBInsidePackedPlanes, NonPositiveCountGivesTrue) {
    EXPECT_TRUE(AABB_InsidePackedPlanes(AABB{{0, 0, 0}, {1, 1, 1}}, nullptr, 0));
}

TEST(AABBOverlapsAndIntersect, TouchingBoxes) {
    const AABB a{{0, 0, 0}, {1, 1, 1}};
    const AABB b{{2, 0, 0}, {1, 1, 1}};
    // The centres are 2 apart and the half-sizes add up to 2, which is contact without depth.
    EXPECT_FALSE(AABB_Overlaps(a, b));
    EXPECT_TRUE(AABB_Overlaps(a, AABB{{1.5f, 0.5f, -0.5f}, {1, 1, 1}}));

    const MinMaxBox ma{{-1, -1, -1}, {1, 1, 1}};
    const MinMaxBox mb{{1, -1, -1}, {3, 1, 1}};
    MinMaxBox out{};
    // Unlike AABB_Overlaps, IntersectAABB accepts contact, and the shared face becomes a flat box
    // at x = 1.
    ASSERT_TRUE(IntersectAABB(ma, mb, &out));
    EXPECT_EQ(out.min.x, 1.0f);
    EXPECT_EQ(out.max.x, 1.0f);
    EXPECT_EQ(out.min.y, -1.0f);
    EXPECT_EQ(out.max.z, 1.0f);
}

TEST(AABBOverlapsAndIntersect, SeparatedWritesNothingAndTiesTakeA) {
    // The 9s show whether a refused call touched the output.
    MinMaxBox out{{9, 9, 9}, {9, 9, 9}};
    EXPECT_FALSE(IntersectAABB({{0, 0, 0}, {1, 1, 1}}, {{0, 0, 2}, {1, 1, 3}}, &out));
    EXPECT_EQ(out.min.x, 9.0f);
    // +0 and -0 compare equal: A's zero is kept.
    ASSERT_TRUE(IntersectAABB({{-0.0f, 0, 0}, {1, 1, 1}}, {{0.0f, 0, 0}, {1, 1, 1}}, &out));
    EXPECT_TRUE(std::signbit(out.min.x));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN centre makes the comparison on x false, which counts as no overlap.
    EXPECT_FALSE(AABB_Overlaps(AABB{{nan, 0, 0}, {1, 1, 1}}, AABB{{0, 0, 0}, {1, 1, 1}}));
}

// Column-major: the scales sit on the diagonal and the translation in elements 12 to 14.
Matrix4x4f Scale(float sx, float sy, float sz, float tx = 0, float ty = 0, float tz = 0) {
    return {{sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, tx, ty, tz, 1}};
}

TEST(SphereIntersectsTransformedAABB, RigidAndUniformPaths) {
    const AABB box{{0, 0, 0}, {1, 1, 1}};
    const Matrix4x4f m = Scale(4, 4, 4, 10, 0, 0);
    // The world box reaches x = 14. Flag 0 takes the matrix as rigid and so
    // misses the sphere; the uniform-scale flag finds it.
    const Sphere sphere{{12.5f, 0, 0}, 1.0f};
    // The offset 2.5 times the column's 4 gives a local x of 10 under flag 0, far past the face at
    // 1. Flag 1 divides by 16 and gets 0.625, which is inside.
    EXPECT_FALSE(Sphere_IntersectsTransformedAABB(box, m, 0, sphere));
    EXPECT_TRUE(Sphere_IntersectsTransformedAABB(box, m, 1, sphere));
    // The gap from 14 to 15.5 is 1.5, between the two radii.
    EXPECT_FALSE(Sphere_IntersectsTransformedAABB(box, m, 1, Sphere{{15.5f, 0, 0}, 1.4f}));
    EXPECT_TRUE(Sphere_IntersectsTransformedAABB(box, m, 1, Sphere{{15.5f, 0, 0}, 1.6f}));

    // 90 degrees about z, then a translation: world box [9, 11] x [-2, 2].
    const Matrix4x4f rigid{{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1}};
    const AABB wide{{0, 0, 0}, {2, 1, 1}};
    // The turn brings the half-size 2 onto y, leaving a gap of 2.5 - 2 = 0.5.
    EXPECT_TRUE(Sphere_IntersectsTransformedAABB(wide, rigid, 0, Sphere{{10, 2.5f, 0}, 0.6f}));
    EXPECT_FALSE(Sphere_IntersectsTransformedAABB(wide, rigid, 0, Sphere{{10, 2.5f, 0}, 0.4f}));
}

TEST(SphereIntersectsTransformedAABB, GeneralMatrixWithNonUniformScale) {
    const AABB box{{0, 0, 0}, {1, 1, 1}};
    const Matrix4x4f m = Scale(1, 3, 1);
    EXPECT_TRUE(Sphere_IntersectsTransformedAABB(box, m, kMatrixKindGeneral, {{0, 3.5f, 0}, 0.6f}));
    EXPECT_FALSE(Sphere_IntersectsTransformedAABB(box, m, kMatrixKindGeneral, {{0, 3.5f, 0}, 0.4f}));
    // Near a corner: each axis separation 0.5, exact distance sqrt(0.5).
    EXPECT_FALSE(Sphere_IntersectsTransformedAABB(box, m, kMatrixKindGeneral, {{1.5f, 3.5f, 0}, 0.7f}));
    EXPECT_TRUE(Sphere_IntersectsTransformedAABB(box, m, kMatrixKindGeneral, {{1.5f, 3.5f, 0}, 0.71f}));
    // Sphere containing the box centre.
    EXPECT_TRUE(Sphere_IntersectsTransformedAABB(box, m, kMatrixKindGeneral, {{0.1f, 0, 0}, 0.2f}));
}

TEST(SphereIntersectsTransformedAABB, ShearedBoxIsConservativeNearEdges) {
    // Column 1 leans into x: a parallelogram in the xy plane.
    const Matrix4x4f shear{{1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    const AABB box{{0, 0, 0}, {1, 1, 1}};
    // Outside the skewed box beyond its corner (2, 1, 0) along the diagonal, but
    // within the radius of the box along each face normal.
    const Sphere nearEdge{{2.6f, 1.6f, 0}, 0.7f};
    // The gaps along the two face normals in the xy plane are about 0 and 0.6, so radius 0.7
    // counts as a hit, although the corner itself is sqrt(0.72), about 0.85, away.
    EXPECT_TRUE(Sphere_IntersectsTransformedAABB(box, shear, kMatrixKindGeneral, nearEdge));
    EXPECT_FALSE(Sphere_IntersectsTransformedAABB(box, shear, kMatrixKindGeneral, {{6, 0, 0}, 1}));
}

TEST(RayExitDistanceFromPlanes, FromCubeCentreAlongX) {
    int32_t index = 99;
    const float t = Ray_ExitDistanceFromPlanes(Ray{{0, 0, 0}, {1, 0, 0}}, kUnitCube, &index);
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_EQ(index, 0);  // the plane with normal -x
}

TEST(RayExitDistanceFromPlanes, TiesTakeLowestIndexAndZeroDirectionFindsNone) {
    int32_t index = 99;
    // Planes 0 and 2 are both reached at 0.5; the later one does not replace the earlier.
    EXPECT_FLOAT_EQ(Ray_ExitDistanceFromPlanes(Ray{{0, 0, 0}, {1, 1, 0}}, kUnitCube, &index), 0.5f);
    EXPECT_EQ(index, 0);
    // A zero direction makes den 0 for all six planes, so each is skipped and no exit is found.
    EXPECT_EQ(Ray_ExitDistanceFromPlanes(Ray{{0, 0, 0}, {0, 0, 0}}, kUnitCube, &index), -1.0f);
    EXPECT_EQ(index, -1);
    // An origin outside still exits through a back-facing plane.
    EXPECT_FLOAT_EQ(Ray_ExitDistanceFromPlanes(Ray{{-3, 0, 0}, {1, 0, 0}}, kUnitCube, &index), 3.5f);
    EXPECT_EQ(index, 0);
}

}  // namespace
}  // namespace orrery
