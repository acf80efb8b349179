/*
 * Builds, copies, moves and destroys ScatterPrototype records, and gives the record lists their
 * array routines. A record is bytes apart from its five lists, so copying duplicates the lists'
 * storage, moving hands it over, and destroying releases it. The two LabeledArrayElement hooks
 * hold the copy and destroy logic. The named record functions forward to them, and the
 * owning-array templates find them by argument-dependent lookup. Plain InstancePrototype and
 * LayerDesc lists go straight to the generic array templates.
 */
#include "components/grid/grid_records.h"

#include <cstring>

#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

// Overwrites the destination without releasing what it held, so it must be raw memory or an empty
// shell. Passing one list as both arguments would lose its storage.
template <typename T>
void TakeList(LabeledArray<T>& destination, LabeledArray<T>& source) {
    destination.data = source.data;
    destination.label = source.label;
    destination.count = source.count;
    // The raw word is copied rather than the value of Capacity(), so the destination gets exactly
    // the state the source had.
    destination.capacityWord = source.capacityWord;
    // Left in place, this pointer would make both records release the same storage when destroyed.
    source.data = nullptr;
    source.count = 0;
    source.capacityWord = 0;
}

// The destination counts as uninitialised memory, so it is initialised before elements are
// assigned. Source and destination must be different lists, because the initialisation comes
// before the source is read.
template <typename T>
void CopyList(LabeledArray<T>& destination, const LabeledArray<T>& source) {
    LabeledArray_Init(destination, source.label);
    LabeledArray_AssignRange(destination, source.begin(), source.end());
}

// The record's plain fields: the script-visible block and the extents.
void CopyPlainFields(ScatterPrototype* destination, const ScatterPrototype& source) {
    // Stops at offset 104, where list1 begins. Copying the whole 288 bytes would duplicate the
    // list pointers too.
    std::memcpy(static_cast<void*>(destination), &source, offsetof(ScatterPrototype, list1));
    // One 24-byte copy fills both vectors, as extentQ directly follows extentP at the end of the
    // record.
    std::memcpy(destination->extentP, source.extentP, sizeof(source.extentP) + sizeof(source.extentQ));
}

}  // namespace

// Expects raw memory or a destroyed record: the lists of a live one would be wiped without being
// released.
void ScatterPrototype_InitDefault(ScatterPrototype* r) {
    // Fields not assigned below, such as f3, n3 and f4, get their 0 from here, so this has to come
    // first.
    std::memset(static_cast<void*>(r), 0, sizeof(*r));
    const float vectorC[4] = {1, 2, 1, 2};
    std::memcpy(r->vectorC, vectorC, sizeof(vectorC));
    r->f1 = 0.1f;
    r->f2 = 1.0f;
    const float colourA[4] = {67.0f / 255.0f, 249.0f / 255.0f, 42.0f / 255.0f, 1.0f};
    const float colourB[4] = {205.0f / 255.0f, 188.0f / 255.0f, 26.0f / 255.0f, 1.0f};
    std::memcpy(r->colourA, colourA, sizeof(colourA));
    std::memcpy(r->colourB, colourB, sizeof(colourB));
    r->n2 = 2;
    r->n5 = 1;
    r->f5 = 0.33f;
    r->f6 = 1.0f;
    LabeledArray_Init(r->list1, kScatterListLabel);
    LabeledArray_Init(r->list2, kScatterListLabel);
    LabeledArray_Init(r->list3, kScatterListLabel);
    LabeledArray_Init(r->list4, kScatterListLabel);
    LabeledArray_Init(r->list5, kScatterListLabel);
    for (int i = 0; i < 3; ++i) {
        r->extentP[i] = kScatterDefaultExtent[i];
        r->extentQ[i] = -kScatterDefaultExtent[i];
    }
}

void ScatterPrototype_CopyConstruct(ScatterPrototype* destination, const ScatterPrototype& source) {
    // The label argument only satisfies the hook's signature. The hook ignores it and takes each
    // list's label from the matching source list.
    LabeledArrayElement_ConstructCopy(destination, source, source.list1.label);
}

void ScatterPrototype_Destroy(ScatterPrototype* record) { LabeledArrayElement_Destroy(*record); }

void LabeledArrayElement_Destroy(ScatterPrototype& record) {
    LabeledArray_Free(record.list5);
    LabeledArray_Free(record.list4);
    LabeledArray_Free(record.list3);
    LabeledArray_Free(record.list2);
    LabeledArray_Free(record.list1);
}

