// The native test objects the marshalling self-test module passes between
// the two sides, the entry points that only check what arrived (by pointer,
// instance id, reference, in arrays, as plain values and spans) and those
// that create test objects and hand them back in every result form.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/identity/engine_object.h"
#include "scripting/managed_arrays.h"

namespace orrery {

// An engine object of its own class: value is 1 from construction on.
class MarshalTestObject : public EngineObject {
public:
    explicit MarshalTestObject(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;

    uint32_t unset;  // left as the allocation had it
    int32_t value = 1;
};
static_assert(sizeof(MarshalTestObject) == 40);

// Owned by a managed wrapper whose first field holds its address.
struct MarshalTestNativeStruct {
    int32_t value;
};

extern ClassRecord g_marshalTestObjectClass;
inline constexpr uint16_t kMarshalTestObjectLabel = 58;
inline constexpr uint16_t kMarshalTestNativeStructLabel = 12;

MarshalTestObject* MarshalTestObject_Construct(uint16_t label);
// Construct (label 58), register under a new negative id, then the two set-up steps.
MarshalTestObject* MarshalTestObject_Create();

// Managed array of the wrappers of engine objects (element class: engine objects).
ScriptObject** EngineObjectArray_ToManaged(ScriptObject** slot, const LabeledArray<EngineObject*>* objects);

void MarshalTest_CheckObject(MarshalTestObject* object);
void MarshalTest_CheckObjectThenCreate(MarshalTestObject* object);
void MarshalTest_CheckObjectById(MarshalTestObject* object);
void MarshalTest_CheckObjectByRef(ScriptObject** slot);
void MarshalTest_CheckObjectByRefId(ScriptObject** slot);
void MarshalTest_CheckObjectArray(ScriptObject* array);
void MarshalTest_CheckObjectArrayInline(ScriptObject* array);
void MarshalTest_CheckObjectIdArray(ScriptObject* array);
void MarshalTest_CheckStructByRef(ScriptObject** slot);
void MarshalTest_CheckStructArray(ScriptObject* array);
void MarshalTest_CheckStructArrayInline(ScriptObject* array);
void MarshalTest_CheckNullPointer(intptr_t value);
void MarshalTest_CheckNullPointer_B(intptr_t value);
void MarshalTest_CheckIntSpan(const ScriptArraySpan* span);

ScriptObject* MarshalTest_CreateObject();
void MarshalTest_ConstructObject(ScriptObject* managed);
ScriptObject* MarshalTest_ReturnObject(EngineObject* object);
ScriptObject* MarshalTest_ReturnNull();
ScriptObject* MarshalTest_CreateObjectById();
ScriptObject* MarshalTest_CreateObjectArray();
ScriptObject* MarshalTest_CreateObjectIdArray();
void MarshalTest_CreateObjectOut(ScriptObject** out);
void MarshalTest_CreateObjectOutById(ScriptObject** out);
ScriptObject* MarshalTest_CreateObjectArrayNamed();
ScriptObject* MarshalTest_CreateObjectIdArrayNamed();
ScriptObject* MarshalTest_CreateObjectJaggedArray();
ScriptObject* MarshalTest_CreateStructArray();

}  // namespace orrery
