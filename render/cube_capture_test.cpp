/*
 * Runs cube captures against a recording graphics device and checks the commands, requests and
 * state it logged. The fixture puts the device, the global render flags, the global settings and
 * the cached capture reference into a known state before a test and resets them afterwards,
 * because captures read them as globals. Most tests go through CubeCapture_Render. Those about
 * frames and the published reference position call CaptureContext_Prepare directly. Command counts
 * include whatever was logged earlier, so a test that sets the device up through its calls, or
 * renders twice, must clear the log in between.
 */
#include "render/cube_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "gfx/device/recording_device.h"
#include "math/transform_component.h"
#include "math/transform_test_support.h"
#include "objects/engine_object.h"
#include "render/global_render_flags.h"
#include "services/global_settings.h"
#include "services/log_report.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 1;

// The index counts floats, not bytes: index 14 reads bytes 56 to 59 of the payload. Nothing checks
// the length, so ask just for elements the command carries. The memcpy avoids reading a float
// through a byte pointer.
float At(const DeviceCommand& c, int index) {
    float v;
    std::memcpy(&v, c.bytes.data() + 4 * index, 4);
    return v;
}

class CubeCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        // The device that was installed before is kept, so that TearDown can put it back before
        // this fixture's device is destroyed.
        previousDevice = SetGraphicsDevice(&device);
        GlobalRenderFlags_Set(0);
        GlobalSettings_Install(nullptr);
        *CaptureReference_Lookup() = {};
        CaptureContext_Construct(&context, &source);
        target.faceSize = 64;
        target.output = &output;
    }
    void TearDown() override {
        SetGraphicsDevice(previousDevice);
        GlobalRenderFlags_Set(0);
        GlobalSettings_Install(nullptr);
        *CaptureReference_Lookup() = {};
        // Harmless when InstallReference did not run, since previousRange is initialised from the
        // same global.
        TransformClassRange = previousRange;
    }

    // A reference entity whose transform (optionally absent) sits at (1, 2, 3).
    void InstallReference(bool withTransform) {
        entity = std::make_unique<GameEntity>(kLabel);
        // TearDown does not undo this registration: a test that installs a reference must
        // unregister the entity itself before the fixture frees it.
        Object_RegisterNewInstance(entity.get());
        reference = std::make_unique<BaseComponent>(kLabel);
        reference->owner = entity.get();
        previousRange = TransformClassRange;
        // The range starts at 100, the class index given to the component entry below, so the
        // entry counts as a transform. Without the entry the entity has no transform to find.
        TransformClassRange = {100, 1};
        if (withTransform) {
            transform = std::make_unique<TransformComponent>(kLabel);
            transform->transform = {&tree.tree, 0};
            LabeledArray_PushBack(entity->components, ComponentEntry{100, transform.get()});
        }
        CaptureReference_Lookup()->cached = reference.get();
    }

    RecordingGraphicsDevice device;
    GraphicsDevice* previousDevice = nullptr;
    CaptureSourceComponent source{kLabel};
    CaptureContext context;
    CubeTexture output;
    CubeCaptureTarget target;
    ClassIndexRange previousRange = TransformClassRange;
    // Declared before transform, whose handle points into this tree, so it is destroyed after it.
    testing::SingleNodeTree tree{1, 2, 3};
    std::unique_ptr<GameEntity> entity;
    std::unique_ptr<BaseComponent> reference;
    std::unique_ptr<TransformComponent> transform;
};

