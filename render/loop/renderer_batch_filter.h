// Filtering renderers by material rules for a script batch: the rule test
// of one material, the per-part mask of a renderer against excluded
// materials, and a material's batch flags.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "core/labeled_array.h"
#include "core/short_string.h"

namespace orrery {

class Material;
class RendererComponent;

// operation 1 ORs `bits` in, any other value ANDs them in; tagKey <= 0 and
// an empty keyword skip those tests.
struct MaterialRule {
    int32_t operation;
    int32_t queueMin;
    int32_t queueMax;
    int32_t tagKey;
    int32_t tagValue;
    uint32_t bits;
    ShortString keyword;
};

uint32_t Material_EvaluateRules(const LabeledArray<MaterialRule>& rules, const Material* material);

struct PartMask128 {
    uint64_t words[2];
};
inline constexpr int32_t kRendererBatchMaxParts = 128;
// Bit j: part j's material is not excluded. More than 128 parts: a warning
// and an all-clear mask; no exclusions: all ones.
PartMask128* Renderer_MaterialPassMask(PartMask128* out, const RendererComponent* renderer,
                                       const std::unordered_set<int32_t>& excluded);

}  // namespace orrery
