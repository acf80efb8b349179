/*
 * Settings records and managed arrays from scripts are converted into native lists, then either
 * stored in an item source component or run as a batch. Each call collects conversion errors in
 * one error record and checks it before the engine sees anything. The lists made for a call belong
 * to it and are freed on the refusal path as well as on the normal one. An error raised by the
 * batch itself is reported only after that clean-up.
 */
#include "bindings/components/item_settings_bindings.h"

#include <cstring>

#include "objects/identity/change_notification.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

// Names the class an array element must have; the element check receives it together with the
// error record.
const ScriptArgDescriptor kEngineObjectValue = {"element", "Orrery", "Orrery", "Object"};

void ConvertSettings(ItemSettings* out, const ScriptItemSettings* in) {
    std::memcpy(out->valueBlock, in->valueBlock, sizeof out->valueBlock);
    // The record is the script's: its object field is read as an engine
    // object only when it names a live wrapper of one.
    const EngineObject* object = ManagedRecordField_ToNativeObject(&in->object);
    // Id 0 stands for no object, whether the script's field was null or named nothing usable.
    out->instanceId = object != nullptr ? object->instanceId : 0;
    out->word1 = in->word1;
    out->word2 = in->word2;
    std::memcpy(out->floats, in->floats, sizeof out->floats);
    // Any non-zero byte becomes 1, so the native flags hold only 0 or 1.
    for (int i = 0; i < 5; ++i) out->flags[i] = in->flags[i] != 0 ? 1 : 0;
}

// The count of a managed array, 0 for null.
uint32_t CountOf(ScriptObject* array, size_t elementSize) { return ManagedArray_CheckedLength(array, elementSize); }

void ConvertGroups(MarshalledArray<ItemGroupRecord>* out, ScriptObject* const* slot) {
    ScriptSlot_Store(&out->managed, *slot);
    const uint32_t count = CountOf(out->managed, sizeof(ScriptItemGroup));
    // A null or empty array leaves the list as it was initialised, with no allocation.
    if (count == 0) return;
    // Capacity for all elements is reserved once, so the appends in the loop need not grow the
    // list.
    if (out->array.Capacity() < count) LabeledArray_Realloc48(out->array, count);
    const auto* elements = reinterpret_cast<const ScriptItemGroup*>(ScriptArray_Data(out->managed));
    for (uint32_t i = 0; i < count; ++i) {
        // The new record gets its three numbers and an empty values list. That list must be
        // initialised with its label before the element's own managed array is bound to it.
        ItemGroupRecord* group = LabeledArray_EmplaceBack(out->array);
        *group = {elements[i].a, elements[i].b, elements[i].c, {}};
        LabeledArray_Init(group->values, kItemGroupValuesLabel);
        ScriptObject* values = nullptr;
        ScriptSlot_Store(&values, elements[i].values);
        ManagedArray_BindNative(&group->values, &values);
    }
}

template <class T>
void InitMarshalled(MarshalledArray<T>* marshalled) {
    // The struct has no constructor that sets this pointer, so it holds an indeterminate value
    // until this line. Initialise a marshalled array before converting into it or freeing it.
    marshalled->managed = nullptr;
    LabeledArray_Init(marshalled->array, kMemoryLabelTemp);
}

// The batch's three conversions into one error record, in order; false
// (after freeing all three) when any of them was refused.
struct BatchInputs {
    MarshalledArray<ItemGroupRecord> groups;
    MarshalledArray<int32_t> idsB;
    MarshalledArray<int32_t> idsC;

    void Free() {
        // The lists are released in the reverse of their declaration order. The groups need their
        // own destroy function because each group contains a further list.
        LabeledArray_Free(idsC.array);
        LabeledArray_Free(idsB.array);
        MarshalledItemGroups_Destroy(&groups);
    }
};

