// Stereo renders: single-pass flags by method, the passes of the multi-pass
// path, the early returns that must not leave the camera marked as rendering
// in stereo, and the settings every path gives back.
#include "render/camera/camera_stereo_render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/device/recording_device.h"
#include "render/camera/camera_test_support.h"
#include "render/device/render_device_state.h"
#include "render/render_module.h"
#include "services/logging/log_report.h"
#include "services/logging/profiler_scope.h"

namespace orrery {
namespace {

// Values copied while the callback runs. The render gives the camera's settings and the device's
// pass back before it returns, so a test could not read them afterwards.
struct Pass {
    uint32_t flags;
    int32_t devicePass;
    uint8_t culled;
    float viewTranslationX;
    uint8_t inStereoRender;
};

class RecordingCallback : public StereoRenderCallback {
public:
    void Render(Camera* camera, RenderFrameScratch* scratch, uint32_t flags) override {
        // Element 12 is the x translation of the column-major view matrix. The fixture gives the
        // eyes -0.03 and 0.03 there, so this one number tells which eye's view the camera had
        // taken.
        passes.push_back({flags, g_xrDevice->currentPass, scratch->cullingDone, camera->worldToCamera[12],
                          camera->inStereoRender});
    }
    std::vector<Pass> passes;
};

class CameraStereoRender : public testing::CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        Render_Install();
        camera->enabled = camera->active = 1;
        camera->stereoEyeMask = 3;
        for (int e = 0; e < 2; ++e) {
            for (int i = 0; i < 16; i += 5) device.eyeWorldToCamera[e][i] = device.eyeProjection[e][i] = 1.0f;
            device.eyeWorldToCamera[e][12] = e == 0 ? -0.03f : 0.03f;
            device.eyeProjection[e][14] = -0.5f;
            // With -1 in element 11 and 0 in element 15, clip w becomes -z, which turns the
            // identity into a perspective projection.
            device.eyeProjection[e][11] = -1.0f;
            device.eyeProjection[e][15] = 0.0f;
        }
        // The single-pass matrices are the left eye's, which is why the single-pass test expects
        // -0.03. 64 bytes are 16 floats.
        std::memcpy(device.singlePassView, device.eyeWorldToCamera[0], 64);
        std::memcpy(device.singlePassProjection, device.eyeProjection[0], 64);
        device.eyeTextureWidth = 1000;
        device.eyeTextureHeight = 800;
        device.passAspect[0] = device.passAspect[1] = 0.9f;
        g_xrDevice = &device;
        // The refusal is logged once per process; without this, an earlier refusal would use up
        // the one entry that the early-return test counts.
        Camera_ResetOrthographicStereoRefusalForTests();
    }
    void TearDown() override {
        // The device is a member of the fixture, so the global pointer must not outlive it. The
        // capability record is reset because a test sets a field in it that would change the
        // stereo method of later tests.
        g_xrDevice = nullptr;
        g_capabilityRecord = CapabilityRecord{};
        Render_Uninstall();
        CameraFixture::TearDown();
    }
    // The matrices are compared byte by byte, so a render that recomputes nearly equal values
    // fails as well. The caller must take its copies before the render.
    void ExpectRestored(const float* view, const float* projection, const float* nonOblique, int32_t mode) {
        EXPECT_EQ(std::memcmp(camera->worldToCamera, view, 64), 0);
        EXPECT_EQ(std::memcmp(camera->projection, projection, 64), 0);
        EXPECT_EQ(std::memcmp(camera->nonObliqueProjection, nonOblique, 64), 0);
        EXPECT_EQ(camera->projectionMode, mode);
        EXPECT_EQ(camera->inStereoRender, 0);
        EXPECT_EQ(camera->targetTexture, nullptr);
        EXPECT_EQ(camera->targetTextureId, 0);
        // One colour slot holding null is how a camera without a target of its own is stored;
        // Camera_BindTarget binds the device's default surface for it.
        EXPECT_EQ(camera->colorSurfaceCount, 1);
        EXPECT_EQ(camera->colorSurfaces[0], nullptr);
        const RectF r = Camera_ClampedPixelViewport(camera, true);
        ASSERT_GT(r.height, 0.0f);
        EXPECT_FLOAT_EQ(camera->aspect, r.width / r.height) << "the aspect follows the pixel viewport again";
        EXPECT_EQ(camera->aspectIsAutomatic, 1);
    }
    XrDevice device;
    RecordingCallback callback;
};

