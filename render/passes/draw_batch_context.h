// DrawBatchContext: the render context of one pass. It turns a stream of
// draw requests over a draw-item list into as few device draws as possible:
// consecutive requests whose items share their draw callbacks and batch keys
// collect in a pending batch that goes to the items' batch callback in one
// call; everything else is drawn one by one. Per-item vectors are written
// into the constant block only when they change, and the pending batch is
// drawn first, so each batch draws with the values current when its entries
// were added.
//
//   DrawBatchContext context;
//   DrawBatchContext_Init(&context, owner, &list, 0, 0, 0);
//   context.passKey = passKey;
//   for (...) DrawBatchContext_AddDraw(&context, {index, subItem, 0});
//   DrawBatchContext_FlushPending(&context);
//
// Lives on the stack of one pass or job; never shared between threads.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "gfx/material.h"
#include "render/loop/draw_item.h"
#include "render/lighting/global_render_settings.h"
#include "render/lighting/probe_query.h"
#include "render/loop/draw_item_list.h"
#include "render/state/builtin_value_writers.h"

namespace orrery {

struct DrawBatchEntry {
    uint32_t itemIndex;
    uint32_t subItem;
    uint64_t carried;  // handed to the callbacks unchanged
};
static_assert(sizeof(DrawBatchEntry) == 16);

// What an instanced pass draws with; instancingId -1: no instancing.
struct InstancingRecord {
    uint8_t flag;
    int32_t instancingId;
    int32_t heldTexture;  // the per-instance data texture the device has bound
};

struct BatchDrawFlags {
    uint8_t perItemFlags;  // per-item flags on and no caller pass option
    uint8_t stateBit2;
    uint8_t noPassOption;
    uint8_t ambientInstancing;     // state bit 3
    int32_t value;                 // construction argument C
    InstancingRecord* instancing;  // null without instancing
    // The context's count of instanced texture data, and how many 16-byte
    // per-instance vectors follow the first entry in the entries array
    // (instanced batches only), so callbacks never read them as entries.
    uint32_t instancedCount;
    uint32_t vectorsAfterFirst;
};

// Calls f(entry) for each draw entry of a batch, skipping the per-instance
// vectors after the first.
template <class F>
void BatchEntries_ForEach(const struct DrawBatchEntry* entries, uint32_t count, const BatchDrawFlags* flags,
                          F&& f) {
    const uint32_t skip = flags != nullptr ? flags->vectorsAfterFirst : 0;
    for (uint32_t i = 0; i < count; ++i) {
        f(entries[i]);
        if (i == 0) i += skip;
    }
}

// Per-instance values of an instanced pass wait here instead of the block.
struct InstanceStaging {
    uint8_t dirty;
    float slot47[4];
    float probePair[2][4];  // slots 66, 67
};

inline constexpr uint32_t kContextFlagBatching = 1u << 0;
inline constexpr uint32_t kContextFlagPassOption = 1u << 1;
inline constexpr uint32_t kContextRestrictionMask = 0xCu;
inline constexpr uint32_t kContextRestrictionNoBatchByte = 8u;
inline constexpr uint32_t kPerInstanceAmbient = 0x7F0u;
inline constexpr uint32_t kPerInstanceSlot47 = 0x800u;
inline constexpr uint32_t kPerInstanceProbePair = 0x3000u;
inline constexpr uint32_t kStateInstancingTextureCurrent = 1u << 6;
inline constexpr uint32_t kPendingBatchReserve = 256;
inline constexpr uint16_t kDrawBatchLabel = 1;
inline constexpr MemoryLabel kPassDrawStateLabel = 2;

// The draw state a pass hands its draws: the values they record and the
// 64-bit render-state flag word.
struct PassDrawState {
    explicit PassDrawState(MemoryLabel label = kPassDrawStateLabel) : sheet(label) {}
    PropertySheet sheet;
    uint64_t renderStateFlags = 0;
    int32_t slot = -2;
    uint64_t reserved64 = 0;
    uint32_t reserved32 = 0;
    uint32_t passFlags = 0x1000000;
    uint16_t reserved16 = 0;
    uint8_t batching = 1;   // cleared for jobs that draw every node at once
    uint8_t immediate = 0;  // set for them
};

struct DrawBatchContext : BuiltinValueContext {
    DrawBatchContext() : BuiltinValueContext(kDrawBatchLabel) {}
    ~DrawBatchContext();
    DrawBatchContext(const DrawBatchContext&) = delete;
    DrawBatchContext& operator=(const DrawBatchContext&) = delete;

