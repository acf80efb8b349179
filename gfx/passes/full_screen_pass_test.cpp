// Full-screen passes and their stereo set-up on the recording device: the
// quad, pass ranges, eye loops, keyword bits and the state put back after.
#include "gfx/device/device_use_state.h"
#include "gfx/passes/full_screen_pass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "gfx/passes/pass_test_support.h"
#include "gfx/texture_base.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

using device_call::BeginStereoPass;
using device_call::DrawDynamicQuad;
using device_call::SetEyeMatrix;
using device_call::SetStereoEye;
using device_call::SetStereoTargetMode;
using device_call::UnlockDynamicVertices;

// Reads the bytes recorded by the latest unlock, so call it right after the write under test. The
// vertex count comes from the recorded size, which lets a test notice a buffer that is too short
// or too long.
std::vector<QuadVertex> WrittenQuad(const RecordingGraphicsDevice& device) {
    const UnlockDynamicVertices u = ExpectLastCall<UnlockDynamicVertices>(device);
    std::vector<QuadVertex> quad(u.bytes.size() / sizeof(QuadVertex));
    if (!quad.empty()) std::memcpy(quad.data(), u.bytes.data(), quad.size() * sizeof(QuadVertex));
    return quad;
}

// Everything a pass must leave as it found it.
struct PassVisibleState {
    bool toggle;
    int32_t stereoMode, stereoTargetMode, stereoEye;
    bool scissor;
    DeviceViewport scissorRect;
    float world[16], view[16], projection[16], eyeProjection[16];

    // Goes through the device's getters rather than its call records, so it reports what is in
    // force now, however many calls led there.
    static PassVisibleState Read(GraphicsDevice& d) {
        PassVisibleState s{};
        s.toggle = d.GetStateToggle();
        s.stereoMode = d.GetStereoMode();
        s.stereoTargetMode = GfxDevice_GetStereoTargetMode(&d);
        s.stereoEye = GfxDevice_GetStereoEye(&d);
        s.scissor = d.IsScissorEnabled();
        s.scissorRect = d.GetScissorRect();
        d.GetWorldMatrix(s.world);
        d.GetViewMatrix(s.view);
        d.GetProjectionMatrix(s.projection);
        // One eye matrix stands for all four; it is the one DirtyState fills, so a missed restore
        // shows up in it.
        d.GetEyeMatrix(1, 0, s.eyeProjection);
        return s;
    }
    // Matrices are compared byte for byte: a restore has to bring back the very same floats, not
    // merely close ones.
    bool operator==(const PassVisibleState& o) const {
        return toggle == o.toggle && stereoMode == o.stereoMode && stereoTargetMode == o.stereoTargetMode &&
               stereoEye == o.stereoEye && scissor == o.scissor && scissorRect == o.scissorRect &&
               std::memcmp(world, o.world, sizeof world) == 0 &&
               std::memcmp(view, o.view, sizeof view) == 0 &&
               std::memcmp(projection, o.projection, sizeof projection) == 0 &&
               std::memcmp(eyeProjection, o.eyeProjection, sizeof eyeProjection) == 0;
    }
};

// A device state that differs from every default, so a restore shows.
void DirtyState(GraphicsDevice& d) {
    float m[16];
    // Gives the values 7 to 22, so no element matches its neighbour and none is the 0 or 1 of an
    // identity matrix.
    for (int i = 0; i < 16; ++i) m[i] = float(i + 7);
    d.SetStateToggle(true);
    d.SetWorldMatrix(m, 0);
    d.SetViewMatrix(m);
    d.SetProjectionMatrix(m);
    d.SetEyeMatrix(1, 0, m);
    // The eye loop selects eyes 1 and 2, so a leftover from the loop cannot be mistaken for this
    // 3.
    GfxDevice_SetStereoEye(&d, 3);
    GfxDevice_SetStereoTargetMode(&d, 1);
    d.SetScissorRect({1, 2, 3, 4});
}

using FullScreenPassTest = PassFixture;

