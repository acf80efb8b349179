/*
 * Checks what installing the components module changes elsewhere, and that uninstalling takes it
 * back: the frustum projector's older field names, the sky's main-light and keyword hooks, the
 * refresh of light records and the retargeting of lights' marker entries. Each test pairs its
 * install with an uninstall, because the state lies in process-wide tables and a second install
 * would end the process. The objects are wired by hand, with owners, active flags and component
 * lists set directly, so the links have to be undone in order before the objects are destroyed.
 */
#include "components/components_module.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "components/frustum_projector.h"
#include "components/light_component.h"
#include "components/light_registry.h"
#include "components/light_settings.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "render/lighting/global_render_settings.h"
#include "render/lighting/render_component_hooks.h"
#include "render/overlay/marker_component.h"
#include "render/probes/probe_test_support.h"
#include "render/sky/sky_background.h"
#include "render/state/shader_globals.h"
#include "core/graphics_settings.h"
#include "serialize/transfer/type_field_alias.h"

namespace orrery {
namespace {

// Turns the null of a missing alias into an empty string, so both states can be compared with
// EXPECT_EQ. Index 0 asks for the first older name.
std::string OlderName(const char* current) {
    const char* older = TypeFieldAlias_Older(kFrustumProjectorTypeName, current, 0);
    return older != nullptr ? older : "";
}

TEST(ComponentsModule, InstallRegistersTheOlderFieldNamesAndUninstallRemovesThem) {
    // Starts from an uninstalled module whatever ran before, so the empty answer below does not
    // depend on test order.
    Components_Uninstall();
    EXPECT_EQ(OlderName("orthographic"), "");
    ASSERT_TRUE(Components_Install());
    // The death test runs its statement in a child process, so this process stays installed
    // exactly once and the checks below still hold.
    EXPECT_DEATH(Components_Install(), "installed twice|registered twice") << "start-up installs once";
    EXPECT_EQ(OlderName("orthographic"), kFrustumProjectorOldOrthographicName);
    EXPECT_EQ(OlderName("orthographicSize"), kFrustumProjectorOldOrthographicSizeName);
    // One older name is registered for this field, so index 1 is past the end and gives null.
    EXPECT_EQ(TypeFieldAlias_Older(kFrustumProjectorTypeName, "orthographic", 1), nullptr);
    Components_Uninstall();
    Components_Uninstall();
    EXPECT_EQ(OlderName("orthographic"), "");
    EXPECT_EQ(OlderName("orthographicSize"), "");
}

// The sky finds the current render settings' sun as its main light, with
// the colour of the light's shader record; its shader-global hooks switch
// off the light-type keywords and the bit it names.
TEST(ComponentsModule, SkyHooksAnswerTheSunAndClearTheShaderGlobals) {
    IdentityTables_Init();
    ASSERT_TRUE(Components_Install());
    ASSERT_NE(g_skyBackgroundHooks->mainLight, nullptr);
    float colour[4] = {};
    Quaternionf rotation{};
    EXPECT_FALSE(g_skyBackgroundHooks->mainLight(~0ull, colour, &rotation)) << "no current render settings";

    GlobalRenderSettings* settings = GlobalRenderSettings_Create(2);
    g_currentGlobalRenderSettings = settings;
    LightComponent* light = LightComponent_Create(2);
    Object_RegisterNewInstance(light);
    EXPECT_FALSE(g_skyBackgroundHooks->mainLight(~0ull, colour, &rotation)) << "no sun";
    // The settings name the sun by instance id and not by pointer, which is why the light is
    // registered before this line.
    settings->sunReference = light->instanceId;
    const float lit[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    std::memcpy(light->settings->shaderRecord.colour, lit, sizeof(lit));
    ASSERT_TRUE(g_skyBackgroundHooks->mainLight(0x8000000000000000ull, colour, &rotation));
    EXPECT_EQ(std::memcmp(colour, lit, sizeof(lit)), 0);
    EXPECT_EQ(rotation.w, 1.0f) << "a light without a transform is not rotated";

    *ShaderGlobals_Get()->keywords = ~KeywordMask{0};
    // With all keywords set beforehand, the reset clears the five low bits (0x1F) and the next
    // call the named bit; a change to any other bit would fail the comparison.
    g_skyBackgroundHooks->resetLightParams();
    g_skyBackgroundHooks->clearGlobalKeyword(kSkyClearedKeywordBit);
    EXPECT_EQ(*ShaderGlobals_Get()->keywords,
              ~KeywordMask{0x1F} & ~(KeywordMask{1} << kSkyClearedKeywordBit));
    *ShaderGlobals_Get()->keywords = 0;

    // The global pointer is cleared before the settings are destroyed, so that it does not point
    // at a dead object.
    g_currentGlobalRenderSettings = nullptr;
    Object_Destroy(light);
    Object_Destroy(settings);
    Components_Uninstall();
    // The hook table itself stays in place after the uninstall; its entry is nulled.
    EXPECT_EQ(g_skyBackgroundHooks->mainLight, nullptr);
}

// Re-applying the render settings must reach the lights' proxy entries too,
// or a changed proxy factor shows only after the light itself changes.
TEST(ComponentsModule, RefreshingLightRecordsRescalesTheProxyEntries) {
    ASSERT_TRUE(Components_Install());
    IdentityTables_Init();
    // The settings object below lives on this test's stack, so the previous one is kept and put
    // back before the test returns.
    GraphicsSettingsObject* previousSettings = GlobalSettings_Get();
    GraphicsSettingsObject settings;
    GlobalSettings_Install(&settings);
    // A registry may already exist; the test destroys it at the end only if it made it.
    const bool madeRegistry = g_lightRegistry == nullptr;
    if (madeRegistry) LightRegistry_Create();

    // The entity is built in local storage, so its destructor is called by hand further down.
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
    // Size 10 at the default factor is the baseline; factor 2 must give 10 * 2 = 20 below.
    EXPECT_EQ(MarkerList_Find(MarkerList_Get(), id)->size, 10.0f);
    // The light is put into the registry by hand so that the refresh can find it, and erased again
    // before it is destroyed.
    g_lightRegistry->runtimeLights.FindOrInsert(light);

    settings.lightProxyFactor = 2.0f;
    g_renderComponentHooks->refreshLightRecords();
    EXPECT_EQ(MarkerList_Find(MarkerList_Get(), id)->size, 20.0f);

    g_lightRegistry->runtimeLights.Erase(light);
    // The proxy is switched off while the light still has its owner; the owner link goes next,
    // before the light and the entity are destroyed.
    LightSettings_SetProxyEnabled(light, 0.0f);
    light->owner = nullptr;
    Object_Destroy(light);
    owner->~GameEntity();
    if (madeRegistry) LightRegistry_Destroy();
    GlobalSettings_Install(previousSettings);
    Components_Uninstall();
}

// A light's proxy entry is its marker entry: once the module is installed,
// retargeting a node re-points the owner's marker and light entries alike and
// leaves the marker bits alone; uninstalled, only the marker follows.
struct LightMarkerRetargetTest : orrery::testing::TransformClassFixture {
    void SetUp() override {
        TransformClassFixture::SetUp();
        IdentityTables_Init();
        ASSERT_TRUE(Components_Install());
        tree = TransformTree_Create(4, 2);
        TransformTree_AppendNodes(tree, 3);
        // The root and three appended nodes make nodes 0 to 3; node 0 has parent -1 and the others
        // hang from it.
        for (uint32_t i = 0; i < 4; ++i) tree->parentIndices[i] = i == 0 ? -1 : 0;
        entity = std::make_unique<GameEntity>(2);
        entity->layer = 4;
        transform = std::make_unique<TransformComponent>(2);
        TransformComponent_BindNode(transform.get(), {tree, 1});
        GameEntity_AddComponent(entity.get(), transform.get());
        marker = std::make_unique<MarkerComponent>(2);
        GameEntity_AddComponent(entity.get(), marker.get());
        MarkerComponent_OnEnable(marker.get());
        entity->activeCache = 1;
        light = LightComponent_Create(2);
        LightSettings_Reset(light);
        light->owner = entity.get();
        light->active = 1;
        // Listed under a class index of its own, without activation hooks.
        savedRange = g_lightComponentClassRange;
        // The range is a global, so TearDown has to restore the saved one.
        g_lightComponentClassRange = {kLightIndex, 1};
        LabeledArray_PushBack(entity->components, ComponentEntry{kLightIndex, light});
        // Comes last, once owner, active flag and component list are set; it makes the proxy entry
        // whose target and layer the test reads.
        LightSettings_SetProxyEnabled(light, 1.0f);
    }
    void TearDown() override {
        // The test may have left the module out; the light's entry goes with it in.
        Components_Uninstall();
        ASSERT_TRUE(Components_Install());
        LightSettings_SetProxyEnabled(light, 0.0f);
        // Dropping the last element works because the light was pushed after the transform and the
        // marker. It has to happen before the entity goes, or its list would still name a
        // destroyed light.
        --entity->components.count;  // the light's entry
        light->owner = nullptr;
        Object_Destroy(light);
        MarkerComponent_OnDisable(marker.get());
        g_lightComponentClassRange = savedRange;
        marker.reset();
        transform.reset();
        entity.reset();
        TransformTree_Destroy(tree);
        Components_Uninstall();
        IdentityTables_Shutdown();
        TransformClassFixture::TearDown();
    }
    MarkerEntry* Entry(uint32_t id) {
        // The cast lets the test change an entry that the list hands out as const.
        return const_cast<MarkerEntry*>(MarkerList_Find(MarkerList_Get(), id));
    }
    static constexpr uint32_t kLightIndex = 20;
    ClassIndexRange savedRange{};
    TransformTree* tree = nullptr;
    std::unique_ptr<GameEntity> entity;
    std::unique_ptr<TransformComponent> transform;
    std::unique_ptr<MarkerComponent> marker;
    LightComponent* light = nullptr;
};

TEST_F(LightMarkerRetargetTest, RetargetFollowsTheLightsEntryOnlyWhileInstalled) {
    ASSERT_NE(light->proxyHandle, 0u);
    // Both kinds share one list, so the light and the marker hold separate entries for the same
    // node.
    ASSERT_NE(light->proxyHandle, marker->entryId);
    MarkerEntry* lightEntry = Entry(light->proxyHandle);
    ASSERT_NE(lightEntry, nullptr);
    EXPECT_EQ(lightEntry->kind, kMarkerKindLight);
    EXPECT_EQ(lightEntry->target, transform.get());
    EXPECT_EQ(lightEntry->layerMask, 1u << 4);
    const uint32_t bothBits = kMarkerBitTable[0] | kMarkerBitTable[kMarkerKindLight];
    EXPECT_EQ(tree->systemMasks[1] & bothBits, bothBits);

    // The installed case has to come first: the second uninstalls the module and leaves it so
    // until TearDown installs it again.
    const struct {
        bool installed;
        bool lightFollows;
    } cases[] = {{true, true}, {false, false}};
    const TransformNodeRecord records[2] = {{tree, 1}, {tree, 3}};  // node 3 has no owner
    for (const auto& c : cases) {
        if (!c.installed) Components_Uninstall();  // installed by the fixture for the first case
        // As after the hierarchy moved its nodes.
        Entry(marker->entryId)->target = nullptr;
        Entry(light->proxyHandle)->target = nullptr;
        const uint32_t bits = tree->systemMasks[1];
        MarkerList_RetargetTransforms(records, 2);
        EXPECT_EQ(Entry(marker->entryId)->target, transform.get()) << c.installed;
        // Uninstalled, the light's target keeps the null set above, while the marker's is still
        // filled in.
        EXPECT_EQ(Entry(light->proxyHandle)->target, c.lightFollows ? transform.get() : nullptr)
            << c.installed;
        EXPECT_EQ(tree->systemMasks[1], bits) << c.installed;
        Entry(light->proxyHandle)->target = transform.get();  // as the light had it
    }
}

}  // namespace
}  // namespace orrery
