/*
 * Moves data between managed arrays or lists and native arrays. Object arrays become instance ids
 * through the native pointer in each wrapper's first field, and ids become wrappers again through
 * the identity lookup. Four-byte values are copied as raw memory. The list functions work directly
 * on the managed list's items, size and version fields, so they have to keep those three
 * consistent themselves. BindingArray_EndWriteBytes hands a native byte result back through a
 * record whose status says how the data was delivered.
 */
#include "scripting/binding_array.h"

#include "objects/identity/instance_id_map.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// Object-array elements only need to be present here; their class is the
// runtime's business.
const ScriptArgDescriptor kObjectArrayElement = {"element", nullptr, nullptr, nullptr};

// The registered class of the wrappers an id array turns into: the engine
// object root.
constexpr size_t kObjectArrayElementClassIndex = 0;

ScriptClass* ObjectArrayElementClass() {
    // The cached class may be null, in which case the runtime's built-in engine object class is
    // used, so new arrays do not depend on the cache entry.
    ScriptClass* klass = ManagedClassCache_ByClassIndex(kObjectArrayElementClassIndex);
    return klass != nullptr ? klass : ScriptBuiltinClasses->engineObjectClass;
}

// Returns a reference into the object itself, so callers both read and assign through it. The list
// must not be null, and the offset must match the managed list's layout.
int32_t& ListSize(ScriptObject* list) {
    return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + kManagedListSizeOffset);
}
int32_t& ListVersion(ScriptObject* list) {
    return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + kManagedListVersionOffset);
}
// This is the address of the field, not the array, so a replacement array can be stored through
// ScriptSlot_Store like any other reference.
ScriptObject** ListItems(ScriptObject* list) {
    return reinterpret_cast<ScriptObject**>(reinterpret_cast<char*>(list) + kManagedListItemsOffset);
}

}  // namespace

bool ManagedArray_CheckElement(ScriptObject* const* address, ScriptError* error,
                               const ScriptArgDescriptor* argument) {
    return Script_CheckElement(address, error, argument);
}

void ManagedObjectArray_ToInstanceIds(LabeledArray<int32_t>* out, ScriptObject* const* slot, ScriptError* error,
                                      ScriptElementCheck check, const ScriptArgDescriptor* element) {
    // A null check or descriptor selects the defaults above, so callers need to pass them only for
    // stricter element rules.
    if (check == nullptr) check = &ManagedArray_CheckElement;
    if (element == nullptr) element = &kObjectArrayElement;
    LabeledArray<int32_t> ids;
    LabeledArray_Init(ids, kBindingTempLabel);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, *slot);
    const uint32_t length = ManagedArray_CheckedLength(array, kScriptReferenceSize);
    if (length != 0) {
        // Space for the full length is reserved up front because the loop writes through the raw
        // pointer; the count is set afterwards.
        LabeledArray_Reserve(ids, length, true);
        int32_t* converted = ids.data;
        uint32_t n = 0;
        // A check answers by the element's class, or its absence, alone: an
        // element of the class it last accepted needs no second asking. The
        // elements are read in place; nothing in the loop allocates, so the
        // collector cannot run between a read and its use.
        ScriptClass* accepted = nullptr;
        for (; n < length; ++n) {
            ScriptObject** address = ScriptArray_ReferenceSlot(array, n);
            ScriptObject* wrapper = *address;
            ScriptClass* klass = wrapper != nullptr ? ScriptRuntimeApi_ObjectClass(wrapper) : nullptr;
            // Absent elements are asked about each time. For elements of classes A, A, B, null, B
            // the check runs for the first A, the first B, the null and the last B, because
            // accepting the null clears the remembered class.
            if (klass == nullptr || klass != accepted) {
                // A true answer means refusal. The loop stops with n at the refused element, so
                // the ids before it are still delivered, and the check has the error record to
                // fill.
                if (check(address, error, element)) break;
                accepted = klass;
            }
            // If the check lets them through, an absent wrapper and a wrapper without a native
            // object both give id 0. No element is skipped, so an id has the same index as its
            // element.
            const EngineObject* native =
                wrapper != nullptr ? *static_cast<EngineObject* const*>(ScriptObject_FirstField(wrapper)) : nullptr;
            converted[n] = native != nullptr ? native->instanceId : 0;
        }
        ids.count = n;
    }
    // The output is replaced in one step, on a refusal too; what the temporary holds afterwards is
    // released.
    LabeledArray_MoveAssign(*out, ids);
    LabeledArray_Free(ids);
}