// The rectangle spans u from 0.25 to 0.75 and v from 0.5 to 0.75. All its numbers are exact in
// binary, and its width differs from its height, so mixing up the two would fail.
TEST_F(FullScreenPassTest, QuadCoversTheTargetWithTheSourceRectangle) {
    const float rect[4] = {0.25f, 0.5f, 0.5f, 0.25f};
    for (bool flip : {false, true}) {
        ASSERT_TRUE(Quad_WriteFullScreen(&device, flip, rect));
        const std::vector<QuadVertex> q = WrittenQuad(device);
        ASSERT_EQ(q.size(), 4u);
        // Flipping exchanges only these two values; the expected positions and u are shared by
        // both rounds.
        const float low = flip ? 0.75f : 0.5f, high = flip ? 0.5f : 0.75f;
        const QuadVertex expected[4] = {{0, 0, 0.1f, 0.25f, low},
                                        {0, 1, 0.1f, 0.25f, high},
                                        {1, 1, 0.1f, 0.75f, high},
                                        {1, 0, 0.1f, 0.75f, low}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(q[i].x, expected[i].x) << i;
            EXPECT_FLOAT_EQ(q[i].y, expected[i].y) << i;
            EXPECT_FLOAT_EQ(q[i].z, expected[i].z) << i;
            EXPECT_FLOAT_EQ(q[i].u, expected[i].u) << i;
            EXPECT_FLOAT_EQ(q[i].v, expected[i].v) << i << " flip " << flip;
        }
    }
    // The stride is the byte size of five floats and has to agree with the QuadVertex layout.
    const device_call::LockDynamicVertices lock = ExpectCall<device_call::LockDynamicVertices>(device);
    EXPECT_EQ(lock.stride, 20u);
    EXPECT_EQ(lock.count, 4u);
}

