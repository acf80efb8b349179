/*
 * Tests the plane clip, the ray exit, the frustum clip and the clip-space bounds on shapes whose
 * results can be worked out by hand. Cuboids stand for frusta, which makes the intersection with a
 * box another cuboid, and a 90 degree perspective makes projected coordinates simple ratios of x
 * or y to depth. Output variables often start with marker values, so that a result left unwritten
 * shows up. Other cases feed NaN corners, counts beyond a byte and polygons larger than the inline
 * buffers to check limits rather than exact points.
 */
#include "math/polygon_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "math/geometry_constants.h"
#include "math/matrix_services.h"
#include "math/projection_services.h"

namespace orrery {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One row of the table below; expectedCaps counts only the crossings that the call adds.
struct ClipCase {
    const char* name;
    std::vector<Vector3f> polygon;
    Plane plane;
    uint8_t expectedCount;
    uint8_t expectedCaps;
};

TEST(PolygonClipByPlane, Cases) {
    const std::vector<Vector3f> square = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    const ClipCase cases[] = {
        {"all inside", square, {1, 0, 0, 1}, 4, 0},
        {"on the plane keeps every vertex", square, {0, 0, 1, 0}, 4, 0},
        {"cut in half", square, {1, 0, 0, -1}, 4, 2},
        {"one corner kept", square, {-1, -1, 0, 1}, 3, 2},
        {"one corner cut off", square, {1, 1, 0, -1}, 5, 2},
        {"all outside", square, {1, 0, 0, -5}, 0, 0},
        {"two vertices", {{0, 0, 0}, {1, 0, 0}}, {1, 0, 0, 1}, 0, 0},
        {"NaN vertex counts as inside", {{0, 0, 0}, {1, 0, 0}, {kNaN, 1, 0}}, {1, 0, 0, 1}, 3, 0},
    };
    for (const ClipCase& c : cases) {
        // The largest polygon has four vertices, so at most 8 points and 1 + 4 cap points are
        // written.
        Vector3f out[16];
        Vector3f cap[16];
        // Starts at 99 so that the cases expecting 0 prove the count is written even when nothing
        // is left.
        uint8_t outCount = 99;
        uint8_t capCount = 1;  // appended after what is there
        const bool kept = Polygon_ClipByPlane(static_cast<uint8_t>(c.polygon.size()), c.polygon.data(),
                                              c.plane, &outCount, out, &capCount, cap);
        EXPECT_EQ(outCount, c.expectedCount) << c.name;
        EXPECT_EQ(kept, c.expectedCount != 0) << c.name;
        EXPECT_EQ(capCount, 1 + c.expectedCaps) << c.name;
        // Every kept vertex must lie on the inner side of the plane. The NaN vertex has no usable
        // plane value and is passed over.
        for (int i = 0; i < outCount; ++i) {
            const float v = c.plane.a * out[i].x + c.plane.b * out[i].y + c.plane.c * out[i].z + c.plane.d;
            if (!std::isnan(v)) {
                EXPECT_GE(v, -1e-5f) << c.name << " vertex " << i;
            }
        }
        // Starts at 1 because slot 0 stands for an entry from before the call and holds no point.
        for (int i = 1; i < capCount; ++i) {
            const float v = c.plane.a * cap[i].x + c.plane.b * cap[i].y + c.plane.c * cap[i].z + c.plane.d;
            EXPECT_NEAR(v, 0.0f, 1e-5f) << c.name << " cap " << i;
        }
    }
}

TEST(PolygonClipByPlane, HalfCutEmitsCrossingsInEdgeOrder) {
    const Vector3f square[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    Vector3f out[8], cap[4];
    // With capCount at 0 the crossings land at the start of cap, in the order in which the edges
    // are walked.
    uint8_t outCount = 0, capCount = 0;
    ASSERT_TRUE(Polygon_ClipByPlane(4, square, Plane{-1, 0, 0, 1}, &outCount, out, &capCount, cap));
    // Keeps x <= 1. Edge 0->1 leaves (crossing), 1->2 outside, 2->3 enters
    // (crossing then v3), 3->0 inside (v0).
    ASSERT_EQ(outCount, 4);
    const Vector3f expected[4] = {{1, 0, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(out[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(out[i].y, expected[i].y) << i;
    }
    ASSERT_EQ(capCount, 2);
    EXPECT_FLOAT_EQ(cap[0].y, 0.0f);
    EXPECT_FLOAT_EQ(cap[1].y, 2.0f);
}

TEST(PolygonClipByPlane, ResultBeyondByteCountsIsDroppedNotWrapped) {
    // A zig-zag of 255 vertices alternating across the plane: every edge
    // crosses, so the full result would not fit a byte count.
    std::vector<Vector3f> zigzag(255);
    // The 127 odd vertices are inside and there are 254 crossings, so the full result would have
    // 381 points.
    for (int i = 0; i < 255; ++i) zigzag[i] = {float(i), (i % 2) ? 1.0f : -1.0f, 0};
    std::vector<Vector3f> out(2 * 255), cap(255 + 10);
    uint8_t outCount = 7, capCount = 10;
    EXPECT_FALSE(Polygon_ClipByPlane(255, zigzag.data(), Plane{0, 1, 0, 0}, &outCount, out.data(), &capCount,
                                     cap.data()));
    // The output count is overwritten with 0, while the cap count keeps its starting value of 10.
    EXPECT_EQ(outCount, 0);
    EXPECT_EQ(capCount, 10);
}

TEST(RayExitPointFromBox, Cases) {
    // The three half sizes differ, so a mix-up of axes would change the expected points.
    const MinMaxBox box{{-1, -2, -3}, {1, 2, 3}};
    struct Case {
        Vector3f origin, direction;
        bool hit;
        Vector3f exit;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, true, {1, 0, 0}},
        {{0, 0, 0}, {0, 0, -2}, true, {0, 0, -3}},
        {{0, 0, 0}, {1, 1, 0}, true, {1, 1, 0}},
        {{-5, 0, 0}, {1, 0, 0}, true, {1, 0, 0}},  // enters, then leaves
        {{5, 0, 0}, {1, 0, 0}, false, {}},         // pointing away
        {{0, 5, 0}, {1, 0, 0}, false, {}},         // parallel outside the y slab
        {{0, 0, 0}, {0, 0, 0}, true, {0, 0, 0}},   // parallel to every face, inside
    };
    // Direction (0, 0, -2) reaches z = -3 at t = 1.5, which shows that directions need no unit
    // length. Along (1, 1, 0) the x face is met at t = 1 and the y face at t = 2, and the smaller
    // one counts.
    for (const Case& c : cases) {
        Vector3f exit{99, 99, 99};
        EXPECT_EQ(Ray_ExitPointFromBox(&exit, c.origin, c.direction, box), c.hit);
        if (c.hit) {
            EXPECT_FLOAT_EQ(exit.x, c.exit.x);
            EXPECT_FLOAT_EQ(exit.y, c.exit.y);
            EXPECT_FLOAT_EQ(exit.z, c.exit.z);
        }
    }
}

// Corners 0 to 3 lie on z0 and 4 to 7 on z1 in the same order, which is the numbering the
// clipper's face table expects. Indices 0, 3, 7, 4, for example, are the face at x0.
FrustumCorners Cuboid(float x0, float x1, float y0, float y1, float z0, float z1) {
    return FrustumCorners{{{x0, y0, z0},
                           {x1, y0, z0},
                           {x1, y1, z0},
                           {x0, y1, z0},
                           {x0, y0, z1},
                           {x1, y0, z1},
                           {x1, y1, z1},
                           {x0, y1, z1}}};
}

// Both tests are needed: being near a face plane alone would also accept points far outside the
// box within that plane.
bool OnBoxBoundary(const Vector3f& p, const MinMaxBox& b, float tol = 1e-4f) {
    const bool inside = p.x >= b.min.x - tol && p.x <= b.max.x + tol && p.y >= b.min.y - tol &&
                        p.y <= b.max.y + tol && p.z >= b.min.z - tol && p.z <= b.max.z + tol;
    const bool onFace = std::fabs(p.x - b.min.x) < tol || std::fabs(p.x - b.max.x) < tol ||
                        std::fabs(p.y - b.min.y) < tol || std::fabs(p.y - b.max.y) < tol ||
                        std::fabs(p.z - b.min.z) < tol || std::fabs(p.z - b.max.z) < tol;
    return inside && onFace;
}

TEST(FrustumClipToBox, FrustumInsideBoxGivesFaceVerticesEachWithExitPoint) {
    const FrustumCorners f = Cuboid(-1, 1, -1, 1, -1, 1);
    const MinMaxBox box{{-10, -10, -10}, {10, 10, 10}};
    const Vector3f direction{0, -1, 0};
    LabeledArray<Vector3f> out;
    Frustum_ClipToBoxAndExtrude(f, direction, box, out);
    // Six faces of four vertices, each followed by its exit point: 6 * 4 * 2 = 48.
    ASSERT_EQ(out.count, 48u);
    const uint8_t faces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4},
                                 {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};
    // No plane cuts; each pass emits the end vertex of each edge, so after six
    // passes every face comes out rotated by two.
    int k = 0;
    for (const auto& face : faces) {
        for (int i = 0; i < 4; ++i, ++k) {
            const Vector3f& v = out.data[2 * k];
            // One position per pass makes six, and 6 % 4 is 2.
            const Vector3f& expected = f.corners[face[(i + 2) % 4]];
            EXPECT_EQ(v.x, expected.x);
            EXPECT_EQ(v.y, expected.y);
            EXPECT_EQ(v.z, expected.z);
            const Vector3f& e = out.data[2 * k + 1];  // against the direction: up to y = 10
            EXPECT_EQ(e.x, v.x);
            // The ray runs against (0, -1, 0), so only y changes, up to the top of the box.
            EXPECT_FLOAT_EQ(e.y, 10.0f);
            EXPECT_EQ(e.z, v.z);
        }
    }
    LabeledArray_FreeAndReset(out);
}

TEST(FrustumClipToBox, BoxInsideFrustumGivesPointsOnTheBox) {
    const FrustumCorners f = Cuboid(-10, 10, -10, 10, -10, 10);
    const MinMaxBox box{{-1, -2, -3}, {1, 2, 3}};
    LabeledArray<Vector3f> out;
    // The direction is slanted on all three axes, so the exit points can fall on different faces
    // of the box.
    Frustum_ClipToBoxAndExtrude(f, Vector3f{0.3f, -1, 0.2f}, box, out);
    ASSERT_GT(out.count, 0u);
    // Each frustum face lies outside the box and is removed by one of the planes, so what remains
    // comes from the cut polygons. Vertices and exit points alike must lie on the box surface.
    for (uint64_t i = 0; i < out.count; ++i) EXPECT_TRUE(OnBoxBoundary(out.data[i], box)) << i;
    LabeledArray_FreeAndReset(out);
}

TEST(FrustumClipToBox, PartialOverlapStaysInsideBoxAndAppendsAfterExisting) {
    const FrustumCorners f = Cuboid(0, 4, 0, 4, 0, 4);
    const MinMaxBox box{{-2, -2, -2}, {2, 2, 2}};
    LabeledArray<Vector3f> out;
    // An entry from before the call, to show that the results are appended and not written over
    // it.
    LabeledArray_PushBack(out, Vector3f{42, 42, 42});
    Frustum_ClipToBoxAndExtrude(f, Vector3f{0, 0, 1}, box, out);
    ASSERT_GT(out.count, 1u);
    EXPECT_EQ(out.data[0].x, 42.0f);
    // Here each vertex has an exit point, so the points after the first entry come in pairs and
    // the loop can step by two.
    ASSERT_EQ((out.count - 1) % 2, 0u);
    bool sawCorner = false;
    for (uint64_t i = 1; i < out.count; i += 2) {
        const Vector3f& p = out.data[i];  // a vertex of the cube [0, 2]^3
        EXPECT_TRUE(p.x >= -1e-5f && p.x <= 2 + 1e-5f && p.y >= -1e-5f && p.y <= 2 + 1e-5f && p.z >= -1e-5f &&
                    p.z <= 2 + 1e-5f)
            << i;
        // The corner (2, 2, 2) belongs to the box and lies inside the frustum, so it appears only
        // once the cuts have been closed.
        if (p.x == 2 && p.y == 2 && p.z == 2) sawCorner = true;
        const Vector3f& e = out.data[i + 1];  // pushed back along -z onto the box
        EXPECT_EQ(e.x, p.x);
        EXPECT_EQ(e.y, p.y);
        EXPECT_FLOAT_EQ(e.z, -2.0f);
    }
    EXPECT_TRUE(sawCorner);  // the intersection cube's far corner is a cap vertex
    LabeledArray_FreeAndReset(out);
}

TEST(FrustumClipToBox, MissingTheBoxAppendsNothing) {
    // The cuboid lies beyond the box on every axis, so the clip leaves no polygon and nothing is
    // reserved or appended.
    const FrustumCorners f = Cuboid(5, 6, 5, 6, 5, 6);
    const MinMaxBox box{{-1, -1, -1}, {1, 1, 1}};
    LabeledArray<Vector3f> out;
    Frustum_ClipToBoxAndExtrude(f, Vector3f{0, 0, 1}, box, out);
    EXPECT_EQ(out.count, 0u);
    LabeledArray_FreeAndReset(out);
}

TEST(FrustumClipToBox, NaNCornersStayWithinBuffers) {
    FrustumCorners f = Cuboid(-1, 1, -1, 1, -1, 1);
    // One corner is wholly NaN and the other only in x and z. Both belong to three faces, so the
    // NaN values spread through several polygons.
    f.corners[2] = {kNaN, kNaN, kNaN};
    f.corners[6] = {kNaN, 0, kNaN};
    LabeledArray<Vector3f> out;
    Frustum_ClipToBoxAndExtrude(f, Vector3f{0, 0, 1}, MinMaxBox{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                out);
    // Checks that the call finishes with a bounded size, not which points it gives.
    EXPECT_LE(out.count, 2u * 256u);
    LabeledArray_FreeAndReset(out);
}

// With a 90 degree field of view and aspect 1, the view at depth d spans -d to d in x and y, so a
// projected coordinate is x / d or y / d.
Matrix4x4f PerspectiveViewProjection() {
    Matrix4x4f proj{};
    Matrix4x4_SetPerspective(proj.m, 90.0f, 1.0f, 1.0f, 100.0f);
    return proj;
}

// Compares exactly, because the empty box is assigned and not computed, and the final clamp must
// leave it unchanged.
bool IsEmptyBox(const MinMaxBox& b) {
    return b.min.x == emptyBoxSentinel.x && b.min.y == emptyBoxSentinel.y && b.min.z == emptyBoxSentinel.z &&
           b.max.x == -emptyBoxSentinel.x && b.max.y == -emptyBoxSentinel.y && b.max.z == -emptyBoxSentinel.z;
}

TEST(ClipSpaceBounds, VolumeBehindCameraIsEmptyBox) {
    // Camera looks down -z; a quad at z = +5 has every w < 0.
    const Vector3f quad[4] = {{-1, -1, 5}, {1, -1, 5}, {1, 1, 5}, {-1, 1, 5}};
    const uint8_t counts[1] = {4};
    // Starts at zero, which is not the empty box, so the check passes only if the call writes both
    // corners.
    MinMaxBox b{};
    Polygons_ClipSpaceBounds(quad, counts, 1, PerspectiveViewProjection(), &b);
    EXPECT_TRUE(IsEmptyBox(b));
}

TEST(ClipSpaceBounds, VolumeOffScreenIsEmptyBox) {
    // At depth 5, x from 50 to 60 projects to 10 to 12. The quad is in front of the eye and
    // survives clipping, but lies wholly to the right of the view.
    const Vector3f quad[4] = {{50, -1, -5}, {60, -1, -5}, {60, 1, -5}, {50, 1, -5}};
    const uint8_t counts[1] = {4};
    MinMaxBox b{};
    Polygons_ClipSpaceBounds(quad, counts, 1, PerspectiveViewProjection(), &b);
    EXPECT_TRUE(IsEmptyBox(b));
}

TEST(ClipSpaceBounds, ScreenCoveringVolumeGivesFullRange) {
    // Two quads: one in front spanning the view, one reaching behind the eye.
    const Vector3f pts[8] = {{-50, -50, -10}, {50, -50, -10}, {50, 50, -10}, {-50, 50, -10},
                             {-5, -5, 5},     {5, -5, 5},     {5, 5, -20},   {-5, 5, -20}};
    const uint8_t counts[2] = {4, 4};
    MinMaxBox b{};
    Polygons_ClipSpaceBounds(pts, counts, 2, PerspectiveViewProjection(), &b);
    // At depth 10 the first quad projects to -5 and 5, which must be clamped to exactly -1 and 1.
    // The part of the second quad behind the eye has to be cut off before the divide by w.
    EXPECT_EQ(b.min.x, -1.0f);
    EXPECT_EQ(b.min.y, -1.0f);
    EXPECT_EQ(b.max.x, 1.0f);
    EXPECT_EQ(b.max.y, 1.0f);
}

TEST(ClipSpaceBounds, SmallQuadInFrontGivesItsProjection) {
    const Vector3f quad[4] = {{-1, -1, -2}, {1, -1, -2}, {1, 0.5f, -2}, {-1, 0.5f, -2}};
    const uint8_t counts[1] = {4};
    MinMaxBox b{};
    Polygons_ClipSpaceBounds(quad, counts, 1, PerspectiveViewProjection(), &b);
    // At depth 2 each coordinate is halved: -1 and 1 become -0.5 and 0.5, and the top edge at 0.5
    // becomes 0.25.
    EXPECT_FLOAT_EQ(b.min.x, -0.5f);
    EXPECT_FLOAT_EQ(b.max.x, 0.5f);
    EXPECT_FLOAT_EQ(b.min.y, -0.5f);
    EXPECT_FLOAT_EQ(b.max.y, 0.25f);
}

TEST(ClipSpaceBounds, ManyPolygonsAndPointsBeyondTheFixedStagesAreHandled) {
    // 20 polygons of 100 points each, all straddling the eye plane, so each
    // stage holds well over 64 points.
    std::vector<Vector3f> pts;
    std::vector<uint8_t> counts;
    for (int k = 0; k < 20; ++k) {
        for (int i = 0; i < 100; ++i) {
            const float a = float(i) * 2.0f * float(M_PI) / 100.0f;
            // z runs from -13 to 7, so part of each ring is in front of the eye and part behind.
            // The x radius grows from 1 to 20 with k, which gives every polygon its own shape.
            pts.push_back({std::cos(a) * (1 + k), std::sin(a), std::sin(a) * 10.0f - 3.0f});
        }
        counts.push_back(100);
    }
    // The buffers grow for the first polygon and are used again by the other nineteen, so stale
    // points from one polygon must not leak into the next.
    MinMaxBox b{};
    Polygons_ClipSpaceBounds(pts.data(), counts.data(), static_cast<uint8_t>(counts.size()),
                             PerspectiveViewProjection(), &b);
    EXPECT_GE(b.min.x, -1.0f);
    EXPECT_LE(b.max.x, 1.0f);
    // An empty box would have its minimum above its maximum, so this shows that something visible
    // was found.
    EXPECT_LE(b.min.x, b.max.x);
}

}  // namespace
}  // namespace orrery
