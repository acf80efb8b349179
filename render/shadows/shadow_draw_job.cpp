/*
 * Shares the caster ranges of a shadow-map split among jobs and draws each job's share in sorted
 * batches. ShadowMap_CreateDrawJobs gives the jobs slices that point into the context's arrays, so
 * those must not be resized while jobs use them. ShadowDrawJob_Run calls ShadowDrawJob_Draw, which
 * collects and sorts 64-bit keys, finds the item and draw record behind each and groups matching
 * neighbours into batches for the context's drawer. ShadowDrawJobs_ResetState and
 * ShadowDrawJobs_SetPerDrawData fill fields that job creation resets, so they belong between
 * creation and drawing.
 */
#include "render/shadows/shadow_draw_job.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/memory/memory_label.h"
#include "gfx/material.h"
#include "render/shadows/shadow_map_prepare.h"
#include "render/shadows/shadow_map_render.h"
#include "render/state/builtin_value_writers.h"
#include "render/device/global_render_state.h"

namespace orrery {
namespace {

// Below this many keys a comparison sort beats the radix passes.
constexpr size_t kShadowKeyRadixMinimum = 256;
constexpr MemoryLabel kShadowKeyScratchLabel = 1;

template <class T>
void BorrowSlice(LabeledArray<T>& view, MemoryLabel label, const LabeledArray<T>* source, size_t first,
                 size_t end) {
    LabeledArray_Init(view, label);
    // The view has been initialised by now, so a missing source or an empty slice leaves a valid,
    // empty view.
    if (source == nullptr || first >= end) return;
    // Jobs only read: the view's storage stays the context's.
    T* data = const_cast<T*>(source->data);
    LabeledArray_AssignView(view, data + first, data + end);
}

}  // namespace

uint32_t ShadowMap_DrawJobCount(size_t rangeCount, uint32_t deviceMaximum) {
    // Rounds up: 300 ranges give (300 + 127) / 128 = 3 jobs, and a device maximum of 2 lowers that
    // to 2. Zero ranges give 127 / 128 = 0.
    const size_t wanted = (rangeCount + kShadowRangesPerJob - 1) / kShadowRangesPerJob;
    return static_cast<uint32_t>(std::min<size_t>(deviceMaximum, wanted));
}

void ShadowMap_CreateDrawJobs(const ShadowSplitRanges& ranges, int32_t split, uint8_t perDrawOption,
                              uint32_t jobCount, ShadowDrawJob* jobs) {
    const size_t shared = ranges.sharedRanges ? ranges.sharedRanges->count : 0;
    const size_t own = ranges.ownRanges ? ranges.ownRanges->count : 0;
    const size_t total = shared + own;
    const size_t per = total / jobCount;
    for (uint32_t j = 0; j < jobCount; ++j) {
        const size_t first = j * per;
        // The last job takes the remainder of the division: 10 ranges over 3 jobs make 3, 3 and 4.
        const size_t end = j + 1 == jobCount ? total : first + per;
        ShadowDrawJob& job = jobs[j];
        // A job slot may be reused, so values from an earlier split are wiped before the new ones
        // go in.
        job = ShadowDrawJob{};
        job.split = split;
        job.perDrawOption = perDrawOption;
        // [first, end) of the sequence shared ranges then own ranges.
        const size_t sharedEnd = std::min(end, shared);
        // With 5 shared and 5 own ranges in 3 jobs, the middle job covers [3, 6): shared ranges 3
        // and 4, then own range 0. For a job past the shared part both bounds become 5 and the
        // slice is empty.
        BorrowSlice(job.sharedRanges, kShadowDrawJobLabel, ranges.sharedRanges, std::min(first, shared),
                    sharedEnd);
        // The same bounds as for the shared ranges, so that index r in a job names a range and its
        // split byte together.
        BorrowSlice(job.sharedSplitBytes, kShadowSplitBytesLabel, ranges.sharedSplitBytes,
                    std::min(first, shared), sharedEnd);
        BorrowSlice(job.ownRanges, kShadowDrawJobLabel, ranges.ownRanges, first > shared ? first - shared : 0,
                    end > shared ? end - shared : 0);
    }
}

uint32_t ShadowDrawKeys_Append(const ShadowDrawRange& range, const ShadowCasterDraw* draws,
                               bool alternateBias, uint32_t count, ShadowDrawKey* keys) {
    for (uint32_t d = range.firstDraw; d < range.endDraw; ++d) {
        const ShadowCasterDraw& draw = draws[d];
        // The mask drops the marker in the sort word's top byte; the remaining 24 bits fill bits
        // 40 to 63. A sort word of 0xFF000000, pass 4 and draw record 2 without the bias bit make
        // the key 0x400000002.
        uint64_t key = static_cast<uint64_t>(draw.sortWord & 0xFFFFFFu) << (kShadowKeyStateShift + 1);
        if (alternateBias) key |= kShadowKeyAlternateBias;
        // Seven bits keep the pass index below bit 39, out of the state part. Drawing reads the
        // full index from the record, so the masked one affects order alone.
        key |= static_cast<uint64_t>(static_cast<uint32_t>(draw.passIndex) & 0x7Fu) << 32;
        key |= d;
        keys[count++] = ShadowDrawKey{key, range.itemIndex, d};
    }
    return count;
}

void ShadowDrawKeys_Sort(ShadowDrawKey* keys, size_t count) {
    // This branch also takes the empty array, so the code below may read the first key.
    if (count < kShadowKeyRadixMinimum) {
        std::sort(keys, keys + count,
                  [](const ShadowDrawKey& a, const ShadowDrawKey& b) { return a.key < b.key; });
        return;
    }
    // Least-significant-digit radix sort over bytes; a byte that every key
    // shares is skipped, so the usual few state values and small indices
    // cost only a few passes.
    size_t histogram[8][256] = {};
    // One read fills the histograms of all eight bytes; they stay valid through the passes because
    // reordering keys does not change how often a byte value occurs.
    for (size_t i = 0; i < count; ++i) {
        const uint64_t key = keys[i].key;
        for (int b = 0; b < 8; ++b) ++histogram[b][(key >> (8 * b)) & 0xFF];
    }
    auto* scratch = static_cast<ShadowDrawKey*>(MemoryLabel_Allocate(
        count * sizeof(ShadowDrawKey), alignof(ShadowDrawKey), kShadowKeyScratchLabel, __FILE__, __LINE__));
    ShadowDrawKey* from = keys;
    ShadowDrawKey* to = scratch;
    for (int b = 0; b < 8; ++b) {
        size_t* digits = histogram[b];
        // If the first key's digit accounts for all keys, the pass would copy them in unchanged
        // order.
        if (digits[(from[0].key >> (8 * b)) & 0xFF] == count) continue;
        size_t offset = 0;
        // Turns counts into start positions: counts of 3 and 2 for the first two digits become
        // offsets 0 and 3.
        for (int d = 0; d < 256; ++d) {
            const size_t n = digits[d];
            digits[d] = offset;
            offset += n;
        }
        // Walking forward keeps keys with equal digits in their present order. Later passes depend
        // on this, or the order made by the lower bytes would be lost.
        for (size_t i = 0; i < count; ++i) to[digits[(from[i].key >> (8 * b)) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    // After an odd number of passes the sorted keys lie in the scratch array and must go back to
    // the caller's.
    if (from != keys) std::memcpy(keys, from, count * sizeof(ShadowDrawKey));
    MemoryLabel_Release(scratch, kShadowKeyScratchLabel, __FILE__, __LINE__);
}

uint32_t ShadowDrawJob_CollectKeys(const ShadowDrawJob& job, const ShadowCasterDraw* draws,
                                   bool alternateBias, ShadowDrawKey* keys) {
    // Split 2 tests bit value 4, so a range with split byte 5 is drawn in splits 0 and 2.
    const uint32_t splitBit = 1u << job.split;  // at most six splits
    uint32_t count = 0;
    for (size_t r = 0; r < job.sharedRanges.size(); ++r) {
        // A range without a split byte is drawn in each split.
        const bool drawn = r >= job.sharedSplitBytes.size() || (job.sharedSplitBytes[r] & splitBit) != 0;
        if (drawn) count = ShadowDrawKeys_Append(job.sharedRanges[r], draws, alternateBias, count, keys);
    }
    for (const ShadowDrawRange& range : job.ownRanges)
        count = ShadowDrawKeys_Append(range, draws, alternateBias, count, keys);
    ShadowDrawKeys_Sort(keys, count);
    return count;
}

void ShadowDrawJobs_ResetState(ShadowDrawJob* const* jobs, uint32_t count) {
    const GlobalRenderState* global = GlobalRenderState_Get();
    // Read once, so the jobs of this call start from the same word; each job then changes its own
    // copy while drawing.
    uint64_t flags = *global->featureBits;
    flags &= ~((1ull << kFeatureSinglePassMethod2) | (1ull << kFeatureSinglePassMethod3));
    for (uint32_t j = 0; j < count; ++j) {
        jobs[j]->renderFlags = flags;
        jobs[j]->stateDirty = 0;
    }
}

void ShadowDrawJobs_SetPerDrawData(GraphicsDevice* device, ShadowDrawJob* const* jobs,
                                   const uint32_t* jobCounts, int32_t splitCount) {
    const uint8_t perDrawData = device->UsesPerDrawData() ? 1 : 0;
    uint32_t total = 0;
    // The jobs of all splits stand in one array, so the sum of the counts is its length.
    for (int32_t s = 0; s < splitCount; ++s) total += jobCounts[s];
    for (uint32_t j = 0; j < total; ++j) jobs[j]->perDrawData = perDrawData;
}

namespace {

// The open batch of a job and the state its draws were opened with.
struct JobBatcher {
    GraphicsDevice* device;
    const ShadowMapContext* context;
    ShadowDrawBatch batch;
    LabeledArray<ShadowDrawBatchEntry> entries;
    bool open = false;
    uint64_t state = 0;  // key bits 39-63
    bool twoSided = false;
    // Set for renderer kinds 5, 6 and 7, which draw with the third bias component zeroed.
    bool rendererClass = false;
};

void Batcher_Close(JobBatcher* b) {
    // Lets the caller close without checking, both before the first batch and after a loop that
    // skipped each key.
    if (!b->open) return;
    // The pointer is taken only now because pushing entries may have moved their storage. It is
    // valid for the draw call alone, as the array is emptied afterwards for the next batch.
    b->batch.entries = b->entries.data;
    b->batch.count = static_cast<uint32_t>(b->entries.size());
    const ShadowBatchDrawer& drawer = b->context->batchDrawer;
    if (drawer.draw != nullptr && b->batch.count != 0)
        drawer.draw(b->device, b->batch, &b->context->casterItems, drawer.user);
    LabeledArray_Resize(b->entries, 0);
    b->open = false;
}

// The geometry range a draw of the item takes.
bool DrawParams(const ShadowCasterItem& item, const ShadowCasterDraw& draw, uint32_t out[2]) {
    if (item.subMeshRanges == nullptr) {
        out[0] = item.drawParams[0];
        out[1] = item.drawParams[1];
        return true;
    }
    // The table starts at the item's first sub-mesh: with first sub-mesh 10, a draw of sub-mesh 13
    // reads entry 3.
    const int32_t index = draw.subMesh - item.firstSubMesh;
    if (index < 0 || index >= item.subMeshCount) return false;  // no such sub-mesh
    out[0] = item.subMeshRanges[index][0];
    out[1] = item.subMeshRanges[index][1];
    return true;
}

}  // namespace

void ShadowDrawJob_Draw(GraphicsDevice* device, ShadowDrawJob& job, const ShadowMapContext& context) {
    // Saved here and put back at the end, since the batch drawer receives the same device.
    float view[16], world[16];
    device->GetViewMatrix(view);
    device->GetWorldMatrix(world);

    ShadowTempArray<ShadowDrawKey> keys(context.draws.size());
    const uint32_t keyCount =
        ShadowDrawJob_CollectKeys(job, context.draws.data, context.alternateBias != 0, keys.data());
    // Leaves before the device or the job's flags are changed, so there is nothing to restore.
    if (keyCount == 0) return;

    GlobalConstantBlock* block = device->GetGlobalConstantBlock();
    // The count is taken before the loop, so it includes draws that the checks below may still
    // skip.
    device->AnnounceDraws(keyCount);
    device->SetDepthBias(kShadowClearDepth, kShadowClearDepth);
    const float zero[4] = {0, 0, 0, 0};
    ShadowConstants_WriteSlot(block, 64, zero);
    job.renderFlags &= ~(1ull << kRenderStateTwoSidedBit);

    JobBatcher b{device, &context, {}, {}, false, 0, false, false};
    LabeledArray_Init(b.entries, kShadowDrawJobLabel);
    b.batch.perDrawOption = job.perDrawOption;

    float fullBias[4], noNormalBias[4];
    // Both forms of the bias vector are copied out up front, because the loop overwrites this slot
    // and could not recover the third component from it.
    std::memcpy(fullBias, GlobalConstantBlock_Vector(block, 53), sizeof fullBias);
    std::memcpy(noNormalBias, fullBias, sizeof noNormalBias);
    noNormalBias[2] = 0.0f;

    bool classA = false;  // the bias vector in the block is the full one
    int32_t cullOverride = -1;
    for (uint32_t k = 0; k < keyCount; ++k) {
        const ShadowDrawKey& key = keys[k];
        if (key.itemIndex >= context.casterItems.size() || key.drawIndex >= context.draws.size()) continue;
        const ShadowCasterItem& item = context.casterItems[key.itemIndex];
        const ShadowCasterDraw& draw = context.draws[key.drawIndex];
        const uint32_t kind = item.flags & 0x3Fu;
        const bool a = kind == 5 || kind == 6 || kind == 7;
        const bool twoSided = item.shadowCastingMode == 2 || item.shadowCastingMode == 3;
        const uint64_t state = ShadowDrawKey_State(key.key);

        // The pass must exist and be drawable; a draw without one is skipped.
        const Shader* shader = draw.shader;
        if (shader == nullptr || draw.passIndex < 0 || draw.passIndex >= shader->passes.count ||
            draw.passIndex >= kMaterialPassLimit)
            continue;
        const uint32_t programState = shader->passes.states[draw.passIndex];
        if ((programState & kPassStateNotApplicable) == kPassStateNotApplicable) continue;
        uint32_t params[2];
        if (!DrawParams(item, draw, params)) continue;

        const ShadowDrawBatchEntry entry{
            key.itemIndex, draw.subMesh, {params[0], params[1]}, item.shadowField, item.shadowCastingMode};
        // The state part covers the sort word and the bias bit but not the pass, the material or
        // the geometry, so those are compared separately. A draw is tested against the open batch
        // alone, which keeps the sorted order.
        const bool joins = b.open && b.batch.shader == shader && b.batch.passIndex == draw.passIndex &&
                           b.state == state && b.twoSided == twoSided && b.rendererClass == a &&
                           b.batch.materialEntry == draw.materialEntry && b.batch.firstDrawParam == params[0];
        if (!joins) {
            // Must come before the changes below: closing draws the pending entries, and they need
            // the constants, flags and cull override they were opened with.
            Batcher_Close(&b);
            if (a != classA) {
                ShadowConstants_WriteSlot(block, 53, a ? noNormalBias : fullBias);
                classA = a;
            }
            if (twoSided)
                job.renderFlags |= 1ull << kRenderStateTwoSidedBit;
            else
                job.renderFlags &= ~(1ull << kRenderStateTwoSidedBit);
            float slot37[4];
            // Only the fourth component changes, so the other three are read from the block and
            // written back as they were.
            std::memcpy(slot37, GlobalConstantBlock_Vector(block, 37), sizeof slot37);
            slot37[3] =
                (key.key & kShadowKeyAlternateBias) != 0 ? kShadowAlternateBiasFactor : kShadowClearDepth;
            ShadowConstants_WriteSlot(block, 37, slot37);
            // Flags of 0x80 shifted by 6 give 2, which turns culling off; other values of the two
            // bits leave the override unset at -1.
            const int32_t cull = ((item.flags >> 6) & 3u) == 2u ? 0 : -1;
            if (cull != cullOverride) {
                device->SetCullOverride(cull);
                cullOverride = cull;
            }
            b.batch.materialEntry = draw.materialEntry;
            b.batch.shader = shader;
            b.batch.passIndex = draw.passIndex;
            b.batch.programState = programState;
            b.batch.firstDrawParam = params[0];
            b.batch.perDrawData = job.perDrawData;
            // Copied after the two-sided bit was updated, so the batch carries the mode it is
            // drawn with.
            b.batch.renderFlags = job.renderFlags;
            b.state = state;
            b.twoSided = twoSided;
            b.rendererClass = a;
            b.open = true;
        }
        // Reached both by a draw that joins the open batch and by the one that has just opened it.
        LabeledArray_PushBack(b.entries, entry);
    }
    // The last batch has no later draw to close it; it has to go out before its entries are freed
    // and the device state is put back.
    Batcher_Close(&b);
    LabeledArray_FreeAndReset(b.entries);

    job.renderFlags &= ~kRenderStateJobEndBits;
    device->SetViewMatrix(view);
    device->SetWorldMatrix(world, 0);
    device->SetDepthBias(0.0f, 0.0f);
    device->SetCullOverride(-1);
}

void ShadowDrawJob_Run(RenderJobRecord* record, void* context) {
    // The cast holds only for records that really are ShadowDrawJobs, so this callback must not be
    // given another kind.
    auto* job = static_cast<ShadowDrawJob*>(record);
    GraphicsDevice* device = job->deviceContext;
    if (device == nullptr || context == nullptr) return;
    // Read before it is cleared, so that the device gets back the value it had and not a fixed
    // one.
    const uint8_t drawFlag = device->GetDrawFlag();
    device->SetDrawFlag(0);
    ShadowDrawJob_Draw(device, *job, *static_cast<const ShadowMapContext*>(context));
    device->SetDrawFlag(drawFlag);
}

}  // namespace orrery