TEST_F(CameraStereoRender, SinglePassRendersOnceWithTheFlagsOfItsMethodAndGivesTheSettingsBack) {
    struct Case {
        int32_t deviceMode;
        uint8_t secondMethod;
        uint32_t flags;
    };
    // 6 is 4 | 2 and 260 is 4 | 256: the flag 4 that a multi-pass render carries alone, plus one
    // flag for the single-pass method.
    for (const Case& c : {Case{1, 0, 6}, Case{2, 1, 260}}) {
        device.supportsSinglePass = 1;
        device.stereoRenderingMode = c.deviceMode;
        g_capabilityRecord.secondSinglePassMethod = c.secondMethod;
        callback.passes.clear();
        // The result is dropped: a pending rebuild of the projection has to happen before the
        // fields are copied, or the comparison after the render would see it as a change.
        Camera_GetProjection(camera);
        float view[16], projection[16], nonOblique[16];
        std::memcpy(view, camera->worldToCamera, 64);
        std::memcpy(projection, camera->projection, 64);
        std::memcpy(nonOblique, camera->nonObliqueProjection, 64);
        const int32_t mode = camera->projectionMode;
        float position[3];
        Camera_GetWorldPosition(camera, position);
        // Moved 5 units off, so the equality after the render can hold only if the render wrote
        // the position.
        camera->lastPosition[0] = position[0] + 5.0f;
        Camera_RenderStereo(camera, &callback);
        EXPECT_EQ(camera->lastPosition[0], position[0]) << "the render brings the camera's velocity up to date";
        ASSERT_EQ(callback.passes.size(), 1u) << c.flags;
        EXPECT_EQ(callback.passes[0].flags, c.flags);
        EXPECT_EQ(callback.passes[0].culled, 1) << "one culling serves both eyes";
        EXPECT_EQ(callback.passes[0].inStereoRender, 1);
        EXPECT_FLOAT_EQ(callback.passes[0].viewTranslationX, -0.03f);
        EXPECT_EQ(RenderDeviceState_Get()->eyes.stereoEyeMask, 3);
        ExpectRestored(view, projection, nonOblique, mode);
    }
}

TEST_F(CameraStereoRender, MultiPassRendersTheEyesTheMaskLeaves) {
    struct Case {
        int32_t eyeMask;
        int32_t firstPass;
        std::vector<int32_t> devicePasses;
    };
    device.passBase = 10;
    // The expected pass is passBase plus the eye index: mask 2 leaves the right eye, 10 + 1 = 11;
    // mask 1 leaves the left, 10 + 0 = 10.
    const Case cases[] = {
        {2, 0, {11}},
        {1, 0, {10}},
        {3, 2, {}},  // the device's range is empty: nothing is rendered, the camera is still restored
    };
    for (const Case& c : cases) {
        camera->stereoEyeMask = c.eyeMask;
        // With mask 3 and source 0 the camera would qualify for single pass; source 1 rules that
        // out, as the CameraStereo tests show.
        camera->eyeViewSource = c.eyeMask == 3 ? 1 : 0;  // not single pass
        device.firstPass = c.firstPass;
        callback.passes.clear();
        // This test registers no texture with this id. The render must leave 0 in its place even
        // when no pass runs.
        camera->targetTextureId = 4242;
        camera->hasAlternateEyeProjection[1] = c.eyeMask == 2 ? 1 : 0;
        camera->alternateEyeProjection[1][0] = 7.0f;
        // Cleared each round, so a 1 found after the render was set by the render; the 7 in
        // element 0 shows that the right eye's matrix was copied.
        camera->hasAlternateProjection = 0;
        Camera_RenderStereo(camera, &callback);
        std::vector<int32_t> devicePasses;
        for (const Pass& p : callback.passes) {
            devicePasses.push_back(p.devicePass);
            EXPECT_EQ(p.flags, 4u);
            EXPECT_EQ(p.culled, 1) << "each eye is culled for itself";
            EXPECT_EQ(p.inStereoRender, 0);
        }
        EXPECT_EQ(devicePasses, c.devicePasses) << "eye mask " << c.eyeMask;
        if (c.eyeMask == 2) {
            EXPECT_FLOAT_EQ(callback.passes[0].viewTranslationX, 0.03f);
            EXPECT_EQ(camera->hasAlternateProjection, 1) << "the right eye's alternate projection stays";
            EXPECT_EQ(camera->alternateProjection[0], 7.0f);
        }
        EXPECT_EQ(device.currentPass, 10) << "the device is back at its base pass";
        EXPECT_EQ(camera->targetTextureId, 0);
        EXPECT_EQ(camera->inStereoRender, 0);
    }
}

