// Arrays across the runtime boundary. A managed array that comes in is lent to
// the engine as a LabeledArray borrowing the managed buffer; an array the
// engine fills goes back through the runtime's BindingArrayOut with a status
// saying whether it was copied in place, must be copied from the native
// elements, or is handed over in a LabeledBlob. Arrays of engine objects are
// converted element by element between wrappers and native pointers.
//
// Lengths read from the managed side are checked before anything is read or
// written: a negative length, one larger than the storage it describes, or
// elements of the wrong size raise an error into the script.
//
// One template serves every element size; runs on the calling thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"
#include "objects/identity/held_objects.h"
#include "scripting/script_errors.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

class EngineObject;

// The runtime's record of a managed array's storage handed to an entry point
// {data, length, status}; on write-back the length becomes the native count
// and the status says what the data pointer now holds (statuses below; the
// status stays untouched when the elements were copied in place at the same
// length).
struct ScriptArrayRecord {
    void* data;
    int32_t length;
    int32_t status;
    // Where a table line's ArrayArgument finds the elements and their count.
    static constexpr uint8_t kElementsAt = 0, kLengthAt = 8;
};
static_assert(sizeof(ScriptArrayRecord) == 16);
static_assert(offsetof(ScriptArrayRecord, length) == 8);
static_assert(offsetof(ScriptArrayRecord, status) == 12);
using ScriptOutArray = ScriptArrayRecord;

// The runtime's out record of an array parameter, and of a managed list:
// {data, capacity, status, size}. A non-zero status on entry asks for
// write-back, which updates the first three fields as for ScriptArrayRecord
// and sets the size to the element count.
struct BindingArrayOut {
    void* data;      // in: the managed buffer; out: the buffer to use, or a LabeledBlob (status 3)
    int32_t length;  // in: managed element count; out: native element count
    int32_t status;
    int32_t size;  // written by the finishing step with a leading out pointer only
    // Where an ArrayArgument finds the elements and their count; as a
    // list's buffer (ListArgument), the count of the list's items is the size.
    static constexpr uint8_t kElementsAt = 0, kLengthAt = 8, kCountAt = 16;
};
static_assert(sizeof(BindingArrayOut) == 24);
static_assert(offsetof(BindingArrayOut, length) == 8);
static_assert(offsetof(BindingArrayOut, status) == 12);
static_assert(offsetof(BindingArrayOut, size) == 16);
using ScriptListRecord = BindingArrayOut;
// The script side's list buffer {elements; length; status; count}, read and
// written in place by the list write-back.
using ManagedListBuffer = BindingArrayOut;

inline constexpr int32_t kBindingArrayCopied = 1;        // length changed, data in the managed buffer
inline constexpr int32_t kBindingArrayNative = 2;        // data points at native elements: copy them now
inline constexpr int32_t kBindingArrayAdopted = 3;       // data is a LabeledBlob owning the storage
inline constexpr int32_t kBindingArrayEmpty = 4;         // length is 0
inline constexpr int32_t kBindingArrayProducedNull = 5;  // a produced array that is null

// The runtime's array argument {data, count}.
struct ScriptArraySpan {
    void* data;
    int32_t count;
    static constexpr uint8_t kElementsAt = 0, kLengthAt = 8;
};
static_assert(sizeof(ScriptArraySpan) == 16 &&
              offsetof(ScriptArraySpan, count) == ScriptArraySpan::kLengthAt);

// Working record of an array parameter. Layout A: array, written byte, out
// pointer; layout B: out pointer, array, written byte.
template <class T>
struct BindingArray {
    LabeledArray<T> array;
    uint8_t written;
    BindingArrayOut* out;
};
template <class T>
struct BindingArrayB {
    BindingArrayOut* out;
    LabeledArray<T> array;
    uint8_t written;
};

// A managed list: items at 16, size at 24, version at 28.
inline constexpr size_t kManagedListItemsOffset = 16;
inline constexpr size_t kManagedListSizeOffset = 24;
inline constexpr size_t kManagedListVersionOffset = 28;

