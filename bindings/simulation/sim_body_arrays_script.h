// The body's array getters and setters as scripts call them: the script's
// array of 4-byte elements is lent to the engine and written back.
#pragma once

#include <cstdint>

#include "scripting/managed_arrays.h"

namespace orrery {

class SimBodyComponent;

// Getters answer the element count (0 without a simulation object).
int32_t SimBody_GetArray53(SimBodyComponent* body, BindingArrayOut* array);
int32_t SimBody_GetArray55(SimBodyComponent* body, BindingArrayOut* array);
int32_t SimBody_GetArray57(SimBodyComponent* body, BindingArrayOut* array);
int32_t SimBody_GetArray59(SimBodyComponent* body, BindingArrayOut* array);
int32_t SimBody_GetArray5a(SimBodyComponent* body, BindingArrayOut* array);
int32_t SimBody_GetArray5b(SimBodyComponent* body, BindingArrayOut* array);
int32_t SimBody_GetArray5c(SimBodyComponent* body, BindingArrayOut* array);
int32_t SimBody_GetArray5d(SimBodyComponent* body, BindingArrayOut* array);
void SimBody_SetArray52(SimBodyComponent* body, const ScriptArraySpan* array);
void SimBody_SetArray54(SimBodyComponent* body, const ScriptArraySpan* array);
void SimBody_SetArray58(SimBodyComponent* body, const ScriptArraySpan* array);
// The link arrays of kind 0 and 1 (getters: the element count, 0 without
// both scene-object handles).
int32_t SimBody_GetLinkArray0(SimBodyComponent* body, BindingArrayOut* array);
int32_t SimBody_GetLinkArray1(SimBodyComponent* body, BindingArrayOut* array);
void SimBody_SetLinkArray0(SimBodyComponent* body, const ScriptArraySpan* array);
void SimBody_SetLinkArray1(SimBodyComponent* body, const ScriptArraySpan* array);

// The script's record of a record query.
struct ScriptBodyRecord {
    int32_t first;
    int32_t second;
    ScriptObject* object;
};
// Runs the record query on a native copy; the copy is written back only
// when the service answers true and left the filled flag set. Answers the
// service's answer (false without one).
bool SimBody_QueryRecordScript(SimBodyComponent* body, ScriptBodyRecord* record);

}  // namespace orrery
