/*
 * Moves data between script calls and native render objects: list contents go out to a raw buffer
 * or a managed array, while numbered commands go in to a CommandController as a 32-bit payload.
 * The exported functions are thin. For records and controllers the argument checks sit in Record
 * and Controller, negative counts are dealt with in CountOf, and the copying is done by CopyValues
 * and CopyObjects. Each numbered command or query is its own template instance, so a script passes
 * the operands and not the code. LargeRecordBindings puts them all in one table.
 */
#include "bindings/render/large_record_bindings.h"

#include <cstring>

#include "core/containers/labeled_array.h"
#include "objects/large_native_records.h"
#include "render/camera/camera.h"
#include "scripting/binding_array.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// A negative count reads as an empty list, so the later cast to size_t cannot turn -1 into a huge
// length.
int32_t CountOf(int32_t count) { return count > 0 ? count : 0; }

void CopyValues(int32_t count, const uint32_t* values, uint32_t* out) {
    const int32_t n = CountOf(count);
    // An empty list returns before the buffer is checked, so a caller may pass null when the count
    // is 0.
    if (n == 0) return;
    Script_RequireObject(out, "buffer");
    std::memcpy(out, values, sizeof(uint32_t) * static_cast<size_t>(n));
}

// Gathers the objects' instance ids in a temporary list, then has the whole list turned into
// managed objects in one call. The array is held in a local slot because that call takes the
// slot's address.
void CopyObjects(int32_t count, EngineObject* const* objects, ScriptObject* array) {
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, array);
    LabeledArray<int32_t> ids;
    LabeledArray_Init(ids, kBindingTempLabel);
    const int32_t n = CountOf(count);
    LabeledArray_Reserve(ids, static_cast<uint64_t>(n), true);
    // A null entry is kept as id 0 instead of being skipped, so positions match the native list:
    // {A, null, B} becomes {id of A, 0, id of B}.
    for (int32_t i = 0; i < n; ++i) LabeledArray_PushBack(ids, objects[i] != nullptr ? objects[i]->instanceId : 0);
    InstanceIdArray_ToManagedObjectsInPlace(&held, &ids);
    LabeledArray_Free(ids);
}

const ListRecord* Record(const ListRecord* record) {
    Script_RequireObject(record, "record");
    return record;
}

// Resolves a wrapper in three steps. A null wrapper passes the first test and is caught by the
// native null check; an engine object of another class passes both and is caught by the
// dynamic_cast.
CommandController* Controller(ScriptObject* wrapper) {
    // Only an engine-object wrapper's first field is an engine object.
    if (wrapper != nullptr && !ManagedObject_IsEngineWrapper(wrapper))
        Script_RaiseArgumentError("%s", kControllerNotAControllerMessage);
    EngineObject* native = ManagedToNativeObject(wrapper);
    Script_RequireObject(native, "controller");
    auto* controller = dynamic_cast<CommandController*>(native);
    if (controller == nullptr) Script_RaiseArgumentError("%s", kControllerNotAControllerMessage);
    return controller;
}

// The controller is resolved before the value is examined, so when both arguments are bad the
// controller is the one reported.
template <int32_t Code>
void SetByCode(ScriptObject* controller, ScriptObject* value, int32_t flag) {
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, value);
    CommandController* target = Controller(controller);
    // Stays 0 for a null value, so the controller cannot tell null from a boxed 0.
    int32_t field = 0;
    if (held != nullptr) {
        // Any object may be passed: only one with a 32-bit first field has a
        // value to send (a plain object, a string or an array has none).
        if (!ManagedObject_HasFirstField(held, sizeof field))
            Script_RaiseArgumentError("%s", kControllerValueWithoutFieldMessage);
        // The bits are copied as they are, with no numeric conversion.
        std::memcpy(&field, ScriptObject_FirstField(held), sizeof field);
    }
    CommandController_Send(target, Code, &field, flag);
}

// Begin and End get the same kind and the same work area, and the caller's buffer is written only
// after both have returned. It must have room for kControllerWorkAreaSize bytes.
template <int32_t Kind>
void QueryBuffers(ScriptObject* controller, void* out) {
    CommandController* target = Controller(controller);
    Script_RequireObject(out, "buffer");
    uint8_t work[kControllerWorkAreaSize];
    CommandController_QueryBegin(target, Kind, work, sizeof work);
    CommandController_QueryEnd(target, Kind, work, sizeof work);
    std::memcpy(out, work, sizeof work);
}

}  // namespace