// The managed object array of an argument and the instance ids built from it.
struct ObjectArrayBinding {
    ScriptObject* array;
    LabeledArray<int32_t> ids;
};

[[noreturn]] void ManagedArray_RaiseBadLength(const char* what, int64_t length, int64_t limit);
// The elements a record of an array names ({data, length} the runtime made
// over one of its arrays, or that a script built): count elements of
// elementBytes each from data must lie in memory the runtime owns (the
// elements of one of its arrays), else the argument error is raised before
// any of them is read or written, since a script can put any address and
// length in such a record. A negative count raises too; no data or no
// elements reads nothing and passes; a runtime that cannot tell where its
// arrays lie is taken at its word.
void ManagedArray_RequireElements(const char* what, const void* data, int64_t count, uint64_t elementBytes);
// The same question answered without raising.
bool ManagedArray_HoldsElements(const void* data, int64_t count, uint64_t elementBytes);

// Length of a managed array (0 for null) after checking it against the
// array's storage and its element size (0: any size). Raises on a fault.
uint32_t ManagedArray_CheckedLength(ScriptObject* array, uint32_t elementSize);
// Raises the argument error when the object passed where an array is
// expected is some other managed object (null passes: it is no array at all).
void ManagedArray_RequireArray(ScriptObject* object);

inline constexpr MemoryLabel kBindingTempLabel = 1;

namespace managed_arrays_detail {
template <class T>
void MakeView(LabeledArray<T>& array, T* data, uint64_t count) {
    array.data = data;
    array.count = count;
    array.capacityWord = count * 2 + 1;
}
}  // namespace managed_arrays_detail

// Constructs target as a borrowed view of the runtime's array argument.
template <class T>
LabeledArray<T>* LabeledArray_InitView(const ScriptArraySpan* source, LabeledArray<T>* target) {
    LabeledArray_Init(*target, kBindingTempLabel);
    if (source->count < 0) ManagedArray_RaiseBadLength("Array argument", source->count, 0);
    if (source->data == nullptr) return target;
    T* begin = static_cast<T*>(source->data);
    T* end = begin + source->count;
    managed_arrays_detail::MakeView(*target, begin, static_cast<uint64_t>(end - begin));
    return target;
}

// Borrows the managed buffer; owns a copy only when more elements are needed.
template <class T>
void BindingArray_Update(BindingArray<T>* binding, void* managedData, int32_t managedLength,
                         int32_t requiredCount) {
    ManagedArray_RequireElements("Array argument", managedData, managedLength, sizeof(T));
    if (requiredCount < 0) ManagedArray_RaiseBadLength("Required count", requiredCount, 0);
    LabeledArray<T>& array = binding->array;
    LabeledArray_Init(array, kBindingTempLabel);
    managed_arrays_detail::MakeView(array, static_cast<T*>(managedData), managedData ? managedLength : 0);
    const auto required = static_cast<uint64_t>(requiredCount);
    if (required > array.Capacity()) {
        const uint64_t kept = array.count;
        LabeledArray_SetCapacity(array, required);
        std::memset(static_cast<void*>(array.data + kept), 0, (required - kept) * sizeof(T));
    }
    array.count = required;
    binding->written = 1;
}

