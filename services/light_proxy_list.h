// The light proxy list: one entry per light that casts a proxy, read by the
// render side. Ids count up from 1 (the last id + 1); 0 is no entry.
//
//   uint32_t id = LightProxyList_Add(LightProxyList_Global(), 1);
//   LightProxyList_Update(list, id, component, packedColour, extent, layerMask);
//   LightProxyList_Remove(list, id);
//
// Main thread.
#pragma once

#include <cstdint>
#include <vector>

namespace orrery {

struct LightProxyEntry {
    uint32_t id;
    uint32_t kind;
    const void* component;  // the light's transform component
    uint32_t packedColour;  // r, g, b, a bytes in this order
    float extent;
    uint32_t layerMask;
    uint32_t reserved[7];
};
static_assert(sizeof(LightProxyEntry) == 56);

struct LightProxyList {
    std::vector<LightProxyEntry> entries;
    uint32_t lastId = 0;
};

LightProxyList* LightProxyList_Global();
// A new entry of the kind; its id, or 0 when the ids are used up.
uint32_t LightProxyList_Add(LightProxyList* list, uint32_t kind);
// False for an unknown id.
bool LightProxyList_Update(LightProxyList* list, uint32_t id, const void* component, uint32_t packedColour,
                           float extent, uint32_t layerMask);
void LightProxyList_Remove(LightProxyList* list, uint32_t id);
// The entry of the id, or null.
const LightProxyEntry* LightProxyList_Find(const LightProxyList* list, uint32_t id);

}  // namespace orrery
