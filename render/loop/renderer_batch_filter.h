// Filtering renderers by material rules for a script batch: the rule test
// of one material, the per-part mask of a renderer against excluded
// materials, and a material's batch flags.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "math/vector_types.h"
#include "objects/identity/change_notification.h"
#include "objects/value_operations.h"
#include "render/loop/render_queue_utils.h"
#include "scripting/script_runtime_api.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class Component;
class Material;
class RendererComponent;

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
extern BatchVetoTypes g_batchVetoTypes;
bool Entity_HasNoVetoComponent(const Component* component);

// The conditions that keep a renderer out of a batch: no renderer, an
// inactive owner, switched off, no live object to draw
// (referenceBeforeTransform), not marked batchable (flag bit 30), held back
// (second word bit 0), light-probe mode 2, or a vetoing component.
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

// The native object behind a script's filter settings: whether renderers
// whose materials pass only in part are kept, whether the rules apply, and
// the rules (each keyword owned, freed with the list's label).
struct RendererFilterSettings {
    uint8_t allowPartial;
    uint8_t useRules;
    LabeledArray<MaterialRule> rules;
};
void RendererFilterSettings_Init(RendererFilterSettings* settings, uint16_t label);
void RendererFilterSettings_ClearRules(RendererFilterSettings* settings);
void RendererFilterSettings_Destroy(RendererFilterSettings* settings);

// The flat arrays a filtered batch hands to the managed receiver. Per kept
// renderer: id, selected-part mask, part count, key indices and, with
// material data, world bounds, layer word and both matrices. Renderers are
// keyed twice: by the object they draw (referenceBeforeTransform, the
// geometry key) and, per part, by material. Per unique geometry key: an
// entry, its part count, its first part record and one record per part.
// Per unique material: its rule bits and batch flags.
struct RendererBatchKeyIndices {
    uint32_t geometry;   // into keyEntries
    uint32_t firstPart;  // into partMaterialIndices
};
static_assert(sizeof(RendererBatchKeyIndices) == 8);
struct RendererBatchKeyEntry {
    int32_t key;
    uint32_t rendererCount;
    uint32_t firstRenderer;  // the first kept renderer with the key
};
static_assert(sizeof(RendererBatchKeyEntry) == 12);
// Part j of a geometry key: the material of the key's first renderer at j
// (0 past its parts), that material's batch flags and rule bits, how many of
// the key's renderers select the part and the world box around them (every
// minimum above its maximum while none does).
struct RendererBatchPartRecord {
    int32_t materialId;
    uint32_t partIndex;
    uint32_t batchFlags;
    uint32_t ruleBits;
    uint32_t selectedCount;
    uint32_t reserved;
    MinMaxBox bounds;
};
static_assert(sizeof(RendererBatchPartRecord) == 48);
struct RendererBatchMaterialEntry {
    int32_t materialId;
    uint32_t ruleBits;
    uint32_t batchFlags;
};
static_assert(sizeof(RendererBatchMaterialEntry) == 12);

struct RendererBatchExport {
    int32_t* instanceIds;
    PartMask128* partMasks;
    uint16_t* partCounts;
    RendererBatchKeyIndices* keyIndices;
    CenterExtentBox* worldBounds;  // null without material data
    uint32_t* layers;
    Matrix4x4f* localToWorld;
    Matrix4x4f* worldToLocal;
    uint32_t rendererCount;
    int32_t* rejectedIds;
    uint32_t rejectedCount;
    uint32_t* partMaterialIndices;  // a material index per part, renderer by renderer
    uint32_t partCount;
    RendererBatchKeyEntry* keyEntries;
    uint16_t* keyPartCounts;
    uint32_t* keyFirstRecords;
    uint32_t keyCount;
    RendererBatchPartRecord* partRecords;
    uint32_t partRecordCount;
    RendererBatchMaterialEntry* materialEntries;  // null without material data
    uint32_t materialCount;
};

// What the filter needs of the managed side, installed by the binding
// layer: write wrappers of the objects with these ids into a managed list
// (its items sized to the count, its version raised; a null list raises a
// null-reference error and does not return). Null: the lists stay as they are.
struct RendererBatchScriptHooks {
    void (*writeObjectList)(ScriptObject* list, const int32_t* ids, uint32_t count);
};
extern HookSlot<RendererBatchScriptHooks> g_rendererBatchScriptHooks;
void RendererBatchScript_InstallHooks(const RendererBatchScriptHooks& hooks);
void RendererBatchScript_UninstallHooks();
// The managed method called with (receiver, block, materialList,
// secondList, extra); null: none.
void RendererBatch_SetMethod(ScriptMethod* method);

// Fills the per-renderer arrays of range `job` of the block's ranges.
struct RendererBatchGather;
void RendererBatch_GatherJob(void* gather, uint32_t job);
// Selects the ids' renderers by the settings (rules only with useRules),
// gathers their data into the export block and hands it to the managed
// receiver; materialList gets the wrappers of the unique materials,
// secondList those of the unique geometry keys. Nothing happens without a
// receiver or ids.
void RendererBatch_Filter(const RendererFilterSettings* settings, RendererBatchIds ids,
                          ScriptObject* receiver, ScriptObject* materialList, ScriptObject* secondList,
                          ScriptObject* extra, bool withoutMaterialData);

}  // namespace orrery
