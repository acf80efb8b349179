/*
 * Checks the view state, point projection, oblique projection, target buffer checks and target
 * queries of a camera whose 800 x 600 target texture is found through its instance id. The first
 * fixture owns and registers that texture; the tests then change the viewport, the projection or
 * the target and compare the outcome with hand-worked figures or with a second way of computing
 * it. The two buffer tests install a recording device globally and put the previous one back
 * before theirs goes out of scope. The second fixture swaps the scene step and the settings hooks
 * for functions that trace and count, to show that pending settings are applied once and ahead of
 * the scene.
 */
#include "render/camera/camera_target_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gfx/device/recording_device.h"
#include "gfx/device/render_surface.h"
#include "gfx/render_target_texture.h"
#include "services/logging/log_report.h"
#include "math/projection_services.h"
#include "render/camera/camera_render_path.h"
#include "render/camera/camera_test_support.h"
#include "render/camera/camera_render_test_support.h"
#include "gfx/render_settings.h"
#include "gfx/targets/screen_manager.h"

namespace orrery {
namespace {

// The camera refers to the texture by id only, so the fixture must keep the texture alive and
// registered for as long as the camera may look it up.
class CameraTargetOps : public testing::CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        texture = std::make_unique<RenderTargetTexture>(testing::kCameraTestLabel);
        // Registration comes before the id is read below, because an id of 0 in targetTextureId
        // means that the camera renders to the screen.
        Object_RegisterNewInstance(texture.get());
        texture->desc.width = 800;
        texture->desc.height = 600;
        camera->targetTextureId = texture->instanceId;
    }
    void TearDown() override {
        // The texture is unregistered while it still exists; the unique_ptr frees it later, when
        // the fixture itself is destroyed.
        Object_UnregisterInstance(texture.get());
        CameraFixture::TearDown();
    }
    // Writes the viewport straight into the camera as fractions of the target, so x = 0.5 on the
    // 800 pixel wide texture stands for pixel 400.
    void Viewport(float x, float y, float w, float h) {
        const float v[4] = {x, y, w, h};
        std::memcpy(camera->normalizedViewport, v, sizeof(v));
    }
    std::unique_ptr<RenderTargetTexture> texture;
};

TEST_F(CameraTargetOps, ViewStatePixelRectIsTheViewportClippedToTheTarget) {
    struct Case {
        float viewport[4];
        RectF expected;
    };
    // In the first case the rectangle spans x 400 to 1200 and y 300 to 900; cutting it at 800 and
    // 600 leaves 400 x 300. In the last, x = 1200 is pulled back to the right edge at 800 and the
    // width becomes 0, while the height keeps its full 600.
    const Case cases[] = {
        {{0.5f, 0.5f, 1.0f, 1.0f}, {400, 300, 400, 300}},  // reaching outside: clipped
        {{0.0f, 0.0f, 0.5f, 0.5f}, {0, 0, 400, 300}},
        {{1.5f, 0.0f, 0.5f, 1.0f}, {800, 0, 0, 600}},  // entirely outside: empty, never negative
    };
    for (const Case& c : cases) {
        Viewport(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]);
        CameraViewState view;
        Camera_BuildViewState(&view, camera, 2, false);
        EXPECT_EQ(view.pixelRect.x, c.expected.x);
        EXPECT_EQ(view.pixelRect.y, c.expected.y);
        EXPECT_EQ(view.pixelRect.width, c.expected.width);
        EXPECT_EQ(view.pixelRect.height, c.expected.height);
        EXPECT_EQ(view.pixelRectInt.width, static_cast<int32_t>(c.expected.width));
        EXPECT_EQ(view.rendersToScreen, 0);
    }
    // Id 0 resolves to no texture, which sets the screen flag. The check reads the flag through
    // the return value, so the function has to hand back the structure it was given.
    camera->targetTextureId = 0;
    CameraViewState view;
    EXPECT_EQ(Camera_BuildViewState(&view, camera, 2, false)->rendersToScreen, 1);
}

