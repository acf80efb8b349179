// Transient surfaces' actions rewritten before a bind.
#include <gtest/gtest.h>

#include "gfx/device/recording_device_testing.h"
#include "gfx/targets/render_target_setup.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The actions are raw numbers: load 0 is load and 2 don't care; store 0 is store, 1 resolve, 2
// store and resolve, 3 don't care. The rows below are positional, so these fields cannot be
// reordered without rewriting them.
struct TransientCase {
    const char* name;
    bool depth;  // the surface is the depth attachment
    uint16_t samples;
    uint32_t extraFlags;  // beside the transient bit
    uint8_t resolve, colorResolve, depthResolve;
    uint8_t load, store;
    uint8_t expectedLoad, expectedStore;
    size_t warnings;
};

class TransientActionsTest : public ::testing::TestWithParam<TransientCase> {
protected:
    RecordingGraphicsDevice device;
    // Declared after device because its initialiser installs that device, which the code under
    // test reaches through the global one. The destructor puts the earlier device back before this
    // one is destroyed.
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    ~TransientActionsTest() override { SetGraphicsDevice(previous); }
};

TEST_P(TransientActionsTest, RewritesWhatTheSurfaceCannotHonour) {
    const TransientCase& c = GetParam();
    EditCapabilities(device, [&](DeviceCapabilities& caps) {
        caps.transientResolve = c.resolve;
        caps.transientColorResolve = c.colorResolve;
        caps.transientDepthResolve = c.depthResolve;
    });
    DeviceSurfaceRecord surface;
    surface.flags = kSurfaceFlagTransient | c.extraFlags;
    surface.sampleCount = c.samples;
    RenderTargetSetup setup;
    // The pointers choose the attachment once, so the same input and checks serve colour and
    // depth.
    uint8_t* load = &setup.colorLoadActions[0];
    uint8_t* store = &setup.colorStoreActions[0];
    if (c.depth) {
        setup.depthSurface = &surface;
        load = &setup.depthLoadAction;
        store = &setup.depthStoreAction;
    } else {
        setup.colorCount = 1;
        setup.colorSurfaces[0] = &surface;
    }
    *load = c.load;
    *store = c.store;
    LogCapture log;
    RenderTargetSetup_CheckTransientActions(&setup);
    EXPECT_EQ(*load, c.expectedLoad);
    EXPECT_EQ(*store, c.expectedStore);
    EXPECT_EQ(log.Count(), c.warnings);
    for (const auto& e : log.Entries()) EXPECT_EQ(e.kind, kLogKindWarning);
}

// In the first row load 0 becomes 2 and store 2 becomes 1, with one warning each. With four
// samples store 0 turns into 1 silently, but stays 0 when a needed resolve byte is 0. The
// no-resolve bit sends the same store to 3 with one warning.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransientActionsTest,
    ::testing::Values(TransientCase{"depthSingleSampleLoadStoreResolve", true, 1, 0, 1, 1, 1, 0, 2, 2, 1, 2},
                      TransientCase{"colorSingleSampleLoadStore", false, 1, 0, 1, 1, 1, 0, 0, 2, 3, 2},
                      TransientCase{"colorFourSamplesResolves", false, 4, 0, 1, 1, 0, 2, 0, 2, 1, 0},
                      TransientCase{"colorFourSamplesNoColorResolve", false, 4, 0, 1, 0, 0, 2, 0, 2, 0, 0},
                      TransientCase{"depthNeedsBothResolveBytes", true, 4, 0, 1, 1, 0, 2, 0, 2, 0, 0},
                      TransientCase{"depthBothResolveBytes", true, 4, 0, 1, 1, 1, 2, 0, 2, 1, 0},
                      TransientCase{"cannotResolveBit", false, 4, kSurfaceFlagNoResolve, 1, 1, 1, 2, 0, 2, 3,
                                    1},
                      TransientCase{"resolveAndDontCareKept", false, 1, 0, 0, 0, 0, 2, 1, 2, 1, 0},
                      TransientCase{"dontCareKept", false, 1, 0, 0, 0, 0, 2, 3, 2, 3, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Both store actions are ones that a transient surface would have rewritten, so the absent
// transient bit alone explains the result. The load action is not set here, so its check also
// relies on load being the set-up's default.
TEST(TransientActionsPlainTest, SurfacesWithoutTheTransientBitAreNeverChanged) {
    DeviceSurfaceRecord color, depth;
    RenderTargetSetup setup;
    setup.colorCount = 1;
    setup.colorSurfaces[0] = &color;
    setup.depthSurface = &depth;
    setup.colorStoreActions[0] = kStoreActionStoreAndResolve;
    setup.depthStoreAction = kStoreActionStore;
    LogCapture log;
    RenderTargetSetup_CheckTransientActions(&setup);
    EXPECT_EQ(setup.colorLoadActions[0], kLoadActionLoad);
    EXPECT_EQ(setup.colorStoreActions[0], kStoreActionStoreAndResolve);
    EXPECT_EQ(setup.depthStoreAction, kStoreActionStore);
    EXPECT_EQ(log.Count(), 0u);
}

TEST(TransientActionsPlainTest, CapabilityQuery) {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.eyeViewportMode = 1; });
    EXPECT_EQ(TargetCapability_Query(0), 0);
    EXPECT_EQ(TargetCapability_Query(1), 1);
    EXPECT_EQ(TargetCapability_Query(2), 0);
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.transientResolve = 1; });
    EXPECT_EQ(TargetCapability_Query(2), 2);
    EXPECT_EQ(TargetCapability_Query(7), 0);
    // No fixture restores the device here, so this line must be reached; a failed EXPECT lets the
    // test run on to it.
    SetGraphicsDevice(previous);
}

}  // namespace
}  // namespace orrery
