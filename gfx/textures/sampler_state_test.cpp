// Sampler settings on their way to the device: wrap clamping and the
// device's limits on wrap modes, the filter without mips, the anisotropy
// limits, and the rectangle clip of region reads.
#include "gfx/textures/sampler_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/device/recording_device_testing.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

using device_call::SetTextureSamplerState;

// Holds a recording device with one 4 x 4 texture. The limits are process-wide and a test may
// leave others behind, so the constructor sets 1 and 16 again for each test. The global mode is
// not touched here; the expected values assume it is 1, per texture.
struct SamplerFixture : ::testing::Test {
    RecordingGraphicsDevice device;
    TextureHandle texture;
    SamplerFixture() {
        DeviceTextureDesc d;
        d.width = d.height = 4;
        d.format = 8;
        texture = device.CreateTexture(d);
        SetAnisotropyLimits(1, 16);
    }
    // Sends the settings straight to the fixture's device, with 7 and 2 as remap and extra values
    // so that a test can recognise them in the recorded description.
    DeviceSamplerDesc Apply(const SamplerSettings6& s, uint8_t mips = 1, uint8_t npot = 0,
                            int32_t dimension = 2) {
        EXPECT_TRUE(Texture_ApplySamplerState(s, &device, texture, dimension, mips, 7, 2, npot));
        return ExpectLastCall<SetTextureSamplerState>(device).desc;
    }
};

using SamplerStateTest = SamplerFixture;

// The braces fill SamplerSettings6 in field order: filter, level, mip bias, then the three wrap
// modes.
TEST_F(SamplerStateTest, AnisotropyOnlyWithLevelAndFilter) {
    const DeviceSamplerDesc sent = Apply({1, 20, 0.5f, 2, 2, 2});
    ExpectCallCount<SetTextureSamplerState>(device, 1);
    const SetTextureSamplerState call = ExpectCall<SetTextureSamplerState>(device);
    EXPECT_EQ(call.texture, texture);
    EXPECT_EQ(sent.dimension, 2);
    EXPECT_EQ(sent.filter, 1);
    EXPECT_EQ(sent.wrapU, 2);
    EXPECT_EQ(sent.wrapV, 2);
    EXPECT_EQ(sent.wrapW, 2);
    // Level 20 is cut to the maximum of 16.
    EXPECT_EQ(sent.anisotropy, 16);
    EXPECT_FLOAT_EQ(sent.mipBias, 0.5f);
    EXPECT_EQ(sent.mipsPresent, 1);
    EXPECT_EQ(sent.remapSelect, 7);
    EXPECT_EQ(sent.extra, 2);
    // Point filtering switches anisotropy off whatever the level, and level 0 does so whatever the
    // filter.
    EXPECT_EQ(Apply({0, 20, 0, 2, 2, 2}).anisotropy, 1);
    EXPECT_EQ(Apply({0, 4, 0, 0, 0, 0}).anisotropy, 1);
    EXPECT_EQ(Apply({1, 0, 0, 0, 0, 0}).anisotropy, 1);
    SetAnisotropyLimits(4, 8);
    // Level 2 lies under the new minimum and is raised to 4.
    EXPECT_EQ(Apply({1, 2, 0, 0, 0, 0}).anisotropy, 4);
}

TEST_F(SamplerStateTest, WrapModesWithinTheDevicesSupport) {
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.wrapMode3 = 0; });
    {
        LogCapture log;
        // Wrap 5 is clamped to 3 and then replaced by 2, -1 is clamped to 0, and 3 is replaced by
        // 2. Filter 2 drops to 1 because no mips are present.
        const DeviceSamplerDesc sent = Apply({2, 8, 0, 5, -1, 3}, /*mips=*/0);
        EXPECT_EQ(sent.filter, 1);
        EXPECT_EQ(sent.wrapU, 2);
        EXPECT_EQ(sent.wrapV, 0);
        EXPECT_EQ(sent.wrapW, 2);
        EXPECT_EQ(sent.anisotropy, 8);
        // Two axes fell back, yet the warning is given once per build, not per axis.
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].kind, kLogKindWarning);
    }
    // Restricted non-power-of-two 2D: all wraps 1, no warning for a stored 3.
    EditCapabilities(device, [&](DeviceCapabilities& caps) { caps.npotLevel = 1; });
    // A second capture starts from an empty log, so the zero count below covers this build alone.
    LogCapture log;
    const DeviceSamplerDesc npot = Apply({2, 1, 0, 3, 3, 0}, 1, /*npot=*/1);
    EXPECT_EQ(npot.wrapU, 1);
    EXPECT_EQ(npot.wrapV, 1);
    EXPECT_EQ(npot.wrapW, 1);
    EXPECT_EQ(npot.filter, 2);
    EXPECT_EQ(log.Count(), 0u);
    // Dimension 4 is a cube, so the non-power-of-two flag has no effect and wrap 0 survives.
    EXPECT_EQ(Apply({1, 1, 0, 0, 0, 0}, 1, 1, /*dimension=*/4).wrapU, 0);  // only 2D
}

