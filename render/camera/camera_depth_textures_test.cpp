/*
 * Checks how a camera's depth-texture mode is stored and which textures a render then makes from
 * it. The mode tests call the setter with a replaced script hook and a log capture. The render
 * tests run the whole decision against a recording pool and device, then read the outcome from a
 * trace of passes and events. Settings and devices are local objects reached through globals, so
 * the order in which a test sets and resets them matters.
 */
#include <gtest/gtest.h>

#include "gfx/material.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "render/camera/camera_render_test_support.h"
#include "render/camera/camera_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class CameraDepthTextureMode : public testing::CameraFixture {
protected:
    ScopedHooks<CameraScriptHooks> scriptHooks_{g_cameraScriptHooks};
};

TEST_F(CameraDepthTextureMode, MotionVectorsAlwaysComeWithDepth) {
    // Static because the hook is a plain function pointer and its lambda cannot capture locals;
    // the count is therefore reset by hand.
    static Camera* notified;
    static int notifications;
    notifications = 0;
    scriptHooks_.Edit().depthTextureModeChanged = [](Camera* c) {
        notified = c;
        ++notifications;
    };
    struct Case {
        int32_t mode, stored;
        bool warns;
    };
    // Only modes with bit 4 and without bit 1 change and warn: 4 | 1 = 5 and 6 | 1 = 7. Mode 2 has
    // no motion vectors, and 5 and 7 already include depth.
    const Case cases[] = {{4, 5, true},  {6, 7, true},  {5, 5, false},
                          {0, 0, false}, {2, 2, false}, {7, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        LogCapture log;
        Camera_SetDepthTextureMode(camera, c.mode);
        EXPECT_EQ(camera->depthTextureMode, c.stored);
        // Fatal on purpose of the next lines, which read entry 0. The capture is created inside
        // the loop, so the count belongs to one case.
        ASSERT_EQ(log.Count(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_EQ(log.Entries()[0].mode, 512u);
            EXPECT_EQ(log.Entries()[0].instanceId, camera->instanceId);
            EXPECT_NE(log.Entries()[0].message.find(Object_GetName(entity.get())), std::string::npos);
        }
    }
    EXPECT_EQ(notified, camera);
    EXPECT_EQ(notifications, static_cast<int>(std::size(cases)));
}

class CameraDepthTextures : public testing::CameraRenderFixture {
protected:
    // The records are cleared before the run, not after it, so the assertions can still read them
    // once the textures have been released.
    void Decide() {
        trace.clear();
        pool.requests.clear();
        Camera_RenderDepthTextures(camera, &scratch, WorkBuffer136K_Get(&scratch), kRenderFlagPerFrame);
        Camera_ReleaseRenderTemporaries(camera);
    }
    bool Drew(const char* what) const { return TraceIndex(what) >= 0; }
};

TEST_F(CameraDepthTextures, WhichTexturesARenderMakes) {
    Shader shader(testing::kCameraTestLabel);
    Object_RegisterNewInstance(&shader);
    RenderSettingsRecord settings;
    settings.depthNormalsShaderMode = 1;
    settings.depthNormalsShaderId = shader.instanceId;
    g_globalRenderSettings = &settings;
    struct Case {
        const char* name;
        int32_t mode;
        int32_t path;
        uint8_t deferredDepth;
        bool depth, normals;
    };
    // In the fifth case the camera asks for depth-normals (2) only. Deferred without its own depth
    // adds bit 1, making 3, and then drops bit 2, so the depth pass alone is drawn.
    const Case cases[] = {
        {"forward, depth", 1, 1, 1, true, false},
        {"forward, depth-normals", 2, 1, 1, false, true},
        {"path 2 is path 1", 3, 2, 1, true, true},
        {"deferred makes its own depth", 3, 3, 1, false, false},
        {"deferred without its own depth", 2, 3, 0, true, false},
        {"nothing asked", 0, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->depthTextureMode = c.mode;
        camera->renderingPath = c.path;
        g_capabilityRecord.deferredDepth = c.deferredDepth;
        Decide();
        EXPECT_EQ(Drew("depth pass"), c.depth);
        EXPECT_EQ(Drew("tag render"), c.normals);
        EXPECT_EQ(Drew("event 0"), c.depth);
        EXPECT_EQ(Drew("event 2"), c.normals);
    }
    // The global points at a local record and must be cleared before that goes out of scope.
    g_globalRenderSettings = nullptr;
    Object_UnregisterInstance(&shader);
}

TEST_F(CameraDepthTextures, TheDepthFeatureBitNeverForAnOrthographicCamera) {
    GlobalRenderState* state = GlobalRenderState_Get();
    camera->depthTextureMode = 1;
    Decide();
    EXPECT_TRUE(GlobalRenderState_HasFeature(state, kFeatureDepthTexture));
    // The first run leaves the bit set, so the second also proves that it gets cleared. The depth
    // texture itself is still drawn; only the feature is withheld.
    camera->orthographic = 1;
    Decide();
    EXPECT_TRUE(Drew("depth pass"));
    EXPECT_FALSE(GlobalRenderState_HasFeature(state, kFeatureDepthTexture));
}

TEST_F(CameraDepthTextures, ScreenShadowsAskForDepthUnlessAReplacementShaderBlocksIt) {
    Shader replacement(testing::kCameraTestLabel);
    // The test leaves the camera's own mode alone, so the shadows are what brings the depth pass
    // in.
    scratch.shadowDepthNeeded = 1;
    Decide();
    EXPECT_TRUE(Drew("depth pass")) << "screen shadows need the depth texture";
    scratch.replacementShader = &replacement;
    scratch.replacementShaderBlocksDepth = 1;
    Decide();
    EXPECT_FALSE(Drew("depth pass"));
    // The scratch record belongs to the fixture and outlives the local shader, so the pointer is
    // dropped here.
    scratch.replacementShader = nullptr;
}

TEST_F(CameraDepthTextures, StereoArrayEyeTexturesMakeTwoSliceDepthTextures) {
    XrDevice xr;
    xr.eyeTextureWidth = 1000;
    xr.eyeTextureHeight = 800;
    xr.eyeTextureDimension = 5;
    xr.eyeUsage = 3;
    // Unlike the tier's format, so the check below would notice if the depth texture took the
    // device's value.
    xr.depthFormat = 99;
    g_xrDevice = &xr;
    g_screenState.stereo = 1;
    camera->cameraKind = kCameraKindStereo;
    camera->depthTextureMode = 1;
    // Halves the width only: 1000 * 0.5 = 500, while the height stays at 800.
    camera->normalizedViewport[2] = 0.5f;
    Decide();
    ASSERT_EQ(pool.requests.size(), 1u);
    const testing::PoolRequest& r = pool.requests[0];
    EXPECT_EQ(r.width, 500);
    EXPECT_EQ(r.height, 800);
    EXPECT_EQ(r.slices, 2);
    EXPECT_EQ(r.flags & 0x20u, 0x20u);
    EXPECT_EQ(r.formatValue, 0);
    EXPECT_EQ(r.depthValue, g_capabilityRecord.depthFormat)
        << "the depth texture keeps the tier's depth format";
    const auto binds = device.Calls<device_call::SetRenderTargets>();
    ASSERT_FALSE(binds.empty());
    EXPECT_EQ(binds[0].slice, -1) << "bound with all slices";
    EXPECT_EQ(xr.applyViewportCalls, 1) << "the eye draws cover the camera's viewport";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(xr.appliedViewport[i], camera->normalizedViewport[i]);
    ASSERT_EQ(pool.returned.size(), 1u);
    EXPECT_EQ(pool.returned[0]->sampler.filterMode, 0) << "depth is point-sampled";

    // g_xrDevice is still set for this run, so an unchanged call count shows that the viewport
    // depends on the camera being stereo, not merely on a device being there.
    g_screenState.stereo = 0;
    camera->stereoEyeMask = 0;  // the device no longer makes the camera stereo
    Decide();
    EXPECT_EQ(xr.applyViewportCalls, 1) << "a mono camera leaves the stereo device alone";
}

TEST_F(CameraDepthTextures, NoPooledTextureMeansNoDrawNoEventsNoProperty) {
    // The failure comes after the decision to draw, so the empty trace shows that not even the
    // first event ran.
    pool.fail = true;
    camera->depthTextureMode = 1;
    Decide();
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(RenderState_GetGlobalTexture(GlobalRenderState_Get(), kDepthTextureProperty), nullptr);
}

}  // namespace
}  // namespace orrery