// Both batch entry points share this body. WithResult decides at compile time whether a result
// list is made and written back to out; without it, out is null and must not be used.
template <bool WithResult>
void RunBatch(uint64_t target, const ScriptItemSettings* scriptSettings, const ScriptSpan* span40,
              const ScriptSpan* span20, ScriptObject* groupArray, ScriptObject* arrayB, ScriptObject* arrayC,
              BindingArrayOut* out) {
    ScriptError error{};
    ItemSettings settings;
    ConvertSettings(&settings, scriptSettings);
    BatchInputs inputs;
    InitMarshalled(&inputs.groups);
    InitMarshalled(&inputs.idsB);
    InitMarshalled(&inputs.idsC);
    // The conversions take the address of a slot, so the three managed arguments are first stored
    // in local ones.
    ScriptObject* held[3] = {};
    ScriptSlot_Store(&held[0], groupArray);
    ScriptSlot_Store(&held[1], arrayB);
    ScriptSlot_Store(&held[2], arrayC);
    ConvertGroups(&inputs.groups, &held[0]);
    // Both id conversions run even if the first is refused, and the error is checked once after
    // them. The conversion of the groups takes no error record.
    ItemIdArray_FromScript(&inputs.idsB, &held[1], &error);
    ItemIdArray_FromScript(&inputs.idsC, &held[2], &error);
    // The lists are freed before the error is raised, since the code below relies on FatalError
    // not returning.
    if (ScriptError_IsPending(error)) {
        inputs.Free();
        FatalError(&error);
    }
    LabeledArray<int32_t> idsC, idsB;
    LabeledArray<ItemGroupRecord> groups;
    LabeledArray_Init(idsC, kMemoryLabelTemp);
    LabeledArray_Init(idsB, kMemoryLabelTemp);
    LabeledArray_Init(groups, kMemoryLabelTemp);
    // The converted lists are moved, not copied, into the ones handed to the batch. The inputs are
    // still freed at the end, whatever the moves left in them.
    LabeledArray_MoveAssign4(&idsC, &inputs.idsC.array);
    LabeledArray_MoveAssign4(&idsB, &inputs.idsB.array);
    ItemGroupArray_MoveAssign(&groups, &inputs.groups.array);
    LabeledArray<ItemRecord20> view20;
    LabeledArray<ItemRecord40> view40;
    // The 40-byte span comes first in the parameters but the 20-byte one is set up first here;
    // take care not to swap them.
    LabeledArray_InitView20(static_cast<ItemRecord20*>(span20->data), span20->count, &view20);
    LabeledArray_InitView40(static_cast<ItemRecord40*>(span40->data), span40->count, &view40);
    if constexpr (WithResult) {
        LabeledArray<int32_t> result;
        LabeledArray_Init(result, kMemoryLabelTemp);
        // A refused batch leaves result empty, and that empty list is still written back. The
        // error waits in the record until the end.
        ItemBatch_Execute(&result, target, &settings, &view40, &view20, &groups, &idsB, &idsC, &error);
        BindingArray_EndWrite4(&result, out, 0);
        LabeledArray_Free(result);
    } else {
        (void)out;
        ItemBatch_Execute(nullptr, target, &settings, &view40, &view20, &groups, &idsB, &idsC, &error);
    }
    LabeledArray_Free(view20);
    LabeledArray_Free(view40);
    ItemGroupArray_Destroy(&groups);
    LabeledArray_Free(idsB);
    LabeledArray_Free(idsC);
    inputs.Free();
    // Raising comes last, after all the lists are freed, because a raise would skip any clean-up
    // placed below it.
    Script_RaiseIfPending(error);
}

}  // namespace

// On a refusal the list keeps the ids converted so far, so the caller must check the error before
// using it and must free it in both cases.
void ItemIdArray_FromScript(MarshalledArray<int32_t>* out, ScriptObject* const* slot, ScriptError* error) {
    ScriptSlot_Store(&out->managed, *slot);
    const uint32_t count = CountOf(out->managed, kScriptReferenceSize);
    if (count == 0) return;
    if (out->array.Capacity() < count) LabeledArray_Realloc4(out->array, count);
    for (uint32_t i = 0; i < count; ++i) {
        ScriptObject** element = ScriptArray_ReferenceSlot(out->managed, i);
        // Null skips the class check and still takes a place in the list, so positions match the
        // managed array: an object with id 12, a null and an object with id 15 give 12, 0, 15.
        if (*element != nullptr && Script_CheckElement(element, error, &kEngineObjectValue)) return;
        LabeledArray_PushBack(out->array, ManagedWrapper_ToInstanceId(*element));
    }
}