void LabeledArrayElement_ConstructCopy(ScatterPrototype* destination, const ScatterPrototype& source,
                                       MemoryLabel) {
    CopyPlainFields(destination, source);
    CopyList(destination->list1, source.list1);
    CopyList(destination->list2, source.list2);
    CopyList(destination->list3, source.list3);
    CopyList(destination->list4, source.list4);
    CopyList(destination->list5, source.list5);
}

// Destination slots are treated as raw memory, so live records there must be destroyed first. The
// ranges must not overlap. Each source record stays a valid shell with empty lists, which its
// owner can still destroy.
ScatterPrototype* ScatterPrototype_MoveConstructRange(ScatterPrototype* destination, uint64_t count,
                                                      ScatterPrototype* source) {
    for (uint64_t i = 0; i < count; ++i) {
        ScatterPrototype& from = source[i];
        ScatterPrototype* to = destination + i;
        CopyPlainFields(to, from);
        TakeList(to->list1, from.list1);
        TakeList(to->list2, from.list2);
        TakeList(to->list3, from.list3);
        TakeList(to->list4, from.list4);
        TakeList(to->list5, from.list5);
    }
    return destination;
}

void LabeledArray_DestroyRange5(ScatterPrototype* first, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) LabeledArrayElement_Destroy(first[i]);
}

void LabeledArray_Realloc288(LabeledArray<ScatterPrototype>* array, uint64_t n) {
    LabeledArray_SetCapacity(*array, n);
}
void LabeledArray_Realloc44(LabeledArray<LayerDesc>* array, uint64_t n) { LabeledArray_SetCapacity(*array, n); }
void LabeledArray_Grow288(LabeledArray<ScatterPrototype>* array) { LabeledArray_Grow(*array); }
void LabeledArray_Grow44(LabeledArray<LayerDesc>* array) { LabeledArray_Grow(*array); }

LabeledArray<ScatterPrototype>* LabeledArray_MoveAssign288(LabeledArray<ScatterPrototype>* destination,
                                                          LabeledArray<ScatterPrototype>* source) {
    // Between allocators the records are moved (their lists handed over), not
    // copied as the owning-array move would; the other cases are its own.
    LabelledAllocator* hub = LabelledAllocator_Instance();
    // The cheap tests come first, and the allocators are looked up only when the labels differ.
    // Two different labels served by one allocator still take the generic path, since the storage
    // itself can then change hands.
    const bool otherAllocator = destination != source && !source->IsBorrowed() && source->data != nullptr &&
                                source->label != destination->label &&
                                AllocatorHub_GetAllocatorForLabel(hub, source->label) !=
                                    AllocatorHub_GetAllocatorForLabel(hub, destination->label);
    if (!otherAllocator) return &OwningArray_MoveAssign(*destination, *source);
    // Old records go before the move, which would otherwise overwrite their list pointers
    // unreleased.
    OwningArray_Clear(*destination);
    // Grows to the source's capacity, not its count, and never shrinks. With 3 records in a
    // capacity of 8 and a destination capacity of 4, the destination ends with capacity 8 and
    // count 3.
    if (source->Capacity() > destination->Capacity()) LabeledArray_SetCapacity(*destination, source->Capacity());
    destination->count = source->count;
    ScatterPrototype_MoveConstructRange(destination->data, source->count, source->data);
    OwningArray_Reset(*source);  // empty shells: only the storage is released
    return destination;
}
LabeledArray<InstancePrototype>* LabeledArray_MoveAssign12(LabeledArray<InstancePrototype>* destination,
                                                          LabeledArray<InstancePrototype>* source) {
    return &LabeledArray_MoveAssign(*destination, *source);
}
LabeledArray<LayerDesc>* LabeledArray_MoveAssign44(LabeledArray<LayerDesc>* destination,
                                                  LabeledArray<LayerDesc>* source) {
    return &LabeledArray_MoveAssign(*destination, *source);
}

// The owning variants are used because each record has five lists to release before the array's
// storage goes.
void LabeledArray_Free288(LabeledArray<ScatterPrototype>* array) { OwningArray_Destroy(*array); }
void LabeledArray_Clear288(LabeledArray<ScatterPrototype>* array) { OwningArray_Reset(*array); }

}  // namespace orrery
