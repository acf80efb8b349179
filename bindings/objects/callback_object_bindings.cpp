#include "bindings/objects/callback_object_bindings.h"

#include <cstring>

#include "core/containers/labeled_array_sizes.h"
#include "objects/callback_objects.h"
#include "objects/engine_forwarding.h"
#include "objects/identity/instance_id_ref.h"
#include "scripting/binding_array.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace script {
namespace {

// The callbacks are addresses in a record the script holds: one that is no
// code is the argument error before anything is called. A missing one is
// each call's own answer (false or 0).
template <class Callback>
const void* Address(Callback callback) {
    return reinterpret_cast<const void*>(callback);
}
bool CallbackObjectA_Start(CallbackObjectA* object) {
    Script_RequireCodeOrNull(Address(object->start));
    return orrery::CallbackObjectA_Start(object);
}
bool CallbackObjectA_SetValue(CallbackObjectA* object, uint32_t value) {
    Script_RequireCodeOrNull(Address(object->set));
    return orrery::CallbackObjectA_SetValue(object, value);
}
uint32_t CallbackObjectA_GetValue1(CallbackObjectA* object) {
    Script_RequireCodeOrNull(Address(object->read1));
    return orrery::CallbackObjectA_GetValue1(object);
}
uint32_t CallbackObjectA_GetValue2(CallbackObjectA* object) {
    Script_RequireCodeOrNull(Address(object->read2));
    return orrery::CallbackObjectA_GetValue2(object);
}
inline constexpr auto& CallbackObjectB_GetFloat = Forward<&orrery::CallbackObjectB_GetFloat>;

// A call whose callback the script's record does not hold is the
// invalid-operation error before anything is cached or allocated; one that
// is no code, the argument error.
void RequireCallback(const void* callback, const char* message) {
    Script_RequireMadePart(callback, message);
    Script_RequireCodeOrNull(callback);
}
bool CallbackObjectB_SetFloat(CallbackObjectB* object, float value) {
    RequireCallback(reinterpret_cast<const void*>(object->setFloat),
                    "The callback object has no float callback");
    return orrery::CallbackObjectB_SetFloat(object, value);
}
bool CallbackObjectB_QueryPair(CallbackObjectB* object, const float* first, const float* second) {
    RequireCallback(reinterpret_cast<const void*>(object->queryPair),
                    "The callback object has no pair callback");
    return orrery::CallbackObjectB_QueryPair(object, first, second);
}
NativeList* CallbackObjectB_CreateList(CallbackObjectB* object) {
    RequireCallback(reinterpret_cast<const void*>(object->fillList),
                    "The callback object has no list callback");
    return orrery::CallbackObjectB_CreateList(object);
}
inline constexpr auto& NativeList_GetCount = Forward<&orrery::NativeList_GetCount>;
inline constexpr auto& NativeList_Destroy = Forward<&orrery::NativeList_Destroy>;

bool ObjectList_CopyRecords12(ObjectListSource* object, ManagedListBuffer* buffer) {
    BindingArray<ObjectRecord12> binding{};
    binding.out = buffer;
    BindingArray_Update12(&binding, buffer->data, buffer->length, buffer->size);
    buffer->status = 1;
    const uint64_t n = object->records12.count;
    if (n > binding.array.Capacity()) LabeledArray_Reserve12(binding.array, n, true);
    if (n != 0) std::memcpy(binding.array.data, object->records12.data, n * sizeof(ObjectRecord12));
    binding.array.count = n;
    BindingArray_FinishRecord(&binding.array, binding.written, buffer);
    return n > 0;
}

void ObjectList_CopyMemberIds(ObjectListSource* object, ManagedListBuffer* buffer) {
    BindingArrayB<uint64_t> binding{buffer, {}, 0};
    BindingArray_BeginWrite8(&binding, buffer->data, buffer->length, buffer->size);
    buffer->status = 1;
    const uint64_t n = object->listed.count;
    if (n > binding.array.Capacity()) LabeledArray_Reserve8(&binding.array, n, true);
    binding.array.count = n;
    for (uint64_t i = 0; i < n; ++i) binding.array.data[i] = object->listed.data[i]->identifier;
    BindingArray_Finish8(&binding);
}

bool ObjectList_FillRecords24(ObjectListSource* object, ManagedListBuffer* buffer) {
    BindingArrayB<ObjectRecord24> binding{buffer, {}, 0};
    BindingArray_BeginWrite24A8(&binding, buffer->data, buffer->length, buffer->size);
    buffer->status = 1;
    binding.array.count = 0;
    const bool result = ObjectList_Fill24(object, &binding.array);
    BindingArray_FinishB(&binding);
    return result;
}

// A fresh list: whatever the buffer's status, the result replaces it, and
// the buffer's count field is left alone.
void ObjectList_FillFreshRecords24(ObjectListSource* object, ManagedListBuffer* buffer) {
    LabeledArray<ObjectRecord24> filled;
    LabeledArray_Init(filled, kBindingTempLabel);
    LabeledArray<ObjectRecord24> result;
    LabeledArray_Init(result, 77);
    if (ObjectList_Fill24(object, &filled)) {
        result = filled;
        LabeledArray_Init(filled, kBindingTempLabel);
    }
    LabeledArray_Free(filled);
    BindingArray_EndWrite(&result, buffer, 0);
    BindingArray_ReleaseWritten(result, 1);
}

// A and B reach the engine as instance-id references; f is held in a
// barriered slot for the call.
bool ObjectPair_CallWithIds(EngineObject* object, void* second, EngineObject* a, EngineObject* b, int32_t e,
                            ScriptObject* f, int32_t g) {
    const InstanceIdRef idA{a != nullptr ? a->instanceId : 0};
    const InstanceIdRef idB{b != nullptr ? b->instanceId : 0};
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, f);
    return ObjectPair_Process(object, second, &idA, &idB, e, held, g);
}

}  // namespace
}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(CallbackObjectA_Start),     ORRERY_SCRIPT_ENTRY(CallbackObjectA_SetValue),
    ORRERY_SCRIPT_ENTRY(CallbackObjectA_GetValue1), ORRERY_SCRIPT_ENTRY(CallbackObjectA_GetValue2),
    ORRERY_SCRIPT_ENTRY(CallbackObjectB_GetFloat),  ORRERY_SCRIPT_ENTRY(CallbackObjectB_SetFloat),
    ORRERY_SCRIPT_ENTRY(CallbackObjectB_QueryPair), ORRERY_SCRIPT_ENTRY(CallbackObjectB_CreateList),
    ORRERY_SCRIPT_ENTRY(NativeList_GetCount),       ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(NativeList_Destroy, 0),
    ORRERY_SCRIPT_ENTRY(ObjectList_CopyRecords12),  ORRERY_SCRIPT_ENTRY(ObjectList_CopyMemberIds),
    ORRERY_SCRIPT_ENTRY(ObjectList_FillRecords24),  ORRERY_SCRIPT_ENTRY(ObjectList_FillFreshRecords24),
    ORRERY_SCRIPT_ENTRY(ObjectPair_CallWithIds),
};

}  // namespace

BindingTable CallbackObjectBindings_Table() { return kBindings; }

void CallbackObjectBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
