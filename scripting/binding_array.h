// Array marshalling of binding entry points: the bound arrays that borrow a
// managed array's storage or own a native copy of it, and their write-back
// into the runtime's record on success and on the error path alike (see
// scripting/write_back_guards.h for the other guards).
//
// Array guards, two forms:
//   out     {ScriptListRecord*; bound array}: write back only when the
//           record's status is non-zero, then store the count into its size;
//   in/out  {bound array; ScriptArrayRecord*}: always write back.
// Both then free the bound array when engaged and owned; a borrowed view of
// the caller's storage is never freed. One template serves every element
// size; the per-size names are the ones the binding tables use.
//
// Every managed store goes into a local slot first, then into its
// destination, both through GcWriteBarrier. Runs on the calling thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/containers/labeled_array.h"
#include "core/containers/labeled_array_sizes.h"
#include "objects/identity/engine_object.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_errors.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// Element layouts shared with managed code that the bridge moves as opaque
// blocks (alignment 4, as the managed side lays them out).
template <size_t N>
struct OpaqueRecord {
    alignas(4) uint8_t bytes[N];
};
using Record16 = OpaqueRecord<16>;
using Record40 = OpaqueRecord<40>;
using Record132 = OpaqueRecord<132>;
static_assert(sizeof(Record40) == 40 && alignof(Record40) == 4);
static_assert(sizeof(Record132) == 132 && alignof(Record132) == 4);

// ---- Bound arrays -------------------------------------------------------------

// Out form: {record; bound array}.
template <class T>
using BindingArrayOutGuard = BindingArrayB<T>;
// The script's result record {data; length; status; finalCount} and the
// binder an array-filling getter builds over it {record; bound array; active}.
using ManagedArrayOut = BindingArrayOut;
template <class T>
using ArrayBinder = BindingArrayB<T>;
// In/out form: {bound array; record}.
template <class T>
using BindingArrayInOutGuard = BindingArray<T>;

// Makes the bound array an empty label-1 array, then a borrowed view of the
// record's storage (count = length, capacity word 2 × length + 1); when the
// wanted count is larger the elements move into owned storage of that size
// (the part past the managed elements zeroed). count := wanted, engaged := 1.
// A negative length or wanted count is refused with a raised error.
// setCapacity(array, n) is the set-capacity step of the element size.
template <class T, class SetCapacity>
void BindingArray_BeginWriteWith(LabeledArray<T>* array, uint8_t* engaged, void* data, int32_t length,
                                 int32_t wanted, SetCapacity setCapacity) {
    if (length < 0) ManagedArray_RaiseBadLength("Array argument", length, 0);
    if (wanted < 0) ManagedArray_RaiseBadLength("Wanted count", wanted, 0);
    LabeledArray_Init(*array, kBindingTempLabel);
    if (data != nullptr) {
        array->data = static_cast<T*>(data);
        array->count = static_cast<uint64_t>(length);
        array->capacityWord = 2 * static_cast<uint64_t>(length) + 1;
    }
    const auto want = static_cast<uint64_t>(wanted);
    if (want > array->Capacity()) {
        const uint64_t kept = array->count;
        setCapacity(array, want);
        std::memset(static_cast<void*>(array->data + kept), 0, (want - kept) * sizeof(T));
    }
    array->count = want;
    *engaged = 1;
}
template <class T>
void BindingArray_BeginWrite(LabeledArray<T>* array, uint8_t* engaged, void* data, int32_t length,
                             int32_t wanted) {
    BindingArray_BeginWriteWith(array, engaged, data, length, wanted,
                                [](LabeledArray<T>* a, uint64_t n) { LabeledArray_SetCapacity(*a, n); });
}

// The engine reported `reported` elements after writing `written` of them:
// the array grows to the reported count (the engine is not called again) and
// the elements it did not write are zeroed, so no uninitialised native memory
// reaches the script.
template <class T>
void BindingArray_TakeReportedCount(LabeledArray<T>* array, uint64_t written, uint64_t reported) {
    if (reported > array->Capacity()) LabeledArray_SetCapacity(*array, reported);
    if (reported > written)
        std::memset(static_cast<void*>(array->data + written), 0, (reported - written) * sizeof(T));
    array->count = reported;
}

