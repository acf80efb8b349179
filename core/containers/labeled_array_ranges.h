// Range operations on LabeledArray by the per-size names their callers use:
// the 4-byte resize, the doubling of 40-byte elements, a borrowed span of
// 52-byte records, and inserting copies of a range of strings.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/containers/labeled_array.h"

namespace orrery {

template <typename T>
T* LabeledArray_Resize4(LabeledArray<T>& array, uint64_t n) {
    static_assert(sizeof(T) == 4, "4-byte elements");
    return LabeledArray_Resize(array, n);
}

template <typename T>
void LabeledArray_Grow40_2(LabeledArray<T>& array) {
    static_assert(sizeof(T) == 40 && alignof(T) == 8, "40-byte elements of alignment 8");
    LabeledArray_Grow(array);
}

// The array borrows count 52-byte records from a script's span: no copy,
// label 1, capacity word 2 × count + 1.
template <typename T>
void LabeledArray_BorrowSpan52(LabeledArray<T>& array, T* data, int32_t count) {
    static_assert(sizeof(T) == 52, "52-byte records");
    const uint64_t n = count > 0 ? static_cast<uint64_t>(count) : 0;
    array.data = data;
    array.label = 1;
    array.count = n;
    array.capacityWord = 2 * n + 1;
}

// Copies [first, last) into the array before position (a pointer into its
// storage, up to one past the last element), each copy under the array's
// label; storage may move, so the position is kept as an index. Returns the
// first inserted element. The element type provides
// LabeledArrayElement_ConstructCopy (found by lookup).
template <typename T>
T* LabeledArray_InsertRange40(LabeledArray<T>& array, T* position, const T* first, const T* last) {
    static_assert(sizeof(T) == 40, "40-byte strings with their label");
    ORRERY_EXPENSIVE_CHECK(position >= array.data && position <= array.data + array.count,
                           "the insertion point is not inside the array: it was likely taken before the "
                           "array grew");
    const auto n = static_cast<uint64_t>(last - first);
    const auto index = static_cast<uint64_t>(position - array.data);
    const uint64_t tail = array.count - index;
    const uint64_t count = array.count + n;
    if (count > (array.capacityWord >> 1)) LabeledArray_Reserve40(array, count, false);
    T* at = array.data + index;
    array.count = count;
    if (n == 0) return at;
    std::memmove(static_cast<void*>(at + n), at, tail * sizeof(T));
    for (uint64_t i = 0; i < n; ++i) LabeledArrayElement_ConstructCopy(at + i, first[i], array.label);
    return at;
}

}  // namespace orrery
