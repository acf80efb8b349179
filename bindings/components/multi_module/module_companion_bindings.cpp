/*
 * Gives scripts access to the fields, references, object slots and weights of
 * ModuleCompanionComponent. Small accessor functions map a component to one field, and the
 * templates turn each of them into a getter or setter, so one compare, store and notify path
 * serves all the plain fields. References and slots hold instance ids rather than objects, so
 * their functions convert between managed wrappers and ids at the boundary. Slot writes are
 * bracketed by ModuleCompanion_BeforeChange and ModuleCompanion_SlotsChanged, with slotState reset
 * to 0 in between. kBindings ties each script name to its function and is the one table that is
 * handed out and registered.
 */
#include "bindings/components/multi_module/module_companion_bindings.h"

#include <cstring>

#include "objects/identity/instance_id_map.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

// The elements of the slot-object arrays: engine objects, or null.
const ScriptArgDescriptor kSlotObjectElement = {"objects", "Orrery", "Orrery", "Object"};

// Returns its argument so that the check can sit inside the expression that uses the component.
// The field accessors form member addresses and check nothing themselves, so each call to one has
// to go through here first.
ModuleCompanionComponent* Require(ModuleCompanionComponent* component) {
    Script_RequireObject(component, "self");
    return component;
}

// Fields by accessor: each a function from the component to its field.
template <class T>
using FieldOf = T* (*)(ModuleCompanionComponent*);

int32_t* IntSetting(ModuleCompanionComponent* c) { return &c->intSetting; }
uint16_t* Setting16(ModuleCompanionComponent* c) { return &c->setting16; }
uint8_t* Weighted(ModuleCompanionComponent* c) { return &c->weighted; }
uint8_t* ByteSetting(ModuleCompanionComponent* c) { return &c->byteSetting; }
// The index counts from 1 as the script names do: Float<5> is floats[4]. An index of 0 would
// address the element before the array.
template <int kIndex>
float* Float(ModuleCompanionComponent* c) {
    return &c->floats[kIndex - 1];
}
template <int kIndex>
uint8_t* Flag(ModuleCompanionComponent* c) {
    return &c->flags[kIndex - 1];
}
float* VectorA(ModuleCompanionComponent* c) { return c->vectorA; }
float* VectorB(ModuleCompanionComponent* c) { return c->vectorB; }

// The value is stored before the notification, so whatever the notification runs already reads the
// new one. Callers have compared first; nothing here filters out an unchanged value.
template <class T>
void StoreAndNotify(ModuleCompanionComponent* c, T* field, T value) {
    *field = value;
    ModuleCompanion_Notify(c);
}

template <FieldOf<int32_t> kField>
void SetInt(ModuleCompanionComponent* c, int32_t value) {
    int32_t* field = kField(Require(c));
    if (*field != value) StoreAndNotify(c, field, value);
}

// 16-bit and byte fields compare zero-extended with the whole argument and
// keep its low bits: 65536 + 5 against a stored 5 is a change.
template <class T, FieldOf<T> kField>
uint32_t GetNarrow(ModuleCompanionComponent* c) {
    return *kField(Require(c));
}
// The stored value is widened and the argument is left whole for the comparison; only the store
// narrows. Writing 65541 to a 16-bit field that holds 5 therefore notifies although the field
// still holds 5 afterwards.
template <class T, FieldOf<T> kField>
void SetNarrow(ModuleCompanionComponent* c, uint32_t value) {
    T* field = kField(Require(c));
    if (static_cast<uint32_t>(*field) != value) StoreAndNotify(c, field, static_cast<T>(value));
}

// Exact comparison: a NaN on either side is always a change.
template <FieldOf<float> kField>
float GetFloat(ModuleCompanionComponent* c) {
    return *kField(Require(c));
}
// Zero and negative zero compare equal, so writing -0.0 over 0.0 neither changes the stored sign
// nor notifies. Writing NaN over NaN notifies each time.
template <FieldOf<float> kField>
void SetFloat(ModuleCompanionComponent* c, float value) {
    float* field = kField(Require(c));
    if (!(*field == value)) StoreAndNotify(c, field, value);
}