// Named per element size as the binding tables call them.
inline void BindingArray_EndWrite4(LabeledArray<int32_t>* a, BindingArrayOut* r) {
    BindingArray_EndWrite(a, r, 0);
}
// Bytes into a script's bound byte array: a read-only source gives status 5
// and nothing is copied; count 0 status 4; a changed length status 1; bytes
// that fit are copied into the script's storage, otherwise the script gets a
// label-1 blob holding a copy (status 3), never a pointer into native storage.
inline constexpr int32_t kBindingArrayReadOnlySource = 5;
void BindingArray_EndWriteBytes(const LabeledArray<uint8_t>* source, BindingArrayOut* bound, bool readOnly = false);
inline void BindingArray_EndWrite2(LabeledArray<uint16_t>* a, BindingArrayOut* r, uint8_t forceNative) {
    BindingArray_EndWrite(a, r, forceNative);
}
inline void BindingArray_EndWrite4_c(LabeledArray<uint32_t>* a, BindingArrayOut* r) {
    BindingArray_EndWrite(a, r, 0);
}
// 8-byte results: the out word is cleared, then the array written back.
inline ScriptObject** BindingArray_EndWrite8(ScriptObject** outWord, LabeledArray<uint64_t>* a,
                                             BindingArrayOut* r) {
    return BindingArray_EndWriteResult(outWord, a, r);
}
inline ScriptObject** BindingArray_EndWrite8_b(ScriptObject** outWord, LabeledArray<uint64_t>* a,
                                               BindingArrayOut* r) {
    return BindingArray_EndWrite8(outWord, a, r);
}
inline void BindingArray_Update8(BindingArray<uint64_t>* view, void* data, int32_t length, int32_t newCount) {
    BindingArray_Update(view, data, length, newCount);
}
inline void BindingArray_EndWrite16(LabeledArray<Record16>* a, BindingArrayOut* r) {
    BindingArray_EndWrite(a, r, 0);
}
inline void BindingArray_EndWrite40(LabeledArray<Record40>* a, BindingArrayOut* r) {
    BindingArray_EndWrite(a, r, 0);
}
inline void BindingArray_EndWrite132(LabeledArray<Record132>* a, BindingArrayOut* r) {
    BindingArray_EndWrite(a, r, 0);
}

inline void BindingArray_BeginWrite40(BindingArrayOutGuard<Record40>* g, void* data, int32_t length,
                                      int32_t wanted) {
    BindingArray_BeginWrite(&g->array, &g->written, data, length, wanted);
}
inline void BindingArray_BeginWrite4_b(BindingArrayOutGuard<uint32_t>* g, void* data, int32_t length,
                                       int32_t wanted) {
    BindingArray_BeginWrite(&g->array, &g->written, data, length, wanted);
}
inline void BindingArray_BeginWrite132(BindingArrayOutGuard<Record132>* g, void* data, int32_t length,
                                       int32_t wanted) {
    BindingArray_BeginWrite(&g->array, &g->written, data, length, wanted);
}

inline void BindingArray_Finish8_b(BindingArrayOutGuard<uint64_t>* g) { BindingArray_FinishB(g); }
inline void BindingArray_Finish4_b(BindingArrayOutGuard<uint32_t>* g) { BindingArray_FinishB(g); }
// The settling step of 4-byte results: the out form on 4-byte elements under
// the name the array-filling getters use.
inline void BindingArray_EndWrite4b(BindingArrayOutGuard<uint32_t>* g) { BindingArray_FinishB(g); }
inline void BindingArray_Finish2(BindingArrayOutGuard<uint16_t>* g) { BindingArray_FinishB(g); }
inline void BindingArray_Finish1(BindingArrayOutGuard<uint8_t>* g) { BindingArray_FinishB(g); }
inline void BindingArray_Finish132(BindingArrayOutGuard<Record132>* g) { BindingArray_FinishB(g); }
inline void BindingArray_Finish4(BindingArrayInOutGuard<int32_t>* g) { BindingArray_Finish(g); }
inline void BindingArrayInOut_Finish8(BindingArrayInOutGuard<uint64_t>* g) { BindingArray_Finish(g); }
inline void BindingArrayInOut_Finish2(BindingArrayInOutGuard<uint16_t>* g) { BindingArray_Finish(g); }
inline void BindingArrayInOut_Finish132(BindingArrayInOutGuard<Record132>* g) { BindingArray_Finish(g); }
// The error path's end of a bound array, before the raise: written back as
// the normal end does when there is a record to write into, then owned
// storage freed (a view is not).
inline void BindingArray_Discard132(BindingArrayInOutGuard<Record132>* g) {
    if (g->out != nullptr) BindingArray_EndWrite132(&g->array, g->out);
    BindingArray_ReleaseWritten(g->array, g->written);
}

