/*
 * Converts arrays of object references between script memory and native storage, and checks the
 * lengths and record addresses that scripts supply. Paths that read or fill an existing managed
 * array first pass it through ManagedArray_CheckedLength, and its answer then bounds their loops.
 * Element faults met by the validated conversions are left in the caller's error slot, while bad
 * lengths, sizes and addresses are raised through FatalError and do not return. Managed references
 * are held in local slots and stored through ScriptSlot_Store or GcWriteBarrier, because making
 * wrappers or arrays can start a collection. The list functions also clear slots past the new
 * size, so that dropped items keep no objects alive.
 */
#include "scripting/managed_arrays.h"

#include <algorithm>

#include "objects/identity/instance_id_map.h"
#include "scripting/binding_array.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// Elements of object arrays must be live engine object wrappers.
const ScriptArgDescriptor kObjectElement = {"element", "Orrery", "Orrery", "Object"};
// Elements of runtime object arrays only need to be present.
const ScriptArgDescriptor kRuntimeObjectElement = {"element", nullptr, nullptr, nullptr};

// Reads the first field with no check of its own, so the caller must pass a non-null object that
// really is a wrapper. The answer is null when the wrapper's object is gone.
void* WrapperNativePointer(ScriptObject* wrapper) {
    return *static_cast<void**>(ScriptObject_FirstField(wrapper));
}

// Shared loop of the two validated conversions; convert is called for non-null elements only. A
// failed check breaks out instead of returning, so the target still receives the elements
// converted so far: if element 2 fails, it ends with two entries and the error is set. Callers
// must therefore look at the error and not at the count.
template <class Convert>
void ValidatedConversion(LabeledArray<void*>* target, ScriptObject* const* slot, ScriptError* error,
                         const ScriptArgDescriptor* descriptor, Convert convert) {
    LabeledArray<void*> working;
    LabeledArray_Init(working, kBindingTempLabel);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, *slot);
    const uint32_t length = ManagedArray_CheckedLength(array, kScriptReferenceSize);
    if (length != 0) {
        LabeledArray_Reserve(working, length, true);
        for (uint32_t i = 0; i < length; ++i) {
            ScriptObject** element = ScriptArray_ReferenceSlot(array, i);
            if (Script_CheckElement(element, error, descriptor)) break;
            // The null entry is pushed before the value is looked at, so entry i always belongs to
            // element i. The reference stays good until it is filled, as nothing else is pushed in
            // between.
            void*& entry = LabeledArray_PushBack(working, static_cast<void*>(nullptr));
            ScriptObject* value = nullptr;
            ScriptSlot_Store(&value, *element);
            if (value != nullptr) entry = convert(value);
        }
    }
    LabeledArray_MoveAssign(*target, working);
    LabeledArray_Free(working);
}

}  // namespace

void ManagedArray_RaiseBadLength(const char* what, int64_t length, int64_t limit) {
    ScriptError error{};
    // The limit is used for non-negative lengths only, which is why callers reporting a negative
    // one pass 0.
    if (length < 0) {
        Script_MakeArgumentError(&error, "%s: length %lld is negative", what, static_cast<long long>(length));
    } else {
        Script_MakeArgumentError(&error, "%s: length %lld exceeds %lld", what, static_cast<long long>(length),
                                 static_cast<long long>(limit));
    }
    FatalError(&error);
}

bool ManagedArray_HoldsElements(const void* data, int64_t count, uint64_t elementBytes) {
    if (count < 0) return false;
    if (data == nullptr || count == 0 || elementBytes == 0 || g_scriptRuntime.ScriptRuntime_BytesAfter == nullptr)
        return true;
    const int64_t room = g_scriptRuntime.ScriptRuntime_BytesAfter(data);
    // Dividing the room avoids the overflow that count * elementBytes could have. With 40 bytes of
    // room and 12-byte elements the quotient is 3, so a count of 3 passes and 4 fails. A negative
    // room means that the address lies in none of the runtime's arrays.
    return room >= 0 && static_cast<uint64_t>(count) <= static_cast<uint64_t>(room) / elementBytes;
}

void ManagedArray_RequireElements(const char* what, const void* data, int64_t count, uint64_t elementBytes) {
    if (count < 0) ManagedArray_RaiseBadLength(what, count, 0);
    if (ManagedArray_HoldsElements(data, count, elementBytes)) return;
    // BytesAfter can be called without a null test here: ManagedArray_HoldsElements answers true
    // when the runtime lacks it, and negative counts were raised above. The room is asked for
    // again only to choose the message.
    const int64_t room = g_scriptRuntime.ScriptRuntime_BytesAfter(data);
    ScriptError error{};
    if (room < 0) {
        Script_MakeArgumentError(&error, "%s: its data lies in none of the runtime's arrays", what);
    } else {
        Script_MakeArgumentError(&error, "%s: length %lld runs past the end of its array", what,
                                 static_cast<long long>(count));
    }
    FatalError(&error);
}

