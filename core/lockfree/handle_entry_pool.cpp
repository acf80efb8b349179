/*
 * Hands out versioned entries, reusing released ones before allocating, and keeps a process-wide
 * set of their addresses for handle checks. An entry sits on its pool's allocated list from
 * creation until the pool is destroyed, whether it is free or held; the free stack links just the
 * released ones.
 */
#include "core/lockfree/handle_entry_pool.h"

#include <mutex>
#include <new>
#include <shared_mutex>
#include <unordered_set>

#include "core/memory/bookkeeping_allocator.h"

namespace orrery {
namespace {
const char kFile[] = "core/lockfree/handle_entry_pool.cpp";

// Every entry of every live pool. Never destroyed (handles may be checked
// while the process exits), and built in static storage.
struct KnownEntries {
    std::shared_mutex lock;
    std::unordered_set<const HandleEntry*, std::hash<const HandleEntry*>, std::equal_to<const HandleEntry*>,
                       BookkeepingAllocator<const HandleEntry*>>
        entries;
};
KnownEntries& Known() {
    alignas(KnownEntries) static unsigned char storage[sizeof(KnownEntries)];
    static auto* known = new (storage) KnownEntries();
    return *known;
}
}  // namespace

bool HandleEntry_IsKnown(const HandleEntry* entry) {
    if (entry == nullptr) return false;
    KnownEntries& known = Known();
    // Shared, so checks run side by side; they wait only while an entry is being registered or a
    // pool destroyed. The lookup compares addresses and does not read the entry.
    std::shared_lock lock(known.lock);
    return known.entries.count(entry) != 0;
}

void HandleEntryPool_Init(HandleEntryPool* pool, MemoryLabel label) {
    pool->free = LockFreeStack{{0, 0}, {nullptr, 0}};
    pool->allocated.store(nullptr, std::memory_order_relaxed);
    pool->label = label;
}

void HandleEntryPool_Destroy(HandleEntryPool* pool) {
    // Walks the allocated list rather than the free stack, so entries still held are freed too.
    // The acquire pairs with the release in HandleEntryPool_Acquire, making each poolNext visible.
    HandleEntry* entry = pool->allocated.exchange(nullptr, std::memory_order_acquire);
    KnownEntries& known = Known();
    std::unique_lock lock(known.lock);
    while (entry != nullptr) {
        // Read before the entry is destroyed and its memory released.
        HandleEntry* next = entry->poolNext;
        known.entries.erase(entry);
        entry->~HandleEntry();
        MemoryLabel_Release(entry, pool->label, kFile, __LINE__);
        entry = next;
    }
    // The free stack may still point at released memory, so it is reset without being popped.
    pool->free = LockFreeStack{{0, 0}, {nullptr, 0}};
}

HandleEntry* HandleEntryPool_Acquire(HandleEntryPool* pool) {
    // A reused entry is already registered and listed, and it keeps the version its last release
    // gave it.
    if (void* reused = LockFreeStack_Pop(&pool->free)) return static_cast<HandleEntry*>(reused);
    void* memory = MemoryLabel_Allocate(sizeof(HandleEntry), alignof(HandleEntry), pool->label, kFile, __LINE__);
    auto* entry = new (memory) HandleEntry{nullptr, {0}, {nullptr}, nullptr};
    {
        KnownEntries& known = Known();
        std::unique_lock lock(known.lock);
        known.entries.insert(entry);
    }
    // Push-only list: entries never leave it while the pool lives.
    HandleEntry* head = pool->allocated.load(std::memory_order_relaxed);
    do {
        // A failed exchange reloads head, so the link is set again on each try.
        entry->poolNext = head;
    } while (!pool->allocated.compare_exchange_weak(head, entry, std::memory_order_release,
                                                     std::memory_order_relaxed));
    return entry;
}

void HandleEntryPool_Release(HandleEntryPool* pool, HandleEntry* entry) {
    entry->target.store(nullptr, std::memory_order_relaxed);
    // Bumped before the push, after which another thread may own the entry. A handle taken at
    // version 4 now meets 6 and fails the check.
    entry->version.fetch_add(kHandleEntryVersionStep, std::memory_order_release);
    LockFreeStack_Push(&pool->free, entry);
}

}  // namespace orrery
