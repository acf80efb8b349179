/*
 * Exercises the physical camera: switching modes, the two-way link between focal length and field
 * of view, the gate-fitted shift and angle, and the stereo device's control over the field of
 * view. Expected angles come from half the gate height over the focal length, with a 36 by 24
 * sensor and a default length of 50. Setter tests also count notifications, since a repeated value
 * must mark the projection dirty without announcing a change.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "objects/identity/change_notification.h"
#include "render/camera/camera.h"
#include "render/camera/camera_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr double kDeg = M_PI / 180.0;

class CameraPhysical : public testing::CameraFixture {
protected:
    // The refusal latch outlives a test, so it is cleared each time; otherwise the log count would
    // depend on which test ran first.
    void SetUp() override {
        CameraFixture::SetUp();
        Camera_ResetFieldOfViewRefusalForTests();
    }
};

TEST_F(CameraPhysical, SwitchingOnMakesAnOrthographicCameraPerspective) {
    camera->orthographic = 1;
    camera->focalLength = 50;
    Camera_SwitchLensModel(camera, true);
    EXPECT_EQ(camera->projectionMode, kProjectionPhysical);
    EXPECT_EQ(camera->orthographic, 0);
    EXPECT_NEAR(camera->fieldOfView, 2 * std::atan(12.0 / 50) / kDeg, 1e-4);
    Camera_SwitchLensModel(camera, false);
    EXPECT_EQ(camera->projectionMode, kProjectionStandard);
    // Set directly to show that switching off is ignored outside physical mode instead of forcing
    // standard mode.
    camera->projectionMode = kProjectionCustom;
    Camera_SwitchLensModel(camera, false);
    EXPECT_EQ(camera->projectionMode, kProjectionCustom) << "off only leaves physical mode";
}

TEST_F(CameraPhysical, AFocalLengthTooShortIsRaised) {
    camera->focalLength = 1e-6f;
    Camera_SwitchLensModel(camera, true);
    const float raised = camera->focalLength;
    // The shortest length allowed is half the sensor height, 12, over the tangent of half the
    // widest angle; the field of view then lands on that maximum.
    EXPECT_NEAR(raised, 12 / std::tan(kCameraMaxFieldOfView * 0.5 * kDeg), 1e-3);
    EXPECT_NEAR(camera->fieldOfView, kCameraMaxFieldOfView, 1e-2);
    // Already physical, so the call returns early and the raised length is not processed again.
    Camera_SwitchLensModel(camera, true);
    EXPECT_EQ(camera->focalLength, raised);
}

TEST_F(CameraPhysical, GateOfTheEffectiveValues) {
    camera->projectionMode = kProjectionPhysical;
    camera->gateFit = 0;
    camera->aspect = 3;  // twice the sensor aspect: r = 2
    camera->lensShift[0] = 0.2f;
    camera->lensShift[1] = 0.2f;
    // Gate 0 takes the vertical path: the x shift becomes 0.2 / 2 = 0.1, y stays 0.2 and the gate
    // height stays 24.
    Camera_ApplyLensFit(camera);
    EXPECT_FLOAT_EQ(camera->physicalLensShift[0], 0.1f);
    EXPECT_FLOAT_EQ(camera->physicalLensShift[1], 0.2f);
    EXPECT_NEAR(camera->physicalFieldOfView, 2 * std::atan(12.0 / 50) / kDeg, 1e-4);
    camera->gateFit = 2;
    // The horizontal path keeps x, doubles y to 0.4 and uses a gate height of 36 / 3 = 12, hence
    // the 6 / 50 in the angle.
    Camera_ApplyLensFit(camera);
    EXPECT_FLOAT_EQ(camera->physicalLensShift[0], 0.2f);
    EXPECT_FLOAT_EQ(camera->physicalLensShift[1], 0.4f);
    EXPECT_NEAR(camera->physicalFieldOfView, 2 * std::atan(6.0 / 50) / kDeg, 1e-4);
    float offset[3], shift[2];
    Camera_GetLensViewSize(camera, offset);
    const double t = 2 * std::tan(camera->physicalFieldOfView * 0.5 * kDeg);
    EXPECT_NEAR(offset[0], t * 0.2 * 3, 1e-5);
    EXPECT_NEAR(offset[1], t * 0.4, 1e-5);
    EXPECT_EQ(offset[2], 1.0f);
    EXPECT_FLOAT_EQ(Camera_GetEffectiveLensShift(camera, shift)[1], 0.4f);
    camera->projectionMode = kProjectionStandard;
    // The fitted shifts are still stored from before, but outside physical mode the getters ignore
    // them.
    Camera_GetLensViewSize(camera, offset);
    EXPECT_EQ(offset[0], 0.0f);
    EXPECT_EQ(Camera_GetEffectiveLensShift(camera, shift)[1], kCameraDefaultLensShift[1]);
}

TEST_F(CameraPhysical, SetFieldOfView) {
    testing::CameraNotificationCounter notifications;
    camera->projectionDirty = 0;
    Camera_StoreFieldOfView(camera, 60);
    EXPECT_EQ(camera->projectionDirty, 1) << "dirty even when equal";
    EXPECT_EQ(notifications.count, 0) << "but no notification";
    // 500 is clamped before it is compared and stored, so the one notification belongs to a real
    // change from 60 to the maximum.
    Camera_StoreFieldOfView(camera, 500);
    EXPECT_EQ(notifications.count, 1);
    EXPECT_EQ(camera->fieldOfView, kCameraMaxFieldOfView);
    camera->projectionMode = kProjectionPhysical;
    Camera_StoreFieldOfView(camera, 40);
    EXPECT_NEAR(camera->focalLength, 12 / std::tan(20 * kDeg), 1e-3);
}

TEST_F(CameraPhysical, TheDeviceDrivesTheFieldOfView) {
    entity->SetName("Main Camera");
    XrDevice device;
    device.drivesFieldOfView = 1;
    device.fieldOfView = 100;
    g_xrDevice = &device;
    LogCapture log;
    Camera_StoreFieldOfView(camera, 30);
    // The second refused call shows that the latch, not the value, limits the log to one entry.
    Camera_StoreFieldOfView(camera, 31);
    EXPECT_EQ(camera->fieldOfView, 60.0f) << "refused";
    EXPECT_EQ(log.Count(), 1u) << "logged once per process";
    EXPECT_TRUE(log.Contains("'Main Camera'"));
    EXPECT_EQ(Camera_GetFieldOfViewXR(camera), 100.0f);
    EXPECT_EQ(camera->fieldOfViewBeforeOverride, 60.0f);
    // The repeated read finds 100 already stored, so the saved 60 must not be overwritten.
    EXPECT_EQ(Camera_GetFieldOfViewXR(camera), 100.0f);
    EXPECT_EQ(camera->fieldOfViewBeforeOverride, 60.0f);
    // For this kind the getter returns the stored field without asking the device, and the setter
    // works again.
    camera->cameraKind = kCameraKindCapture;
    EXPECT_EQ(Camera_GetFieldOfViewXR(camera), 100.0f) << "kept from the last override";
    Camera_StoreFieldOfView(camera, 30);
    EXPECT_EQ(camera->fieldOfView, 30.0f) << "a capture camera is not driven";
}

}  // namespace
}  // namespace orrery