TEST_F(CameraTargetOps, EyeViewStatesUseTheEyeMatricesAndOtherValuesTheMonoOnes) {
    float eyeProjection[16];
    // A 90 degree square projection is set for eye 0 alone, so that its view-projection differs
    // from the mono one and the last check can tell the two apart.
    Matrix4x4_SetPerspective(eyeProjection, 90.0f, 1.0f, 0.1f, 10.0f);
    Camera_SetEyeProjection(camera, 0, eyeProjection);
    CameraViewState left, mono;
    Camera_BuildViewState(&left, camera, 0, false);
    // Eye 7 is neither 0 nor 1 and must fall back to the mono matrices just as the value 2 used by
    // the other tests does.
    Camera_BuildViewState(&mono, camera, 7, false);
    // 64 bytes are the 16 floats of a matrix; the comparison is bitwise, so the state must hold
    // the very values the camera's getters return, not a recomputed near match.
    EXPECT_EQ(std::memcmp(left.viewProjection, Camera_GetEyeViewProjection(camera, 0), 64), 0);
    EXPECT_EQ(std::memcmp(mono.viewProjection, Camera_GetViewProjection(camera), 64), 0);
    EXPECT_NE(std::memcmp(left.viewProjection, mono.viewProjection, 64), 0);
}

TEST_F(CameraTargetOps, ProjectPointGivesPixelsAndDepthOrFailsCleanly) {
    CameraViewState view;
    Camera_BuildViewState(&view, camera, 2, false);
    // The camera sits at the origin with identity rotation: it looks along
    // the world's +z through the centre of its 800 x 600 target.
    const float* forward = view.cameraToWorld + 8;
    // Elements 8 to 10 are the third column of the column-major matrix, the camera's own z axis in
    // world space. That axis points behind the camera, hence the factor -10 for a point ten units
    // ahead.
    const float ahead[3] = {-10.0f * forward[0], -10.0f * forward[1], -10.0f * forward[2]};
    float out[3];
    bool ok = false;
    CameraViewState_ProjectPoint(&view, out, ahead, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(out[0], 400.0f, 1e-3f);
    EXPECT_NEAR(out[1], 300.0f, 1e-3f);
    // The third component is the distance along the view axis in world units, here 10, and not a
    // clip-space depth between the planes.
    EXPECT_NEAR(out[2], 10.0f, 1e-4f);
    // A point in the camera's own plane (w = 0) does not project.
    const float beside[3] = {0.0f, 0.0f, 0.0f};
    // The same output array is passed again and still holds 400, 300 and 10, so the zeros checked
    // below must have been written by the failing call.
    CameraViewState_ProjectPoint(&view, out, beside, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[2], 0.0f);
    CameraViewState_ProjectPoint(&view, out, ahead, nullptr);  // ok may be null
}

// Points of the clip plane land on the near plane of clip space (z / w = -1),
// whatever the plane; the other rows stay the camera's.
TEST_F(CameraTargetOps, ObliqueProjectionPutsTheClipPlaneOnTheNearPlane) {
    // Camera space looks down negative z, so {0, 0, -1, -2} is the plane z = -2, two units ahead.
    // The other three are tilted about one or both axes.
    const float planes[][4] = {
        {0, 0, -1, -2}, {0.3f, 0, -1, -3}, {0, -0.5f, -1, -1.5f}, {-0.2f, 0.4f, -1, -5}};
    for (const auto& plane : planes) {
        float m[16];
        Camera_CalculateObliqueProjection(m, camera, plane);
        const float* projection = Camera_GetProjection(camera);
        // Elements are stored by column, so column * 4 + row addresses a row. Rows 0 and 3 give
        // clip x and w; an oblique near plane may alter only the depth row, or the picture itself
        // would shift.
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(m[column * 4 + 0], projection[column * 4 + 0]);
            EXPECT_EQ(m[column * 4 + 3], projection[column * 4 + 3]);
        }
        // A point on the plane in front of the camera: x, y chosen, z solved.
        const float x = 0.5f, y = -0.25f;
        // Solves a*x + b*y + c*z + d = 0 for z, which needs c to be non-zero. For {0.3, 0, -1, -3}
        // with x = 0.5 this gives z = -2.85.
        const float z = -(plane[0] * x + plane[1] * y + plane[3]) / plane[2];
        const float p[4] = {x, y, z, 1.0f};
        float clip[4] = {};
        // Multiplies the matrix by the column vector p, adding up m[k * 4 + row] * p[k] for each
        // row.
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k) clip[row] += m[k * 4 + row] * p[k];
        EXPECT_NEAR(clip[2] / clip[3], -1.0f, 1e-4f) << plane[0] << " " << plane[1] << " " << plane[3];
    }
}