// The component is checked before the result pointer is looked at, so a null component raises even
// when there is nowhere to write. The field pointer is the first of three consecutive floats.
template <FieldOf<float> kField>
void GetVector(ModuleCompanionComponent* c, float* result) {
    const float* field = kField(Require(c));
    if (result != nullptr) std::memcpy(result, field, 3 * sizeof(float));
}
// A null value counts as (0, 0, 0). The three elements are compared together and written together,
// so a change to several of them gives one notification; one NaN among them makes each write a
// change.
template <FieldOf<float> kField>
void SetVector(ModuleCompanionComponent* c, const float* value) {
    float* field = kField(Require(c));
    float v[3] = {};
    if (value != nullptr) std::memcpy(v, value, sizeof v);
    if (field[0] == v[0] && field[1] == v[1] && field[2] == v[2]) return;
    std::memcpy(field, v, sizeof v);
    ModuleCompanion_Notify(c);
}

// Flags compare the stored byte with the normalised low byte.
template <FieldOf<uint8_t> kField>
uint8_t GetFlag(ModuleCompanionComponent* c) {
    return *kField(Require(c)) != 0 ? 1 : 0;
}
// The raw stored byte is compared, not what GetFlag reports. A stored 2 reads as 1, yet setting
// the flag to true finds 2 != 1, stores 1 and notifies.
template <FieldOf<uint8_t> kField>
void SetFlag(ModuleCompanionComponent* c, uint32_t value) {
    uint8_t* field = kField(Require(c));
    const uint8_t flag = Script_NormaliseBool(value);
    if (*field != flag) StoreAndNotify(c, field, flag);
}

// The ids of the managed array's objects (0 for a null element or one
// without a native object), label 1. An element the check rejects stops the
// conversion and raises, before anything is written.
void ConvertObjects(LabeledArray<int32_t>* ids, ScriptObject* const* slot) {
    // The list is initialised before the early return, so that for an empty array the caller still
    // gets an empty list it can free like any other.
    LabeledArray_Init(*ids, kBindingTempLabel);
    const uint32_t length = ManagedArray_CheckedLength(*slot, kScriptReferenceSize);
    if (length == 0) return;
    // Space for every element is reserved once, because the loop appends straight through data and
    // count without a capacity check.
    LabeledArray_Reserve(*ids, length, true);
    for (uint32_t i = 0; i < length; ++i) {
        ScriptObject** element = ScriptArray_ReferenceSlot(*slot, i);
        int32_t id = 0;
        // Null elements skip the type check and keep their position as id 0: objects [A, null, B]
        // become ids [idA, 0, idB]. SetSlotObjects depends on this to match array positions to
        // slots.
        if (*element != nullptr) {
            ScriptError error{};
            if (ManagedArray_CheckElement(element, &error, &kSlotObjectElement)) {
                // The list is released before raising, since the callers' own frees come later and
                // would not be reached.
                LabeledArray_Free(*ids);
                FatalError(&error);
            }
            id = ManagedWrapper_ToInstanceId(*element);
        }
        ids->data[ids->count++] = id;
    }
}

// Id 0 means no object and is turned away without a lookup. The lookup gets the address of the
// local parameter, not of the component's slot.
bool Resolves(int32_t id) { return id != 0 && ResolveInstanceId(&id) != nullptr; }

