/*
 * Checks the ray, segment and circle tests on hand-placed cases and compares the triangle test
 * with a double-precision reference on random input. The reference also serves to find cases so
 * close to a bound that float and double may disagree, and these are skipped. The hand-placed
 * cases pin down the inclusive bounds, parallel input and outputs that stay untouched on a miss.
 */
#include "math/ray_tests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace orrery {
namespace {

// Independent double-precision Moller-Trumbore, two-sided, inclusive bounds.
bool ReferenceRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c,
                          double* outT = nullptr) {
    // Widening to double comes before the subtractions, so the edges do not inherit the rounding
    // of float differences.
    const double o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const double d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const double v0[3] = {a.x, a.y, a.z}, v1[3] = {b.x, b.y, b.z}, v2[3] = {c.x, c.y, c.z};
    double e1[3], e2[3], s[3];
    for (int i = 0; i < 3; ++i) {
        e1[i] = v1[i] - v0[i];
        e2[i] = v2[i] - v0[i];
        s[i] = o[i] - v0[i];
    }
    auto cross = [](const double* x, const double* y, double* r) {
        r[0] = x[1] * y[2] - x[2] * y[1];
        r[1] = x[2] * y[0] - x[0] * y[2];
        r[2] = x[0] * y[1] - x[1] * y[0];
    };
    auto dot = [](const double* x, const double* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
    double p[3], q[3];
    cross(d, e2, p);
    const double det = dot(e1, p);
    if (std::fabs(det) < 1e-12) return false;
    const double u = dot(s, p) / det;
    cross(s, e1, q);
    const double v = dot(d, q) / det;
    const double t = dot(e2, q) / det;
    // t is written before the bounds are checked, so misses report it too. The early return above
    // leaves it unset, and the random test relies on that: its t stays 0 and the case is skipped
    // as near a bound.
    if (outT) *outT = t;
    return u >= 0 && v >= 0 && u + v <= 1 && t >= 0;
}

TEST(RayIntersectsTriangle, PublishedExampleFrontAndBack) {
    // Unit triangle in the z = 0 plane, rays along -z and +z through (0.25, 0.25).
    const Vector3f a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
    EXPECT_TRUE(Ray_IntersectsTriangle(Ray{{0.25f, 0.25f, 1}, {0, 0, -1}}, a, b, c));
    EXPECT_TRUE(Ray_IntersectsTriangle(Ray{{0.25f, 0.25f, -1}, {0, 0, 1}}, a, b, c));
    // Behind the origin.
    EXPECT_FALSE(Ray_IntersectsTriangle(Ray{{0.25f, 0.25f, 1}, {0, 0, 1}}, a, b, c));
    // Exactly on the edge u + v = 1, and on a vertex.
    EXPECT_TRUE(Ray_IntersectsTriangle(Ray{{0.5f, 0.5f, 1}, {0, 0, -1}}, a, b, c));
    // This ray meets vertex b, where u = 1 and v = 0, both on a bound.
    EXPECT_TRUE(Ray_IntersectsTriangle(Ray{{1, 0, 1}, {0, 0, -1}}, a, b, c));
    // u and v are 0.6 each and pass on their own; their sum of 1.2 is what rejects the point.
    EXPECT_FALSE(Ray_IntersectsTriangle(Ray{{0.6f, 0.6f, 1}, {0, 0, -1}}, a, b, c));
    // Parallel to the plane, and a degenerate triangle.
    EXPECT_FALSE(Ray_IntersectsTriangle(Ray{{0.25f, 0.25f, 1}, {1, 0, 0}}, a, b, c));
    // Moving c to (2, 0, 0) puts the three corners on one line, so the determinant is 0.
    EXPECT_FALSE(Ray_IntersectsTriangle(Ray{{0.25f, 0.25f, 1}, {0, 0, -1}}, a, b, {2, 0, 0}));
}

TEST(RayIntersectsTriangle, AgreesWithDoubleReference) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> v(-2, 2);
    int hits = 0, compared = 0;
    for (int i = 0; i < 20000; ++i) {
        const Vector3f a{v(rng), v(rng), v(rng)}, b{v(rng), v(rng), v(rng)}, c{v(rng), v(rng), v(rng)};
        const Ray ray{{v(rng), v(rng), v(rng)}, {v(rng), v(rng), v(rng)}};
        double t = 0;
        const bool expected = ReferenceRayTriangle(ray, a, b, c, &t);
        // Skip cases within rounding of a bound, where float and double may differ.
        const bool nearBound = [&] {
            // The origin is shifted by 0.001 both ways along each axis. If one of the six shifts
            // changes the reference's verdict, the case lies too near a bound to compare.
            for (float du : {-1e-3f, 1e-3f}) {
                for (int axis = 0; axis < 3; ++axis) {
                    Ray moved = ray;
                    (&moved.origin.x)[axis] += du;
                    if (ReferenceRayTriangle(moved, a, b, c) != expected) return true;
                }
            }
            // t has a bound at 0 as well, so hits and misses right at the origin are left out too.
            return std::fabs(t) < 1e-3;
        }();
        if (nearBound) continue;
        ++compared;
        hits += expected;
        EXPECT_EQ(Ray_IntersectsTriangle(ray, a, b, c), expected) << i;
    }
    // These floors keep the test from passing when nearly all cases were skipped or missed.
    EXPECT_GT(hits, 100);
    EXPECT_GT(compared, 15000);
}

