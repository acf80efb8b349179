/*
 * Checks the render-target mode choice, context setup, nested scopes, target acquisition and
 * temporary textures. Most tests set flags on a zeroed context by hand and call one function, so
 * that a single condition decides the result. The stereo device and the screen and capability
 * records are globals that the tests change directly; the fixture unhooks the device afterwards.
 * Where textures are acquired, a recording pool keeps the requests and returns, and the context is
 * released while that pool is still alive.
 */
#include "render/loop/render_loop_context.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gfx/targets/render_target_validate.h"
#include "image/texture_format_table.h"
#include "render/loop/render_loop_test_support.h"
#include "gfx/commands/command_stream.h"
#include "services/logging/log_report.h"
#include "gfx/render_settings.h"
#include "gfx/stereo/xr_device.h"

namespace orrery {
namespace {

using testing::RecordingPool;

class RenderLoopContextTest : public testing::RenderLoopFixture {
protected:
    void SetUp() override {
        RenderLoopFixture::SetUp();
        RenderLoopContext_Init(&context);
        // A zeroed context would count as a later group, and the stereo choice would then never
        // reach the eye texture.
        context.firstGroup = 1;
        // Left empty for tests in which no camera's command buffers matter.
        LabeledArray_Init(noIds, 1);
    }
    void TearDown() override {
        // The global points at a member of this fixture, so it must be cleared before the fixture
        // goes.
        g_xrDevice = nullptr;
        RenderLoopFixture::TearDown();
    }
    void FullViewport() {
        // The origin is already zero from Init, so the two extents complete a full viewport.
        context.key.viewport[2] = 1.0f;
        context.key.viewport[3] = 1.0f;
    }
    void UseDevice() {
        // Both eyes share one texture. The stereo choice needs the first to exist, and the 1000 by
        // 800 size is the base for the sizes expected further down.
        device.eyeTextures[0] = &eyeTexture;
        device.eyeTextures[1] = &eyeTexture;
        device.eyeTextureWidth = 1000;
        device.eyeTextureHeight = 800;
        g_xrDevice = &device;
    }
    RenderLoopContext context{};
    LabeledArray<int32_t> noIds;
    XrDevice device;
    RenderTargetTexture eyeTexture{testing::kCameraTestLabel};
};

// Flags of a mono context without a target texture, and the mode they choose.
struct MonoCase {
    const char* name;
    // The rows below fill these by position, so the field order must match them.
    uint8_t forceIntermediate, hdr, deferredPath, msaa, dynamicResolution, screenIntermediate;
    int32_t customSurfaces;
    int32_t mode;
};

TEST_F(RenderLoopContextTest, MonoModeWithoutATargetTexture) {
    // The first explicit-surfaces row also sets forced, HDR and screen flags to show that surfaces
    // win over them; the last row shows the deferred path taking that precedence away.
    const MonoCase cases[] = {
        {"plain", 0, 0, 0, 0, 0, 0, 0, kTargetModeBackBuffer},
        {"screen wants an intermediate", 0, 0, 0, 0, 0, 1, 0, kTargetModeIntermediate},
        {"forced", 1, 0, 0, 0, 0, 0, 0, kTargetModeIntermediate},
        {"hdr", 0, 1, 0, 0, 0, 0, 0, kTargetModeIntermediate},
        {"msaa", 0, 0, 0, 1, 0, 0, 0, kTargetModeIntermediate},
        {"dynamic resolution", 0, 0, 0, 0, 1, 0, 0, kTargetModeIntermediate},
        {"explicit surfaces", 1, 1, 0, 0, 0, 1, 2, kTargetModeDirect},
        {"explicit surfaces on the deferred path", 0, 0, 1, 0, 0, 0, 2, kTargetModeIntermediate},
    };
    for (const MonoCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round writes all the inputs, so nothing carries over from the row before.
        context.forceIntermediate = c.forceIntermediate;
        context.hdr = c.hdr;
        context.deferredPath = c.deferredPath;
        context.msaa = c.msaa;
        context.dynamicResolution = c.dynamicResolution;
        g_screenState.intermediateRequired = c.screenIntermediate;
        context.key.customColorSurfaceCount = c.customSurfaces;
        EXPECT_EQ(RenderLoopContext_ChooseTargetMode(&context, noIds), c.mode);
    }
}

TEST_F(RenderLoopContextTest, PlainCameraSetUpAloneRendersToTheBackBuffer) {
    // Both are switched off because either could lead to an intermediate, depending on the tier
    // and quality settings.
    camera->allowHdr = 0;
    camera->allowMultisampling = 0;
    RenderLoopContext_SetupForCamera(&context, camera);
    EXPECT_EQ(context.targetMode, kTargetModeBackBuffer);
    // The back buffer has no texture object, so the camera is given null.
    EXPECT_EQ(camera->targetTexture, nullptr);
    // The same camera with this one flag changed now needs a pooled target.
    g_screenState.intermediateRequired = 1;
    RenderLoopContext_Init(&context);
    RecordingPool pool;
    RenderLoopContext_SetupForCamera(&context, camera);
    EXPECT_EQ(context.targetMode, kTargetModeIntermediate);
    ASSERT_EQ(pool.requests.size(), 1u);
    EXPECT_EQ(camera->targetTexture, context.targets[0]);
    RenderLoopContext_Release(&context);
}

TEST_F(RenderLoopContextTest, TargetTextureModes) {
    RenderTargetTexture* texture = AddTexture();
    context.key.targetTexture = texture;
    EXPECT_EQ(RenderLoopContext_ChooseTargetMode(&context, noIds), kTargetModeDirect);
    // Four samples matter only together with the deferred path; both are set before the next
    // choice.
    texture->desc.sampleCount = 4;
    context.deferredPath = 1;
    EXPECT_EQ(RenderLoopContext_ChooseTargetMode(&context, noIds), kTargetModeIntermediate);
    // Back to forward, so the copy flag alone accounts for the intermediate below, although the
    // texture still has four samples.
    context.deferredPath = 0;
    context.targetTextureNeedsCopy = 1;
    EXPECT_EQ(RenderLoopContext_ChooseTargetMode(&context, noIds), kTargetModeIntermediate);
}

TEST_F(RenderLoopContextTest, HdrKeepsADirectTargetOnlyWhenItsFormatIsHdr) {
    RenderTargetTexture* texture = AddTexture();
    context.key.targetTexture = texture;
    context.hdr = 1;
    // Searches for real formats of both sorts, as which ones resolve unchanged is not fixed here.
    int32_t hdrFormat = -1, plainFormat = -1;
    for (uint32_t f = 1; f < 152; ++f) {
        texture->desc.colorFormat = static_cast<int32_t>(f);
        // A format that resolves to another is skipped, because the mode choice judges the
        // resolved one.
        if (RenderTargetTexture_ResolveColorFormat(texture, true) != static_cast<int32_t>(f)) continue;
        const bool hdr = (TextureFormatTable_Entry(f).flags & 0x80u) != 0;
        if (hdr && hdrFormat < 0) hdrFormat = static_cast<int32_t>(f);
        if (!hdr && plainFormat < 0) plainFormat = static_cast<int32_t>(f);
    }
    // Without one format of each sort the two checks below would prove nothing.
    ASSERT_GE(hdrFormat, 0);
    ASSERT_GE(plainFormat, 0);
    texture->desc.colorFormat = hdrFormat;
    EXPECT_EQ(RenderLoopContext_ChooseTargetMode(&context, noIds), kTargetModeDirect);
    texture->desc.colorFormat = plainFormat;
    EXPECT_EQ(RenderLoopContext_ChooseTargetMode(&context, noIds), kTargetModeIntermediate);
}

// Starts from the arrangement that renders straight into the eye texture, then breaks one
// condition at a time and restores it before the next.
TEST_F(RenderLoopContextTest, StereoModes) {
    UseDevice();
    context.key.stereo = 1;
    FullViewport();
    EXPECT_EQ(RenderLoopContext_ChooseTargetMode(&context, noIds), kTargetModeStereoEyeTexture);
    context.firstGroup = 0;  // a later group always goes through an intermediate
    EXPECT_EQ(RenderLoopContext_ChooseTargetMode(&context, noIds), kTargetModeStereoIntermediate);
    context.firstGroup = 1;
    context.key.viewport[2] = 0.5f;
    EXPECT_EQ(RenderLoopContext_ChooseTargetMode(&context, noIds), kTargetModeStereoIntermediate);
    FullViewport();
    // Any scale below 1 needs a pooled target, even with a full viewport.
    device.scale = 0.8f;
    EXPECT_EQ(RenderLoopContext_ChooseTargetMode(&context, noIds), kTargetModeStereoIntermediate);
    device.scale = 1.0f;
    // Multisampling stays on from here, which is what makes the texture layout count.
    context.msaa = 1;
    device.textureLayout = 2;
    EXPECT_EQ(RenderLoopContext_ChooseTargetMode(&context, noIds), kTargetModeStereoLayout);
    g_capabilityRecord.resolveToEyeTexture = 1;
    EXPECT_EQ(RenderLoopContext_ChooseTargetMode(&context, noIds), kTargetModeStereoEyeTexture);
    // Layout 5 asks for resolveToEyeArray, so the capability set just above does not help it.
    device.textureLayout = 5;
    EXPECT_EQ(RenderLoopContext_ChooseTargetMode(&context, noIds), kTargetModeStereoLayout);
    // A missing eye texture is tested before the layout, so the result drops from the layout mode
    // to the plain intermediate.
    device.eyeTextures[0] = nullptr;
    EXPECT_EQ(RenderLoopContext_ChooseTargetMode(&context, noIds), kTargetModeStereoIntermediate);
}

TEST_F(RenderLoopContextTest, CommandBuffersThatNeedAnIntermediateBlockTheEyeTexture) {
    UseDevice();
    context.key.stereo = 1;
    FullViewport();
    // Needed for the mark to count, since without multisampling the buffers are not looked at.
    context.msaa = 1;
    // Layout 0 takes the default branch, so no resolve capability affects the result.
    device.textureLayout = 0;
    CommandStream* buffer = CommandStream_Create();
    buffer->specialTargetMark = 1;
    CameraEvents_Add(&camera->commandBufferLists, 7, buffer, kCameraEventAppend);
    LabeledArray<int32_t> ids;
    LabeledArray_Init(ids, 1);
    // The choice resolves this id back to the camera to reach its command buffers.
    LabeledArray_PushBack(ids, camera->instanceId);
    EXPECT_EQ(RenderLoopContext_ChooseStereoTargetMode(&context, ids), kTargetModeStereoIntermediate);
    buffer->specialTargetMark = 0;
    EXPECT_EQ(RenderLoopContext_ChooseStereoTargetMode(&context, ids), kTargetModeStereoEyeTexture);
    LabeledArray_FreeAndReset(ids);
    // The event goes first, so the camera's list no longer names the stream when the test releases
    // it.
    CameraEvents_RemoveEvent(&camera->commandBufferLists, 7);
    CommandStream_Release(buffer);
}

TEST_F(RenderLoopContextTest, StereoKeyWithoutADeviceUsesTheMonoRules) {
    context.key.stereo = 1;  // the screen's stereo flag alone
    FullViewport();
    EXPECT_EQ(RenderLoopContext_ChooseTargetMode(&context, noIds), kTargetModeBackBuffer);
    // Set by hand, because the choice above does not give a stereo mode without a device.
    context.targetMode = kTargetModeStereoLayout;  // even a forced stereo mode acquires safely
    RecordingPool pool;
    RenderLoopContext_AcquireTarget(&context);
    ASSERT_EQ(pool.requests.size(), 1u);
    // A width of -1 marks a screen-sized request; there is no eye texture to take a size from.
    EXPECT_EQ(pool.requests[0].desc.width, -1);
    RenderLoopContext_Release(&context);
}

TEST_F(RenderLoopContextTest, EyeCamerasFromTheLastTwoStereoCameras) {
    // Together with the camera kind below, this lets the previous camera count as stereo;
    // otherwise it would not be paired with the last.
    g_screenState.stereo = 1;
    struct Case {
        int32_t previousMask, lastMask;
        bool left, right;  // whether the previous (p) or last (l) camera fills each
    };
    Camera* previous = AddCamera();
    Camera* last = AddCamera();
    previous->cameraKind = kCameraKindStereo;
    last->cameraKind = kCameraKindStereo;
    CameraGroup group{};
    LabeledArray_Init(group.cameraIds, kCameraGroupLabel);
    // Three cameras, so that the first differs from the two the eye choice looks at.
    LabeledArray_PushBack(group.cameraIds, camera->instanceId);
    LabeledArray_PushBack(group.cameraIds, previous->instanceId);
    LabeledArray_PushBack(group.cameraIds, last->instanceId);
    // With masks 2 and 1 the last camera is the left eye and the previous one the right. A last
    // mask of 0 or 3 names no single eye, so neither is filled, whatever the previous mask.
    for (const auto& [previousMask, lastMask, left, right] :
         {Case{2, 1, true, true}, Case{1, 2, true, true}, Case{1, 0, false, false},
          Case{1, 3, false, false}}) {
        SCOPED_TRACE(lastMask);
        previous->stereoEyeMask = previousMask;
        last->stereoEyeMask = lastMask;
        RenderLoopContext_Init(&context);
        RenderLoopContext_SetupFromGroup(&context, group, true);
        EXPECT_EQ(context.firstCamera, camera);
        EXPECT_EQ(context.lastCamera, last);
        // When an eye is filled, it is the last camera if its mask names that eye, and the
        // previous camera otherwise.
        Camera* expectLeft = !left ? nullptr : (lastMask == 1 ? last : previous);
        Camera* expectRight = !right ? nullptr : (lastMask == 2 ? last : previous);
        EXPECT_EQ(context.leftEyeCamera, expectLeft);
        EXPECT_EQ(context.rightEyeCamera, expectRight);
    }
    LabeledArray_FreeAndReset(group.cameraIds);
}

TEST_F(RenderLoopContextTest, AGroupOfOneHasTheSameFirstAndLastCamera) {
    CameraGroup group{};
    LabeledArray_Init(group.cameraIds, kCameraGroupLabel);
    LabeledArray_PushBack(group.cameraIds, camera->instanceId);
    // With a device present, the setup also passes on whether the group avoids the deferred path.
    UseDevice();
    group.deferredPath = 1;
    RenderLoopContext_SetupFromGroup(&context, group, false);
    EXPECT_EQ(context.firstCamera, camera);
    EXPECT_EQ(context.lastCamera, camera);
    EXPECT_EQ(context.firstGroup, 0);
    // The flag is the inverse of deferredPath, so 1 in the group gives 0 here.
    EXPECT_EQ(device.groupAvoidsDeferred, 0);
    LabeledArray_FreeAndReset(group.cameraIds);
}

TEST_F(RenderLoopContextTest, ScopesNestAndRestoreTheOuterPair) {
    // With HDR and multisampling off the scope renders to the back buffer, so this test needs no
    // recording pool.
    camera->allowHdr = 0;
    camera->allowMultisampling = 0;
    RenderLoopContext outer{};
    // The id 77 is only saved and put back, never resolved, so no such camera has to exist.
    RenderLoopCurrent = {77, &outer, nullptr};
    RenderLoopScope scope;
    RenderLoopScope_Begin(&scope, camera);
    EXPECT_EQ(RenderLoopCurrent.cameraId, camera->instanceId);
    EXPECT_EQ(RenderLoopCurrent.context, &scope.context);
    RenderLoopScope_End(&scope);
    EXPECT_EQ(RenderLoopCurrent.cameraId, 77);
    EXPECT_EQ(RenderLoopCurrent.context, &outer);
}

// --- targets -------------------------------------------------------------------

TEST_F(RenderLoopContextTest, ScreenSizedIntermediateDescription) {
    RecordingPool pool;
    context.targetMode = kTargetModeIntermediate;
    RenderLoopContext_AcquireTarget(&context);
    ASSERT_EQ(pool.requests.size(), 1u);
    const RenderTargetTextureDesc& d = pool.requests[0].desc;
    // The description keeps -1 for both extents; the screen's size is not filled in here.
    EXPECT_EQ(d.width, -1);
    EXPECT_EQ(d.height, -1);
    EXPECT_EQ(d.sampleCount, 1);
    EXPECT_EQ(d.dimension, 2);
    EXPECT_EQ(d.mipCount, -1);
    EXPECT_EQ(d.flags, 0x86u);
    EXPECT_EQ(d.colorFormat, RenderSettings_Current().defaultColorFormat);
    RenderLoopContext_Release(&context);

    // Release leaves targetsRequested set, so Init is needed before another acquisition; it also
    // puts the mode back to the intermediate.
    RenderLoopContext_Init(&context);
    context.dynamicResolution = 1;  // flag A from dynamic resolution without texture or surfaces
    context.hdr = 1;
    g_capabilityRecord.formatCapabilities[48] |= 1u << 5;  // the device renders the HDR format
    RenderLoopContext_AcquireTarget(&context);
    // Differs from the first request's 0x86 by the bit 0x400.
    EXPECT_EQ(pool.requests[1].desc.flags, 0x486u);
    EXPECT_NE(pool.requests[1].desc.colorFormat, RenderSettings_Current().defaultColorFormat);
    EXPECT_FALSE(RenderLoopContext_TargetFlagB(&context));
    RenderLoopContext_Release(&context);
}

TEST_F(RenderLoopContextTest, LayoutTargetDescriptionFlags) {
    RecordingPool pool;
    UseDevice();
    FullViewport();
    context.targetMode = kTargetModeStereoLayout;
    g_capabilityRecord.arrayTargets = 1;
    device.supportsDepthFormat = 1;
    RenderLoopContext_AcquireTarget(&context);
    ASSERT_EQ(pool.requests.size(), 1u);
    // Compared with the second request's 0x106, the two device abilities together add 0x1000 and
    // 0x80.
    EXPECT_EQ(pool.requests[0].desc.flags, 0x1186u);
    // The eye texture's 1000 by 800, unscaled because the viewport is full.
    EXPECT_EQ(pool.requests[0].desc.width, 1000);
    EXPECT_EQ(pool.requests[0].desc.height, 800);
    RenderLoopContext_Release(&context);

    RenderLoopContext_Init(&context);
    FullViewport();
    context.targetMode = kTargetModeStereoLayout;
    g_capabilityRecord.arrayTargets = 0;
    device.supportsDepthFormat = 0;
    RenderLoopContext_AcquireTarget(&context);
    EXPECT_EQ(pool.requests[1].desc.flags, 0x106u);
    RenderLoopContext_Release(&context);
}

TEST_F(RenderLoopContextTest, PerEyeTargetsForEyeUsageOne) {
    RecordingPool pool;
    UseDevice();
    FullViewport();
    // This usage makes one acquisition request two targets, one for each eye.
    device.eyeUsage = 1;
    context.targetMode = kTargetModeStereoIntermediate;
    RenderTargetTexture* first = RenderLoopContext_AcquireTarget(&context);
    ASSERT_EQ(pool.requests.size(), 2u);
    EXPECT_EQ(first, context.targets[0]);
    context.eyeIndex = 1;
    EXPECT_EQ(RenderLoopContext_AcquireTarget(&context), context.targets[1]);
    // An index of 2 answers the first target again, not something beyond the pair.
    context.eyeIndex = 2;
    EXPECT_EQ(RenderLoopContext_AcquireTarget(&context), context.targets[0]);
    EXPECT_EQ(pool.requests.size(), 2u);  // requested once
    RenderLoopContext_Release(&context);
    EXPECT_EQ(pool.returned.size(), 2u);
    RenderLoopContext_Release(&context);  // a second release gives nothing back
    EXPECT_EQ(pool.returned.size(), 2u);
}

TEST_F(RenderLoopContextTest, ASecondRequestAfterAFailureLogsAndAnswersNull) {
    RecordingPool pool;
    pool.fail = true;
    LogCapture log;
    EXPECT_EQ(RenderLoopContext_AcquireTarget(&context), nullptr);
    EXPECT_EQ(log.Count(), 0u);  // the first failure is silent
    // The pool would succeed now, yet the next call does not ask it: one attempt is made per
    // context, and the request count stays at 1.
    pool.fail = false;
    EXPECT_EQ(RenderLoopContext_AcquireTarget(&context), nullptr);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].mode, 1u);
    EXPECT_EQ(pool.requests.size(), 1u);
}

