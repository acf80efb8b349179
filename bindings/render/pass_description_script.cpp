/*
 * Converts a pass description between the managed record and the native PassDescription. Lists go
 * through CopyManaged and StoreManaged, which copy the elements so that neither side depends on
 * the other's storage; the fixed blocks move as raw bytes and the flags as 0 or 1. Both directions
 * pair the same fields, so a change to one has to be mirrored in the other.
 */
#include "bindings/render/pass_description_script.h"

#include <cstring>

#include "scripting/managed_arrays.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

// The managed array's elements copied into the list (which keeps its label).
template <class T>
void CopyManaged(LabeledArray<T>& list, ScriptObject* const* slot) {
    // The view serves only to give AssignRange a begin and an end over the managed elements; the
    // list receives its own copy.
    LabeledArray<T> view;
    LabeledArray_Init(view, kBindingTempLabel);
    ManagedArray_BindNative(&view, slot);
    LabeledArray_AssignRange(list, view.begin(), view.end());
    LabeledArray_FreeAndReset(view);
}

template <class T>
void StoreManaged(ScriptObject** field, const LabeledArray<T>& list, const char* className) {
    ScriptClass* klass = nullptr;
    Script_FindClass(&klass, kPassClassImage, kPassClassNamespace, className);
    if (klass == nullptr) {  // the script side does not define the list's class
        ScriptSlot_Store(field, nullptr);
        return;
    }
    // A list without storage counts as empty whatever its count says, so nothing is copied from a
    // null pointer.
    const uint64_t count = list.data != nullptr ? list.count : 0;
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), klass,
                                                       static_cast<uint32_t>(count)));
    if (array != nullptr) {
        if (count != 0) std::memcpy(ScriptArray_Data(array), list.data, count * sizeof(T));
        // Clears the tail of an array that came back longer than asked for: with count 2 and
        // length 3, element 2 is zeroed.
        const auto length = static_cast<uint64_t>(ScriptArray_RawLength(array));
        if (length > count)
            std::memset(ScriptArray_Data(array) + count * sizeof(T), 0, (length - count) * sizeof(T));
    }
    // Stored last, so the field never refers to a half-filled array; a failed allocation stores
    // null.
    ScriptSlot_Store(field, array);
}

}  // namespace

void PassDescription_FromManaged(PassDescription* record, const ManagedPassRecord* managed) {
    CopyManaged(record->firstList, &managed->lists[0]);
    CopyManaged(record->attachments, &managed->lists[1]);
    CopyManaged(record->secondList, &managed->lists[2]);
    // The managed fields set the sizes: 96, 8 and 52 bytes (13 settings of 4).
    std::memcpy(record->targetStates, managed->fixed, sizeof managed->fixed);
    std::memcpy(&record->group16, managed->group, sizeof managed->group);
    std::memcpy(record->settings, managed->settings, sizeof managed->settings);
    for (int i = 0; i < 5; ++i) record->flags[i] = managed->flags[i] != 0 ? 1 : 0;
}

void PassDescription_ToManaged(ManagedPassRecord* managed, const PassDescription* record) {
    StoreManaged(&managed->lists[0], record->firstList, kPassListClassNames[0]);
    StoreManaged(&managed->lists[1], record->attachments, kPassListClassNames[1]);
    StoreManaged(&managed->lists[2], record->secondList, kPassListClassNames[2]);
    std::memcpy(managed->fixed, record->targetStates, sizeof managed->fixed);
    std::memcpy(managed->group, &record->group16, sizeof managed->group);
    std::memcpy(managed->settings, record->settings, sizeof managed->settings);
    for (int i = 0; i < 5; ++i) managed->flags[i] = record->flags[i] != 0 ? 1 : 0;
}

}  // namespace orrery