TEST_F(CameraTargetOps, ObliqueProjectionRebuildsOnlyAProjectionWithObliqueTerms) {
    const float plane[4] = {0, 0, -1, -2};
    float custom[16];
    // The 30 degree field and aspect of 2 give scales in elements 0 and 5 that reveal whether this
    // matrix or the camera's own settings were the starting point; replacing the depth row does
    // not touch them.
    Matrix4x4_SetPerspective(custom, 30.0f, 2.0f, 1.0f, 50.0f);
    Camera_SetCustomProjection(camera, custom);
    float m[16];
    Camera_CalculateObliqueProjection(m, camera, plane);
    EXPECT_EQ(m[0], custom[0]);  // used as it is
    custom[8] = 0.0f;
    // Element 2 is row 2 of column 0, which a plain perspective leaves at 0, so any value there
    // marks the depth row as already bent.
    custom[2] = 0.25f;  // an oblique term: rebuilt from the camera's settings
    Camera_SetCustomProjection(camera, custom);
    Camera_CalculateObliqueProjection(m, camera, plane);
    float plain[16];
    Matrix4x4_SetPerspective(plain, camera->fieldOfView, camera->aspect, camera->nearClip, camera->farClip);
    EXPECT_EQ(m[0], plain[0]);
    EXPECT_EQ(m[5], plain[5]);
}

// One set of arguments for Camera_SetTargetSurfaces. The first texture flag serves colour surface
// 0 and those from 2 upward, the second serves surface 1 alone, so a case can make just one entry
// differ.
struct BufferCase {
    const char* name;
    int32_t count;
    uint16_t secondWidth;  // of colour surface 1
    bool colorTextures[2];
    bool depthTexture;
    bool accepted;
};

TEST_F(CameraTargetOps, TargetBuffersAreInstalledOnlyWhenEveryCheckPasses) {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    const BufferCase cases[] = {
        {"two matching buffers with textures", 2, 64, {true, true}, true, true},
        {"no textures at all", 2, 64, {false, false}, false, true},
        {"count 0", 0, 64, {true, true}, true, false},
        {"count 9", 9, 64, {true, true}, true, false},
        {"one colour texture missing", 2, 64, {true, false}, true, false},
        {"colour textures without a depth texture", 2, 64, {true, true}, false, false},
        {"colour buffers of two sizes", 2, 32, {true, true}, true, false},
    };
    for (const BufferCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings the camera back to one null colour surface and no explicit buffers, the state a
        // refused call must leave as it was.
        Camera_SetTargetTexture(camera, nullptr);
        // One entry more than the maximum, so that the case with count 9 still passes an array of
        // nine real elements.
        RenderSurface colorSurfaces[kCameraMaxColorSurfaces + 1];
        CameraBufferRef colors[kCameraMaxColorSurfaces + 1];
        for (int i = 0; i <= kCameraMaxColorSurfaces; ++i) {
            // All surfaces are 64 x 32 except that surface 1 takes the case's width; with 32 it no
            // longer matches surface 0, and the call is refused.
            colorSurfaces[i].width = i == 1 ? c.secondWidth : 64;
            colorSurfaces[i].height = 32;
            colors[i] = {c.colorTextures[i == 1 ? 1 : 0] ? static_cast<uint32_t>(texture->instanceId) : 0u,
                         &colorSurfaces[i]};
        }
        RenderSurface depthSurface;
        depthSurface.width = 64;
        depthSurface.height = 32;
        const CameraBufferRef depth{c.depthTexture ? static_cast<uint32_t>(texture->instanceId) : 0u,
                                    &depthSurface};
        LogCapture logs;
        Camera_SetTargetSurfaces(camera, c.count, colors, depth);
        // A refusal logs exactly one message and an accepted call logs none.
        EXPECT_EQ(logs.Count(), c.accepted ? 0u : 1u);
        EXPECT_EQ(camera->explicitTargetBuffers, c.accepted ? 1 : 0);
        EXPECT_EQ(camera->colorSurfaceCount, c.accepted ? c.count : 1);
        EXPECT_EQ(camera->colorSurfaces[0], c.accepted ? &colorSurfaces[0] : nullptr);
        EXPECT_EQ(camera->depthSurface, c.accepted ? &depthSurface : nullptr);
        Camera_SetTargetTexture(camera, nullptr);  // let go of the local surfaces
    }
    // The global pointer must be restored while the local device is still alive, otherwise later
    // code would reach a destroyed object.
    SetGraphicsDevice(previous);
}

