#include "core/lockfree/handle_entry_pool.h"

#include <new>

namespace orrery {
namespace {
const char kFile[] = "core/lockfree/handle_entry_pool.cpp";
}  // namespace

void HandleEntryPool_Init(HandleEntryPool* pool, MemoryLabel label) {
    pool->free = LockFreeStack{{0, 0}, {nullptr, 0}};
    pool->allocated.store(nullptr, std::memory_order_relaxed);
    pool->label = label;
}

void HandleEntryPool_Destroy(HandleEntryPool* pool) {
    HandleEntry* entry = pool->allocated.exchange(nullptr, std::memory_order_acquire);
    while (entry != nullptr) {
        HandleEntry* next = entry->poolNext;
        entry->~HandleEntry();
        MemoryLabel_Release(entry, pool->label, kFile, __LINE__);
        entry = next;
    }
    pool->free = LockFreeStack{{0, 0}, {nullptr, 0}};
}

HandleEntry* HandleEntryPool_Acquire(HandleEntryPool* pool) {
    if (void* reused = LockFreeStack_Pop(&pool->free)) return static_cast<HandleEntry*>(reused);
    void* memory = MemoryLabel_Allocate(sizeof(HandleEntry), alignof(HandleEntry), pool->label, kFile, __LINE__);
    auto* entry = new (memory) HandleEntry{nullptr, {0}, {nullptr}, nullptr};
    // Push-only list: entries never leave it while the pool lives.
    HandleEntry* head = pool->allocated.load(std::memory_order_relaxed);
    do {
        entry->poolNext = head;
    } while (!pool->allocated.compare_exchange_weak(head, entry, std::memory_order_release,
                                                     std::memory_order_relaxed));
    return entry;
}

void HandleEntryPool_Release(HandleEntryPool* pool, HandleEntry* entry) {
    entry->target.store(nullptr, std::memory_order_relaxed);
    entry->version.fetch_add(kHandleEntryVersionStep, std::memory_order_release);
    LockFreeStack_Push(&pool->free, entry);
}

}  // namespace orrery
