/*
 * Checks the predicates that decide whether a camera renders in stereo, whether it can do so in a
 * single pass, and by which method. The tests change the fixture's camera, a local XrDevice and a
 * few globals step by step and ask again after a change. The changes add up, so an expectation
 * holds only together with the lines above it, and moving or dropping a line can alter later
 * answers.
 */
#include <gtest/gtest.h>

#include "gfx/render_target_texture.h"
#include "render/camera/camera.h"
#include "render/camera/camera_test_support.h"

namespace orrery {
namespace {

class CameraStereo : public testing::CameraFixture {
protected:
    void TearDown() override {
        // StereoEnabled sets this global to 1, which would turn off the stereo kind for later
        // tests too.
        g_stereoCameraKindDisabled = 0;
        CameraFixture::TearDown();
    }
};

TEST_F(CameraStereo, StereoEnabled) {
    EXPECT_FALSE(Camera_IsStereoEnabled(camera, false));
    EXPECT_TRUE(Camera_IsStereoEnabled(camera, true));
    RenderTargetTexture texture(testing::kCameraTestLabel);
    Object_RegisterNewInstance(&texture);
    camera->targetTextureId = texture.instanceId;
    EXPECT_FALSE(Camera_IsStereoEnabled(camera, true)) << "a target texture stops it";
    camera->cameraKind = kCameraKindStereo;
    EXPECT_TRUE(Camera_IsStereoEnabled(camera, true)) << "unless the camera is of the stereo kind";
    g_stereoCameraKindDisabled = 1;
    EXPECT_FALSE(Camera_IsStereoEnabled(camera, true));
    camera->inStereoRender = 1;
    EXPECT_TRUE(Camera_IsStereoEnabled(camera, true)) << "or a stereo render runs";
    Object_UnregisterInstance(&texture);
    camera->targetTextureId = 0;

    XrDevice device;
    g_xrDevice = &device;
    EXPECT_TRUE(Camera_IsStereoEnabled(camera, false));
    device.active = 0;
    // inStereoRender is still 1 here, yet the inactive device gives false: the mark lifts the
    // target texture's bar but does not switch stereo on.
    EXPECT_FALSE(Camera_IsStereoEnabled(camera, false));
    device.active = 1;
    camera->stereoEyeMask = 0;
    EXPECT_FALSE(Camera_IsStereoEnabled(camera, false));
    g_screenState.stereo = 1;
    EXPECT_TRUE(Camera_IsStereoEnabled(camera, false));
}

TEST_F(CameraStereo, SinglePass) {
    XrDevice device;
    g_xrDevice = &device;
    // Using and supporting single pass are separate questions: the camera qualifies here although
    // the device does not support it yet.
    EXPECT_TRUE(Camera_UsesSinglePassStereo(camera)) << "eye mask 3";
    EXPECT_FALSE(Camera_SupportsSinglePassStereo(camera));
    device.supportsSinglePass = 1;
    EXPECT_TRUE(Camera_SupportsSinglePassStereo(camera));
    camera->eyeViewSource = 1;
    EXPECT_FALSE(Camera_UsesSinglePassStereo(camera)) << "custom eye views of source 1";
    camera->eyeViewSource = 2;
    EXPECT_TRUE(Camera_UsesSinglePassStereo(camera));
    camera->eyeProjectionIsImplicit = 0;
    EXPECT_FALSE(Camera_UsesSinglePassStereo(camera));
    // Eye projections that are not implicit rule single pass out; alternate projections for both
    // eyes lift that bar.
    camera->hasAlternateEyeProjection[0] = camera->hasAlternateEyeProjection[1] = 1;
    EXPECT_TRUE(Camera_UsesSinglePassStereo(camera));
    device.singlePassBlocked = 1;
    EXPECT_FALSE(Camera_UsesSinglePassStereo(camera));
}

TEST_F(CameraStereo, StereoMethodByDeviceMode) {
    XrDevice device;
    device.supportsSinglePass = 1;
    g_xrDevice = &device;
    g_capabilityRecord.preferredSinglePassMethod = 3;
    struct Case {
        int32_t mode;
        uint8_t secondMethod;
        int32_t expect;
    } cases[] = {{0, 1, 0}, {1, 0, 3}, {2, 0, 0}, {2, 1, 2}, {5, 1, 0}};
    // Mode 1 takes the preferred method, here 3; mode 2 gives 2 only with the second method
    // available; modes 0 and 5 give 0.
    for (const Case& k : cases) {
        device.stereoRenderingMode = k.mode;
        g_capabilityRecord.secondSinglePassMethod = k.secondMethod;
        EXPECT_EQ(Camera_GetStereoMethod(camera), k.expect) << k.mode;
    }
    device.stereoRenderingMode = 1;
    device.supportsSinglePass = 0;
    EXPECT_EQ(Camera_GetStereoMethod(camera), 0);
}

// Despite the name, true means that both eye views still match the device's.
TEST_F(CameraStereo, CustomEyeViews) {
    EXPECT_FALSE(Camera_TestCustomEyeViews(camera)) << "no device";
    XrDevice device;
    g_xrDevice = &device;
    for (int e = 0; e < 2; ++e)
        for (int i = 0; i < 16; ++i)
            device.eyeWorldToCamera[e][i] = camera->eyeWorldToCamera[e][i] = (i % 5 == 0);
    EXPECT_TRUE(Camera_TestCustomEyeViews(camera));
    camera->eyeWorldToCamera[1][12] = 0.5f;
    EXPECT_FALSE(Camera_TestCustomEyeViews(camera)) << "the right eye moved";
    // Put back, so that only the left eye can cause the next false.
    camera->eyeWorldToCamera[1][12] = 0;
    camera->eyeWorldToCamera[0][1] = 0.1f;
    EXPECT_FALSE(Camera_TestCustomEyeViews(camera)) << "the left eye turned";
}

}  // namespace
}  // namespace orrery
