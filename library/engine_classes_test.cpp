// The classes a started library knows: every module's class list reaches
// the registry numbered and named, every stored class has transfer entries,
// and an entity copied through the script entry points keeps its components
// and their stored values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "animation/animation_module.h"
#include "animation/engine_requests.h"
#include "animation/guarded_object.h"
#include "audio/audio_module.h"
#include "components/light_component.h"
#include "components/components_module.h"
#include "display/display_module.h"
#include "gfx/gfx_module.h"
#include "image/image_module.h"
#include "library/export_table.h"
#include "math/math_module.h"
#include "math/transform_component.h"
#include "objects/entities/draw_order_group.h"
#include "navigation/navigation_module.h"
#include "net/net_module.h"
#include "nodes/nodes_module.h"
#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "objects/entities/renderer_component.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "objects/types/class_instance_table.h"
#include "objects/types/class_registry.h"
#include "physics2d/physics2d_module.h"
#include "physics2d/joint_kinds_2d.h"
#include "physics2d/shape_component_2d.h"
#include "render/lighting/lighting_module.h"
#include "render/passes/passes_module.h"
#include "render/render_module.h"
#include "render/shadows/render_callback_list.h"
#include "render/state/view_settings_record.h"
#include "render/textures/textures_module.h"
#include "scripting/component_lookup.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/scripting_module.h"
#include "serialize/transfer/class_transfer_table.h"
#include "serialize/classes/probe_set_asset.h"
#include "serialize/cloning/object_cloning.h"
#include "serialize/streams/stream_block_source.h"
#include "serialize/streams/stream_test_support.h"
#include "serialize/serialize_module.h"
#include "simulation/simulation_module.h"
#include "text/text_module.h"