// Writes a native array back into the runtime's record (ScriptArrayRecord or
// ScriptListRecord): count 0 gives status 4; a count other than the length
// status 1; the same storage is done; a managed buffer long enough takes a
// copy; otherwise borrowed native storage (or forceAdopt) is pointed at with
// status 2, and owned storage is handed over in a LabeledBlob with status 3,
// the native array then marked borrowed so that it is not freed here.
template <class T, class Record>
void BindingArray_EndWrite(LabeledArray<T>* native, Record* out, uint8_t forceAdopt) {
    const uint64_t n = native->count;
    const int32_t entryLength = out->length;
    // Checked before anything changes, so a raise leaves the record as it was.
    // A raise does not return to the caller, which would free owned storage
    // after the write: it is freed here first.
    const auto releaseOwned = [native] {
        if (!native->IsBorrowed()) LabeledArray_FreeAndReset(*native);
    };
    if (n > static_cast<uint64_t>(INT32_MAX)) {
        releaseOwned();
        ManagedArray_RaiseBadLength("Array result", static_cast<int64_t>(n), INT32_MAX);
    }
    if (entryLength < 0) {
        releaseOwned();
        ManagedArray_RaiseBadLength("Array out record", entryLength, 0);
    }
    // The elements are copied into the record's data only when they fit.
    if (out->data != native->data && n <= static_cast<uint64_t>(entryLength) &&
        !ManagedArray_HoldsElements(out->data, static_cast<int64_t>(n), sizeof(T))) {
        releaseOwned();
        ManagedArray_RequireElements("Array out record", out->data, static_cast<int64_t>(n), sizeof(T));
    }
    out->length = static_cast<int32_t>(n);
    if (n == 0) {
        out->status = kBindingArrayEmpty;
        return;
    }
    if (static_cast<uint64_t>(entryLength) != n) out->status = kBindingArrayCopied;
    if (out->data == native->data) return;
    // A record without data has nothing to copy into, whatever its length says.
    if (out->data != nullptr && static_cast<uint64_t>(entryLength) >= n) {
        std::memcpy(out->data, native->data, n * sizeof(T));
        return;
    }
    if (native->IsBorrowed() || forceAdopt) {
        out->data = native->data;
        out->status = kBindingArrayNative;
        return;
    }
    out->data = LabeledBlob_Create(native->data, native->label);
    native->capacityWord |= 1;  // the blob owns the storage now
    out->status = kBindingArrayAdopted;
}

// The native array handed back through the script's out record, then freed
// (borrowed storage is left alone). A negative old length is refused before
// anything changes; a record without data is never copied into.
template <class T>
void OutArrayWriteBack(LabeledArray<T>* native, ScriptOutArray* out) {
    if (out->length < 0) LabeledArray_FreeAndReset(*native);  // the write-back raises next
    BindingArray_EndWrite(native, out, 0);
    LabeledArray_FreeAndReset(*native);
}

// The result-slot form: clears the result slot and returns it.
template <class T>
ScriptObject** BindingArray_EndWriteResult(ScriptObject** resultSlot, LabeledArray<T>* native,
                                           BindingArrayOut* out) {
    ScriptSlot_Store(resultSlot, nullptr);
    BindingArray_EndWrite(native, out, 0);
    return resultSlot;
}

template <class T>
void BindingArray_ReleaseWritten(LabeledArray<T>& array, uint8_t written) {
    if (written && !array.IsBorrowed()) LabeledArray_FreeAndReset(array);
}

// Layout A: write back, then release owned storage.
template <class T>
void BindingArray_Finish(BindingArray<T>* binding) {
    BindingArray_EndWrite(&binding->array, binding->out, 0);
    BindingArray_ReleaseWritten(binding->array, binding->written);
}

// Layout B: status 0 asks for no write-back; otherwise write back and store
// the native count into the size field. Owned storage is released either way.
template <class T>
void BindingArray_FinishRecord(LabeledArray<T>* array, uint8_t written, BindingArrayOut* out) {
    if (out->status != 0) {
        BindingArray_EndWrite(array, out, 0);
        out->size = static_cast<int32_t>(array->count);
    }
    BindingArray_ReleaseWritten(*array, written);
}
template <class T>
void BindingArray_FinishB(BindingArrayB<T>* binding) {
    BindingArray_FinishRecord(&binding->array, binding->written, binding->out);
}

// ---- Per-size forms of the navigation bindings -------------------------------
// 32-byte records viewed in place, 12-byte vectors bound and written back.

