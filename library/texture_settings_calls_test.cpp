// The shared texture settings as scripts call them on a started library:
// sampler setters store only a change and apply it before notifying, the
// queries read the texture's own state, the built-in textures come back as
// their one wrapper each, and the global filtering limits take their
// defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "gfx/textures/builtin_textures.h"
#include "gfx/textures/sampler_state.h"
#include "library/script_call_test_support.h"
#include "objects/identity/change_notification.h"
#include "scripting/native_object_wrapper.h"
#include "services/hooks/change_tracking.h"

namespace orrery {
namespace {

std::string g_events;
uint32_t g_trackedFlags = kChangeFlagTracked;

// A texture that logs each time its sampler is sent.
class ProbeTexture : public TextureBase {
public:
    ProbeTexture() : TextureBase(58) {}
    void UpdateSampler() override { g_events += "A"; }
    int32_t DataWidth() const override { return 64; }
    int32_t DataHeight() const override { return 32; }
    int32_t ElementCount() const override { return 3; }
    int32_t TextureDimension() const override { return 5; }
    bool IsReadable() const override { return true; }
};

class TextureSettingsCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        ChangeTrackingHooks hooks;
        hooks.flags = [](void*) { return &g_trackedFlags; };
        hooks.markDirty = [](void*, uint32_t) { g_events += "N"; };
        tracking.emplace(g_changeTrackingHooks, hooks);
        ChangeTrackingEnabled = 1;
        texture.instanceId = 7;
        g_events.clear();
    }
    void TearDown() override {
        ChangeTrackingEnabled = 0;
        tracking.reset();
        ScriptCallTest::TearDown();
    }
    TextureBase* Arg() { return &texture; }

    ProbeTexture texture;
    std::optional<ScopedHooks<ChangeTrackingHooks>> tracking;
};

TEST_F(TextureSettingsCallsTest, SamplerSettersApplyThenNotifyOnlyOnAChange) {
    struct Case {
        const char* entry;
        int32_t SamplerSettings6::*field;
    };
    for (const Case& c : {Case{"Texture_SetAxisModeU", &SamplerSettings6::addressModeU},
                          Case{"Texture_SetAxisModeV", &SamplerSettings6::addressModeV},
                          Case{"Texture_SetAxisModeW", &SamplerSettings6::addressModeW},
                          Case{"Texture_SetModeA", &SamplerSettings6::filterMode},
                          Case{"Texture_SetModeB", &SamplerSettings6::samplerLevel}}) {
        SCOPED_TRACE(c.entry);
        const SamplerSettings6 before = texture.sampler;
        g_events.clear();
        Call<void>(c.entry, Arg(), texture.sampler.*c.field);
        EXPECT_EQ(g_events, "");  // the stored value: nothing applied, nobody told
        Call<void>(c.entry, Arg(), int32_t{2});
        EXPECT_EQ(g_events, "AN");
        SamplerSettings6 expected = before;
        expected.*c.field = 2;
        EXPECT_EQ(std::memcmp(&texture.sampler, &expected, sizeof(expected)), 0);
        EXPECT_EQ(RaisedClass("Texture_SetAxisModeU", static_cast<TextureBase*>(nullptr), int32_t{1}),
                  "System.ArgumentNullException");
        texture.sampler = before;
    }
}

TEST_F(TextureSettingsCallsTest, AllAxesApplyWhenAnyOneDiffers) {
    Call<void>("Texture_SetAxisModes", Arg(), int32_t{0});  // all three are 0 already
    EXPECT_EQ(g_events, "");
    texture.sampler.addressModeW = 3;
    Call<void>("Texture_SetAxisModes", Arg(), int32_t{0});
    EXPECT_EQ(g_events, "AN");
    EXPECT_EQ(texture.sampler.addressModeW, 0);
    Call<void>("Texture_SetAxisModes", Arg(), int32_t{1});
    EXPECT_EQ(texture.sampler.addressModeU, 1);
    EXPECT_EQ(texture.sampler.addressModeV, 1);
    EXPECT_EQ(texture.sampler.addressModeW, 1);
}

TEST_F(TextureSettingsCallsTest, TheFloatSettingTreatsNanAsAlwaysChanged) {
    Call<void>("Texture_SetFloatSetting", Arg(), 0.0f);
    EXPECT_EQ(g_events, "");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Call<void>("Texture_SetFloatSetting", Arg(), nan);
    Call<void>("Texture_SetFloatSetting", Arg(), nan);
    EXPECT_EQ(g_events, "ANAN");
    EXPECT_TRUE(std::isnan(texture.sampler.mipBias));
    Call<void>("Texture_SetFloatSetting", Arg(), -0.5f);
    EXPECT_EQ(texture.sampler.mipBias, -0.5f);

    // A texture without an instance id applies but has nobody to tell.
    texture.instanceId = 0;
    g_events.clear();
    Call<void>("Texture_SetFloatSetting", Arg(), 1.5f);
    EXPECT_EQ(g_events, "A");
}

