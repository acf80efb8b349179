/*
 * Manages the component's id list, flattens batch inputs into a list of integers, and moves arrays
 * whose elements own inner arrays. Ownership rests on the low bit of the capacity word: a view has
 * it set and frees nothing, while an owning array frees its inner lists before its own storage.
 * The move picks between taking over a view, moving element by element and swapping storage, and
 * leaves the source empty each time.
 */
#include "components/item_source_component.h"

#include "objects/types/class_declaration.h"

namespace orrery {

// No stored form yet: a copy of the component starts from its defaults.
ORRERY_ENGINE_CLASS(ItemSourceComponent, BaseComponent_Class(), 3682, kClassStored)

ItemSourceComponent::ItemSourceComponent(uint16_t label) : BaseComponent(label) { LabeledArray_Init(ids, label); }
ItemSourceComponent::~ItemSourceComponent() { LabeledArray_FreeAndReset(ids); }

void ItemSourceComponent_SetObject(ItemSourceComponent* component, const InstanceIdRef* object) {
    component->objectId = object->instanceId;
}

void ItemSourceComponent_AssignIds(ItemSourceComponent* component, const int32_t* first, const int32_t* last) {
    LabeledArray_AssignRange(component->ids, first, last);
}

void ItemBatch_Collect(LabeledArray<int32_t>* result, const ItemSettings*, const LabeledArray<ItemRecord40>* records40,
                       const LabeledArray<ItemRecord20>* records20, const LabeledArray<ItemGroupRecord>* groups,
                       const LabeledArray<int32_t>* idsB, const LabeledArray<int32_t>* idsC) {
    for (const ItemGroupRecord& group : *groups) {
        for (int32_t word : {group.a, group.b, group.c}) LabeledArray_PushBack(*result, word);
        // Only the number of values is written: a group 1, 2, 3 with two values adds 1, 2, 3, 2.
        LabeledArray_PushBack(*result, static_cast<int32_t>(group.values.count));
    }
    LabeledArray_PushBack(*result, static_cast<int32_t>(records40->count));
    LabeledArray_PushBack(*result, static_cast<int32_t>(records20->count));
    for (const LabeledArray<int32_t>* ids : {idsB, idsC})
        for (int32_t id : *ids) LabeledArray_PushBack(*result, id);
}

void ItemGroupArray_Destroy(LabeledArray<ItemGroupRecord>* array) {
    if (array->data == nullptr || array->IsBorrowed()) return;
    // The inner lists go first because their records lie in the outer storage freed next. The
    // array's fields still hold the old pointer afterwards, which is why Clear resets them.
    for (ItemGroupRecord& group : *array) LabeledArray_Free(group.values);
    LabeledArray_Free(*array);
}

void ItemGroupArray_Clear(LabeledArray<ItemGroupRecord>* array) {
    ItemGroupArray_Destroy(array);
    array->data = nullptr;
    array->count = 0;
    // Capacity 0 with the view bit set, so a later Destroy has nothing to free. The label is kept.
    array->capacityWord = 1;
}

LabeledArray<ItemGroupRecord>* ItemGroupArray_MoveAssign(LabeledArray<ItemGroupRecord>* destination,
                                                         LabeledArray<ItemGroupRecord>* source) {
    if (destination == source) return destination;
    if (source->IsBorrowed()) {
        ItemGroupArray_Destroy(destination);
        destination->data = source->data;
        destination->count = source->count;
        // The destination becomes a view as well, so the real owner must outlive it. The word is
        // twice the count plus the view bit: 2 elements give 5.
        destination->capacityWord = 2 * source->count + 1;
        ItemGroupArray_Clear(source);
        return destination;
    }
    LabelledAllocator* hub = LabelledAllocator_Instance();
    // Allocators are compared, not just labels, because two labels may share one and the storage
    // can then simply be swapped.
    if (source->data != nullptr && source->label != destination->label &&
        AllocatorHub_GetAllocatorForLabel(hub, source->label) !=
            AllocatorHub_GetAllocatorForLabel(hub, destination->label)) {
        // The storage cannot change hands: the elements move into the
        // destination's own storage, each taking its inner array along.
        if (destination->IsBorrowed()) {
            // The viewed storage belongs to someone else, so it is dropped unfreed; capacity 0
            // makes the step below allocate storage of its own.
            destination->data = nullptr;
            destination->capacityWord = 1;
        } else {
            // The outer storage is kept for reuse, so just the inner lists are freed.
            for (ItemGroupRecord& group : *destination) LabeledArray_Free(group.values);
        }
        destination->count = 0;
        if (source->Capacity() > destination->Capacity()) LabeledArray_Realloc48(*destination, source->Capacity());
        for (uint64_t i = 0; i < source->count; ++i) {
            ItemGroupRecord& from = source->data[i];
            destination->data[i] = from;
            // The copy above shares the inner pointer. Emptying the source's record leaves one
            // owner; otherwise the Clear below would free the list just moved.
            from.values.data = nullptr;
            from.values.count = 0;
            from.values.capacityWord = 0;
        }
        destination->count = source->count;
        ItemGroupArray_Clear(source);
        return destination;
    }
    // Emptied first, so the swap hands the source an empty array. Labels are not swapped: both
    // lead to the same allocator, or the source has no storage.
    ItemGroupArray_Clear(destination);
    std::swap(destination->data, source->data);
    std::swap(destination->count, source->count);
    std::swap(destination->capacityWord, source->capacityWord);
    return destination;
}

namespace {
template <class T>
LabeledArray<T>* InitView(T* data, int32_t count, LabeledArray<T>* array) {
    // A negative count makes an empty view; a count of 3 gives the capacity word 7.
    const uint64_t n = count > 0 ? static_cast<uint64_t>(count) : 0;
    array->data = n != 0 ? data : nullptr;
    array->label = kMemoryLabelTemp;
    array->count = n;
    array->capacityWord = 2 * n + 1;
    return array;
}
}  // namespace

LabeledArray<ItemRecord20>* LabeledArray_InitView20(ItemRecord20* data, int32_t count,
                                                   LabeledArray<ItemRecord20>* array) {
    return InitView(data, count, array);
}
LabeledArray<ItemRecord40>* LabeledArray_InitView40(ItemRecord40* data, int32_t count,
                                                   LabeledArray<ItemRecord40>* array) {
    return InitView(data, count, array);
}

}  // namespace orrery
