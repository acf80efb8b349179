/*
 * Runs the cube capture against a device that records its calls, then checks those calls and the
 * state left behind. The fixture gives each test fresh global state and puts the previous device
 * back afterwards; most tests make one capture and read the recorded calls by type, in the order
 * they were issued. Between them they cover the whole capture, the choice of format and copy
 * flags, the passes rendered per face, and the ways preparation can stop early. A frame that
 * preparation began has to be over when the capture ends, on success and on failure alike.
 */
#include "render/capture/cube_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "gfx/device/recording_device_testing.h"
#include "gfx/passes/temporary_target_pool.h"
#include "render/device/render_device_state.h"
#include "math/transform_component.h"
#include "math/transform_test_support.h"
#include "objects/identity/engine_object.h"
#include "render/device/global_render_flags.h"
#include "core/graphics_settings.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 1;

using namespace device_call;

// Holds everything a capture touches. Members are destroyed in reverse order, so the transform
// goes before the tree it points into.
class CubeCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        // Device state, render flags and settings are globals shared by all tests in the process.
        // They are reset here and again in TearDown, so neither an earlier nor a later test sees
        // leftovers.
        RenderDeviceState_Reset();
        previousDevice = SetGraphicsDevice(&device);
        GlobalRenderFlags_Set(0);
        GlobalSettings_Install(nullptr);
        *CaptureReference_Lookup() = {};
        CaptureContext_Construct(&context, &source);
        target.faceSize = 64;
        target.output = &output;
    }
    void TearDown() override {
        // Emptied while the recording device is still installed, because the pooled textures came
        // from it. A texture left in the pool would also be reused by the next test, whose count
        // of two CreateTexture calls would then fail.
        TemporaryTargetPool_Clear();
        SetGraphicsDevice(previousDevice);
        RenderDeviceState_Reset();
        GlobalRenderFlags_Set(0);
        GlobalSettings_Install(nullptr);
        *CaptureReference_Lookup() = {};
        TransformClassRange = previousRange;
    }

    // A reference entity whose transform (optionally absent) sits at (1, 2, 3).
    void InstallReference(bool withTransform) {
        entity = std::make_unique<GameEntity>(kLabel);
        Object_RegisterNewInstance(entity.get());
        reference = std::make_unique<BaseComponent>(kLabel);
        reference->owner = entity.get();
        previousRange = TransformClassRange;
        // Makes class index 100 count as a transform, matching the 100 in the component entry
        // below. Without that entry the reference has an owner but no transform to find.
        TransformClassRange = {100, 1};
        if (withTransform) {
            transform = std::make_unique<TransformComponent>(kLabel);
            transform->transform = {&tree.tree, 0};
            LabeledArray_PushBack(entity->components, ComponentEntry{100, transform.get()});
        }
        // The lookup keeps a raw pointer to a fixture member, so TearDown clears it before the
        // members are destroyed.
        CaptureReference_Lookup()->cached = reference.get();
    }

    RecordingGraphicsDevice device;
    GraphicsDevice* previousDevice = nullptr;
    RenderDeviceState* state = RenderDeviceState_Get();
    CaptureSourceComponent source{kLabel};
    CaptureContext context;
    CubeCopyTarget output;
    CubeCaptureTarget target;
    // Starts as the current range, so the restore in TearDown changes nothing for tests that never
    // install a reference.
    ClassIndexRange previousRange = TransformClassRange;
    testing::SingleNodeTree tree{1, 2, 3};
    std::unique_ptr<GameEntity> entity;
    std::unique_ptr<BaseComponent> reference;
    std::unique_ptr<TransformComponent> transform;
};

