/*
 * Keeps one process-wide hash table from address to kind record, guarded by a reader-writer lock.
 * Entering and leaving take the lock exclusively, while the queries share it and so do not block
 * one another. An address serves purely as a key and is never dereferenced, so a query may be
 * given a stale or made-up one. Kind records are stored by pointer, so each must outlive the
 * entries that name it.
 */
#include "objects/identity/held_objects.h"

#include <mutex>
#include <new>
#include <shared_mutex>
#include <unordered_map>

#include "core/memory/bookkeeping_allocator.h"

namespace orrery {

namespace {

struct HeldObjectTable {
    std::shared_mutex lock;
    std::unordered_map<const void*, const HeldKind*, std::hash<const void*>, std::equal_to<const void*>,
                       BookkeepingAllocator<std::pair<const void* const, const HeldKind*>>>
        kinds;
};

// Never destroyed: objects may leave while the process exits. Built in
// static storage, so the first object entered allocates no more than its
// own entry.
HeldObjectTable& Table() {
    alignas(HeldObjectTable) static unsigned char storage[sizeof(HeldObjectTable)];
    static HeldObjectTable* table = new (storage) HeldObjectTable();
    return *table;
}

}  // namespace

void HeldObjects_Enter(const void* address, const HeldKind* kind) {
    if (address == nullptr) return;
    HeldObjectTable& table = Table();
    std::unique_lock lock(table.lock);
    // Entering an address again replaces its kind. Entries are not counted, so one leave removes
    // the address however often it was entered.
    table.kinds[address] = kind;
}

void HeldObjects_Leave(const void* address) {
    if (address == nullptr) return;
    HeldObjectTable& table = Table();
    std::unique_lock lock(table.lock);
    table.kinds.erase(address);
}

bool HeldObjects_IsLive(const void* address, const HeldKind* kind) {
    if (address == nullptr) return false;
    HeldObjectTable& table = Table();
    std::shared_lock lock(table.lock);
    const auto found = table.kinds.find(address);
    if (found == table.kinds.end()) return false;
    // Climbs from the entered kind through its bases: an object entered as a derived kind also
    // answers for the base, but not the other way round. Kinds match by record address, not by
    // name.
    for (const HeldKind* entered = found->second; entered != nullptr; entered = entered->base)
        if (entered == kind) return true;
    return false;
}

const HeldKind* HeldObjects_KindOf(const void* address) {
    if (address == nullptr) return nullptr;
    HeldObjectTable& table = Table();
    std::shared_lock lock(table.lock);
    const auto found = table.kinds.find(address);
    return found != table.kinds.end() ? found->second : nullptr;
}

size_t HeldObjects_Count() {
    HeldObjectTable& table = Table();
    std::shared_lock lock(table.lock);
    return table.kinds.size();
}

}  // namespace orrery