template <class T>
LabeledArray<T>* LabeledArray_InitView32(const ScriptArraySpan* source, LabeledArray<T>* target) {
    static_assert(sizeof(T) == 32);
    return LabeledArray_InitView(source, target);
}
template <class T>
void BindingArray_Update12(BindingArray<T>* binding, void* managedData, int32_t managedLength,
                           int32_t requiredCount) {
    static_assert(sizeof(T) == 12);
    BindingArray_Update(binding, managedData, managedLength, requiredCount);
}
template <class T>
void BindingArray_EndWrite12(LabeledArray<T>* native, ScriptArrayRecord* out) {
    static_assert(sizeof(T) == 12);
    BindingArray_EndWrite(native, out, 0);
}
template <class T>
ScriptObject** BindingArray_EndWrite12_B(ScriptObject** resultSlot, LabeledArray<T>* native,
                                         BindingArrayOut* out) {
    static_assert(sizeof(T) == 12);
    return BindingArray_EndWriteResult(resultSlot, native, out);
}

// Target ends as a borrowed view of the managed array's elements.
template <class T>
void ManagedArray_BindNative(LabeledArray<T>* target, ScriptObject* const* slot) {
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, *slot);
    LabeledArray<T> working;
    LabeledArray_Init(working, kBindingTempLabel);
    const uint32_t length = ManagedArray_CheckedLength(array, sizeof(T));
    if (length != 0)
        managed_arrays_detail::MakeView(working, reinterpret_cast<T*>(ScriptArray_Data(array)), length);
    LabeledArray_MoveAssign(*target, working);
    LabeledArray_Free(working);
}

// The 8-byte form: pairs of 32-bit values.
template <class T>
void ManagedArray_BindNative8(LabeledArray<T>* target, ScriptObject* const* slot) {
    static_assert(sizeof(T) == 8 && alignof(T) <= 4, "8-byte elements aligned to 4");
    ManagedArray_BindNative(target, slot);
}

// The 160-byte form: records of the font module's generation settings.
template <class T>
void ManagedArray_BindNative160(LabeledArray<T>* target, ScriptObject* const* slot) {
    static_assert(sizeof(T) == 160 && alignof(T) <= 4, "160-byte records aligned to 4");
    ManagedArray_BindNative(target, slot);
}

// The managed class of arrays of 8-byte pairs (found by name; raises when
// the runtime does not know it).
ScriptClass* ManagedArray_Element8Class();

// New managed array of the 8-byte elements (none when the data pointer is
// null) stored into the slot; an empty source gives an empty array.
template <class T>
void ManagedArray_FromNative8(ScriptObject** resultSlot, const LabeledArray<T>* source) {
    static_assert(sizeof(T) == 8, "8-byte elements");
    const uint64_t n = source->data != nullptr ? source->count : 0;
    if (n > static_cast<uint64_t>(INT32_MAX))
        ManagedArray_RaiseBadLength("Pair array", static_cast<int64_t>(n), INT32_MAX);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(),
                                                       ManagedArray_Element8Class(), static_cast<uint32_t>(n)));
    const uint64_t length = array != nullptr ? ManagedArray_CheckedLength(array, sizeof(T)) : 0;
    const uint64_t copied = n < length ? n : length;
    if (copied != 0) std::memcpy(ScriptArray_Data(array), source->data, copied * sizeof(T));
    if (length > copied) std::memset(ScriptArray_Data(array) + copied * sizeof(T), 0, (length - copied) * sizeof(T));
    ScriptSlot_Store(resultSlot, array);
}