int32_t ListRecord_GetCountA(const ListRecord* record) { return CountOf(Record(record)->countA); }
int32_t ListRecord_GetCountB(const ListRecord* record) { return CountOf(Record(record)->countB); }
void ListRecord_CopyValuesA(const ListRecord* record, uint32_t* out) {
    CopyValues(Record(record)->countA, record->valuesA, out);
}
void ListRecord_CopyValuesB(const ListRecord* record, uint32_t* out) {
    CopyValues(Record(record)->countB, record->valuesB, out);
}
void ListRecord_CopyObjectsA(const ListRecord* record, ScriptObject* array) {
    CopyObjects(Record(record)->countA, record->objectsA, array);
}
void ListRecord_CopyObjectsB(const ListRecord* record, ScriptObject* array) {
    CopyObjects(Record(record)->countB, record->objectsB, array);
}

void Controller_SendFlagCommand(ScriptObject* controller, int32_t code) {
    CommandController* target = Controller(controller);
    // The code is checked before anything is changed, so an unknown one leaves pendingByte alone
    // and sends nothing.
    if (code != kControllerCommandRefresh && code != kControllerCommandSet && code != kControllerCommandReset)
        Script_RaiseArgumentError(kControllerUnknownFlagCommandMessage, code);
    if (code == kControllerCommandReset) target->pendingByte = 0;
    // The payload travels by address, so the constant needs a local to point at.
    const int32_t one = 1;
    CommandController_Send(target, code, &one, 0);
}

void Controller_Forward(ScriptObject* controller, int32_t value, uint32_t flag) {
    CommandController_Forward(Controller(controller), 0, value, Script_NormaliseBool(flag));
}

// The list is circular and its head is a node of its own: when empty, the head's next is the head
// itself, so the test is not against null.
bool ObjectList_IsNotEmpty() { return g_objectListHead.next != &g_objectListHead; }

void Camera_ProjectionAtPosition(Camera* camera, float* out) {
    Script_RequireObject(camera, "camera");
    Script_RequireObject(out, "values");
    const float* matrix = camera->viewIsImplicit ? Camera_GetViewProjection(camera) : Camera_GetProjection(camera);
    // The caller's buffer must hold 64 bytes, 16 floats of 4.
    std::memcpy(out, matrix, 16 * sizeof(float));
}

// The routine is named by pointer to member; no test for an installed hook is made here, that is
// left to g_optionalHook.
void OptionalHook_Call() {
    g_optionalHook.Call(&OptionalHooks::routine);
}

void ManagedArg_Forward(ScriptObject* object, int32_t value) {
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, object);
    ManagedArgTarget_Receive(ManagedToNativeObject(held), value);
}

BindingTable LargeRecordBindings() {
    // Static, so the returned table stays valid after the call. Template instances are bound under
    // hand-written names, where the number in the string has to match the template argument.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(ListRecord_GetCountA),
        ORRERY_ENTRY_POINT(ListRecord_GetCountB),
        ORRERY_ENTRY_POINT(ListRecord_CopyValuesA),
        ORRERY_ENTRY_POINT_NULL_ADDRESS(ListRecord_CopyValuesB, 1),
        ORRERY_ENTRY_POINT(ListRecord_CopyObjectsA),
        ORRERY_ENTRY_POINT(ListRecord_CopyObjectsB),
        ORRERY_ENTRY_POINT(Controller_SendFlagCommand),
        Binding("Controller_SetByCode5", &SetByCode<5>),
        Binding("Controller_SetByCode11", &SetByCode<11>),
        Binding("Controller_SetByCode12", &SetByCode<12>),
        Binding("Controller_SetByCode13", &SetByCode<13>),
        Binding("Controller_SetByCode14", &SetByCode<14>),
        Binding("Controller_SetByCode17", &SetByCode<17>),
        ORRERY_ENTRY_POINT(Controller_Forward),
        Binding("Controller_QueryBuffers1", &QueryBuffers<1>),
        Binding("Controller_QueryBuffers2", &QueryBuffers<2>),
        Binding("Controller_QueryBuffers3", &QueryBuffers<3>),
        Binding("Controller_QueryBuffers4", &QueryBuffers<4>),
        ORRERY_ENTRY_POINT(ObjectList_IsNotEmpty),
        ORRERY_ENTRY_POINT(Camera_ProjectionAtPosition),
        ORRERY_ENTRY_POINT(OptionalHook_Call),
        ORRERY_ENTRY_POINT(ManagedArg_Forward),
    };
    return kTable;
}

}  // namespace orrery
