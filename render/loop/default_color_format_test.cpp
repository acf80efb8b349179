#include <gtest/gtest.h>

#include "gfx/render_target_texture.h"
#include "render/loop/render_loop_context.h"
#include "gfx/render_settings.h"
#include "gfx/stereo/xr_device.h"

namespace orrery {
namespace {

constexpr uint32_t kRenderable = 1u << 5;

struct DefaultColorFormatTest : ::testing::Test {
    RenderSettingsRecord settings;
    void SetUp() override {
        RenderSettings_ResetAll();
        g_globalRenderSettings = &settings;
        g_capabilityRecord.defaultColorFormat = 8;
    }
    void TearDown() override {
        g_xrDevice = nullptr;
        RenderSettings_ResetAll();
    }
};

TEST_F(DefaultColorFormatTest, HdrFormatsThenFallbacksThenTheDefault) {
    const struct {
        const char* name;
        std::initializer_list<int32_t> renderable;
        int32_t hdrMode;
        uint8_t tierAllowsHdr;
        bool hdr, skip;
        int32_t format;
    } cases[] = {
        {"HDR mode 2 takes 74", {74, 48, 75}, 2, 1, true, false, 74},
        {"another HDR mode takes 48", {74, 48, 75}, 1, 1, true, false, 48},
        {"no HDR format: the first fallback", {75, 78}, 2, 1, true, false, 75},
        {"the second fallback", {78}, 2, 1, true, false, 78},
        {"the tier forbids HDR", {74, 48, 78}, 2, 0, true, false, 78},
        {"no HDR asked", {48}, 2, 1, false, false, 8},
        {"fallbacks skipped", {75, 78}, 2, 1, true, true, 8},
        {"a format the device does not render", {}, 2, 1, true, false, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t& word : g_capabilityRecord.formatCapabilities) word = 0;
        for (int32_t f : c.renderable) g_capabilityRecord.formatCapabilities[f] = kRenderable | 1u;
        g_capabilityRecord.formatCapabilities[74] |= 1u;  // other usage bits do not count
        settings.tierHdrMode[0] = c.hdrMode;
        settings.tierHdr[0] = c.tierAllowsHdr;
        EXPECT_EQ(SelectDefaultColorFormat(c.hdr, c.skip), c.format);
    }
}

TEST_F(DefaultColorFormatTest, StereoDeviceEyeTextureBeforeTheDefault) {
    XrDevice device;
    device.stereoRenderingMode = 2;
    g_xrDevice = &device;
    EXPECT_EQ(SelectDefaultColorFormat(false, true), 8);  // no eye texture: the default
    EXPECT_EQ(device.prepareEyeTextureCalls, 1);
    EXPECT_EQ(device.stereoRenderingMode, 2);  // restored

    RenderTargetTexture eye(2);
    eye.desc.colorFormat = 9;
    device.eyeTextures[0] = &eye;
    EXPECT_EQ(SelectDefaultColorFormat(false, true), eye.GetResolvedColorFormat());
    EXPECT_EQ(device.stereoRenderingMode, 2);
    EXPECT_EQ(device.prepareEyeTextureCalls, 2);
}

}  // namespace
}  // namespace orrery