// Any object may come where an array is expected; only an array has a
// length word to read (any other object's element size answers 0).
void ManagedArray_RequireArray(ScriptObject* object) {
    if (object == nullptr || g_scriptRuntime.ScriptRuntime_ArrayElementSize(object) != 0) return;
    ScriptError error{};
    Script_MakeArgumentError(&error, "Managed object of class %s is not an array",
                             ScriptRuntimeApi_TypeName(ScriptRuntimeApi_ObjectClass(object)));
    FatalError(&error);
}

// The order of the checks matters: the object must be known to be an array before its length word
// is read, and the length must be known not to be negative before it is cast, since -1 would
// become 4294967295.
uint32_t ManagedArray_CheckedLength(ScriptObject* array, uint32_t elementSize) {
    if (array == nullptr) return 0;
    ManagedArray_RequireArray(array);
    const uint32_t actualSize = g_scriptRuntime.ScriptRuntime_ArrayElementSize(array);
    const int32_t length = ScriptArray_RawLength(array);
    if (length < 0) ManagedArray_RaiseBadLength("Managed array", length, 0);
    if (elementSize != 0 && actualSize != elementSize) {
        ScriptError error{};
        Script_MakeArgumentError(&error,
                                 "Managed array has %u-byte elements where %u-byte elements are expected",
                                 actualSize, elementSize);
        FatalError(&error);
    }
    const uint32_t capacity = g_scriptRuntime.ScriptRuntime_ArrayCapacity(array);
    // A length word larger than the storage would carry the callers' loops past the array's end.
    if (static_cast<uint32_t>(length) > capacity)
        ManagedArray_RaiseBadLength("Managed array", length, capacity);
    return static_cast<uint32_t>(length);
}

void ManagedObjectArray_ToNativePointersValidated(LabeledArray<void*>* target, ScriptObject* const* slot,
                                                  ScriptError* error) {
    ValidatedConversion(target, slot, error, &kObjectElement, &WrapperNativePointer);
}

void ManagedObjectArray_ToNativeValidated(LabeledArray<void*>* target, ScriptObject* const* slot,
                                          ScriptError* error) {
    ValidatedConversion(target, slot, error, &kRuntimeObjectElement, [](ScriptObject* value) {
        // The first field holds a handle word here, not a native pointer, so the runtime has to
        // translate it.
        return g_scriptRuntime.ScriptRuntime_HandleFromObject(
            *static_cast<uintptr_t*>(ScriptObject_FirstField(value)));
    });
}

// Only the number of ids is used, not their values; the pointers come from the wrappers at the
// same positions. Three ids over an array of five elements give three pointers.
LabeledArray<void*>* ManagedObjectArray_ToNativePointers(ObjectArrayBinding* binding,
                                                         LabeledArray<void*>* target) {
    LabeledArray_Init(*target, kBindingTempLabel);
    const uint64_t n = binding->ids.count;
    if (n == 0) return target;
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, binding->array);
    const uint32_t length = ManagedArray_CheckedLength(array, kScriptReferenceSize);
    // A null array has length 0, so it raises here as soon as there is one id.
    if (n > length) ManagedArray_RaiseBadLength("Object array", static_cast<int64_t>(n), length);
    LabeledArray_Reserve(*target, n, true);
    for (uint64_t i = 0; i < n; ++i) {
        void*& entry = LabeledArray_PushBack(*target, static_cast<void*>(nullptr));
        ScriptObject* value = nullptr;
        ScriptSlot_Store(&value, *ScriptArray_ReferenceSlot(array, i));
        if (value != nullptr) entry = WrapperNativePointer(value);
    }
    return target;
}

int32_t InstanceIdArray_FillManaged(ScriptObject* array, const LabeledArray<int32_t>* ids) {
    const uint64_t n = ids->count;
    const uint32_t length = ManagedArray_CheckedLength(array, kScriptReferenceSize);
    // Checked before the first store, so a raise leaves the array unchanged. Elements past the
    // last id are not touched; a caller that wants them null clears them itself.
    if (n > length) ManagedArray_RaiseBadLength("Object array", static_cast<int64_t>(n), length);
    for (uint64_t i = 0; i < n; ++i) {
        const int32_t id = ids->data[i];
        EngineObject* object = id == 0 ? nullptr : ResolveInstanceId(&id);
        ScriptObject* wrapper = nullptr;
        NativeToManagedObject(&wrapper, object);
        // The element's address is taken after the wrapper is made, because making it may collect.
        ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), wrapper);
    }
    return static_cast<int32_t>(n);
}

void LabeledBlob_Release(LabeledBlob* blob) {
    if (blob == nullptr) return;
    // A blob whose storage has its own release carries it in its third word.
    if (blob->third != 0) {
        reinterpret_cast<LabeledBlobFreeCallback>(blob->third)(blob);
    } else {
        MemoryLabel_Release(blob->data, blob->label, __FILE__, __LINE__);
    }
    // The holder goes last, as both branches read the blob. A free callback must release the
    // storage only, not the blob itself.
    MemoryLabel_Release(blob, kMemoryLabelTemp, __FILE__, __LINE__);
}

