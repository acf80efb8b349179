/*
 * Copies, moves, compares and destroys arrays of string pairs whose storage is either owned or
 * borrowed. Owned arrays destroy their texts before the storage goes, while borrowed ones refer to
 * elements that belong elsewhere and are left untouched. Assignment builds a full copy first and
 * then hands its bytes over. Moving picks one of three routes: refer to borrowed data, swap
 * storage, or carry the elements over bitwise when the two labels lead to different allocators.
 */
#include "nodes/string_pair_array.h"

#include <utility>

namespace orrery {
namespace {

// The element is raw memory, so each text is initialised with its source's label before the copy.
// LabeledArrayElement_ConstructCopy differs in putting both texts under one given label.
void ConstructKeepingLabels(StringPair* element, const StringPair& source) {
    ShortString_InitWithLabel(element->first, source.first.label);
    ShortString_CopyFrom(element->first, source.first);
    ShortString_InitWithLabel(element->second, source.second.label);
    ShortString_CopyFrom(element->second, source.second);
    element->valueA = source.valueA;
    element->valueB = source.valueB;
}

// Leaves count as it was, so a caller that keeps the array must set it to 0 or the dead elements
// would still be counted.
void DestroyElements(StringPairArray* array) {
    if (array->IsBorrowed()) return;
    for (StringPair& element : *array) LabeledArrayElement_Destroy(element);
}

}  // namespace

void LabeledArrayElement_Destroy(StringPair& element) {
    ShortString_Destroy(element.second);
    ShortString_Destroy(element.first);
}

void LabeledArrayElement_ConstructCopy(StringPair* element, const StringPair& source, MemoryLabel label) {
    ShortString_CopyConstructWithLabel(element->first, source.first, label);
    ShortString_CopyConstructWithLabel(element->second, source.second, label);
    element->valueA = source.valueA;
    element->valueB = source.valueB;
}

void StringPairArray_Destroy(StringPairArray* array) {
    if (array->data == nullptr || array->IsBorrowed()) return;
    DestroyElements(array);
    LabeledArray_Free(*array);
}

void StringPairArray_Assign(StringPairArray* array, const StringPair* begin, const StringPair* end) {
    const auto n = static_cast<uint64_t>(end - begin);
    // Assigning the array's whole own range, or an empty range at its own data pointer, changes
    // nothing. A shorter range of its own elements goes through the copy below.
    if (begin == array->data && n == array->count) return;
    // Copies first, so a range of the array's own elements survives.
    StringPairArray copy;
    LabeledArray_Init(copy, array->label);
    if (n > 0) LabeledArray_SetCapacity88(&copy, n);
    for (uint64_t i = 0; i < n; ++i) ConstructKeepingLabels(copy.data + i, begin[i]);
    copy.count = n;
    DestroyElements(array);
    array->count = 0;
    // A borrowed array is reset to an empty one of its own, so the bytes below are not written
    // into memory that belongs to someone else.
    if (array->IsBorrowed()) LabeledArray_Init(*array, array->label);
    // The count is already 0 here, so growing has no old elements to carry along.
    if (n > array->Capacity()) LabeledArray_SetCapacity88(array, n);
    if (n > 0) std::memcpy(static_cast<void*>(array->data), copy.data, n * sizeof(StringPair));
    array->count = n;
    LabeledArray_FreeAndReset(copy);  // the texts now belong to array
}

void StringPairArray_GrowDouble(StringPairArray* array) {
    // Capacity 4 becomes 8, and 0 becomes 1, since doubling 0 would leave no room.
    const uint64_t doubled = 2 * array->Capacity();
    LabeledArray_SetCapacity88(array, doubled > 1 ? doubled : 1);
}

void StringPairArray_MoveAssign(StringPairArray* destination, StringPairArray* source) {
    if (destination == source) return;
    if (source->IsBorrowed()) {
        StringPairArray_Destroy(destination);
        destination->data = source->data;
        destination->count = source->count;
        // Twice the count plus one: 3 elements give 7. The source keeps its reference too, so both
        // arrays then name the same elements.
        destination->capacityWord = 2 * source->count + 1;
        return;
    }
    LabelledAllocator* hub = LabelledAllocator_Instance();
    if (source->data == nullptr || AllocatorHub_GetAllocatorForLabel(hub, source->label) ==
                                       AllocatorHub_GetAllocatorForLabel(hub, destination->label)) {
        StringPairArray_Destroy(destination);
        // Destroying leaves a borrowed array's fields in place, so they are set to empty before
        // the swap; the source then ends up empty. Labels are not swapped.
        labeled_array_detail::SetDefaultEmpty(*destination);
        std::swap(destination->data, source->data);
        std::swap(destination->count, source->count);
        std::swap(destination->capacityWord, source->capacityWord);
        return;
    }
    // Storage from another allocator cannot be adopted, because it would later be freed through
    // the wrong label. The destination therefore uses its own storage and takes over just the
    // element bytes.
    DestroyElements(destination);
    destination->count = 0;
    if (destination->IsBorrowed()) LabeledArray_Init(*destination, destination->label);
    if (source->Capacity() > destination->Capacity()) LabeledArray_SetCapacity88(destination, source->Capacity());
    std::memcpy(static_cast<void*>(destination->data), source->data, source->count * sizeof(StringPair));
    destination->count = source->count;
    // The texts moved with their bytes: the source only lets go of its storage.
    source->count = 0;
}

bool StringPairArray_Equals(const StringPairArray& a, const StringPairArray& b) {
    if (a.count != b.count) return false;
    for (uint64_t i = 0; i < a.count; ++i) {
        const StringPair& x = a.data[i];
        const StringPair& y = b.data[i];
        // The integers are compared before the texts, so a cheap difference ends the test early.
        // Labels and capacities play no part in equality.
        if (x.valueA != y.valueA || x.valueB != y.valueB || !ShortString_Equals(x.first, y.first) ||
            !ShortString_Equals(x.second, y.second))
            return false;
    }
    return true;
}

bool StringArray_Equals(const LabeledArray<ShortString>& a, const LabeledArray<ShortString>& b) {
    if (a.count != b.count) return false;
    for (uint64_t i = 0; i < a.count; ++i)
        if (!ShortString_Equals(a.data[i], b.data[i])) return false;
    return true;
}

}  // namespace orrery
