// A reference-counted array that components share copy-on-write: copies of
// a component hold the same block until one of them writes, and the writer
// makes it private first.
//
//   Block* mine = SharedArrayBlock_MakeUnique(&component->block);
//   mine->items.data[i] = value;
//
// The count is atomic; the items are written by the holder only.
#pragma once

#include <atomic>
#include <new>

#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"
#include "core/memory/ref_counted.h"

namespace orrery {

template <class T>
struct SharedArrayBlock {
    RefCountedHeader header;
    LabeledArray<T> items;
};

// An empty block with count 1; its items and the block itself go under label.
template <class T>
SharedArrayBlock<T>* SharedArrayBlock_Create(MemoryLabel label) {
    void* memory = MemoryLabel_Allocate(sizeof(SharedArrayBlock<T>), 8, label, __FILE__, __LINE__);
    auto* block = new (memory) SharedArrayBlock<T>{};
    block->header.label = label;
    block->header.count.store(1, std::memory_order_relaxed);
    LabeledArray_Init(block->items, label);
    return block;
}

template <class T>
void SharedArrayBlock_Release(SharedArrayBlock<T>* block) {
    if (block->header.count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    const MemoryLabel label = block->header.label;
    LabeledArray_FreeAndReset(block->items);
    block->~SharedArrayBlock<T>();
    MemoryLabel_Release(block, label, __FILE__, __LINE__);
}

// The holder's block made private: the block itself when unshared, else a
// copy that replaces it in the holder (the shared one loses one reference).
template <class T>
SharedArrayBlock<T>* SharedArrayBlock_MakeUnique(SharedArrayBlock<T>** holder) {
    SharedArrayBlock<T>* block = *holder;
    if (block->header.count.load(std::memory_order_acquire) == 1) return block;
    SharedArrayBlock<T>* copy = SharedArrayBlock_Create<T>(block->header.label);
    LabeledArray_AssignRange(copy->items, block->items.begin(), block->items.end());
    SharedArrayBlock_Release(block);  // at least 2: only drops our reference
    *holder = copy;
    return copy;
}

}  // namespace orrery
