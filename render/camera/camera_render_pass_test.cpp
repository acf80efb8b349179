/*
 * Drives pass preparation, the copy into the intermediate target and the owner pass on a fixture
 * camera, and judges them by reference counts, by the calls a recording device noted and by a
 * trace of events. Camera_PrepareRenderPass takes its target mode and the first and current camera
 * from the global RenderLoopCurrent, so the tests that call it point that record at a local
 * context beforehand. Device records pile up across calls, so they are cleared before each step
 * whose calls are counted.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/device/recording_device_testing.h"
#include "render/camera/camera_render_test_support.h"

namespace orrery {
namespace {

class CameraRenderPass : public testing::CameraRenderFixture {
protected:
    // The camera's state holds the pass untyped, hence the cast; the pointer goes stale once the
    // camera is prepared again or its temporaries are released.
    PreparedRenderPass* Pass() {
        return static_cast<PreparedRenderPass*>(camera->renderPassState->preparedPass);
    }
};

TEST_F(CameraRenderPass, PreparedPassHoldsAReferenceOnTheCullingResults) {
    auto* results = new CullingResultsRef();
    scratch.cullingResults = results;
    RenderLoopContext context;
    RenderLoopContext_Init(&context);
    // Direct mode differs from the back-buffer value a new pass starts with, so the check on
    // targetMode shows that it came from the context; it also keeps the picture copy out of this
    // test.
    context.targetMode = kTargetModeDirect;
    RenderLoopCurrent = {camera->instanceId, &context, nullptr};
    Camera_PrepareRenderPass(camera, &scratch, 0);
    PreparedRenderPass* pass = Pass();
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->kind, 2);
    EXPECT_EQ(pass->referenceCount, 1);
    EXPECT_EQ(pass->camera, camera);
    EXPECT_EQ(pass->ownerState, camera->renderPassState);
    EXPECT_EQ(pass->targetMode, kTargetModeDirect);
    EXPECT_EQ(pass->cullingResults, results);
    EXPECT_EQ(results->referenceCount.load(), 2);

    // Releasing the first pass takes the count from 2 to 1 and the new pass brings it back to 2; a
    // pass that was replaced without being released would leave 3.
    Camera_PrepareRenderPass(camera, &scratch, 0);  // the earlier pass goes first
    EXPECT_EQ(results->referenceCount.load(), 2);
    Camera_ReleaseRenderTemporaries(camera);
    EXPECT_EQ(camera->renderPassState->preparedPass, nullptr);
    EXPECT_EQ(results->referenceCount.load(), 1) << "the scratch record's own reference is left";
    RenderLoopContext_Release(&context);
}

TEST_F(CameraRenderPass, ThePreviousPictureIsCopiedOnlyForAFirstCameraThatKeepsIt) {
    RenderTargetTexture* own = AddTexture();
    RenderTargetTexture* intermediate = AddTexture();
    Camera_SetTargetTexture(camera, own);
    RenderTargetTexture_CreateSurfaces(intermediate);
    Camera* other = AddCamera();
    struct Case {
        const char* name;
        int32_t targetMode;
        int32_t clearFlags;
        bool first;
        RenderTargetTexture* target;
        bool copies;
    };
    // Each case that expects no copy breaks one condition and keeps the others, so a failure
    // points at the condition that was lost.
    const Case cases[] = {
        {"intermediate, depth-only first camera", kTargetModeIntermediate, 3, true, intermediate, true},
        {"intermediate, first camera clears nothing", kTargetModeIntermediate, 4, true, intermediate, true},
        {"intermediate, first camera clears colour", kTargetModeIntermediate, 2, true, intermediate, false},
        {"background first camera", kTargetModeIntermediate, 1, true, intermediate, false},
        {"straight into the target", kTargetModeDirect, 3, true, intermediate, false},
        {"back buffer", kTargetModeBackBuffer, 3, true, intermediate, false},
        {"not the first camera", kTargetModeIntermediate, 3, false, intermediate, false},
        {"the target is the source", kTargetModeIntermediate, 3, true, own, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.ClearRecords();
        RenderLoopContext context;
        RenderLoopContext_Init(&context);
        context.targetMode = c.targetMode;
        // In the "not the first camera" case the other camera also gets clear flags 3 below, so
        // only the comparison of current and first camera can stop the copy.
        context.firstCamera = c.first ? camera : other;
        context.currentCamera = camera;
        RenderLoopCurrent = {camera->instanceId, &context, nullptr};
        camera->clearFlags = c.clearFlags;
        context.firstCamera->clearFlags = c.clearFlags;
        // Writing the field directly swaps the drawing target while the texture given to
        // Camera_SetTargetTexture stays the source; when both are the same texture the copy
        // returns early.
        camera->targetTexture = c.target;
        Camera_PrepareRenderPass(camera, &scratch, 0);
        ExpectCallCount<device_call::CopyTexture>(device, c.copies ? 1 : 0);
        RenderLoopContext_Release(&context);
    }
    camera->targetTexture = nullptr;
}

TEST_F(CameraRenderPass, CopySourceRowsAndTheStereoEyeSource) {
    RenderTargetTexture* own = AddTexture();
    RenderTargetTexture* intermediate = AddTexture();
    RenderTargetTexture* eye = AddTexture();
    for (RenderTargetTexture* t : {own, intermediate, eye}) {
        t->desc.width = 200;
        t->desc.height = 100;
        RenderTargetTexture_CreateSurfaces(t);
    }
    Camera_SetTargetTexture(camera, own);
    const float viewport[4] = {0.0f, 0.1f, 1.0f, 0.5f};  // rows 10..59 of 100
    std::copy(viewport, viewport + 4, camera->normalizedViewport);
    struct Case {
        const char* name;
        uint8_t topOrigin;
        int32_t y;
    };
    // The viewport starts at row 0.1 * 100 = 10 and is 50 rows high. With a bottom origin the
    // source box is flipped to 100 - 10 - 50 = 40.
    const Case cases[] = {{"rows from the top", 1, 10}, {"rows from the bottom", 0, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.topOriginTextures = c.topOrigin; });
        device.ClearRecords();
        camera->targetTexture = intermediate;
        Camera_CopyTargetToIntermediate(camera);
        const auto copies = device.Calls<device_call::CopyTexture>();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].box.y, c.y);
        EXPECT_EQ(copies[0].box.height, 50);
        EXPECT_EQ(copies[0].source, own->colorSurface->nativeHandle);
    }
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.topOriginTextures = 1; });

    XrDevice xr;
    // Eye 1 rather than 0 shows that the texture is picked by currentPass and is not simply the
    // first one.
    xr.eyeTextures[1] = eye;
    xr.currentPass = 1;
    g_xrDevice = &xr;
    // With stereo on for both screen and camera, the source becomes the device's eye texture
    // instead of the camera's own target.
    g_screenState.stereo = 1;
    camera->cameraKind = kCameraKindStereo;
    device.ClearRecords();
    camera->targetTexture = intermediate;
    Camera_CopyTargetToIntermediate(camera);
    const auto copies = device.Calls<device_call::CopyTexture>();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].source, eye->colorSurface->nativeHandle) << "the eye being rendered is the source";
    camera->targetTexture = nullptr;
}

TEST_F(CameraRenderPass, OwnerPassRunsBetweenItsEventsThenThePendingCallbacks) {
    drawHooks.Edit().ownerPass = [](Camera*) { instance->Trace("owner"); };
    // The node lives on this stack frame and is linked into a global list, so it has to be off
    // that list before the test returns; the null check on pendingCallbacks below covers this.
    RenderLoopPendingCallback node{[](void*) { instance->Trace("pending"); }, nullptr, nullptr};
    RenderLoop_AddPendingCallback(&RenderLoopCurrent, &node);
    Camera_RenderOwnerComponentPass(camera, GlobalRenderState_Get(), 0);
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[0].what, "event 23");
    EXPECT_EQ(trace[1].what, "owner");
    EXPECT_EQ(trace[2].what, "event 24");
    EXPECT_EQ(trace[3].what, "pending");
    EXPECT_EQ(RenderLoopCurrent.pendingCallbacks, nullptr);
    ExpectCallCount<device_call::SetViewMatrix>(device, 1);

    device.ClearRecords();
    // One single-pass flag is enough to replace the single view matrix with one stereo view matrix
    // per eye, sent for eye 0 and then eye 1.
    Camera_RenderOwnerComponentPass(camera, GlobalRenderState_Get(), kRenderFlagSinglePass2);
    ExpectCallCount<device_call::SetViewMatrix>(device, 0);
    const auto eyes = device.Calls<device_call::SetStereoMatrix>();
    ASSERT_EQ(eyes.size(), 2u) << "each eye's view in single-pass stereo";
    EXPECT_EQ(eyes[1].eye, 1);
}

}  // namespace
}  // namespace orrery
