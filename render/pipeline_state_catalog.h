// PipelineStateCatalog: the named engine object that records which pipeline
// state combinations the game's shader passes were drawn with. Each pass
// entry holds its set of state keys; a key names its vertex layout,
// render-pass and render-state descriptions by 64-bit keys into the three
// shared maps, so each description is stored once.
//
//   PipelineStateCatalog* c = PipelineStateCatalog_Create(label);
//   PipelineStateCatalog_AddState(c, passKey, layout, pass, state, values);
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/labeled_array.h"
#include "core/lock_free_queue.h"
#include "core/ref_string.h"
#include "core/short_string.h"
#include "objects/engine_object.h"
#include "serialize/catalog_pass_entry.h"

namespace orrery {

class Shader;

struct CatalogSlotRecord {
    uint64_t word;
    uint32_t values[2];
};
static_assert(sizeof(CatalogSlotRecord) == 16);

class alignas(64) PipelineStateCatalog final : public EngineObject {
public:
    explicit PipelineStateCatalog(uint16_t label);
    ~PipelineStateCatalog() override;

    RefString name{nullptr};
    ShortString description;
    CatalogPassMap passes;
    VertexLayoutMap vertexLayouts;
    RenderPassMap renderPasses;
    RenderStateMap renderStates;
    PassVariantCache variantCache;  // runtime caches, not stored
    U32Set runtimeSetA;
    U32Set runtimeSetB;
    LabeledArray<CatalogSlotRecord> slotRecords;
    LockFreeQueue* pendingWork;  // work handed in by other threads
    void* serviceHandle;
    int32_t settingA = 4;
    int32_t settingB = 54;
    int32_t settingC = 0;
};
static_assert(sizeof(PipelineStateCatalog) <= 448);

inline constexpr size_t kPipelineStateCatalogSize = 448;
inline constexpr int kPipelineStateCatalogVersion = 2;

// The number of per-slot records a catalog starts with (a global count).
extern uint32_t PipelineStateCatalog_SlotCount;

void PipelineStateCatalog_Construct(PipelineStateCatalog* catalog, uint16_t label);
// 448 bytes, alignment 64, under the label (allocation line 15).
PipelineStateCatalog* PipelineStateCatalog_Create(uint16_t label);
void PipelineStateCatalog_Destroy(PipelineStateCatalog* catalog);

// Per-draw values of a combination besides its three descriptions.
struct PipelineDrawValues {
    uint32_t kind;
    uint32_t enums[4];
    float floats[2];
    int32_t valueE;
    uint8_t flagC, flagA, flagB, flagD;
};

// False when the pass is unknown; otherwise stores the three descriptions
// under their hashes and find-or-inserts the combination's key into the
// pass's key set; answers whether the key was new.
bool PipelineStateCatalog_AddState(PipelineStateCatalog* catalog, const CatalogPassKey& pass,
                                   const VertexLayoutDesc& layout, const RenderPassDesc& renderPass,
                                   const RenderStateDesc& state, const PipelineDrawValues& values);

// The names the collection's operations go by: the catalog records the
// shader variants (pass entries under a variant key) and the pass-state
// usages each was drawn with.
using PassStateCollection = PipelineStateCatalog;
using PassVariantEntry = CatalogPassEntry;
using VariantKey = CatalogPassKey;
using PassStateUsage = PipelineStateKey;

// The variant's key over the shader's name, id and stamp, the two indices
// and the switch string, folded in that order from (0, 0). Stored
// collections carry these keys, so the order never changes.
VariantKey VariantKey_Compute(const Shader& shader, int32_t pass, int32_t subpass, const char* switches,
                              size_t switchLength);
// The shader's id as 32 lower-case hex digits, first byte first.
void ShaderId_ToText(const uint8_t (&id)[16], char (&out)[33]);
// Inserts a new variant entry for the shader under the key unless the key
// is present; answers whether it inserted.
bool PassStateCollection_AddVariant(PassStateCollection* collection, const VariantKey& key,
                                    const Shader& shader, int32_t pass, int32_t subpass, const char* switches,
                                    size_t switchLength);
inline bool PassStateCollection_AddUsage(PassStateCollection* collection, const VariantKey& key,
                                         const VertexLayoutDesc& layout, const RenderPassDesc& passLayout,
                                         const RenderStateDesc& state, const PipelineDrawValues& values) {
    return PipelineStateCatalog_AddState(collection, key, layout, passLayout, state, values);
}
uint64_t PassStateCollection_TotalUsages(const PassStateCollection* collection);

}  // namespace orrery
