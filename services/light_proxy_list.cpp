/*
 * Keeps light entries in a vector and finds them by id with a linear search. Ids come from a
 * counter that removal leaves alone, so an id is not handed out twice.
 */
#include "services/light_proxy_list.h"

#include <cstddef>

namespace orrery {

LightProxyList* LightProxyList_Global() {
    static LightProxyList list;
    return &list;
}

uint32_t LightProxyList_Add(LightProxyList* list, uint32_t kind) {
    // Stops at the largest id, because one more increment would wrap to 0, the value for no entry.
    if (list->lastId == UINT32_MAX) return 0;
    LightProxyEntry entry{};
    entry.id = ++list->lastId;
    entry.kind = kind;
    list->entries.push_back(entry);
    return entry.id;
}

// The pointer leads into the vector, so adding or removing entries can invalidate it.
const LightProxyEntry* LightProxyList_Find(const LightProxyList* list, uint32_t id) {
    for (const LightProxyEntry& e : list->entries)
        if (e.id == id) return &e;
    return nullptr;
}

bool LightProxyList_Update(LightProxyList* list, uint32_t id, const void* component, uint32_t packedColour,
                           float extent, uint32_t layerMask) {
    // Shares the const lookup; the cast is sound because the list came in as mutable.
    auto* e = const_cast<LightProxyEntry*>(LightProxyList_Find(list, id));
    if (e == nullptr) return false;
    e->component = component;
    e->packedColour = packedColour;
    e->extent = extent;
    e->layerMask = layerMask;
    return true;
}

void LightProxyList_Remove(LightProxyList* list, uint32_t id) {
    for (std::size_t i = 0; i < list->entries.size(); ++i)
        if (list->entries[i].id == id) {
            list->entries.erase(list->entries.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

}  // namespace orrery
