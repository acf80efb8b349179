/*
 * Carries native results back into managed storage: an engine object's wrapper, three arrays, or
 * the contents of five lists. The managed side is written only when the guard has its target and
 * its flag is set, but the two list guards free their native lists either way.
 */
#include "scripting/write_back_guards.h"

#include <cstring>

#include "scripting/native_object_wrapper.h"

namespace orrery {

void ScriptSelfRef_Begin(ScriptSelfRefGuard* guard, ScriptObject** slot) {
    guard->slot = slot;
    // The native object is taken now and kept, so the write-back wraps guard->native whatever the
    // slot holds by then.
    guard->native = ManagedRecordField_ToNativeObject(slot);
    guard->active = true;
}

void ScriptSelfRef_WriteBack(ScriptSelfRefGuard* guard) {
    if (guard->slot == nullptr || !guard->active) return;
    ScriptObject* local = nullptr;
    if (guard->native != nullptr) {
        NativeToManagedObject(&local, guard->native);
    } else {
        ScriptSlot_Store(&local, nullptr);
    }
    ScriptSlot_Store(guard->slot, local);
}

void IdAndValueArraysOut_Finish(IdAndValueArraysGuard* guard) {
    if (guard->destination != nullptr && guard->engaged) {
        ScriptObject* local = nullptr;
        // One local serves all three results, so each must be stored in its field before the next
        // conversion overwrites it.
        InstanceIdArray_ToManagedObjects_C(&local, &guard->ids);
        ScriptSlot_Store(&guard->destination[0], local);
        ManagedArray_FromNative4(&local, &guard->valuesA);
        ScriptSlot_Store(&guard->destination[1], local);
        ManagedArray_FromNative4(&local, &guard->valuesB);
        ScriptSlot_Store(&guard->destination[2], local);
    }
    LabeledArray_Free(guard->valuesB);
    LabeledArray_Free(guard->valuesA);
    LabeledArray_Free(guard->ids);
}

void RecordLists_ToManaged(const FiveArraysRecord* native, ScriptObject* destination,
                           ScriptClass* elementClass) {
    // The table and the cast below select the header's template, which takes one class per list,
    // rather than this overload again.
    ScriptClass* const classes[5] = {elementClass, elementClass, elementClass, elementClass, elementClass};
    RecordLists_ToManaged(native, static_cast<ManagedFiveLists*>(ScriptObject_FirstField(destination)), classes);
}

void FiveArraysOut_Finish(FiveArraysGuard* guard) {
    if (guard->destination != nullptr && guard->engaged) {
        RecordLists_ToManaged(&guard->record, guard->destination, ScriptBuiltinClasses->int32Class);
    }
    // The test comes before the decrement, so the body sees 4, 3, 2, 1, 0 and the wrapped index is
    // never used.
    for (size_t i = 5; i-- > 0;) LabeledArray_Free(guard->record.lists[i]);
}

}  // namespace orrery