// Writes n native values into a managed list, growing its items when needed.
template <class T>
void ManagedList_AssignFromArray(ScriptObject* list, ScriptClass* elementClass,
                                 const LabeledArray<T>* native) {
    static const ScriptArgDescriptor kList = {"list", nullptr, nullptr, nullptr};
    if (list == nullptr) {
        ScriptError error{};
        Script_MakeNullReferenceError(&error, &kList);
        FatalError(&error);
    }
    char* base = reinterpret_cast<char*>(list);
    auto* itemsSlot = reinterpret_cast<ScriptObject**>(base + kManagedListItemsOffset);
    auto& size = *reinterpret_cast<int32_t*>(base + kManagedListSizeOffset);
    auto& version = *reinterpret_cast<int32_t*>(base + kManagedListVersionOffset);
    if (native->count > static_cast<uint64_t>(INT32_MAX)) {
        ManagedArray_RaiseBadLength("List", static_cast<int64_t>(native->count), INT32_MAX);
    }
    if (size < 0) ManagedArray_RaiseBadLength("List size", size, 0);
    const auto n = static_cast<uint32_t>(native->count);
    ScriptObject* items = nullptr;
    ScriptSlot_Store(&items, *itemsSlot);
    const uint32_t capacity = ManagedArray_CheckedLength(items, sizeof(T));
    if (capacity < n) {
        ScriptSlot_Store(&items,
                         ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), elementClass, n));
        ScriptSlot_Store(itemsSlot, items);
    } else if (static_cast<uint32_t>(size) > n) {
        // Never past the items the list really has.
        const uint32_t stale =
            static_cast<uint32_t>(size) < capacity ? static_cast<uint32_t>(size) : capacity;
        std::memset(ScriptArray_Data(items) + n * sizeof(T), 0, (stale - n) * sizeof(T));
    }
    size = static_cast<int32_t>(n);
    if (n != 0) std::memcpy(ScriptArray_Data(items), native->data, n * sizeof(T));
    ++version;
}

// Native pointers of the wrappers in a managed object array, each element
// checked first; the first failure stops with the error in *error.
void ManagedObjectArray_ToNativePointersValidated(LabeledArray<void*>* target, ScriptObject* const* slot,
                                                  ScriptError* error);
// As above for runtime objects: each element becomes the runtime pointer of
// the handle word in its first field.
void ManagedObjectArray_ToNativeValidated(LabeledArray<void*>* target, ScriptObject* const* slot,
                                          ScriptError* error);
// Native pointers of the binding's managed objects, one per instance id, unchecked.
LabeledArray<void*>* ManagedObjectArray_ToNativePointers(ObjectArrayBinding* binding,
                                                         LabeledArray<void*>* target);

// Wrappers of the objects with these instance ids into the managed array's
// elements (id 0 or an unknown id: null); answers the number of ids. The
// array must hold that many elements, else an error is raised.
int32_t InstanceIdArray_FillManaged(ScriptObject* array, const LabeledArray<int32_t>* ids);
// The same into a managed list, resized to the count; items past it keep no
// object alive.
void ManagedList_WriteInstanceObjects(ScriptObject* list, const int32_t* ids, uint32_t count);

// How the managed side releases a buffer handed over with status 3: the
// blob's free callback (its third word) when set, else the data is freed with
// the blob's label; then the holder itself (label 1).
using LabeledBlobFreeCallback = void (*)(LabeledBlob* blob);
void LabeledBlob_Release(LabeledBlob* blob);

// ---- Write-back of query results: the 44- and 4-byte names, the finishing
// context and arrays of object wrappers ---------------------------------------

// The result-slot write-back of 44-byte records (scene-query hits).
template <class T>
ScriptObject** BindingArray_EndWrite44(ScriptObject** resultSlot, LabeledArray<T>* source,
                                       BindingArrayOut* out) {
    static_assert(sizeof(T) == 44, "44-byte records");
    return BindingArray_EndWriteResult(resultSlot, source, out);
}

// 24-byte records into the runtime's in/out record.
template <class T>
void BindingArray_EndWrite24(LabeledArray<T>* native, ScriptArrayRecord* out) {
    static_assert(sizeof(T) == 24, "24-byte records");
    BindingArray_EndWrite(native, out, 0);
}