// The wrappers' element class: the engine object base, which every wrapper
// class derives from.
ScriptObject** NativeToManaged_Store(ScriptObject** slot, const LabeledArray<EngineObject*>* objects) {
    // Cleared first, so a raise leaves null in the slot; the new array is stored there only once
    // it is filled.
    ScriptSlot_Store(slot, nullptr);
    if (objects->count > static_cast<uint64_t>(INT32_MAX)) {
        ManagedArray_RaiseBadLength("Object array", static_cast<int64_t>(objects->count), INT32_MAX);
    }
    ScriptClass* elementClass =
        ScriptBuiltinClasses != nullptr ? ScriptBuiltinClasses->engineObjectClass : nullptr;
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), elementClass,
                                                       static_cast<uint32_t>(objects->count)));
    auto** elements = reinterpret_cast<ScriptObject**>(ScriptArray_Data(array));
    for (uint64_t i = 0; i < objects->count; ++i) {
        ScriptObject* wrapper = nullptr;
        NativeToManagedObject(&wrapper, objects->data[i]);
        GcWriteBarrier(array, &elements[i], wrapper);
    }
    ScriptSlot_Store(slot, array);
    return slot;
}

void NamedEntryArray_CopyAt(const LabeledArray<KeyTextEntry>* list, int32_t index, KeyTextEntry* out) {
    const KeyTextEntry& source = list->data[index];
    // The text passes through a temporary, so the source entry is no longer read once out is being
    // written.
    KeyTextEntry local;
    local.key = source.key;
    ShortString_InitWithLabel(local.text, source.text.label);
    ShortString_Assign(local.text, ShortString_CStr(source.text), ShortString_Size(source.text));
    out->key = local.key;
    ShortString_Assign(out->text, ShortString_CStr(local.text), ShortString_Size(local.text));
    ShortString_Destroy(local.text);
}

void ManagedArray_Resize(ManagedListItems* list, ScriptClass* elementClass, uint32_t n) {
    ScriptObject* items = nullptr;
    ScriptSlot_Store(&items, list->items);
    const uint32_t capacity = ManagedArray_CheckedLength(items, kScriptReferenceSize);
    if (capacity < n) {
        ScriptSlot_Store(&items, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), elementClass, n));
        ScriptSlot_Store(&list->items, items);
    } else if (list->size > 0) {
        // The old size is capped by the real capacity, so a wrong size word cannot lead past the
        // items. With size 10, capacity 16 and n 4, elements 4 to 9 are cleared; when the list
        // grows within its capacity the loop does nothing.
        const uint32_t old = static_cast<uint32_t>(list->size) < capacity ? static_cast<uint32_t>(list->size) : capacity;
        for (uint32_t i = n; i < old; ++i) ScriptSlot_Store(ScriptArray_ReferenceSlot(items, i), nullptr);
    }
    // Only the size is written; the list's version word is left as it was.
    list->size = static_cast<int32_t>(n);
}

void ManagedList_WriteInstanceObjects(ScriptObject* list, const int32_t* ids, uint32_t count) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, list);
    ScriptClass* elementClass =
        ScriptBuiltinClasses != nullptr ? ScriptBuiltinClasses->engineObjectClass : nullptr;
    // Must be read before the list is prepared for the new count, since it tells which old items
    // have to be cleared.
    const int32_t oldSize =
        held != nullptr ? *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(held) + kManagedListSizeOffset)
                        : 0;
    ManagedList_PrepareForNative(count, held, elementClass);
    // Fetched after the prepare call, so that the array the list holds from then on is the one
    // filled.
    ScriptObject* items =
        *reinterpret_cast<ScriptObject**>(reinterpret_cast<char*>(held) + kManagedListItemsOffset);
    // Items past the new size keep no objects alive.
    const uint32_t capacity = ManagedArray_CheckedLength(items, 0);
    // A negative old size counts as 0. With old size 7, count 3 and capacity 8, elements 3 to 6
    // become null.
    for (uint32_t i = count; i < std::min(static_cast<uint32_t>(std::max(oldSize, 0)), capacity); ++i)
        ScriptSlot_Store(ScriptArray_ReferenceSlot(items, i), nullptr);
    // Wraps the caller's ids without copying them. The low bit of the capacity word marks borrowed
    // storage and the rest is the capacity, so 5 ids give 11. Casting away const is harmless
    // because InstanceIdArray_FillManaged only reads the ids.
    LabeledArray<int32_t> view{};
    view.data = const_cast<int32_t*>(ids);
    view.count = count;
    view.capacityWord = uint64_t{count} * 2 + 1;  // borrowed
    if (count != 0) InstanceIdArray_FillManaged(items, &view);
}

}  // namespace orrery
