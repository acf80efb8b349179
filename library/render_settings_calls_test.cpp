// The render settings entry points as scripts call them on a started
// library: start-up made the current settings object, and the setters apply
// into the graphics device's built-in block and the shader switches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "components/light_registry.h"
#include "components/light_settings.h"
#include "gfx/device/global_constant_block.h"
#include "gfx/device/graphics_device.h"
#include "library/script_call_test_support.h"
#include "render/lighting/global_render_settings.h"
#include "render/lighting/light_render_table.h"
#include "render/overlay/marker_component.h"
#include "render/state/shader_globals.h"

namespace orrery {
namespace {

class RenderSettingsCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        settings = g_currentGlobalRenderSettings;
        ASSERT_NE(settings, nullptr);
    }
    GlobalConstantBlock* Block() {
        GraphicsDevice* device = GetGraphicsDevice();
        return device != nullptr ? device->GetGlobalConstantBlock() : nullptr;
    }
    GlobalRenderSettings* settings = nullptr;
};

TEST_F(RenderSettingsCallsTest, LinearFogPushesItsTermsAndSwitchesOnlyItsOwnKeyword) {
    settings->fogMode = 0;
    settings->fogEnabled = 1;
    settings->fogStart = 10.0f;
    settings->fogEnd = 30.0f;
    KeywordMask_Set(ShaderGlobals_Get(), kFogKeywordBase + 2, true);  // a stale exponential switch
    GlobalConstantBlock* block = Block();
    ASSERT_NE(block, nullptr);
    block->dirty = 0;
    Call<void>("GlobalRenderSettings_SetFogKind", int32_t{1});
    EXPECT_EQ(Call<int32_t>("GlobalRenderSettings_GetFogKind"), 1);
    const float* params = GlobalConstantBlock_Vector(block, kSlotFogParams);
    EXPECT_FLOAT_EQ(params[2], -0.05f);
    EXPECT_FLOAT_EQ(params[3], 1.5f);
    EXPECT_EQ(block->dirty, 1);
    EXPECT_TRUE(KeywordMask_Test(ShaderGlobals_Get(), kFogKeywordBase + 1));
    EXPECT_FALSE(KeywordMask_Test(ShaderGlobals_Get(), kFogKeywordBase + 2));
    EXPECT_FALSE(KeywordMask_Test(ShaderGlobals_Get(), kFogKeywordBase + 3));

    // Unchanged values apply nothing; a NaN always does.
    block->dirty = 0;
    Call<void>("GlobalRenderSettings_SetFogKind", int32_t{1});
    Call<void>("GlobalRenderSettings_SetFogOn", uint8_t{2});  // 1 already
    Call<void>("GlobalRenderSettings_SetFogNear", 10.0f);
    EXPECT_EQ(block->dirty, 0);
    Call<void>("GlobalRenderSettings_SetFogNear", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(block->dirty, 1);
    block->dirty = 0;
    Call<void>("GlobalRenderSettings_SetFogNear", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(block->dirty, 1);

    Call<void>("GlobalRenderSettings_SetFogOn", uint8_t{0});
    EXPECT_FALSE(Call<bool>("GlobalRenderSettings_GetFogOn"));
    EXPECT_FALSE(KeywordMask_Test(ShaderGlobals_Get(), kFogKeywordBase + 1));
}

TEST_F(RenderSettingsCallsTest, ColoursCompareEveryComponentAndTheAuxiliaryColourNeverApplies) {
    GlobalConstantBlock* block = Block();
    ASSERT_NE(block, nullptr);
    float fog[4];
    Call<void>("GlobalRenderSettings_GetFogColor", fog);
    block->dirty = 0;
    Call<void>("GlobalRenderSettings_SetFogColor", fog);
    EXPECT_EQ(block->dirty, 0);
    fog[3] = 0.25f;
    Call<void>("GlobalRenderSettings_SetFogColor", fog);
    EXPECT_EQ(block->dirty, 1);
    EXPECT_EQ(settings->fogColour[3], 0.25f);

    const float aux[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    block->dirty = 0;
    Call<void>("GlobalRenderSettings_SetAuxiliaryColor", aux);
    float out[4] = {};
    Call<void>("GlobalRenderSettings_GetAuxiliaryColor", out);
    EXPECT_EQ(out[2], 0.3f);
    EXPECT_EQ(block->dirty, 0);
}

TEST_F(RenderSettingsCallsTest, AReflectionTextureThatIsNoCubeIsStoredThenRefused) {
    EXPECT_EQ(RaisedClass("GlobalRenderSettings_SetReflectionOverrideTexture",
                          static_cast<EngineObject*>(settings)),  // an object that is no texture
              "System.ArgumentException");
    EXPECT_EQ(settings->customReflectionTexture, settings->instanceId);
    // The same object again: nothing to do, nothing raised.
    Call<void>("GlobalRenderSettings_SetReflectionOverrideTexture", static_cast<EngineObject*>(settings));
    Call<void>("GlobalRenderSettings_SetReflectionOverrideTexture", static_cast<EngineObject*>(nullptr));
    EXPECT_EQ(settings->customReflectionTexture, 0);
    EXPECT_EQ(Call<ScriptObject*>("GlobalRenderSettings_GetReflectionOverrideTexture"), nullptr);
}

TEST_F(RenderSettingsCallsTest, IntegerSettingsAlwaysRunTheChangedOperationAndSourcesCompareIds) {
    Call<void>("GlobalRenderSettings_SetIntegerSettingA", int32_t{3});
    EXPECT_EQ(Call<int32_t>("GlobalRenderSettings_GetIntegerSettingA"), 3);
    Call<void>("GlobalRenderSettings_SetIntegerSettingB", int32_t{128});
    EXPECT_EQ(Call<int32_t>("GlobalRenderSettings_GetIntegerSettingB"), 128);

    settings->derivedEnvironmentColour[3] = -9.0f;
    Call<void>("GlobalRenderSettings_SetEnvironmentSource", static_cast<EngineObject*>(nullptr));  // 0 already
    EXPECT_EQ(settings->derivedEnvironmentColour[3], -9.0f);
    Call<void>("GlobalRenderSettings_SetEnvironmentSource", static_cast<EngineObject*>(settings));
    EXPECT_EQ(settings->environmentObject, settings->instanceId);
    EXPECT_NE(settings->derivedEnvironmentColour[3], -9.0f);
    EXPECT_NE(Call<ScriptObject*>("GlobalRenderSettings_GetEnvironmentSource"), nullptr);
    Call<void>("GlobalRenderSettings_SetEnvironmentSource", static_cast<EngineObject*>(nullptr));

    EXPECT_NE(Call<ScriptObject*>("GlobalRenderSettings_GetSelf"), nullptr);
    EXPECT_EQ(Call<ScriptObject*>("GlobalRenderSettings_GetPrimaryLight"), nullptr);  // no light registered

    float coefficients[kRenderSettingsCoefficientCount] = {};
    coefficients[0] = 0.5f;
    Call<void>("GlobalRenderSettings_SetEnvironmentMode", int32_t{kAmbientModeCoefficients});
    Call<void>("GlobalRenderSettings_SetStoredCoefficients", coefficients);
    EXPECT_EQ(settings->environmentCoefficients[0], 0.5f);
    float effective[kRenderSettingsCoefficientCount] = {};
    Call<void>("GlobalRenderSettings_GetEffectiveCoefficients", effective);
    EXPECT_EQ(std::memcmp(effective, settings->ambientCoefficients, sizeof effective), 0);
}

// A light that lost what it draws with still holds its render slot and its
// proxy entry: a refresh lets each go, which shows that the walk reached it.
TEST_F(RenderSettingsCallsTest, ChangedLightScalarsAreStoredAndReachEveryRegisteredLight) {
    const bool ownRegistry = g_lightRegistry == nullptr;
    LightRegistry* registry = ownRegistry ? LightRegistry_Create() : g_lightRegistry;
    LightComponent light{42};
    LightRegistry_Add(registry, &light);
    struct Case {
        const char* setter;
        const char* getter;
        bool proxy;  // the row refreshes the proxy entry, not the render record
    };
    const Case cases[] = {
        {"GlobalFloatSetting_SetAndApplyToLights", "GlobalRenderSettings_GetLightScalarA", true},
        {"GlobalFloatSetting_SetAndRegisterLights", "GlobalRenderSettings_GetLightScalarB", false},
        {"GlobalFloatSetting_SetAndNotify", "GlobalRenderSettings_GetLightScalarC", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setter);
        light.renderSlot = LightRenderTable_AllocSlot(LightRenderTable_Global(), 1);
        light.proxyHandle = MarkerList_Add(MarkerList_Get(), kMarkerKindLight);
        ASSERT_NE(light.proxyHandle, 0u);
        const float stored = Call<float>(c.getter);
        Call<void>(c.setter, stored);  // unchanged: no light is refreshed
        EXPECT_NE(light.renderSlot, -1);
        EXPECT_NE(light.proxyHandle, 0u);

        Call<void>(c.setter, stored + 1.5f);
        EXPECT_EQ(Call<float>(c.getter), stored + 1.5f);
        EXPECT_EQ(light.proxyHandle == 0u, c.proxy);
        EXPECT_EQ(light.renderSlot == -1, !c.proxy);
        LightComponent_FreeRenderSlot(&light);
        LightComponent_RemoveProxyEntry(&light);
        Call<void>(c.setter, std::numeric_limits<float>::quiet_NaN());  // a NaN always counts as a change
        EXPECT_TRUE(std::isnan(Call<float>(c.getter)));
        Call<void>(c.setter, stored);
    }
    ActiveSet_RemoveLight(registry, &light);
    if (ownRegistry) LightRegistry_Destroy();
}

TEST_F(RenderSettingsCallsTest, PrepareAndRunAppliesTheCurrentSettings) {
    GlobalConstantBlock* block = Block();
    ASSERT_NE(block, nullptr);
    block->dirty = 0;
    Call<void>("GlobalRenderSettings_PrepareAndRun");
    EXPECT_EQ(block->dirty, 1);  // the fog and ambient terms were pushed again
}

}  // namespace
}  // namespace orrery
