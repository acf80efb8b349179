// Marshalling self-test entry points for the simplest forms: integers by
// reference changed in place, a reference into module data, blittable spans,
// objects only accepted, an object by reference written back, a managed
// delegate called from native code and a native function pointer call.
#pragma once

#include <cstdint>

#include "scripting/managed_arrays.h"
#include "scripting/marshal_test/marshal_test_object.h"
#include "scripting/script_handler.h"

namespace orrery {

extern int32_t g_marshalTestRefStaticInt;

int32_t* MarshalTest_SetStaticIntRef(int32_t value);
int32_t MarshalTest_AddToObjectValue(MarshalTestObject* object, int32_t addend);
int32_t MarshalTest_DoubleRefInt(const int32_t* value);
void MarshalTest_TripleRefInt(int32_t* value);
int32_t MarshalTest_RefObjectReturn42(ScriptObject** slot, ScriptObject* second);
void MarshalTest_AcceptObject(ScriptObject* object);
uint8_t MarshalTest_AcceptObjectReturnTrue(void* unused, ScriptObject* object);
void MarshalTest_AcceptSpan(const ScriptArraySpan* span);
int32_t MarshalTest_InvokeDelegate(ScriptObject* delegate);
// Calls the function with the arguments that follow it and returns its result.
intptr_t MarshalTest_CallFunctionPointer(intptr_t (*function)(intptr_t, intptr_t, intptr_t, intptr_t,
                                                              intptr_t),
                                         intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e);

// Fills the call record from a delegate object: its first field the method
// entity's handle word, its second the target.
ScriptCallRecord* ScriptDelegate_PrepareCall(ScriptCallRecord* record, ScriptObject* delegate);

}  // namespace orrery
