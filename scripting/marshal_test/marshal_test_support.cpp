/*
 * Records the null and expected-null argument errors, finds the managed test classes and reports
 * cache entries that were not found. The two checks only fill the caller's record, so an error
 * takes effect when the caller raises it.
 */
#include "scripting/marshal_test/marshal_test_support.h"

namespace orrery {

// Zero-initialised, so an entry reads as null, which MarshalTest_Cached rejects, until it is
// filled.
MarshalTestClassCache g_marshalTestClasses{};

void MarshalTest_CheckNotNull(const char* name, const void* value, ScriptErrorRecord* error) {
    if (marshalTestChecksDisabled || value != nullptr) return;
    ScriptErrorRecord built{};
    Script_MakeArgumentError(&built, kMarshalTestNullArgumentFormat, name);
    ScriptRefPair_Assign(error, &built);
}

void MarshalTest_CheckNull(const char* name, uintptr_t value, ScriptErrorRecord* error) {
    if (marshalTestChecksDisabled || value == 0) return;
    ScriptErrorRecord built{};
    Script_MakeArgumentError(&built, kMarshalTestExpectedNullFormat, name, static_cast<int32_t>(value));
    ScriptRefPair_Assign(error, &built);
}

ScriptClass* MarshalTest_FindClass(const char* name) {
    // Stays null, and is returned so, unless the lookup fills it.
    ScriptClass* klass = nullptr;
    ManagedClass_FindByName(&klass, kMarshalTestImage, kMarshalTestNamespace, name);
    return klass;
}

ScriptClass* MarshalTest_RequireClass(const char* name) {
    return ManagedClass_Require(kMarshalTestImage, kMarshalTestNamespace, name);
}

void MarshalTest_RaiseNotCached(const char* name) {
    ScriptError error{};
    Script_MakeArgumentError(&error, "The marshalling test's %s is not loaded", name);
    // Must not return: MarshalTest_Cached would otherwise hand its caller the null entry.
    FatalError(&error);
}

}  // namespace orrery
