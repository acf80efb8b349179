/*
 * Gives scripts control of transform access arrays: arguments are checked here, then the engine's
 * array operations do the work. Apart from creation and destruction, the entry points raise on a
 * null array, and those taking an index check it as well. An element index is not a storage
 * position: slotOfIndex maps it to a slot, and entries is addressed by slot. Jobs may be walking
 * the array, so Update and Set complete its fence before changing it. An array from Create is
 * released through Destroy.
 */
#include "bindings/math/transform_access_array_bindings.h"

#include <string>
#include <vector>

#include "scripting/wrapped_natives.h"
#include "scripting/entry_point_shapes.h"
#include "math/transform_ops.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_errors.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

inline constexpr const char kTransformArrayElementMessage[] = "Element %u of the array is not a Transform";

// Returns its argument so that the check can sit inside an expression.
TransformAccessArray* Required(TransformAccessArray* array) {
    Script_RequireObject(array, "array");
    return array;
}

// Raises the index error unless index < count (compared unsigned).
TransformAccessArray* Checked(TransformAccessArray* array, uint32_t index) {
    // The null check comes first because the count is read through the pointer.
    Required(array);
    if (index >= array->count) {
        // Callers go on to use the index in slotOfIndex, so the raise has to leave this function.
        ScriptError error{};
        Script_MakeIndexRangeError(&error, index, array->count);
        Script_RaiseIfPending(error);
    }
    return array;
}

}  // namespace

namespace {

// A capacity the heap refuses is the out-of-memory error, the array as it was.
bool ReserveForScript(TransformAccessArray* array, int32_t capacity, ScriptError* error) {
    if (TransformAccessArray_Reserve(array, capacity, true)) return true;
    // Only fills in the error; raising is left to the caller, so that Create can delete its new
    // array first.
    Script_MakeOutOfMemoryError(error, "a transform access array of %d transforms", capacity);
    return false;
}

}  // namespace

// Starts with capacity 0 and reserves in a second step, which lets a refused capacity be reported.
// A capacity of zero or less skips the reservation.
TransformAccessArray* TransformAccessArray_Create(int32_t capacity, int32_t desiredJobCount) {
    TransformAccessArray* array = TransformAccessArray_New(0, desiredJobCount);
    ScriptError error{};
    if (capacity > 0 && !ReserveForScript(array, capacity, &error)) {
        // Freed before the error is raised, because control may not come back and no caller has
        // the pointer yet.
        TransformAccessArray_Delete(array);
        FatalError(&error);
    }
    return array;
}

void TransformAccessArray_Destroy(TransformAccessArray* array) { TransformAccessArray_Delete(array); }

void TransformAccessArray_SetTransforms(TransformAccessArray* array, ScriptObject* transforms) {
    Required(array);
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, transforms);
    std::vector<TransformComponent*> components;
    // A null managed array counts as length 0, so the array is set from an empty list.
    const uint32_t length = held != nullptr ? ManagedArray_CheckedLength(held, kScriptReferenceSize) : 0;
    components.reserve(length);
    // Every element is checked before anything is stored.
    for (uint32_t i = 0; i < length; ++i) {
        // A null element passes the type test and is kept as an empty one, so indices match the
        // managed array: a list of transform, null, transform gives three elements with index 1
        // empty.
        EngineObject* native = ManagedToNativeObject(*ScriptArray_ReferenceSlot(held, i));
        if (native != nullptr && !ClassRecord_Contains(TransformComponent_Class(), Object_ClassIndex(native))) {
            ScriptError error{};
            Script_MakeArgumentError(&error, kTransformArrayElementMessage, i);
            Script_RaiseIfPending(error);
        }
        components.push_back(static_cast<TransformComponent*>(native));
    }
    // Reached only after the whole list has passed, which is why the components are gathered in a
    // vector first.
    TransformAccessArray_SetFromComponents(array, components.data(), components.size());
}

void TransformAccessArray_Update(TransformAccessArray* array, const JobFence* dependency, JobFence* out) {
    Required(array);
    // The wait comes before Prepare, which updates entries that jobs of an earlier call may still
    // be reading.
    TransformAccessArray_CompleteFence(array);
    TransformAccessArray_Prepare(array);
    TransformAccessArray_PreparedOp(array, dependency, out);
}

// A null transform adds an empty element; a non-null one must be a transform.
void TransformAccessArray_AddComponent(TransformAccessArray* array, ScriptObject* transform) {
    Required(array);
    TransformComponent* component =
        transform != nullptr ? Script_NativeOfClass<TransformComponent>(transform, TransformComponent_Class(), "transform")
                             : nullptr;
    TransformAccessArray_AddComponentOp(array, component);
}

void TransformAccessArray_AddAccess(TransformAccessArray* array, const TransformAccess* access) {
    Required(array);
    Script_RequireObject(access, "access");
    TransformAccessArray_AddAccessOp(array, *access);
}

