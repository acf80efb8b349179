/*
 * Covers how a camera takes, binds and loses its render target. Buffers are set on the camera and
 * the effects are read from its fields, the change notifications, the ordered camera list and the
 * running loop context, or from the calls a recording device received. Together the cases fix when
 * a new target counts as a change, where that change is carried during and outside a render, and
 * what remains when a surface is destroyed.
 */
#include <gtest/gtest.h>

#include "gfx/device/recording_device_testing.h"
#include "render/camera/camera_render_test_support.h"
#include "render/camera/ordered_camera_list.h"

namespace orrery {
namespace {

// The four surfaces are told apart by address only; no test here fills in their sizes or flags.
class CameraTarget : public testing::CameraRenderFixture {
protected:
    RenderSurface surfaces[4];
};

TEST_F(CameraTarget, SettingTheSameTargetAgainChangesNothing) {
    RenderTargetTexture* texture = AddTexture();
    RenderSurface* one[1] = {&surfaces[0]};
    RenderSurface* other[1] = {&surfaces[1]};
    RenderTargetTexture* owners[1] = {texture};
    RenderTargetTexture* otherOwners[1] = {AddTexture()};
    testing::CameraNotificationCounter notifications;
    ASSERT_TRUE(Camera_SetTargetBuffers(camera, texture, 1, one, nullptr, owners));
    EXPECT_EQ(notifications.count, 1);
    // An equal, non-null texture ends the comparison, so the new colour surface and the depth
    // surface are both ignored.
    Camera_SetTargetBuffers(camera, texture, 1, other, &surfaces[2], owners);
    EXPECT_EQ(notifications.count, 1) << "same non-null texture, other surfaces";
    EXPECT_EQ(camera->colorSurfaces[0], &surfaces[0]);

    Camera_SetTargetBuffers(camera, nullptr, 1, one, nullptr, owners);
    // The count is sampled after the switch to no texture, so that the next check sees only what
    // the repeated call adds.
    const int afterNone = notifications.count;
    // Without a texture the surfaces are what is compared. The owning textures take no part, and
    // the camera keeps the owner from the earlier call.
    Camera_SetTargetBuffers(camera, nullptr, 1, one, nullptr, otherOwners);
    EXPECT_EQ(notifications.count, afterNone) << "no texture, same surfaces: only an owning texture differs";
    EXPECT_EQ(camera->colorSurfaceTextures[0], texture);
}

TEST_F(CameraTarget, CountsOutsideOneToEightAreRefused) {
    RenderSurface* colors[9] = {};
    RenderTargetTexture* owners[9] = {};
    // The arrays hold nine entries so that even count 9 names real elements. A refused call must
    // also ignore the depth surface it was given.
    for (int32_t count : {0, -1, 9}) {
        SCOPED_TRACE(count);
        EXPECT_FALSE(Camera_SetTargetBuffers(camera, nullptr, count, colors, &surfaces[0], owners));
        EXPECT_EQ(camera->colorSurfaceCount, 1);
        EXPECT_EQ(camera->depthSurface, nullptr);
    }
}

TEST_F(CameraTarget, ARetargetDuringTheCamerasRenderSwitchesTheContextElseTheListPlace) {
    RenderTargetTexture* first = AddTexture();
    RenderTargetTexture* second = AddTexture();
    Camera* other = AddCamera();
    Camera_SetTargetTexture(camera, first);
    // Starts from an empty list so the places are known: this camera at index 0 and the other at
    // index 1.
    CameraList_Clear(&g_renderLoopRecord);
    CameraList_Add(&g_renderLoopRecord, camera);
    CameraList_Add(&g_renderLoopRecord, other);

    RenderLoopContext context;
    RenderLoopContext_Init(&context);
    context.currentCamera = camera;
    // The retarget reaches the context through this record, which names the camera being rendered
    // by its id.
    RenderLoopCurrent = {camera->instanceId, &context, nullptr};
    camera->renderInProgress = 1;
    Camera_SetTargetTexture(camera, second);
    EXPECT_EQ(context.key.targetTexture, second) << "the running context takes the new target";
    EXPECT_EQ(g_renderLoopRecord.orderedCameraIds[0], camera->instanceId) << "the list is left alone";

    camera->renderInProgress = 0;
    // With no render in progress the context keeps the second texture. The camera is taken out of
    // the list and added again, which puts it behind the other one.
    Camera_SetTargetTexture(camera, first);
    EXPECT_EQ(context.key.targetTexture, second);
    EXPECT_EQ(g_renderLoopRecord.orderedCameraIds[1], camera->instanceId) << "re-inserted at its place";
    RenderLoopContext_Release(&context);
}

TEST_F(CameraTarget, ViewportRoundingOfTheRenderRectangle) {
    struct Case {
        RectF rect;
        RectInt expected;
    };
    // Positions round halves upward: 0.5 gives 1, 10.5 gives 11 and -0.5 gives 0, where rounding
    // away from zero would give -1. Sizes are not taken to the nearest number: a height of 50.7
    // gives 50.
    const Case cases[] = {
        {{0.5f, 2.49f, 99.4f, 10.0f}, {1, 2, 99, 10}},
        {{10.5f, -0.5f, 100.2f, 50.7f}, {11, 0, 100, 50}},
        {{0, 0, 800, 600}, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        const RectInt r = Camera_RoundTargetViewport(c.rect);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}

TEST_F(CameraTarget, ApplyBindsTheTextureAndSetsItsViewport) {
    RenderTargetTexture* texture = AddTexture();
    texture->desc.width = 200;
    texture->desc.height = 100;
    Camera_SetTargetTexture(camera, texture);
    // On the 200 x 100 texture these fractions give x = 50, y = 50, width 100 and height 50, the
    // viewport the device must receive last.
    const float viewport[4] = {0.25f, 0.5f, 0.5f, 0.5f};
    std::memcpy(camera->normalizedViewport, viewport, sizeof(viewport));
    Camera_ApplyTarget(camera);
    const auto binds = device.Calls<device_call::SetRenderTargets>();
    ASSERT_FALSE(binds.empty());
    EXPECT_EQ(binds.back().colorCount, 1);
    EXPECT_EQ(binds.back().colors[0].isDisplay, 0) << "the texture's own surface";
    EXPECT_EQ(ExpectLastCall<device_call::SetViewport>(device).viewport, (DeviceViewport{50, 50, 100, 50}));
}

TEST_F(CameraTarget, WithoutAColourSurfaceTheBackBufferIsBound) {
    // The one colour entry is null although a depth surface is given; the bind must then put the
    // display's surface in colour slot 0.
    RenderSurface* none[1] = {nullptr};
    RenderTargetTexture* owners[1] = {nullptr};
    Camera_SetTargetBuffers(camera, nullptr, 1, none, &surfaces[0], owners);
    EXPECT_TRUE(Camera_BindTarget(camera));
    const auto binds = device.Calls<device_call::SetRenderTargets>();
    ASSERT_FALSE(binds.empty());
    EXPECT_EQ(binds.back().colors[0].isDisplay, 1);
}

TEST_F(CameraTarget, DestroyingADepthSurfaceLeavesOneColourSurfaceAndWarns) {
    RenderSurface* colors[3] = {&surfaces[0], &surfaces[1], &surfaces[2]};
    RenderTargetTexture* owners[3] = {nullptr, nullptr, nullptr};
    Camera_SetTargetBuffers(camera, nullptr, 3, colors, &surfaces[3], owners);
    LogCapture log;
    // Losing the depth surface drops the count from 3 to 1 and clears colour 0. Entry 1 keeps its
    // old pointer but lies beyond the count, so code must not read past colorSurfaceCount.
    Cameras_OnSurfaceDestroyed(&surfaces[3], nullptr);
    EXPECT_EQ(camera->colorSurfaceCount, 1);
    EXPECT_EQ(camera->colorSurfaces[0], nullptr);
    EXPECT_EQ(camera->colorSurfaces[1], &surfaces[1]) << "only colour surface 0 is cleared";
    EXPECT_EQ(camera->depthSurface, nullptr);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].mode, 512u);
    EXPECT_EQ(log.Entries()[0].instanceId, camera->instanceId);

    // Disabled directly through the field; the lost surface is then a colour one, and its pointer
    // must still be cleared even though nothing is logged.
    camera->enabled = 0;
    Camera_SetTargetBuffers(camera, nullptr, 1, colors, nullptr, owners);
    LogCapture quiet;
    Cameras_OnSurfaceDestroyed(&surfaces[0], nullptr);
    EXPECT_EQ(camera->colorSurfaces[0], nullptr);
    EXPECT_EQ(quiet.Count(), 0u) << "an inactive camera lets go silently";
}

}  // namespace
}  // namespace orrery
