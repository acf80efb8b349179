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

}  // namespace orrery
