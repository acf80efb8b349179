// Factories by class: one function of the memory label per instantiable
// class, which allocates the object and writes its defaults (the header
// word keeps the label's low 12 bits and all ClassIndex bits set until the
// object is registered). Also the small containers those classes use.
//
//   ClassFactory f = ObjectFactory_CreateByClass<MyComponent>;
//   EngineObject* o = f(label, 0);
#pragma once

#include <cstdint>
#include <new>

#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"
#include "core/memory/ref_counted.h"
#include "objects/identity/engine_object.h"

namespace orrery {

inline constexpr int kFactoryAllocationLine = 15;

// Allocates T under (argument & 0xFFFF), alignment 8 (or T's own when it
// asks for more), and constructs it with that label; T's constructor writes
// its defaults.
template <class T>
EngineObject* ObjectFactory_CreateByClass(uint32_t argument) {
    const uint16_t label = static_cast<uint16_t>(argument & 0xFFFF);
    constexpr size_t kAlignment = alignof(T) > 8 ? alignof(T) : 8;
    void* memory = MemoryLabel_Allocate(sizeof(T), kAlignment, label, __FILE__, kFactoryAllocationLine);
    return new (memory) T(label);
}

// The ClassFactory form of the same (the mode is not used by factories).
template <class T>
EngineObject* ObjectFactory_ForClass(uint16_t label, int /*mode*/) {
    return ObjectFactory_CreateByClass<T>(label);
}

// Destroys a non-null object through its destructor and frees it with the
// label of its header.
void Object_DeleteVirtual(EngineObject* object);

// A reference-counted object holding two standard-library blocks.
struct RefCountedBlockPair {
    RefCountedHeader header;
    void* first;
    void* second;
};
// Drops one reference; the release that saw 1 frees both blocks and the object.
void RefCountedBlockPair_Release(RefCountedBlockPair* object);

// Compacts the elements of ranges {start, length, ...} (12 bytes each) to the
// front, the first range starting at 0; returns the total length.
struct IndexRange12 {
    uint32_t start;
    uint32_t length;
    uint32_t extra;
};
static_assert(sizeof(IndexRange12) == 12);
uint32_t RangeList_CompactU32(uint32_t* array, const IndexRange12* ranges, uint32_t n);

// First-in-first-out queue of 16-byte items in blocks kept for reuse, reached
// through a power-of-two map of slots.
struct ItemQueue16 {
    void* guard;   // 16-byte block {queue, 0}
    void** slots;  // map of 16-byte item blocks
    uint64_t mapSize;
    uint64_t head;
    uint64_t count;
};
inline constexpr uint16_t kItemQueueLabel = 60;

void ItemQueue16_Construct(ItemQueue16* queue);
void ItemQueue16_Push(ItemQueue16* queue, const void* item);
// The item at position i from the head (0: oldest), or null.
const void* ItemQueue16_At(const ItemQueue16* queue, uint64_t i);
void ItemQueue16_Destroy(ItemQueue16* queue);

// Destroys the elements of an owned array in index order, frees the storage
// and nulls the data; a null or borrowed array is left alone.
template <class T, class Destroy>
void RecordArray_DestroyElements(LabeledArray<T>& array, Destroy&& destroy) {
    if (array.data == nullptr || array.IsBorrowed()) return;
    for (T& element : array) destroy(element);
    LabeledArray_Free(array);
}

}  // namespace orrery