ScriptObject** InstanceIdArray_ToManagedObjects_C(ScriptObject** outSlot, const LabeledArray<int32_t>* ids) {
    const uint64_t n = ids->count;
    // Checked while the count is still 64 bits wide, since the cast for the new array would drop
    // the upper half.
    if (n > static_cast<uint64_t>(INT32_MAX))
        ManagedArray_RaiseBadLength("Object array", static_cast<int64_t>(n), INT32_MAX);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(),
                                                       ObjectArrayElementClass(), static_cast<uint32_t>(n)));
    for (uint64_t i = 0; i < n; ++i) {
        ScriptObject* wrapper = nullptr;
        ScriptSlot_Store(&wrapper, InstanceId_ToManagedWrapper(ids->data[i]));
        ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), wrapper);
    }
    // The caller's slot is written after the loop, so it does not receive a partly filled array.
    ScriptSlot_Store(outSlot, array);
    return outSlot;
}

void InstanceIdArray_ToManagedObjectsInPlace(ScriptObject* const* slot, const LabeledArray<int32_t>* ids) {
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, *slot);
    const uint64_t length = ManagedArray_CheckedLength(array, kScriptReferenceSize);
    // The shorter of the two lengths decides. Five ids into an array of three write three
    // elements; two ids leave the third element as it was.
    const uint64_t n = ids->count < length ? ids->count : length;
    for (uint64_t i = 0; i < n; ++i) {
        ScriptObject* wrapper = nullptr;
        ScriptSlot_Store(&wrapper, InstanceId_ToManagedWrapper(ids->data[i]));
        ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), wrapper);
    }
}

ScriptObject** ManagedArray_FromNative4(ScriptObject** outSlot, const LabeledArray<int32_t>* values) {
    // A null data pointer counts as empty whatever the count says, and the result is then an array
    // of length zero, not null.
    const uint64_t n = values->data != nullptr ? values->count : 0;
    if (n > static_cast<uint64_t>(INT32_MAX))
        ManagedArray_RaiseBadLength("Value array", static_cast<int64_t>(n), INT32_MAX);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(
        &array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), ScriptBuiltinClasses->int32Class,
                                          static_cast<uint32_t>(n)));
    if (n != 0) std::memcpy(ScriptArray_Data(array), values->data, n * sizeof(int32_t));
    ScriptSlot_Store(outSlot, array);
    return outSlot;
}

void* ManagedList_PrepareForNative(uint64_t count, ScriptObject* list, ScriptClass* elementClass) {
    if (list == nullptr) {
        static const ScriptArgDescriptor kList = {"list", nullptr, nullptr, nullptr};
        ScriptError error{};
        Script_MakeNullReferenceError(&error, &kList);
        FatalError(&error);
    }
    if (count > static_cast<uint64_t>(INT32_MAX))
        ManagedArray_RaiseBadLength("List", static_cast<int64_t>(count), INT32_MAX);
    ScriptObject* items = nullptr;
    ScriptSlot_Store(&items, *ListItems(list));
    const uint32_t length = ManagedArray_CheckedLength(items, 0);
    ListSize(list) = static_cast<int32_t>(count);
    // The items array is replaced only when it is too short, and its old contents are not carried
    // over, because the caller is expected to write the first count elements. A longer array is
    // kept, along with whatever lies beyond count.
    if (length < count) {
        ScriptSlot_Store(&items, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), elementClass,
                                                           static_cast<uint32_t>(count)));
        ScriptSlot_Store(ListItems(list), items);
    }
    ++ListVersion(list);
    // The pointer can be null when the list has no items array and count is zero, so a caller must
    // not write through it in that case.
    return items != nullptr ? ScriptArray_Data(items) : nullptr;
}

