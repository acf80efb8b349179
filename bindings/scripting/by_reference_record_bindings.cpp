#include "bindings/scripting/by_reference_record_bindings.h"

#include <cstring>

#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/object_record_exchange.h"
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

// A managed reference as the engine sees it: read from a barriered copy.
EngineObject* NativeOf(ScriptObject* reference) {
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, reference);
    return held != nullptr ? ManagedToNativeObject(held) : nullptr;
}
// A native object back into a script field, through a barriered local slot.
void StoreWrapper(ScriptObject** field, EngineObject* object) {
    ScriptObject* wrapper = nullptr;
    if (object != nullptr) NativeToManagedObject(&wrapper, object);
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, wrapper);
    ScriptSlot_Store(field, held);
}

struct ObjectPairGuard {
    ObjectPairRecord* record;
    ObjectPairTwin twin;
    uint8_t active;
};

// Runs once the twin is complete, also before an error is raised.
void ObjectPairRecord_WriteBack(ObjectPairGuard* guard) {
    if (guard->record == nullptr || guard->active == 0) return;
    ObjectPairRecord* record = guard->record;
    std::memcpy(record->blockA, guard->twin.blockA, sizeof record->blockA);
    StoreWrapper(&record->a, guard->twin.a);
    StoreWrapper(&record->b, guard->twin.b);
    record->value = guard->twin.value;
    std::memcpy(record->blockB, guard->twin.blockB, sizeof record->blockB);
    record->flag = guard->twin.flag != 0 ? 1 : 0;
}

}  // namespace

namespace script {

void ObjectPairRecord_Exchange(void* first, void* second, int32_t third, ObjectPairRecord* record) {
    Script_RequireObject(record, "record");
    ObjectPairGuard guard{record, {}, 0};
    std::memcpy(guard.twin.blockA, record->blockA, sizeof record->blockA);
    guard.twin.a = NativeOf(record->a);
    guard.twin.b = NativeOf(record->b);
    guard.twin.value = record->value;
    std::memcpy(guard.twin.blockB, record->blockB, sizeof record->blockB);
    guard.twin.flag = record->flag != 0 ? 1 : 0;
    guard.active = 1;
    ScriptError error{};
    ObjectPairRecord_Process(first, second, third, &guard.twin, &error);
    ObjectPairRecord_WriteBack(&guard);
    if (error.exception != nullptr || error.detail != 0) FatalError(&error);
}

// The target is the address of the managed value whose first word is the native object.
void ObjectRecord_Exchange(const void* target, int32_t value, ObjectRecord68* record) {
    Script_RequireObject(target, "target");
    Script_RequireObject(record, "record");
    EngineObject* object;
    std::memcpy(&object, target, sizeof object);
    ObjectRecord68Twin twin{};
    twin.object = NativeOf(record->object);
    twin.value = record->value;
    std::memcpy(twin.block, record->block, sizeof twin.block);
    twin.wide = record->wide;
    twin.flag = record->flag != 0 ? 1 : 0;
    twin.c = record->c;
    twin.d = record->d;
    ObjectRecord_Process(object, value, &twin);
    StoreWrapper(&record->object, twin.object);
    record->value = twin.value;
    std::memcpy(record->block, twin.block, sizeof twin.block);
    record->wide = twin.wide;
    record->flag = twin.flag != 0 ? 1 : 0;
    record->c = twin.c;
    record->d = twin.d;
}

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
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(ObjectPairRecord_Exchange, 0, 1, 3),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(ObjectRecord_Exchange, 0, 2),
};

}  // namespace

BindingTable ByReferenceRecordBindings_Bindings() { return kBindings; }
void ByReferenceRecordBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