TEST_F(RenderLoopContextTest, CurrentTargetByMode) {
    RecordingPool pool;
    Camera* other = AddCamera();
    RenderTargetTexture* own = AddTexture();
    // Gives the camera a destination of its own, found through the texture's id.
    camera->targetTextureId = own->instanceId;
    context.lastCamera = camera;
    context.currentCamera = camera;
    RenderLoopContext_AcquireTarget(&context);                            // mode 0
    EXPECT_EQ(RenderLoopContext_GetCurrentTarget(&context, false), own);  // the last camera's destination
    // The same state with intermediateOnly set answers the pooled target, not the destination.
    EXPECT_EQ(RenderLoopContext_GetCurrentTarget(&context, true), context.targets[0]);
    // The current camera is no longer the last, so its output stays in the intermediate.
    context.currentCamera = other;
    EXPECT_EQ(RenderLoopContext_GetCurrentTarget(&context, false), context.targets[0]);
    // The pooled target is still held, but this mode answers null; it is given back by the Release
    // below.
    context.targetMode = kTargetModeBackBuffer;
    EXPECT_EQ(RenderLoopContext_GetCurrentTarget(&context, false), nullptr);
    RenderLoopContext_Release(&context);
}

TEST_F(RenderLoopContextTest, Temporaries) {
    RecordingPool pool;
    LogCapture log;
    RenderTargetTexture surfaceZero(testing::kCameraTestLabel);
    // Static so that a captureless lambda can return it; assigned separately so that a repeated
    // run gets the new texture.
    static RenderTargetTexture* zero;
    zero = &surfaceZero;
    {
        // Confined to this block, so the hook is gone before the pool is tested.
        ScopedHooks<RenderLoopGraphicsHooks> hooks(g_renderLoopGraphicsHooks, {[] { return zero; }});
        EXPECT_EQ(RenderLoopContext_GetTemporary(&context, 1, 64, 64, 24, 8, 0), &surfaceZero);
        // Surface 0's texture belongs to the graphics layer; stored in a slot, it would be handed
        // to the pool on release.
        for (RenderTargetTexture* slot : context.temporaries) EXPECT_EQ(slot, nullptr);
    }

    RenderTargetTexture* t = RenderLoopContext_GetTemporary(&context, 4, 64, 32, 24, 8, 0x2);
    EXPECT_EQ(t, context.temporaries[4]);
    // Other sizes and formats are ignored once the slot is filled; the first request decides until
    // the release.
    EXPECT_EQ(RenderLoopContext_GetTemporary(&context, 4, 1, 1, 0, 0, 0), t);  // kept per slot
    ASSERT_EQ(pool.requests.size(), 1u);
    EXPECT_EQ(pool.requests[0].width, 64);
    EXPECT_EQ(pool.requests[0].flags, 0x2u);

    // -1 and 20 lie just outside the table of twenty slots. Each refusal logs one error and does
    // not reach the pool.
    for (int32_t slot : {-1, 20, 1000})
        EXPECT_EQ(RenderLoopContext_GetTemporary(&context, slot, 8, 8, 0, 0, 0), nullptr);
    EXPECT_EQ(log.Count(), 3u);
    EXPECT_EQ(pool.requests.size(), 1u);

    pool.fail = true;
    // A failure leaves the slot empty, so the next call asks the pool again, unlike the context's
    // main target.
    EXPECT_EQ(RenderLoopContext_GetTemporary(&context, 5, 16, 8, 24, 9, 0), nullptr);
    ASSERT_EQ(log.Count(), 4u);
    EXPECT_EQ(log.Entries()[3].mode, 512u);
    EXPECT_NE(log.Entries()[3].message.find("slot 5 (16 x 8, format 9, depth 24)"), std::string::npos);
    pool.fail = false;
    EXPECT_NE(RenderLoopContext_GetTemporary(&context, 5, 16, 8, 24, 9, 0), nullptr);  // tried again
    RenderLoopContext_Release(&context);
    // Slots 4 and 5 go back; empty slots do not count as returns.
    EXPECT_EQ(pool.returned.size(), 2u);
}