// A thread that owns a device of its own sets its samplers there; any other
// thread goes to the global device.
TEST_F(SamplerStateTest, CurrentDeviceFormPrefersTheThreadsOwnDevice) {
    // Starts without a device for this thread, so the first call has to land on the global one.
    RecordingGraphicsDevice global;
    GraphicsDevice* previousGlobal = SetGraphicsDevice(&global);
    DeviceTextureDesc d;
    d.width = d.height = 4;
    d.format = 8;
    const TextureHandle globalTexture = global.CreateTexture(d);
    EXPECT_TRUE(Texture_ApplySamplerStateCurrentDevice({1, 0, 0, 1, 1, 1}, globalTexture, 2, 1, 0, 0, 0));
    ExpectCallCount<SetTextureSamplerState>(global, 1);
    GraphicsDevice* previousThread = SetThreadGraphicsDevice(&device);
    EXPECT_TRUE(Texture_ApplySamplerStateCurrentDevice({1, 0, 0, 1, 1, 1}, texture, 2, 1, 0, 0, 0));
    ExpectCallCount<SetTextureSamplerState>(device, 1);
    // Still 1 from the first call: the second went to the thread's device only.
    ExpectCallCount<SetTextureSamplerState>(global, 1);
    // Both pointers are put back because `global` ends with this test and `device` with the
    // fixture; a later test would otherwise reach a destroyed device.
    SetThreadGraphicsDevice(previousThread);
    SetGraphicsDevice(previousGlobal);
}

TEST(AnisotropyLimits, StoredAsGivenWithTwoErrors) {
    LogCapture log;
    // Each value is just outside its bound, so each gives one error and both are still stored.
    SetAnisotropyLimits(0, 17);
    EXPECT_EQ(AnisotropyMin, 0);
    EXPECT_EQ(AnisotropyMax, 17);
    EXPECT_EQ(log.Count(), 2u);
    // Puts the usual limits back for later tests and shows that values on the bounds report
    // nothing.
    SetAnisotropyLimits(1, 16);
    EXPECT_EQ(log.Count(), 2u);
}

// Member order matters: `device` is built before `previous` installs it as the global device, and
// the destructor restores the old one before `device` goes away.
struct ReadRegionFixture : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    DeviceSurfaceRecord surface;
    ReadRegionFixture() {
        DeviceTextureDesc d;
        d.width = d.height = 4;
        d.format = 8;  // four bytes a texel
        surface.nativeHandle = device.CreateTexture(d);
        surface.textureId = 5;
        std::vector<uint8_t> texels(64);
        // Byte i holds the value i, so texel (x, y) starts with (y * 4 + x) * 4 and a read value
        // tells where it came from.
        for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i);
        EXPECT_TRUE(device.UpdateTexture(surface.nativeHandle, 0, {0, 0, 0, 4, 4, 1}, texels.data(), 64));
    }
    ~ReadRegionFixture() override { SetGraphicsDevice(previous); }
};

using RenderSurfaceReadRegionTest = ReadRegionFixture;

TEST_F(RenderSurfaceReadRegionTest, RegionPastTheSurfaceIsClippedOnTheDevice) {
    const int32_t before = RenderSurface_ReadbackCount();
    RenderSurface_ReadRegion(&surface, nullptr, 2, 1, 64, 64);
    EXPECT_EQ(RenderSurface_ReadbackCount(), before + 1);
    const auto read = ExpectCall<device_call::ReadSurfaceRegion>(device);
    EXPECT_TRUE(read.read);
    EXPECT_EQ(read.x, 2);
    EXPECT_EQ(read.y, 1);
    // From origin (2, 1) on a 4 x 4 surface, 4 - 2 = 2 columns and 4 - 1 = 3 rows remain, which is
    // 2 * 3 * 4 = 24 bytes.
    EXPECT_EQ(read.width, 2);
    EXPECT_EQ(read.height, 3);
    const std::vector<uint8_t>& bytes = device.LastRegionBytes();
    ASSERT_EQ(bytes.size(), 24u);
    EXPECT_EQ(bytes[0], 24);   // texel (2, 1)
    // Rows are packed at the clipped width, so the second row starts at byte 2 * 4 = 8.
    EXPECT_EQ(bytes[8], 40);   // texel (2, 2)
    EXPECT_EQ(bytes[23], 63);  // last byte of texel (3, 3)

    // Wholly outside, or a negative size: nothing read, nothing out of bounds.
    RenderSurface_ReadRegion(&surface, nullptr, 10, 10, 5, 5);
    RenderSurface_ReadRegion(&surface, nullptr, 0, 0, -5, 0x7FFFFFFF);
    // The request still reaches the device and is recorded, only with `read` false.
    EXPECT_FALSE(ExpectLastCall<device_call::ReadSurfaceRegion>(device).read);
    EXPECT_TRUE(device.LastRegionBytes().empty());
}

TEST_F(RenderSurfaceReadRegionTest, MissingAndTransientSurfacesAreRefused) {
    // Each copy differs from the valid surface in one field, so each refusal has a single cause.
    DeviceSurfaceRecord noId = surface;
    noId.textureId = 0;
    DeviceSurfaceRecord transient = surface;
    transient.flags = kSurfaceFlagTransient;
    const int32_t before = RenderSurface_ReadbackCount();
    const DeviceSurfaceRecord* refused[] = {nullptr, &noId, &transient};
    for (const DeviceSurfaceRecord* s : refused) {
        // A fresh capture per pass makes the count of 1 apply to each surface separately.
        LogCapture log;
        RenderSurface_ReadRegion(s, nullptr, 0, 0, 4, 4);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].kind, kLogKindError);
    }
    EXPECT_EQ(RenderSurface_ReadbackCount(), before);
    ExpectCallCount<device_call::ReadSurfaceRegion>(device, 0);
}

TEST(ClipRegionToImage, NegativeOriginShrinksThenFullSizeCaps) {
    int32_t x = -10, y = 5, w = 100, h = 100;
    // Width 100 loses 10 to the negative origin and is then capped from 90 to 64; height 100 is
    // only capped.
    ClipRegionToImage(64, 64, &x, &y, &w, &h);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 5);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
    x = 3, y = -70, w = 10, h = 20;
    ClipRegionToImage(64, 64, &x, &y, &w, &h);
    EXPECT_EQ(h, -50);  // nothing left: callers treat a size below 1 as empty
    EXPECT_EQ(w, 10);
}

}  // namespace
}  // namespace orrery
