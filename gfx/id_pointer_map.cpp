/*
 * Keeps one ordered map for the process, built on first use and never deleted.
 */
#include "gfx/id_pointer_map.h"

#include <map>

namespace orrery {
namespace {

std::map<uint32_t, void*>& Map() {
    static auto* map = new std::map<uint32_t, void*>();
    return *map;
}

}  // namespace

void IdPointerMap_InsertUnique(uint32_t id, void* object) { Map().emplace(id, object); }

void* IdPointerMap_Find(uint32_t id) {
    const auto it = Map().find(id);
    return it != Map().end() ? it->second : nullptr;
}

void IdPointerMap_Remove(uint32_t id, const void* object) {
    const auto it = Map().find(id);
    // An object cannot remove an entry that another object holds under the same id.
    if (it != Map().end() && it->second == object) Map().erase(it);
}

}  // namespace orrery
