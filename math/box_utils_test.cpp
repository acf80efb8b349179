/*
 * Checks the box helpers against results worked out by hand: closest point and squared distance,
 * corners, containment, transforms, plane tests and clipping. Where two routes lead to one answer,
 * such as the centre-extent and corner-based transforms, both run on the same input and must
 * agree. Boxes are written either as centre and half-size or as minimum and maximum corners, so
 * check the type before reading the braces.
 */
#include "math/box_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace orrery {
namespace {

// The tolerance is absolute and applies to each component separately, so 0 demands equal values
// and tests with larger results pass a wider one.
void ExpectNear(const Vector3f& a, const Vector3f& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(AABBClosestPoint, InsideReturnsTheInputPointExactly) {
    const AABB box{{1, 2, 3}, {1, 1, 1}};
    // A value whose rebuild from the centre would not round-trip exactly.
    const Vector3f p{1.1f, 2.3f, 2.7f};
    Vector3f out{};
    float d2 = -1;
    AABB_ClosestPoint(p, box, &out, &d2);
    EXPECT_EQ(d2, 0.0f);
    EXPECT_EQ(out.x, p.x);
    EXPECT_EQ(out.y, p.y);
    EXPECT_EQ(out.z, p.z);
}

TEST(AABBClosestPoint, OutsideOnTwoAxesSumsTheExcesses) {
    const AABB box{{0, 0, 0}, {1, 1, 1}};
    Vector3f out{};
    float d2 = 0;
    // x is 3 - 1 = 2 past its face and y is 2 - 1 = 1 past the opposite one, while z is inside and
    // passes through unclamped.
    AABB_ClosestPoint({3, -2, 0.5f}, box, &out, &d2);
    EXPECT_FLOAT_EQ(d2, 4.0f + 1.0f);
    ExpectNear(out, {1, -1, 0.5f});
}

TEST(BoxSqrDistance, SumsTheSquaredExcessBeyondEachFace) {
    // Centre and half-size give the ranges x 0 to 2, y -4 to 0 and z 0 to 1, from which the
    // excesses below are measured.
    const AABB box{{1, -2, 0.5f}, {1, 2, 0.5f}};
    struct Case {
        Vector3f point;
        float expected;
    };
    const Case cases[] = {
        {{1, -2, 0.5f}, 0},       // centre
        {{2, 0, 1}, 0},           // a corner: on the box counts as inside
        {{5, -2, 0.5f}, 9},       // 3 beyond the +x face
        {{-3, -2, 0.5f}, 9},      // 3 beyond the -x face
        {{1, -5, 0.5f}, 1},       // 1 beyond the -y face
        {{3, 1, 3}, 1 + 1 + 4},   // beyond three faces at once
        {{1.5f, -2, -4}, 16},     // inside on x and y, 4 beyond -z
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y << ", " << c.point.z);
        EXPECT_FLOAT_EQ(Box_SqrDistance(box, c.point), c.expected);
        // Agrees with the closest-point query's distance.
        Vector3f closest{};
        float d2 = -1;
        AABB_ClosestPoint(c.point, box, &closest, &d2);
        EXPECT_FLOAT_EQ(Box_SqrDistance(box, c.point), d2);
    }
}

TEST(PlanesMask, OneBitPerPlaneBelowTheCount) {
    struct Case {
        int32_t count;
        uint32_t mask;
    };
    // Counts at or below 0 give an empty mask and counts above 32 a full one. 32 is an edge of its
    // own because shifting a 32-bit value by 32 is undefined in C++.
    const Case cases[] = {{-3, 0}, {0, 0}, {1, 0x1}, {4, 0xF}, {6, 0x3F}, {7, 0x7F}, {31, 0x7FFFFFFF},
                          {32, 0xFFFFFFFF}, {40, 0xFFFFFFFF}};
    for (const Case& c : cases) EXPECT_EQ(Planes_MaskForCount(c.count), c.mask) << c.count;
}

TEST(AABBCorners, NumberingByBitsAndZeroExtent) {
    Vector3f c[8];
    // Bit 0 of the index selects the +x side, bit 1 the +y side and bit 2 the +z side: corner 4 is
    // binary 100, so only z is at its maximum.
    AABB_Corners(AABB{{0, 0, 0}, {1, 2, 3}}, c);
    ExpectNear(c[0], {-1, -2, -3});
    ExpectNear(c[1], {1, -2, -3});
    ExpectNear(c[2], {-1, 2, -3});
    ExpectNear(c[4], {-1, -2, 3});
    ExpectNear(c[7], {1, 2, 3});
    AABB_Corners(AABB{{5, 6, 7}, {0, 0, 0}}, c);
    for (const Vector3f& v : c) ExpectNear(v, {5, 6, 7}, 0);
}

TEST(AABBContainment, InclusiveBounds) {
    const AABB box{{0, 0, 0}, {1, 1, 1}};
    struct Case {
        Vector3f p;
        bool inside;
    } cases[] = {{{1, 0, 0}, true},         {{1, 1, 1}, true},
                 {{-1, -1, -1}, true},      {{std::nextafter(1.0f, 2.0f), 0, 0}, false},
                 {{0, -1.0001f, 0}, false}, {{0, 0, 1.0001f}, false}};
    for (const Case& c : cases) EXPECT_EQ(AABB_ContainsPoint(box, c.p), c.inside) << c.p.x << c.p.y << c.p.z;

    // The first argument is the inner box. Shared faces still count as inside: 0.5 + 0.5 reaches
    // exactly 1, whereas 0.5 + 0.5001 sticks out.
    EXPECT_TRUE(AABB_IsInside(box, box));
    EXPECT_TRUE(AABB_IsInside(AABB{{0.5f, 0, 0}, {0.5f, 1, 1}}, box));
    EXPECT_FALSE(AABB_IsInside(AABB{{0.5f, 0, 0}, {0.5001f, 1, 1}}, box));
    EXPECT_FALSE(AABB_IsInside(box, AABB{{0, 0, 0}, {1, 1, 0.99f}}));
}

// Each group of four values is a column: the x axis goes to +y, the y axis to -x, and the
// translation fills elements 12 to 14.
Matrix4x4f RotationZ90(float tx, float ty, float tz) {
    return {{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1}};
}

TEST(AABBTransform, NinetyDegreesAboutZSwapsExtentsInEveryForm) {
    const AABB box{{1, 0, 0}, {2, 1, 3}};
    const Matrix4x4f m = RotationZ90(0, 0, 5);
    AABB a{}, b{}, c{};
    AABB_TransformCenterExtent(box, m, &a);
    AABB_TransformByCorners(box, m, &b);
    // The sine and cosine of 45 degrees are both sqrt(0.5), which makes {0, 0, h, h} the
    // quaternion, in x, y, z, w order, for the same quarter turn.
    const float h = std::sqrt(0.5f);
    AABB_TransformByRotation(box, {0, 0, 5}, Float4{0, 0, h, h}, &c);
    for (const AABB& r : {a, b, c}) {
        // The centre (1, 0, 0) turns to (0, 1, 0) and moves up 5 in z; the x and y half-sizes 2
        // and 1 trade places.
        ExpectNear(r.center, {0, 1, 5});
        ExpectNear(r.extent, {1, 2, 3});
    }
    MinMaxBox mm{};
    MinMaxBox_TransformByCorners(MinMaxBox{{-1, -1, -3}, {3, 1, 3}}, m, &mm);
    ExpectNear(mm.min, {-1, -1, 2});
    ExpectNear(mm.max, {1, 3, 8});
}

TEST(AABBTransform, UniformScaleScalesCentreAndExtent) {
    const Matrix4x4f m{{3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1}};
    AABB out{};
    AABB_TransformCenterExtent(AABB{{1, 2, 3}, {1, 0.5f, 2}}, m, &out);
    ExpectNear(out.center, {3, 6, 9});
    ExpectNear(out.extent, {3, 1.5f, 6});
}

TEST(AABBTransform, CornerAndAbsoluteFormsAgreeOnRandomAffineMatrices) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> v(-3, 3);
    for (int round = 0; round < 200; ++round) {
        Matrix4x4f m{};
        for (int i = 0; i < 16; ++i) m.m[i] = v(rng);
        // The bottom row becomes 0, 0, 0, 1, because random values there would make the matrix
        // projective rather than affine.
        m.m[3] = m.m[7] = m.m[11] = 0;
        m.m[15] = 1;
        const AABB box{{v(rng), v(rng), v(rng)}, {std::fabs(v(rng)), std::fabs(v(rng)), std::fabs(v(rng))}};
        AABB a{}, b{};
        AABB_TransformCenterExtent(box, m, &a);
        AABB_TransformByCorners(box, m, &b);
        ExpectNear(a.center, b.center, 1e-4f);
        ExpectNear(a.extent, b.extent, 1e-4f);
    }
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST(CenterExtentBoxTests, OutsideAndPlaneIntersection) {
    const CenterExtentBox box{{1, 2, 3}, {1, 1, 2}};
    struct Case {
        float p[3];
        bool outside;
    };
    const Case cases[] = {
        {{1, 2, 3}, false}, {{2, 3, 5}, false}, {{2.01f, 2, 3}, true}, {{1, 2, 0.9f}, true}};
    for (const Case& c : cases) EXPECT_EQ(CenterExtentBox_IsOutside(box, c.p), c.outside) << c.p[0];

    // x >= 0 and x <= 1.5: the box [0, 2] reaches both; x >= 2.5 it misses.
    const Plane inside[2] = {{1, 0, 0, 0}, {-1, 0, 0, 1.5f}};
    EXPECT_TRUE(Box_IntersectsPlanes(box, inside, 2));
    const Plane beyond[2] = {{1, 0, 0, 0}, {1, 0, 0, -2.5f}};
    EXPECT_FALSE(Box_IntersectsPlanes(box, beyond, 2));
    const Plane touching[1] = {{1, 0, 0, -2.0f}};  // the face at x = 2 lies on it
    EXPECT_TRUE(Box_IntersectsPlanes(box, touching, 1));
    // With a count of 0 no plane is tested, so the pair that has just rejected the box now lets it
    // through.
    EXPECT_TRUE(Box_IntersectsPlanes(box, beyond, 0));
}

struct ClipCase {
    const char* what;
    std::vector<Plane> planes;
    MinMaxBox expected;
};

TEST(BoxClipToPlanes, BoundsOfTheRemainingPart) {
    const MinMaxBox unit{{0, 0, 0}, {1, 1, 1}};
    // The oblique plane keeps x + y >= 1.5, so with y at 1, x can fall to 0.5. The inner solid
    // keeps each axis at 0.2 or more and the sum at 0.9 or less, so one axis reaches at most 0.9 -
    // 0.2 - 0.2 = 0.5.
    const ClipCase cases[] = {
        {"no planes keep the box", {}, unit},
        {"an axis plane halves it", {{-1, 0, 0, 0.5f}}, {{0, 0, 0}, {0.5f, 1, 1}}},
        {"an oblique plane keeps the far edge", {{1, 1, 0, -1.5f}}, {{0.5f, 0.5f, 0}, {1, 1, 1}}},
        {"a plane beyond the box keeps all of it", {{1, 0, 0, 5}}, unit},
        // Every corner of the remainder is made by clip planes alone.
        {"a solid inside the box",
         {{1, 0, 0, -0.2f}, {0, 1, 0, -0.2f}, {0, 0, 1, -0.2f}, {-1, -1, -1, 0.9f}},
         {{0.2f, 0.2f, 0.2f}, {0.5f, 0.5f, 0.5f}}},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.what);
        MinMaxBox out{};
        ASSERT_TRUE(Box_ClipToPlanes(unit, c.planes.data(), static_cast<int32_t>(c.planes.size()), &out));
        ExpectNear(out.min, c.expected.min);
        ExpectNear(out.max, c.expected.max);
    }
}

