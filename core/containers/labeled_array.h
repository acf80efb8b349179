// LabeledArray<T>: the engine's growable array of byte-movable elements, with
// the memory label of its storage.
//
//   LabeledArray<int> a;                 // default empty: {null, label 0, 0, capacity word 1}
//   LabeledArray_Init(a, 42);            // same, under label 42
//   LabeledArray_PushBack(a, 7);         // capacity 0 -> 1 -> 2 -> 4 ...
//   for (int v : a) ...
//   LabeledArray_FreeAndReset(a);        // arrays do not free themselves
//
// The capacity word holds capacity * 2, plus 1 when the storage is borrowed
// (a view of someone else's buffer, LabeledArray_AssignView): a view is never
// freed by the array, writes within its capacity go to the lender's buffer,
// and its first growth copies into owned storage under the array's label.
// Elements must be trivially copyable: storage moves by bytes.
//
// Arrays whose elements own storage (strings, nested arrays) use the
// OwningArray_* operations at the end of this file; the element type provides
// LabeledArrayElement_Destroy(T&) and LabeledArrayElement_ConstructCopy(T*,
// const T&, MemoryLabel) found by argument-dependent lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/expensive_checks.h"
#include "core/memory/memory_label.h"

namespace orrery {

template <typename T>
struct LabeledArray {
    static_assert(std::is_trivially_copyable_v<T>, "LabeledArray moves its elements as bytes");

    T* data = nullptr;
    MemoryLabel label = 0;
    uint64_t count = 0;
    uint64_t capacityWord = 1;

    uint64_t Capacity() const { return capacityWord >> 1; }
    bool IsBorrowed() const { return (capacityWord & 1u) != 0; }
    uint64_t size() const { return count; }
    bool empty() const { return count == 0; }
    T* begin() { return data; }
    T* end() { return data + count; }
    const T* begin() const { return data; }
    const T* end() const { return data + count; }
    T& operator[](size_t index) {
        CheckIndex(index);
        return data[index];
    }
    const T& operator[](size_t index) const {
        CheckIndex(index);
        return data[index];
    }