TEST_F(TextureSettingsCallsTest, QueriesReadTheTexturesOwnState) {
    texture.mipCount = 6;
    texture.texelSize[0] = 1.0f / 64;
    texture.texelSize[1] = 1.0f / 32;
    EXPECT_EQ(Call<int32_t>("Texture_MipCount", Arg()), 6);
    EXPECT_EQ(Call<int32_t>("Texture_Width", Arg()), 64);
    EXPECT_EQ(Call<int32_t>("Texture_Height", Arg()), 32);
    EXPECT_EQ(Call<int32_t>("Texture_ElementCount", Arg()), 3);
    EXPECT_EQ(Call<int32_t>("Texture_Dimension", Arg()), 5);
    EXPECT_TRUE(Call<bool>("Texture_IsReadable", Arg()));
    float pair[2] = {0, 0};
    Call<void>("Texture_FloatPair", Arg(), pair);
    EXPECT_EQ(pair[0], 1.0f / 64);
    EXPECT_EQ(pair[1], 1.0f / 32);

    EXPECT_FALSE(Call<bool>("Texture_IsScriptLocked", Arg()));
    texture.textureFlags = kTextureFlagNoCpuAccess | 1u;
    EXPECT_TRUE(Call<bool>("Texture_IsScriptLocked", Arg()));
    texture.textureFlags = ~kTextureFlagNoCpuAccess;
    EXPECT_FALSE(Call<bool>("Texture_IsScriptLocked", Arg()));

    Call<void>("Texture_IncrementUpdateCount", Arg());
    Call<void>("Texture_IncrementUpdateCount", Arg());
    EXPECT_EQ(Call<int32_t>("Texture_UpdateCount", Arg()), 2);
    EXPECT_EQ(RaisedClass<int32_t>("Texture_Width", static_cast<TextureBase*>(nullptr)),
              "System.ArgumentNullException");
}

TEST_F(TextureSettingsCallsTest, BuiltinTexturesAreTheirOneWrapperEach) {
    const BuiltinTextureSet& set = BuiltinTextures_Get();
    ASSERT_NE(set.white, nullptr);  // start-up made them
    const std::pair<const char*, GeneratedTexture*> cases[] = {
        {"BuiltinTexture_1", set.white}, {"BuiltinTexture_2", set.clear},      {"BuiltinTexture_3", set.red},
        {"BuiltinTexture_4", set.grey},  {"BuiltinTexture_5", set.greyLinear}, {"BuiltinTexture_6", set.flatNormal}};
    for (const auto& [entry, expected] : cases) {
        SCOPED_TRACE(entry);
        ScriptObject* wrapper = runtime->Keep(Call<ScriptObject*>(entry));
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(ManagedToNativeObject(wrapper), expected);
        EXPECT_EQ(Call<ScriptObject*>(entry), wrapper);  // cached on the texture
    }
}

TEST_F(TextureSettingsCallsTest, GlobalModeLimitsTakeTheirDefaultsAndApplyOnlyOnAChange) {
    const int32_t mode = Call<int32_t>("TextureGlobalMode_Get");
    Call<void>("TextureGlobalMode_Set", int32_t{2});
    EXPECT_EQ(Call<int32_t>("TextureGlobalMode_Get"), 2);

    Call<void>("TextureGlobalMode_SetLimits", int32_t{-1}, int32_t{-1});
    EXPECT_EQ(AnisotropyMin, 9);
    EXPECT_EQ(AnisotropyMax, 16);
    Call<void>("TextureGlobalMode_SetLimits", int32_t{2}, int32_t{-1});
    EXPECT_EQ(AnisotropyMin, 2);
    EXPECT_EQ(AnisotropyMax, 16);
    Call<void>("TextureGlobalMode_SetLimits", int32_t{1}, int32_t{8});
    EXPECT_EQ(AnisotropyMax, 8);
    EXPECT_EQ(Call<int32_t>("TextureGlobalMode_Get"), 2);  // the limits keep the mode

    Call<void>("TextureGlobalMode_SetLimits", int32_t{1}, int32_t{16});
    Call<void>("TextureGlobalMode_Set", mode);
}

}  // namespace
}  // namespace orrery
