/*
 * Tests realtime probe capture on a recording graphics device, so no real rendering is needed. The
 * first fixture sends requests into the manager's queues, calls the update by hand and checks
 * which requests remain, what the probe shows and which warnings were logged. The filter and blit
 * steps are replaced by hooks that append to g_cubeOps, which lets a test count them. The second
 * fixture reuses that setup but calls the two render functions directly and inspects the hidden
 * camera afterwards. Much of the state involved is global, so each test depends on SetUp resetting
 * it and TearDown giving it back.
 */
#include "render/probes/probe_capture.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/passes/temporary_target_pool.h"
#include "gfx/render_target_texture.h"
#include "gfx/textures/texture_load.h"
#include "gfx/textures/texture_read_queue.h"
#include "math/matrix_services.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "render/camera/render_pass_steps.h"
#include "render/probes/probe_test_support.h"
#include "render/probes/capture_services.h"
#include "services/logging/log_report.h"
#include "gfx/render_settings.h"
#include "services/frame/time_service.h"

namespace orrery {
namespace {

using testing::PlacedProbe;

// The cube steps a capture ran, in order.
struct CubeTextureOp {
    int32_t kind;  // 0 filter, 1 blit
    const void* source;
    const void* destination;
    uint32_t faceMask;  // filter: the faces; blit: the pass
    int32_t firstLevel;
    int32_t levelCount;  // -1: the rest
    bool flag;
};
constexpr int32_t kCubeTextureOpFilter = 0;
constexpr int32_t kCubeTextureOpBlit = 1;
std::vector<CubeTextureOp> g_cubeOps;
// Hooks are matched by position, so the order here must follow the members of CubeTextureSteps.
// Only the first two are filled. The lambdas capture nothing and record into the namespace-level
// vector instead.
const CubeTextureSteps kTracedCubeSteps{
    [](RenderTargetTexture* source, RenderTargetTexture* work, bool, uint32_t faceMask, int32_t firstLevel,
       int32_t levelCount, bool flag) {
        g_cubeOps.push_back({kCubeTextureOpFilter, source, work, faceMask, firstLevel, levelCount, flag});
    },
    [](RenderTargetTexture* source, RenderTargetTexture*, int32_t pass, TextureBase* destination) {
        // A blit has no face mask, so its pass number is stored in that member. The second texture
        // is not recorded.
        g_cubeOps.push_back({kCubeTextureOpBlit, source, destination, uint32_t(pass), 0, 0, false});
    },
    nullptr, nullptr, nullptr, nullptr, nullptr};
const std::vector<CubeTextureOp>& CubeTextureOps_Recorded() { return g_cubeOps; }
void CubeTextureOps_Clear() { g_cubeOps.clear(); }

class ProbeCaptureTest : public testing::ProbeManagerFixture {
protected:
    // A member, so the hooks are in place before SetUp runs and stay through TearDown.
    ScopedHooks<CubeTextureSteps> cubeSteps{g_cubeTextureSteps, kTracedCubeSteps};
    void SetUp() override {
        ProbeManagerFixture::SetUp();
        RenderSettings_ResetAll();
        previous = SetGraphicsDevice(&device);
        // The list and the settings below outlive a fixture, so entries or a repeat count left by
        // an earlier test would spoil the counts in the next one.
        CubeTextureOps_Clear();
        g_environmentSettings = EnvironmentSettings{};
    }
    void TearDown() override {
        // Some tests end with contexts still in use; the context-sharing test leaves two of its
        // three that way. Marking them free first lets the release call below take them as idle.
        for (uint64_t i = 0; i < manager->contexts.count; ++i) manager->contexts.data[i]->isFree = 1;
        EnvironmentProbeManager_ReleaseIdleContexts(manager, true);
        // Captures render through pooled targets; they were made on this
        // test's device and must not outlive it.
        TemporaryTargetPool_Clear();
        // Comes after the contexts and pooled targets are released, while the device they were
        // made on is still current.
        SetGraphicsDevice(previous);
        g_environmentSettings = EnvironmentSettings{};
        ProbeManagerFixture::TearDown();
    }
    // The probe's capture texture and every pooled one go with the probe.
    void Disable(PlacedProbe& p) { EnvironmentProbe_Unregister(&p.probe); }

    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
};

// Slicing mode 1 spreads a capture over eight updates: one for each of the six faces, then step 1,
// then step 2. Nothing the probe shows may change before the last of them.
TEST_F(ProbeCaptureTest, SlicedCaptureTakesEightUpdatesAndFinishesInTheLast) {
    PlacedProbe p(0);
    p.probe.mode = 1;
    p.probe.refreshMode = 2;  // on request only
    Enable(p.probe);
    TimeService_Get()->frameCounter = 40;
    EXPECT_EQ(EnvironmentProbe_RequestCapture(&p.probe, 1, nullptr), 40);
    EXPECT_TRUE(p.probe.capturePending);
    // A second request while pending answers the first one's frame.
    TimeService_Get()->frameCounter = 41;
    EXPECT_EQ(EnvironmentProbe_RequestCapture(&p.probe, 1, nullptr), 40);

    // One bit per face, 1 << 0 to 1 << 5, then all faces for the two filtering steps.
    const uint32_t masks[8] = {1, 2, 4, 8, 16, 32, kProbeAllFaces, kProbeAllFaces};
    const int32_t steps[8] = {0, 0, 0, 0, 0, 0, 1, 2};
    for (int frame = 0; frame < 8; ++frame) {
        // Each update takes exactly one step from the front, so the size runs 8, 7 and so on down
        // to 1. Starting at 8 also shows that the second request queued nothing.
        ASSERT_EQ(manager->steps.size(), static_cast<size_t>(8 - frame));
        EXPECT_EQ(manager->steps.front().faceMask, masks[frame]) << frame;
        EXPECT_EQ(manager->steps.front().step, steps[frame]) << frame;
        EXPECT_EQ(EnvironmentProbeManager_Update(manager), frame == 7) << frame;
        EXPECT_EQ(p.probe.captureTextureValid, frame == 7) << frame;
    }
    EXPECT_TRUE(manager->steps.empty());
    EXPECT_FALSE(p.probe.capturePending);
    EXPECT_FALSE(p.probe.needsUpdate);
    // The frame counter has stood at 41 since the second request. The capture is stamped with the
    // frame it finished in, not with the 40 that the request returned.
    EXPECT_EQ(p.probe.lastCaptureFrame, 41);
    ASSERT_NE(p.probe.captureTexture, nullptr);
    EXPECT_EQ(p.probe.captureTexture->updateCount, 1);
    // The context went back to the pool.
    ASSERT_EQ(manager->contexts.count, 1u);
    EXPECT_EQ(manager->contexts.data[0]->isFree, 1);
    EXPECT_EQ(p.probe.captureContext, nullptr);
    // The realtime probe now shows its capture.
    int32_t current = 0;
    // The getter returns a pointer to an instance id, hence the comparison with the texture's id
    // and not its address.
    EXPECT_EQ(*EnvironmentProbe_GetCurrentTexture(&p.probe, &current), p.probe.captureTexture->instanceId);
    Disable(p);
}

// Modes 0 and 1 fill the step queue with three and eight entries, while mode 2 places a single
// entry in the whole-capture queue. In every mode the probe is pending at once, before an update
// has run.
TEST_F(ProbeCaptureTest, SlicingModesQueueTheirSteps) {
    struct Case {
        int32_t slicing;
        size_t whole;
        size_t steps;
    };
    for (const Case& c : {Case{0, 0, 3}, Case{1, 0, 8}, Case{2, 1, 0}}) {
        PlacedProbe p(0);
        p.probe.mode = 1;
        p.probe.refreshMode = 2;
        Enable(p.probe);
        EnvironmentProbe_RequestCapture(&p.probe, c.slicing, nullptr);
        EXPECT_EQ(manager->wholeCaptures.count, c.whole) << c.slicing;
        EXPECT_EQ(manager->steps.size(), c.steps) << c.slicing;
        EXPECT_TRUE(p.probe.capturePending);
        // The probe is a local of this loop and the queues hold its address, so removal has to
        // clear requests that never ran.
        Disable(p);
        // Removal drops the probe's requests.
        EXPECT_EQ(manager->wholeCaptures.count, 0u);
        EXPECT_TRUE(manager->steps.empty());
    }
}

// The two probes differ in refresh mode: mode 0 waits until the scene is ready, mode 2 does not.
TEST_F(ProbeCaptureTest, WholeCapturesWaitForQualityAndReadinessAndRunOncePerProbe) {
    PlacedProbe waiting(0), every(1);
    waiting.probe.mode = every.probe.mode = 1;
    waiting.probe.refreshMode = 0;
    every.probe.refreshMode = 2;
    Enable(waiting.probe);
    Enable(every.probe);
    EnvironmentProbeManager_Enqueue(manager, kProbeStepWhole, &waiting.probe, kProbeAllFaces);
    EnvironmentProbeManager_Enqueue(manager, kProbeStepWhole, &every.probe, kProbeAllFaces);
    // A second whole capture for the same probe is merged with the first, so three calls leave two
    // entries.
    EnvironmentProbeManager_Enqueue(manager, kProbeStepWhole, &every.probe, kProbeAllFaces);
    ASSERT_EQ(manager->wholeCaptures.count, 2u);

    // With realtime probes off in the quality level, the update keeps the queue and does not drop
    // it. The captures can run once the setting is back.
    g_qualityLevels.levels[0].realtimeProbes = 0;
    EXPECT_FALSE(EnvironmentProbeManager_Update(manager));
    EXPECT_EQ(manager->wholeCaptures.count, 2u);
    g_qualityLevels.levels[0].realtimeProbes = 1;

    // A texture read still on its way: the scene is not ready yet.
    TextureLoadPools_Init();
    uint32_t generation = 0;
    // Submitted but not completed until TextureLoad_Update below, which holds the scene in the
    // not-ready state for exactly one manager update.
    TextureLoad_ReadQueue()->Submit(TextureReadParams{}, &generation);
    EnvironmentProbeManager_Update(manager);
    ASSERT_EQ(manager->wholeCaptures.count, 1u);  // refresh mode 0 waits for the scene
    EXPECT_EQ(manager->wholeCaptures.data[0].probe, &waiting.probe);
    EXPECT_TRUE(every.probe.captureTextureValid);
    // One capture has run so far, and a single flush is recorded for it although the manager was
    // updated twice.
    ExpectCallCount<device_call::FlushCommands>(device, 1);
    TextureLoad_Update(&device);  // the read completes
    EXPECT_TRUE(Scene_IsReadyForCapture());
    EnvironmentProbeManager_Update(manager);
    EXPECT_EQ(manager->wholeCaptures.count, 0u);
    EXPECT_TRUE(waiting.probe.captureTextureValid);
    TextureLoadPools_Shutdown();
    Disable(waiting);
    Disable(every);
}

// Each whole capture ends in one blit, so the number of blits equals the repeat count. With a
// count of 0 the request is still taken from the test's point of view, but nothing renders and the
// texture stays invalid.
TEST_F(ProbeCaptureTest, RepeatCountRunsTheWholeCaptureThatOftenAndZeroRunsNothing) {
    for (int32_t repeat : {2, 0}) {
        g_environmentSettings.captureRepeatCount = repeat;
        // Operations pile up across iterations, so the count for 0 would otherwise still include
        // the two blits from the first pass.
        CubeTextureOps_Clear();
        PlacedProbe p(0);
        p.probe.mode = 1;
        p.probe.refreshMode = 2;
        Enable(p.probe);
        EnvironmentProbe_RequestCapture(&p.probe, 2, nullptr);
        EnvironmentProbeManager_Update(manager);
        int blits = 0;
        for (const CubeTextureOp& op : CubeTextureOps_Recorded()) blits += op.kind == kCubeTextureOpBlit;
        EXPECT_EQ(blits, repeat);
        EXPECT_EQ(p.probe.captureTextureValid, repeat > 0);
        Disable(p);
    }
}

// Covers two refusals, each logging one warning and queuing nothing: a probe that was never
// enabled, and a manager that is not accepting requests, the state in which a capture runs.
TEST_F(ProbeCaptureTest, RequestsOutsideTheManagerOrDuringTheUpdateAreDroppedWithAWarning) {
    PlacedProbe p(0);
    p.probe.mode = 1;
    {
        LogCapture log;
        EnvironmentProbe_RequestCapture(&p.probe, 0, nullptr);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_TRUE(manager->steps.empty());
        // Nothing was queued, so nothing is pending and a later request works.
        EXPECT_FALSE(p.probe.capturePending);
    }
    Enable(p.probe);
    manager->acceptingRequests = 0;
    // A new log capture after the inner scope has closed, so its count starts from zero.
    LogCapture log;
    EnvironmentProbeManager_Enqueue(manager, kProbeStepWhole, &p.probe, kProbeAllFaces);
    EXPECT_EQ(manager->wholeCaptures.count, 0u);
    EXPECT_EQ(log.Count(), 1u);
    manager->acceptingRequests = 1;
    Disable(p);
}

// Sizes outside 16 to 2048 are moved to the nearer limit with one warning: 4000 gives 2048 and 8
// gives 16. 256 passes unchanged and logs nothing.
TEST_F(ProbeCaptureTest, CaptureTextureSizeIsClampedWithAWarning) {
    struct Case {
        int32_t resolution;
        int32_t size;
        size_t warnings;
    };
    for (const Case& c : {Case{4000, 2048, 1}, Case{8, 16, 1}, Case{256, 256, 0}}) {
        PlacedProbe p(0);
        p.probe.resolution = c.resolution;
        LogCapture log;
        RenderTargetTexture* texture = EnvironmentProbe_CreateCaptureTexture(&p.probe, true);
        EXPECT_EQ(texture->desc.width, c.size);
        EXPECT_EQ(texture->desc.height, c.size);
        // Dimension 4 is the cube texture, the result for a probe with capture type 0.
        EXPECT_EQ(texture->desc.dimension, 4);
        EXPECT_NE(texture->desc.flags & kRtFlagMipmapped, 0u);
        EXPECT_EQ(texture->sampler.filterMode, 2);
        EXPECT_EQ(log.Count(), c.warnings);
        // The texture is only returned, not stored in the probe, so the test has to destroy it.
        Object_Destroy(texture);
    }
}

// None of these probes is enabled, as acquiring a context does not need that. Probes a and b share
// a key; c differs only in its resolution.
TEST_F(ProbeCaptureTest, ContextsAreSharedByKeyOnlyWhenFree) {
    PlacedProbe a(0), b(1), c(2);
    c.probe.resolution = 64;
    ProbeCaptureContext* first = EnvironmentProbeManager_AcquireContext(manager, &a.probe);
    ProbeCaptureContext* busy = EnvironmentProbeManager_AcquireContext(manager, &b.probe);
    EXPECT_NE(first, busy);  // same key, but the first is in use
    first->isFree = 1;
    // Reuse goes by key and not by probe: b receives the context that a had, and no new one is
    // added.
    EXPECT_EQ(EnvironmentProbeManager_AcquireContext(manager, &b.probe), first);
    first->isFree = 1;
    // The free context does not fit a resolution of 64, which makes this the third and last entry
    // in the list.
    EXPECT_NE(EnvironmentProbeManager_AcquireContext(manager, &c.probe), first);  // another size
    EXPECT_EQ(manager->contexts.count, 3u);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// Inherits the setup only; the tests of the base fixture are not run again for it.
class ProbeCaptureCameraTest : public ProbeCaptureTest {
protected:
    // The scratch probe merely selects the texture type: 4 gives a cube, any other value the flat
    // capture. The caller destroys the texture.
    RenderTargetTexture* Target(int32_t dimension) {
        PlacedProbe scratch(0);
        scratch.probe.captureType = dimension == 4 ? 0 : 1;
        return EnvironmentProbe_CreateCaptureTexture(&scratch.probe, false);
    }
};

// The chosen values go through the clamps: 1.5 becomes 1, -0.25 becomes 0, 0.5 becomes 128 / 255,
// and an alpha of 0 comes out as 1. The shadow distance of -3 counts as 0 during the capture, and
// the level must show 70 again afterwards.
TEST_F(ProbeCaptureCameraTest, CubeCaptureDressesTheHiddenCameraFromTheProbe) {
    PlacedProbe p(4, 5, 6);
    p.probe.backgroundColor[0] = 1.5f;
    p.probe.backgroundColor[1] = -0.25f;
    p.probe.backgroundColor[2] = 0.5f;
    p.probe.backgroundColor[3] = 0.0f;
    p.probe.nearClip = 0.5f;
    p.probe.farClip = 40.0f;
    p.probe.clearMode = 2;
    p.probe.cullingMask = 0x30u;
    p.probe.shadowDistance = -3.0f;
    g_qualityLevels.levels[0].shadowDistance = 70.0f;
    Camera* camera = EnvironmentProbeManager_GetCaptureCamera(manager);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->cameraKind, kCameraKindCapture);
    EXPECT_EQ(camera->enabled, 0);
    EXPECT_EQ(EnvironmentProbeManager_GetCaptureCamera(manager), camera);  // created once
    // Puts the camera in the state an orthographic capture would leave, with a custom projection
    // as well, so that the cube path has something to undo.
    camera->orthographic = 1;
    camera->projectionMode = kProjectionCustom;

    RenderTargetTexture* target = Target(4);
    ProbeCapture_RenderCubeFaces(&p.probe, target, 0x3F, 0);
    EXPECT_EQ(camera->backgroundColor[0], 1.0f);
    EXPECT_EQ(camera->backgroundColor[1], 0.0f);
    EXPECT_FLOAT_EQ(camera->backgroundColor[2], 128.0f / 255.0f);
    EXPECT_EQ(camera->backgroundColor[3], 1.0f);
    EXPECT_EQ(camera->nearClip, 0.5f);
    EXPECT_EQ(camera->farClip, 40.0f);
    EXPECT_EQ(camera->clearFlags, 2);
    EXPECT_EQ(camera->cullingMask, 0x30u);
    EXPECT_EQ(camera->aspect, 1.0f);
    EXPECT_EQ(camera->aspectIsAutomatic, 0);
    EXPECT_EQ(camera->orthographic, 0);  // switched to perspective first
    EXPECT_EQ(camera->projectionMode, kProjectionStandard);
    EXPECT_EQ(g_qualityLevels.levels[0].shadowDistance, 70.0f);
    EXPECT_EQ(g_captureInProgressCount, 0);
    Float4 position{};
    TransformTree_WorldPosition(GameEntity_TransformComponent(camera->owner)->transform, &position);
    EXPECT_EQ(position.x, 4.0f);
    EXPECT_EQ(position.z, 6.0f);
    Object_Destroy(target);
}

// The owner's scale of 4 by 0 gives a width of 4 and a height raised to 0.001, for an aspect near
// 4000. The test accepts any small positive height, so it does not depend on the exact minimum.
TEST_F(ProbeCaptureCameraTest, OrthographicCaptureSizesFromTheOwnerScale) {
    PlacedProbe p(0, 0, 0);
    p.probe.captureType = 1;
    p.probe.nearClip = 2.0f;
    p.local.scale = {4.0f, 0.0f, 1.0f, 0.0f};  // no height: the least extent
    RenderTargetTexture* target = Target(2);
    ProbeCapture_RenderOrthographic(&p.probe, target, 0, 1);
    Camera* camera = EnvironmentProbeManager_GetCaptureCamera(manager);
    EXPECT_EQ(camera->orthographic, 1);
    EXPECT_GT(camera->orthographicSize, 0.0f);
    EXPECT_LT(camera->orthographicSize, 0.01f);
    EXPECT_FLOAT_EQ(camera->aspect, 4.0f / camera->orthographicSize);
    EXPECT_EQ(camera->cullingVariant, 1);
    Float4 position{};
    TransformTree_WorldPosition(GameEntity_TransformComponent(camera->owner)->transform, &position);
    EXPECT_EQ(position.z, 2.0f);  // in front of the owner by the near clip
    // The capture leaves its target set on the camera, which outlives the texture, so the link is
    // cut before the texture is destroyed.
    Camera_SetTargetTexture(camera, nullptr);
    Object_Destroy(target);
}

TEST_F(ProbeCaptureCameraTest, OrthographicCaptureLooksBackAlongTheOwnerUpsideDown) {
    PlacedProbe p(0, 0, 0);
    p.probe.captureType = 1;
    const float h = std::sqrt(0.5f);
    p.local.rotation = {0.0f, h, 0.0f, h};  // a quarter turn about Y: forward +X
    RenderTargetTexture* target = Target(2);
    ProbeCapture_RenderOrthographic(&p.probe, target, 0, 1);
    Camera* camera = EnvironmentProbeManager_GetCaptureCamera(manager);
    Float4 q{};
    TransformTree_WorldRotation(GameEntity_TransformComponent(camera->owner)->transform, &q);
    float axes[9];
    Rotation_ToMatrix3x3(&q.x, axes);
    // With the owner's forward at +X, the camera's Z is -X and its Y is -Y. The owner's X axis has
    // turned to -Z, and the camera keeps it. Each row of three is one axis.
    const float expected[9] = {0, 0, -1, 0, -1, 0, -1, 0, 0};  // X (the owner's), Y (up), Z (forward)
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(axes[i], expected[i], 1e-5f) << i;
    Camera_SetTargetTexture(camera, nullptr);
    Object_Destroy(target);
}

}  // namespace
}  // namespace orrery