TEST_F(CubeCaptureTest, RendersSixFacesAndRestoresTheDevice) {
    const float before[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    // A scale of 2 differs from the capture's own projection, so the restore checked below can't
    // pass by accident.
    device.SetProjectionMatrix(before);
    device.stateByte = 7;
    // Drops the SetProjectionMatrix call made just above; otherwise three projections would be
    // counted instead of two.
    device.commands.clear();

    ASSERT_TRUE(CubeCapture_Render(&context, &target));

    const auto projections = device.CommandsOf(DeviceCall::kSetProjectionMatrix);
    ASSERT_EQ(projections.size(), 2u);  // the capture's, then the restored one
    // A scale of 1 on both axes is a 90-degree view, which is what one face of a cube covers.
    EXPECT_FLOAT_EQ(At(projections[0], 0), 1.0f);
    EXPECT_FLOAT_EQ(At(projections[0], 5), 1.0f);
    // Together with element 14 this fits near 0.1 and far 10: (10 + 0.1) / (0.1 - 10) = -1.0202020
    // and 2 * 10 * 0.1 / (0.1 - 10) = -0.2020202.
    EXPECT_NEAR(At(projections[0], 10), -1.0202020f, 1e-6);
    EXPECT_FLOAT_EQ(At(projections[0], 11), -1.0f);
    EXPECT_NEAR(At(projections[0], 14), -0.2020202f, 1e-6);
    EXPECT_EQ(std::memcmp(device.projectionMatrix, before, 64), 0);

    ASSERT_EQ(device.renderTextureRequests.size(), 1u);
    const RenderTextureDesc& d = device.renderTextureRequests[0];
    EXPECT_EQ(d.width, 64);
    EXPECT_EQ(d.height, 64);
    EXPECT_EQ(d.faceCount, 6);
    EXPECT_EQ(d.mipCount, -1);
    // SetUp leaves the render flags at 0 and no settings object; the format here and the copy
    // flags below are the ones for that case.
    EXPECT_EQ(d.colorFormat, 8u);
    EXPECT_EQ(d.flags, 0x82u);

    const auto binds = device.CommandsOf(DeviceCall::kBindRenderTarget);
    const auto clears = device.CommandsOf(DeviceCall::kClear);
    ASSERT_EQ(binds.size(), 7u);  // six faces, then the saved (default) target
    ASSERT_EQ(clears.size(), 6u);
    for (int face = 0; face < 6; ++face) {
        // Faces are bound in ascending order, 0 to 5.
        EXPECT_EQ(binds[face].a, face);
        EXPECT_EQ(binds[face].b, 0);
        EXPECT_EQ(clears[face].a, 7);
        EXPECT_EQ(clears[face].b, 0);
        EXPECT_FLOAT_EQ(At(clears[face], 0), 0.0f);
        EXPECT_FLOAT_EQ(At(clears[face], 3), 0.0f);
    }
    EXPECT_EQ(binds[6].a, -1);
    EXPECT_EQ(device.CommandsOf(DeviceCall::kRenderCapturePass).size(), 6u);

    const auto copies = device.CommandsOf(DeviceCall::kCopyCubeFaces);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].a, 64);
    EXPECT_EQ(copies[0].b, 0x58);
    EXPECT_EQ(output.copies, 1);

    const auto states = device.CommandsOf(DeviceCall::kSetStateByte);
    // The capture sets the byte to 1 and then writes back the 7 it found.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].a, 1);
    EXPECT_EQ(states[1].a, 7);
    EXPECT_EQ(device.stateByte, 7);
    EXPECT_EQ(device.CommandsOf(DeviceCall::kReleaseRenderTexture).size(), 1u);
    EXPECT_EQ(device.boundTarget, nullptr);
    // The frame Prepare began is over.
    EXPECT_EQ(device.frameActive, 0);
    EXPECT_EQ(device.CommandsOf(DeviceCall::kEndFrame).size(), 1u);
}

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
    GlobalSettingsObject settings{c.colorSpace};
    // With -1 the null installed by SetUp stays, which tests the path without settings.
    if (c.colorSpace >= 0)
        GlobalSettings_Install(&settings);
    GlobalRenderFlags_Set(c.renderFlags);
    ASSERT_TRUE(CubeCapture_Render(&context, &target));
    ASSERT_EQ(device.renderTextureRequests.size(), 1u);
    EXPECT_EQ(device.renderTextureRequests[0].colorFormat, c.format);
    const auto copies = device.CommandsOf(DeviceCall::kCopyCubeFaces);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].b, c.copyFlags);
    EXPECT_EQ(output.colorSpace, c.outputColorSpace);
    // The settings object is local to this test, so the global pointer must be cleared before it
    // goes out of scope.
    GlobalSettings_Install(nullptr);
}

// Flag 0x10 gives format 48 and copy flags 0x59 whatever the color space, while 0x20 changes
// nothing against 0. Without 0x10, color space 1 gives format 4. A missing settings object renders
// in format 8, like color space 0, yet leaves the output's color space byte at 0, like color space
// 1.
INSTANTIATE_TEST_SUITE_P(Cases, CubeCaptureFormatTest,
                         ::testing::Values(FormatCase{0x10, 1, 48, 0x59, 0}, FormatCase{0x10, 0, 48, 0x59, 1},
                                           FormatCase{0, 1, 4, 0x58, 0}, FormatCase{0, 0, 8, 0x58, 1},
                                           FormatCase{0, -1, 8, 0x58, 0}, FormatCase{0x20, 0, 8, 0x58, 1}));

TEST_F(CubeCaptureTest, RenderPathSixRendersEveryPassCodePerFace) {
    RenderPathSettings settings(kLabel);
    // The source refers to the settings by instance id, so they have to be registered before the
    // render looks them up.
    Object_RegisterNewInstance(&settings);
    LabeledArray_PushBack(settings.renderPaths, 0);
    LabeledArray_PushBack(settings.renderPaths, kRenderPathPerPass);
    settings.currentIndex = 1;
    source.renderSettings = settings.instanceId;
    ASSERT_TRUE(CubeCapture_Render(&context, &target));
    const auto passes = device.CommandsOf(DeviceCall::kRenderCapturePass);
    // Six faces times six pass codes. The codes repeat in table order, so pass 7 is again the
    // second code.
    ASSERT_EQ(passes.size(), 36u);
    for (size_t i = 0; i < passes.size(); ++i)
        EXPECT_EQ(passes[i].a, kCapturePassCodes[i % 6]);

    // An index past the entries renders the default path.
    settings.currentIndex = 5;
    // The 36 passes of the first render would otherwise be checked against the default code too.
    device.commands.clear();
    ASSERT_TRUE(CubeCapture_Render(&context, &target));
    for (const DeviceCommand& c : device.CommandsOf(DeviceCall::kRenderCapturePass))
        EXPECT_EQ(c.a, kCapturePassDefault);
    // The settings live on the stack and must leave the registry before they are destroyed.
    Object_UnregisterInstance(&settings);
}

