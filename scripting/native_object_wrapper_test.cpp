#include "scripting/native_object_wrapper.h"

#include <gtest/gtest.h>

#include <new>

#include "core/memory/memory_label.h"
#include "objects/types/class_record.h"
#include "objects/identity/instance_id_map.h"
#include "objects/native_call_table.h"
#include "scripting/binding_table.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_method_binding.h"
#include "scripting/runtime/script_runtime.h"
#include "services/platform/dynamic_module.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr uint16_t kObjectLabel = 302;
ClassRecord g_light{nullptr, nullptr, "Light", "", "", 20, 0, 1, 1, {}, {}, nullptr, 0};

class LightObject : public EngineObject {
public:
    explicit LightObject(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override { return &g_light; }
};

class WrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        lightClass = runtime.DefineClass("Orrery", "Orrery", "Light", runtime.engineObjectClass());
    }
    void TearDown() override {
        for (EngineObject* object : made) Object_Destroy(object);
        IdentityTables_Shutdown();
    }
    LightObject* Make() {
        auto* object = new (MemoryLabel_Allocate(sizeof(LightObject), 8, kObjectLabel, __FILE__, __LINE__))
            LightObject(kObjectLabel);
        Object_RegisterNewInstance(object);
        made.push_back(object);
        return object;
    }
    StandInRuntime runtime;
    ScriptClass* lightClass = nullptr;
    std::vector<EngineObject*> made;
};

TEST_F(WrapperTest, OneWrapperPerObjectOfItsRegisteredClass) {
    LightObject* light = Make();
    ScriptObject* slot = nullptr;
    EXPECT_EQ(NativeToManagedObject(&slot, nullptr), &slot);
    EXPECT_EQ(slot, nullptr);

    NativeToManagedObject(&slot, light);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->klass, runtime.engineObjectClass());  // no class registered for its index yet
    EXPECT_EQ(ManagedToNativeObject(slot), light);
    ScriptObject* again = nullptr;
    NativeToManagedObject(&again, light);
    EXPECT_EQ(again, slot);

    LightObject* second = Make();
    ScriptBuiltinClasses->byClassIndex[Object_ClassIndex(second)] = lightClass;
    NativeToManagedObject(&slot, second);
    EXPECT_EQ(slot->klass, lightClass);
    // The wrapper lives as long as its object: it survives a collection.
    ScriptObject* kept = slot;
    slot = nullptr;
    runtime.Collect();
    EXPECT_TRUE(runtime.IsLive(kept));
    ScriptBuiltinClasses->byClassIndex[Object_ClassIndex(second)] = nullptr;
    EXPECT_TRUE(runtime.UnbarrieredReferenceSlots().empty());
}

// A word that the runtime did not hand out, or one it has taken back, names
// no object: the engine never reads it as a slot.
TEST_F(WrapperTest, ManagedHandleTargetAnswersOnlyLiveHandlesOfTheRuntime) {
    ScriptObject* object = runtime.NewObject(runtime.objectClass());
    ScriptObject* slot = nullptr;
    ScriptSlot_Store(&slot, object);
    const ManagedHandle handle = ScriptRuntimeApi_NewHandle(object, 0);
    EXPECT_EQ(ManagedHandle_Target(handle), object);
    EXPECT_EQ(ManagedHandle_Target(reinterpret_cast<ManagedHandle>(&slot)), object);

    alignas(8) uintptr_t junk[2] = {0xDEADBEEF0, 0};
    EXPECT_EQ(ManagedHandle_Target(reinterpret_cast<ManagedHandle>(&junk[0])), nullptr);
    EXPECT_EQ(ManagedHandle_Target(0x1000), nullptr);
    EXPECT_EQ(ManagedHandle_Target(0), nullptr);
    ScriptRuntimeApi_FreeHandle(handle);
    EXPECT_EQ(ManagedHandle_Target(handle), nullptr);
}

// An entry point with an engine-object target, counting the calls that
// reached it.
int g_lightCalls = 0;
int32_t LightInstanceId(LightObject* light) {
    ++g_lightCalls;
    return light->instanceId;
}