// Each templated entry is a separate function instance, so the table needs no extra data to tell
// properties apart. Some fields, such as intSetting, weighted and float5 to float8, have a setter
// entry but no getter.
const BindingEntry kBindings[] = {
    Binding("Orrery.ModuleCompanionComponent::set_intSetting", &SetInt<&IntSetting>),
    Binding("Orrery.ModuleCompanionComponent::get_setting16", &GetNarrow<uint16_t, &Setting16>),
    Binding("Orrery.ModuleCompanionComponent::set_setting16", &SetNarrow<uint16_t, &Setting16>),
    Binding("Orrery.ModuleCompanionComponent::set_weighted", &SetNarrow<uint8_t, &Weighted>),
    Binding("Orrery.ModuleCompanionComponent::get_byteSetting", &GetNarrow<uint8_t, &ByteSetting>),
    Binding("Orrery.ModuleCompanionComponent::set_byteSetting", &SetNarrow<uint8_t, &ByteSetting>),
    Binding("Orrery.ModuleCompanionComponent::set_float5", &SetFloat<&Float<5>>),
    Binding("Orrery.ModuleCompanionComponent::get_float4", &GetFloat<&Float<4>>),
    Binding("Orrery.ModuleCompanionComponent::set_float4", &SetFloat<&Float<4>>),
    Binding("Orrery.ModuleCompanionComponent::get_float3", &GetFloat<&Float<3>>),
    Binding("Orrery.ModuleCompanionComponent::set_float3", &SetFloat<&Float<3>>),
    Binding("Orrery.ModuleCompanionComponent::set_float7", &SetFloat<&Float<7>>),
    Binding("Orrery.ModuleCompanionComponent::set_float8", &SetFloat<&Float<8>>),
    Binding("Orrery.ModuleCompanionComponent::set_float6", &SetFloat<&Float<6>>),
    Binding("Orrery.ModuleCompanionComponent::get_float1", &GetFloat<&Float<1>>),
    Binding("Orrery.ModuleCompanionComponent::set_float1", &SetFloat<&Float<1>>),
    Binding("Orrery.ModuleCompanionComponent::get_float2", &GetFloat<&Float<2>>),
    Binding("Orrery.ModuleCompanionComponent::set_float2", &SetFloat<&Float<2>>),
    Binding("Orrery.ModuleCompanionComponent::get_vectorA", &GetVector<&VectorA>),
    Binding("Orrery.ModuleCompanionComponent::set_vectorA", &SetVector<&VectorA>),
    Binding("Orrery.ModuleCompanionComponent::get_vectorB", &GetVector<&VectorB>),
    Binding("Orrery.ModuleCompanionComponent::set_vectorB", &SetVector<&VectorB>),
    Binding("Orrery.ModuleCompanionComponent::get_reference1", &ModuleCompanion_GetReference1),
    Binding("Orrery.ModuleCompanionComponent::set_reference1", &ModuleCompanion_SetReference1),
    Binding("Orrery.ModuleCompanionComponent::set_furtherObject", &ModuleCompanion_SetFurtherObject),
    Binding("Orrery.ModuleCompanionComponent::get_flag1", &GetFlag<&Flag<1>>),
    Binding("Orrery.ModuleCompanionComponent::set_flag1", &SetFlag<&Flag<1>>),
    Binding("Orrery.ModuleCompanionComponent::get_flag3", &GetFlag<&Flag<3>>),
    Binding("Orrery.ModuleCompanionComponent::set_flag3", &SetFlag<&Flag<3>>),
    Binding("Orrery.ModuleCompanionComponent::get_flag4", &GetFlag<&Flag<4>>),
    Binding("Orrery.ModuleCompanionComponent::set_flag4", &SetFlag<&Flag<4>>),
    Binding("Orrery.ModuleCompanionComponent::get_flag5", &GetFlag<&Flag<5>>),
    Binding("Orrery.ModuleCompanionComponent::set_flag5", &SetFlag<&Flag<5>>),
    Binding("Orrery.ModuleCompanionComponent::get_flag2", &GetFlag<&Flag<2>>),
    Binding("Orrery.ModuleCompanionComponent::set_flag2", &SetFlag<&Flag<2>>),
    Binding("Orrery.ModuleCompanionComponent::get_slot1", &ModuleCompanion_GetSlot1),
    Binding("Orrery.ModuleCompanionComponent::set_slot1", &ModuleCompanion_SetSlot1),
    Binding("Orrery.ModuleCompanionComponent::GetSlotObjects", &ModuleCompanion_GetSlotObjects),
    Binding("Orrery.ModuleCompanionComponent::SetSlotObjects", &ModuleCompanion_SetSlotObjects),
    Binding("Orrery.ModuleCompanionComponent::GetWeights", &ModuleCompanion_GetWeights),
};

}  // namespace

// Position 1 is the second element, so the list needs at least two. With fewer the id stays 0 and
// is converted like an empty reference, without reading past the list.
ScriptObject* ModuleCompanion_GetReference1(ModuleCompanionComponent* component) {
    ModuleReferenceList& list = Require(component)->references;
    int32_t id = 0;
    if (list.Count() > 1) {
        ModuleReferenceRecord record{};
        id = list.Read(&record, 1)->instanceId;
    }
    return InstanceId_ToManagedWrapper(id);
}

// The list is grown to two elements before position 1 is written; a longer list keeps its length.
// The record's second member is set to 0, and there is no comparison with the reference already
// held.
void ModuleCompanion_SetReference1(ModuleCompanionComponent* component, ScriptObject* object) {
    Require(component);
    const ModuleReferenceRecord record{ManagedWrapper_ToInstanceId(object), 0};
    if (component->references.Count() < 2) component->ResizeReferences(2);
    component->SetReference(&record, 1);
}

// Stores the id alone: unlike the plain field setters it neither compares nor calls
// ModuleCompanion_Notify.
void ModuleCompanion_SetFurtherObject(ModuleCompanionComponent* component, ScriptObject* object) {
    Require(component)->objectId = ManagedWrapper_ToInstanceId(object);
}

