// What the entry points of the marshalling self-test module share beyond the
// checks: the raise at the end of an entry point, the errors recorded without
// a comparison, the managed test classes and the typed views of managed
// arrays. Used only inside this module.
#pragma once

#include <cstdint>

#include "scripting/marshal_test/marshal_test_checks.h"
#include "scripting/script_errors.h"

namespace orrery {

// Raises a copy of a pending error through FatalError (which does not return).
inline void MarshalTest_RaiseIfPending(const ScriptErrorRecord& error) {
    if (!ScriptError_IsPending(error)) return;
    ScriptErrorRecord copy{};
    ScriptRefPair_Assign(&copy, &error);
    FatalError(&copy);
}

// The null-argument error of a check (skipped while checks are off).
void MarshalTest_CheckNotNull(const char* name, const void* value, ScriptErrorRecord* error);
// The expected-null error of a check (skipped while checks are off).
void MarshalTest_CheckNull(const char* name, uintptr_t value, ScriptErrorRecord* error);

// The managed test classes, looked up by name in the test image.
inline constexpr char kMarshalTestImage[] = "Orrery.Tests";
inline constexpr char kMarshalTestNamespace[] = "Orrery.MarshalTests";
inline constexpr char kMarshalTestStructWrapperClass[] = "NativeStructWrapper";
inline constexpr char kMarshalTestUnusedClass[] = "Unused";
inline constexpr char kMarshalTestObjectElementClass[] = "TestObject";
inline constexpr char kMarshalTestIdElementClass[] = "TestObjectById";
inline constexpr char kMarshalTestArrayElementClass[] = "TestObject[]";
inline constexpr char kMarshalTestIdTextClass[] = "IdText";
inline constexpr char kMarshalTestRecordClass[] = "Record";

ScriptClass* MarshalTest_FindClass(const char* name);
// The same, raising the argument error "Managed class ... is not loaded" when
// the runtime does not know it, for a call about to make objects of it.
ScriptClass* MarshalTest_RequireClass(const char* name);

// Classes and methods of the module that start-up code finds before scripts
// run, beside the runtime's own class table.
struct MarshalTestClassCache {
    ScriptClass* typeObjectClass;
    ScriptClass* fieldObjectClass;
    ScriptClass* methodObjectClass;
    ScriptClass* testClassA;
    ScriptClass* testClassB;
    ScriptClass* testClassC;  // declares the test field
    ScriptMethod* methodA;
    ScriptMethod* methodB;
    ScriptClass* referenceArrayElementClass;  // of new arrays of object references
    ScriptClass* int64Class;                  // of new arrays of 8-byte values
};
extern MarshalTestClassCache g_marshalTestClasses;
[[noreturn]] void MarshalTest_RaiseNotCached(const char* name);
// An entry of the cache; one the start-up code has not found (no managed
// side loaded the module's classes) raises an argument error naming it
// rather than being used as null.
template <class T>
T* MarshalTest_Cached(T* entry, const char* name) {
    if (entry == nullptr) [[unlikely]]
        MarshalTest_RaiseNotCached(name);
    return entry;
}
inline constexpr char kMarshalTestReflectionFieldName[] = "testField";

// Length of a managed array, 0 for null.
inline uint32_t MarshalTest_ManagedLength(ScriptObject* array) {
    return array == nullptr ? 0 : ManagedArray_CheckedLength(array, 0);
}

}  // namespace orrery
