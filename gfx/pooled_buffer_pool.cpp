/*
 * Hands out zeroed byte buffers from numbered slots and takes them back for reuse, guarding the
 * slots with one lock. A handle carries a slot index and a generation, and lookups go through
 * Live, which answers only while both still match. Acquire and release each raise the generation:
 * a slot's first hand-out is 1, its release makes 2 and its next hand-out is 3.
 */
#include "gfx/pooled_buffer_pool.h"

#include <cstring>
#include <vector>

#include "core/threading/futex_mutex.h"

namespace orrery {

struct PooledBufferPool {
    struct Slot {
        uint32_t generation = 0;  // of the current hand-out; bumped on release
        bool inUse = false;
        std::vector<uint8_t> bytes;
    };
    FutexMutex lock;
    // Grows but does not shrink, so an index once handed out stays in range.
    std::vector<Slot> slots;
    // Indices of slots not in use, taken from the back, so the slot released last is reused first.
    std::vector<uint32_t> free;
};

namespace {

// The slot the handle names while it is handed out under that generation.
PooledBufferPool::Slot* Live(PooledBufferPool* pool, const PooledBufferHandle& handle) {
    // Call with the lock held and drop the result before unlocking: adding a slot can move the
    // whole array.
    if (handle.generation == 0 || handle.poolIndex >= pool->slots.size()) return nullptr;
    PooledBufferPool::Slot& slot = pool->slots[handle.poolIndex];
    return slot.inUse && slot.generation == handle.generation ? &slot : nullptr;
}

}  // namespace

PooledBufferPool* PooledBufferPool_Global() {
    static auto* pool = new PooledBufferPool();  // lives for the process
    return pool;
}

void PooledBufferPool_Clear(PooledBufferPool* pool) {
    FutexMutexLock lock(pool->lock);
    pool->free.clear();
    for (uint32_t i = 0; i < pool->slots.size(); ++i) {
        PooledBufferPool::Slot& slot = pool->slots[i];
        slot.bytes = {};
        slot.inUse = false;
        ++slot.generation;
        pool->free.push_back(i);
    }
}

PooledBufferHandle PooledBuffer_Acquire(PooledBufferPool* pool, uint32_t byteSize) {
    FutexMutexLock lock(pool->lock);
    uint32_t index;
    if (!pool->free.empty()) {
        index = pool->free.back();
        pool->free.pop_back();
    } else {
        index = static_cast<uint32_t>(pool->slots.size());
        pool->slots.emplace_back();
    }
    PooledBufferPool::Slot& slot = pool->slots[index];
    if (++slot.generation == 0) slot.generation = 1;  // 0 stays "none"
    slot.inUse = true;
    slot.bytes.assign(byteSize, 0);
    PooledBufferHandle handle{};
    handle.poolIndex = index;
    handle.generation = slot.generation;
    return handle;
}

bool PooledBuffer_IsNone(const PooledBufferHandle& handle) { return handle.generation == 0; }

bool PooledBuffer_IsValid(PooledBufferPool* pool, const PooledBufferHandle& handle) {
    FutexMutexLock lock(pool->lock);
    return Live(pool, handle) != nullptr;
}

uint8_t* PooledBuffer_Data(PooledBufferPool* pool, const PooledBufferHandle& handle) {
    FutexMutexLock lock(pool->lock);
    PooledBufferPool::Slot* slot = Live(pool, handle);
    // Adding slots moves the vectors but not their heap bytes, so this pointer survives other
    // acquires. It must not be used once the handle is released or the pool cleared.
    return slot != nullptr ? slot->bytes.data() : nullptr;
}

uint32_t PooledBuffer_Size(PooledBufferPool* pool, const PooledBufferHandle& handle) {
    FutexMutexLock lock(pool->lock);
    PooledBufferPool::Slot* slot = Live(pool, handle);
    return slot != nullptr ? static_cast<uint32_t>(slot->bytes.size()) : 0;
}

void PooledBuffer_Release(PooledBufferPool* pool, PooledBufferHandle* handle, int32_t /*flag*/) {
    {
        FutexMutexLock lock(pool->lock);
        // A second release through a copied handle fails here, which keeps an index from entering
        // free twice.
        if (PooledBufferPool::Slot* slot = Live(pool, *handle)) {
            slot->inUse = false;
            ++slot->generation;
            slot->bytes = {};
            pool->free.push_back(handle->poolIndex);
        }
    }
    std::memset(handle, 0, sizeof(*handle));
}

}  // namespace orrery
