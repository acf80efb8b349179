/*
 * Gathers draw entries into a pending batch and hands them to the draw items' callbacks once
 * something the batch depends on changes. Selecting a pass sets passKey and contextFlags and has
 * to come before adding draws, because the initial key of -1 counts as undrawable. Adding a draw
 * commits the recorded properties, compares the item with the cached callbacks and keys, and then
 * appends, flushes or draws alone. The vector setters share one rule: a value carried per instance
 * is written without breaking the batch, while a shared value is changed only after the pending
 * draws are flushed.
 */
#include "render/passes/draw_batch_context.h"

#include <cstring>

#include "gfx/material.h"
#include "render/device/global_render_flags.h"
#include "render/materials/material_pass_services.h"

namespace orrery {
namespace {

constexpr uint32_t kItemStride = sizeof(DrawItem);

// Init stores this as flushPending, so code that holds only the base type can flush the batch. The
// cast requires that base really is a DrawBatchContext.
void FlushHook(BuiltinValueContext* base) {
    DrawBatchContext_FlushPending(static_cast<DrawBatchContext*>(base));
}

// Gives null for a missing list or an index past its end; callers take that as nothing to draw.
DrawItem* ItemAt(DrawBatchContext* c, uint32_t index) {
    if (c->list == nullptr || index >= c->list->items.count) return nullptr;
    return &c->list->items.data[index];
}

// The item's record for the sub-item: the one record, or the array element;
// null when the sub-item lies outside the array.
const SharedBlockRef* SubItemRecord(const DrawItem& item, uint32_t subItem) {
    // The low bit of firstCountWord marks the block as an array of records; the count itself sits
    // in the bits above it.
    if ((item.sharedRef.firstCountWord & 1u) == 0) return &item.sharedRef;
    // The subtraction wraps when subItem is below the base, which is why the next line also
    // compares the two. With base 10 and 3 parts, sub-item 12 gives index 2, 13 gives 3 and is
    // refused, and 9 is refused by the comparison.
    const uint32_t index = subItem - item.subItemBase;
    if (subItem < item.subItemBase || item.partCount < 0 || index >= static_cast<uint32_t>(item.partCount))
        return nullptr;
    return static_cast<const SharedBlockRef*>(item.sharedRef.block) + index;
}

bool Joins(const DrawBatchContext* c, const DrawItem& item) {
    // FlushBatch takes the callback from the first entry's item and uses it for the whole batch,
    // so items with different callbacks must never share one.
    if (item.drawCallback != c->cachedDraw || item.batchCallback != c->cachedBatch) return false;
    if (item.batchKeys[0] == c->cachedKeys[0]) return item.batchKeys[1] == c->cachedKeys[1];
    // Mesh renderers whose keys differ in the variant bit still draw in one
    // batch when nothing is instanced.
    return (item.nodeData.nodeFlags & 0x3Fu) == 3 && c->instancing.instancingId == -1 &&
           ((item.batchKeys[0] ^ c->cachedKeys[0]) & 2u) != 0;
}

// Asked only when nothing is instanced. An item is drawn by itself if the pass does not batch, if
// the low bit of its first key is clear, or if the pass has a restriction that applies to it.
bool DrawsAlone(const DrawBatchContext* c, const DrawItem& item) {
    if ((c->contextFlags & kContextFlagBatching) == 0) return true;
    if ((item.batchKeys[0] & 1u) == 0) return true;
    const uint32_t restriction = c->contextFlags & kContextRestrictionMask;
    // The no-batch-byte restriction stops only items whose noBatch is set; any other restriction
    // stops every item.
    return restriction != 0 && (restriction != kContextRestrictionNoBatchByte || item.noBatch != 0);
}

void Append(DrawBatchContext* c, const DrawBatchEntry& entry) {
    if (c->pending.count == c->pending.Capacity())
        LabeledArray_Reserve(c->pending, c->pending.count + 1, false);
    c->pending.data[c->pending.count++] = entry;
}

// The vectors AddDraw appends after a batch's first entry.
uint32_t PerInstanceVectorCount(uint32_t perInstanceFlags) {
    // Has to agree with what AddDrawInGeneral appends, because FlushBatch reports this number to
    // the batch callback. With the slot 47 and probe pair flags set it is 1 + 2 = 3.
    return ((perInstanceFlags & kPerInstanceAmbient) != 0 ? static_cast<uint32_t>(kAmbientVectorCount) : 0u) +
           ((perInstanceFlags & kPerInstanceSlot47) != 0 ? 1u : 0u) +
           ((perInstanceFlags & kPerInstanceProbePair) != 0 ? 2u : 0u);
}

void AppendVectors(DrawBatchContext* c, int slot, uint32_t count) {
    // The vectors are stored in the pending array as if they were entries, so they also count
    // towards pending.count.
    DrawBatchContext_AppendEntries(&c->pending, GlobalConstantBlock_Vector(c->block, slot), count);
}

}  // namespace

DrawBatchContext::~DrawBatchContext() { LabeledArray_FreeAndReset(pending); }

void DrawBatchContext_Init(DrawBatchContext* context, void* owner, DrawItemList* list, uint8_t optionA,
                           uint8_t optionB, int32_t valueC) {
    context->device = GetGraphicsDevice();
    context->block = context->device != nullptr ? context->device->GetGlobalConstantBlock() : nullptr;
    context->flushPending = FlushHook;
    // Frees what an earlier use left behind, so a context can be initialized again.
    LabeledArray_FreeAndReset(context->pending);
    LabeledArray_Init(context->pending, kDrawBatchLabel);
    LabeledArray_Reserve(context->pending, kPendingBatchReserve, true);
    context->optionA = optionA;
    // Needs both the caller's option and the global render flag.
    context->perItemFlagsEnabled = optionB != 0 && (GlobalRenderFlags() & kRenderFlagPerItemFlags) != 0;
    context->owner = owner;
    context->list = list;
    context->cachedDraw = nullptr;
    context->cachedBatch = nullptr;
    context->cachedKeys[0] = context->cachedKeys[1] = 0;
    // The upper half of -1 is 0xFFFF, so draws added before a pass is selected are dropped.
    context->passKey = -1;
    context->contextFlags = 0;
    context->firstElementCount = 0;
    context->textureFlags = -1;
    context->instancing = {0, -1, 0};
    context->perInstanceFlags = 0;
    context->optionB = optionB;
    context->valueC = valueC;
    context->instancedTextureCount = 0;
    context->stateFlags = kStateInstancingTextureCurrent;
    context->appliedCount = 0;
}

// Sends the recorded properties to the device and empties the sheet. Returns false when the upper
// half of passKey is 0xFFFF, as in 0xFFFF0003: that pass cannot be drawn, and its values are
// discarded without being sent.
bool DrawBatchContext_CommitProperties(DrawBatchContext* context, int32_t passKey) {
    PropertySheet& sheet = context->sheet;
    if ((static_cast<uint32_t>(passKey) >> 16) == 0xFFFFu) {
        context->appliedCount = 0;
        if (sheet.names.count != 0) PropertySheet_Clear(&sheet);
        return false;
    }
    if (sheet.names.count == 0 && context->appliedCount == 0) return true;
    // An empty sheet after applied values still goes to the device, which
    // then drops what it was given before.
    if (context->device != nullptr) context->device->ApplyPropertySheet(sheet);
    // Taken before the sheet is cleared, as clearing empties the names. After a commit of 3 names,
    // the next commit still goes out with an empty sheet and sets this to 0; the one after that
    // returns early.
    context->appliedCount = static_cast<uint32_t>(sheet.names.count);
    PropertySheet_Clear(&sheet);
    return true;
}

// Copies raw bytes, so source may be entries or vectors, but it must hold n times the size of an
// entry and must not overlap the destination.
void DrawBatchContext_AppendEntries(LabeledArray<DrawBatchEntry>* array, const void* source, uint32_t n) {
    const uint64_t wanted = array->count + n;
    if (wanted > array->Capacity()) LabeledArray_Reserve(*array, wanted, false);
    std::memcpy(array->data + array->count, source, uint64_t{n} * sizeof(DrawBatchEntry));
    array->count = wanted;
}

void DrawBatchContext_FlushPending(DrawBatchContext* context) {
    if (context->pending.count == 0) return;
    // Draws with the passKey held at this moment, so whoever changes the pass must flush first.
    DrawBatchContext_FlushBatch(context, context->pending.data, static_cast<uint32_t>(context->pending.count),
                                context->passKey);
    // Only the count is reset; the storage is kept for the next batch.
    context->pending.count = 0;
}

// Every case of AddDraw; the common one, an entry joining a started batch,
// is taken inline before this is called.
void DrawBatchContext_AddDrawInGeneral(DrawBatchContext* context, DrawBatchEntry entry) {
    // Nothing recorded since the last commit is the common case.
    const bool nothingToCommit = context->sheet.names.count == 0 && context->appliedCount == 0 &&
                                 (static_cast<uint32_t>(context->passKey) >> 16) != 0xFFFFu;
    if (!nothingToCommit && !DrawBatchContext_CommitProperties(context, context->passKey)) return;
    // An entry whose item or sub-item does not exist is dropped before the pending batch or the
    // cached keys are touched.
    const DrawItem* item = ItemAt(context, entry.itemIndex);
    if (item == nullptr) return;
    const SharedBlockRef* record = SubItemRecord(*item, entry.subItem);
    if (record == nullptr) return;

    if (!Joins(context, *item)) {
        DrawBatchContext_FlushPending(context);
        // The cached values change only when an item fails to join, so later items are compared
        // with the one that last broke the batch.
        context->cachedDraw = item->drawCallback;
        context->cachedBatch = item->batchCallback;
        context->cachedKeys[0] = item->batchKeys[0];
        context->cachedKeys[1] = item->batchKeys[1];
    }
    const bool instanced = context->instancing.instancingId != -1;
    if (!instanced && DrawsAlone(context, *item)) {
        // Earlier entries go out first, which keeps the draws in the order they were added.
        DrawBatchContext_FlushPending(context);
        // A copy for the one-entry batch: the entry itself stays in registers.
        const DrawBatchEntry alone[1] = {entry};
        DrawBatchContext_FlushBatch(context, alone, 1, context->passKey);
        // The shift drops the array marker: a word of 13 stands for a count of 6 with the marker
        // set.
        context->firstElementCount = record->firstCountWord >> 1;
        return;
    }
    const bool first = context->pending.count == 0;
    if (first) context->firstElementCount = record->firstCountWord >> 1;
    Append(context, entry);
    // The texture and the vectors are handled once per instanced batch, at its first entry.
    // Returning here for later entries keeps the vectors directly behind that first one, where
    // vectorsAfterFirst tells the callback to expect them.
    if (!instanced || !first) return;

    const int32_t texture = static_cast<int32_t>(record->secondCount);
    // Texture 0 asks for no binding, and a texture that is already held is not bound again.
    if (texture == 0 || context->instancing.heldTexture == texture) {
        context->stateFlags |= kStateInstancingTextureCurrent;
    } else {
        context->stateFlags &= ~kStateInstancingTextureCurrent;
        context->instancing.heldTexture = texture;
        if (context->device != nullptr) context->device->BindInstancingTexture(EngineTextureId{uint32_t(texture)});
    }
    // The order is ambient, slot 47, then probe pair; the callback is told only the total, so a
    // change of order here has to be matched by whatever reads the batch.
    if ((context->perInstanceFlags & kPerInstanceAmbient) != 0)
        AppendVectors(context, kSlotAmbient, kAmbientVectorCount);
    if ((context->perInstanceFlags & kPerInstanceSlot47) != 0) AppendVectors(context, kSlotItemVector, 1);
    if ((context->perInstanceFlags & kPerInstanceProbePair) != 0)
        AppendVectors(context, kSlotProbeVectorPair, 2);
}

namespace {

// Pass `passIndex` of the shader for the draws that follow (see
// DrawBatchContext_BeginItemPass); false when it cannot be drawn.
bool SelectPass(DrawBatchContext* context, const Shader* shader, int32_t passIndex, uint32_t optionBits) {
    const int32_t key = static_cast<int32_t>(
        MaterialPass_QueryState(shader != nullptr ? &shader->passes : nullptr, passIndex));
    // A missing shader or an index outside the table leaves the flags at 0. The batching bit is
    // then clear, so items that are not instanced are drawn one by one.
    uint32_t passFlags = 0;
    if (shader != nullptr && passIndex >= 0 && static_cast<size_t>(passIndex) < shader->passFlags.size())
        passFlags = shader->passFlags[static_cast<size_t>(passIndex)];
    const uint32_t flags = (passFlags & (kPassFlagBatching | kContextRestrictionMask)) |
                           ((optionBits & 1u) != 0 ? kContextFlagPassOption : 0u);
    // The pending batch was gathered for the pass before: draw it with that one.
    if (key != context->passKey || flags != context->contextFlags) DrawBatchContext_FlushPending(context);
    // Stored after the flush, which reads both fields. An undrawable key is stored too, so that
    // later draws are refused and their recorded properties dropped.
    context->passKey = key;
    context->contextFlags = flags;
    return (static_cast<uint32_t>(key) >> 16) != 0xFFFFu;
}

const Shader* ShaderOf(const Material* material) {
    return material != nullptr ? Material_Shader(material) : DefaultObject_Get();
}

}  // namespace

bool DrawBatchContext_BeginItemPass(DrawBatchContext* context, const Material* material, int32_t passIndex,
                                    uint32_t optionBits) {
    return SelectPass(context, ShaderOf(material), passIndex, optionBits);
}

// Draws one item at once, bypassing the pending array and the cached keys. A shader passed in
// takes precedence over the material's.
void DrawBatchContext_DrawItemNow(DrawBatchContext* context, PassDrawState* /*state*/,
                                  const Material* material, const Shader* shader, int32_t passIndex,
                                  int32_t /*subPass*/, uint32_t itemIndex, uint32_t subMesh) {
    const DrawBatchEntry entry{itemIndex, subMesh, 0};
    const bool drawable = SelectPass(context, shader != nullptr ? shader : ShaderOf(material), passIndex, 0);
    // SelectPass flushes only when the key or the flags change. A batch gathered for this same
    // pass is still pending here and must be drawn before the new properties are committed.
    DrawBatchContext_FlushPending(context);
    // Commits even an undrawable pass, so its recorded values are dropped.
    if (!DrawBatchContext_CommitProperties(context, context->passKey) || !drawable) return;
    if (ItemAt(context, entry.itemIndex) == nullptr) return;
    DrawBatchContext_FlushBatch(context, &entry, 1, context->passKey);
}

// A lone entry without instancing goes to the item's draw callback, anything else to its batch
// callback. The first entry's item supplies either one, and a null callback means nothing is
// drawn.
void DrawBatchContext_FlushBatch(DrawBatchContext* context, const DrawBatchEntry* entries, uint32_t count,
                                 int32_t passArgument) {
    if (count == 0) return;
    DrawItem* item = ItemAt(context, entries[0].itemIndex);
    if (item == nullptr) return;
    // An instanced batch of one still takes the batch path, since only that one receives the
    // instancing data.
    if (count == 1 && context->instancing.instancingId == -1) {
        if (context->device != nullptr)
            context->device->SetItemTransform(item->nodeData.worldMatrix.m, item->transformByte);
        if (item->drawCallback != nullptr)
            item->drawCallback(context->list, entries[0].itemIndex, passArgument, entries[0].subItem);
        return;
    }
    const bool passOption = (context->contextFlags & kContextFlagPassOption) != 0;
    BatchDrawFlags flags{};
    // The pass option overrides the per-item flags and turns them off for this batch.
    flags.perItemFlags = context->perItemFlagsEnabled != 0 && !passOption ? 1 : 0;
    flags.stateBit2 = (context->stateFlags >> 2) & 1u;
    flags.noPassOption = passOption ? 0 : 1;
    flags.ambientInstancing = (context->stateFlags >> 3) & 1u;
    flags.value = context->valueC;
    flags.instancing = context->instancing.instancingId != -1 ? &context->instancing : nullptr;
    flags.instancedCount = context->instancedTextureCount;
    // Zero without instancing even if per-instance flags are set, because AddDrawInGeneral appends
    // vectors only to instanced batches.
    flags.vectorsAfterFirst =
        flags.instancing != nullptr ? PerInstanceVectorCount(context->perInstanceFlags) : 0;
    if (item->batchCallback != nullptr)
        item->batchCallback(context->list, entries, count, passArgument, &flags);
}

void DrawBatchContext_SetProbeVectorPair(DrawBatchContext* holder, const float (*pair)[4],
                                         const void* source) {
    // While the pair is carried per instance and comes from the same source, it is only staged and
    // the batch goes on. A different source breaks the batch even then.
    if ((holder->perInstanceFlags & kPerInstanceProbePair) != 0 && source == holder->lastProbeSource) {
        std::memcpy(holder->staging.probePair, pair, sizeof(holder->staging.probePair));
        holder->staging.dirty = 1;
        return;
    }
    holder->lastProbeSource = source;
    // The pending draws were gathered under the old pair, so they go out before either slot
    // changes.
    DrawBatchContext_FlushPending(holder);
    DrawBatchContext_SetVectorSlot(holder, BuiltinVectorId(kSlotProbeVectorPair), pair[0]);
    DrawBatchContext_SetVectorSlot(holder, BuiltinVectorId(kSlotProbeVectorPair + 1), pair[1]);
}

void DrawBatchContext_SelectProbeVectorPair(DrawBatchContext* holder, const ProbePairRenderer* r) {
    // Both indices must be at most 0xFFFD; 0xFFFE and 0xFFFF count as invalid.
    const bool valid = r->probeIndices[0] <= 0xFFFD && r->probeIndices[1] <= 0xFFFD;
    const bool textured = r->kind == 1 && r->probeTexture != nullptr && r->textureIs2D != 0 &&
                          r->textureWidth != 0 && r->textureHeight != 0;
    // Without a usable 2D texture the source is null, so all such renderers share one source and
    // need not break each other's batch.
    const void* source = textured ? r->probeTexture : nullptr;
    // The renderer's own pair is used unless its indices are invalid and the override flag is set.
    // In that case a zero pair is sent once, and zeroPairSent keeps a run of such renderers from
    // sending it again.
    if (valid || r->overrideFlag == 0) {
        holder->zeroPairSent = 0;
        DrawBatchContext_SetProbeVectorPair(holder, r->pair, source);
    } else if (holder->zeroPairSent == 0) {
        const float zero[2][4] = {};
        DrawBatchContext_SetProbeVectorPair(holder, zero, source);
        holder->zeroPairSent = 1;
    }
    holder->lastProbeSource = source;
}

void DrawBatchContext_SetVectorSlot47(DrawBatchContext* holder, const float* vector) {
    if ((holder->perInstanceFlags & kPerInstanceSlot47) != 0) {
        std::memcpy(holder->staging.slot47, vector, sizeof(holder->staging.slot47));
        holder->staging.dirty = 1;
        return;
    }
    float d2 = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float d = vector[i] - holder->cachedSlot47[i];
        d2 += d * d;
    }
    // Written as a negation so that a NaN distance also returns here. Differences so small that
    // their squares underflow to zero count as unchanged as well.
    if (!(d2 > 0.0f)) return;
    // Batched draws still rely on the old shared vector, so they are flushed before it is
    // replaced.
    DrawBatchContext_FlushPending(holder);
    std::memcpy(holder->cachedSlot47, vector, sizeof(holder->cachedSlot47));
    DrawBatchContext_SetVectorSlot(holder, BuiltinVectorId(kSlotItemVector), vector);
}