// Covers the eye-by-eye route: the fixture's shader has two passes, so two eyes give four draws
// inside a single stereo pass.
TEST_F(FullScreenPassTest, StereoEyeByEyeDrawsEveryPassForEachEyeAndRestoresTheDevice) {
    device.SetStereoMode(1);
    XrDevice display;
    g_xrDevice = &display;
    FakePassTarget target;
    target.stereoKind = 2;
    DirtyState(device);
    const PassVisibleState before = PassVisibleState::Read(device);
    // Drops the calls made by DirtyState; its SetStereoEye would otherwise become the first entry
    // of the order checked below.
    device.ClearRecords();

    PassDrawContext context;
    // The mask starts with a stereo bit already set next to two unrelated bits, to show which of
    // them survive the pass.
    context.keywordMask = kStereoKeywordMode1 | 0x5;
    PassDrawRequest request;
    request.source.textureId = 7;
    EXPECT_TRUE(
        FullScreenPass_Draw(&context, request, nullptr, -1, &shader, nullptr, &target, kPassFlagBind));

    ExpectCallCount<DrawDynamicQuad>(device, 4);
    ExpectCallCount<BeginStereoPass>(device, 1);
    // The eye is selected before each eye's draws: 1, two draws, 2, two draws.
    std::vector<std::string> order;
    // Keeping just these two names makes the check independent of whatever other calls the pass
    // issues between them. The seventh entry is the restore of the caller's eye.
    for (const std::string& name : CallNames(device))
        if (name == "SetStereoEye" || name == "DrawDynamicQuad") order.push_back(name);
    const std::vector<std::string> expected = {"SetStereoEye", "DrawDynamicQuad", "DrawDynamicQuad",
                                               "SetStereoEye", "DrawDynamicQuad", "DrawDynamicQuad",
                                               "SetStereoEye"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(ExpectCall<SetStereoEye>(device, 0).eye, 1);
    EXPECT_EQ(ExpectCall<SetStereoEye>(device, 1).eye, 2);
    // Draw 1 is the second pass of the first eye, so its key shows that passes advance inside the
    // eye loop.
    EXPECT_EQ(ExpectCall<DrawDynamicQuad>(device, 1).programKey, 0x101u);
    EXPECT_TRUE(PassVisibleState::Read(device) == before);
    EXPECT_EQ(context.keywordMask, 0x5u);  // the stereo bits are cleared again
}

TEST_F(FullScreenPassTest, PassIndexOutsideTheShaderIsOneErrorAndNoDeviceCall) {
    device.SetStereoMode(1);
    DirtyState(device);
    const PassVisibleState before = PassVisibleState::Read(device);
    device.ClearRecords();
    FakePassTarget target;
    PassDrawContext context;
    // Covers an index well past the end, the first one past it, and the one just below the special
    // value -1.
    for (int32_t index : {5, 2, -2}) {
        // Made anew in each round, so the count of one holds per index and not for the three
        // together.
        LogCapture log;
        EXPECT_FALSE(FullScreenPass_Draw(&context, PassDrawRequest{}, nullptr, index, &shader, nullptr,
                                         &target, kPassFlagBind));
        ASSERT_EQ(log.Count(), 1u) << index;
        const std::string message = log.Entries()[0].message;
        EXPECT_NE(message.find(std::to_string(index)), std::string::npos) << message;
        EXPECT_NE(message.find("Hidden/PassTest"), std::string::npos) << message;
        // The pass count is matched with its spaces. For indices 5 and -2 no other part of the
        // message can match, as the latter has a minus sign before its digit.
        EXPECT_NE(message.find(" 2 "), std::string::npos) << message;
    }
    // No records at all means that the index was rejected before the target bind and the state
    // toggle.
    EXPECT_TRUE(device.Records().empty()) << device.DumpFrame(0);
    EXPECT_TRUE(PassVisibleState::Read(device) == before);
}

// The lock fails after the toggle, the target and the property sheet were dealt with, so the
// cleanup must run although the stereo setup never began.
TEST_F(FullScreenPassTest, FailedVertexLockDrawsNothingAndRestoresTheState) {
    DirtyState(device);
    const PassVisibleState before = PassVisibleState::Read(device);
    device.RefuseVertexLocks(1);
    PassDrawContext context;
    FakePassTarget target;
    EXPECT_FALSE(FullScreenPass_Draw(&context, PassDrawRequest{}, nullptr, -1, &shader, nullptr, &target, 0));
    ExpectCallCount<DrawDynamicQuad>(device, 0);
    EXPECT_TRUE(PassVisibleState::Read(device) == before);
}

// The draw count is the number of eye rounds times the applicable passes in range. Stereo mode 1
// with pass 1 alone gives 2 x 1, and with both passes but the second of kind 1 it gives 2 x 1
// again; stereo mode 2 gives 1 x 2.
TEST_F(FullScreenPassTest, PassKindsAndTheEyeLoopDecideTheDraws) {
    struct Case {
        int32_t stereoMode, stereoKind, slices, passIndex;
        uint8_t kind1;
        size_t draws;
    };
    // Both-eyes-at-once devices draw once; a non-applicable pass kind draws
    // nothing for that pass.
    for (const Case& c : {Case{0, 0, 1, -1, 0, 2}, Case{2, 2, 2, -1, 0, 2}, Case{1, 2, 1, 1, 0, 2},
                          Case{1, 2, 1, -1, 1, 2}, Case{0, 0, 1, 0, 0, 1}}) {
        device.ClearRecords();
        device.SetStereoMode(c.stereoMode);
        // Written in every round, because the shader belongs to the fixture and would otherwise
        // keep the kind of the previous case.
        shader.passKinds[1] = c.kind1;
        FakePassTarget target;
        target.stereoKind = c.stereoKind;
        target.slices = c.slices;
        PassDrawContext context;
        PassDrawRequest request;
        request.source.textureId = 3;
        FullScreenPass_Draw(&context, request, nullptr, c.passIndex, &shader, nullptr, &target, 0);
        EXPECT_EQ(device.Calls<DrawDynamicQuad>().size(), c.draws)
            << c.stereoMode << " " << c.passIndex << " kind " << int(c.kind1);
    }
}

TEST_F(FullScreenPassTest, GrabPassOffTheMainThreadIsAnErrorAndDrawsNothing) {
    // Only pass 0 is drawn below, so an ordinary second pass cannot add a draw of its own.
    shader.passKinds[0] = 2;
    FakePassTarget target;
    LogCapture log;
    std::thread worker([&] {
        PassDrawContext context;
        FullScreenPass_Draw(&context, PassDrawRequest{}, nullptr, 0, &shader, nullptr, &target, 0);
    });
    // Joining first ensures that the worker has finished logging and recording before either is
    // read.
    worker.join();
    EXPECT_TRUE(log.Contains("main thread"));
    ExpectCallCount<DrawDynamicQuad>(device, 0);
}

TEST_F(FullScreenPassTest, SourceWithNegativeTexelHeightIsFlipped) {
    ImageTexture texture(1);
    FakePassTarget target;
    EXPECT_FALSE(FullScreenPass_SourceNeedsFlip(&texture, &target));
    // Only the sign matters for the flip; the size 1/64 is an ordinary texel height.
    texture.texelSize[1] = -1.0f / 64;
    EXPECT_TRUE(FullScreenPass_SourceNeedsFlip(&texture, &target));
    EXPECT_FALSE(FullScreenPass_SourceNeedsFlip(nullptr, &target));
}

// Slice 3 is requested in every case. It reaches the device for dimensions 5 and 3 and becomes 0
// for dimension 2. The first case has neither reason to bind, so its expected slice is not looked
// at.
TEST_F(FullScreenPassTest, BindHappensOnRequestOrWhenTheDeviceAsksWithTheSliceOfLayeredTargets) {
    struct Case {
        bool rebind;
        uint32_t flags;
        int32_t dimension;
        size_t binds;
        int32_t slice;
    };
    for (const Case& c : {Case{false, 0, 2, 0, 0}, Case{true, 0, 5, 1, 3},
                          Case{false, kPassFlagBind, 2, 1, 0}, Case{false, kPassFlagBind, 3, 1, 3}}) {
        device.ClearRecords();
        device.SetNeedsTargetRebind(c.rebind);
        FakePassTarget target;
        target.dimension = c.dimension;
        FullScreenPass_BindTarget(&target, 3, c.flags, -1);
        const auto binds = device.Calls<device_call::SetRenderTargets>();
        ASSERT_EQ(binds.size(), c.binds);
        if (!binds.empty()) {
            EXPECT_EQ(binds[0].slice, c.slice) << c.dimension;
        }
    }
}

// One pass and one eye round give four corners, each with a coordinate for both units, hence eight
// in all.
TEST_F(FullScreenPassTest, ImmediateTwinEmitsOneCoordinatePerUnitAndCorner) {
    Material material(1);
    Material_SetShader(&material, &shader);
    FakePassTarget target;
    PassDrawContext context;
    const ImmediateTexCoordSet sets[2] = {{1, 1, 0, 0}, {2, 0.5f, 0.25f, 1}};
    EXPECT_TRUE(
        FullScreenPass_DrawImmediate(&context, nullptr, &target, 0, &material, 0, 2, sets, true, 0.5f));
    ExpectCallCount<device_call::ImmVertex3>(device, 4);
    const auto coords = device.Calls<device_call::ImmTexCoord3>();
    // Coordinates are recorded corner by corner with the units inside, so index 3 is corner 1,
    // unit 1. Its u is 0 * 2 + 0.25.
    ASSERT_EQ(coords.size(), 8u);
    // Corner (0, 1) of unit 1, flipped: v = -1 * 0.5 + 1.
    EXPECT_EQ(coords[3].unit, 1);
    EXPECT_FLOAT_EQ(coords[3].coord[0], 0.25f);
    EXPECT_FLOAT_EQ(coords[3].coord[1], 0.5f);
    EXPECT_FLOAT_EQ(ExpectCall<device_call::ImmVertex3>(device, 2).position[2], 0.5f);
    // The material is a local, so it leaves the instance registry before it is destroyed.
    Object_UnregisterInstance(&material);
}

TEST_F(FullScreenPassTest, ViewportFollowsTheCameraRectangleFloored) {
    ScopedHooks<RenderTargetBindHooks> hooks(g_renderTargetBindHooks);
    FakePassTarget target(100, 50);
    // A hook that is not set makes the call answer false, which selects the whole target of 100 by
    // 50.
    hooks.Edit().CurrentCamera = nullptr;
    Viewport_DrawTextureIntoCamera(&target);
    hooks.Edit().CurrentCamera = [](BindCamera* camera) {
        camera->targetRect[0] = 10.7f;
        camera->targetRect[1] = -0.5f;
        camera->targetRect[2] = 20.6f;
        camera->targetRect[3] = 30.0f;
        return true;
    };
    // The left edge 10.7 floors to 10 and the right edge 31.3 to 31, giving width 21 where
    // flooring the width itself would give 20. The top edge -0.5 goes down to -1; a plain integer
    // cast would make it 0.
    Viewport_DrawTextureIntoCamera(&target);
    ASSERT_EQ(target.viewports.size(), 2u);
    EXPECT_EQ(target.viewports[0], (DeviceViewport{0, 0, 100, 50}));
    EXPECT_EQ(target.viewports[1], (DeviceViewport{10, -1, 21, 30}));
}

using StereoPassSetupTest = PassFixture;

// The device alone asks for mode 1; the target's two slices are what raise the choice to mode 2.
TEST_F(StereoPassSetupTest, LayeredStereoTargetChoosesModeTwoAndLoadsEyeProjections) {
    device.SetStereoMode(1);
    FakePassTarget target;
    target.stereoKind = 2;
    target.slices = 2;
    PassDrawContext context;
    context.keywordMask = kStereoKeywordMode1;
    StereoPassSetup setup;
    // No restore record is passed and no End follows, so the state set by Begin stays in place for
    // the checks.
    StereoPassSetup_Begin(&setup, &device, &context, 5, &target, 0);
    EXPECT_EQ(setup.mode, 2);
    ExpectCallCount<BeginStereoPass>(device, 1);
    EXPECT_EQ(ExpectLastCall<SetStereoTargetMode>(device).mode, 2);
    // Equality with the single bit proves both halves: the old mode's bit was cleared and the new
    // one set.
    EXPECT_EQ(context.keywordMask, kStereoKeywordMode2);
    float m[16];
    for (int32_t eye : {0, 1}) {
        device.GetEyeMatrix(eye, 0, m);
        EXPECT_EQ(std::memcmp(m, UnitSquareOrtho, sizeof m), 0) << eye;
    }
    EXPECT_FLOAT_EQ(UnitSquareOrtho[10], -0.019801980f);
    // These two elements shift the quad's corner (0, 0) to (-1, -1), the corner of clip space.
    EXPECT_FLOAT_EQ(UnitSquareOrtho[12], -1.0f);
    EXPECT_FLOAT_EQ(UnitSquareOrtho[13], -1.0f);
    EXPECT_FLOAT_EQ(UnitSquareOrtho[14], -0.980198f);

    // With one slice the same target falls back to mode 1, and the mask, emptied first, gains only
    // that mode's bit.
    target.slices = 1;
    context.keywordMask = 0;
    StereoPassSetup_Begin(&setup, &device, &context, 5, &target, 0);
    EXPECT_EQ(setup.mode, 1);
    EXPECT_EQ(context.keywordMask, kStereoKeywordMode1);
}

// The target is marked for stereo just as in the test above, yet that by itself must not choose a
// mode.
TEST_F(StereoPassSetupTest, NonStereoDeviceLeavesKeywordsAndLoadsTheSingleMatrices) {
    FakePassTarget target;
    target.stereoKind = 2;
    PassDrawContext context;
    // The top four bits are all set beforehand, so clearing any of the keyword bits would be
    // noticed.
    context.keywordMask = 0xF0000000u;
    StereoPassSetup setup;
    StereoPassSetup_Begin(&setup, &device, &context, 5, &target, 0);
    EXPECT_EQ(setup.mode, 0);
    EXPECT_EQ(context.keywordMask, 0xF0000000u);
    ExpectCallCount<SetStereoTargetMode>(device, 0);
    ExpectCallCount<SetEyeMatrix>(device, 0);
    const auto projection = ExpectLastCall<device_call::SetProjectionMatrix>(device);
    EXPECT_EQ(std::memcmp(projection.matrix, UnitSquareOrtho, 64), 0);
    // The extra argument -1 decides a mode even on a non-stereo device.
    StereoPassSetup_Begin(&setup, &device, &context, 5, &target, -1);
    EXPECT_EQ(setup.mode, 1);
}

// Modes 1, 2 and 3 use bits 28, 30 and 31, so the bit cannot be had by adding the mode to a base.
// Values 1 and 3 set it and 2 clears it. Clearing starts from a mask of all ones, to show that the
// other 63 bits stay; modes 0 and 4 change nothing.
TEST(StereoKeywordBits, OnlyModesOneToThreeHaveABit) {
    struct Case {
        int32_t mode;
        uint8_t value;
        uint64_t before, after;
    };
    for (const Case& c :
         {Case{1, 1, 0, 1ull << 28}, Case{2, 3, 0, 1ull << 30}, Case{3, 1, 0, 1ull << 31},
          Case{3, 2, ~0ull, ~(1ull << 31)}, Case{0, 1, 0x1234, 0x1234}, Case{4, 1, 0x1234, 0x1234}}) {
        PassDrawContext holder;
        holder.keywordMask = c.before;
        StereoKeywordBits_Set(&holder, c.mode, c.value);
        EXPECT_EQ(holder.keywordMask, c.after) << c.mode;
    }
}

}  // namespace
}  // namespace orrery
