/*
 * Maps names to ids counting up from 0; entries are never erased, so the map's size is the next
 * free id. Creation takes the lock exclusively, even for a known name.
 */
#include "gfx/keyword_registry.h"

#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace orrery {

namespace {

struct KeywordRegistry {
    std::shared_mutex lock;
    std::unordered_map<std::string, int32_t> ids;
};

KeywordRegistry& Registry() {
    static KeywordRegistry* registry = new KeywordRegistry();  // lives for the process
    return *registry;
}

}  // namespace

int32_t KeywordRegistry_Find(const char* name) {
    if (name == nullptr) return kKeywordNone;
    KeywordRegistry& registry = Registry();
    std::shared_lock reader(registry.lock);
    auto it = registry.ids.find(name);
    return it == registry.ids.end() ? kKeywordNone : it->second;
}

int32_t KeywordRegistry_FindOrCreate(const char* name) {
    if (name == nullptr) return kKeywordNone;
    KeywordRegistry& registry = Registry();
    std::unique_lock writer(registry.lock);
    // The size is read before insertion: the first name gets 0, the second 1.
    auto [it, inserted] = registry.ids.try_emplace(name, static_cast<int32_t>(registry.ids.size()));
    return it->second;
}

}  // namespace orrery