TEST_F(CubeCaptureTest, RendersSixFacesAndRestoresTheDevice) {
    const float before[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    RenderDevice_SetProjectionMatrix(before);
    state->frame.stateByte = 7;
    // Setting the projection above was itself recorded. Dropping it here leaves only the capture's
    // own two projection calls to count.
    device.ClearRecords();

    ASSERT_TRUE(CubeCapture_Render(&context, &target));

    const auto projections = device.Calls<SetProjectionMatrix>();
    ASSERT_EQ(projections.size(), 2u);  // the capture's, then the restored one
    // At 90 degrees the scale is 1 / tan(45) = 1 on both axes. With near 0.1 and far 10, element
    // 10 is -(10 + 0.1) / (10 - 0.1) = -1.0202 and element 14 is -2 * 10 * 0.1 / 9.9 = -0.20202.
    // The -1 in element 11 takes w from the negated view depth.
    EXPECT_FLOAT_EQ(projections[0].matrix[0], 1.0f);
    EXPECT_FLOAT_EQ(projections[0].matrix[5], 1.0f);
    EXPECT_NEAR(projections[0].matrix[10], -1.0202020f, 1e-6);
    EXPECT_FLOAT_EQ(projections[0].matrix[11], -1.0f);
    EXPECT_NEAR(projections[0].matrix[14], -0.2020202f, 1e-6);
    // The saved matrix has to return both to the tracked state and to the device. Restoring only
    // one of them would leave the two disagreeing for whatever draws next.
    EXPECT_EQ(std::memcmp(state->matrices.projection, before, 64), 0);
    EXPECT_EQ(std::memcmp(projections[1].matrix, before, 64), 0);

    // The faces are a cube from the shared pool of temporaries: its colour
    // texture (with the full mip chain) and its depth.
    const auto created = device.Calls<CreateTexture>();
    ASSERT_EQ(created.size(), 2u);
    const DeviceTextureDesc d = created[0].desc;
    EXPECT_EQ(d.width, 64);
    EXPECT_EQ(d.height, 64);
    EXPECT_EQ(d.dimension, 4);
    EXPECT_EQ(d.mipCount, -1);
    // With no settings object installed and no render flags set, the capture falls back to the
    // gamma format.
    EXPECT_EQ(d.format, 8u);

    const TextureHandle faces = created[0].result;
    const auto binds = device.Calls<SetRenderTargets>();
    const auto clears = device.Calls<Clear>();
    ASSERT_EQ(binds.size(), 7u);  // six faces, then the saved (default) target
    ASSERT_EQ(clears.size(), 6u);
    for (int face = 0; face < 6; ++face) {
        EXPECT_EQ(binds[face].colorCount, 1);
        EXPECT_EQ(binds[face].colors[0].texture, faces);
        EXPECT_EQ(binds[face].slice, 0);  // a cube face binds its one slice
        EXPECT_EQ(binds[face].face, face);
        EXPECT_EQ(binds[face].mip, 0);
        EXPECT_EQ(clears[face].mask, 7u);
        EXPECT_EQ(clears[face].stencil, 0u);
        EXPECT_FLOAT_EQ(clears[face].color[0], 0.0f);
        EXPECT_FLOAT_EQ(clears[face].color[3], 0.0f);
        EXPECT_FLOAT_EQ(clears[face].depth, kCaptureClearDepth);
    }
    // The seventh bind returns to the target that was bound before the capture, here the default
    // display surface, which has no surface handle of its own.
    EXPECT_TRUE(binds[6].colors[0].surface.IsNull());
    EXPECT_EQ(binds[6].colors[0].isDisplay, 1);
    ExpectCallCount<RenderCapturePass>(device, 6);

    const auto copies = device.Calls<CopyCubeFaces>();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].sourceTexture, faces);
    EXPECT_EQ(copies[0].size, 64);
    EXPECT_EQ(copies[0].flags, 0x58u);
    EXPECT_EQ(output.copies, 1);

    const auto states = device.Calls<SetStateByte>();
    // The capture sets the byte to 1 for its own rendering and then puts back the 7 stored above.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].value, 1);
    EXPECT_EQ(states[1].value, 7);
    EXPECT_EQ(state->frame.stateByte, 7);
    // Given back to the pool, not destroyed: the next capture reuses it.
    ExpectCallCount<DestroyTexture>(device, 0);
    EXPECT_EQ(TemporaryTargetPool_Stats().idle, 1u);
    device.ClearRecords();
    ASSERT_TRUE(CubeCapture_Render(&context, &target));
    ExpectCallCount<CreateTexture>(device, 0);
    EXPECT_EQ(device.Calls<SetRenderTargets>()[0].colors[0].texture, faces);
    ASSERT_NE(state->frame.boundTarget.colorSurfaces[0], nullptr);
    EXPECT_EQ(state->frame.boundTarget.colorSurfaces[0]->isDisplaySurface, 1);
    // The frame Prepare began is over.
    EXPECT_EQ(state->frame.frameActive, 0);
    // Records were cleared before the second capture, so this single EndFrame belongs to that
    // capture alone.
    ExpectCallCount<EndFrame>(device, 1);
    EXPECT_EQ(device.InvalidCallCount(), 0u);
}