TEST(BoxClipToPlanes, NothingLeftGivesTheInvalidBox) {
    const MinMaxBox unit{{0, 0, 0}, {1, 1, 1}};
    const Plane cuts[][2] = {
        {{1, 0, 0, -2}, {0, 1, 0, 0}},         // wholly past one face
        {{1, 0, 0, -0.6f}, {-1, 0, 0, 0.4f}},  // two half-spaces that do not meet
        {{0, 0, 0, -1}, {0, 1, 0, 0}},         // a degenerate plane that keeps nothing
        {{NAN, 0, 0, 0}, {0, 1, 0, 0}},
    };
    for (const auto& pair : cuts) {
        MinMaxBox out{};
        EXPECT_FALSE(Box_ClipToPlanes(unit, pair, 2, &out));
        // A failed clip still writes its output, which must end up as the invalid box.
        EXPECT_FALSE(Aabb_DiffersFromInvalid(&out));
    }
}

TEST(BoxClipToPlanes, BoundsAlongRotatedAxesAreOfThePartNotOfItsBox) {
    // The corner x + y >= 1.5 of the unit box, measured along the diagonal:
    // its box would reach 2 * 0.5 / sqrt(2) further out than the part does.
    const MinMaxBox unit{{0, 0, 0}, {1, 1, 1}};
    const Plane cut{1, 1, 0, -1.5f};
    const float h = std::sqrt(0.5f);
    const Vector3f axes[3] = {{h, h, 0}, {-h, h, 0}, {0, 0, 1}};
    MinMaxBox out{};
    ASSERT_TRUE(Box_ClipToPlanes(unit, &cut, 1, &out, axes));
    // The part left is a triangle in x and y with corners (0.5, 1), (1, 0.5) and (1, 1). Its x + y
    // runs from 1.5 to 2 and its y - x from -0.5 to 0.5, each scaled by h.
    ExpectNear(out.min, {1.5f * h, -0.5f * h, 0});
    ExpectNear(out.max, {2 * h, 0.5f * h, 1});
}

TEST(BoxClipToPlanes, FlatBoxStaysFlat) {
    // Minimum and maximum y are both 3: zero thickness must not be taken for an empty result.
    const MinMaxBox flat{{-2, 3, -1}, {2, 3, 1}};
    const Plane left{-1, 0, 0, 0};  // x <= 0
    MinMaxBox out{};
    ASSERT_TRUE(Box_ClipToPlanes(flat, &left, 1, &out));
    ExpectNear(out.min, {-2, 3, -1});
    ExpectNear(out.max, {0, 3, 1});
}

}  // namespace
}  // namespace orrery