void ManagedList_AppendObjects(ScriptObject* list, EngineObject* const* objects, uint64_t count) {
    if (list == nullptr) {
        static const ScriptArgDescriptor kList = {"list", nullptr, nullptr, nullptr};
        ScriptError error{};
        Script_MakeNullReferenceError(&error, &kList);
        FatalError(&error);
    }
    const int32_t size = ListSize(list);
    // A negative size has to be caught before the cast below, which would turn it into a huge
    // unsigned number.
    if (size < 0) ManagedArray_RaiseBadLength("List size", size, 0);
    const uint64_t total = static_cast<uint64_t>(size) + count;
    if (total > static_cast<uint64_t>(INT32_MAX))
        ManagedArray_RaiseBadLength("List", static_cast<int64_t>(total), INT32_MAX);
    ScriptObject* items = nullptr;
    ScriptSlot_Store(&items, *ListItems(list));
    const uint32_t length = ManagedArray_CheckedLength(items, kScriptReferenceSize);
    // Growth is to the exact total, with no spare room. With size 3, room for 4 and 2 objects to
    // add, a new array of 5 is made, the 3 old elements are copied and the new ones go to indices
    // 3 and 4.
    if (length < total) {
        ScriptObject* grown = nullptr;
        ScriptSlot_Store(&grown, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(),
                                                           ObjectArrayElementClass(), static_cast<uint32_t>(total)));
        // The size field and the array are separate values, so the copy is limited to the shorter
        // one and cannot read past the old array.
        const uint32_t kept = static_cast<uint32_t>(size) < length ? static_cast<uint32_t>(size) : length;
        for (uint32_t i = 0; i < kept; ++i)
            ScriptSlot_Store(ScriptArray_ReferenceSlot(grown, i), *ScriptArray_ReferenceSlot(items, i));
        ScriptSlot_Store(&items, grown);
        ScriptSlot_Store(ListItems(list), items);
    }
    for (uint64_t i = 0; i < count; ++i) {
        // The wrapper is kept in a slot of its own while the next one is made.
        ScriptObject* wrapper = nullptr;
        NativeToManagedObject(&wrapper, objects[i]);
        ScriptSlot_Store(ScriptArray_ReferenceSlot(items, static_cast<uint64_t>(size) + i), wrapper);
    }
    // The size is raised after the new elements are in place, so it does not cover slots that are
    // still unfilled.
    ListSize(list) = static_cast<int32_t>(total);
    ++ListVersion(list);
}

void ManagedList_AssignFromArray4(ScriptObject* list, ScriptClass* elementClass,
                                  const LabeledArray<int32_t>* values) {
    // elementClass has to describe four-byte elements, since the copy moves four bytes per value
    // into the array made from it.
    void* items = ManagedList_PrepareForNative(values->count, list, elementClass);
    if (values->count != 0) std::memcpy(items, values->data, values->count * sizeof(int32_t));
}

void* LabeledArray8_SizeToManagedArray(LabeledArray<uint64_t>* array, ScriptObject* managedArray) {
    const uint32_t length = ManagedArray_CheckedLength(managedArray, sizeof(uint64_t));
    if (length > array->Capacity()) LabeledArray_Reserve(*array, length, true);
    // This sets the size without copying any elements. The caller fills the native array from the
    // returned pointer, which is null for a null managed array.
    array->count = length;
    return managedArray != nullptr ? ScriptArray_Data(managedArray) : nullptr;
}

void BindingArray_EndWriteBytes(const LabeledArray<uint8_t>* source, BindingArrayOut* bound, bool readOnly) {
    // Nothing can have been written to a read-only source, so the record's data and length stay as
    // they are and the status alone changes.
    if (readOnly) {
        bound->status = kBindingArrayReadOnlySource;
        return;
    }
    const uint64_t n = source->count;
    const int32_t oldLength = bound->length;
    // Checked before anything changes, so a raise leaves the record as it was.
    if (n > static_cast<uint64_t>(INT32_MAX)) ManagedArray_RaiseBadLength("Byte array result", static_cast<int64_t>(n), INT32_MAX);
    if (oldLength < 0) ManagedArray_RaiseBadLength("Byte array record", oldLength, 0);
    bound->length = static_cast<int32_t>(n);
    if (n == 0) {
        bound->status = kBindingArrayEmpty;
        return;
    }
    // An unchanged length leaves the status alone, so a result of the same size written in place
    // reports nothing new.
    if (static_cast<uint64_t>(oldLength) != n) bound->status = kBindingArrayCopied;
    // The native code worked directly in the bound memory, so the bytes are already there; the
    // length and status above are still needed in case it shrank.
    if (bound->data == source->data) return;
    // The old length is the room available, as bound->length already holds the new one. With room
    // for 8, a result of 5 is copied in place; with room for 4, a result of 6 goes to a new block.
    if (bound->data != nullptr && static_cast<uint64_t>(oldLength) >= n) {
        std::memcpy(bound->data, source->data, n);
        return;
    }
    // The record now points at a temporary copy of its own, so it does not depend on the source
    // array's lifetime. The adopted status replaces the copied one set above.
    bound->data = LabeledBlob_CreateCopy(source->data, n, kMemoryLabelTemp);
    bound->status = kBindingArrayAdopted;
}

}  // namespace orrery
