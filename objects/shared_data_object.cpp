/*
 * Keeps the data of a SharedDataObject in a counted block that several objects may point to, and
 * copies it just before one of them writes. The array setters go through SharedData_MakeUnique for
 * this; code that writes to the block directly has to call it first. The count is the number of
 * objects holding the block, and the holder that brings it to zero frees it. Listeners sit in a
 * ring that belongs to the object, so sharing data does not share listeners.
 */
#include "objects/shared_data_object.h"

#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS_NO_SETTINGS(PlainDataObject, ::orrery::RootClassDescriptor_Get(), 3700,
                                "has no fields beyond the object header")
ORRERY_ENGINE_CLASS(SharedDataObject, ::orrery::RootClassDescriptor_Get(), 3701, kClassStored)
ORRERY_ENGINE_CLASS(ProtectedFlagsObject, ::orrery::RootClassDescriptor_Get(), 3702, kClassStored)

namespace {

EngineObject* g_engineQueryObject = nullptr;

SharedDataObjectBlock* NewBlock(MemoryLabel label) {
    void* memory = MemoryLabel_Allocate(sizeof(SharedDataObjectBlock), alignof(SharedDataObjectBlock), label, __FILE__, __LINE__);
    auto* block = new (memory) SharedDataObjectBlock{};
    block->label = label;
    block->count = 1;
    LabeledArray_Init(block->arrayA, label);
    LabeledArray_Init(block->arrayB, label);
    LabeledArray_Init(block->arrayC, label);
    return block;
}

void ReleaseBlock(SharedDataObjectBlock* block) {
    // fetch_sub returns the count before the decrement: from 2 it gives 2 and the block stays,
    // from 1 it gives 1 and this caller frees it.
    if (block->count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    LabeledArray_FreeAndReset(block->arrayA);
    LabeledArray_FreeAndReset(block->arrayB);
    LabeledArray_FreeAndReset(block->arrayC);
    // The label is stored inside the block, so it is copied out before the block is destroyed.
    const MemoryLabel label = block->label;
    block->~SharedDataObjectBlock();
    MemoryLabel_Release(block, label, __FILE__, __LINE__);
}

template <class T>
void AssignArray(LabeledArray<T>& array, const T* elements, uint64_t count) {
    LabeledArray_Resize(array, count);
    // An empty source may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (count != 0) std::memcpy(static_cast<void*>(array.data), elements, count * sizeof(T));
}

}  // namespace

SharedDataObject::SharedDataObject(uint16_t label) : EngineObject(label), block(NewBlock(label)) {
    // An empty ring is a head linked to itself; appending and walking rely on this instead of
    // testing for null.
    listeners = {&listeners, &listeners, nullptr};
}

SharedDataObject::~SharedDataObject() {
    for (DataListenerNode* node = listeners.next; node != &listeners;) {
        DataListenerNode* next = node->next;
        MemoryLabel_Release(node, kDataObjectLabel, __FILE__, __LINE__);
        node = next;
    }
    ReleaseBlock(block);
}

SharedDataObject* SharedDataObject_Construct(void* memory, MemoryLabel label) {
    return new (memory) SharedDataObject(label);
}

void SharedData_MakeUnique(SharedDataObject* object) {
    SharedDataObjectBlock* shared = object->block;
    if (shared->count.load(std::memory_order_acquire) == 1) return;
    SharedDataObjectBlock* copy = NewBlock(shared->label);
    std::memcpy(copy->values, shared->values, sizeof copy->values);
    AssignArray(copy->arrayA, shared->arrayA.data, shared->arrayA.count);
    AssignArray(copy->arrayB, shared->arrayB.data, shared->arrayB.count);
    AssignArray(copy->arrayC, shared->arrayC.data, shared->arrayC.count);
    object->block = copy;
    // Released last, because the copying above reads from it.
    ReleaseBlock(shared);
}

void SharedData_Share(SharedDataObject* target, const SharedDataObject* source) {
    if (target->block == source->block) return;
    // Relaxed order is enough, since source already holds a reference and the block cannot go away
    // meanwhile.
    source->block->count.fetch_add(1, std::memory_order_relaxed);
    ReleaseBlock(target->block);
    target->block = source->block;
}

void SharedData_SetArrayA(SharedDataObject* object, const DataElement16* elements, uint64_t count) {
    SharedData_MakeUnique(object);
    AssignArray(object->block->arrayA, elements, count);
}

void SharedData_SetArrayC(SharedDataObject* object, const uint8_t* bytes, uint64_t count) {
    SharedData_MakeUnique(object);
    AssignArray(object->block->arrayC, bytes, count);
}

uint64_t SharedData_Operation(SharedDataObject*, SharedDataObjectBlock* block) {
    return block->arrayA.count + block->arrayB.count + block->arrayC.count;
}

void SharedDataObject_OnIdB(SharedDataObject* object) { ++object->idBChanges; }

void SharedDataObject_AddListener(SharedDataObject* object, DataObjectListener* listener) {
    auto* node = static_cast<DataListenerNode*>(MemoryLabel_Allocate(sizeof(DataListenerNode), alignof(DataListenerNode),
                                                                     kDataObjectLabel, __FILE__, __LINE__));
    // Linking before the head puts the node at the end, so listeners are called in the order they
    // were added, and one added twice is called twice.
    DataListenerNode* head = &object->listeners;
    *node = {head, head->previous, listener};
    head->previous->next = node;
    head->previous = node;
}

void SharedDataObject_NotifyListeners(SharedDataObject* object) {
    // The next node is read after the call, so a listener added during the walk is still reached
    // in it.
    for (DataListenerNode* node = object->listeners.next; node != &object->listeners; node = node->next)
        node->listener->OnChanged(object);
}

EngineObject* EngineQuery_GetObject() { return g_engineQueryObject; }
void EngineQuery_SetObject(EngineObject* object) { g_engineQueryObject = object; }

}  // namespace orrery
