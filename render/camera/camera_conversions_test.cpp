/*
 * Checks the conversions between screen, viewport, camera space and world on a 200 by 100 screen.
 * The fixture gives the camera the matching aspect of 2, and most expected numbers follow from
 * that and a half angle of 30 degrees. The tests cover the mono camera, both eyes of a stereo
 * device, perspective and orthographic rays, and the results and warnings of failed conversions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/camera/camera.h"
#include "render/camera/camera_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class CameraConversions : public testing::CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        g_screenState.width = 200;
        g_screenState.height = 100;
        // Must agree with the 200 by 100 screen, since the expected sideways distances multiply by
        // 2.
        camera->aspect = 2;
    }
};

TEST_F(CameraConversions, ViewportToScreenGivesTheClampedCorners) {
    // The span -0.5 to 0.5 is cut to 0 to 0.5, which is 0 to 100 of the 200 pixels.
    const float v[4] = {-0.5f, 0, 1, 1};
    std::memcpy(camera->normalizedViewport, v, sizeof(v));
    float p[3];
    const float origin[3] = {0, 0, 3}, far[3] = {1, 1, 3};
    Camera_ViewportToScreenPoint(camera, p, origin);
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_EQ(p[1], 0.0f);
    EXPECT_EQ(p[2], 3.0f);
    Camera_ViewportToScreenPoint(camera, p, far);
    EXPECT_EQ(p[0], 100.0f);
    EXPECT_EQ(p[1], 100.0f);
    // This viewport begins beyond the right edge, so clamping leaves it at x 200 with no width.
    const float right[4] = {1.2f, 0, 1, 1};
    std::memcpy(camera->normalizedViewport, right, sizeof(right));
    const RectF r = Camera_ClampedPixelViewport(camera, false);
    EXPECT_EQ(r.x, 200.0f);
    EXPECT_EQ(r.width, 0.0f);
}

TEST_F(CameraConversions, ScreenToWorldAndBack) {
    Place(1, 2, 3);
    // The camera looks along its transform's +z (view space looks down -z):
    // the screen centre at distance 10 lies 10 units along +z.
    const float centre[3] = {100, 50, 10};
    float w[3];
    Camera_ScreenToWorldPoint(camera, w, centre, 2);
    EXPECT_NEAR(w[0], 1, 1e-4);
    EXPECT_NEAR(w[1], 2, 1e-4);
    EXPECT_NEAR(w[2], 3 + 10, 1e-3);
    // The right edge at distance d is d * tan(30°) * aspect to the side.
    const float edge[3] = {200, 50, 10};
    Camera_ScreenToWorldPoint(camera, w, edge, 2);
    // The offset is 10 * 0.5774 * 2 = 11.55, which added to the camera's x of 1 gives about 12.55.
    EXPECT_NEAR(w[0], 1 + 10 * std::tan(M_PI / 6) * 2, 1e-3);
}

TEST_F(CameraConversions, RaysPerspectiveAndOrthographic) {
    Ray a, b;
    Camera_ScreenPointToRay(camera, &a, 100, 50, 2);
    Camera_ScreenPointToRay(camera, &b, 180, 90, 2);
    EXPECT_NEAR(a.direction.z, 1, 1e-5);
    // The ray starts on the near plane, so for a camera at the origin its z equals the near
    // distance.
    EXPECT_NEAR(a.origin.z, camera->nearClip, 1e-4);
    EXPECT_GT(b.direction.x, 0.1f) << "a perspective ray depends on the pixel";
    camera->orthographic = 1;
    // The field above is written directly, so the test marks the projection as out of date itself.
    camera->projectionDirty = 1;
    Camera_ScreenPointToRay(camera, &a, 100, 50, 2);
    Camera_ScreenPointToRay(camera, &b, 180, 90, 2);
    EXPECT_NEAR(a.direction.x, b.direction.x, 1e-6);
    EXPECT_NEAR(a.direction.y, b.direction.y, 1e-6);
    EXPECT_NEAR(a.direction.z, b.direction.z, 1e-6);
    // Pixel 180 of 200 lies at 2 * 0.9 - 1 = 0.8 of the half width, which gives x 8.
    EXPECT_NEAR(b.origin.x, 0.8f * 10, 1e-3) << "orthographic half width 10 at x 0.8";
}

TEST_F(CameraConversions, FailedRayFallsBackAndWarns) {
    Place(4, 5, 6);
    // The near distance is the depth of the ray's first point, so a NaN makes that conversion fail
    // while the viewport is still valid. That is the case which warns.
    camera->nearClip = NAN;
    LogCapture log;
    Ray ray;
    Camera_ScreenPointToRay(camera, &ray, 10, 10, 2);
    EXPECT_EQ(ray.origin.x, 4.0f);
    EXPECT_EQ(ray.origin.z, 6.0f);
    EXPECT_EQ(ray.direction.z, 1.0f);
    EXPECT_EQ(log.Count(), 1u);
    // An empty viewport fails silently.
    const float empty[4] = {0, 0, 0, 0};
    std::memcpy(camera->normalizedViewport, empty, sizeof(empty));
    Camera_ScreenPointToRay(camera, &ray, 10, 10, 2);
    // The count is still the one from the first ray: the all-zero rectangle suppressed the second
    // warning.
    EXPECT_EQ(log.Count(), 1u);
    float p[3];
    const float point[3] = {1, 1, 1};
    Camera_ScreenToWorldPoint(camera, p, point, 2);
    EXPECT_EQ(log.Count(), 2u) << "the world point always warns";
    EXPECT_EQ(p[0], 0.0f);
}

TEST_F(CameraConversions, EyeIndexChoosesTheMatrices) {
    XrDevice device;
    device.eyeTextureWidth = 200;  // a stereo camera renders into the eye texture
    device.eyeTextureHeight = 100;
    for (int e = 0; e < 2; ++e) {
        // Elements 0, 5, 10 and 15 are the diagonal, so this writes an identity matrix. Moving the
        // world by +1 in x then puts the left eye at x -1.
        for (int i = 0; i < 16; ++i) device.eyeWorldToCamera[e][i] = (i % 5 == 0);
        device.eyeWorldToCamera[e][12] = e == 0 ? 1.0f : -1.0f;  // eye at x -1 / +1
        std::memcpy(device.eyeProjection[e], Camera_GetProjection(camera), 64);
    }
    g_xrDevice = &device;
    const float centre[3] = {100, 50, 10};
    float left[3], right[3], mono[3];
    Camera_ScreenToWorldPoint(camera, left, centre, 0);
    Camera_ScreenToWorldPoint(camera, right, centre, 1);
    Camera_ScreenToWorldPoint(camera, mono, centre, 2);
    ASSERT_TRUE(Camera_IsStereoEnabled(camera, false));
    // The device's eye views are plain view matrices without the turn to the transform's +z, so a
    // point 10 units ahead has z -10.
    EXPECT_NEAR(left[2], -10, 1e-3) << "the eye views look down -z";
    EXPECT_NEAR(left[0], -1, 1e-4);
    EXPECT_NEAR(right[0], 1, 1e-4);
    EXPECT_NEAR(mono[0], 0, 1e-4);
}

TEST_F(CameraConversions, FrustumCorners) {
    const float rect[4] = {0, 0, 1, 1};
    float corners[4][3];
    Camera_CalculateFrustumCorners(camera, rect, 10, 2, corners);
    // The half height is 10 * 0.5774 = 5.77 and the half width 11.55. The expected corners begin
    // at the bottom left and go by way of the top left.
    const float h = 10 * std::tan(M_PI / 6), w = h * 2;
    const float expect[4][2] = {{-w, -h}, {-w, h}, {w, h}, {w, -h}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i][2], 10, 1e-4) << i;
        EXPECT_NEAR(corners[i][0], expect[i][0], 1e-3) << i;
        EXPECT_NEAR(corners[i][1], expect[i][1], 1e-3) << i;
    }
}

TEST_F(CameraConversions, ViewportToCameraAndFarPlaneWidth) {
    const float centre[3] = {0.5f, 0.5f, 5};
    float p[3];
    Camera_ViewportToCameraPoint(camera, p, centre);
    EXPECT_NEAR(p[0], 0, 1e-5);
    EXPECT_NEAR(p[1], 0, 1e-5);
    EXPECT_EQ(p[2], 5.0f);
    // This is 2 * 1000 * 0.5774 * 2, about 2309.
    const float expectWidth = 2 * 1000 * std::tan(M_PI / 6) * 2;
    EXPECT_NEAR(Camera_GetFarPlaneWidth(camera), expectWidth, 0.1f);
    float m[16];
    std::memcpy(m, Camera_GetProjection(camera), sizeof(m));
    // The same matrix set as a custom one sends the width through the screen-to-world path, which
    // must agree with the formula. It inverts matrices in float, and the tolerance is wider.
    Camera_SetCustomProjection(camera, m);
    EXPECT_NEAR(Camera_GetFarPlaneWidth(camera), expectWidth, 1.0f);
}

}  // namespace
}  // namespace orrery