// One combination of render flags and project colour space, with the format, copy flags and output
// colour space it must produce.
struct FormatCase {
    uint32_t renderFlags;
    int32_t colorSpace;  // -1: no settings object
    uint32_t format;
    uint32_t copyFlags;
    uint8_t outputColorSpace;
};

class CubeCaptureFormatTest : public CubeCaptureTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(CubeCaptureFormatTest, FormatCopyFlagsAndColorSpaceFollowTheProject) {
    const FormatCase& c = GetParam();
    GraphicsSettingsObject settings;
    settings.colorSpace = c.colorSpace;
    // The settings object is on the stack, so the test uninstalls it before returning rather than
    // leaving the global pointing at it.
    if (c.colorSpace >= 0) GlobalSettings_Install(&settings);
    GlobalRenderFlags_Set(c.renderFlags);
    ASSERT_TRUE(CubeCapture_Render(&context, &target));
    ASSERT_EQ(device.Calls<CreateTexture>().size(), 2u);
    EXPECT_EQ(device.Calls<CreateTexture>()[0].desc.format, c.format);
    const auto copies = device.Calls<CopyCubeFaces>();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].flags, c.copyFlags);
    EXPECT_EQ(output.colorSpace, c.outputColorSpace);
    GlobalSettings_Install(nullptr);
}

// Flag 0x10 selects the HDR format whatever the colour space, and adds 1 to the copy flags: 0x58
// becomes 0x59. Flag 0x20 alone changes nothing. Without HDR, colour space 1 gives format 53,
// while 0 or no settings gives 8. The output colour space is 0 for HDR in a linear project and
// when there are no settings, and 1 in the other cases.
INSTANTIATE_TEST_SUITE_P(Cases, CubeCaptureFormatTest,
                         ::testing::Values(FormatCase{0x10, 1, 48, 0x59, 0}, FormatCase{0x10, 0, 48, 0x59, 1},
                                           FormatCase{0, 1, 53, 0x58, 1}, FormatCase{0, 0, 8, 0x58, 1},
                                           FormatCase{0, -1, 8, 0x58, 0}, FormatCase{0x20, 0, 8, 0x58, 1}));

TEST_F(CubeCaptureTest, RenderPathSixRendersEveryPassCodePerFace) {
    RenderPathSettings settings(kLabel);
    // The source refers to the settings by instance id, so they must be registered before that id
    // is read below. They live on the stack and are unregistered at the end of the test.
    Object_RegisterNewInstance(&settings);
    LabeledArray_PushBack(settings.renderPaths, 0);
    LabeledArray_PushBack(settings.renderPaths, kRenderPathPerPass);
    settings.currentIndex = 1;
    source.renderSettings = settings.instanceId;
    ASSERT_TRUE(CubeCapture_Render(&context, &target));
    const auto passes = device.Calls<RenderCapturePass>();
    // Six faces times six codes make 36 passes. All the codes run on one face before the next face
    // starts, so pass 7 is code 2 on the second face.
    ASSERT_EQ(passes.size(), 36u);
    for (size_t i = 0; i < passes.size(); ++i) EXPECT_EQ(passes[i].passCode, kCapturePassCodes[i % 6]);

    // An index past the entries renders the default path.
    settings.currentIndex = 5;
    device.ClearRecords();
    ASSERT_TRUE(CubeCapture_Render(&context, &target));
    for (const RenderCapturePass& c : device.Calls<RenderCapturePass>())
        EXPECT_EQ(c.passCode, kCapturePassDefault);
    Object_UnregisterInstance(&settings);
}

