// Per-element-size names of the LabeledArray routines that the binding
// marshalling and the grid record lists call. Each is the one template of
// core/containers/labeled_array.h, pinned to the element shape it expects.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"

namespace orrery {

// Set capacity (owned storage reallocated, borrowed storage replaced by an
// owned copy of its count; the count unchanged).
template <typename T>
void LabeledArray_Realloc24A4(LabeledArray<T>& array, uint64_t n) {
    static_assert(sizeof(T) == 24 && alignof(T) <= 4, "24-byte elements of alignment 4");
    LabeledArray_SetCapacity(array, n);
}
template <typename T>
void LabeledArray_Realloc16_b(LabeledArray<T>& array, uint64_t n) {
    static_assert(sizeof(T) == 16 && alignof(T) <= 8, "16-byte elements");
    LabeledArray_SetCapacityAligned(array, n, 8);
}

// Set capacity at alignment 8 for 8-, 24- and 96-byte elements, whatever the
// element type's own alignment: callers in several subsystems share these
// storage blocks.
template <typename T>
void LabeledArray_Realloc8(LabeledArray<T>* array, uint64_t n) {
    static_assert(sizeof(T) == 8 && alignof(T) <= 8, "8-byte elements");
    LabeledArray_SetCapacityAligned(*array, n, 8);
}
template <typename T>
void LabeledArray_Realloc24(LabeledArray<T>* array, uint64_t n) {
    static_assert(sizeof(T) == 24 && alignof(T) <= 8, "24-byte elements");
    LabeledArray_SetCapacityAligned(*array, n, 8);
}
template <typename T>
void LabeledArray_Realloc96(LabeledArray<T>* array, uint64_t n) {
    static_assert(sizeof(T) == 96 && alignof(T) <= 8, "96-byte elements");
    LabeledArray_SetCapacityAligned(*array, n, 8);
}
// n, or at least twice the capacity unless exact, through LabeledArray_Realloc8;
// the count is unchanged.
template <typename T>
void LabeledArray_Reserve8(LabeledArray<T>* array, uint64_t n, bool exact) {
    if (!exact && n < 2 * array->Capacity()) n = 2 * array->Capacity();
    LabeledArray_Realloc8(array, n);
}

// Reserve with the exact flag (false: at least twice the capacity).
template <typename T>
void LabeledArray_Reserve2(LabeledArray<T>& array, uint64_t n, bool exact) {
    static_assert(sizeof(T) == 2, "2-byte elements");
    LabeledArray_Reserve(array, n, exact);
}
template <typename T>
void LabeledArray_Reserve1(LabeledArray<T>& array, uint64_t n, bool exact) {
    static_assert(sizeof(T) == 1, "bytes");
    LabeledArray_Reserve(array, n, exact);
}
// count = n bytes, the capacity raised first when needed (new bytes are not
// initialised).
template <typename T>
void LabeledArray_Resize1(LabeledArray<T>& array, uint64_t n, bool exact) {
    if (n > array.Capacity()) LabeledArray_Reserve1(array, n, exact);
    array.count = n;
}

// LabeledArray_Free under the name the record-array moves call.
template <typename T>
void LabeledArray_Free_B(LabeledArray<T>& array) {
    LabeledArray_Free(array);
}

// Assign-range: exactly the range's capacity when it exceeds the capacity,
// else written in place (a view with room writes the lender's storage).
template <typename T>
void LabeledArray_AssignRange4_B(LabeledArray<T>& array, const T* begin, const T* end) {
    LabeledArray_AssignRange4(array, begin, end);
}
template <typename T>
void LabeledArray_AssignRange2(LabeledArray<T>& array, const T* begin, const T* end) {
    static_assert(sizeof(T) == 2, "2-byte elements");
    LabeledArray_AssignRange(array, begin, end);
}

// An empty array under the source's label holding a copy of its 2-byte elements.
template <typename T>
void LabeledArray_CopyConstruct2(LabeledArray<T>& out, const LabeledArray<T>& source) {
    static_assert(sizeof(T) == 2, "2-byte elements");
    LabeledArray_Init(out, source.label);
    LabeledArray_AssignRange(out, source.begin(), source.end());
}

// The allocation step of a labelled standard allocator (an object whose
// first field is its memory label) for 24-byte elements of alignment 4:
// null for 0 elements.
template <typename T>
T* LabelAllocator_Allocate24(const MemoryLabel* allocator, uint64_t n) {
    static_assert(sizeof(T) == 24 && alignof(T) <= 4, "24-byte elements of alignment 4");
    return LabeledArray_AllocateElements<T>(*allocator, n);
}

}  // namespace orrery
