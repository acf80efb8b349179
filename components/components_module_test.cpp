#include "components/components_module.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "components/frustum_projector.h"
#include "components/light_component.h"
#include "components/light_registry.h"
#include "components/light_settings.h"
#include "objects/game_entity.h"
#include "objects/instance_id_map.h"
#include "render/lighting/global_render_settings.h"
#include "render/lighting/render_component_hooks.h"
#include "render/sky_background.h"
#include "render/state/shader_globals.h"
#include "services/global_settings.h"
#include "services/light_proxy_list.h"
#include "services/type_field_alias.h"

namespace orrery {
namespace {

std::string OlderName(const char* current) {
    const char* older = TypeFieldAlias_Older(kFrustumProjectorTypeName, current, 0);
    return older != nullptr ? older : "";
}

TEST(ComponentsModule, InstallRegistersTheOlderFieldNamesAndUninstallRemovesThem) {
    Components_Uninstall();
    EXPECT_EQ(OlderName("orthographic"), "");
    ASSERT_TRUE(Components_Install());
    ASSERT_TRUE(Components_Install());  // a second install keeps one pair
    EXPECT_EQ(OlderName("orthographic"), kFrustumProjectorOldOrthographicName);
    EXPECT_EQ(OlderName("orthographicSize"), kFrustumProjectorOldOrthographicSizeName);
    EXPECT_EQ(TypeFieldAlias_Older(kFrustumProjectorTypeName, "orthographic", 1), nullptr);
    Components_Uninstall();
    Components_Uninstall();
    EXPECT_EQ(OlderName("orthographic"), "");
    EXPECT_EQ(OlderName("orthographicSize"), "");
    Components_Install();  // as the other tests of this binary expect
}

// The sky finds the current render settings' sun as its main light, with
// the colour of the light's shader record; its shader-global hooks switch
// off the light-type keywords and the bit it names.
TEST(ComponentsModule, SkyHooksAnswerTheSunAndClearTheShaderGlobals) {
    IdentityTables_Init();
    ASSERT_TRUE(Components_Install());
    ASSERT_NE(skyBackgroundHooks.mainLight, nullptr);
    float colour[4] = {};
    Quaternionf rotation{};
    EXPECT_FALSE(skyBackgroundHooks.mainLight(~0ull, colour, &rotation)) << "no current render settings";

    GlobalRenderSettings* settings = GlobalRenderSettings_Create(2);
    currentGlobalRenderSettings = settings;
    LightComponent* light = LightComponent_Create(2);
    Object_RegisterNewInstance(light);
    EXPECT_FALSE(skyBackgroundHooks.mainLight(~0ull, colour, &rotation)) << "no sun";
    settings->sunReference = light->instanceId;
    const float lit[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    std::memcpy(light->settings->shaderRecord.colour, lit, sizeof(lit));
    ASSERT_TRUE(skyBackgroundHooks.mainLight(0x8000000000000000ull, colour, &rotation));
    EXPECT_EQ(std::memcmp(colour, lit, sizeof(lit)), 0);
    EXPECT_EQ(rotation.w, 1.0f) << "a light without a transform is not rotated";

    *ShaderGlobals_Get()->keywords = ~KeywordMask{0};
    skyBackgroundHooks.resetLightParams();
    skyBackgroundHooks.clearGlobalKeyword(kSkyClearedKeywordBit);
    EXPECT_EQ(*ShaderGlobals_Get()->keywords,
              ~KeywordMask{0x1F} & ~(KeywordMask{1} << kSkyClearedKeywordBit));
    *ShaderGlobals_Get()->keywords = 0;

    currentGlobalRenderSettings = nullptr;
    Object_Destroy(light);
    Object_Destroy(settings);
    Components_Uninstall();
    EXPECT_EQ(skyBackgroundHooks.mainLight, nullptr);
    Components_Install();
}

// Re-applying the render settings must reach the lights' proxy entries too,
// or a changed proxy factor shows only after the light itself changes.
TEST(ComponentsModule, RefreshingLightRecordsRescalesTheProxyEntries) {
    ASSERT_TRUE(Components_Install());
    IdentityTables_Init();
    GlobalSettingsObject* previousSettings = GlobalSettings_Get();
    GlobalSettingsObject settings;
    GlobalSettings_Install(&settings);
    const bool madeRegistry = g_LightRegistry == nullptr;
    if (madeRegistry) LightRegistry_Create();

    alignas(GameEntity) unsigned char memory[sizeof(GameEntity)];
    auto* owner = new (memory) GameEntity(2);
    owner->activeCache = 1;
    LightComponent* light = LightComponent_Create(2);
    LightSettings_Reset(light);
    light->owner = owner;
    light->active = 1;
    LightSettings_SetProxyEnabled(light, 1.0f);
    const uint32_t id = light->proxyHandle;
    ASSERT_NE(id, 0u);
    EXPECT_EQ(LightProxyList_Find(LightProxyList_Global(), id)->extent, 10.0f);
    g_LightRegistry->runtimeLights.FindOrInsert(light);

    settings.lightProxyFactor = 2.0f;
    RenderComponentHooks_Get().refreshLightRecords();
    EXPECT_EQ(LightProxyList_Find(LightProxyList_Global(), id)->extent, 20.0f);

    g_LightRegistry->runtimeLights.Erase(light);
    LightSettings_SetProxyEnabled(light, 0.0f);
    light->owner = nullptr;
    Object_Destroy(light);
    owner->~GameEntity();
    if (madeRegistry) LightRegistry_Destroy();
    GlobalSettings_Install(previousSettings);
}

}  // namespace
}  // namespace orrery
