/*
 * Tests the snapshot built from a bare view and projection, with no camera or device. Small
 * helpers build column-major matrices, and the tests then check the clip distances and combined
 * matrix, the rotation found by each branch of the quaternion conversion, and the repair of a
 * block that holds no rotation at all.
 */
#include "render/camera/view_snapshot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orrery {
namespace {

Matrix4x4f Identity() {
    Matrix4x4f m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

// Columns of the upper block, then a translation that must not matter.
Matrix4x4f FromColumns(const float c0[3], const float c1[3], const float c2[3], float scale) {
    Matrix4x4f m = Identity();
    for (int r = 0; r < 3; ++r) {
        m.m[r] = c0[r] * scale;
        m.m[4 + r] = c1[r] * scale;
        m.m[8 + r] = c2[r] * scale;
    }
    // A non-zero translation in the fourth column shows that the rotation is read from the upper
    // 3×3 block alone.
    m.m[12] = 5.0f;
    m.m[13] = -3.0f;
    return m;
}

TEST(ViewSnapshot, TransformViewTakesNearFarAndPixelValueFromTheProjection) {
    Matrix4x4f projection = Identity();
    // A perspective depth row for near 0.1 and far 100: -(100 + 0.1) / (100 - 0.1) here, and -2 ·
    // 100 · 0.1 / (100 - 0.1) in element 14.
    projection.m[10] = -100.1f / 99.9f;
    projection.m[11] = -1.0f;
    projection.m[14] = -20.0f / 99.9f;
    projection.m[15] = 0.0f;
    Matrix4x4f view = Identity();
    view.m[14] = -7.0f;
    ViewSnapshot s;
    ViewSnapshot_FromTransform(&s, view, projection);
    EXPECT_EQ(s.kind, 1);
    EXPECT_NEAR(s.nearDistance, 0.1f, 1e-6f);
    EXPECT_NEAR(s.farDistance, 100.0f, 1e-3f);
    EXPECT_EQ(s.pixelValue, 100000.0f);
    EXPECT_EQ(s.cameraViewMatrix.m[14], -7.0f);
    EXPECT_EQ(s.viewMatrix.m[14], -7.0f);
    // P·V: the view's translation seen through the projection's depth row.
    EXPECT_FLOAT_EQ(s.cullingViewProjection.m[14], projection.m[10] * -7.0f + projection.m[14]);
    // The projection's -1 in element 11 times the view depth of -7; element 14 above works out to
    // about 6.81. The product in the other order would give different values.
    EXPECT_FLOAT_EQ(s.cullingViewProjection.m[15], 7.0f);
    EXPECT_EQ(s.orthographic, 0);
    EXPECT_EQ(s.cameraVector[0], 0.0f);
}

// The identity and the quarter turns have a positive trace and use the w formula, while the three
// half turns have trace -1 and reach the x, y and z formulas in turn. The scaled cases have
// determinants 27 and 0.125, so they pass through column normalisation first and must give the
// same quaternion as without scale.
TEST(ViewSnapshot, RotationOfTheViewBlockByEachFormulaAndAfterScaling) {
    const float h = std::sqrt(0.5f);
    const float x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    const float nx[3] = {-1, 0, 0}, ny[3] = {0, -1, 0}, nz[3] = {0, 0, -1};
    struct Case {
        const char* what;
        const float *c0, *c1, *c2;
        float scale;
        Quaternionf expected;
    } cases[] = {
        {"identity", x, y, z, 1.0f, {0, 0, 0, 1}},
        {"quarter turn about z", y, nx, z, 1.0f, {0, 0, h, h}},
        {"half turn about x", x, ny, nz, 1.0f, {1, 0, 0, 0}},
        {"half turn about y", nx, y, nz, 1.0f, {0, 1, 0, 0}},
        {"half turn about z", nx, ny, z, 1.0f, {0, 0, 1, 0}},
        {"quarter turn about z, scaled by 3", y, nx, z, 3.0f, {0, 0, h, h}},
        {"quarter turn about x, scaled by 0.5", x, z, ny, 0.5f, {h, 0, 0, h}},
    };
    Matrix4x4f projection = Identity();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewSnapshot s;
        ViewSnapshot_FromTransform(&s, FromColumns(c.c0, c.c1, c.c2, c.scale), projection);
        // q and −q are the same rotation.
        const float sign = (s.rotation.x * c.expected.x + s.rotation.y * c.expected.y +
                            s.rotation.z * c.expected.z + s.rotation.w * c.expected.w) < 0.0f
                               ? -1.0f
                               : 1.0f;
        EXPECT_NEAR(sign * s.rotation.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(sign * s.rotation.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(sign * s.rotation.z, c.expected.z, 1e-6f);
        EXPECT_NEAR(sign * s.rotation.w, c.expected.w, 1e-6f);
    }
}

// A zero block has determinant 0 and no column to normalise, so the axes are filled in one after
// another and the result is the identity rotation. The NaN check guards against a division by a
// zero length on the way.
TEST(ViewSnapshot, ADegenerateBlockStillGivesAUnitQuaternion) {
    Matrix4x4f view{};  // all zero
    Matrix4x4f projection = Identity();
    ViewSnapshot s;
    ViewSnapshot_FromTransform(&s, view, projection);
    const Quaternionf& q = s.rotation;
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-6f);
    EXPECT_FALSE(std::isnan(q.w));
}

}  // namespace
}  // namespace orrery
