/*
 * Checks how a camera's target size, pixel rectangle, render rectangle, frustum size and ability
 * to render follow from its own fields and from global display, scaler, stereo and screen state.
 * The fixture adds a registered render texture to the shared camera, and its helpers write sizes
 * and the normalized viewport straight into the fields. Within a test, inputs change step by step,
 * so later expectations rest on state that earlier lines left in place. Sizes of 1920 and 960 are
 * the full and half width of the screen a test starts with.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/device/render_surface.h"
#include "gfx/render_target_texture.h"
#include "math/projection_services.h"
#include "render/camera/camera.h"
#include "render/camera/camera_test_support.h"

namespace orrery {
namespace {

class CameraViewport : public testing::CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        texture = std::make_unique<RenderTargetTexture>(testing::kCameraTestLabel);
        // The camera names its target by instance id, so the texture has to be registered before
        // that id can lead back to it.
        Object_RegisterNewInstance(texture.get());
    }
    void TearDown() override {
        // Unregistering comes while the texture is still alive; the unique_ptr frees it only when
        // the fixture itself is destroyed.
        Object_UnregisterInstance(texture.get());
        CameraFixture::TearDown();
    }
    void TargetTexture(int32_t w, int32_t h) {
        texture->desc.width = w;
        texture->desc.height = h;
        // Sets the id alone. The separate targetTexture pointer, which the render rectangle tests
        // use, is left as it was.
        camera->targetTextureId = texture->instanceId;
    }
    void Viewport(float x, float y, float w, float h) {
        const float v[4] = {x, y, w, h};
        std::memcpy(camera->normalizedViewport, v, sizeof(v));
    }
    std::unique_ptr<RenderTargetTexture> texture;
};

TEST_F(CameraViewport, ViewportRectOnARenderTexture) {
    TargetTexture(200, 100);
    Viewport(0.25f, 0.5f, 0.5f, 0.5f);
    RectInt r;
    Camera_GetViewportRect(camera, &r, false);
    // x is 0.25 * 200 and y is 0.5 * 100, both 50; the size is 0.5 * 200 by 0.5 * 100.
    EXPECT_EQ(r.x, 50);
    EXPECT_EQ(r.y, 50);
    EXPECT_EQ(r.width, 100);
    EXPECT_EQ(r.height, 50);
}

TEST_F(CameraViewport, TargetSizeRules) {
    // Render texture: descriptor size unless scaled.
    TargetTexture(200, 100);
    texture->dynamicallyScaled = 1;
    // Both factors halve the size, yet the first call still gets 200 because its last argument
    // does not ask for scaling; the second turns 200 x 100 into 100 x 50.
    g_resolutionScaler.widthFactor = g_resolutionScaler.heightFactor = 0.5f;
    RectF t = Camera_GetTargetSize(camera, 0, false, false);
    EXPECT_EQ(t.width, 200.0f);
    t = Camera_GetTargetSize(camera, 0, false, true);
    EXPECT_EQ(t.width, 100.0f);
    EXPECT_EQ(t.height, 50.0f);
    // Id 0 detaches the texture, which would otherwise decide the size before any display is
    // looked at.
    camera->targetTextureId = 0;

    // Display table: display 2 of 3 (main screen on display 0).
    g_displayTable.count = 3;
    g_displayTable.displays[2].renderingWidth = 640;
    g_displayTable.displays[2].renderingHeight = 480;
    g_displayTable.mainScreenDisplay = 0;
    camera->targetDisplay = 2;
    t = Camera_GetTargetSize(camera, 0, false, false);
    EXPECT_EQ(t.width, 640.0f);
    EXPECT_EQ(t.height, 480.0f);

    // Anything outside 0..count-1, or the main screen's display, is the screen.
    g_screenState.width = 800;
    g_screenState.height = 600;
    // 3 equals the count and so is the first index past the end; the negative values check the
    // lower bound.
    for (int32_t display : {-1, -100, 3, 8, 1000}) {
        camera->targetDisplay = display;
        t = Camera_GetTargetSize(camera, 0, false, false);
        EXPECT_EQ(t.width, 800.0f) << display;
    }
    // Display 2 is a valid index with a 640 x 480 entry, but as the main screen's display it now
    // yields the screen's 800.
    g_displayTable.mainScreenDisplay = 2;
    camera->targetDisplay = 2;
    EXPECT_EQ(Camera_GetTargetSize(camera, 0, false, false).width, 800.0f);

    // The stereo device's eye texture when allowed and the device is enabled.
    XrDevice device;
    device.eyeTextureWidth = 1440;
    device.eyeTextureHeight = 1600;
    g_xrDevice = &device;
    // The third argument admits the eye texture: with it the width is 1440, without it the
    // screen's 800, though the device is installed both times.
    EXPECT_EQ(Camera_GetTargetSize(camera, 0, true, false).width, 1440.0f);
    EXPECT_EQ(Camera_GetTargetSize(camera, 0, false, false).width, 800.0f);
    device.enabled = 0;
    EXPECT_EQ(Camera_GetTargetSize(camera, 0, true, false).width, 800.0f);
}

TEST_F(CameraViewport, ExplicitColourSurfaces) {
    RenderSurface surface{};
    surface.width = 300;
    surface.height = 200;
    surface.liveWidth = 30;
    surface.liveHeight = 20;
    camera->colorSurfaces[0] = &surface;
    EXPECT_EQ(Camera_GetTargetSize(camera, 0, false, true).width, 300.0f);
    // With this flag set, a scaled request returns the surface's stored 30 and an unscaled one
    // still returns 300.
    surface.flags = 0x100000;
    EXPECT_EQ(Camera_GetTargetSize(camera, 0, false, true).width, 30.0f) << "stored scaled size";
    EXPECT_EQ(Camera_GetTargetSize(camera, 0, false, false).width, 300.0f);
    // Under this flag the stored 30 is not used; the scaler's factor gives 300 * 0.5 = 150.
    surface.flags = 0x100;
    g_resolutionScaler.widthFactor = 0.5f;
    EXPECT_EQ(Camera_GetTargetSize(camera, 0, false, true).width, 150.0f) << "through the scaler";
    // Flag and factor stay set, so the change from 150 to the screen's 1920 comes from this field
    // alone.
    surface.isDisplaySurface = 1;
    EXPECT_EQ(Camera_GetTargetSize(camera, 0, false, true).width, 1920.0f) << "a back buffer is skipped";
}

TEST_F(CameraViewport, PixelRectClamp) {
    struct Case {
        float v[4];
        float left, width;
    } cases[] = {
        {{0.5f, 0, 1, 1}, 50, 50},
        {{-0.5f, 0, 1, 1}, 0, 50},
        {{1.2f, 0, 1, 1}, 100, 0},
    };
    const RectF target{0, 0, 100, 50};
    // The edges are clamped to the target, not the origin alone. A viewport from -0.5 to 0.5
    // becomes 0 to 50, where clamping only x would leave a width of 100; one from 1.2 to 2.2
    // collapses onto the right edge at 100 with width 0.
    for (const Case& k : cases) {
        const RectF r = Camera_PixelRect(target, k.v);
        EXPECT_EQ(r.x, k.left);
        EXPECT_EQ(r.width, k.width);
        EXPECT_EQ(r.height, 50.0f);
    }
    // {10.5, 0, 20, 10}: x 11, width 31 - 11.
    TargetTexture(100, 100);
    Viewport(0.105f, 0, 0.2f, 0.1f);
    RectInt p;
    Camera_GetViewportRect(camera, &p, false);
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.width, 20);
    // Halves round upward, also below zero: -0.5 gives 0, where std::round would give -1.
    EXPECT_EQ(Camera_RoundToInt(-0.5f), 0);
    EXPECT_EQ(Camera_RoundToInt(-0.6f), -1);
}

TEST_F(CameraViewport, CanRender) {
    struct Case {
        const char* name;
        float v[4];
        bool ortho;
        float nearClip, farClip;
        bool expect;
    } cases[] = {
        {"full", {0, 0, 1, 1}, false, 0.3f, 1000, true},
        {"entirely right", {1, 0, 1, 1}, false, 0.3f, 1000, false},
        {"entirely left", {-1, 0, 1, 1}, false, 0.3f, 1000, false},
        {"zero width", {0, 0, 0, 1}, false, 0.3f, 1000, false},
        {"entirely above", {0, 1, 1, 1}, false, 0.3f, 1000, false},
        {"near at far", {0, 0, 1, 1}, false, 5, 5, false},
        {"zero near perspective", {0, 0, 1, 1}, false, 0, 5, false},
        {"zero near orthographic", {0, 0, 1, 1}, true, 0, 5, true},
    };
    for (const Case& k : cases) {
        Viewport(k.v[0], k.v[1], k.v[2], k.v[3]);
        camera->orthographic = k.ortho;
        camera->nearClip = k.nearClip;
        camera->farClip = k.farClip;
        // The viewport must overlap the target with a nonzero area, so one that merely touches an
        // edge, such as x from 1 to 2, fails. The near plane must lie before the far plane, and a
        // near plane of 0 is accepted only for an orthographic camera.
        EXPECT_EQ(Camera_CanRender(camera), k.expect) << k.name;
    }
    // An orthographic stereo-masked camera without a target texture cannot
    // render while the stereo device is enabled.
    Viewport(0, 0, 1, 1);
    camera->orthographic = 1;
    XrDevice device;
    // The loop's last case left an orthographic camera that could render, so the installed device
    // is what turns the answer to false.
    g_xrDevice = &device;
    EXPECT_FALSE(Camera_CanRender(camera));
    TargetTexture(10, 10);
    EXPECT_TRUE(Camera_CanRender(camera));
}

TEST_F(CameraViewport, FrustumSizeAtDistance) {
    float size[2];
    Camera_GetFrustumSizeAtDistance(camera, size, 0, 10, 2);
    // Half of a 60 degree vertical angle is 30, so the height at distance 10 is 2 * 10 * tan 30,
    // about 11.55; the aspect of 2 doubles it for the width.
    EXPECT_NEAR(size[1], 20 * std::tan(30.0 * M_PI / 180), 1e-4);
    EXPECT_NEAR(size[0], 2 * size[1], 1e-4);
    camera->orthographic = 1;
    Camera_GetFrustumSizeAtDistance(camera, size, 0, 10, 2);
    EXPECT_EQ(size[1], 10.0f);
    EXPECT_EQ(size[0], 20.0f);
    // A custom matrix without off-diagonal terms: the angle from P[1][1].
    float p[16];
    Matrix_Perspective(p, 90, 1.5f, 1, 100);
    Camera_SetCustomProjection(camera, p);
    // The custom matrix wins over the orthographic setting still in force. Its 90 degree angle
    // gives 2 * 4 * tan 45 = 8, and its own aspect gives 8 * 1.5 = 12; the 99 passed in has no
    // effect.
    Camera_GetFrustumSizeAtDistance(camera, size, 0, 4, 99);
    EXPECT_NEAR(size[1], 8, 1e-4);
    EXPECT_NEAR(size[0], 12, 1e-4);
    // With a skew: measured on world points at the distance.
    camera->orthographic = 0;
    // One small off-diagonal term is enough to leave the shortcut through P[1][1]. It hardly
    // changes the extent, so the same 8 and 12 are expected within a wider tolerance.
    p[8] = 0.001f;
    Camera_SetCustomProjection(camera, p);
    Camera_GetFrustumSizeAtDistance(camera, size, 0, 4, 99);
    EXPECT_NEAR(size[1], 8, 1e-2);
    EXPECT_NEAR(size[0], 12, 1e-2);
}

TEST_F(CameraViewport, RenderRectOfAnIntermediateTexture) {
    RenderTargetTexture intermediate(testing::kCameraTestLabel);
    intermediate.desc.width = 64;
    intermediate.desc.height = 32;
    // The texture is handed over by pointer and never registered, so the rectangle has to come
    // from this field and not from an id lookup.
    camera->targetTexture = &intermediate;
    RectF r;
    Camera_GetRenderRect(camera, &r);
    EXPECT_EQ(r.width, 64.0f);
    EXPECT_EQ(r.height, 32.0f);
    camera->targetTexture = nullptr;
    Viewport(0, 0, 0.5f, 1);
    Camera_GetRenderRect(camera, &r);
    EXPECT_EQ(r.width, 960.0f);
}

TEST_F(CameraViewport, StereoRenderIntoALayeredTargetUsesThePixelRectWhenTheDeviceCan) {
    RenderTargetTexture layered(testing::kCameraTestLabel);
    layered.desc.width = 64;
    layered.desc.height = 32;
    // Half the screen is 960 and the target is 64 wide, so the width alone tells which source
    // supplied the rectangle.
    Viewport(0, 0, 0.5f, 1);
    camera->targetTexture = &layered;
    struct Case {
        const char* name;
        uint8_t inStereoRender;
        int32_t dimension;
        bool feature;
        float width;
    };
    // The pixel rectangle needs a stereo render, dimension 5 and the device feature together. The
    // first case has all three, and each of the others drops exactly one.
    const Case cases[] = {
        {"layered stereo, feature present", 1, 5, true, 960.0f},
        {"layered stereo, no feature", 1, 5, false, 64.0f},
        {"plain 2D target in stereo", 1, 2, true, 64.0f},
        {"layered target outside a stereo render", 0, 5, true, 64.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->inStereoRender = c.inStereoRender;
        layered.desc.dimension = c.dimension;
        // The feature is bit 8 of the mask; the other bits are cleared in every case.
        g_capabilityRecord.graphicsFeatures = c.feature ? 1ull << 8 : 0;
        RectF r;
        Camera_GetRenderRect(camera, &r);
        EXPECT_EQ(r.width, c.width);
    }
    // The target is a local that dies before TearDown runs, so the camera must not keep pointing
    // at it.
    camera->targetTexture = nullptr;
    camera->inStereoRender = 0;
}

}  // namespace
}  // namespace orrery
