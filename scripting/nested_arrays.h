// Arrays whose elements own arrays: jagged lists of 32-bit values, keyed
// lists, two-level keyed lists, jagged pairs and quads, and the text records
// of font descriptors. The binding layers hand these to scripts and take them
// back, and the text module keeps its result tables in them.
//
//   LabeledArray<KeyedArray> table;            // outer storage, label 77
//   LabeledArray_Init(table, 77);
//   ...                                        // elements filled by the engine
//   KeyedArrayArray_MoveAssign(&result, &table); // hand over, or copy across allocators
//   KeyedArrayArray_Destroy(&result);          // end of life: every member array freed
//
// Ownership: an element owns its member arrays while the outer storage is
// owned. A borrowed outer array (bit 0 of the capacity word) is a view of
// another array's elements and never destroys or writes them.
//
// Every operation is one template over the element's member layout (the
// element hooks below); the per-kind names are the ones callers use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "scripting/binding_array.h"
#include "scripting/global_int_pair_setting.h"

namespace orrery {

using Int32Array = LabeledArray<int32_t>;
using Int32ArrayArray = LabeledArray<Int32Array>;  // a LabeledArrayArray

// A list plus one integer.
struct TaggedArray {
    Int32Array values;
    int32_t value;
};
static_assert(sizeof(TaggedArray) == 40 && alignof(TaggedArray) == 8);
static_assert(offsetof(TaggedArray, value) == 32);

// The four keyed kinds keep their array member at one offset, behind a key
// part of one 64-bit slot, so one destroy, clear and remove-all serve all.
inline constexpr size_t kKeyedArrayMemberOffset = 8;

struct KeyedArray {
    int32_t key;
    Int32Array values;
};
struct FlaggedKeyedArray {
    int32_t key;
    uint8_t flag;
    Int32Array values;
};
struct KeyedArray16 {
    int32_t firstKey;
    int32_t secondKey;
    LabeledArray<Record16> records;  // four 32-bit fields each
};
struct NestedKeyedArray {
    int32_t key;
    uint8_t flag;
    LabeledArray<FlaggedKeyedArray> entries;
};
static_assert(sizeof(KeyedArray) == 40 && offsetof(KeyedArray, values) == kKeyedArrayMemberOffset);
static_assert(sizeof(FlaggedKeyedArray) == 40 && offsetof(FlaggedKeyedArray, flag) == 4 &&
              offsetof(FlaggedKeyedArray, values) == kKeyedArrayMemberOffset);
static_assert(sizeof(KeyedArray16) == 40 && offsetof(KeyedArray16, secondKey) == 4 &&
              offsetof(KeyedArray16, records) == kKeyedArrayMemberOffset);
static_assert(sizeof(NestedKeyedArray) == 40 && offsetof(NestedKeyedArray, flag) == 4 &&
              offsetof(NestedKeyedArray, entries) == kKeyedArrayMemberOffset);

// 8-byte pair elements are aligned 4.
static_assert(sizeof(IntPair) == 8 && alignof(IntPair) == 4);

struct JaggedPair {
    Int32ArrayArray lists;
    LabeledArray<IntPair> pairs;
};
static_assert(sizeof(JaggedPair) == 64 && offsetof(JaggedPair, pairs) == 32);

struct JaggedQuad {
    Int32ArrayArray lists[3];
    LabeledArray<IntPair> pairs;
};
static_assert(sizeof(JaggedQuad) == 128 && offsetof(JaggedQuad, pairs) == 96);

// A font descriptor: two texts, a value and a third text.
struct FontDescriptorRecord {
    ShortString textA;
    ShortString textB;
    int32_t value;
    ShortString textC;
};
static_assert(sizeof(FontDescriptorRecord) == 128);
static_assert(offsetof(FontDescriptorRecord, textB) == 40 && offsetof(FontDescriptorRecord, value) == 80 &&
              offsetof(FontDescriptorRecord, textC) == 88);

// ---- Element hooks (found by argument-dependent lookup) ---------------------
// Destroy frees the member arrays in the kind's order; ConstructCopy builds
// each member array empty under the destination's label and copies the
// source member's elements into it.

void LabeledArrayElement_Destroy(TaggedArray& element);
void LabeledArrayElement_Destroy(KeyedArray& element);
void LabeledArrayElement_Destroy(FlaggedKeyedArray& element);
void LabeledArrayElement_Destroy(KeyedArray16& element);
void LabeledArrayElement_Destroy(NestedKeyedArray& element);
void LabeledArrayElement_Destroy(JaggedPair& element);
void LabeledArrayElement_Destroy(JaggedQuad& element);
void LabeledArrayElement_Destroy(FontDescriptorRecord& element);

void LabeledArrayElement_ConstructCopy(TaggedArray* element, const TaggedArray& source, MemoryLabel label);
// Only the 32-bit key and the values: a keyed list carries no flag.
void LabeledArrayElement_ConstructCopy(KeyedArray* element, const KeyedArray& source, MemoryLabel label);
void LabeledArrayElement_ConstructCopy(FlaggedKeyedArray* element, const FlaggedKeyedArray& source,
                                       MemoryLabel label);
void LabeledArrayElement_ConstructCopy(KeyedArray16* element, const KeyedArray16& source, MemoryLabel label);
void LabeledArrayElement_ConstructCopy(NestedKeyedArray* element, const NestedKeyedArray& source,
                                       MemoryLabel label);
void LabeledArrayElement_ConstructCopy(JaggedPair* element, const JaggedPair& source, MemoryLabel label);
void LabeledArrayElement_ConstructCopy(JaggedQuad* element, const JaggedQuad& source, MemoryLabel label);
void LabeledArrayElement_ConstructCopy(FontDescriptorRecord* element, const FontDescriptorRecord& source,
                                       MemoryLabel label);

// ---- The operations, one template each ----------------------------------------

// Owned outer storage: every element's member arrays, then the outer block;
// the pointer becomes null while count and capacity word stay (end of life
// only). Null or borrowed: nothing.
template <class T>
void NestedArray_Destroy(LabeledArray<T>* array) {
    OwningArray_Destroy(*array);
}
// Destroy, then the empty state {null, 0, 1}; the label is kept.
template <class T>
void NestedArray_Clear(LabeledArray<T>* array) {
    OwningArray_Reset(*array);
}
// Owned: the elements' arrays freed, count 0, block and capacity kept.
// Borrowed: forgotten. Null: nothing.
template <class T>
void NestedArray_RemoveAll(LabeledArray<T>* array) {
    if (array->data == nullptr) return;
    OwningArray_Clear(*array);
}
template <class T>
void NestedArray_DestroyRange(T* first, uint64_t n) {
    for (uint64_t i = 0; i < n; ++i) LabeledArrayElement_Destroy(first[i]);
}
// Same array: nothing. Borrowed source: the destination (its elements
// destroyed) becomes a view of the source's elements, the source is emptied.
// Owned source under the same allocator (or empty): storage exchanged. Else
// element-wise copies under the destination's label, the source cleared.
template <class T>
LabeledArray<T>* NestedArray_MoveAssign(LabeledArray<T>* destination, LabeledArray<T>* source) {
    return &OwningArray_MoveAssign(*destination, *source);
}

// ---- Per-kind names -----------------------------------------------------------

void LabeledArrayArray_Destroy(Int32ArrayArray* array);
void LabeledArrayArray_Destroy_B(Int32ArrayArray* array);
void LabeledArrayArray_Clear(Int32ArrayArray* array);
// Every current inner array's storage freed, capacity raised to exactly the
// range's size when smaller, then each slot a copy of the source's values
// under the OUTER array's label. A borrowed destination is forgotten, never
// written: the lender's inner arrays stay as they are.
Int32ArrayArray* LabeledArrayArray_AssignRange(Int32ArrayArray* destination, const Int32Array* first,
                                               const Int32Array* last);
Int32ArrayArray* LabeledArrayArray_MoveAssign(Int32ArrayArray* destination, Int32ArrayArray* source);

void TaggedArrayArray_Destroy(LabeledArray<TaggedArray>* array);
void TaggedArrayArray_Clear(LabeledArray<TaggedArray>* array);
void TaggedArrayArray_RemoveAll(LabeledArray<TaggedArray>* array);
LabeledArray<TaggedArray>* TaggedArrayArray_MoveAssign(LabeledArray<TaggedArray>* destination,
                                                       LabeledArray<TaggedArray>* source);

// One destroy, clear and remove-all for the four keyed kinds.
template <class T>
concept KeyedArrayKind = std::is_same_v<T, KeyedArray> || std::is_same_v<T, FlaggedKeyedArray> ||
                         std::is_same_v<T, KeyedArray16> || std::is_same_v<T, NestedKeyedArray>;
template <KeyedArrayKind T>
void KeyedArrayArray_Destroy(LabeledArray<T>* array) {
    NestedArray_Destroy(array);
}
template <KeyedArrayKind T>
void KeyedArrayArray_Clear(LabeledArray<T>* array) {
    NestedArray_Clear(array);
}
template <KeyedArrayKind T>
void KeyedArrayArray_RemoveAll(LabeledArray<T>* array) {
    NestedArray_RemoveAll(array);
}
template <KeyedArrayKind T>
void KeyedArray_DestroyRange(T* first, uint64_t n) {
    NestedArray_DestroyRange(first, n);
}
// Each element's inner keyed list destroyed with its own member arrays.
void NestedKeyedArrayArray_Destroy(LabeledArray<NestedKeyedArray>* array);
LabeledArray<KeyedArray>* KeyedArrayArray_MoveAssign(LabeledArray<KeyedArray>* destination,
                                                     LabeledArray<KeyedArray>* source);
LabeledArray<KeyedArray16>* KeyedArray16Array_MoveAssign(LabeledArray<KeyedArray16>* destination,
                                                         LabeledArray<KeyedArray16>* source);

void JaggedPairArray_Destroy(LabeledArray<JaggedPair>* array);
void JaggedPairArray_Clear(LabeledArray<JaggedPair>* array);
void JaggedPairArray_RemoveAll(LabeledArray<JaggedPair>* array);
void JaggedPair_DestroyRange(JaggedPair* first, uint64_t n);
LabeledArray<JaggedPair>* JaggedPairArray_MoveAssign(LabeledArray<JaggedPair>* destination,
                                                     LabeledArray<JaggedPair>* source);

void JaggedQuadArray_Destroy(LabeledArray<JaggedQuad>* array);
void JaggedQuadArray_Clear(LabeledArray<JaggedQuad>* array);
void JaggedQuad_DestroyRange(JaggedQuad* first, uint64_t n);
LabeledArray<JaggedQuad>* JaggedQuadArray_MoveAssign(LabeledArray<JaggedQuad>* destination,
                                                     LabeledArray<JaggedQuad>* source);

void FontDescriptorRecordArray_Destroy(LabeledArray<FontDescriptorRecord>* array);

// ---- Capacity --------------------------------------------------------------------

// Exactly n elements of 32 bytes (any 32-byte element type): owned storage is
// reallocated; borrowed storage is copied into a fresh block of the array's
// label (none for n = 0) and is owned from then on.
template <class T>
void LabeledArray_SetCapacity32(LabeledArray<T>* array, uint64_t n) {
    static_assert(sizeof(T) == 32 && alignof(T) == 8, "32-byte elements aligned to 8");
    LabeledArray_SetCapacity(*array, n);
}
template <class T>
void LabeledArray_SetCapacity32_Thunk(LabeledArray<T>* array, uint64_t n) {
    LabeledArray_SetCapacity32(array, n);
}
// max(1, 2 × capacity).
template <class T>
void LabeledArray_GrowDouble32(LabeledArray<T>* array) {
    static_assert(sizeof(T) == 32, "32-byte elements");
    const uint64_t doubled = array->capacityWord & ~uint64_t{1};
    LabeledArray_SetCapacity32(array, doubled != 0 ? doubled : 1);
}
// The same for 52-byte elements aligned to 4.
template <class T>
void LabeledArray_SetCapacity52(LabeledArray<T>* array, uint64_t n) {
    static_assert(sizeof(T) == 52 && alignof(T) == 4, "52-byte elements aligned to 4");
    LabeledArray_SetCapacity(*array, n);
}

}  // namespace orrery