// In/out arrays bound over the managed buffer for 52-byte records (glyph
// records), 16-byte rectangles and bytes; a larger wanted count moves the
// elements into owned label-1 storage.
template <class T>
void BindingArray_Update52(BindingArray<T>* binding, void* data, int32_t count, int32_t size) {
    static_assert(sizeof(T) == 52 && alignof(T) == 4, "52-byte records aligned to 4");
    BindingArray_Update(binding, data, count, size);
}
template <class T>
void BindingArray_Update16(BindingArray<T>* binding, void* data, int32_t count, int32_t size) {
    static_assert(sizeof(T) == 16, "16-byte records");
    BindingArray_Update(binding, data, count, size);
}
template <class T>
void BindingArray_Update1(BindingArray<T>* binding, void* data, int32_t count, int32_t size) {
    static_assert(sizeof(T) == 1, "bytes");
    BindingArray_Update(binding, data, count, size);
}

// 4-byte elements; forceAdopt points the record at owned storage too.
inline void BindingArray_EndWrite4(LabeledArray<int32_t>* source, BindingArrayOut* out, uint8_t forceAdopt) {
    BindingArray_EndWrite(source, out, forceAdopt);
}

// {record; array of 4-byte elements; free-after flag}: status 0 on the record
// means never bound, and nothing is written or freed.
using BindingArrayContext = BindingArrayB<int32_t>;
inline void BindingArray_Finish(BindingArrayContext* context) { BindingArray_FinishB(context); }

// ---- 64-byte contact samples and 8-byte elements ------------------------------

template <class T>
void BindingArray_Update64(BindingArray<T>* binding, void* managedData, int32_t managedLength,
                           int32_t requiredCount) {
    static_assert(sizeof(T) == 64, "64-byte contact samples");
    BindingArray_Update(binding, managedData, managedLength, requiredCount);
}
// The 8-byte form names its native array and out record apart from the binding.
template <class T>
void BindingArray_EndWrite8(BindingArray<T>* binding, LabeledArray<T>* native, BindingArrayOut* out) {
    static_assert(sizeof(T) == 8, "8-byte elements");
    BindingArray_FinishRecord(native, binding->written, out);
}

// A managed array of the objects' wrappers (null elements stay null) into
// the slot; every store goes through the write barrier.
ScriptObject** NativeToManaged_Store(ScriptObject** slot, const LabeledArray<EngineObject*>* objects);

// The list argument held in a local slot; a null list raises the
// null-reference error of the argument before anything changes.
inline ScriptObject* ManagedList_HoldOrRaise(ScriptObject* list, const ScriptArgDescriptor* argument) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, list);
    if (held == nullptr) {
        ScriptError error{};
        Script_MakeNullReferenceError(&error, argument);
        FatalError(&error);
    }
    return held;
}

// A 48-byte list element: a managed reference, then 40 bytes of plain data.
struct ManagedListElement48 {
    ScriptObject* reference;
    uint8_t data[40];
};
static_assert(sizeof(ManagedListElement48) == 48);
// Fills a list element from a map bucket's 16-byte entry.
using HashEntryConverter48 = void (*)(const void* entry, ManagedListElement48* element);