// Both paths take the camera's motion since its last render, and end with
// the camera's own target bound again (the display: the render left the
// camera without a texture); each multi-pass pass start is bracketed by a
// profiling sample.
TEST_F(CameraStereoRender, EveryRenderTakesTheMotionAndBindsThePlainTargetAfter) {
    RecordingGraphicsDevice graphics;
    GraphicsDevice* previous = SetGraphicsDevice(&graphics);
    for (const bool singlePass : {true, false}) {
        SCOPED_TRACE(singlePass ? "single pass" : "multi pass");
        device.supportsSinglePass = singlePass ? 1 : 0;
        device.stereoRenderingMode = singlePass ? 1 : 0;
        camera->eyeViewSource = singlePass ? 0 : 1;
        for (float& p : camera->lastPosition) p = 5.0f;
        graphics.ClearRecords();
        // The totals keep counting across renders, so only the difference over one render is
        // compared. Begun and ended are checked apart, which exposes a sample left open.
        const ProfilerScopeTotals before = ProfilerScope_Totals();
        callback.passes.clear();
        Camera_RenderStereo(camera, &callback);
        ASSERT_FALSE(callback.passes.empty());
        float position[3];
        Camera_GetWorldPosition(camera, position);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(camera->lastPosition[i], position[i]);
        const ProfilerScopeTotals after = ProfilerScope_Totals();
        const uint64_t samples = singlePass ? 0 : callback.passes.size();
        EXPECT_EQ(after.begun - before.begun, samples);
        EXPECT_EQ(after.ended - before.ended, samples);
        const auto binds = graphics.Calls<device_call::SetRenderTargets>();
        ASSERT_FALSE(binds.empty());
        EXPECT_EQ(binds.back().colors[0].isDisplay, 1);
    }
    SetGraphicsDevice(previous);
}

TEST_F(CameraStereoRender, EarlyReturnsRenderNothingAndLeaveNoStereoMark) {
    device.active = 0;
    Camera_RenderStereo(camera, &callback);
    EXPECT_TRUE(callback.passes.empty());
    EXPECT_EQ(camera->inStereoRender, 0);

    device.active = 1;
    camera->orthographic = 1;
    // A second camera tells once per process from once per camera; the instance id below shows
    // that the first refusal was the logged one.
    Camera* second = Camera_Create(testing::kCameraTestLabel);
    Camera_Reset(second);
    second->orthographic = 1;
    second->stereoEyeMask = 3;
    LogCapture log;
    Camera_RenderStereo(camera, &callback);
    Camera_RenderStereo(second, &callback);
    EXPECT_TRUE(callback.passes.empty());
    EXPECT_EQ(camera->inStereoRender, 0);
    EXPECT_EQ(second->inStereoRender, 0);
    ASSERT_EQ(log.Count(), 1u) << "logged once per process";
    EXPECT_EQ(log.Entries()[0].instanceId, camera->instanceId);
    Camera_Destroy(second);
    Camera_RenderStereo(camera, nullptr);  // no callback: nothing at all
}

}  // namespace
}  // namespace orrery
