// Invoking a prepared call record and reading its result as a primitive: the
// call runs on the record's target (its fallback when null); an exception the
// managed side throws is reported when the record asks for it and makes the
// result 0. Nothing is raised into the caller.
#pragma once

#include <cstdint>
#include <cstring>

#include "scripting/script_handler.h"

namespace orrery {

// The boxed result's first field, or null when the call failed.
const void* ScriptHandler_InvokeBoxed(const ScriptCallRecord* record);

template <class T>
T ScriptHandler_InvokeAs(const ScriptCallRecord* record) {
    const void* boxed = ScriptHandler_InvokeBoxed(record);
    T value{};
    if (boxed != nullptr) std::memcpy(&value, boxed, sizeof(T));
    return value;
}

inline bool ScriptHandler_InvokeBool(const ScriptCallRecord* record) {
    return ScriptHandler_InvokeAs<uint8_t>(record) != 0;
}
inline int32_t ScriptHandler_InvokeInt32(const ScriptCallRecord* record) {
    return ScriptHandler_InvokeAs<int32_t>(record);
}
inline float ScriptHandler_InvokeFloat(const ScriptCallRecord* record) {
    return ScriptHandler_InvokeAs<float>(record);
}
inline intptr_t ScriptHandler_InvokePointer(const ScriptCallRecord* record) {
    return ScriptHandler_InvokeAs<intptr_t>(record);
}

}  // namespace orrery
