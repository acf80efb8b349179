/*
 * Turns a seed into an index by mixing its bits and then taking either a remainder or a walk down
 * a weight table. The component's pick settles the count first, answers explicit requests by
 * clamping, and draws only for −1, copying the companion's weights into a local table when
 * weighting is on.
 */
#include "components/multi_module_pick.h"

#include "components/module_companion_component.h"
#include "objects/entities/game_entity.h"

namespace orrery {

uint32_t WeightedRandomIndex(uint32_t seed, int32_t count, const float* weights, float total) {
    const uint32_t a = seed + 0xBC524E5Fu;
    const uint32_t t = a ^ (a << 11);
    const uint32_t d = a * 0x6AB51B9Du + 0x714ACB3Fu;
    const uint32_t r = ((((d >> 11) ^ t) >> 8) ^ d) ^ t;
    if (total == 0.0f) return r % static_cast<uint32_t>(count);
    // The low 23 bits give a share in [0, 1). With weights {1, 2, 1} and a half share of 4, c is
    // 2; the first weight leaves 1, which the second exceeds, so index 1 is picked.
    float c = static_cast<float>(r & 0x7FFFFFu) * kWeightedPickScale * total;
    for (int32_t i = 0; i < count - 1; ++i) {
        if (weights[i] > c) return static_cast<uint32_t>(i);
        c -= weights[i];
    }
    return static_cast<uint32_t>(count - 1);
}

int32_t MultiModuleComponent_PickSubIndex(MultiModuleComponent* component, const ModuleSubIndexRequest* request) {
    const ModuleCompanionComponent* sibling = nullptr;
    if (component->owner != nullptr) {
        sibling = static_cast<const ModuleCompanionComponent*>(
            GameEntity_FindComponentInClassRange(component->owner, g_moduleCompanionClassRange));
    }
    const int32_t count = sibling != nullptr ? ModuleCompanion_EntryCount(sibling) : kDefaultSubIndexCount;
    // Also keeps the remainder in the uniform draw from dividing by zero.
    if (count < 1) return 0;
    if (request->requestedIndex != -1) {
        if (request->requestedIndex < 0) return 0;
        return request->requestedIndex > count - 1 ? count - 1 : request->requestedIndex;
    }
    if (sibling == nullptr || sibling->weighted == 0)
        return static_cast<int32_t>(WeightedRandomIndex(request->seed, count, nullptr, 0.0f));
    // Only the four stored weights exist; sub-indices from 4 up weigh 0.0,
    // so a walk that passes the fourth weight ends on the last index.
    float table[kCompanionSlotCount] = {};
    const int32_t stored = count < kCompanionSlotCount ? count : kCompanionSlotCount;
    float total = 0.0f;
    for (int32_t i = 0; i < stored; ++i) {
        table[i] = sibling->weights[i];
        total += table[i];
    }
    if (count <= kCompanionSlotCount || total == 0.0f)
        return static_cast<int32_t>(WeightedRandomIndex(request->seed, count, table, total));
    // With more sub-indices than weights, one extra slot stands for all the rest: for six
    // sub-indices a result of 4 becomes 5.
    const auto index = static_cast<int32_t>(WeightedRandomIndex(request->seed, kCompanionSlotCount + 1, table, total));
    return index < kCompanionSlotCount ? index : count - 1;
}

}  // namespace orrery