TEST_F(CubeCaptureTest, TargetWithoutOutputRendersAndDropsTheFaces) {
    target.output = nullptr;
    // A missing output is not a failure: the render still reports success, clears six faces and
    // skips just the copy.
    ASSERT_TRUE(CubeCapture_Render(&context, &target));
    EXPECT_EQ(device.CommandsOf(DeviceCall::kClear).size(), 6u);
    EXPECT_TRUE(device.CommandsOf(DeviceCall::kCopyCubeFaces).empty());
}

TEST_F(CubeCaptureTest, ActiveFrameIsNeitherBegunNorEnded) {
    device.frameActive = 1;
    device.readyToRender = 0;  // not asked while a frame is active
    // Prepare must succeed although the device says it is not ready, which shows that an active
    // frame bypasses that question.
    ASSERT_TRUE(CaptureContext_Prepare(&context));
    EXPECT_TRUE(device.CommandsOf(DeviceCall::kBeginFrame).empty());
    EXPECT_TRUE(device.CommandsOf(DeviceCall::kEndFrame).empty());
    EXPECT_TRUE(device.CommandsOf(DeviceCall::kIsReadyToRender).empty());
    EXPECT_EQ(device.frameActive, 1);
}

TEST_F(CubeCaptureTest, DeviceNotReadyLogsEndsTheFrameAndRendersNothing) {
    device.readyToRender = 0;
    LogCapture log;
    EXPECT_FALSE(CubeCapture_Render(&context, &target));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].line, 11);
    EXPECT_EQ(log.Entries()[0].mode, 0x200u);
    // No object is to blame here, so the id is 0; the missing transform below is logged with its
    // owner's id instead.
    EXPECT_EQ(log.Entries()[0].instanceId, 0);
    // Exactly these three calls, in this order: the frame is begun before the device is asked, so
    // the failure path has to end it again.
    ASSERT_EQ(device.commands.size(), 3u);
    EXPECT_EQ(device.commands[0].call, DeviceCall::kBeginFrame);
    EXPECT_EQ(device.commands[1].call, DeviceCall::kIsReadyToRender);
    EXPECT_EQ(device.commands[2].call, DeviceCall::kEndFrame);
}

TEST_F(CubeCaptureTest, PublishesTheReferencePosition) {
    // Without a reference: the local point itself.
    device.captureState.nextValue[1] = 5;
    ASSERT_TRUE(CaptureContext_Prepare(&context));
    EXPECT_FLOAT_EQ(device.captureState.referencePosition[2], kCaptureReferenceDepth);
    EXPECT_FLOAT_EQ(device.captureState.referencePosition[0], 0.0f);
    // The 5 planted above must be overwritten by Prepare.
    EXPECT_FLOAT_EQ(device.captureState.nextValue[1], 0.0f);
    EXPECT_EQ(device.captureState.dirty, 1);

    InstallReference(true);
    // Cleared so that the second Prepare has to raise it again.
    device.captureState.dirty = 0;
    ASSERT_TRUE(CaptureContext_Prepare(&context));
    EXPECT_FLOAT_EQ(device.captureState.referencePosition[0], 1.0f);
    EXPECT_FLOAT_EQ(device.captureState.referencePosition[1], 2.0f);
    // The local point is (0, 0, kCaptureReferenceDepth); the transform at (1, 2, 3) just shifts
    // it.
    EXPECT_FLOAT_EQ(device.captureState.referencePosition[2], 3.0f + kCaptureReferenceDepth);
    EXPECT_FLOAT_EQ(device.captureState.referencePosition[3], 0.0f);
    EXPECT_EQ(device.captureState.dirty, 1);
    Object_UnregisterInstance(entity.get());
}

TEST_F(CubeCaptureTest, ReferenceWithoutTransformLogsTheOwnerAndLeavesTheDevice) {
    InstallReference(false);
    device.stateByte = 3;
    LogCapture log;
    EXPECT_FALSE(CubeCapture_Render(&context, &target));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].line, 35);
    EXPECT_EQ(log.Entries()[0].mode, 0x200u);
    EXPECT_EQ(log.Entries()[0].instanceId, entity->instanceId);
    // The failure comes before any device state is touched: no texture is requested, the state
    // byte keeps its 3 and the published position is not marked dirty. The frame is still closed.
    EXPECT_TRUE(device.renderTextureRequests.empty());
    EXPECT_TRUE(device.CommandsOf(DeviceCall::kClear).empty());
    EXPECT_EQ(device.stateByte, 3);
    EXPECT_EQ(device.frameActive, 0);
    EXPECT_EQ(device.captureState.dirty, 0);
    Object_UnregisterInstance(entity.get());
}

}  // namespace
}  // namespace orrery
