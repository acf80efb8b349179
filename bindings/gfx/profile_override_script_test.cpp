#include "bindings/gfx/profile_override_script.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gfx/registry/profile_overrides.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Registers itself on construction, so a test can use its instanceId at once, and leaves the
// tables again when it is destroyed.
struct TestOverride : ProfileOverrideObject {
    TestOverride() : ProfileOverrideObject(1) { Object_RegisterNewInstance(this); }
    ~TestOverride() override {
        if (instanceId != 0) Object_UnregisterInstance(this);
    }
    bool AcceptsKey(uint32_t) const override { return true; }
    void* CreatePreparedData() override { return nullptr; }
};

struct Call {
    int calls = 0;
    int32_t argument = 0;
    bool raise = false;
    ScriptObject* answer = nullptr;  // null: the first argument back
};
// The callback is a plain function with no way to receive the fixture, so it reaches the running
// test's record through this pointer.
Call* g_call = nullptr;

// Reads the arguments as the call lays them out: entry 0 is the address of the wrapper slot, entry
// 1 the address of the integer.
ScriptObject* OnOverride(ScriptObject*, void** arguments) {
    ++g_call->calls;
    g_call->argument = *static_cast<int32_t*>(arguments[1]);
    if (g_call->raise)
        StandInRuntime::Current()->Raise(
            StandInRuntime::Current()->NewException("System", "InvalidOperationException", "script failed"));
    return g_call->answer != nullptr ? g_call->answer : *static_cast<ScriptObject**>(arguments[0]);
}

class ProfileOverrideScript : public ::testing::Test {
protected:
    void SetUp() override {
        // The tables must be there before the first TestOverride registers itself.
        IdentityTables_Init();
        g_call = &call;
        previousSettings = GlobalSettings_Install(&settings);
        SettingsProfileTable_AddProfile(&profiles, "only");
        previousProfiles = SettingsProfileTable_SetGlobal(&profiles);
        ScriptClass* klass =
            runtime.DefineClass("Engine", "Rendering", "ProfileHooks", runtime.objectClass());
        previousMethod = ProfileOverrideScript_SetMethod(runtime.AddMethod(klass, "OnOverride", &OnOverride));
    }
    void TearDown() override {
        ProfileOverrideScript_SetMethod(previousMethod);
        SettingsProfileTable_SetGlobal(previousProfiles);
        GlobalSettings_Install(previousSettings);
        g_call = nullptr;
        // The objects go before the identity tables shut down, because their destructors still
        // unregister from them.
        objects.clear();
        IdentityTables_Shutdown();
    }
    StandInRuntime runtime;
    Call call;
    std::vector<std::unique_ptr<TestOverride>> objects;
    SettingsProfileTable profiles{1};
    GraphicsSettingsObject settings{};
    GraphicsSettingsObject* previousSettings = nullptr;
    SettingsProfileTable* previousProfiles = nullptr;
    ScriptMethod* previousMethod = nullptr;
};

TEST_F(ProfileOverrideScript, IdsBecomeWrappersAndUnresolvedIdsNull) {
    objects.push_back(std::make_unique<TestOverride>());
    LabeledArray<int32_t> ids{};
    LabeledArray_Init(ids, 1);
    // One id that resolves, then 0, then a number that belongs to no object of the test.
    for (int32_t id : {objects[0]->instanceId, 0, -987654}) LabeledArray_PushBack(ids, id);
    ScriptObject* array = nullptr;
    // The local slot is made a root, so the runtime keeps the array while the test reads it.
    runtime.AddRoot(&array);
    EXPECT_EQ(ProfileObjects_ToScriptArray(&array, &ids), &array);
    ASSERT_EQ(ScriptArray_RawLength(array), 3);
    EXPECT_EQ(ManagedToNativeObject(*ScriptArray_ReferenceSlot(array, 0)), objects[0].get());
    EXPECT_EQ(*ScriptArray_ReferenceSlot(array, 1), nullptr);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(array, 2), nullptr);
    runtime.RemoveRoot(&array);
    LabeledArray_FreeAndReset(ids);
}

TEST_F(ProfileOverrideScript, TheCallRunsOnTheEffectiveObject) {
    objects.push_back(std::make_unique<TestOverride>());
    objects.push_back(std::make_unique<TestOverride>());
    // Object 0 is the default and object 1 the profile's override. With no answer set the callback
    // returns the wrapper it was given, so the result shows which object was passed.
    settings.defaultObjectId = objects[0]->instanceId;
    profiles.profiles[0].overrideObjectId = objects[1]->instanceId;
    EXPECT_EQ(ScriptCall_WithProfileOverrideObject(42), objects[1].get());
    EXPECT_EQ(call.argument, 42);

    // The profile still holds the old id, but it no longer resolves.
    objects[1].reset();  // the override is gone: the default serves
    EXPECT_EQ(ScriptCall_WithProfileOverrideObject(1), objects[0].get());

    // An instance of the base object class does not derive from the engine object class, so its
    // fields must not be read as a wrapper's.
    call.answer = runtime.Keep(runtime.NewObject(runtime.objectClass()));  // not a wrapper
    EXPECT_EQ(ScriptCall_WithProfileOverrideObject(1), nullptr);
    call.answer = nullptr;
    call.raise = true;
    {
        LogCapture log;
        EXPECT_EQ(ScriptCall_WithProfileOverrideObject(1), nullptr);
        EXPECT_GE(log.Count(), 1u);
    }
    call.raise = false;

    // The null result alone would not show that the method was skipped; the unchanged call count
    // does.
    const int before = call.calls;
    settings.defaultObjectId = 0;  // nothing resolves: no call
    EXPECT_EQ(ScriptCall_WithProfileOverrideObject(1), nullptr);
    EXPECT_EQ(call.calls, before);
}

}  // namespace
}  // namespace orrery
