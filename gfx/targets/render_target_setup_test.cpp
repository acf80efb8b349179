// Building and binding set-ups on the recording device: mip clamp, cube
// slices, pending actions, bind flags, fallbacks, viewports and the owner map.
#include "gfx/targets/render_target_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "gfx/device/recording_device_testing.h"
#include "services/logging/log_report.h"
#include "gfx/stereo/stereo_display_device.h"
#include "gfx/targets/size_scaler.h"

namespace orrery {
namespace {

using device_call::SetEyeViewport;
using device_call::SetRenderTargets;
using device_call::SetStereoAuxValue;
using device_call::SetViewport;

// The live size starts equal to the created size, so a test that needs to tell the two apart must
// overwrite liveWidth and liveHeight itself.
DeviceSurfaceRecord Surface(uint16_t width, uint16_t height, int32_t dimension = 2) {
    DeviceSurfaceRecord s;
    s.width = s.liveWidth = width;
    s.height = s.liveHeight = height;
    s.dimension = dimension;
    return s;
}

// Each test runs against its own recording device, installed as the global one while the members
// are initialised. The order matters: device must be declared before previous, whose initialiser
// takes its address, and the destructor body puts the old device back before the member is
// destroyed.
struct SetupFixture : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    ScopedHooks<RenderTargetBindHooks> hooks{g_renderTargetBindHooks};
    ~SetupFixture() override { SetGraphicsDevice(previous); }
    // A null colour means zero colour targets here, not one null entry, which would take the
    // default surface. The returned set-up points at the caller's surfaces, so they must outlive
    // it, and building already consumes their pending actions unless they are transient.
    RenderTargetSetup Build(DeviceSurfaceRecord* color, DeviceSurfaceRecord* depth, int32_t mip,
                            int32_t face = 0, int32_t slice = 0, uint32_t flags = 0) {
        RenderTargetSetup setup;
        BindRenderTargetsFull(&setup, color != nullptr ? 1 : 0, &color, depth, mip, face, slice, flags);
        return setup;
    }
};

using RenderTargetSetupTest = SetupFixture;

TEST_F(RenderTargetSetupTest, MipLevelIsClampedToTheFirstColourSurfacesChain) {
    struct Case {
        uint16_t width, height;
        int32_t requested, expected;
    };
    // The longer side sets the limit: 1024 halves ten times down to 1, so on 1024 x 16 level 7
    // stays although the short side reaches 1 at level 4, and 11 becomes 10. Likewise 256 allows
    // 8. A negative request gives 0, and so does an empty surface, which has no size to count
    // levels from.
    for (const Case& c : {Case{1024, 16, 7, 7}, Case{1024, 16, 11, 10}, Case{256, 64, 12, 8},
                          Case{256, 64, -3, 0}, Case{0, 0, 5, 0}}) {
        DeviceSurfaceRecord color = Surface(c.width, c.height);
        EXPECT_EQ(Build(&color, nullptr, c.requested).mipLevel, c.expected) << c.width << "x" << c.height;
    }
    // Depth only: always mip 0.
    DeviceSurfaceRecord depth = Surface(512, 512);
    // A 512-wide colour surface would allow level 4, so the 0 shows that the depth surface's size
    // takes no part in the clamp.
    const RenderTargetSetup setup = Build(nullptr, &depth, 4);
    EXPECT_EQ(setup.mipLevel, 0);
    EXPECT_EQ(setup.colorCount, 0);
    EXPECT_EQ(setup.depthSurface, &depth);
}

TEST_F(RenderTargetSetupTest, NullEntriesTakeTheDefaultsAndCountsAreClamped) {
    // Twelve null entries are more than the set-up can hold, so this covers both the upper clamp
    // of the count and the replacement of null entries by the default colour surface.
    DeviceSurfaceRecord* colors[12] = {};
    RenderTargetSetup setup;
    BindRenderTargetsFull(&setup, 12, colors, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(setup.colorCount, kMaxColorTargets);
    for (DeviceSurfaceRecord* s : setup.colorSurfaces) EXPECT_EQ(s, device.GetDefaultColorSurface());
    EXPECT_EQ(setup.depthSurface, device.GetDefaultDepthSurface());
    // The same set-up is used again on purpose: the negative count has to replace the full count
    // left by the previous call with 0.
    BindRenderTargetsFull(&setup, -4, colors, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(setup.colorCount, 0);
}

TEST_F(RenderTargetSetupTest, CubeFacesBindOneSlice) {
    struct Case {
        int32_t dimension, face, expected;
    };
    // Slice -1 goes in every time. Face 2 on dimensions 4 and 6 turns it into slice 0, while face
    // -1, or a face on dimension 2, leaves it at -1. The slice is passed explicitly because
    // Build's default of 0 would hide the difference.
    for (const Case& c : {Case{4, 2, 0}, Case{6, 2, 0}, Case{4, -1, -1}, Case{2, 2, -1}}) {
        DeviceSurfaceRecord color = Surface(64, 64, c.dimension);
        const RenderTargetSetup setup = Build(&color, nullptr, 0, c.face, -1);
        EXPECT_EQ(setup.depthSlice, c.expected) << c.dimension << " face " << c.face;
        EXPECT_EQ(setup.cubeFace, c.face);
    }
}

TEST_F(RenderTargetSetupTest, PendingActionsAreConsumedUnlessTransient) {
    DeviceSurfaceRecord color = Surface(64, 64);
    color.pendingLoadAction = kLoadActionLoad;
    color.pendingStoreAction = kStoreActionStoreAndResolve;
    DeviceSurfaceRecord depth = Surface(64, 64);
    depth.pendingLoadAction = kLoadActionDontCare;
    depth.pendingStoreAction = kStoreActionDontCare;
    // Building copies the actions into the set-up and clears them on the surfaces, so it is the
    // build, not the later device bind, that uses them up.
    RenderTargetSetup first = Build(&color, &depth, 0);
    EXPECT_EQ(first.colorLoadActions[0], kLoadActionLoad);
    EXPECT_EQ(first.colorStoreActions[0], kStoreActionStoreAndResolve);
    EXPECT_EQ(first.depthLoadAction, kLoadActionDontCare);
    EXPECT_EQ(first.depthStoreAction, kStoreActionDontCare);
    // Nothing was set on the surfaces in between, so the second set-up finds the cleared value 0
    // where the first one found the requested actions.
    RenderTargetSetup second = Build(&color, &depth, 0);
    EXPECT_EQ(second.colorStoreActions[0], 0);
    EXPECT_EQ(second.depthLoadAction, 0);
    EXPECT_EQ(second.depthStoreAction, 0);

    // A transient surface keeps them over any number of binds (the set-up's
    // copy is what the transient check rewrites).
    DeviceSurfaceRecord transient = Surface(64, 64);
    transient.flags = kSurfaceFlagTransient;
    transient.pendingLoadAction = kLoadActionDontCare;
    transient.pendingStoreAction = kStoreActionResolve;
    // One round would pass even if the actions were consumed; from the second round on, the values
    // can only come from a record that kept them.
    for (int i = 0; i < 3; ++i) {
        const RenderTargetSetup s = Build(&transient, &depth, 0);
        EXPECT_EQ(s.colorLoadActions[0], kLoadActionDontCare);
        EXPECT_EQ(s.colorStoreActions[0], kStoreActionResolve);
    }
    EXPECT_EQ(transient.pendingStoreAction, kStoreActionResolve);
}

TEST_F(RenderTargetSetupTest, DontCareFlagsForceLoadActionTwo) {
    DeviceSurfaceRecord a = Surface(8, 8), b = Surface(8, 8), depth = Surface(8, 8);
    DeviceSurfaceRecord* colors[2] = {&a, &b};
    RenderTargetSetup setup;
    // Neither surface has a pending action set, so the don't-care load comes from the flag alone.
    // It reaches both colour entries and leaves the depth load action as it was.
    BindRenderTargetsFull(&setup, 2, colors, &depth, 0, 0, 0, kBindColorDontCare);
    EXPECT_EQ(setup.colorLoadActions[0], kLoadActionDontCare);
    EXPECT_EQ(setup.colorLoadActions[1], kLoadActionDontCare);
    EXPECT_EQ(setup.depthLoadAction, kLoadActionLoad);
    // The same surfaces and set-up are used again. The colour actions going back to load shows
    // that the earlier flag changed only that set-up's copy and left nothing pending on the
    // surfaces.
    BindRenderTargetsFull(&setup, 2, colors, &depth, 0, 0, 0, kBindDepthDontCare);
    EXPECT_EQ(setup.colorLoadActions[0], kLoadActionLoad);
    EXPECT_EQ(setup.depthLoadAction, kLoadActionDontCare);
    EXPECT_EQ(setup.flags, kBindDepthDontCare);
}

// A target object whose creation may fail.
struct FakeTarget : RenderTargetObject {
    // Answered by ensureCreated; setting it to false makes the checked bind give up on this target
    // and use the display's surfaces.
    bool creates = true;
    bool orientation = false;
    int prepared = 0;
    DeviceSurfaceRecord color = Surface(32, 16);
    // The reported size is ten times that of the 32 x 16 colour surface, so a viewport shows which
    // of the two it was computed from.
    int32_t GetWidth() override { return 320; }
    int32_t GetHeight() override { return 160; }
    // Answering false lets the stereo display replace the viewport rectangle when this target is
    // bound under stereo, which the camera viewport test relies on.
    bool hasOwnViewport() override { return false; }
    void prepareForBinding() override { ++prepared; }
    bool ensureCreated() override { return creates; }
    void fillRenderTargetSetup(RenderTargetSetup* setup, int32_t mip, int32_t face, int32_t slice,
                               uint32_t flags) override {
        // The builder takes an array of surface pointers, so the local pointer serves as an array
        // of one. The set-up ends up pointing at the member color, so the target must outlive it.
        // The null depth selects the display's depth surface.
        DeviceSurfaceRecord* c = &color;
        BindRenderTargetsFull(setup, 1, &c, nullptr, mip, face, slice, flags);
    }
    bool wantsOrientationFlag() override { return orientation; }
};

TEST_F(RenderTargetSetupTest, CheckedBindFallsBackToTheDisplay) {
    FakeTarget target;
    RenderTargetSetup setup;
    BindRenderTargetsChecked(&setup, &target, 3, 0, 0, 0);
    EXPECT_EQ(setup.colorSurfaces[0], &target.color);
    EXPECT_EQ(setup.mipLevel, 3);

    target.creates = false;
    // Capturing starts after the successful build, so the count covers only the fallback builds
    // below.
    LogCapture log;
    BindRenderTargetsChecked(&setup, &target, 3, 0, 0, 0);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(setup.colorCount, 1);
    EXPECT_EQ(setup.colorSurfaces[0], device.GetDefaultColorSurface());
    EXPECT_EQ(setup.mipLevel, 0);  // the display has no mip chain
    // Having no target is a normal request for the display, not a failure, so the running count
    // stays at the one error from the refused target.
    BindRenderTargetsChecked(&setup, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(setup.depthSurface, device.GetDefaultDepthSurface());
}

TEST_F(RenderTargetSetupTest, BindSetsTargetsViewportAndOrientation) {
    FakeTarget target;
    target.orientation = true;
    RenderTargetSetup setup;
    BindRenderTargetsChecked(&setup, &target, 1, 0, 0, 0);
    EXPECT_TRUE(BindRenderTargets(setup, &target, 0));
    EXPECT_EQ(target.prepared, 1);
    const auto bind = ExpectCall<SetRenderTargets>(device);
    EXPECT_EQ(bind.colorCount, 1);
    EXPECT_EQ(bind.mip, 1);
    // The fake target passes no depth surface, so the default one, the display's, is bound beside
    // its own colour surface.
    EXPECT_EQ(bind.depth.isDisplay, 1);
    EXPECT_EQ(ExpectCall<SetViewport>(device).viewport, (DeviceViewport{0, 0, 16, 8}));  // mip 1 of 32 x 16
    EXPECT_TRUE(ExpectCall<SetStereoAuxValue>(device).value);
    ExpectCallCount<SetEyeViewport>(device, 0);

    // Depth only: the depth surface's size.
    DeviceSurfaceRecord depth = Surface(100, 50);
    RenderTargetSetup depthOnly;
    // With a count of 0 the colour array may be null.
    BindRenderTargetsFull(&depthOnly, 0, nullptr, &depth, 0, 0, 0, 0);
    BindRenderTargets(depthOnly, nullptr, 0);
    EXPECT_EQ(ExpectLastCall<SetViewport>(device).viewport, (DeviceViewport{0, 0, 100, 50}));
    // Without a target object there is nothing to ask for the orientation flag, so the bind sends
    // false and does not leave the true from the previous target standing.
    EXPECT_FALSE(ExpectLastCall<SetStereoAuxValue>(device).value);
}

bool DisplayRect(float* rect) {
    // The fractions show the rounding to the nearest pixel: 10.4 becomes 10 and 20.6 becomes 21,
    // where truncation would give 20.
    rect[0] = 10.4f, rect[1] = 20.6f, rect[2] = 100.0f, rect[3] = 50.0f;
    return true;
}
// Side-by-side eyes.
XrDevice SideBySideDisplay() {
    XrDevice display;
    display.hasEyeViewports = 1;
    // Each row is x, y, width and height as fractions of the display. On the recording device they
    // come out as 960 x 1080 each, the right eye starting at x 960, half of a 1920-wide surface.
    const float eyes[2][4] = {{0.0f, 0.0f, 0.5f, 1.0f}, {0.5f, 0.0f, 0.5f, 1.0f}};
    std::copy_n(&eyes[0][0], 8, &display.eyeViewports[0][0]);
    return display;
}

TEST_F(RenderTargetSetupTest, DisplayViewportAndEyeViewports) {
    hooks.Edit().Display_GetRect = DisplayRect;
    // The capability alone is not enough: the first bind below still sets no eye viewport, because
    // no stereo display device is present to supply the rectangles.
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.eyeViewportMode = 1; });
    RenderTargetSetup setup;
    BindRenderTargetsChecked(&setup, nullptr, 0, 0, 0, 0);
    BindRenderTargets(setup, nullptr, 0);
    ExpectCallCount<SetEyeViewport>(device, 0);  // no stereo display device
    // The device the cameras render for is the one binding asks.
    XrDevice display = SideBySideDisplay();
    XrDevice* before = std::exchange(g_xrDevice, &display);
    EXPECT_EQ(StereoDisplayDevice_Get(), &display);
    // Dropping the earlier records lets the checks below count the calls of the next bind only.
    device.ClearRecords();
    BindRenderTargets(setup, nullptr, 0);
    EXPECT_EQ(ExpectCall<SetViewport>(device).viewport, (DeviceViewport{10, 21, 100, 50}));
    const auto eyes = device.Calls<SetEyeViewport>();
    ASSERT_EQ(eyes.size(), 2u);
    EXPECT_EQ(eyes[0].viewport, (DeviceViewport{0, 0, 960, 1080}));
    EXPECT_EQ(eyes[1].viewport, (DeviceViewport{960, 0, 960, 1080}));

    // Flag 0x100 keeps the main viewport but still sets the eyes'.
    device.ClearRecords();
    BindRenderTargets(setup, nullptr, kBindKeepViewport);
    ExpectCallCount<SetViewport>(device, 0);
    ExpectCallCount<SetEyeViewport>(device, 2);
    // A device without eye viewports leaves the eyes alone.
    display.hasEyeViewports = 0;
    device.ClearRecords();
    BindRenderTargets(setup, nullptr, 0);
    ExpectCallCount<SetEyeViewport>(device, 0);
    g_xrDevice = before;
}

// The hooks are plain function pointers and cannot capture anything, so the test hands its camera
// to CurrentCamera through this variable. It outlives a test, so a test must reset it before use.
BindCamera g_camera;
bool CurrentCamera(BindCamera* out) {
    *out = g_camera;
    return true;
}
int32_t StereoOn() { return 1; }

TEST_F(RenderTargetSetupTest, CameraViewportPlacedInItsTarget) {
    hooks.Edit().CurrentCamera = CurrentCamera;
    g_camera = {};
    g_camera.renderingInProgress = 1;
    // The fractions scale the target rectangle and are offset by its origin: {0.5, 0.25, 0.5, 0.5}
    // gives x 100 + 0.5 * 800 = 500, y 50 + 0.25 * 600 = 200 and size 400 x 300. Edges are clamped
    // to 0..1 before scaling: x -0.25 with width 0.5 ends at 0.25, so 200 pixels remain, and x
    // 0.75 with width 1 is cut at 1, also leaving 200.
    struct Case {
        float normalized[4];
        DeviceViewport expected;
    };
    // Target rectangle {100, 50, 800, 600}.
    for (const Case& c : {Case{{0.0f, 0.0f, 1.0f, 1.0f}, {100, 50, 800, 600}},
                          Case{{0.5f, 0.25f, 0.5f, 0.5f}, {500, 200, 400, 300}},
                          Case{{-0.25f, 0.0f, 0.5f, 0.5f}, {100, 50, 200, 300}},  // origin clamped, edge kept
                          Case{{0.75f, 0.0f, 1.0f, 1.0f}, {700, 50, 200, 600}},   // capped at the far edge
                          Case{{1.5f, 0.0f, 0.5f, 1.0f}, {900, 50, 0, 600}}}) {   // wholly outside: empty
        std::copy_n(c.normalized, 4, g_camera.normalizedViewport);
        const float target[4] = {100, 50, 800, 600};
        std::copy_n(target, 4, g_camera.targetRect);
        RenderTargetSetup setup;
        BindRenderTargetsChecked(&setup, nullptr, 0, 0, 0, 0);
        BindRenderTargets(setup, nullptr, 0);
        EXPECT_EQ(ExpectLastCall<SetViewport>(device).viewport, c.expected) << c.normalized[0];
    }

    // A render texture under stereo: the camera's normalised viewport over
    // the target's pixel size.
    hooks.Edit().StereoSetting = StereoOn;
    const float half[4] = {0.5f, 0.0f, 0.5f, 1.0f};
    std::copy_n(half, 4, g_camera.normalizedViewport);
    // The camera's targetRect still holds the 800 x 600 rectangle, but it is not used here: the
    // right half of this 200 x 100 surface starts at 100 and is 100 wide.
    DeviceSurfaceRecord color = Surface(200, 100);
    BindRenderTargets(Build(&color, nullptr, 0), nullptr, 0);
    EXPECT_EQ(ExpectLastCall<SetViewport>(device).viewport, (DeviceViewport{100, 0, 100, 100}));
    // A target without its own viewport: the stereo display rewrites the
    // rectangle first.
    XrDevice display = SideBySideDisplay();
    // The camera still asks for the right half, so a viewport starting at x 0 can only come from
    // the stereo display's rectangle.
    const float leftHalf[4] = {0.0f, 0.0f, 0.5f, 1.0f};
    std::copy_n(leftHalf, 4, display.eyeViewportRect);
    FakeTarget target;
    StereoDisplayDevice* before = StereoDisplayDevice_Set(&display);
    BindRenderTargets(Build(&color, nullptr, 0), &target, 0);
    EXPECT_EQ(ExpectLastCall<SetViewport>(device).viewport, (DeviceViewport{0, 0, 100, 100}));
    StereoDisplayDevice_Set(before);
    // Without a camera rendering: the target object's own size.
    g_camera.renderingInProgress = 0;
    BindRenderTargets(Build(&color, nullptr, 0), &target, 0);
    EXPECT_EQ(ExpectLastCall<SetViewport>(device).viewport, (DeviceViewport{0, 0, 320, 160}));
}

TEST_F(RenderTargetSetupTest, ScaledAndSurfaceSizedPixelSizes) {
    // The two axes have different factors so that a swap would show: 400 x 400 becomes 200 x 100.
    const SizeScaler half{nullptr, {0.5f, 0.25f}};
    SizeScaler_Install(&half);
    DeviceSurfaceRecord scaled = Surface(400, 400);
    scaled.flags = kSurfaceFlagSizeScaled;
    BindRenderTargets(Build(&scaled, nullptr, 0), nullptr, 0);
    EXPECT_EQ(ExpectLastCall<SetViewport>(device).viewport, (DeviceViewport{0, 0, 200, 100}));
    DeviceSurfaceRecord sized = Surface(400, 400);
    // With both flags set the surface-sized one wins, and the live size is taken as it is, without
    // passing through the scaler.
    sized.flags = kSurfaceFlagSurfaceSized | kSurfaceFlagSizeScaled;
    sized.liveWidth = 123;
    sized.liveHeight = 45;
    BindRenderTargets(Build(&sized, nullptr, 0), nullptr, 0);
    EXPECT_EQ(ExpectLastCall<SetViewport>(device).viewport, (DeviceViewport{0, 0, 123, 45}));
    // The scaler is installed by pointer and is a local of this test, so it has to be taken out
    // before the test returns; left in, it would also affect later tests.
    SizeScaler_Install(nullptr);
}

TEST_F(RenderTargetSetupTest, StaleSurfaceIsAnsweredAsInvalid) {
    DeviceSurfaceRecord stale = Surface(8, 8);
    // The handle is made up rather than obtained from the device. The bind that uses it counts as
    // one invalid call and logs one message.
    stale.nativeHandle = TextureHandle{3, 7};
    LogCapture log;
    RenderTargetSetup setup = Build(&stale, nullptr, 0);
    BindRenderTargets(setup, nullptr, 0);
    EXPECT_EQ(device.InvalidCallCount(), 1u);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(RenderTargetSetupTest, RebindHoldsBackPendingActionsExceptOnTransientSurfaces) {
    for (uint32_t flags : {0u, kSurfaceFlagTransient}) {
        DeviceSurfaceRecord color{};
        color.flags = flags;
        color.pendingLoadAction = 2;
        color.pendingStoreAction = 1;
        RenderTargetSetup setup;
        // The set-up is filled by hand and given straight to the device, because
        // BindRenderTargetsFull would consume the pending actions before the rebind could hold
        // them back.
        setup.colorCount = 1;
        setup.colorSurfaces[0] = &color;
        setup.depthSurface = device.GetDefaultDepthSurface();
        ASSERT_TRUE(GraphicsDevice_SetRenderTargets(&device, setup));
        RenderTargets_RebindCurrent();
        const auto bind = ExpectLastCall<device_call::SetRenderTargets>(device);
        EXPECT_EQ(bind.colorCount, 1);
        // The plain surface is rebound with load action 0 because its pending 2 was held back; the
        // transient one goes out with its 2.
        EXPECT_EQ(bind.colors[0].loadAction, flags != 0 ? 2 : 0) << flags;
        EXPECT_EQ(color.pendingLoadAction, 2);  // put back for the next real bind
        EXPECT_EQ(color.pendingStoreAction, 1);
        // The device's current targets still point at color, which goes out of scope at the end of
        // each round, so an empty set-up is bound to let go of it.
        GraphicsDevice_SetRenderTargets(&device, RenderTargetSetup{});
    }
}

}  // namespace
}  // namespace orrery