void AmbientCache_Update(AmbientCache* cache, const float (*vectors)[4], uint8_t flag) {
    DrawBatchContext* c = cache->context;
    // The inverse of flag: ambient taken from a probe or the environment passes 0 and is marked
    // per item, the default vectors pass 1 and are not.
    const uint8_t perItem = flag != 0 ? 0 : 1;
    if ((c->perInstanceFlags & kPerInstanceAmbient) != 0) {
        // No flush is needed, as an instanced batch copies its ambient vectors out of the block
        // when entries are added.
        AmbientSlots_WriteDirect(c->block, cache->globals, vectors, perItem);
    } else {
        // Compared as words, so a NaN pattern that repeats counts as unchanged.
        uint64_t now[14], cached[14];
        // The 14 words are 112 bytes, or seven vectors of four floats, and vectors must point to
        // at least that much. Comparing bits also means that 0.0 and -0.0 count as different.
        std::memcpy(now, vectors, sizeof(now));
        std::memcpy(cached, cache->vectors, sizeof(cached));
        if (flag == cache->flag && std::memcmp(now, cached, sizeof(now)) == 0) return;
        DrawBatchContext_FlushPending(c);
        DrawBatchContext_SetAmbientSlots(c, cache->globals, vectors, perItem);
    }
    // Updated on both paths, so the comparison stays right when per-instance ambient is switched
    // off later.
    std::memcpy(cache->vectors, vectors, sizeof(cache->vectors));
    cache->flag = flag;
}

