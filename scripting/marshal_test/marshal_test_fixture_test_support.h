// Test fixture of the marshalling self-test module: a stand-in runtime with
// the module's managed test classes, the registration table bound, and calls
// made the way managed code makes them (resolved by name, the raised script
// error caught at the boundary).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "core/memory/memory_label.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/marshal_test/marshal_test_checks.h"
#include "scripting/marshal_test/marshal_test_object.h"
#include "scripting/marshal_test/marshal_test_registration.h"
#include "scripting/marshal_test/marshal_test_support.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/marshal_test/typed_callback_table.h"

namespace orrery {

// SetUp prepares the identity tables, the bindings, the managed classes and the class table, and
// TearDown undoes the global parts. Tests reach native code through Call, and register native
// objects and blocks in the two lists at the end so that they are released when the test finishes,
// even after a failed assertion.
class MarshalTestFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Set up before any test can create objects, and paired with the shutdown at the end of
        // TearDown.
        IdentityTables_Init();
        MarshalTest_RegisterBindings();
        ScriptClass* object = runtime.objectClass();
        box = runtime.DefineClass(kMarshalTestImage, kMarshalTestNamespace, "Box", object);
        boxValue = runtime.AddField(box, "value", runtime.int64Class());
        structWrapper = runtime.DefineClass(kMarshalTestImage, kMarshalTestNamespace,
                                            kMarshalTestStructWrapperClass, object);
        runtime.AddField(structWrapper, "native", runtime.intPtrClass());
        // Derives from the engine object class, as does the id element class below, while the
        // array element class derives from the plain object class.
        testObject = runtime.DefineClass(kMarshalTestImage, kMarshalTestNamespace,
                                         kMarshalTestObjectElementClass, runtime.engineObjectClass());
        runtime.DefineClass(kMarshalTestImage, kMarshalTestNamespace, kMarshalTestIdElementClass,
                            runtime.engineObjectClass());
        runtime.DefineClass(kMarshalTestImage, kMarshalTestNamespace, kMarshalTestArrayElementClass, object);
        idText =
            runtime.DefineClass(kMarshalTestImage, kMarshalTestNamespace, kMarshalTestIdTextClass, object);
        runtime.AddField(idText, "id", runtime.int32Class());
        runtime.AddField(idText, "text", runtime.stringClass());
        record =
            runtime.DefineValueType(kMarshalTestImage, kMarshalTestNamespace, kMarshalTestRecordClass, 16, 8);
        runtime.AddFieldAt(record, "text", runtime.stringClass(), 0);
        // Marked has the field that is looked up by name and Unmarked does not, so tests can take
        // both the found and the missing path.
        marked = runtime.DefineClass(kMarshalTestImage, kMarshalTestNamespace, "Marked", object);
        markerField = runtime.AddField(marked, kMarshalTestFieldName, runtime.int32Class());
        unmarked = runtime.DefineClass(kMarshalTestImage, kMarshalTestNamespace, "Unmarked", object);
        classA = runtime.DefineClass(kMarshalTestImage, kMarshalTestNamespace, "ClassA", object);
        // The name ends in a four-byte UTF-8 sequence, which takes two UTF-16 units, so a
        // conversion that assumes one unit per character would get it wrong.
        classB =
            runtime.DefineClass(kMarshalTestImage, kMarshalTestNamespace, "ClassB\xF0\x9F\x8C\x8D", object);
        classC = runtime.DefineClass(kMarshalTestImage, kMarshalTestNamespace, "ClassC", object);
        testField = runtime.AddField(classC, kMarshalTestReflectionFieldName, runtime.int32Class());
        methodA = runtime.AddMethod(classA, "MethodA", nullptr);
        methodB = runtime.AddMethod(classB, "MethodB", nullptr);
        // Reflection objects are made just to learn which runtime classes represent a type, a
        // field and a method; nothing but their klass is used.
        ScriptObject* typeProbe = runtime.ReflectionObject(classA);
        ScriptObject* fieldProbe = runtime.ReflectionObject(testField);
        ScriptObject* methodProbe = runtime.ReflectionObject(methodA);
        // Filled by position, so the order must follow the members of the table's type. It comes
        // last because it needs the classes, the field and the methods defined above.
        g_marshalTestClasses = {
            typeProbe->klass, fieldProbe->klass,     methodProbe->klass,  classA, classB, classC, methodA,
            methodB,          runtime.objectClass(), runtime.int64Class()};
    }
    void TearDown() override {
        // Native objects go first, while the identity tables still exist.
        for (EngineObject* created : createdObjects) Object_Destroy(created);
        // Blocks are released under this one label, so a test should add only blocks that were
        // allocated with it.
        for (void* block : nativeStructs)
            MemoryLabel_Release(block, kMarshalTestNativeStructLabel, __FILE__, __LINE__);
        marshalTestChecksDisabled = 0;
        // The text is released with free, so tests using this fixture must leave it null or
        // pointing to malloc memory, never to a literal. Freeing null does nothing.
        std::free(const_cast<char*>(marshalTestCurrentText));
        marshalTestCurrentText = nullptr;
        *TypedCallbackTable_Get() = {};
        // The table points to classes of this test's runtime, which goes away with the fixture, so
        // the pointers must not outlive it.
        g_marshalTestClasses = {};
        IdentityTables_Shutdown();
    }

    // What a call hands back stays held by the managed caller (the test) for
    // the rest of the test, as a managed local would.
    template <class R, class... Args>
    ScriptCallResult<R> Call(const char* name, Args... arguments) {
        // Callers pass the short name: "Foo" is looked up as "Orrery.MarshalTest::Foo".
        const std::string full = std::string("Orrery.MarshalTest::") + name;
        ScriptCallResult<R> result = runtime.CallInternal<R>(full.c_str(), arguments...);
        runtime.Keep(result.exception);
        // Decided at compile time, since other result types such as int32_t are not managed
        // references and can't be kept.
        if constexpr (std::is_same_v<R, ScriptObject*>) runtime.Keep(result.value);
        return result;
    }
    static std::string Message(ScriptObject* exception) {
        return StandInRuntime::ExceptionMessage(exception);
    }
    // Gives an empty string when there was no exception, so a test can compare the result without
    // checking for null first.
    static std::string Kind(ScriptObject* exception) {
        return exception == nullptr ? std::string() : StandInRuntime::ClassName(exception->klass);
    }
    // A text result as the runtime receives it (the buffer is freed).
    std::string Take(Utf16TextSpan& span) {
        // Hands the span's buffer over to the runtime, so call this once per result.
        return StandInRuntime::StringUtf8(runtime.TakeStringResult(&span));
    }
    // Kept for the whole test, so the returned pointer can be passed to several calls.
    ScriptObject* String(const char* text) { return runtime.Keep(runtime.NewStringFromUtf8(text)); }
    // Keeps the native object of a wrapper to destroy it at the end.
    EngineObject* Adopt(ScriptObject* wrapper) {
        EngineObject* native = ManagedToNativeObject(wrapper);
        // A wrapper without a native object adds nothing. Duplicates are not filtered and TearDown
        // destroys every entry, so adopt an object just once.
        if (native != nullptr) createdObjects.push_back(native);
        return native;
    }
    // The object created last (run-time ids step by -2).
    void AdoptLastCreated() {
        // The counter is read without adjustment, because it holds the id given out last: at -8
        // the newest object has id -8 and the one before it -6. Call this right after the
        // creation, before another object takes a newer id.
        const int32_t id = static_cast<int32_t>(InstanceIdCounter.load());
        if (EngineObject* object = ResolveInstanceId(&id)) createdObjects.push_back(object);
    }

    // As a member it exists before SetUp runs and is destroyed after TearDown, so the cleanup
    // there can still rely on it.
    StandInRuntime runtime;
    // This and the pointers below refer to items defined in the runtime above; the fixture does
    // not free them itself.
    ScriptClass* box = nullptr;
    ScriptField* boxValue = nullptr;
    ScriptClass* structWrapper = nullptr;
    ScriptClass* testObject = nullptr;
    ScriptClass* idText = nullptr;
    ScriptClass* record = nullptr;
    ScriptClass* marked = nullptr;
    ScriptField* markerField = nullptr;
    ScriptClass* unmarked = nullptr;
    ScriptClass* classA = nullptr;
    ScriptClass* classB = nullptr;
    ScriptClass* classC = nullptr;
    ScriptField* testField = nullptr;
    ScriptMethod* methodA = nullptr;
    ScriptMethod* methodB = nullptr;
    std::vector<EngineObject*> createdObjects;
    // Raw blocks that tests hand over for release; each must be added once and not released by the
    // test as well.
    std::vector<void*> nativeStructs;
};

}  // namespace orrery