TEST_F(RenderLoopContextTest, StereoTemporariesAreEyeSizedArrays) {
    RecordingPool pool;
    UseDevice();
    device.eyeTextureDimension = 5;
    context.targetMode = kTargetModeStereoIntermediate;
    context.key.viewport[2] = 0.5f;
    context.key.viewport[3] = 1.0f;
    context.dynamicResolution = 1;
    // An extent of -1 asks for the eye size times the viewport: 1000 × 0.5 gives 500 and 800 × 1.0
    // gives 800.
    RenderLoopContext_GetTemporary(&context, 3, -1, -1, 0, 8, 0);
    ASSERT_EQ(pool.requests.size(), 1u);
    EXPECT_EQ(pool.requests[0].width, 500);
    EXPECT_EQ(pool.requests[0].height, 800);
    EXPECT_EQ(pool.requests[0].slices, 2);
    // The caller passed no flags, so both bits come from the context and the device.
    EXPECT_EQ(pool.requests[0].flags, 0x60u);
    RenderLoopContext_Release(&context);
}

TEST_F(RenderLoopContextTest, MsaaSampleCountClamps) {
    struct Case {
        uint8_t supported;
        int32_t override, quality, expected;
    };
    // An override of 12 is cut to 8, and an override of 0 leaves the choice to the quality level,
    // where 0 becomes 1. Without device support the answer is 1 despite the two fours. An override
    // of -3 still counts as set, so it gives 1 and not the quality level's 2.
    for (const Case& c :
         {Case{1, 12, 0, 8}, Case{1, 0, 0, 1}, Case{1, 0, 4, 4}, Case{0, 4, 4, 1}, Case{1, -3, 2, 1}}) {
        g_capabilityRecord.supportsMultisampling = c.supported;
        g_screenState.sampleCountOverride = c.override;
        g_qualityLevels.levels[g_qualityLevels.current].multisampleCount = c.quality;
        EXPECT_EQ(MsaaSampleCount(), c.expected) << c.override << " " << c.quality;
    }
}

}  // namespace
}  // namespace orrery
