// Write-back guards of binding entry points. An entry point that receives a
// managed value by reference (a value type holding its engine object, a
// record of lists) builds a guard on entry, does the normal write-back inline
// on success and calls the guard's finish routine on the error path just
// before FatalError, so a raised error never leaves a pending write-back or a
// leaked native block. Every managed store goes into a local slot first, then
// into its destination, both through GcWriteBarrier.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/identity/engine_object.h"
#include "scripting/binding_array.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// ---- Self-reference guard ----------------------------------------------------

// A by-reference value type whose first field is the engine object's wrapper.
struct ScriptSelfRefGuard {
    ScriptObject** slot;
    EngineObject* native;
    bool active;
};

// Reads the slot's wrapper through the barrier and takes its native object
// (null for a null wrapper); the guard is active afterwards.
void ScriptSelfRef_Begin(ScriptSelfRefGuard* guard, ScriptObject** slot);
// When the slot is set and the guard active: stores the native object's
// wrapper (null for null) into a local, then into the slot.
void ScriptSelfRef_WriteBack(ScriptSelfRefGuard* guard);

// ---- List-record guards -----------------------------------------------------------

// Three native lists read from a managed record's first three reference
// fields: instance ids of an object list and two 4-byte value lists.
struct IdAndValueArraysGuard {
    ScriptObject** destination;  // the managed record's first reference field
    LabeledArray<int32_t> ids;
    LabeledArray<int32_t> valuesA;
    LabeledArray<int32_t> valuesB;
    bool engaged;
};
// When destination and engaged are set: wrappers of the ids into the first
// field, new 4-byte arrays of the two value lists into the second and third.
// The three lists are freed in any case, last first.
void IdAndValueArraysOut_Finish(IdAndValueArraysGuard* guard);

// Five native 4-byte lists and two values written into a managed record of
// five list references followed by the two values.
struct FiveArraysRecord {
    LabeledArray<int32_t> lists[5];
    int32_t valueA;
    int32_t valueB;
};
struct FiveArraysGuard {
    ScriptObject* destination;  // managed record: five list references at 0..32, two i32 at 40, 44
    FiveArraysRecord record;
    bool engaged;
};
// The managed layout of the record the five lists go into (its fields from
// the object's first field).
inline constexpr size_t kFiveArraysValuesOffset = 5 * kScriptReferenceSize;
void RecordLists_ToManaged(const FiveArraysRecord* native, ScriptObject* destination,
                           ScriptClass* elementClass);
void FiveArraysOut_Finish(FiveArraysGuard* guard);

}  // namespace orrery