// The call path answers a target word only while it names a live wrapper:
// a collected wrapper, a forged header laid out like a wrapper of a live
// object, and managed objects that are no wrapper raise the null-reference
// error before the entry point runs, and no word is read as an object.
TEST_F(WrapperTest, ACallResolvesItsTargetOnlyFromALiveWrapper) {
    const BindingEntry table[] = {Binding("Orrery.Light::get_instanceId", &LightInstanceId)};
    BindingTable_Register(table);
    LightObject* light = Make();
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, light);
    runtime.Keep(wrapper);

    ScriptObject* collected = runtime.NewObject(lightClass);
    *static_cast<EngineObject**>(ScriptObject_FirstField(collected)) = light;
    runtime.Collect();
    ASSERT_FALSE(runtime.IsLive(collected));
    struct alignas(16) ForgedWrapper {
        ScriptClass* klass;
        uint64_t runtimeWord;
        EngineObject* native;
    };
    const ForgedWrapper forged{lightClass, 0, light};
    ScriptObject* plain = runtime.Keep(runtime.NewObject(runtime.objectClass()));
    ScriptObject* text = runtime.Keep(runtime.NewString(u"light"));

    struct Case {
        const char* what;
        const void* word;
        bool reaches;
    };
    for (const Case& c : {Case{"the live wrapper", wrapper, true}, Case{"a collected wrapper", collected, false},
                          Case{"a forged wrapper", &forged, false}, Case{"a plain object", plain, false},
                          Case{"a string", text, false}}) {
        SCOPED_TRACE(c.what);
        g_lightCalls = 0;
        const uint64_t words[] = {reinterpret_cast<uintptr_t>(c.word)};
        int32_t id = 0;
        ScriptObject* raised =
            runtime.CallByName("Orrery.Light::get_instanceId", words, &id, sizeof id).exception;
        EXPECT_EQ(g_lightCalls, c.reaches ? 1 : 0);
        if (c.reaches) {
            EXPECT_EQ(raised, nullptr);
            EXPECT_EQ(id, light->instanceId);
        } else {
            ASSERT_NE(raised, nullptr);
            EXPECT_EQ(StandInRuntime::ClassName(ScriptRuntimeApi_ObjectClass(raised)), "System.NullReferenceException");
        }
    }
    BindingTable_ForgetRegistered();
}

// The stand-in's live set is probed in place only while its table names the
// set's answer: a table whose liveness entry is another runtime's is asked
// through that entry, whatever the stand-in's set holds.
int g_livenessAsks = 0;
int32_t NothingIsLive(const void*) {
    ++g_livenessAsks;
    return 0;
}
TEST_F(WrapperTest, LivenessIsAskedOfTheTablesOwnEntry) {
    LightObject* light = Make();
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, light);
    runtime.Keep(wrapper);
    ASSERT_EQ(ManagedToNativeObject(wrapper), light);

    const ScriptRuntimeApi saved = g_scriptRuntime;
    g_scriptRuntime.ScriptRuntime_IsLiveObject = &NothingIsLive;
    g_livenessAsks = 0;
    EXPECT_EQ(ManagedToNativeObject(wrapper), nullptr);
    EXPECT_EQ(g_livenessAsks, 1);
    g_scriptRuntime = saved;
    EXPECT_EQ(ManagedToNativeObject(wrapper), light);
}

// A runtime taken away leaves nothing the call path reads: its set is no
// longer probed (it is freed with the runtime) and the wrapper answers it
// gave are forgotten, so with no runtime attached a word is taken at its
// word again, as it was before any runtime came.
TEST(WrapperWithoutRuntime, NothingOfADestroyedRuntimeIsRead) {
    struct alignas(16) Header {
        const void* klass;
        uint64_t runtimeWord;
        void* field;
    };
    Header copy{};
    const void* address = nullptr;
    {
        StandInRuntime runtime;
        ScriptObject* plain = runtime.Keep(runtime.NewObject(runtime.objectClass()));
        ASSERT_FALSE(ManagedObject_IsEngineWrapper(plain));  // remembered for its class
        ASSERT_EQ(ScriptLiveObjects_Contains(plain), 1);
        copy.klass = plain->klass;
        address = plain;
    }
    EXPECT_EQ(ScriptLiveObjects_Contains(address), 0);
    EXPECT_TRUE(ManagedObject_IsEngineWrapper(reinterpret_cast<ScriptObject*>(&copy)));
}

