/*
 * Frees and copies elements that themselves own arrays or strings, and gives the shared container
 * templates a fixed name per element kind. The templates pick the destroy or copy overload by
 * element type and run it on each element, while the container code handles the outer block. An
 * element whose member is itself nested passes that member back to the same machinery, so the work
 * descends until it reaches flat arrays. Copies treat the destination as raw storage: nothing in
 * it is freed first, so it must not own anything yet.
 */
#include "scripting/nested_arrays.h"

namespace orrery {
namespace {

// Empty under the label, then a copy of the source's flat elements (exact
// reserve).
template <class U>
void CopyFlat(LabeledArray<U>& member, const LabeledArray<U>& source, MemoryLabel label) {
    // Initialising comes first because the copy allocates under the member's label; old contents
    // are overwritten, not released.
    LabeledArray_Init(member, label);
    LabeledArray_AssignRange(member, source.begin(), source.end());
}

// Inner arrays own their blocks, so a flat copy would leave two owners of each block. The nested
// assign gives each inner array storage of its own.
void CopyNested(Int32ArrayArray& member, const Int32ArrayArray& source, MemoryLabel label) {
    LabeledArray_Init(member, label);
    LabeledArrayArray_AssignRange(&member, source.begin(), source.end());
}

}  // namespace

void LabeledArrayElement_Destroy(TaggedArray& element) { LabeledArray_Free(element.values); }
void LabeledArrayElement_Destroy(KeyedArray& element) { LabeledArray_Free(element.values); }
void LabeledArrayElement_Destroy(FlaggedKeyedArray& element) { LabeledArray_Free(element.values); }
void LabeledArrayElement_Destroy(KeyedArray16& element) { LabeledArray_Free(element.records); }
// The entries own value arrays, so freeing just their block would leak those; the keyed destroy
// visits each entry first.
void LabeledArrayElement_Destroy(NestedKeyedArray& element) { KeyedArrayArray_Destroy(&element.entries); }
// Members go in reverse order of declaration, pairs before lists.
void LabeledArrayElement_Destroy(JaggedPair& element) {
    LabeledArray_Free(element.pairs);
    LabeledArrayArray_Destroy(&element.lists);
}
void LabeledArrayElement_Destroy(JaggedQuad& element) {
    LabeledArray_Free(element.pairs);
    // The index is signed so that the countdown can end at -1.
    for (int i = 2; i >= 0; --i) LabeledArrayArray_Destroy(&element.lists[i]);
}
void LabeledArrayElement_Destroy(FontDescriptorRecord& element) {
    ShortString_Destroy(element.textC);
    ShortString_Destroy(element.textB);
    ShortString_Destroy(element.textA);
}

void LabeledArrayElement_ConstructCopy(TaggedArray* element, const TaggedArray& source, MemoryLabel label) {
    // Zeroes the 4 padding bytes after value as well. It must precede the member copy, or it would
    // wipe the new array's pointer and leak its block.
    std::memset(static_cast<void*>(element), 0, sizeof(*element));
    CopyFlat(element->values, source.values, label);
    element->value = source.value;
}
void LabeledArrayElement_ConstructCopy(KeyedArray* element, const KeyedArray& source, MemoryLabel label) {
    // Bytes 4 to 7 lie between the key and the array and belong to no field, so the assignments
    // below would leave them unset.
    std::memset(static_cast<void*>(element), 0, sizeof(*element));
    element->key = source.key;
    CopyFlat(element->values, source.values, label);
}
void LabeledArrayElement_ConstructCopy(FlaggedKeyedArray* element, const FlaggedKeyedArray& source,
                                       MemoryLabel label) {
    std::memset(static_cast<void*>(element), 0, sizeof(*element));
    element->key = source.key;
    element->flag = source.flag;
    CopyFlat(element->values, source.values, label);
}
// No zeroing is needed: two 4-byte keys and a 32-byte array fill all 40 bytes.
void LabeledArrayElement_ConstructCopy(KeyedArray16* element, const KeyedArray16& source, MemoryLabel label) {
    element->firstKey = source.firstKey;
    element->secondKey = source.secondKey;
    CopyFlat(element->records, source.records, label);
}
void LabeledArrayElement_ConstructCopy(NestedKeyedArray* element, const NestedKeyedArray& source,
                                       MemoryLabel label) {
    std::memset(static_cast<void*>(element), 0, sizeof(*element));
    element->key = source.key;
    element->flag = source.flag;
    LabeledArray_Init(element->entries, label);
    // Copies each entry through the flagged overload above, so the inner value arrays are
    // duplicated too.
    OwningArray_AssignRange(element->entries, source.entries.begin(), source.entries.end());
}
// Two 32-byte arrays fill the 64 bytes and both are initialised by the helpers, so nothing is
// zeroed beforehand.
void LabeledArrayElement_ConstructCopy(JaggedPair* element, const JaggedPair& source, MemoryLabel label) {
    CopyNested(element->lists, source.lists, label);
    CopyFlat(element->pairs, source.pairs, label);
}
void LabeledArrayElement_ConstructCopy(JaggedQuad* element, const JaggedQuad& source, MemoryLabel label) {
    for (int i = 0; i < 3; ++i) CopyNested(element->lists[i], source.lists[i], label);
    CopyFlat(element->pairs, source.pairs, label);
}
void LabeledArrayElement_ConstructCopy(FontDescriptorRecord* element, const FontDescriptorRecord& source,
                                       MemoryLabel label) {
    // Covers the gap at bytes 84 to 87, between the 4-byte value at 80 and the third text at 88.
    // The strings are constructed afterwards, each under the destination's label.
    std::memset(static_cast<void*>(element), 0, sizeof(*element));
    ShortString_CopyConstructWithLabel(element->textA, source.textA, label);
    ShortString_CopyConstructWithLabel(element->textB, source.textB, label);
    element->value = source.value;
    ShortString_CopyConstructWithLabel(element->textC, source.textC, label);
}

void LabeledArrayArray_Destroy(Int32ArrayArray* array) { NestedArray_Destroy(array); }
// Behaves exactly like LabeledArrayArray_Destroy; both names forward to one template.
void LabeledArrayArray_Destroy_B(Int32ArrayArray* array) { NestedArray_Destroy(array); }
void LabeledArrayArray_Clear(Int32ArrayArray* array) { NestedArray_Clear(array); }
Int32ArrayArray* LabeledArrayArray_AssignRange(Int32ArrayArray* destination, const Int32Array* first,
                                               const Int32Array* last) {
    // The range must not lie in an owned destination, whose inner arrays are freed before the
    // copying starts.
    OwningArray_AssignRange(*destination, first, last);
    return destination;
}
Int32ArrayArray* LabeledArrayArray_MoveAssign(Int32ArrayArray* destination, Int32ArrayArray* source) {
    return NestedArray_MoveAssign(destination, source);
}

void TaggedArrayArray_Destroy(LabeledArray<TaggedArray>* array) { NestedArray_Destroy(array); }
// With 3 elements and capacity 4, this leaves null data, count 0 and capacity word 1.
void TaggedArrayArray_Clear(LabeledArray<TaggedArray>* array) { NestedArray_Clear(array); }
// The same array keeps its block and capacity word 8 here and just drops to count 0, so it can be
// refilled without allocating.
void TaggedArrayArray_RemoveAll(LabeledArray<TaggedArray>* array) { NestedArray_RemoveAll(array); }
LabeledArray<TaggedArray>* TaggedArrayArray_MoveAssign(LabeledArray<TaggedArray>* destination,
                                                       LabeledArray<TaggedArray>* source) {
    return NestedArray_MoveAssign(destination, source);
}

void NestedKeyedArrayArray_Destroy(LabeledArray<NestedKeyedArray>* array) { NestedArray_Destroy(array); }
// When the allocators differ, elements are copied with the keyed overload, because a block has to
// return to the allocator it came from.
LabeledArray<KeyedArray>* KeyedArrayArray_MoveAssign(LabeledArray<KeyedArray>* destination,
                                                     LabeledArray<KeyedArray>* source) {
    return NestedArray_MoveAssign(destination, source);
}
LabeledArray<KeyedArray16>* KeyedArray16Array_MoveAssign(LabeledArray<KeyedArray16>* destination,
                                                         LabeledArray<KeyedArray16>* source) {
    return NestedArray_MoveAssign(destination, source);
}

void JaggedPairArray_Destroy(LabeledArray<JaggedPair>* array) { NestedArray_Destroy(array); }
void JaggedPairArray_Clear(LabeledArray<JaggedPair>* array) { NestedArray_Clear(array); }
void JaggedPairArray_RemoveAll(LabeledArray<JaggedPair>* array) { NestedArray_RemoveAll(array); }
// Releases what the n elements own but neither frees the block they lie in nor changes any count;
// the caller does that. n of 0 does nothing.
void JaggedPair_DestroyRange(JaggedPair* first, uint64_t n) { NestedArray_DestroyRange(first, n); }
LabeledArray<JaggedPair>* JaggedPairArray_MoveAssign(LabeledArray<JaggedPair>* destination,
                                                     LabeledArray<JaggedPair>* source) {
    return NestedArray_MoveAssign(destination, source);
}

void JaggedQuadArray_Destroy(LabeledArray<JaggedQuad>* array) { NestedArray_Destroy(array); }
void JaggedQuadArray_Clear(LabeledArray<JaggedQuad>* array) { NestedArray_Clear(array); }
// Each quad releases its pairs and then its three jagged lists; the elements must not be destroyed
// again afterwards.
void JaggedQuad_DestroyRange(JaggedQuad* first, uint64_t n) { NestedArray_DestroyRange(first, n); }
LabeledArray<JaggedQuad>* JaggedQuadArray_MoveAssign(LabeledArray<JaggedQuad>* destination,
                                                     LabeledArray<JaggedQuad>* source) {
    return NestedArray_MoveAssign(destination, source);
}

// Each record's three strings are destroyed before the block that holds them, since they are
// reached through it.
void FontDescriptorRecordArray_Destroy(LabeledArray<FontDescriptorRecord>* array) {
    NestedArray_Destroy(array);
}

}  // namespace orrery