void MarshalledItemGroups_Destroy(MarshalledArray<ItemGroupRecord>* groups) { ItemGroupArray_Destroy(&groups->array); }

void ItemBatch_Execute(LabeledArray<int32_t>* result, uint64_t, const ItemSettings* settings,
                       const LabeledArray<ItemRecord40>* records40, const LabeledArray<ItemRecord20>* records20,
                       const LabeledArray<ItemGroupRecord>* groups, const LabeledArray<int32_t>* idsB,
                       const LabeledArray<int32_t>* idsC, ScriptError* error) {
    // Every group value is checked before anything is collected, so a refusal leaves result
    // untouched. With three 20-byte records the values 0 to 2 pass, while 3 and -1 are refused.
    // The sign is tested before the cast to unsigned.
    for (const ItemGroupRecord& group : *groups)
        for (int32_t value : group.values)
            if (value < 0 || static_cast<uint64_t>(value) >= records20->count) {
                Script_MakeArgumentError(error, "Group value %d names no record of the batch", value);
                return;
            }
    // Without a result list the call does no more than the check above.
    if (result != nullptr) ItemBatch_Collect(result, settings, records40, records20, groups, idsB, idsC);
}

namespace script {

void ItemSourceComponent_SetFromSettings(ItemSourceComponent* component, const uint8_t* value16,
                                         const ScriptItemSettings* scriptSettings, ScriptObject* objects) {
    // All conversion happens before the first write to the component, so a refused array leaves
    // the component as it was.
    ScriptError error{};
    ItemSettings settings;
    ConvertSettings(&settings, scriptSettings);
    MarshalledArray<int32_t> ids;
    InitMarshalled(&ids);
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, objects);
    ItemIdArray_FromScript(&ids, &held, &error);
    if (ScriptError_IsPending(error)) {
        LabeledArray_Free(ids.array);
        FatalError(&error);
    }
    LabeledArray<int32_t> moved;
    LabeledArray_Init(moved, kMemoryLabelTemp);
    LabeledArray_MoveAssign4(&moved, &ids.array);
    std::memcpy(component->value16, value16, sizeof component->value16);
    component->sourceMode = kItemSourceModeSettings;
    component->settings = settings;
    // The id is copied into a reference of its own, so the setter does not get a pointer into the
    // settings it may update.
    const InstanceIdRef object{component->settings.instanceId};
    ItemSourceComponent_SetObject(component, &object);
    if (&moved != &component->ids) ItemSourceComponent_AssignIds(component, moved.data, moved.data + moved.count);
    // One notification covers the whole change, sent when the mode, the settings, the object and
    // the ids are all in place.
    ChangeNotify_Fire(component);
    LabeledArray_Free(moved);
    LabeledArray_Free(ids.array);
}

void ItemBatch_RunWithResult(uint64_t target, const ScriptItemSettings* settings, const ScriptSpan* span40,
                             const ScriptSpan* span20, ScriptObject* groups, ScriptObject* arrayB, ScriptObject* arrayC,
                             BindingArrayOut* out) {
    // Scripts that want the batch's output use this entry; the other one passes no result list,
    // and so nothing is collected.
    RunBatch<true>(target, settings, span40, span20, groups, arrayB, arrayC, out);
}
void ItemBatch_Run(uint64_t target, const ScriptItemSettings* settings, const ScriptSpan* span40,
                   const ScriptSpan* span20, ScriptObject* groups, ScriptObject* arrayB, ScriptObject* arrayC) {
    RunBatch<false>(target, settings, span40, span20, groups, arrayB, arrayC, nullptr);
}

}  // namespace script

namespace {
// The numbers in the descriptors count arguments from 0: 2 is the settings record, whose object
// field is a reference, and 3 is the array of objects.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY_WITH(ItemSourceComponent_SetFromSettings,
                             ReferenceWord<2, offsetof(ScriptItemSettings, object), EngineObject*>{},
                             ArrayArgument<3, EngineObject*>{}),
    ORRERY_SCRIPT_ENTRY(ItemBatch_RunWithResult),
    ORRERY_SCRIPT_ENTRY(ItemBatch_Run),
};
}  // namespace

BindingTable ItemSettingsBindings_Bindings() { return kBindings; }
void ItemSettingsBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