namespace orrery {
namespace {

std::vector<std::span<const EngineClass>> ModuleClassLists() {
    return {Serialize_Classes(),  Math_Classes(),       Image_Classes(),     Gfx_Classes(),
            Render_Classes(),     Lighting_Classes(),   Textures_Classes(),  Components_Classes(),
            Physics2D_Classes(),  Navigation_Classes(), Simulation_Classes(), Audio_Classes(),
            Scripting_Classes(),  Net_Classes(),        Text_Classes(),       Nodes_Classes(),     Display_Classes(),
            JointComponents2D_Classes(), Animation_Classes(),
            Passes_Classes()};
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

// The stored form the copy entries write, read from a buffer of exactly
// that size so that a read past its end is caught under the sanitizer.
bool ReadStored(const CloneTransferEntries* entries, EngineObject* into, const std::vector<uint8_t>& bytes,
                size_t size) {
    std::unique_ptr<uint8_t[]> exact(new uint8_t[size > 0 ? size : 1]);
    std::copy(bytes.begin(), bytes.begin() + static_cast<long>(size), exact.get());
    MemoryBlockSource source(std::span<const uint8_t>(exact.get(), size), 0);
    BinaryStreamReader reader;
    BinaryStreamReader_Open(&reader, &source, kCloneReadFlags);
    entries->binaryRead(into, &reader);
    return !BinaryStreamReader_Failed(&reader);
}

std::vector<uint8_t> WriteStored(const CloneTransferEntries* entries, EngineObject* object) {
    testing::WriterFixture fixture(kCloneWriteFlags);
    entries->binaryWrite(object, &fixture.writer);
    EXPECT_FALSE(BinaryStreamWriter_Failed(&fixture.writer));
    return fixture.Bytes();
}

// Every stored class that start-up registered reads back what it wrote and
// writes the same bytes again; a stream cut short of its data fails without
// reading past its end and leaves an object that can be written and
// destroyed. The classes' own round-trip suites fill every field; this walk
// holds every registered class to the stored form its entries run.
TEST_F(EngineClassesTest, EveryStoredClassReadsBackWhatItWrote) {
    for (std::span<const EngineClass> list : ModuleClassLists()) {
        for (const EngineClass& engineClass : list) {
            const ClassRecord* record = engineClass.record;
            if (!ClassRecord_IsStored(record) || record->factory == nullptr) continue;
            SCOPED_TRACE(record->name);
            const CloneTransferEntries* entries = ClassTransferTable_Find(record);
            ASSERT_NE(entries, nullptr);
            auto make = [&] {
                EngineObject* made = record->factory(kCloneObjectLabel, 0);
                Object_RegisterNewInstance(made);
                return made;
            };
            EngineObject* original = make();
            const std::vector<uint8_t> bytes = WriteStored(entries, original);
            // The probe set's stored form ends with its flag byte, unpadded.
            if (std::string(record->name) != kProbeSetAssetTypeName) {
                EXPECT_EQ(bytes.size() % 4, 0u);
            }
            EngineObject* read = make();
            EXPECT_TRUE(ReadStored(entries, read, bytes, bytes.size()));
            EXPECT_EQ(WriteStored(entries, read), bytes);
            Object_Destroy(read);
            // At most three bytes of padding end a stream: a cut before
            // them loses data.
            for (size_t size = 0; size + 4 <= bytes.size(); ++size) {
                EngineObject* cut = make();
                EXPECT_FALSE(ReadStored(entries, cut, bytes, size)) << "cut at " << size << " of " << bytes.size();
                WriteStored(entries, cut);
                Object_Destroy(cut);
            }
            Object_Destroy(original);
        }
    }
}

// A started library has every module's classes registered: a module's
// install step running again stops instead of registering a class twice.
TEST_F(EngineClassesTest, RegisteringAModulesClassesAgainStops) {
    for (std::span<const EngineClass> list : ModuleClassLists()) {
        if (list.empty()) continue;
        SCOPED_TRACE(list.front().record->name);
        EXPECT_DEATH(EngineClasses_Register(list), "registered twice");
    }
}

// Objects the modules make through their own creators, not a class factory,
// take their class's number when they enter the object model; a derived
// class numbers inside its parent's range.
TEST_F(EngineClassesTest, CreatorMadeObjectsReportTheirOwnClass) {
    struct Case {
        EngineObject* (*make)();
        const ClassRecord* record;
        const ClassRecord* parent;
    };
    const Case cases[] = {
        {[]() -> EngineObject* {
             void* memory = MemoryLabel_Allocate(sizeof(CountdownRequest), 8, 1, __FILE__, __LINE__);
             return new (memory) CountdownRequest(1, 2);
         },
         CountdownRequest_Class(), EngineRequest_Class()},
        {[] { return ObjectFactory_CreateByClass<DualFlagsObject>(1); }, DualFlagsObject_Class(),
         PackedFlagsObject_Class()},
        {[]() -> EngineObject* { return RenderObject432_Create(1); }, RenderObject432_Class(), nullptr},
        {[]() -> EngineObject* { return SmallObjectA_Create(1); }, SmallObjectA_Class(), nullptr},
        {[]() -> EngineObject* { return SmallObjectB_Create(1); }, SmallObjectB_Class(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record->name);
        EngineObject* made = c.make();
        EXPECT_EQ(made->ClassDescriptor(), c.record);
        Object_RegisterNewInstance(made);
        EXPECT_EQ(Object_ClassIndex(made), c.record->classIndex);
        if (c.parent != nullptr) {
            EXPECT_TRUE(ClassRecord_Contains(c.parent, c.record->classIndex));
        }
        Object_Destroy(made);
    }
}

// Objects the modules make while they install, before the classes are
// numbered, carry their class's index once the library has started, and sit
// in their class's instance table: class tests on the header find them.
TEST_F(EngineClassesTest, ObjectsMadeWhileModulesInstallCarryTheirClassIndex) {
    int live = 0;
    for (auto& bucket : *InstanceIdMap_Get()) {
        EngineObject* object = bucket.value;
        const ClassRecord* record = object->ClassDescriptor();
        SCOPED_TRACE(record->name);
        EXPECT_EQ(Object_ClassIndex(object), record->classIndex);
        ClassInstanceTable* table = ClassInstanceTables_Get() + record->classIndex;
        EXPECT_NE(table->Find(object), table->End());
        ++live;
    }
    EXPECT_GT(live, 0);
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
// copy with the values they held, not at their defaults, and owned by the
// copy.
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
    body->maskA = 0x30;
    body->maskB = 0x4;
    body->linearDamping = 0.75f;
    body->mode = BodyMode2D::Static;
    body->customCenter = {1.0f, 2.0f};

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
    EXPECT_NE(copiedBody, body);
    EXPECT_EQ(copiedBody->maskA, 0x30u);
    EXPECT_EQ(copiedBody->maskB, 0x4u);
    EXPECT_EQ(copiedBody->linearDamping, 0.75f);
    EXPECT_EQ(copiedBody->mode, BodyMode2D::Static);
    EXPECT_EQ(copiedBody->customCenter.y, 2.0f);
    EXPECT_EQ(copiedBody->owner, native);
}

}  // namespace
}  // namespace orrery