// Picks the ambient vectors for one item: a probe block named by the renderer comes first, then
// the source chosen by sourceKind, and the default vectors when neither can supply any.
void AmbientCache_SelectForItem(AmbientCache* cache, const ProbeQuery* source, const ProbeBlockEntry* blocks,
                                uint32_t blockCount, int32_t sourceKind, const AmbientRenderer* renderer) {
    // The mode is held in bits 15 to 17, so flags of 0x10000 give mode 2.
    const uint32_t probeMode = (renderer->flags >> 15) & 7u;
    if (probeMode == 2 && renderer->probeBlock != -1) {
        // The sign is tested before the cast, which would turn a negative index into a huge one. A
        // block of -1 never gets here and falls through to sourceKind, while -2 counts as unknown
        // and takes the default vectors.
        const bool known =
            renderer->probeBlock >= 0 && static_cast<uint32_t>(renderer->probeBlock) < blockCount;
        if (known && blocks[renderer->probeBlock].valid != 0)
            AmbientCache_Update(cache, blocks[renderer->probeBlock].vectors, 0);
        else
            AmbientCache_Update(cache, kDefaultAmbientVectors, 1);
        return;
    }
    switch (sourceKind) {
        case 1:
            if (source != nullptr) {
                // This source is already packed, whereas kinds 2 to 4 must blend coefficients for
                // the renderer's cell and pack them first.
                AmbientCache_Update(cache, source->packed, 0);
                return;
            }
            break;
        case 2:
        case 3:
        case 4:
            if (source != nullptr) {
                float coefficients[kProbeCoefficientCount];
                float packed[kAmbientVectorCount][4];
                ProbeData_BlendCoefficients(source, &renderer->cell, sourceKind, coefficients);
                Coefficients_PackVectors(coefficients, packed);
                AmbientCache_Update(cache, packed, 0);
                return;
            }
            break;
        case 5:
            // The environment needs no source, so a null one is accepted for this kind.
            AmbientCache_Update(cache, g_environmentAmbient, 0);
            return;
        default:
            break;
    }
    // Reached for an unknown kind, and for kinds 1 to 4 when the source is null.
    AmbientCache_Update(cache, kDefaultAmbientVectors, 1);
}

}  // namespace orrery
