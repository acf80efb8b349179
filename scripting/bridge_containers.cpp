/*
 * Moves and copies labeled arrays and joins short texts. An array move takes one of three paths:
 * adopt a borrowed pointer, carry records one by one between allocators, or swap storage. Each
 * path leaves the source with null data, count 0 and capacity word 1. In a move the arrays keep
 * their own labels, while a record's text brings its label along. Both text joins end in one
 * helper, which must be told when result is also its first input.
 */
#include "scripting/bridge_containers.h"

#include <cstring>
#include <utility>

#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

// Overwrites the fields without freeing, so owned storage must be released first. Word 1 is
// capacity 0 with the borrowed bit set, which leaves a later destroy nothing to free.
template <class T>
void SetEmpty(LabeledArray<T>& array) {
    array.data = nullptr;
    array.count = 0;
    array.capacityWord = 1;
}

// Builds the concatenation in result, which may alias neither input's bytes
// once reserved: both inputs are read before the result is changed.
ShortString* Concat(ShortString* result, const char* first, size_t firstLength, const char* second,
                    size_t secondLength, MemoryLabel label, bool resultIsFirst) {
    // The initialisation further down would wipe the first input here, so the second is appended
    // in place.
    if (resultIsFirst) {
        result->label = label;
        ShortString_Append(*result, second, secondLength);
        return result;
    }
    // Starts result afresh without releasing a text it held, so it must own nothing on entry.
    ShortString_InitWithLabel(*result, label);
    const size_t total = firstLength + secondLength;
    if (total >= kShortStringInlineCapacity) ShortString_Reserve(*result, total);
    ShortString_Assign(*result, first, firstLength);
    ShortString_Append(*result, second, secondLength);
    return result;
}

}  // namespace

void LabeledArrayElement_ConstructCopy(MarshalTestRecord* element, const MarshalTestRecord& source,
                                       MemoryLabel) {
    ShortString_CopyConstruct(element->text, source.text);
    element->number = source.number;
    element->value = source.value;
}

void LabeledArrayElement_ConstructCopy(MarshalTestIdText* element, const MarshalTestIdText& source,
                                       MemoryLabel) {
    element->id = source.id;
    ShortString_CopyConstruct(element->text, source.text);
}

void ShortStringArray_DestroyElements(LabeledArray<MarshalTestRecord>* array) { OwningArray_Destroy(*array); }
void MarshalTestIdTextArray_Destroy(LabeledArray<MarshalTestIdText>* array) { OwningArray_Destroy(*array); }
void ShortStringArray_Clear48(LabeledArray<MarshalTestRecord>* array) {
    OwningArray_Destroy(*array);
    SetEmpty(*array);
}

LabeledArray<MarshalTestRecord>* MarshalTestRecordArray_MoveAssign(
    LabeledArray<MarshalTestRecord>* destination, LabeledArray<MarshalTestRecord>* source) {
    // Without this check the paths below would empty the very array they are meant to fill.
    if (destination == source) return destination;
    // An emptied source also lands here, as its word is 1; the destination then gets null, count 0
    // and word 2 * 0 + 1 = 1.
    if (source->IsBorrowed()) {
        ShortStringArray_DestroyElements(destination);
        destination->data = source->data;
        destination->count = source->count;
        destination->capacityWord = 2 * source->count + 1;
        SetEmpty(*source);
        return destination;
    }
    LabelledAllocator* hub = LabelledAllocator_Instance();
    // Storage must return to the allocator that made it, so it changes hands whole when both
    // labels lead to one allocator. Equal labels skip the lookup, and null data leaves nothing to
    // carry.
    if (source->data != nullptr && source->label != destination->label &&
        AllocatorHub_GetAllocatorForLabel(hub, source->label) !=
            AllocatorHub_GetAllocatorForLabel(hub, destination->label)) {
        // Empty the destination; borrowed storage is simply dropped.
        ShortStringArray_DestroyElements(destination);
        if (destination->data == nullptr || destination->IsBorrowed()) SetEmpty(*destination);
        // Destroyed elements must not count as live when the capacity changes below.
        destination->count = 0;
        if (destination->Capacity() < source->Capacity())
            LabeledArray_SetCapacity(*destination, source->Capacity());
        for (uint64_t i = 0; i < source->count; ++i) {
            // The text's storage (heap pointer or inline bytes) and its label move
            // with the element; the source keeps an empty text.
            MarshalTestRecord& from = source->data[i];
            std::memcpy(static_cast<void*>(&destination->data[i]), &from, sizeof from);
            // Without this reset, clearing the source below would free heap text the destination
            // now owns.
            ShortString_InitWithLabel(from.text, from.text.label);
        }
        destination->count = source->count;
        ShortStringArray_Clear48(source);
        return destination;
    }
    // Clearing first means the swap hands the source an empty state instead of old records.
    ShortStringArray_Clear48(destination);
    std::swap(destination->data, source->data);
    std::swap(destination->count, source->count);
    std::swap(destination->capacityWord, source->capacityWord);
    return destination;
}

LabeledArray<uint64_t>* LabeledArray_CopyConstruct8(LabeledArray<uint64_t>* array,
                                                    const LabeledArray<uint64_t>* source) {
    LabeledArray_Init(*array, source->label);
    if (source->count != 0) {
        LabeledArray_SetCapacity(*array, source->count);
        std::memcpy(array->data, source->data, source->count * sizeof(uint64_t));
        array->count = source->count;
    }
    return array;
}

LabeledArray<uint64_t>* LabeledArray_CopyAssign8(LabeledArray<uint64_t>* target,
                                                 const LabeledArray<uint64_t>* source) {
    if (target == source) return target;
    const uint64_t n = source->count;
    target->count = 0;
    // The lender's storage is never written: start from an empty array.
    if (target->IsBorrowed()) LabeledArray_Init(*target, target->label);
    // Testing for inequality also shrinks storage: room for 8 becomes exactly 3 when the source
    // holds 3.
    if (n != target->Capacity()) LabeledArray_SetCapacity(*target, n);
    // memcpy must not be given null pointers, even for zero bytes.
    if (n != 0) std::memcpy(target->data, source->data, n * sizeof(uint64_t));
    target->count = n;
    return target;
}

void LabeledArray_PushBack4(LabeledArray<uint32_t>* array, const uint32_t* value) {
    LabeledArray_PushBack(*array, *value);
}

void LabeledArray_AssignRange8_b(LabeledArray<uint64_t>* array, const uint64_t* begin, const uint64_t* end) {
    LabeledArray_AssignRange(*array, begin, end);
}

ShortString* ShortString_ConcatCStrString(ShortString* result, const char* prefix, const ShortString& text) {
    // The helper would reset result, and with it text, before reading text as its second input.
    if (result == &text) {
        // Prepending into the text itself: build aside, then move in.
        ShortString built;
        Concat(&built, prefix, std::strlen(prefix), ShortString_CStr(text), ShortString_Size(text),
               text.label, false);
        ShortString_MoveAssign(*result, built);
        return result;
    }
    return Concat(result, prefix, std::strlen(prefix), ShortString_CStr(text), ShortString_Size(text),
                  text.label, false);
}

ShortString* ShortString_ConcatStringCStr(ShortString* result, const ShortString& text, const char* suffix) {
    return Concat(result, ShortString_CStr(text), ShortString_Size(text), suffix, std::strlen(suffix),
                  text.label, result == &text);
}

}  // namespace orrery