TEST(RayIntersectAABB, InsideBehindAndParallel) {
    const AABB box{{0, 0, 0}, {1, 1, 1}};
    float entry = 0, exit = 0;
    ASSERT_TRUE(Ray_IntersectAABB(Ray{{0, 0, 0}, {1, 0, 0}}, box, &entry, &exit));
    EXPECT_LT(entry, 0.0f);
    EXPECT_GT(exit, 0.0f);
    // From the centre of a box with extent 1, the faces lie one unit behind and one ahead.
    EXPECT_FLOAT_EQ(entry, -1.0f);
    EXPECT_FLOAT_EQ(exit, 1.0f);

    ASSERT_TRUE(Ray_IntersectAABB(Ray{{-5, 0.5f, 0}, {2, 0, 0}}, box, &entry, &exit));
    // The direction has length 2 and distances count in its lengths: the near face is 4 units
    // away, giving 2, and the far one 6, giving 3.
    EXPECT_FLOAT_EQ(entry, 2.0f);
    EXPECT_FLOAT_EQ(exit, 3.0f);

    // The value 42 marks the outputs so that a write on a miss would show. This box lies behind
    // the origin: its exit would be at -4.
    entry = exit = 42;
    EXPECT_FALSE(Ray_IntersectAABB(Ray{{5, 0, 0}, {1, 0, 0}}, box, &entry, &exit));
    EXPECT_EQ(entry, 42);
    // The ray runs parallel to the y slab at y = 2, outside it, so both y distances are infinite
    // with the same sign and the interval is empty.
    EXPECT_FALSE(Ray_IntersectAABB(Ray{{-5, 2, 0}, {1, 0, 0}}, box, &entry, &exit));
    // Parallel and exactly on a slab boundary: the 0 * inf NaN keeps the interval.
    EXPECT_TRUE(Ray_IntersectAABB(Ray{{-5, 1, 0}, {1, 0, 0}}, box, &entry, &exit));
}

TEST(SegmentIntersectPlane, InclusiveEndpoints) {
    const Plane plane{0, 1, 0, -1};  // y = 1
    Vector3f out{};
    // The segment starts on the plane, so t is exactly 0 and still counts.
    ASSERT_TRUE(Segment_IntersectPlane({3, 1, 4}, {3, 5, 4}, plane, &out));
    EXPECT_EQ(out.x, 3.0f);
    EXPECT_EQ(out.y, 1.0f);
    EXPECT_EQ(out.z, 4.0f);
    ASSERT_TRUE(Segment_IntersectPlane({0, -1, 0}, {0, 3, 0}, plane, &out));
    EXPECT_FLOAT_EQ(out.y, 1.0f);
    out = {7, 7, 7};
    // This segment would reach the plane at t = -1, and the next one is parallel to it; neither
    // may touch out.
    EXPECT_FALSE(Segment_IntersectPlane({0, 2, 0}, {0, 3, 0}, plane, &out));
    EXPECT_FALSE(Segment_IntersectPlane({0, 2, 0}, {5, 2, 0}, plane, &out));
    EXPECT_EQ(out.x, 7.0f);
}

TEST(Segment2DIntersectLine, LineIsUnbounded) {
    Vector2f out{};
    // The segment crosses the extension of q0-q1 beyond q1.
    ASSERT_TRUE(Segment2D_IntersectLine({5, -1}, {5, 1}, {0, 0}, {1, 0}, &out));
    EXPECT_FLOAT_EQ(out.x, 5.0f);
    EXPECT_FLOAT_EQ(out.y, 0.0f);
    // The segment stops above the line, which it would meet at t = -1; the one below is parallel.
    EXPECT_FALSE(Segment2D_IntersectLine({5, 1}, {5, 2}, {0, 0}, {1, 0}, &out));
    EXPECT_FALSE(Segment2D_IntersectLine({0, 1}, {4, 1}, {0, 0}, {1, 0}, &out));
}

TEST(CircleContainsPoint, OnCircleIsInside) {
    // The offset (3, 4) gives 9 + 16 = 25, exactly 5 squared, so no rounding blurs the inclusive
    // bound.
    EXPECT_TRUE(Circle_ContainsPoint({1, 1}, {4, 5}, 5));
    EXPECT_FALSE(Circle_ContainsPoint({1, 1}, {4, 5.01f}, 5));
    EXPECT_TRUE(Circle_ContainsPoint({0, 0}, {0, 0}, 0));
}

}  // namespace
}  // namespace orrery
