/*
 * Tests the per-eye camera matrices against a stereo device whose matrices are set by hand. The
 * fixture prepares that device but leaves it uninstalled, so a test chooses between stored and
 * device matrices by setting g_xrDevice. Query counters and marker values show whether a getter
 * refreshed a matrix or left it alone. The last two tests follow the motion history through a
 * reset and an advance, first for a mono camera and then for a stereo one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/device/recording_device.h"
#include "math/culling.h"
#include "math/matrix_services.h"
#include "math/projection_services.h"
#include "render/camera/camera.h"
#include "render/camera/camera_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Gives the two eyes different matrices, so that a mixed-up eye index shows up as a wrong value.
class CameraEyes : public testing::CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        for (int e = 0; e < 2; ++e) {
            Matrix_Perspective(device.eyeProjection[e], 90.0f + e, 1, 0.1f, 100);
            // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, so this writes the
            // identity. Element 12, set next, is the x translation.
            for (int i = 0; i < 16; ++i) device.eyeWorldToCamera[e][i] = (i % 5 == 0);
            device.eyeWorldToCamera[e][12] = e == 0 ? 0.03f : -0.03f;
        }
    }
    XrDevice device;
};

// Passes eye 2, so the expected axes come from the mono view. The camera is placed away from the
// origin so that the translation column matters.
TEST_F(CameraEyes, TheEyeMatrixCarriesTheRayThroughThePixelAndTheCameraAxes) {
    Place(4, 5, 6);
    float cameraToWorld[16];
    Matrix_InvertAffine(Camera_GetWorldToCamera(camera), cameraToWorld);
    const float pixels[][2] = {{100, 50}, {0, 0}, {180, 90}};
    for (const auto& pixel : pixels) {
        Ray ray{};
        Camera_ScreenPointToRay(camera, &ray, pixel[0], pixel[1], 2);
        float frame[16];
        EXPECT_EQ(Camera_GetEyeMatrix(camera, frame, pixel, 2), frame);
        const float expected[16] = {cameraToWorld[0], cameraToWorld[1], cameraToWorld[2], 0,
                                    cameraToWorld[4], cameraToWorld[5], cameraToWorld[6], 0,
                                    ray.direction.x,  ray.direction.y,  ray.direction.z,  0,
                                    ray.origin.x,     ray.origin.y,     ray.origin.z,     1};
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(frame[i], expected[i]) << pixel[0] << "," << pixel[1] << " " << i;
        // The third column is the ray's direction, so its squared length has to be 1.
        EXPECT_NEAR(frame[8] * frame[8] + frame[9] * frame[9] + frame[10] * frame[10], 1.0f, 1e-5f);
    }
}

// The stored 7 must come back, and the query counter proves that the uninstalled device was not
// asked.
TEST_F(CameraEyes, WithoutADeviceTheStoredMatricesAreReturned) {
    camera->eyeWorldToCamera[0][12] = 7;
    EXPECT_EQ(Camera_GetEyeWorldToCamera(camera, 0)[12], 7.0f);
    EXPECT_EQ(device.eyeViewQueries, 0);
}

TEST_F(CameraEyes, ImplicitEyesRefreshFromTheDevice) {
    g_xrDevice = &device;
    EXPECT_FLOAT_EQ(Camera_GetEyeWorldToCamera(camera, 1)[12], -0.03f);
    EXPECT_EQ(Camera_GetEyeProjection(camera, 0)[0], device.eyeProjection[0][0]);
    EXPECT_EQ(camera->eyeProjectionValid[0], 1);
    const float* vp = Camera_GetEyeViewProjection(camera, 1);
    float expect[16];
    Matrix4x4_Multiply(device.eyeProjection[1], device.eyeWorldToCamera[1], expect);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(vp[i], expect[i]);
    // A source other than 0 turns the refresh off. Were it still on, the device's -0.03 would
    // replace the 5.
    camera->eyeViewSource = 2;
    camera->eyeWorldToCamera[1][12] = 5;
    EXPECT_EQ(Camera_GetEyeWorldToCamera(camera, 1)[12], 5.0f) << "custom views are kept";
}

TEST_F(CameraEyes, SettingOneEyeProjectionMakesBothExplicit) {
    g_xrDevice = &device;
    float m[16];
    Matrix_Perspective(m, 20, 1, 1, 10);
    Camera_SetEyeProjection(camera, 0, m);
    EXPECT_EQ(camera->eyeProjectionIsImplicit, 0);
    // The count is taken after the set, so the next read of eye 1 would raise it if that eye were
    // still implicit.
    const int queries = device.eyeProjectionQueries;
    Camera_GetEyeProjection(camera, 1);
    EXPECT_EQ(device.eyeProjectionQueries, queries) << "eye 1 is no longer refreshed either";
    EXPECT_EQ(std::memcmp(Camera_GetEyeProjection(camera, 0), m, sizeof(m)), 0);
}

TEST_F(CameraEyes, SetEyeProjectionIsRefusedWhileTheDeviceRendersSinglePass) {
    device.stereoRenderingMode = 1;
    g_xrDevice = &device;
    // Both eyes are saved, since a refused call must leave the other slot alone too.
    float before[2][16];
    std::memcpy(before, camera->eyeProjection, sizeof(before));
    LogCapture log;
    float m[16] = {};
    Camera_SetEyeProjection(camera, 1, m);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].mode, 512u);
    EXPECT_EQ(log.Entries()[0].instanceId, camera->instanceId);
    EXPECT_EQ(std::memcmp(before, camera->eyeProjection, sizeof(before)), 0);
    EXPECT_EQ(camera->eyeProjectionIsImplicit, 1);
}

// Every index here except 0 lands in slot 1. Comparing pointers rather than values proves which
// slot was used.
TEST_F(CameraEyes, EyeIndicesOutsideTheTwoSlotsStayInside) {
    g_xrDevice = &device;
    for (int32_t eye : {-7, 2, 3, 1000}) {
        EXPECT_EQ(Camera_GetEyeWorldToCamera(camera, eye), camera->eyeWorldToCamera[1]);
        EXPECT_EQ(Camera_GetEyeProjection(camera, eye), camera->eyeProjection[1]);
        EXPECT_FALSE(Camera_IsValidEye(eye));
    }
    // Index 2 is accepted here though Camera_IsValidEye rejects it, because it names the mono
    // view.
    EXPECT_TRUE(Camera_IsValidEyeOrMono(2));
    EXPECT_FALSE(Camera_IsValidEyeOrMono(3));
    EXPECT_FALSE(Camera_IsValidEyeOrMono(-1));
}

TEST_F(CameraEyes, AlternateProjections) {
    float m[16] = {};
    m[0] = 3;
    EXPECT_EQ(Camera_GetAlternateProjection(camera, 2), Camera_GetProjection(camera));
    Camera_SetAlternateProjection(camera, 2, m);
    Camera_SetAlternateProjection(camera, 0, m);
    EXPECT_EQ(Camera_GetAlternateProjection(camera, 2)[0], 3.0f);
    EXPECT_EQ(Camera_GetAlternateProjection(camera, 0)[0], 3.0f);
    // Eye 1 was given no alternate, so the lookup falls through to its regular projection slot.
    EXPECT_EQ(Camera_GetAlternateProjection(camera, 1), camera->eyeProjection[1]);
}

TEST_F(CameraEyes, MotionHistoryOfAMonoCamera) {
    RecordingGraphicsDevice graphics;
    GraphicsDevice* previous = SetGraphicsDevice(&graphics);
    Place(0, 0, 4);
    camera->hasAlternateProjection = 1;
    camera->hasAlternateEyeProjection[0] = 1;
    // A marker in the per-eye history: a reset that touched the eyes of a mono camera would
    // overwrite the 77.
    camera->previousEyeDeviceViewProjection[0][0] = 77;
    Camera_ResetMotionMatrices(camera);
    float device[16];
    std::memcpy(device, Camera_GetProjection(camera), sizeof(device));
    // The expected matrix takes the same in-place device adjustment as the code under test, and
    // worldToCamera already holds the view that the reset used.
    graphics.AdjustProjection(device);
    float expect[16];
    Matrix4x4_Multiply(device, camera->worldToCamera, expect);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(camera->previousDeviceViewProjection[i], expect[i]);
        EXPECT_FLOAT_EQ(camera->latestDeviceViewProjection[i], expect[i]);
    }
    EXPECT_EQ(camera->hasAlternateProjection, 0);
    EXPECT_EQ(camera->hasAlternateEyeProjection[0], 1) << "a mono camera keeps its per-eye state";
    EXPECT_EQ(camera->previousEyeDeviceViewProjection[0][0], 77.0f);
    // Changing the latest matrix alone makes the advance visible: the 5 must arrive in the
    // previous one.
    camera->latestDeviceViewProjection[0] = 5;
    Camera_AdvanceMotionMatrices(camera);
    EXPECT_EQ(camera->previousDeviceViewProjection[0], 5.0f);
    // The recording device is a local, so the earlier one has to be installed again before it goes
    // out of scope.
    SetGraphicsDevice(previous);
}

TEST_F(CameraEyes, MotionHistoryOfAStereoCamera) {
    g_xrDevice = &device;
    camera->hasAlternateEyeProjection[1] = 1;
    Camera_ResetMotionMatrices(camera);
    EXPECT_EQ(camera->hasAlternateEyeProjection[1], 0);
    EXPECT_EQ(std::memcmp(camera->previousEyeDeviceViewProjection, camera->latestEyeDeviceViewProjection,
                          sizeof(camera->latestEyeDeviceViewProjection)),
              0);
    // Different markers go into the eye and mono histories. Only the 8 may move, since a stereo
    // advance leaves the mono history as it was.
    camera->latestEyeDeviceViewProjection[1][3] = 8;
    camera->latestDeviceViewProjection[0] = 9;
    Camera_AdvanceMotionMatrices(camera);
    EXPECT_EQ(camera->previousEyeDeviceViewProjection[1][3], 8.0f);
    EXPECT_NE(camera->previousDeviceViewProjection[0], 9.0f);
}

}  // namespace
}  // namespace orrery
