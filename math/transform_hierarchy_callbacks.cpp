/*
 * Hands out the 32 bits of the per-node system mask to callbacks and, when nodes are detached,
 * gives each callback the records of the nodes that carry its bit. The state is one static table
 * in which the slot number is the bit number and a null callback marks a free slot.
 */
#include "math/transform_hierarchy_callbacks.h"

#include <string>
#include <vector>

#include "services/logging/log_report.h"

namespace orrery {
namespace {

struct Slot {
    std::string name;
    TransformDetachedFn callback = nullptr;
    uint32_t bit = kTransformCallbackNoBit;
};

Slot* Slots() {
    static Slot slots[32];
    return slots;
}

}  // namespace

uint32_t* TransformHierarchyCallbacks_Register(const char* name, size_t length,
                                               TransformDetachedFn callback) {
    Slot* slots = Slots();
    for (uint32_t b = 0; b < 32; ++b) {
        if (slots[b].callback != nullptr) continue;
        slots[b] = {std::string(name, length), callback, b};
        return &slots[b].bit;
    }
    LogReport_Simple("No transform hierarchy callback bit is free (all 32 are in use)", __FILE__, __LINE__);
    static uint32_t none = kTransformCallbackNoBit;
    return &none;
}

void TransformHierarchyCallbacks_Unregister(uint32_t bit) {
    // Clearing the slot also turns the value behind the pointer Register returned into
    // kTransformCallbackNoBit. An index of 32 or more, that constant included, is ignored.
    if (bit < 32) Slots()[bit] = Slot{};
}

void TransformHierarchyCallbacks_NotifyDetached(TransformTree* hierarchy, const uint32_t* nodes,
                                                uint64_t count) {
    Slot* slots = Slots();
    std::vector<ChangedTransformNode> records;
    for (uint32_t b = 0; b < 32; ++b) {
        if (slots[b].callback == nullptr) continue;
        // The vector is refilled for the next bit, so a callback must copy any record it wants to
        // keep.
        records.clear();
        for (uint64_t i = 0; i < count; ++i)
            if ((hierarchy->systemMasks[nodes[i]] & (1u << b)) != 0) records.push_back({hierarchy, nodes[i]});
        if (!records.empty()) slots[b].callback(records.data(), records.size());
    }
}

}  // namespace orrery
