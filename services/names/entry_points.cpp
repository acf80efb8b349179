/*
 * Keeps one process-wide table from names to function pointers, with a vector beside the map so
 * that names can be listed by index. A lookup tries the table first and then an optional fallback.
 * The mutex guards both containers, which change together, while the fallback is atomic and needs
 * no lock.
 */
#include "services/names/entry_points.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace orrery {
namespace {

struct EntryPointTable {
    std::mutex mutex;
    std::vector<std::string> names;  // registration order
    std::unordered_map<std::string, void*> byName;
    std::atomic<EntryPointsFallback> fallback{nullptr};
};

EntryPointTable& Table() {
    static EntryPointTable table;
    return table;
}

}  // namespace

bool EntryPoints_Register(const char* name, void* function) {
    if (name == nullptr || function == nullptr) return false;
    EntryPointTable& table = Table();
    std::lock_guard lock(table.mutex);
    // The first registration of a name wins: emplace leaves the existing entry alone, and
    // returning here keeps the name from being listed twice.
    if (!table.byName.emplace(name, function).second) return false;
    table.names.emplace_back(name);
    return true;
}

void EntryPoints_RecordBinding(const char* name, void* function) { EntryPoints_Register(name, function); }

void* EntryPoints_Find(const char* name) {
    if (name == nullptr) return nullptr;
    EntryPointTable& table = Table();
    {
        std::lock_guard lock(table.mutex);
        auto found = table.byName.find(name);
        if (found != table.byName.end()) return found->second;
    }
    // Asked outside the lock: the fallback may register names itself.
    EntryPointsFallback fallback = table.fallback.load(std::memory_order_acquire);
    return fallback != nullptr ? fallback(name) : nullptr;
}

void EntryPoints_SetFallback(EntryPointsFallback fallback) {
    // Pairs with the acquire load in EntryPoints_Find, so data written before this call is visible
    // to the fallback when it runs.
    Table().fallback.store(fallback, std::memory_order_release);
}

size_t EntryPoints_Count() {
    EntryPointTable& table = Table();
    std::lock_guard lock(table.mutex);
    return table.names.size();
}

const char* EntryPoints_NameAt(size_t index) {
    EntryPointTable& table = Table();
    std::lock_guard lock(table.mutex);
    return index < table.names.size() ? table.names[index].c_str() : nullptr;
}

// Leaves the fallback set, so a lookup may still succeed afterwards.
void EntryPoints_Clear() {
    EntryPointTable& table = Table();
    std::lock_guard lock(table.mutex);
    table.names.clear();
    table.byName.clear();
}

}  // namespace orrery
