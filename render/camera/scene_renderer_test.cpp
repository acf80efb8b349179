/*
 * Checks the capture entry point against fake projection and render steps, without drawing
 * anything. The fixture installs both steps for each test; the render step records its arguments
 * in file globals, which the tests then compare with what they passed in.
 */
#include "render/camera/scene_renderer.h"

#include <gtest/gtest.h>

#include "render/camera/camera.h"
#include "gfx/render_target_texture.h"

namespace orrery {
namespace {

struct Call {
    Camera* camera;
    RenderTargetTexture* target;
    RenderSettingsAsset* settings;
    float projection[16];
    int32_t argument;
    SceneRenderer* context;
};
int g_calls;
Call g_last;

class CameraRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter is global and outlives a fixture, so it restarts here. The recorded call is
        // not cleared; it is read only after the count proves that a call was made.
        g_calls = 0;
        steps_.Edit().getDeviceProjection = [](const Camera*, float* out) {
            for (int i = 0; i < 16; ++i) out[i] = static_cast<float>(i);
        };
        steps_.Edit().renderWithProjection = [](Camera* c, RenderTargetTexture* t, RenderSettingsAsset* s,
                                                const float* p, int32_t a, SceneRenderer* x) {
            ++g_calls;
            // The projection pointer refers to a local array of the function under test, so its
            // values are copied while the call is still running.
            g_last = {c, t, s, {}, a, x};
            for (int i = 0; i < 16; ++i) g_last.projection[i] = p[i];
        };
    }
    ScopedHooks<CameraRenderSteps> steps_{g_cameraRenderSteps};
    Camera camera_{0};
    RenderTargetTexture target_{0};
};

TEST_F(CameraRenderTest, RendersWithTheDeviceProjectionAndSharedContext) {
    CameraRender_WithDeviceProjection(nullptr, &camera_, &target_, 9);
    ASSERT_EQ(g_calls, 1);
    EXPECT_EQ(g_last.camera, &camera_);
    EXPECT_EQ(g_last.target, &target_);
    EXPECT_EQ(g_last.settings, g_renderSettings);
    EXPECT_EQ(g_last.argument, 9);
    EXPECT_EQ(g_last.context, LocalStatic_GetOrCreate());
    // The fake projection stores each index as its value, so element 7 must arrive as 7.
    EXPECT_EQ(g_last.projection[7], 7.0f);
}

TEST_F(CameraRenderTest, MissingCameraOrTargetDoesNothing) {
    CameraRender_WithDeviceProjection(nullptr, &camera_, nullptr, 0);
    CameraRender_WithDeviceProjection(nullptr, nullptr, &target_, 0);
    EXPECT_EQ(g_calls, 0);
}

}  // namespace
}  // namespace orrery
