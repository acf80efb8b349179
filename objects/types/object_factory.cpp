/*
 * Destroys engine objects, releases counted block pairs, compacts index ranges and runs a queue of
 * 16-byte items. The queue is a ring of pointers to separately allocated blocks: ItemQueue16_Push
 * fills them, GrowMap moves only the pointers, and ItemQueue16_Destroy frees the blocks, the map
 * and the guard. ItemQueue16_Construct must run before the first push.
 */
#include "objects/types/object_factory.h"

#include <cstring>
#include <stdexcept>

namespace orrery {
namespace {

constexpr int kQueueAllocLine = 101;
constexpr int kQueueFreeLine = 106;
constexpr int kReleaseLine = 77;

void* QueueBlock(size_t bytes) {
    return MemoryLabel_Allocate(bytes, 16, kItemQueueLabel, __FILE__, kQueueAllocLine);
}
void QueueFree(void* block) { MemoryLabel_Release(block, kItemQueueLabel, __FILE__, kQueueFreeLine); }

// Items stay in their blocks, so pointers from ItemQueue16_At survive growth. An empty map goes 1,
// 2, 4, 8 in the loop; later calls double once.
void GrowMap(ItemQueue16* q) {
    const uint64_t old = q->mapSize;
    uint64_t size = old != 0 ? old : 1;
    do {
        // Tested before anything is allocated or changed, so the queue is intact when this throws.
        if (size > 0x3FFFFFFF) throw std::length_error("ItemQueue16 map too large");
        size *= 2;
    } while (size <= old || size < 8);
    void** slots = static_cast<void**>(QueueBlock(size * sizeof(void*)));
    // A null slot is how ItemQueue16_Push knows that it still has to allocate a block.
    std::memset(slots, 0, size * sizeof(void*));
    // The slots from the head to the old end keep their places; those before
    // the head follow the old end, as far as the new room allows.
    const uint64_t head = old != 0 ? q->head & (old - 1) : 0;
    for (uint64_t i = head; i < old; ++i) slots[i] = q->slots[i];
    // With old 8, size 16 and head 6, slots 6 and 7 stay and slots 0 to 5 move to 8 to 13, so the
    // ring is again unbroken from the head.
    for (uint64_t i = 0; i < head; ++i) slots[(old + i) & (size - 1)] = q->slots[i];
    if (q->slots != nullptr) QueueFree(q->slots);
    q->slots = slots;
    q->mapSize = size;
    q->head = head;
}

}  // namespace

void Object_DeleteVirtual(EngineObject* object) {
    if (object == nullptr) return;
    // Read first, because the label lives in the header of the object about to be destroyed.
    const uint16_t label = Object_Label(object);
    object->~EngineObject();
    MemoryLabel_Release(object, label, __FILE__, kReleaseLine);
}

void RefCountedBlockPair_Release(RefCountedBlockPair* object) {
    // fetch_sub returns the count before the decrement, so 1 marks the last holder. The
    // acquire-release order makes the other holders' writes visible before the blocks are freed.
    if (object->header.count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    MemoryLabel_Release(object->first, kMemoryLabelNewDelete, nullptr, 0);
    MemoryLabel_Release(object->second, kMemoryLabelNewDelete, nullptr, 0);
    MemoryLabel_Release(object, object->header.label, __FILE__, kReleaseLine);
}

uint32_t RangeList_CompactU32(uint32_t* array, const IndexRange12* ranges, uint32_t n) {
    if (n == 0) return 0;
    uint32_t total = ranges[0].length;
    uint32_t write = ranges[0].length;
    for (uint32_t r = 1; r < n; ++r) {
        // Copies forward in place, so a range must not start before the write position, or
        // elements still to be read would be overwritten.
        for (uint32_t i = 0; i < ranges[r].length; ++i) array[write++] = array[ranges[r].start + i];
        total += ranges[r].length;
    }
    return total;
}

void ItemQueue16_Construct(ItemQueue16* queue) {
    *queue = ItemQueue16{};
    void** guard = static_cast<void**>(QueueBlock(16));
    guard[0] = queue;
    guard[1] = nullptr;
    queue->guard = guard;
}

void ItemQueue16_Push(ItemQueue16* queue, const void* item) {
    // One slot always stays free: a map of 8 holds 7 items, and the eighth push grows it to 16.
    if (queue->count + 1 >= queue->mapSize) GrowMap(queue);
    // Must follow the growth, since the mask needs a non-zero power of two.
    queue->head &= queue->mapSize - 1;
    const uint64_t slot = (queue->head + queue->count) & (queue->mapSize - 1);
    if (queue->slots[slot] == nullptr) queue->slots[slot] = QueueBlock(16);
    std::memcpy(queue->slots[slot], item, 16);
    ++queue->count;
}

const void* ItemQueue16_At(const ItemQueue16* queue, uint64_t i) {
    if (i >= queue->count) return nullptr;
    return queue->slots[(queue->head + i) & (queue->mapSize - 1)];
}

void ItemQueue16_Destroy(ItemQueue16* queue) {
    queue->count = 0;
    queue->head = 0;
    // Walks the whole map and not just count items, because slots outside the live range can still
    // own blocks.
    for (uint64_t i = queue->mapSize; i-- > 0;)
        if (queue->slots[i] != nullptr) QueueFree(queue->slots[i]);
    if (queue->slots != nullptr) QueueFree(queue->slots);
    if (queue->guard != nullptr) QueueFree(queue->guard);
    *queue = ItemQueue16{};
}

}  // namespace orrery
