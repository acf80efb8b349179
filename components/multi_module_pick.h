// The multi-module component's sub-index pick: the index a request names, or
// one drawn from its seed, uniformly or weighted by the companion component
// on the same entity. The draw is a pure function of the seed; the pick
// allocates nothing.
#pragma once

#include <cstdint>

#include "components/multi_module_component.h"

namespace orrery {

// A request as the pick reads it: the seed, and the index it asks for (−1:
// draw one).
struct ModuleSubIndexRequest {
    uint32_t seed;
    uint32_t reserved[2];
    int32_t requestedIndex;
};
static_assert(sizeof(ModuleSubIndexRequest) == 16);

// Maps the 23 random bits into [0, 1).
inline constexpr float kWeightedPickScale = 1.0f / 8388608.0f;
inline constexpr int32_t kDefaultSubIndexCount = 4;

// Total 0.0 (a NaN total is not): r mod count. Otherwise the first index
// whose weight exceeds what remains of the drawn share of total; count − 1
// when the walk ends. Count must be at least 1.
uint32_t WeightedRandomIndex(uint32_t seed, int32_t count, const float* weights, float total);

// The requested index clamped to [0, count − 1], or a draw over count: the
// companion's entry count (4 without a companion). A count below 1 picks 0
// without drawing; weights of sub-indices from 4 up count as 0.0.
int32_t MultiModuleComponent_PickSubIndex(MultiModuleComponent* component, const ModuleSubIndexRequest* request);

}  // namespace orrery
