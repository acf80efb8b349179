// Container and text routines the bridge and the binding subsystems share:
// destroying and clearing arrays whose elements own texts or arrays, moving
// arrays of text records across allocators, copy construction, appending and
// range assignment for small elements, text equality and concatenation.
// Borrowed storage (bit 0 of the capacity word) is never freed or destroyed
// here: its elements belong to the lender.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "scripting/nested_arrays.h"  // arrays of arrays

namespace orrery {

// A text with a number and a value; its managed struct is {string at 0; i32
// at 8; f32 at 12}.
struct MarshalTestRecord {
    ShortString text;
    int32_t number;
    float value;
};
static_assert(sizeof(MarshalTestRecord) == 48);
static_assert(offsetof(MarshalTestRecord, number) == 40);
static_assert(offsetof(MarshalTestRecord, value) == 44);

struct MarshalTestIdText {
    int32_t id;
    ShortString text;
};
static_assert(sizeof(MarshalTestIdText) == 48);
static_assert(offsetof(MarshalTestIdText, text) == 8);

// Element hooks of the owning-array operations.
inline void LabeledArrayElement_Destroy(MarshalTestRecord& element) { ShortString_Destroy(element.text); }
inline void LabeledArrayElement_Destroy(MarshalTestIdText& element) { ShortString_Destroy(element.text); }
void LabeledArrayElement_ConstructCopy(MarshalTestRecord* element, const MarshalTestRecord& source,
                                       MemoryLabel label);
void LabeledArrayElement_ConstructCopy(MarshalTestIdText* element, const MarshalTestIdText& source,
                                       MemoryLabel label);

// Owned storage: destroys the text at the start of every element, then frees it.
void ShortStringArray_DestroyElements(LabeledArray<MarshalTestRecord>* array);
void MarshalTestIdTextArray_Destroy(LabeledArray<MarshalTestIdText>* array);
// DestroyElements, then the empty state {null, label kept, 0, capacity word 1}.
void ShortStringArray_Clear48(LabeledArray<MarshalTestRecord>* array);

// Same array: nothing. Borrowed source: the destination (own elements
// destroyed) borrows it and the source is emptied. Owned source under another
// allocator: the elements move one by one (texts taken over, sources left
// empty), then the source is cleared. Otherwise storage is swapped into the
// emptied destination; labels stay.
LabeledArray<MarshalTestRecord>* MarshalTestRecordArray_MoveAssign(
    LabeledArray<MarshalTestRecord>* destination, LabeledArray<MarshalTestRecord>* source);

// Source's label, exact capacity for its count (none for 0), elements copied.
LabeledArray<uint64_t>* LabeledArray_CopyConstruct8(LabeledArray<uint64_t>* array,
                                                    const LabeledArray<uint64_t>* source);
// Doubles the capacity (from 1); borrowed storage is copied into owned storage.
inline void LabeledArray_GrowDouble8(LabeledArray<uint64_t>* array) { LabeledArray_Grow(*array); }
// target := source's elements under the target's own label (nothing when
// they are the same array); a borrowed target gets storage of its own, sized
// to the source's count.
LabeledArray<uint64_t>* LabeledArray_CopyAssign8(LabeledArray<uint64_t>* target, const LabeledArray<uint64_t>* source);
void LabeledArray_PushBack4(LabeledArray<uint32_t>* array, const uint32_t* value);
void LabeledArray_AssignRange8_b(LabeledArray<uint64_t>* array, const uint64_t* begin, const uint64_t* end);

// result (label of text) := prefix followed by text.
ShortString* ShortString_ConcatCStrString(ShortString* result, const char* prefix, const ShortString& text);
// result (label of text) := text followed by suffix; result may be text itself.
ShortString* ShortString_ConcatStringCStr(ShortString* result, const ShortString& text, const char* suffix);

}  // namespace orrery
