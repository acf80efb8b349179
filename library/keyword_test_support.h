// The managed keyword records as the tests' stand-in runtime knows them:
// each with its name reference where the engine writes it, so that the
// collector keeps the names alive inside arrays. Test-only.
#pragma once

#include <cstddef>

#include "bindings/gfx/keyword_space_bindings.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {

inline void DefineKeywordRecordTypes(StandInRuntime* runtime) {
    if (runtime->FindClass("Orrery", "Orrery", "ShaderKeyword") == nullptr) {
        ScriptClass* keyword = runtime->DefineValueType("Orrery", "Orrery", "ShaderKeyword", 24, 8);
        runtime->AddFieldAt(keyword, "name", runtime->stringClass(), offsetof(KeywordValue, name));
    }
    if (runtime->FindClass("Orrery", "Orrery", "ShaderKeywordDescriptor") == nullptr) {
        ScriptClass* descriptor = runtime->DefineValueType("Orrery", "Orrery", "ShaderKeywordDescriptor", 16, 8);
        runtime->AddFieldAt(descriptor, "name", runtime->stringClass(), offsetof(KeywordDescriptor, name));
    }
}

}  // namespace orrery