// Set-capacity steps at alignment 4: owned storage is reallocated, borrowed
// storage replaced by an owned copy of its count; capacity word 2 × capacity.
inline void LabeledArray_Realloc40A4(LabeledArray<Record40>* a, uint64_t capacity) {
    LabeledArray_SetCapacity(*a, capacity);
}
inline void LabeledArray_Realloc132A4(LabeledArray<Record132>* a, uint64_t capacity) {
    LabeledArray_SetCapacity(*a, capacity);
}

// ---- Lists the 2D queries fill: 36-byte hits, their 24-byte twin and 64-byte
// contact samples -------------------------------------------------------------
// The entry point binds the script's ManagedListBuffer (target, active 0),
// begins with its elements, length and count, sets its status to 1, lets the
// operation fill the array (a fresh list sets the count to 0 first), then
// ends: status 0 writes nothing; otherwise length and count become the
// result count and the status says where the results lie (1 script storage,
// 2 engine storage the array only borrowed, 3 owned storage handed over in a
// LabeledBlob, 4 none). Storage the array still owns is freed at the end.

template <class T>
void BindingArray_BeginWrite(BindingArray<T>* binding, void* elements, int32_t length, int32_t count) {
    static_assert(sizeof(T) == 36 && alignof(T) <= 4, "36-byte hits of alignment 4");
    BindingArray_BeginWrite(&binding->array, &binding->written, elements, length, count);
}
template <class T>
void BindingArray_BeginWrite24(BindingArray<T>* binding, void* elements, int32_t length, int32_t count) {
    static_assert(sizeof(T) == 24 && alignof(T) <= 4, "24-byte records of alignment 4");
    BindingArray_BeginWrite(&binding->array, &binding->written, elements, length, count);
}
template <class T>
void BindingArray_EndWrite(BindingArray<T>* binding) {
    static_assert(sizeof(T) == 36 || sizeof(T) == 24, "36-byte hits or their 24-byte twin");
    BindingArray_FinishRecord(&binding->array, binding->written, binding->out);
}
template <class T>
void BindingArray_EndWrite64(BindingArray<T>* binding) {
    static_assert(sizeof(T) == 64, "64-byte contact samples");
    BindingArray_FinishRecord(&binding->array, binding->written, binding->out);
}

// Set-capacity steps of the list forms (alignment 4).
template <class T>
void LabeledArray_Realloc36(LabeledArray<T>* array, uint64_t n) {
    static_assert(sizeof(T) == 36 && alignof(T) <= 4, "36-byte hits of alignment 4");
    LabeledArray_SetCapacity(*array, n);
}
template <class T>
void LabeledArray_Realloc36_2(LabeledArray<T>* array, uint64_t n) {
    LabeledArray_Realloc36(array, n);
}
template <class T>
void LabeledArray_Realloc24A4_Thunk(LabeledArray<T>* array, uint64_t n) {
    LabeledArray_Realloc24A4(*array, n);
}

// ---- Lists of 8-, 16-, 24- and 96-byte elements ------------------------------
// The begin forms of the peripheral, record and callback-object entry points:
// storage they allocate is label 1 at alignment 8. The 8-byte form reserves
// exactly through LabeledArray_Reserve8, the 24-byte one goes through the
// thunk other binding subsystems call as well.

template <class T>
void LabeledArray_Realloc24_Thunk(LabeledArray<T>* array, uint64_t n) {
    LabeledArray_Realloc24(array, n);
}