    void CheckIndex([[maybe_unused]] size_t index) const {
        ORRERY_EXPENSIVE_CHECK(index < count,
                               "index past the end: the element was likely erased, or the index "
                               "was taken before the array shrank");
    }
};
static_assert(sizeof(LabeledArray<int>) == 32);
static_assert(offsetof(LabeledArray<int>, label) == 8);
static_assert(offsetof(LabeledArray<int>, count) == 16);
static_assert(offsetof(LabeledArray<int>, capacityWord) == 24);

// Source lines of the storage calls; diagnostics group by them.
inline constexpr int kLabeledArrayAllocLine = 156;
inline constexpr int kLabeledArrayReallocLine = 163;
inline constexpr int kLabeledArrayFreeLine = 168;
inline constexpr const char kLabeledArrayFile[] = "core/containers/labeled_array.h";

namespace labeled_array_detail {
template <typename T>
void ReleaseOwned(LabeledArray<T>& array) {
    if (array.data && !array.IsBorrowed())
        MemoryLabel_Release(array.data, array.label, kLabeledArrayFile, kLabeledArrayFreeLine);
}
template <typename T>
void SetDefaultEmpty(LabeledArray<T>& array) {
    array.data = nullptr;
    array.count = 0;
    array.capacityWord = 1;
}
template <typename T>
void CopyElements(T* destination, const T* source, uint64_t count) {
    if (count) std::memcpy(static_cast<void*>(destination), source, count * sizeof(T));
}
}  // namespace labeled_array_detail

template <typename T>
void LabeledArray_Init(LabeledArray<T>& array, MemoryLabel label) {
    labeled_array_detail::SetDefaultEmpty(array);
    array.label = label;
}

// Releases owned storage; count and capacity word stay as they were.
template <typename T>
void LabeledArray_Free(LabeledArray<T>& array) {
    if (array.data && !array.IsBorrowed()) {
        MemoryLabel_Release(array.data, array.label, kLabeledArrayFile, kLabeledArrayFreeLine);
        array.data = nullptr;
    }
}

// Releases owned storage, then the default empty state (label kept).
template <typename T>
void LabeledArray_FreeAndReset(LabeledArray<T>& array) {
    labeled_array_detail::ReleaseOwned(array);
    labeled_array_detail::SetDefaultEmpty(array);
}

// Storage for n elements (the caller guarantees count <= n); borrowed storage
// is copied into owned storage. The storage is aligned to `alignment`, which
// may be stricter than the element's own (forms whose callers rely on it).
template <typename T>
void LabeledArray_SetCapacityAligned(LabeledArray<T>& array, uint64_t n, size_t alignment) {
    ORRERY_EXPENSIVE_CHECK(array.count <= n,
                           "the new capacity would cut live elements: count was likely not "
                           "lowered first");
    const size_t bytes = MemoryLabel_ArrayBytes(n, sizeof(T));
    if (!array.IsBorrowed()) {
        array.capacityWord = n * 2;
        array.data = static_cast<T*>(MemoryLabel_Reallocate(array.data, bytes, alignment, array.label,
                                                            kLabeledArrayFile, kLabeledArrayReallocLine));
        return;
    }
    T* storage = n > 0 ? static_cast<T*>(MemoryLabel_Allocate(bytes, alignment, array.label,
                                                              kLabeledArrayFile, kLabeledArrayAllocLine))
                       : nullptr;
    labeled_array_detail::CopyElements(storage, array.data, array.count);
    array.capacityWord = n * 2;
    array.data = storage;
}
template <typename T>
void LabeledArray_SetCapacity(LabeledArray<T>& array, uint64_t n) {
    LabeledArray_SetCapacityAligned(array, n, alignof(T));
}

// SetCapacity(n), or at least twice the capacity when exact is false. Callers
// test whether it is needed first.
template <typename T>
void LabeledArray_Reserve(LabeledArray<T>& array, uint64_t n, bool exact) {
    if (!exact && n < 2 * array.Capacity()) n = 2 * array.Capacity();
    LabeledArray_SetCapacity(array, n);
}

// The reserve step of arrays of 8-byte elements aligned to 4.
template <typename T>
void LabeledArray_Reserve8A4(LabeledArray<T>* array, uint64_t n, bool exact) {
    static_assert(sizeof(T) == 8 && alignof(T) <= 4, "8-byte elements aligned to 4");
    LabeledArray_Reserve(*array, n, exact);
}

// Doubles the capacity, from 1.
template <typename T>
void LabeledArray_Grow(LabeledArray<T>& array) {
    const uint64_t doubled = 2 * array.Capacity();
    LabeledArray_SetCapacity(array, doubled > 1 ? doubled : 1);
}

// count = n, raising the capacity to exactly n when needed; new elements are
// not initialised.
// The per-element-size helper names the render code uses: one
// implementation above, these only pin the element shape they expect.
template <typename T>
void LabeledArray_Grow40(LabeledArray<T>& array) {
    static_assert(sizeof(T) == 40, "40-byte elements (a ShortString with its label)");
    LabeledArray_Grow(array);
}
template <typename T>
void LabeledArray_Reserve8A4(LabeledArray<T>& array, uint64_t n) {
    static_assert(sizeof(T) == 8 && alignof(T) <= 4, "8-byte elements of alignment 4");
    if (n > array.Capacity()) LabeledArray_Reserve(array, n, true);
}
template <typename T>
void LabeledArray_Realloc8A4(LabeledArray<T>& array, uint64_t n) {
    static_assert(sizeof(T) == 8 && alignof(T) <= 4, "8-byte elements of alignment 4");
    LabeledArray_SetCapacity(array, n);
}
template <typename T>
void LabeledArray_Realloc4(LabeledArray<T>& array, uint64_t n) {
    static_assert(sizeof(T) == 4, "4-byte elements");
    LabeledArray_SetCapacity(array, n);
}

// The per-size names the binding layers call; each pins the element shape.
template <typename T>
void LabeledArray_Free8(LabeledArray<T>& array) {
    static_assert(sizeof(T) == 8, "8-byte elements");
    LabeledArray_Free(array);
}
template <typename T>
void LabeledArray_Realloc120(LabeledArray<T>& array, uint64_t n) {
    static_assert(sizeof(T) == 120 && alignof(T) <= 8, "120-byte elements of alignment 8");
    LabeledArray_SetCapacity(array, n);
}
template <typename T>
void LabeledArray_Realloc48(LabeledArray<T>& array, uint64_t n) {
    static_assert(sizeof(T) == 48 && alignof(T) <= 8, "48-byte elements of alignment 8");
    LabeledArray_SetCapacity(array, n);
}
template <typename T>
void LabeledArray_Realloc56A4(LabeledArray<T>& array, uint64_t n) {
    static_assert(sizeof(T) == 56 && alignof(T) <= 4, "56-byte elements aligned to 4");
    LabeledArray_SetCapacity(array, n);
}
template <typename T>
void LabeledArray_SetCapacity128(LabeledArray<T>& array, uint64_t n) {
    static_assert(sizeof(T) == 128 && alignof(T) <= 8, "128-byte elements of alignment 8");
    LabeledArray_SetCapacity(array, n);
}
template <typename T>
void LabeledArray_SetCapacity128_Fwd(LabeledArray<T>& array, uint64_t n) {
    LabeledArray_SetCapacity128(array, n);
}
// Twice the capacity (the capacity word without its borrowed bit), from 1.
template <typename T>
void LabeledArray_GrowDouble128(LabeledArray<T>& array) {
    const uint64_t doubled = array.capacityWord & ~uint64_t{1};
    LabeledArray_SetCapacity128(array, doubled > 1 ? doubled : 1);
}
template <typename T>
void LabeledArray_Reserve8Fwd(LabeledArray<T>& array, uint64_t n) {
    LabeledArray_Realloc8A4(array, n);
}
template <typename T>
void LabeledArray_Reserve12(LabeledArray<T>& array, uint64_t n, bool exact) {
    static_assert(sizeof(T) == 12, "12-byte elements");
    LabeledArray_Reserve(array, n, exact);
}
template <typename T>
void LabeledArray_Reserve40(LabeledArray<T>& array, uint64_t n, bool exact) {
    static_assert(sizeof(T) == 40, "40-byte elements");
    LabeledArray_Reserve(array, n, exact);
}

template <typename T>
void LabeledArray_GrowMin1(LabeledArray<T>& array) {
    LabeledArray_Grow(array);
}
template <typename T>
void LabeledArray_Realloc136(LabeledArray<T>& array, uint64_t n) {
    static_assert(sizeof(T) == 136 && alignof(T) <= 8, "136-byte item records of alignment 8");
    LabeledArray_SetCapacity(array, n);
}

template <typename T>
T* LabeledArray_Resize(LabeledArray<T>& array, uint64_t n) {
    if (n > array.Capacity()) LabeledArray_SetCapacity(array, n);
    array.count = n;
    return array.data;
}

// count = n; elements past the old count are set to `fill`. Growth at least
// doubles the capacity.
template <typename T>
void LabeledArray_ResizeFill(LabeledArray<T>& array, uint64_t n, const T& fill) {
    const uint64_t old = array.count;
    if (n > array.Capacity()) LabeledArray_Reserve(array, n, false);
    for (uint64_t i = old; i < n; ++i) array.data[i] = fill;
    array.count = n;
}
template <typename T>
void LabeledArray_ResizeFill4(LabeledArray<T>& array, uint64_t n, T fill) {
    static_assert(sizeof(T) == 4, "4-byte elements");
    LabeledArray_ResizeFill(array, n, fill);
}

// The same with the caller's exact flag (false: at least doubles).
template <typename T>
T* LabeledArray_Resize(LabeledArray<T>& array, uint64_t n, bool exact) {
    if (n > array.Capacity()) LabeledArray_Reserve(array, n, exact);
    array.count = n;
    return array.data;
}

// Copies [begin, end) into the array (a view with room is written in place).
template <typename T>
void LabeledArray_AssignRange(LabeledArray<T>& array, const T* begin, const T* end) {
    const uint64_t n = static_cast<uint64_t>(end - begin);
    if (n > array.Capacity()) LabeledArray_Reserve(array, n, true);
    array.count = n;
    labeled_array_detail::CopyElements(array.data, begin, n);
}

template <typename T>
void LabeledArray_AssignRange4(LabeledArray<T>& array, const T* begin, const T* end) {
    static_assert(sizeof(T) == 4, "4-byte elements");
    LabeledArray_AssignRange(array, begin, end);
}
template <typename T>
void LabeledArray_AssignRange12(LabeledArray<T>& array, const T* begin, const T* end) {
    static_assert(sizeof(T) == 12, "12-byte elements");
    LabeledArray_AssignRange(array, begin, end);
}
// The keys of a float curve.
template <typename T>
void LabeledArray_AssignRange28(LabeledArray<T>& array, const T* begin, const T* end) {
    static_assert(sizeof(T) == 28, "28-byte elements");
    LabeledArray_AssignRange(array, begin, end);
}

// An empty array under the source's label holding a copy of its 4-byte elements.
template <typename T>
void LabeledArray_CopyConstruct4(LabeledArray<T>& out, const LabeledArray<T>& source) {
    static_assert(sizeof(T) == 4, "4-byte elements");
    LabeledArray_Init(out, source.label);
    LabeledArray_AssignRange(out, source.begin(), source.end());
}

// The bytes [begin, end), reserving exactly when they exceed the capacity.
template <typename T>
void LabeledArray_AssignBytes(LabeledArray<T>& array, const T* begin, const T* end) {
    static_assert(sizeof(T) == 1, "byte elements");
    LabeledArray_AssignRange(array, begin, end);
}

// Frees a heap-held array record: its storage, then the record itself
// (allocated under recordLabel); the holder becomes null. A null holder or
// record is left alone.
template <typename T>
void LabeledArrayHolder_Free(LabeledArray<T>** holder, MemoryLabel recordLabel) {
    if (holder == nullptr || *holder == nullptr) return;
    LabeledArray_Free(**holder);
    MemoryLabel_Release(*holder, recordLabel, kLabeledArrayFile, kLabeledArrayFreeLine);
    *holder = nullptr;
}

// Makes the array a view of [begin, end), releasing owned storage first.
template <typename T>
void LabeledArray_AssignView(LabeledArray<T>& array, T* begin, T* end) {
    labeled_array_detail::ReleaseOwned(array);
    array.data = begin;
    array.count = static_cast<uint64_t>(end - begin);
    array.capacityWord = 2 * array.count + 1;
}

// A borrowed view of count elements at data, for callers whose element size
// is part of the contract (the 8-, 12- and 64-byte views).
template <size_t kElementBytes, typename T>
void LabeledArray_InitViewOf(LabeledArray<T>& view, T* data, uint64_t count) {
    static_assert(sizeof(T) == kElementBytes, "element size of the view");
    view.data = data;
    view.count = count;
    view.capacityWord = 2 * count + 1;
}

// A borrowed view of count 12-byte elements at data.
template <typename T>
void LabeledArray_InitView12(LabeledArray<T>& view, T* data, uint64_t count) {
    LabeledArray_InitViewOf<12>(view, data, count);
}

// Storage for n elements under the label, null for 0; for code that fills the
// array fields itself.
template <typename T>
T* LabeledArray_AllocateElements(MemoryLabel label, uint64_t n) {
    if (n == 0) return nullptr;
    return static_cast<T*>(MemoryLabel_Allocate(MemoryLabel_ArrayBytes(n, sizeof(T)), alignof(T), label,
                                                kLabeledArrayFile, kLabeledArrayAllocLine));
}

namespace labeled_array_detail {
// Before an append writes at data[count].
template <typename T>
void CheckAppend([[maybe_unused]] const LabeledArray<T>& array) {
    ORRERY_EXPENSIVE_CHECK(array.count < array.Capacity(),
                           "count is not below the capacity after growing: the "
                           "capacity word was likely overwritten");
    ORRERY_EXPENSIVE_CHECK(array.data != nullptr,
                           "a capacity without storage: the array was likely released by "
                           "LabeledArray_Free and used again without a reset");
}
}  // namespace labeled_array_detail

template <typename T>
T& LabeledArray_PushBack(LabeledArray<T>& array, T value) {
    if (array.count + 1 > array.Capacity()) LabeledArray_Grow(array);
    labeled_array_detail::CheckAppend(array);
    array.data[array.count] = value;
    return array.data[array.count++];
}

// The 16-byte records' append: the one push, pinned to its element size.
template <typename T>
T& LabeledArray_PushBack16(LabeledArray<T>* array, const T* value) {
    static_assert(sizeof(T) == 16, "16-byte records");
    return LabeledArray_PushBack(*array, *value);
}

// Appends a zero-filled element and returns it.
template <typename T>
T* LabeledArray_EmplaceBack(LabeledArray<T>& array) {
    if (array.count + 1 > array.Capacity()) LabeledArray_Grow(array);
    labeled_array_detail::CheckAppend(array);
    T* element = array.data + array.count++;
    std::memset(static_cast<void*>(element), 0, sizeof(T));
    return element;
}

// {null, label, 0, 1}, then n uninitialised elements (capacity word 2n; n = 0
// leaves the sized-empty state {null, label, 0, 0}).
template <typename T>
void LabeledArray_ConstructSized(LabeledArray<T>& array, uint64_t n, MemoryLabel label) {
    LabeledArray_Init(array, label);
    array.data = LabeledArray_AllocateElements<T>(label, n);
    array.count = n;
    array.capacityWord = 2 * n;
}

// The label sits in the low 16 bits of the caller's label word.
template <typename T>
void LabeledArray_Construct4(LabeledArray<T>& array, uint64_t n, uint64_t labelWord) {
    static_assert(sizeof(T) == 4, "4-byte elements");
    LabeledArray_ConstructSized(array, n, static_cast<MemoryLabel>(labelWord & 0xFFFF));
}

template <typename T>
void LabeledArray_ConstructFilled(LabeledArray<T>& array, uint64_t n, T value, MemoryLabel label) {
    LabeledArray_ConstructSized(array, n, label);
    for (uint64_t i = 0; i < n; ++i) array.data[i] = value;
}

// Steals the source's storage when both labels reach the same allocator (the
// destination keeps its label), else copies and releases the source. A
// borrowed source leaves the destination viewing the same memory. The source
// always ends default empty.
template <typename T>
LabeledArray<T>& LabeledArray_MoveAssign(LabeledArray<T>& destination, LabeledArray<T>& source) {
    using namespace labeled_array_detail;
    if (&destination == &source) return destination;
    if (source.IsBorrowed()) {
        LabeledArray_AssignView(destination, source.data, source.data + source.count);
        LabeledArray_FreeAndReset(source);
        return destination;
    }
    LabelledAllocator* hub = LabelledAllocator_Instance();
    if (!source.data || source.label == destination.label ||
        AllocatorHub_GetAllocatorForLabel(hub, source.label) ==
            AllocatorHub_GetAllocatorForLabel(hub, destination.label)) {
        ReleaseOwned(destination);
        destination.data = source.data;
        destination.count = source.count;
        destination.capacityWord = source.capacityWord;
        SetDefaultEmpty(source);
        return destination;
    }
    if (destination.data) destination.count = 0;
    if (destination.IsBorrowed()) SetDefaultEmpty(destination);
    if (source.Capacity() > destination.Capacity()) LabeledArray_SetCapacity(destination, source.Capacity());
    destination.count = source.count;
    CopyElements(destination.data, source.data, source.count);
    ReleaseOwned(source);
    SetDefaultEmpty(source);
    return destination;
}

// The flat per-size names the binding layers call: the same move, pinned to
// 4-byte elements and to 8-byte elements aligned to 4.
template <typename T>
LabeledArray<T>* LabeledArray_MoveAssign4(LabeledArray<T>* destination, LabeledArray<T>* source) {
    static_assert(sizeof(T) == 4, "4-byte elements");
    return &LabeledArray_MoveAssign(*destination, *source);
}
template <typename T>
LabeledArray<T>* LabeledArray_MoveAssign8(LabeledArray<T>* destination, LabeledArray<T>* source) {
    static_assert(sizeof(T) == 8 && alignof(T) <= 4, "8-byte elements aligned to 4");
    return &LabeledArray_MoveAssign(*destination, *source);
}

// ---- Arrays of arrays --------------------------------------------------------

// n default empty arrays carrying the outer label (n = 0: sized-empty).
template <typename U>
void LabeledArrayArray_ConstructEmpty(LabeledArray<LabeledArray<U>>& array, uint64_t n, MemoryLabel label) {
    LabeledArray_ConstructSized(array, n, label);
    for (uint64_t i = 0; i < n; ++i) LabeledArray_Init(array.data[i], label);
}

// count = n: elements past n are released, new ones are default empty arrays
// with the outer label.
template <typename U>
void LabeledArrayOfArrays_Resize(LabeledArray<LabeledArray<U>>& array, uint64_t n) {
    if (n > array.Capacity()) LabeledArray_SetCapacity(array, n);
    for (uint64_t i = n; i < array.count; ++i) LabeledArray_Free(array.data[i]);
    for (uint64_t i = array.count; i < n; ++i) LabeledArray_Init(array.data[i], array.label);
    array.count = n;
}

// Element hooks for nested arrays: release, and copy under the outer label.
template <typename U>
void LabeledArrayElement_Destroy(LabeledArray<U>& element) {
    LabeledArray_Free(element);
}
template <typename U>
void LabeledArrayElement_ConstructCopy(LabeledArray<U>* element, const LabeledArray<U>& source,
                                       MemoryLabel label) {
    LabeledArray_Init(*element, label);
    LabeledArray_AssignRange(*element, source.begin(), source.end());
}

// ---- Arrays of owning elements ----------------------------------------------
// For element types that own storage; they provide, found by ADL,
//   void LabeledArrayElement_Destroy(T& element);
//   void LabeledArrayElement_ConstructCopy(T* element, const T& source, MemoryLabel label);
// A borrowed array's elements belong to the lender and are never destroyed.

// Destroys every element and releases owned storage.
template <typename T>
void OwningArray_Destroy(LabeledArray<T>& array) {
    if (!array.data || array.IsBorrowed()) return;
    for (T& element : array) LabeledArrayElement_Destroy(element);
    LabeledArray_Free(array);
}

// Destroys [first, last) and closes the gap; returns first.
template <typename T>
T* OwningArray_EraseRange(LabeledArray<T>& array, T* first, T* last) {
    for (T* element = first; element != last; ++element) LabeledArrayElement_Destroy(*element);
    const size_t tail = static_cast<size_t>(array.end() - last);
    if (tail) std::memmove(static_cast<void*>(first), last, tail * sizeof(T));
    array.count -= static_cast<uint64_t>(last - first);
    return first;
}

// Owned: destroys the elements and keeps the storage. Borrowed: default empty.
template <typename T>
void OwningArray_Clear(LabeledArray<T>& array) {
    if (array.IsBorrowed()) {
        labeled_array_detail::SetDefaultEmpty(array);
        return;
    }
    for (T& element : array) LabeledArrayElement_Destroy(element);
    array.count = 0;
}

// Destroys the elements and releases owned storage; always default empty after.
template <typename T>
void OwningArray_Reset(LabeledArray<T>& array) {
    OwningArray_Destroy(array);
    labeled_array_detail::SetDefaultEmpty(array);
}

// Replaces the elements by copies of [begin, end), each under the array's label.
template <typename T>
void OwningArray_AssignRange(LabeledArray<T>& array, const T* begin, const T* end) {
    const uint64_t n = static_cast<uint64_t>(end - begin);
    if (begin == array.data && n == array.count) return;  // the array itself
    if (array.data && begin < array.data + array.count && end > array.data) {
        // A range of the array's own elements: copy it out before the
        // elements it comes from are destroyed.
        LabeledArray<T> copy;
        LabeledArray_Init(copy, array.label);
        OwningArray_AssignRange(copy, begin, end);
        OwningArray_Clear(array);
        if (copy.count > array.Capacity()) LabeledArray_Reserve(array, copy.count, true);
        labeled_array_detail::CopyElements(array.data, copy.data, copy.count);
        array.count = copy.count;
        LabeledArray_FreeAndReset(copy);  // elements now belong to array
        return;
    }
    // Borrowed storage is forgotten, never destroyed nor written: the lender's
    // elements own what they hold, so the copies go into storage of our own.
    OwningArray_Clear(array);
    if (n > array.Capacity()) LabeledArray_Reserve(array, n, true);
    array.count = n;
    for (uint64_t i = 0; i < n; ++i) LabeledArrayElement_ConstructCopy(array.data + i, begin[i], array.label);
}

// As LabeledArray_MoveAssign, destroying the elements the destination held.
template <typename T>
LabeledArray<T>& OwningArray_MoveAssign(LabeledArray<T>& destination, LabeledArray<T>& source) {
    if (&destination == &source) return destination;
    if (source.IsBorrowed()) {
        OwningArray_Reset(destination);
        LabeledArray_AssignView(destination, source.data, source.data + source.count);
        OwningArray_Reset(source);
        return destination;
    }
    LabelledAllocator* hub = LabelledAllocator_Instance();
    if (!source.data || source.label == destination.label ||
        AllocatorHub_GetAllocatorForLabel(hub, source.label) ==
            AllocatorHub_GetAllocatorForLabel(hub, destination.label)) {
        OwningArray_Reset(destination);
        destination.data = source.data;
        destination.count = source.count;
        destination.capacityWord = source.capacityWord;
        labeled_array_detail::SetDefaultEmpty(source);
        return destination;
    }
    OwningArray_Clear(destination);
    if (source.Capacity() > destination.Capacity()) LabeledArray_SetCapacity(destination, source.Capacity());
    destination.count = source.count;
    for (uint64_t i = 0; i < source.count; ++i)
        LabeledArrayElement_ConstructCopy(destination.data + i, source.data[i], destination.label);
    OwningArray_Reset(source);
    return destination;
}

}  // namespace orrery
