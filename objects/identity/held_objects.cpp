#include "objects/identity/held_objects.h"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace orrery {

namespace {

struct HeldObjectTable {
    std::shared_mutex lock;
    std::unordered_map<const void*, const HeldKind*> kinds;
};

// Never destroyed: objects may leave while the process exits.
HeldObjectTable& Table() {
    static HeldObjectTable* table = new HeldObjectTable();
    return *table;
}

}  // namespace

void HeldObjects_Enter(const void* address, const HeldKind* kind) {
    if (address == nullptr) return;
    HeldObjectTable& table = Table();
    std::unique_lock lock(table.lock);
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
    return found != table.kinds.end() && found->second == kind;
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
