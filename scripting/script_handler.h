// Calling a managed handler kept by the engine: the holder keeps the method
// and runtime handles of its target objects; a call record is filled from it
// for ScriptRuntimeApi_Invoke, and an exception the handler throws is
// reported, not raised.
#pragma once

#include <cstdint>

#include "scripting/script_runtime_api.h"

namespace orrery {

struct ScriptHandlerHolder {
    ScriptMethod* method;
    ManagedHandle target;    // runtime handle, 0 for none
    ManagedHandle fallback;  // used when the target is gone or absent
    int32_t contextId;
    bool report;  // report exceptions the handler throws
};

// {method; target object; fallback target; context id; argument block; report flag}.
struct ScriptCallRecord {
    ScriptMethod* method;
    ScriptObject* target;
    ScriptObject* fallback;
    int32_t contextId;
    void** arguments;
    uint8_t report;
};
static_assert(offsetof(ScriptCallRecord, contextId) == 24);
static_assert(offsetof(ScriptCallRecord, arguments) == 32);
static_assert(offsetof(ScriptCallRecord, report) == 40);

// Fills the record from the holder (objects through the barrier); no arguments.
ScriptCallRecord* ScriptHandler_PrepareCall(ScriptCallRecord* record, const ScriptHandlerHolder* holder);

// Invokes the record's method on its target (the fallback when null), the
// exception going into *error; returns the result.
ScriptObject* ScriptHandler_Invoke(const ScriptCallRecord* record, ScriptErrorRecord* error);

// Logs an exception thrown by an invoked managed handler, with the context
// id; mode and flag are passed as 0 and 1. Returns.
void ScriptException_Report(ScriptErrorRecord copy, int32_t contextId, int32_t mode, int32_t flag);

}  // namespace orrery