// A null surface stands for the device's default one, whose size is checked.
TEST_F(CameraTargetOps, NullSurfacesAreCheckedAtTheDefaultSurfaceSize) {
    RecordingDeviceConfig config;
    // The device's default surfaces take this display size, which makes the null colour entry
    // count as 64 x 32.
    config.displayWidth = 64;
    config.displayHeight = 32;
    RecordingGraphicsDevice device(config);
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    RenderSurface small;
    small.width = 16;
    small.height = 32;
    const CameraBufferRef defaults[1] = {{0, nullptr}};
    LogCapture logs;
    Camera_SetTargetSurfaces(camera, 1, defaults, {0, &small});  // depth smaller than the default
    EXPECT_EQ(logs.Count(), 1u);
    EXPECT_EQ(camera->explicitTargetBuffers, 0);
    // With both entries null the two default surfaces agree in size. The log total stays at 1, the
    // message from the refused call before.
    Camera_SetTargetSurfaces(camera, 1, defaults, {0, nullptr});
    EXPECT_EQ(logs.Count(), 1u);
    EXPECT_EQ(camera->explicitTargetBuffers, 1);
    Camera_SetTargetTexture(camera, nullptr);
    SetGraphicsDevice(previous);
}

// Each case: where the camera's target comes from and what it says.
TEST_F(CameraTargetOps, TargetTestsAskTheExplicitTargetThenTheSurfacesThenTheSettings) {
    RenderSurface color, depth;
    // A surface is scaled when flags & 0x100100 is non-zero: 0x300 leaves 0x100, while 0x200
    // leaves 0. It is the screen only when flags & 0x100300 equals 0x300 and the size is 1920 x
    // 1080, so 0x100300 fails on the extra bit. The case "neither flag" turns dynamic resolution
    // on yet expects false, because a surface, once present, answers instead of the settings.
    const struct Case {
        const char* name;
        int which;  // 0 none, 1 explicit target, 2 colour surface, 3 depth surface only
        uint32_t flags;
        uint16_t width;
        bool dynamicDefault;
        bool scaled;
        bool screen;
    } cases[] = {
        {"no target, dynamic resolution on both sides", 0, 0, 0, true, true, true},
        {"no target, no dynamic resolution", 0, 0, 0, false, false, false},
        {"size-scaled colour surface of the screen's size", 2, 0x300, 1920, false, true, true},
        {"surface-sized colour surface", 2, 0x100300, 1920, false, true, false},
        {"size-scaled bit alone", 2, 0x100, 1920, false, true, false},
        {"screen flags at another size", 2, 0x300, 1000, false, true, false},
        {"neither flag", 2, 0x200, 1920, true, false, false},
        {"depth surface only", 3, 0x100, 1920, false, true, false},
        {"explicit scaled target", 1, 0, 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenManager_Reset();
        camera->allowDynamicResolution = 1;
        g_capabilityRecord.supportsDynamicResolution = c.dynamicDefault ? 1 : 0;
        camera->targetTexture = nullptr;
        // A count of 0 hides the pointer an earlier case left in colorSurfaces[0]; the depth-only
        // case depends on that to reach the depth surface.
        camera->colorSurfaceCount = 0;
        camera->depthSurface = nullptr;
        // With no target or an explicit one, the values go into a depth surface that is not
        // attached to the camera and so has no effect.
        RenderSurface* surface = c.which == 2 ? &color : &depth;
        surface->flags = c.flags;
        surface->width = c.width;
        surface->height = 1080;
        if (c.which == 1) {
            texture->dynamicallyScaled = 1;
            camera->targetTexture = texture.get();
        } else if (c.which == 2) {
            camera->colorSurfaces[0] = &color;
            camera->colorSurfaceCount = 1;
        } else if (c.which == 3) {
            camera->depthSurface = &depth;
        }
        EXPECT_EQ(Camera_TargetHasFlag100100(camera), c.scaled);
        EXPECT_EQ(Camera_TargetMatchesScreen(camera), c.screen);
    }
    // The screen manager answers for an explicit target it presents.
    ScreenManager_AddScreenTarget(ScreenManager_Get(), texture.get());
    EXPECT_TRUE(Camera_TargetMatchesScreen(camera));
    // The camera outlives the two local surfaces, so its pointers to them are dropped before the
    // test returns.
    camera->targetTexture = nullptr;
    camera->colorSurfaceCount = 0;
    camera->depthSurface = nullptr;
    ScreenManager_Reset();
}

// The hook lambdas capture nothing, so their counts live here and SetUp sets them back to zero for
// each test.
int g_settingsUpdates = 0;
int g_settingsApplies = 0;

// Renders through the real immediate path but with the scene step reduced to a trace entry,
// leaving the order of settings and scene as the thing observed.
class CameraRenderNow : public testing::CameraRenderFixture {
protected:
    void SetUp() override {
        CameraRenderFixture::SetUp();
        camera->allowHdr = 0;
        passSteps.Edit().renderScene = [](Camera*, int32_t, RenderFrameScratch*) {
            instance->Trace("scene");
        };
        g_settingsUpdates = g_settingsApplies = 0;
        settingsHooks.Edit().update = [] { ++g_settingsUpdates; };
        settingsHooks.Edit().apply = [](RenderSettingsRecord*) {
            ++g_settingsApplies;
            instance->Trace("apply");
        };
        g_globalRenderSettings = &settings;
    }
    void TearDown() override {
        // The settings record is a member of this fixture; a global pointer left behind would
        // dangle once the fixture is destroyed.
        g_globalRenderSettings = nullptr;
        CameraRenderFixture::TearDown();
    }
    ScopedHooks<RenderSettingsApplyHooks> settingsHooks{g_renderSettingsApplyHooks, {}};
    RenderSettingsRecord settings;
};

// Each immediate render runs the update hook twice, so one render gives 2 and three give 6, while
// the apply hook runs only for the render that finds pendingApply set.
TEST_F(CameraRenderNow, PendingSettingsAreAppliedOnceBeforeTheRender) {
    settings.pendingApply = 1;
    Camera_RenderNow(camera);
    EXPECT_EQ(g_settingsApplies, 1);
    EXPECT_EQ(g_settingsUpdates, 2);  // before and after
    EXPECT_EQ(settings.pendingApply, 0);
    EXPECT_EQ(settings.applied, 1);
    // The scene must have been traced at all before comparing positions means anything, so this
    // check ends the test on failure.
    ASSERT_GE(TraceIndex("scene"), 0);
    EXPECT_LT(TraceIndex("apply"), TraceIndex("scene"));

    Camera_RenderNowWithContext(camera, 3);
    Camera_RenderNowFlagged(camera);
    EXPECT_EQ(g_settingsApplies, 1);  // nothing pending any more
    EXPECT_EQ(g_settingsUpdates, 6);
    size_t scenes = 0;
    for (const auto& e : trace) scenes += e.what == "scene";
    EXPECT_EQ(scenes, 3u);
}

}  // namespace
}  // namespace orrery