void TransformAccessArray_AddById(TransformAccessArray* array, const uint32_t* instanceId) {
    Required(array);
    Script_RequireObject(instanceId, "instanceId");
    // The id arrives unsigned, but the map and the message use it signed: 0xFFFFFFFE becomes -2.
    const auto id = static_cast<int32_t>(*instanceId);
    EngineObject* object = InstanceIdMap_Lookup(&id);
    TransformComponent* component = nullptr;
    // The id may belong to an object of another class, so the class is tested before the cast. A
    // failed lookup only logs a warning, and the add below still happens with a null component.
    if (object != nullptr && ClassRecord_Contains(TransformComponent_Class(), Object_ClassIndex(object))) {
        component = static_cast<TransformComponent*>(object);
    } else {
        std::string text;
        FormatString(text, kTransformAccessArrayUnknownIdMessage, id);
        LogRecord record;
        // The record points into text, which therefore has to live until LogReport returns.
        record.message = text.c_str();
        record.file = __FILE__;
        // A fixed number, so the reported line does not move when this code is edited.
        record.line = kTransformAccessArrayUnknownIdLine;
        record.kind = kLogKindValueWarning;
        record.instanceId = id;
        LogReport(record);
    }
    TransformAccessArray_AddComponentOp(array, component);
}

void TransformAccessArray_RemoveAt(TransformAccessArray* array, uint32_t index) {
    TransformAccessArray_RemoveAtOp(Checked(array, index), index);
}

// Hands out the array's own storage, addressed by slot and not by element index.
TransformHandle* TransformAccessArray_GetEntries(TransformAccessArray* array) { return Required(array)->entries; }

uint32_t* TransformAccessArray_GetIndexOfSlot(TransformAccessArray* array) { return Required(array)->indexOfSlot; }

// Zero and negative capacities also reach the reservation here, unlike in Create.
void TransformAccessArray_SetCapacity(TransformAccessArray* array, int32_t capacity) {
    ScriptError error{};
    if (!ReserveForScript(Required(array), capacity, &error)) FatalError(&error);
}

ScriptObject* TransformAccessArray_Get(TransformAccessArray* array, uint32_t index) {
    Checked(array, index);
    // Goes from index to slot to component, then to the script wrapper.
    return Script_WrapNative(TransformAccessArray_ComponentAtSlot(array, array->slotOfIndex[index]));
}

void TransformAccessArray_IndexOp(TransformAccessArray* array, uint32_t index) {
    TransformAccessArray_IndexOpB(Checked(array, index), index);
}

void TransformAccessArray_GetAccess(TransformAccessArray* array, uint32_t index, TransformAccess* out) {
    Checked(array, index);
    Script_RequireObject(out, "out");
    TransformComponent* component = TransformAccessArray_ComponentAtSlot(array, array->slotOfIndex[index]);
    *out = component != nullptr ? TransformComponent_Access(component) : TransformAccess{};
}

void TransformAccessArray_Set(TransformAccessArray* array, uint32_t index, const TransformAccess* access) {
    Checked(array, index);
    Script_RequireObject(access, "access");
    // The element keeps this slot: the old occupant is unregistered and the new one registered at
    // the same index and slot.
    const uint32_t slot = array->slotOfIndex[index];
    // An empty entry has no tree to wait for. Otherwise the old tree's pending work is completed
    // before the entry is taken out of it.
    if (TransformTree* old = array->entries[slot].tree) TransformTree_CompletePendingFence(old);
    TransformAccessArray_CompleteFence(array);
    TransformAccessArray_UnregisterAt(array, index, slot);
    TransformAccessArray_RegisterAt(array, index, slot, *access);
    // Only marks the array; no rebuilding happens in this call.
    array->needsRebuild = 1;
}

// Destroy alone is listed with the null-target macro, matching its lack of a null check above.
BindingTable TransformAccessArrayBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(TransformAccessArray_Create),
        ORRERY_ENTRY_POINT_NULL_TARGET(TransformAccessArray_Destroy),
        ORRERY_ENTRY_POINT(TransformAccessArray_SetTransforms),
        ORRERY_ENTRY_POINT(TransformAccessArray_Update),
        ORRERY_ENTRY_POINT(TransformAccessArray_AddComponent),
        ORRERY_ENTRY_POINT(TransformAccessArray_AddAccess),
        ORRERY_ENTRY_POINT(TransformAccessArray_AddById),
        ORRERY_ENTRY_POINT(TransformAccessArray_RemoveAt),
        ORRERY_ENTRY_POINT(TransformAccessArray_GetEntries),
        ORRERY_ENTRY_POINT(TransformAccessArray_GetIndexOfSlot),
        ORRERY_ENTRY_POINT(TransformAccessArray_SetCapacity),
        ORRERY_ENTRY_POINT(TransformAccessArray_Get),
        ORRERY_ENTRY_POINT(TransformAccessArray_IndexOp),
        ORRERY_ENTRY_POINT(TransformAccessArray_GetAccess),
        ORRERY_ENTRY_POINT(TransformAccessArray_Set),
    };
    return kTable;
}

}  // namespace orrery
