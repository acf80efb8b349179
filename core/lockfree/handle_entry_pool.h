// HandleEntryPool: the entries that versioned handles point at.
//
//   HandleEntryPool pool;
//   HandleEntryPool_Init(&pool, label);
//   HandleEntry* entry = HandleEntryPool_Acquire(&pool);   // version even
//   entry->target.store(object);
//   ... a handle {entry, version} is valid while entry->version == version & ~1
//   HandleEntryPool_Release(&pool, entry);                 // version + 2
//   HandleEntryPool_Destroy(&pool);                        // frees every entry
//
// Released entries go back onto a lock-free free stack and are never freed
// while the pool lives, so a stale handle always reads a live entry and sees
// a version that no longer matches. Versions step by 2: bit 0 of a handle's
// version is the handle's own. Any thread may acquire and release; an entry's
// version and target are written by the thread that holds it and read by
// anyone checking a handle, hence atomic.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/lockfree/lock_free_stack.h"
#include "core/memory/memory_label.h"
#include "services/handles/script_handle_kind.h"

namespace orrery {

struct HandleEntry {
    HandleEntry* link;  // the free stack's, while the entry is free
    std::atomic<uint32_t> version;
    std::atomic<void*> target;
    HandleEntry* poolNext;  // every entry the pool allocated, for its destruction
};
static_assert(offsetof(HandleEntry, version) == 8);
static_assert(offsetof(HandleEntry, target) == 16);

struct HandleEntryPool {
    LockFreeStack free;
    std::atomic<HandleEntry*> allocated;
    MemoryLabel label;
};

inline constexpr uint32_t kHandleEntryVersionStep = 2;

// A versioned handle {entry, version} as scripts hold it (the checks that
// raise into scripts are in scripting/versioned_handle.h).
inline constexpr ScriptHandleKind kNodeHandleKind{"handle entry", 0, 8, 8, 4, true};
struct NodeHandle {
    static constexpr const ScriptHandleKind& kScriptHandle = kNodeHandleKind;
    HandleEntry* entry;
    int32_t version;
};
static_assert(sizeof(NodeHandle) == 16);

inline constexpr NodeHandle kNullNodeHandle{nullptr, 0};

// The handle of an entry as it is now.
inline NodeHandle NodeHandle_FromEntry(HandleEntry* entry) {
    return {entry, static_cast<int32_t>(entry->version.load(std::memory_order_acquire))};
}

// Whether the address is an entry some live pool allocated. A handle is a
// plain value a script can build, so its entry is looked up here before it
// is read.
bool HandleEntry_IsKnown(const HandleEntry* entry);

// Entry one a pool allocated and its version equal to the handle's with bit
// 0 cleared.
inline bool NodeHandle_IsValid(const NodeHandle& handle) {
    return handle.entry != nullptr && HandleEntry_IsKnown(handle.entry) &&
           handle.entry->version.load(std::memory_order_acquire) == (static_cast<uint32_t>(handle.version) & ~1u);
}

void HandleEntryPool_Init(HandleEntryPool* pool, MemoryLabel label);
// Frees every entry; no handle may be checked against them afterwards.
void HandleEntryPool_Destroy(HandleEntryPool* pool);
// A free entry (target null), or a new one with version 0.
HandleEntry* HandleEntryPool_Acquire(HandleEntryPool* pool);
// Version + 2, target cleared, entry back on the free stack.
void HandleEntryPool_Release(HandleEntryPool* pool, HandleEntry* entry);

}  // namespace orrery
