// Arrays of string pairs with two integers, as view-model queries carry
// them. The elements own their texts: the array's operations destroy and
// copy them.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"

namespace orrery {

struct StringPair {
    ShortString first;
    ShortString second;
    int32_t valueA;
    int32_t valueB;
};
static_assert(sizeof(StringPair) == 88);
static_assert(alignof(StringPair) == 8);
static_assert(offsetof(StringPair, valueA) == 80);

using StringPairArray = LabeledArray<StringPair>;

// The element operations the owning-array helpers find by lookup.
void LabeledArrayElement_Destroy(StringPair& element);
void LabeledArrayElement_ConstructCopy(StringPair* element, const StringPair& source, MemoryLabel label);

// Owned storage: destroys second then first of each element and frees the
// storage; a borrowed or empty array is left alone.
void StringPairArray_Destroy(StringPairArray* array);
// Replaces the elements with copies of [begin, end), each text keeping its
// source's label.
void StringPairArray_Assign(StringPairArray* array, const StringPair* begin, const StringPair* end);
template <typename T>
void LabeledArray_SetCapacity88(LabeledArray<T>* array, uint64_t n) {
    static_assert(sizeof(T) == 88 && alignof(T) == 8, "88-byte string pairs");
    LabeledArray_SetCapacity(*array, n);
}
// Twice the capacity, at least 1.
void StringPairArray_GrowDouble(StringPairArray* array);
// Nothing for the same array; a borrowed source is referred to, storage of
// one allocator is swapped, else the elements move bitwise into dst.
void StringPairArray_MoveAssign(StringPairArray* destination, StringPairArray* source);
// Same count and, element by element, equal texts and integers.
bool StringPairArray_Equals(const StringPairArray& a, const StringPairArray& b);
bool StringArray_Equals(const LabeledArray<ShortString>& a, const LabeledArray<ShortString>& b);

}  // namespace orrery