TEST_F(CubeCaptureTest, TargetWithoutOutputRendersAndDropsTheFaces) {
    target.output = nullptr;
    ASSERT_TRUE(CubeCapture_Render(&context, &target));
    ExpectCallCount<Clear>(device, 6);
    ExpectCallCount<CopyCubeFaces>(device, 0);
}

// A frame that was already running belongs to the caller, so preparation succeeds without opening,
// closing or querying anything.
TEST_F(CubeCaptureTest, ActiveFrameIsNeitherBegunNorEnded) {
    state->frame.frameActive = 1;
    device.SetReadyToRender(false);  // not asked while a frame is active
    ASSERT_TRUE(CaptureContext_Prepare(&context));
    ExpectCallCount<BeginFrame>(device, 0);
    ExpectCallCount<EndFrame>(device, 0);
    ExpectCallCount<IsReadyToRender>(device, 0);
    EXPECT_EQ(state->frame.frameActive, 1);
}

TEST_F(CubeCaptureTest, DeviceNotReadyLogsEndsTheFrameAndRendersNothing) {
    device.SetReadyToRender(false);
    LogCapture log;
    EXPECT_FALSE(CubeCapture_Render(&context, &target));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].line, 11);
    EXPECT_EQ(log.Entries()[0].mode, 0x200u);
    EXPECT_EQ(log.Entries()[0].instanceId, 0);
    // The exact list shows that the frame opened for the readiness check is closed again, and that
    // no projection, texture or clear reaches the device in between.
    EXPECT_EQ(CallNames(device), (std::vector<std::string>{"BeginFrame", "IsReadyToRender", "EndFrame"}));
}

TEST_F(CubeCaptureTest, PublishesTheReferencePosition) {
    // Without a reference: the local point itself.
    state->frame.captureState.nextValue[1] = 5;
    // The published point is (0, 0, 1). The 5 written beforehand shows that preparation overwrites
    // the old values rather than leaving them.
    ASSERT_TRUE(CaptureContext_Prepare(&context));
    EXPECT_FLOAT_EQ(state->frame.captureState.referencePosition[2], kCaptureReferenceDepth);
    EXPECT_FLOAT_EQ(state->frame.captureState.referencePosition[0], 0.0f);
    EXPECT_FLOAT_EQ(state->frame.captureState.nextValue[1], 0.0f);
    EXPECT_EQ(state->frame.captureState.dirty, 1);

    InstallReference(true);
    // Cleared so that the final check proves the second preparation marked the state dirty itself.
    state->frame.captureState.dirty = 0;
    ASSERT_TRUE(CaptureContext_Prepare(&context));
    EXPECT_FLOAT_EQ(state->frame.captureState.referencePosition[0], 1.0f);
    EXPECT_FLOAT_EQ(state->frame.captureState.referencePosition[1], 2.0f);
    // The local point (0, 0, 1) moved by the transform's (1, 2, 3) gives (1, 2, 4).
    EXPECT_FLOAT_EQ(state->frame.captureState.referencePosition[2], 3.0f + kCaptureReferenceDepth);
    EXPECT_FLOAT_EQ(state->frame.captureState.referencePosition[3], 0.0f);
    EXPECT_EQ(state->frame.captureState.dirty, 1);
    Object_UnregisterInstance(entity.get());
}

TEST_F(CubeCaptureTest, ReferenceWithoutTransformLogsTheOwnerAndLeavesTheDevice) {
    InstallReference(false);
    state->frame.stateByte = 3;
    LogCapture log;
    EXPECT_FALSE(CubeCapture_Render(&context, &target));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].line, 35);
    EXPECT_EQ(log.Entries()[0].mode, 0x200u);
    // The log names the entity that owns the reference, since that is the object lacking a
    // transform.
    EXPECT_EQ(log.Entries()[0].instanceId, entity->instanceId);
    ExpectCallCount<CreateTexture>(device, 0);
    ExpectCallCount<Clear>(device, 0);
    // Preparation fails before the capture changes the state byte or publishes a position, yet the
    // frame it began is still ended.
    EXPECT_EQ(state->frame.stateByte, 3);
    EXPECT_EQ(state->frame.frameActive, 0);
    EXPECT_EQ(state->frame.captureState.dirty, 0);
    Object_UnregisterInstance(entity.get());
}

}  // namespace
}  // namespace orrery
