/*
 * Hands out ids for records and finds the records again through a map guarded by one lock. The
 * live count sits beside the map as an atomic, so reading it takes no lock.
 */
#include "gfx/registry/registry_id_service.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "services/memory/id_allocator.h"

namespace orrery {

namespace {

struct RegistryIdService {
    std::mutex lock;
    IdAllocator ids;
    std::atomic<int32_t> live{0};
    std::unordered_map<uint32_t, void*> records;
};

RegistryIdService& Service() {
    static auto* service = new RegistryIdService();  // lives for the process
    return *service;
}

}  // namespace

uint32_t RegistryIdService_Register(void* record) {
    RegistryIdService& s = Service();
    // Raised before the lock is taken, so the count may briefly run ahead of the map.
    s.live.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(s.lock);
    const uint32_t id = IdAllocator_Acquire(s.ids) + 1;
    s.records[id] = record;
    return id;
}

void* RegistryIdService_Unregister(uint32_t id) {
    RegistryIdService& s = Service();
    std::lock_guard<std::mutex> lock(s.lock);
    auto it = s.records.find(id);
    if (it == s.records.end()) return nullptr;
    void* record = it->second;
    s.records.erase(it);
    // Undoes the + 1 of Register: id 5 goes back as 4. The entry is erased first under the same
    // lock, so a reused id cannot find the old record.
    IdAllocator_Release(s.ids, id - 1);
    s.live.fetch_sub(1, std::memory_order_relaxed);
    return record;
}

void* RegistryIdService_Find(uint32_t id) {
    RegistryIdService& s = Service();
    std::lock_guard<std::mutex> lock(s.lock);
    auto it = s.records.find(id);
    return it == s.records.end() ? nullptr : it->second;
}

int32_t RegistryIdService_LiveCount() { return Service().live.load(std::memory_order_relaxed); }

// visit must not register, unregister or find, because the mutex is not recursive. The order of
// the visits is unspecified.
void RegistryIdService_ForEach(void (*visit)(uint32_t id, void* record, void* user), void* user) {
    RegistryIdService& s = Service();
    std::lock_guard<std::mutex> lock(s.lock);
    for (auto& [id, record] : s.records) visit(id, record, user);
}

}  // namespace orrery