// The answer is remembered per class: many classes, more than the memo has
// slots, some deriving from the wrapper base two levels down and some not,
// keep their own answers when asked again in another order.
TEST_F(WrapperTest, EachClassKeepsItsOwnWrapperAnswer) {
    ScriptClass* middle = runtime.DefineClass("Orrery", "Orrery", "Middle", runtime.engineObjectClass());
    std::vector<std::pair<ScriptObject*, bool>> objects;
    for (int i = 0; i < 300; ++i) {
        const bool wrapper = i % 3 != 0;
        ScriptClass* klass = runtime.DefineClass("Game", "Game", "Kind" + std::to_string(i),
                                                 wrapper ? middle : runtime.objectClass());
        runtime.AddField(klass, "payload", runtime.intPtrClass());
        objects.emplace_back(runtime.Keep(runtime.NewObject(klass)), wrapper);
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < objects.size(); ++i) {
            const auto& [object, wrapper] = objects[pass == 0 ? i : objects.size() - 1 - i];
            EXPECT_EQ(ManagedObject_IsEngineWrapper(object), wrapper) << ScriptRuntimeApi_ObjectClass(object)->name;
        }
    }
}

TEST_F(WrapperTest, InstanceIdsFillManagedArrays) {
    LightObject* a = Make();
    LightObject* b = Make();
    LabeledArray<int32_t> ids;
    LabeledArray_Init(ids, 77);
    for (int32_t id : {a->instanceId, 0, b->instanceId, -999}) LabeledArray_PushBack(ids, id);
    ScriptObject* array = runtime.Keep(runtime.NewArray(runtime.engineObjectClass(), 4));
    EXPECT_EQ(InstanceIdArray_FillManaged(array, &ids), 4);
    EXPECT_EQ(ManagedToNativeObject(*ScriptArray_ReferenceSlot(array, 0)), a);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(array, 1), nullptr);
    EXPECT_EQ(ManagedToNativeObject(*ScriptArray_ReferenceSlot(array, 2)), b);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(array, 3), nullptr);
    EXPECT_TRUE(runtime.UnbarrieredReferenceSlots().empty());

    ScriptObject* small = runtime.NewArray(runtime.engineObjectClass(), 2);
    EXPECT_THROW(InstanceIdArray_FillManaged(small, &ids), ScriptUnwind);
    LabeledArray_FreeAndReset(ids);
}

TEST_F(WrapperTest, ManagedMethodsBindToModuleExports) {
    LogCapture log;  // the module asks for an engine function this test does not register
    DynamicModule_SetDirectories({ORRERY_TEST_MODULE_DIR});
    NativeCallTable* table = NativeCallTable_Get();
    ScriptClass* thing = runtime.DefineClass("Game", "Game", "Thing", runtime.objectClass());
    ScriptMethod* run = runtime.AddMethod(thing, "Run", nullptr);
    ScriptMethod* walk = runtime.AddMethod(thing, "Walk", nullptr);

    ShortString name;
    NativeCall_MethodName(&name, run);
    EXPECT_STREQ(ShortString_CStr(name), "Thing_Run");
    ShortString_Destroy(name);

    NativeCallError error{};
    NativeCall_BindMethod(table, ScriptRuntimeApi_MethodObject(ScriptRuntimeApi_CurrentContext(), run, thing),
                          &error);
    EXPECT_EQ(error.kind, 0);
    auto* native = reinterpret_cast<int (*)(int)>(ResolvedMap_Find(NativeCall_MethodKey(run)));
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native(41), 42);

    NativeCall_BindMethod(
        table, ScriptRuntimeApi_MethodObject(ScriptRuntimeApi_CurrentContext(), walk, thing), &error);
    EXPECT_EQ(ResolvedMap_Find(NativeCall_MethodKey(walk)), nullptr);  // no module exports it
    NativeCall_BindMethod(table, runtime.NewString(u"not a method"), &error);
    EXPECT_EQ(error.kind, 2);
    EXPECT_STREQ(error.text, kNativeCallNoMethodText);

    NativeCall_ClearResolved();
    NativeCallTable_Shutdown();
    DynamicModule_SetDirectories({});
}

}  // namespace
}  // namespace orrery