ScriptObject* ModuleCompanion_GetSlot1(ModuleCompanionComponent* component) {
    return InstanceId_ToManagedWrapper(Require(component)->slots[0]);
}

// The object is converted to its id before ModuleCompanion_BeforeChange, which leaves only the two
// stores between the before and after calls. Both calls run even when the slot already holds the
// same id.
void ModuleCompanion_SetSlot1(ModuleCompanionComponent* component, ScriptObject* object) {
    Require(component);
    const int32_t id = ManagedWrapper_ToInstanceId(object);
    ModuleCompanion_BeforeChange();
    component->slots[0] = id;
    component->slotState = 0;
    ModuleCompanion_SlotsChanged(component);
}

// The caller's array is converted to ids first, which fixes the length limit and keeps the ids of
// positions that will not be overwritten. The ids are then turned back into objects in the same
// array.
int32_t ModuleCompanion_GetSlotObjects(ModuleCompanionComponent* component, ScriptObject* objects) {
    Require(component);
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, objects);
    LabeledArray<int32_t> converted;
    ConvertObjects(&converted, &held);
    LabeledArray<int32_t> list;
    LabeledArray_Init(list, kBindingTempLabel);
    LabeledArray_MoveAssign4(&list, &converted);
    int32_t written = 0;
    // Slots that are empty or no longer resolve are skipped and the rest close up. Slots {7, 0, 9,
    // 12} with 9 unresolved give 7 and 12 and return 2; with an array of length 1 the loop stops
    // after 7 and returns 1.
    for (int32_t slot = 0; slot < kCompanionSlotCount && static_cast<uint64_t>(written) < list.count; ++slot) {
        const int32_t id = component->slots[slot];
        if (Resolves(id)) list.data[written++] = id;
    }
    InstanceIdArray_ToManagedObjectsInPlace(&held, &list);
    LabeledArray_Free(list);
    LabeledArray_Free(converted);
    return written;
}

// Conversion comes before ModuleCompanion_BeforeChange, so a rejected element raises while the
// slots are still untouched.
void ModuleCompanion_SetSlotObjects(ModuleCompanionComponent* component, ScriptObject* objects, int32_t n) {
    Require(component);
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, objects);
    LabeledArray<int32_t> converted;
    ConvertObjects(&converted, &held);
    LabeledArray<int32_t> list;
    LabeledArray_Init(list, kBindingTempLabel);
    LabeledArray_MoveAssign4(&list, &converted);
    ModuleCompanion_BeforeChange();
    const auto length = static_cast<int32_t>(list.count);
    // The array length is applied before the slot limit: six objects with n = -1 give n = 6, then
    // 4. With n = 0 all the slots are cleared.
    if (n < 0 || n > length) n = length;
    if (n > kCompanionSlotCount) n = kCompanionSlotCount;
    for (int32_t slot = 0; slot < kCompanionSlotCount; ++slot) {
        // Zero ids from null elements are stored as they are, so gaps stay in the slots. Setting
        // [A, null, B] fills slots 0 and 2, and GetSlotObjects later returns A and B next to each
        // other if both still resolve.
        component->slots[slot] = slot < n ? list.data[slot] : 0;
        component->slotState = 0;
    }
    ModuleCompanion_SlotsChanged(component);
    LabeledArray_Free(list);
    LabeledArray_Free(converted);
}

// The weights are floats, while the binding array is typed as int32_t; memcpy moves their bits
// unchanged, where an element assignment would convert the values. An array of length 6 receives
// four weights and one of length 2 receives two.
int32_t ModuleCompanion_GetWeights(ModuleCompanionComponent* component, BindingArrayOut* weights) {
    Require(component);
    if (weights == nullptr) return 0;
    BindingArray<int32_t> binding{};
    BindingArray_Update(&binding, weights->data, weights->length, weights->length);
    const auto size = static_cast<int32_t>(binding.array.count);
    const int32_t k = size < kCompanionSlotCount ? size : kCompanionSlotCount;
    if (k > 0) std::memcpy(binding.array.data, component->weights, static_cast<size_t>(k) * sizeof(float));
    BindingArray_EndWrite4(&binding.array, weights);
    // Runs after the write-back, because BindingArray_EndWrite4 still needs the native elements.
    BindingArray_ReleaseWritten(binding.array, binding.written);
    return k;
}

BindingTable ModuleCompanionBindings_Table() { return kBindings; }
void ModuleCompanionBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
