#include "bindings/components/named_object_refs_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 31;

class NamedRefsScriptTest : public ::testing::Test {
protected:
    // The identity tables come first, since registering the object needs them; TearDown goes the
    // other way and destroys the object before shutting them down.
    void SetUp() override {
        IdentityTables_Init();
        // Size 16, alignment 8 and offsets 0 and 8 must match ScriptNamedObjectPair, because the
        // converter treats the array's data as that struct.
        pairClass_ = runtime_.DefineValueType("Orrery", "Orrery", "NamedObject", 16, 8);
        runtime_.AddFieldAt(pairClass_, "name", runtime_.stringClass(), 0);
        runtime_.AddFieldAt(pairClass_, "object", runtime_.engineObjectClass(), 8);
        LabeledArray_Init(refs_, kLabel);
        object_ = new (MemoryLabel_Allocate(sizeof(EngineObject), 8, kLabel, __FILE__, __LINE__))
            EngineObject(kLabel);
        Object_RegisterNewInstance(object_);
    }
    void TearDown() override {
        // The names are destroyed one by one before the array's storage is freed, as they can no
        // longer be reached afterwards.
        for (NamedObjectRef& r : refs_) ShortString_Destroy(r.name);
        LabeledArray_FreeAndReset(refs_);
        Object_Destroy(object_);
        IdentityTables_Shutdown();
    }
    void Add(const char* name, int32_t reference) {
        NamedObjectRef r{};
        ShortString_InitWithLabel(r.name, kLabel);
        ShortString_Assign(r.name, name, std::strlen(name));
        r.reference = reference;
        // The local r is not destroyed here; the name is cleaned up through the list entry in
        // TearDown.
        LabeledArray_PushBack(refs_, r);
    }
    const ScriptNamedObjectPair& At(ScriptObject* array, size_t i) {
        return StandInRuntime::Element<ScriptNamedObjectPair>(array, i);
    }

    StandInRuntime runtime_;
    ScriptClass* pairClass_ = nullptr;
    LabeledArray<NamedObjectRef> refs_;
    EngineObject* object_ = nullptr;
};

TEST_F(NamedRefsScriptTest, WritesWhileBothHaveRoom) {
    Add("body", object_->instanceId);
    Add("", 0);
    Add("spare", object_->instanceId);
    // Room for two of the three references, so "spare" is left out and the result is 2.
    ScriptObject* array = runtime_.Keep(runtime_.NewArray(pairClass_, 2));
    EXPECT_EQ(NamedObjectRefs_ToScript(refs_, array), 2);
    EXPECT_EQ(StandInRuntime::StringUtf8(At(array, 0).name), "body");
    ASSERT_NE(At(array, 0).object, nullptr);
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, object_);
    // Wrapping the same object again has to give the same wrapper, so the pointers can be
    // compared.
    EXPECT_EQ(At(array, 0).object, wrapper);
    // An empty name is an empty managed string; reference 0 a null object.
    ASSERT_NE(At(array, 1).name, nullptr);
    EXPECT_EQ(StandInRuntime::StringUtf8(At(array, 1).name), "");
    EXPECT_EQ(At(array, 1).object, nullptr);

    ScriptObject* roomy = runtime_.Keep(runtime_.NewArray(pairClass_, 5));
    EXPECT_EQ(NamedObjectRefs_ToScript(refs_, roomy), 3);
    // Three pairs fill indices 0 to 2; index 3 keeps the null of a new array.
    EXPECT_EQ(At(roomy, 3).name, nullptr);
}

TEST_F(NamedRefsScriptTest, ReferenceToAGoneObjectGivesNull) {
    // No object is registered under this id. The pair still counts as written, with a null object.
    Add("gone", -987654);
    ScriptObject* array = runtime_.Keep(runtime_.NewArray(pairClass_, 1));
    EXPECT_EQ(NamedObjectRefs_ToScript(refs_, array), 1);
    EXPECT_EQ(At(array, 0).object, nullptr);
}

}  // namespace
}  // namespace orrery