// Rebuilds a managed list of 48-byte structures from the occupied buckets of
// an engine hash map, in bucket order: a new array of exactly the map's count
// only when the items are too short (the old elements are not carried
// over), else the elements past the new size zeroed; each element's
// reference stored through the barrier. A null list raises before anything.
template <class Table>
void ManagedList_AssignFromHashMap48(ScriptObject* list, ScriptClass* elementClass, const Table* map,
                                     HashEntryConverter48 convert) {
    using Bucket = typename Table::Bucket;
    static_assert(sizeof(Bucket) == 24, "a hash word and a 16-byte entry at offset 8");
    static const ScriptArgDescriptor kList = {"list", nullptr, nullptr, nullptr};
    ScriptObject* held = ManagedList_HoldOrRaise(list, &kList);
    char* base = reinterpret_cast<char*>(held);
    auto* itemsSlot = reinterpret_cast<ScriptObject**>(base + kManagedListItemsOffset);
    auto& size = *reinterpret_cast<int32_t*>(base + kManagedListSizeOffset);
    auto& version = *reinterpret_cast<int32_t*>(base + kManagedListVersionOffset);
    ScriptObject* items = nullptr;
    ScriptSlot_Store(&items, *itemsSlot);
    const uint32_t capacity = ManagedArray_CheckedLength(items, sizeof(ManagedListElement48));
    const uint32_t n = map->count > 0 ? static_cast<uint32_t>(map->count) : 0;
    if (capacity < n) {
        ScriptObject* grown = nullptr;
        ScriptSlot_Store(&grown, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), elementClass, n));
        ScriptSlot_Store(&items, grown);
        ScriptSlot_Store(itemsSlot, grown);
    } else if (size > 0 && static_cast<uint32_t>(size) > n) {
        const uint32_t stale = static_cast<uint32_t>(size) < capacity ? static_cast<uint32_t>(size) : capacity;
        for (uint32_t i = n; i < stale; ++i) {
            auto* element = reinterpret_cast<ManagedListElement48*>(ScriptArray_Data(items)) + i;
            ScriptSlot_Store(&element->reference, nullptr);
            std::memset(element->data, 0, sizeof element->data);
        }
    }
    size = static_cast<int32_t>(n);
    uint32_t written = 0;
    for (const Bucket* bucket = map->buckets; written < n && bucket != map->End(); ++bucket) {
        if (bucket->hash == kDenseHashEmpty || bucket->hash == kDenseHashDeleted) continue;
        ManagedListElement48 local{};
        ScriptSlot_Store(&local.reference, nullptr);
        convert(reinterpret_cast<const uint8_t*>(bucket) + 8, &local);
        auto* element = reinterpret_cast<ManagedListElement48*>(ScriptArray_Data(items)) + written++;
        ScriptSlot_Store(&element->reference, local.reference);
        std::memcpy(element->data, local.data, sizeof local.data);
    }
    ++version;
}

// An entry of a named entry list: a key and its text.
struct KeyTextEntry {
    int32_t key;
    ShortString text;
};
// Copies entry index of the list into out: the key, then the text (out keeps
// its own label); the temporary's heap text is released. The index must lie
// in the list.
void NamedEntryArray_CopyAt(const LabeledArray<KeyTextEntry>* list, int32_t index, KeyTextEntry* out);
// An object's named entry list as scripts hold it, by address: entered as
// held while it exists, so an address that names none is refused before
// its count or entries are read. Its owner fills and releases the entries.
inline constexpr HeldKind kKeyTextEntryListHeld{"named entry list"};
struct KeyTextEntryList {
    static constexpr const HeldKind& kHeldByScripts = kKeyTextEntryListHeld;
    KeyTextEntryList() { HeldObject_Enter(this); }
    KeyTextEntryList(const KeyTextEntryList&) = delete;
    KeyTextEntryList& operator=(const KeyTextEntryList&) = delete;
    ~KeyTextEntryList() { HeldObject_Leave(this); }
    LabeledArray<KeyTextEntry> entries;
};

// The items and size of a managed list, as they sit after its header.
struct ManagedListItems {
    ScriptObject* items;
    int32_t size;
};
static_assert(sizeof(ManagedListItems) == 16);
inline ManagedListItems* ManagedList_Items(ScriptObject* list) {
    return reinterpret_cast<ManagedListItems*>(reinterpret_cast<char*>(list) + kManagedListItemsOffset);
}
// Items of at least n reference elements: a new array of the class and
// length n (the old elements are not carried over) when the items are
// shorter, else the references from n up to the old size cleared; the size
// becomes n.
void ManagedArray_Resize(ManagedListItems* list, ScriptClass* elementClass, uint32_t n);

}  // namespace orrery