    LabeledArray<DrawBatchEntry> pending;
    uint8_t optionA = 0;
    uint8_t perItemFlagsEnabled = 0;
    void* owner = nullptr;
    DrawItemList* list = nullptr;
    // Identity of the pending batch.
    DrawItemDrawCallback cachedDraw = nullptr;
    DrawItemBatchCallback cachedBatch = nullptr;
    uint32_t cachedKeys[2] = {0, 0};
    int32_t passKey = -1;  // high half 0xFFFF: no pass selected
    uint32_t contextFlags = 0;
    uint32_t firstElementCount = 0;
    int32_t textureFlags = -1;
    InstancingRecord instancing{0, -1, 0};
    uint32_t perInstanceFlags = 0;
    uint8_t optionB = 0;
    int32_t valueC = 0;
    uint32_t instancedTextureCount = 0;
    uint32_t stateFlags = kStateInstancingTextureCurrent;
    uint32_t appliedCount = 0;  // values the device was last given from the sheet
    InstanceStaging staging{};
    float cachedSlot47[4] = {0, 0, 0, 0};
    const void* lastProbeSource = nullptr;
    uint8_t zeroPairSent = 0;
};

// Points the context at the global device and its block and reserves the
// pending batch. perItemFlags: argument B and the global setting's bit 0.
void DrawBatchContext_Init(DrawBatchContext* context, void* owner, DrawItemList* list, uint8_t optionA,
                           uint8_t optionB, int32_t valueC);
// False (the sheet cleared) when no pass is selected; otherwise applies the
// recorded values through the device when there are any to apply.
bool DrawBatchContext_CommitProperties(DrawBatchContext* context, int32_t passKey);
// Every case of DrawBatchContext_AddDraw; the inline part takes the common one.
void DrawBatchContext_AddDrawInGeneral(DrawBatchContext* context, DrawBatchEntry entry);
// The entry comes by value, in registers: callers build it just before the
// call, and reading it back through memory would stall on their stores.
// Inline, as it runs once per drawn item: the common case, an entry joining
// the started batch (nothing to commit, a single-record item with the
// batch's callbacks and keys that may be batched, no instancing, room in the
// batch), is a few compares and one append; everything else goes the
// general way.
inline void DrawBatchContext_AddDraw(DrawBatchContext* context, DrawBatchEntry entry) {
    DrawBatchContext* c = context;
    if (c->sheet.names.count == 0 && c->appliedCount == 0 &&
        (static_cast<uint32_t>(c->passKey) >> 16) != 0xFFFFu && c->list != nullptr &&
        entry.itemIndex < c->list->items.count && c->pending.count != 0 &&
        c->pending.count != c->pending.Capacity() && c->instancing.instancingId == -1) {
        const DrawItem& item = c->list->items.data[entry.itemIndex];
        const uint32_t restriction = c->contextFlags & kContextRestrictionMask;
        if ((item.sharedRef.firstCountWord & 1u) == 0 && item.drawCallback == c->cachedDraw &&
            item.batchCallback == c->cachedBatch && item.batchKeys[0] == c->cachedKeys[0] &&
            item.batchKeys[1] == c->cachedKeys[1] && (c->contextFlags & kContextFlagBatching) != 0 &&
            // The item's key 0 equals the batch's here: its may-batch bit is
            // read from the context, which is in cache, not from the item.
            (c->cachedKeys[0] & 1u) != 0 &&
            (restriction == 0 || (restriction == kContextRestrictionNoBatchByte && item.noBatch == 0))) {
            c->pending.data[c->pending.count++] = entry;
            return;
        }
    }
    DrawBatchContext_AddDrawInGeneral(context, entry);
}
void DrawBatchContext_FlushBatch(DrawBatchContext* context, const DrawBatchEntry* entries, uint32_t count,
                                 int32_t passArgument);
// Draws and empties the pending batch, if any.
void DrawBatchContext_FlushPending(DrawBatchContext* context);

// Selects pass `passIndex` of the material's shader (the default shader when
// the material has none) for the draws that follow: its pass key (high half
// 0xFFFF: the pass cannot be drawn and the draws are skipped) and its
// batching bits (pass flags bit 0 and bits 2-3); option bit 0 becomes context
// flag bit 1. A change of pass draws the pending batch first. False when the
// pass cannot be drawn.
class Material;
inline constexpr uint32_t kPassFlagBatching = 1u << 0;
bool DrawBatchContext_BeginItemPass(DrawBatchContext* context, const Material* material, int32_t passIndex,
                                    uint32_t optionBits);
// Selects pass `passIndex` of the shader (the material's when null) and
// draws sub-mesh `subMesh` of the item at once, alone, after the pending
// batch; the pass's sub-pass `subPass` is the pass itself here.
void DrawBatchContext_DrawItemNow(DrawBatchContext* context, PassDrawState* state, const Material* material,
                                  const Shader* shader, int32_t passIndex, int32_t subPass,
                                  uint32_t itemIndex, uint32_t subMesh);
void DrawBatchContext_AppendEntries(LabeledArray<DrawBatchEntry>* array, const void* source, uint32_t n);

// Cached writers: each draws the pending batch before it changes a value.
void DrawBatchContext_SetProbeVectorPair(DrawBatchContext* holder, const float (*pair)[4],
                                         const void* source);
void DrawBatchContext_SetVectorSlot47(DrawBatchContext* holder, const float* vector);

// What the probe-pair choice reads of a renderer.
struct ProbePairRenderer {
    uint16_t probeIndices[2];  // valid up to 0xFFFD
    uint8_t overrideFlag;
    float pair[2][4];          // the pair stored with the renderer
    int32_t kind;              // 1: the probe texture below is the source
    const void* probeTexture;  // a 2-D texture when the size is non-zero
    uint8_t textureIs2D;
    int32_t textureWidth, textureHeight;
};
// The renderer's pair when its probe indices are valid or it does not
// override; else a zero pair, sent once until a renderer's pair is used.
void DrawBatchContext_SelectProbeVectorPair(DrawBatchContext* holder, const ProbePairRenderer* renderer);

struct AmbientCache {
    DrawBatchContext* context;
    ShaderGlobals* globals;
    float vectors[kAmbientVectorCount][4];
    uint8_t flag;
};
// flag 1: the default block (the per-item ambient keyword goes off).
void AmbientCache_Update(AmbientCache* cache, const float (*vectors)[4], uint8_t flag);

// A renderer's own probe block (probe mode 2): packed vectors and whether
// they were filled.
struct ProbeBlockEntry {
    float vectors[kAmbientVectorCount][4];
    uint8_t valid;
};
// What the ambient choice reads of a renderer.
struct AmbientRenderer {
    uint32_t flags;         // bits 15-17: probe mode
    int32_t probeBlock;     // index into the probe blocks, -1: none
    ProbeCellWeights cell;  // where the renderer sits in the probe mesh
};
// Chooses the renderer's ambient block by its probe mode and the source
// kind: 0 and 6 or more the default block (flag 1), 1 the source's stored
// ambient, 2-4 the probes blended at the renderer's cell, 5 the
// environment's; then AmbientCache_Update.
void AmbientCache_SelectForItem(AmbientCache* cache, const ProbeQuery* source, const ProbeBlockEntry* blocks,
                                uint32_t blockCount, int32_t sourceKind, const AmbientRenderer* renderer);

}  // namespace orrery
