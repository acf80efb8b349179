// The first-in, first-out queue of the transfer hub and channels: elements
// in one block of storage (label 12) from the start position on; taking the
// last element puts the start back at 0, and a full block first slides its
// elements down to the start before it grows. The owner locks around it.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/memory/memory_label.h"

namespace orrery {

inline constexpr MemoryLabel kTransferQueueLabel = 12;
// The hubs and channels themselves.
inline constexpr MemoryLabel kTransferObjectLabel = 63;

template <class T>
struct TransferFifo {
    static_assert(std::is_trivially_copyable_v<T>, "the queue moves its elements as bytes");
    T* items = nullptr;
    uint64_t start = 0;
    uint64_t count = 0;
    uint64_t capacity = 0;
};

template <class T>
void TransferFifo_PushBack(TransferFifo<T>* queue, const T& item) {
    if (queue->start + queue->count == queue->capacity) {
        if (queue->start > 0) {
            std::memmove(queue->items, queue->items + queue->start, queue->count * sizeof(T));
            queue->start = 0;
        } else {
            const uint64_t capacity = queue->capacity < 8 ? 8 : queue->capacity * 2;
            queue->items = static_cast<T*>(MemoryLabel_Reallocate(queue->items,
                                                                  MemoryLabel_ArrayBytes(capacity, sizeof(T)),
                                                                  alignof(T), kTransferQueueLabel, __FILE__,
                                                                  __LINE__));
            queue->capacity = capacity;
        }
    }
    queue->items[queue->start + queue->count] = item;
    ++queue->count;
}

// False for an empty queue.
template <class T>
bool TransferFifo_PopFront(TransferFifo<T>* queue, T* out) {
    if (queue->count == 0) return false;
    *out = queue->items[queue->start];
    ++queue->start;
    if (--queue->count == 0) queue->start = 0;
    return true;
}

template <class T>
T& TransferFifo_At(TransferFifo<T>* queue, uint64_t index) {
    return queue->items[queue->start + index];
}

// Removes the element at index, keeping the order of the others.
template <class T>
void TransferFifo_EraseAt(TransferFifo<T>* queue, uint64_t index) {
    T* base = queue->items + queue->start;
    std::memmove(base + index, base + index + 1, (queue->count - index - 1) * sizeof(T));
    if (--queue->count == 0) queue->start = 0;
}

// Frees the storage; the elements are the caller's to dispose of first.
template <class T>
void TransferFifo_Destroy(TransferFifo<T>* queue) {
    if (queue->items != nullptr) MemoryLabel_Release(queue->items, kTransferQueueLabel, __FILE__, __LINE__);
    *queue = {};
}

}  // namespace orrery
