// The classes a started library knows: every module's class list reaches
// the registry numbered and named, every stored class has transfer entries,
// and an entity copied through the script entry points keeps its components
// and their stored values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/light_component.h"
#include "components/components_module.h"
#include "gfx/gfx_module.h"
#include "library/export_table.h"
#include "math/math_module.h"
#include "math/transform_component.h"
#include "objects/entities/draw_order_group.h"
#include "navigation/navigation_module.h"
#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "objects/entities/renderer_component.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "objects/types/class_registry.h"
#include "physics2d/physics2d_module.h"
#include "physics2d/shape_component_2d.h"
#include "render/lighting/lighting_module.h"
#include "render/render_module.h"
#include "render/textures/textures_module.h"
#include "scripting/component_lookup.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"
#include "serialize/class_transfer_table.h"
#include "serialize/serialize_module.h"
#include "simulation/simulation_module.h"

namespace orrery {
namespace {

std::vector<std::span<const EngineClass>> ModuleClassLists() {
    return {Serialize_Classes(),  Math_Classes(),       Gfx_Classes(),        Render_Classes(),     Lighting_Classes(),
            Textures_Classes(),   Components_Classes(), Physics2D_Classes(),  Navigation_Classes(),
            Simulation_Classes()};
}

class EngineClassesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(table->initialise(nullptr), ORRERY_OK); }
    void TearDown() override { table->shutdown(); }
    const OrreryExportTable* table = orrery_GetExportTable();
};

// Each declared class is numbered inside its parent's range, answers to its
// name and, when stored, to the clone lookup; a component class's factory
// makes an object that reports that class.
TEST_F(EngineClassesTest, EveryDeclaredClassIsNumberedNamedAndStoredWithEntries) {
    const RuntimeTypeRegistry* registry = RuntimeTypeRegistry_Get();
    ASSERT_NE(registry, nullptr);
    size_t seen = 0;
    for (std::span<const EngineClass> list : ModuleClassLists()) {
        for (const EngineClass& engineClass : list) {
            const ClassRecord* record = engineClass.record;
            SCOPED_TRACE(record->name);
            ++seen;
            ASSERT_LT(record->classIndex, registry->table->classCount);
            EXPECT_EQ(registry->table->records[record->classIndex], record);
            EXPECT_EQ(RuntimeTypeRegistry_FindByName(registry, record->name), record);
            EXPECT_EQ(RuntimeTypeRegistry_FindRegistered(registry, record->classId), record);
            if (record->parent != nullptr) {
                EXPECT_TRUE(ClassRecord_Contains(record->parent, record->classIndex));
            }
            if (ClassRecord_IsStored(record)) {
                EXPECT_NE(ClassTransferTable_Find(record), nullptr);
            }
            if (record->factory != nullptr) {
                EngineObject* made = record->factory(58, 0);
                ASSERT_NE(made, nullptr);
                EXPECT_EQ(made->ClassDescriptor(), record);
                Object_RegisterNewInstance(made);
                EXPECT_EQ(Object_ClassIndex(made), record->classIndex);
                Object_Destroy(made);
            }
        }
    }
    EXPECT_GT(seen, 40u);
    // Whatever cloning can copy is a class the registry numbered.
    for (const ClassRecord* record : ClassTransferTable_Records())
        EXPECT_LT(record->classIndex, registry->table->classCount) << record->name;
}

TEST_F(EngineClassesTest, ClassRangesNameTheirFamilies) {
    const ClassIndexRange components{Component_Class()->classIndex, Component_Class()->descendantCount};
    EXPECT_EQ(ChangeTrackedClassRange.first, components.first);
    EXPECT_EQ(ChangeTrackedClassRange.count, components.count);
    EXPECT_TRUE(ClassIndexRange_Contains(ChangeTrackedClassRange, LightComponent_Class()->classIndex));
    EXPECT_TRUE(ClassIndexRange_Contains(ChangeTrackedClassRange, BodyComponent2D_Class()->classIndex));
    EXPECT_FALSE(ClassIndexRange_Contains(ChangeTrackedClassRange, GameEntity_Class()->classIndex));
    for (ClassIndexRange range : {g_renderableClassRange, g_fixedComponentClassRange, g_componentFamilyB}) {
        EXPECT_EQ(range.first, RendererComponent_Class()->classIndex);
        EXPECT_EQ(range.count, RendererComponent_Class()->descendantCount);
    }
    table->shutdown();
    EXPECT_EQ(ChangeTrackedClassRange.count, 0u);
    EXPECT_EQ(g_renderableClassRange.count, 0u);
}

class EngineClassesScriptTest : public EngineClassesTest {
protected:
    void SetUp() override {
        EngineClassesTest::SetUp();
        ASSERT_NE(table->attachScriptRuntime(), nullptr);
        runtime = StandInRuntime::Current();
    }
    template <class R, class... Args>
    R Call(const char* name, Args... arguments) {
        ScriptCallResult<R> result = runtime->CallInternal<R>(name, arguments...);
        EXPECT_EQ(result.exception, nullptr) << name << ": " << StandInRuntime::ExceptionMessage(result.exception);
        if constexpr (!std::is_void_v<R>) return result.value;
    }
    ScriptObject* Type(const char* name) {
        return static_cast<ScriptObject*>(table->attachScriptRuntime()->typeOf(name));
    }
    StandInRuntime* runtime = nullptr;
};

// Components added by type through the script entry points come out of a
// copy with the values they held, not at their defaults.
TEST_F(EngineClassesScriptTest, CopyKeepsTheLightAndTheBodyWithTheirValues) {
    auto* entity = static_cast<ScriptObject*>(table->attachScriptRuntime()->newObject("GameEntity"));
    const std::u16string name = u"lamp";
    const ScriptStringView view{name.data(), static_cast<int32_t>(name.size())};
    Call<void>("GameEntity_CreateWithName", entity, &view);
    auto* light = static_cast<LightComponent*>(
        ManagedToNativeObject(Call<ScriptObject*>("GameEntity_AddComponent", entity, Type("LightComponent"))));
    ASSERT_NE(light, nullptr);
    light->settings->intensity = 3.5f;
    light->settings->range = 12.0f;
    auto* body = dynamic_cast<BodyComponent2D*>(
        ManagedToNativeObject(Call<ScriptObject*>("GameEntity_AddComponent", entity, Type("BodyComponent2D"))));
    ASSERT_NE(body, nullptr);

    ScriptObject* copy = Call<ScriptObject*>("Object_Instantiate", entity);
    auto* native = dynamic_cast<GameEntity*>(ManagedToNativeObject(copy));
    ASSERT_NE(native, nullptr);
    LightComponent* copiedLight = nullptr;
    BodyComponent2D* copiedBody = nullptr;
    for (const ComponentEntry& entry : native->components) {
        if (auto* l = dynamic_cast<LightComponent*>(entry.component)) copiedLight = l;
        if (auto* b = dynamic_cast<BodyComponent2D*>(entry.component)) copiedBody = b;
    }
    ASSERT_NE(copiedLight, nullptr);
    ASSERT_NE(copiedBody, nullptr);
    EXPECT_NE(copiedLight, light);
    EXPECT_EQ(copiedLight->settings->intensity, 3.5f);
    EXPECT_EQ(copiedLight->settings->range, 12.0f);
    EXPECT_EQ(copiedLight->owner, native);
}

}  // namespace
}  // namespace orrery