template <class T>
void BindingArray_BeginWrite8(BindingArrayB<T>* binding, void* elements, int32_t length, int32_t count) {
    BindingArray_BeginWriteWith(&binding->array, &binding->written, elements, length, count,
                                [](LabeledArray<T>* a, uint64_t n) { LabeledArray_Reserve8(a, n, true); });
}
template <class T>
void BindingArray_BeginWrite16(BindingArrayB<T>* binding, void* elements, int32_t length, int32_t count) {
    BindingArray_BeginWriteWith(&binding->array, &binding->written, elements, length, count,
                                [](LabeledArray<T>* a, uint64_t n) { LabeledArray_Realloc16_b(*a, n); });
}
template <class T>
void BindingArray_BeginWrite24A8(BindingArrayB<T>* binding, void* elements, int32_t length, int32_t count) {
    BindingArray_BeginWriteWith(&binding->array, &binding->written, elements, length, count,
                                [](LabeledArray<T>* a, uint64_t n) { LabeledArray_Realloc24_Thunk(a, n); });
}
template <class T>
void BindingArray_BeginWrite96(BindingArrayB<T>* binding, void* elements, int32_t length, int32_t count) {
    BindingArray_BeginWriteWith(&binding->array, &binding->written, elements, length, count,
                                [](LabeledArray<T>* a, uint64_t n) { LabeledArray_Realloc96(a, n); });
}
// The 8- and 16-byte ends: write back unless the status is 0 (then the count
// goes to the buffer's count field), and free storage the array still owns
// in every case, so a result nobody asked for does not leak.
template <class T>
void BindingArray_Finish8(BindingArrayB<T>* binding) {
    static_assert(sizeof(T) == 8, "8-byte elements");
    BindingArray_FinishB(binding);
}
template <class T>
void BindingArray_Finish16(BindingArrayB<T>* binding) {
    static_assert(sizeof(T) == 16, "16-byte elements");
    BindingArray_FinishB(binding);
}

// ---- Managed object arrays and instance ids -------------------------------------

// True after recording an error when the element at address cannot be used:
// a null object, or one of the wrong class.
bool ManagedArray_CheckElement(ScriptObject* const* address, ScriptError* error,
                               const ScriptArgDescriptor* argument);

// Instance ids of the wrappers in the managed array (0 for a null wrapper or
// a null native object), label 1, capacity reserved to the managed count up
// front. Every element slot goes through the check first (by default null
// elements are rejected), which must answer by the element's class alone or
// its being null: an element of the class the check last accepted is taken
// without asking again. The first rejected element ends the conversion,
// keeping the ids converted so far, and the check may have filled *error for
// the caller to raise once it has freed what it holds. A null array gives an
// empty result.
using ScriptElementCheck = bool (*)(ScriptObject* const* address, ScriptError* error,
                                    const ScriptArgDescriptor* element);
void ManagedObjectArray_ToInstanceIds(LabeledArray<int32_t>* out, ScriptObject* const* slot, ScriptError* error,
                                      ScriptElementCheck check = nullptr,
                                      const ScriptArgDescriptor* element = nullptr);

// Managed array of the wrappers of the objects with these ids (0 and ids
// that no longer resolve give null elements), stored into the out slot.
ScriptObject** InstanceIdArray_ToManagedObjects_C(ScriptObject** outSlot, const LabeledArray<int32_t>* ids);

// Writes, for each id in order, the wrapper of its object (null for 0 or an
// id that no longer resolves) into the managed array the slot holds; stops
// at the shorter of the two, so both empty does nothing.
void InstanceIdArray_ToManagedObjectsInPlace(ScriptObject* const* slot, const LabeledArray<int32_t>* ids);

// New managed array of the 4-byte values (class from the runtime's class
// table) stored into the slot; a null or empty source gives an empty array,
// never a null reference.
ScriptObject** ManagedArray_FromNative4(ScriptObject** outSlot, const LabeledArray<int32_t>* values);

// Size of a managed list := count; items replaced by a new array of exactly
// count elements when shorter (null counts as 0); version + 1. Returns the
// element data of the items for the caller to fill. A null list or a count
// past what a managed array holds raises.
void* ManagedList_PrepareForNative(uint64_t count, ScriptObject* list, ScriptClass* elementClass);

// Appends the wrappers of the objects (null for null) to the managed list:
// its items are replaced by an array of exactly the new size, the old
// references copied over, when they are too short; version + 1. A null list
// raises the null-reference error.
void ManagedList_AppendObjects(ScriptObject* list, EngineObject* const* objects, uint64_t count);

// The managed list holds exactly the array's 4-byte values (see above for a
// null list and a short items array).
void ManagedList_AssignFromArray4(ScriptObject* list, ScriptClass* elementClass,
                                  const LabeledArray<int32_t>* values);

// Count of the 8-byte array := the managed array's length (reserving first
// when the capacity is smaller); returns the managed element data.
void* LabeledArray8_SizeToManagedArray(LabeledArray<uint64_t>* array, ScriptObject* managedArray);

}  // namespace orrery
