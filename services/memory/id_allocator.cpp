/*
 * Reuses the last released id first and otherwise issues `next`. `live` keeps one entry per id
 * below `next`, which lets an id index it directly.
 */
#include "services/memory/id_allocator.h"

namespace orrery {

uint32_t IdAllocator_Acquire(IdAllocator& allocator) {
    uint32_t id;
    if (!allocator.released.empty()) {
        id = allocator.released.back();
        allocator.released.pop_back();
    } else {
        id = allocator.next++;
        allocator.live.push_back(0);
    }
    allocator.live[id] = 1;
    return id;
}

bool IdAllocator_Release(IdAllocator& allocator, uint32_t id) {
    // An id returned twice would be handed to two owners at once.
    if (!IdAllocator_IsLive(allocator, id)) return false;
    allocator.live[id] = 0;
    allocator.released.push_back(id);
    return true;
}

bool IdAllocator_IsLive(const IdAllocator& allocator, uint32_t id) {
    // The range check must come first, as it keeps an id never issued from indexing past `live`.
    return id < allocator.next && allocator.live[id] != 0;
}

uint32_t IdAllocator_LiveCount(const IdAllocator& allocator) {
    return allocator.next - static_cast<uint32_t>(allocator.released.size());
}

}  // namespace orrery
