// Filtering renderers by material rules for a script batch: the rule test
// of one material, the per-part mask of a renderer against excluded
// materials, and a material's batch flags.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/labeled_array.h"
#include "core/short_string.h"
#include "objects/change_notification.h"

namespace orrery {

class Component;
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

// Bit 0: queue above 2500; bit 1: the batch pass tag is not disabled;
// bit 2: some pass has flag bits 16..17; bit 3: the shader knows the batch
// keyword. A null material answers 8.
inline constexpr char kBatchPassTagName[] = "BatchPass";
inline constexpr char kBatchKeywordName[] = "BATCH_INSTANCED";
uint32_t Material_GetBatchFlags(const Material* material);

// Whether some user of the material's shader has the shader's marked keyword
// on; the material itself is the user its own keyword bits speak for.
bool KeywordOwner_AnyUserEnabled(const Material* material);

// Component types that keep an entity's renderers out of batches: an entry
// matches a type when its class lies in the type's range or, with flag bit 0,
// when the type's test accepts the component. Entries outside `watched` are
// never looked at. Empty slots (count 0, no test) match nothing.
struct BatchVetoType {
    ClassIndexRange direct;
    uint32_t flags;
    bool (*test)(const Component* component);
};
struct BatchVetoTypes {
    ClassIndexRange watched;
    BatchVetoType types[3];
};
extern BatchVetoTypes batchVetoTypes;
bool Entity_HasNoVetoComponent(const Component* component);

// The conditions that keep a renderer out of a batch: no renderer, an
// inactive owner, switched off, not marked batchable (flag bit 30), held
// back (second word bit 0), light-probe mode 2, or a vetoing component.
bool Renderer_IsBatchEligible(const RendererComponent* renderer);

// The renderer's batch selection: 0 no parts, 1 all parts, 2 the per-part
// mask of its record.
void RendererComponent_SetBatchSelection(RendererComponent* renderer, uint32_t selection);

struct RendererBatchIds {
    const int32_t* ids;
    uint32_t count;
};
// Resolves the ids, keeps the eligible renderers whose materials pass (or,
// with allowPartial, pass in part), sets every renderer's batch selection
// and lists the ids of the rest. materialBits gets (material id, rule bits)
// for the materials looked at when rules are given (null or empty: none).
void RendererBatch_Select(RendererBatchIds ids, std::vector<RendererComponent*>* renderers,
                          std::vector<int32_t>* rejected, std::unordered_map<int32_t, uint32_t>* materialBits,
                          const LabeledArray<MaterialRule>* rules, bool allowPartial);

}  // namespace orrery
