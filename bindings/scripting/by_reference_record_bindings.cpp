#include "bindings/scripting/by_reference_record_bindings.h"

#include "scripting/managed_arrays.h"
#include "scripting/managed_strings.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

constexpr MemoryLabel kTwinTextLabel = 75;

// The twin's write-back, tied to the call: it runs once the twin is
// complete, whether the copy succeeded or not.
struct KeyTextGuard {
    KeyTextRecord* record;
    KeyTextEntry twin;
    uint8_t active;
};

void KeyTextGuard_WriteBack(KeyTextGuard* guard) {
    if (guard->record == nullptr || guard->active == 0) return;
    guard->record->key = guard->twin.key;
    ScriptObject* text = nullptr;
    ShortString_ToScriptString(&text, &guard->twin.text);
    ScriptSlot_Store(&guard->record->text, text);
}

}  // namespace

namespace script {

// An index outside the list leaves the script's record as it was and raises
// the index error, the twin's text released first.
void KeyTextRecord_CopyAt(const LabeledArray<KeyTextEntry>* list, int32_t index, KeyTextRecord* record) {
    KeyTextGuard guard{record, {}, 0};
    guard.twin.key = record->key;
    ShortString_InitWithLabel(guard.twin.text, kTwinTextLabel);
    if (record->text != nullptr) ShortString_AssignFromScriptString(&guard.twin.text, &record->text);
    if (index < 0 || static_cast<uint64_t>(index) >= list->count) {
        ShortString_Destroy(guard.twin.text);
        ScriptError error{};
        Script_MakeIndexRangeError(&error, index, static_cast<int64_t>(list->count));
        FatalError(&error);
    }
    guard.active = 1;
    NamedEntryArray_CopyAt(list, index, &guard.twin);
    KeyTextGuard_WriteBack(&guard);
    ShortString_Destroy(guard.twin.text);
}

}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(KeyTextRecord_CopyAt),
};

}  // namespace

BindingTable ByReferenceRecordBindings_Bindings() { return kBindings; }
void ByReferenceRecordBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
