/*
 * Builds two compact tables for a list of draw items: the lights that reach each one and the probe
 * volumes that apply to it. Both follow one course: the schedule call splits the items into ranges
 * and gives each job a private array, the jobs record where each item's entries start in that
 * array, and a combine step joins the arrays and shifts the starts. The entries of item i run from
 * offset i to offset i + 1, with a flag bit to mask off in the light table. The combine step also
 * frees the job block, so nothing may touch the block afterwards.
 */
#include "render/culling/per_renderer_lists.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "math/box_utils.h"
#include "gfx/render_settings.h"

namespace orrery {

ORRERY_HOOK_SLOT(PerRendererListHooks, g_perRendererListHooks, PerRendererList,
                 ORRERY_HOOK_FIELD(PerRendererListHooks, itemMaterials),
                 ORRERY_HOST_HOOK_FIELD(PerRendererListHooks, probeSetting,
                                        "the probe setting of a host's pipeline settings object; without it 0, so probe-mode items ask for lights only for other reasons"))

namespace {

constexpr MemoryLabel kJobLabel = 2;
constexpr MemoryLabel kProbeIndexLabel = 77;
constexpr uint64_t kLightPairsPerJob = 500;
constexpr uint64_t kProbePairsPerJob = 2000;
constexpr uint64_t kReservedPairsPerItem = 5;
constexpr uint64_t kReservedProbesPerItem = 2;
constexpr int32_t kQueueNeedsLights = 2500;
constexpr int32_t kMaxMaterials = 64;
constexpr uint32_t kProbeUsageMask = 0x6000u;
constexpr uint32_t kProbeModeMask = 0x38000u;

bool HasStaticIndex(const DrawItem& item) {
    const uint16_t index = item.nodeData.lightingIndexFirst;
    return index != 0xFFFE && index != 0xFFFF;
}

// Value-initializes the object in labelled memory. Delete must be given the same label, since it
// releases the block under it.
template <typename T>
T* New(MemoryLabel label) {
    void* block = MemoryLabel_Allocate(sizeof(T), 16, label, __FILE__, __LINE__);
    return new (block) T{};
}

template <typename T>
void Delete(T* object, MemoryLabel label) {
    object->~T();
    MemoryLabel_Release(object, label, __FILE__, __LINE__);
}

// Asks for at least one element, so the block is never of size zero. The contents start unset; the
// jobs fill in every slot of their ranges.
uint32_t* AllocateOffsets(uint32_t count) {
    return static_cast<uint32_t*>(MemoryLabel_Allocate(sizeof(uint32_t) * std::max<uint32_t>(count, 1), 16,
                                                       kJobLabel, __FILE__, __LINE__));
}

// Aims at a set number of item-and-light (or item-and-volume) pairs per job: 1000 items with 10
// lights at 500 pairs make 20 jobs of 50 items. When there are more jobs than items the division
// gives 0, and the outer maximum raises it to one item per job.
uint32_t ItemsPerJob(uint64_t itemCount, uint64_t otherCount, uint64_t pairsPerJob) {
    if (itemCount == 0) return 1;
    const uint64_t jobs = (itemCount * otherCount + pairsPerJob - 1) / pairsPerJob;
    return static_cast<uint32_t>(std::max<uint64_t>(1, itemCount / std::max<uint64_t>(jobs, 1)));
}

// out[k] = in[k] shifted by w in bits 0..30, bit 31 kept (four at a time).
void ShiftOffsets(const uint32_t* in, uint32_t* out, uint32_t count, uint32_t w, uint32_t keepMask) {
    // The scalar loop at the end handles short arrays as well as the remainder after the vector
    // steps, so both must compute the same. With w = 40, 0x80000003 becomes 0x8000002B: 3 + 40 =
    // 43, flag kept. A keepMask of 0 shifts the whole word. With bit 31 kept, the shifted value
    // must stay below 2^31 or it would run into the flag.
    uint32_t k = 0;
    if (count >= 16) {
        const __m128i add = _mm_set1_epi32(static_cast<int32_t>(w));
        const __m128i keep = _mm_set1_epi32(static_cast<int32_t>(keepMask));
        const __m128i low = _mm_set1_epi32(static_cast<int32_t>(~keepMask));
        for (; k + 4 <= count; k += 4) {
            // Unaligned loads and stores are needed because a range may start at any item.
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
            const __m128i shifted = _mm_add_epi32(_mm_and_si128(v, low), add);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                             _mm_or_si128(shifted, _mm_and_si128(v, keep)));
        }
    }
    for (; k < count; ++k) out[k] = ((in[k] & ~keepMask) + w) | (in[k] & keepMask);
}

bool MaterialsNeedLights(const DrawItem& item) {
    LightListMaterial materials[kMaxMaterials];
    // The clamp keeps the loop inside the local array whatever count the hook returns. Materials
    // past the 64th are not looked at.
    const int32_t n = std::clamp(
        g_perRendererListHooks.Call(&PerRendererListHooks::itemMaterials, item, materials, kMaxMaterials), 0,
        kMaxMaterials);
    for (int32_t m = 0; m < n; ++m) {
        // A negative render queue on the material means the shader's own queue applies. The limit
        // is exclusive: 2500 does not ask for lights, 2501 does.
        const int32_t queue =
            materials[m].renderQueue < 0 ? materials[m].shaderQueue : materials[m].renderQueue;
        if (queue > kQueueNeedsLights || materials[m].shaderPassIndex == -1) return true;
    }
    return false;
}

AABB ToAABB(const CenterExtentBox& b) {
    return AABB{{b.center[0], b.center[1], b.center[2]}, {b.extent[0], b.extent[1], b.extent[2]}};
}

float OverlapVolume(const AABB& a, const AABB& b) {
    float volume = 1.0f;
    const float ac[3] = {a.center.x, a.center.y, a.center.z}, ae[3] = {a.extent.x, a.extent.y, a.extent.z};
    const float bc[3] = {b.center.x, b.center.y, b.center.z}, be[3] = {b.extent.x, b.extent.y, b.extent.z};
    for (int i = 0; i < 3; ++i) {
        const float low = std::max(ac[i] - ae[i], bc[i] - be[i]);
        const float high = std::min(ac[i] + ae[i], bc[i] + be[i]);
        // Boxes that merely touch on one axis count as apart, which also stops a negative length
        // from entering the product.
        if (!(high > low)) return 0.0f;
        volume *= high - low;
    }
    return volume;
}

}  // namespace

// Does not wait for the jobs. They must have finished first, because the combine step writes to
// these same arrays.
void PerRendererLists_Release(PerRendererLists* lists) {
    LabeledArray_FreeAndReset(lists->lightPairs);
    LabeledArray_FreeAndReset(lists->lightOffsets);
    LabeledArray_FreeAndReset(lists->probeIndices);
    LabeledArray_FreeAndReset(lists->probeOffsets);
}

uint32_t LightLists_ItemsPerJob(uint64_t itemCount, uint64_t lightCount) {
    return ItemsPerJob(itemCount, lightCount, kLightPairsPerJob);
}
uint32_t ProbeLists_ItemsPerJob(uint64_t itemCount, uint64_t volumeCount) {
    return ItemsPerJob(itemCount, volumeCount, kProbePairsPerJob);
}

void LightLists_MarkItems(const DrawItemList* items, uint32_t itemCount, int32_t mode, BitSet* needsLights,
                          bool leadingLight) {
    // In the other modes every item gets lights, so the materials need not be asked.
    if (mode != kLightingModePerMaterial) {
        BitSet_Resize(needsLights, itemCount, true);
        return;
    }
    BitSet_Resize(needsLights, itemCount, false);
    const int32_t level = g_capabilityRecord.levelValue;
    const int32_t probeSetting = g_perRendererListHooks.Call(&PerRendererListHooks::probeSetting);
    for (uint32_t i = 0; i < itemCount; ++i) {
        const DrawItem& item = items->items[i];
        const bool hasStatic = HasStaticIndex(item);
        // The material check comes last because it calls a hook for each item; the cheaper
        // conditions often settle the matter before it. A static index alone is not enough: it
        // needs either a level of at most 4 or a leading light.
        const bool needs = (level <= 4 && hasStatic) || (leadingLight && hasStatic) ||
                           ((item.nodeData.nodeFlags & kProbeModeMask) != 0 && probeSetting > 0) ||
                           MaterialsNeedLights(item);
        BitSet_Set(*needsLights, i, needs);
    }
}

void LightLists_Schedule(int32_t mode, const DrawItemList* items, const LightCullSet& lights,
                         const float cameraPosition[3], PerRendererLists* output) {
    const uint64_t n64 = items->items.count;
    // Leaves the output untouched, old contents included, and schedules nothing. A caller must not
    // take the offsets as filled for this item list.
    if (n64 == 0 || lights.lightCount == 0) return;
    const auto n = static_cast<uint32_t>(n64);
    auto* job = New<LightListJob>(kJobLabel);
    BitSet_Construct(&job->needsLights, 0, kJobLabel);
    // The item list, the output and the entries behind the copied light set are held by pointer,
    // so they must outlive the combine step. The camera position is copied and may go away.
    job->items = items;
    job->lights = lights;
    job->mode = mode;
    job->itemCount = n;
    job->output = output;
    std::memcpy(job->cameraPosition, cameraPosition, sizeof job->cameraPosition);
    // Asks for an indexed mode of exactly 1, whereas the selection skips entries of any nonzero
    // mode for items with a static index.
    const bool leading = lights.leadingEntryValid && lights.entries != nullptr &&
                         lights.entries[0].light != nullptr && lights.entries[0].indexedMode == 1;
    const uint32_t jobs = JobRanges_Split(job->ranges, n, LightLists_ItemsPerJob(n, lights.lightCount));
    job->offsets = AllocateOffsets(n);
    for (uint32_t j = 0; j < jobs; ++j) {
        job->jobPairs[j] = New<LightPairArray>(kJobLabel);
        LabeledArray_Init(*job->jobPairs[j], kJobLabel);
        // Five pairs per item is just a starting size; appending grows the array when more lights
        // reach.
        LabeledArray_Reserve(*job->jobPairs[j],
                             kReservedPairsPerItem * static_cast<uint64_t>(job->ranges[j].count), true);
        // Each job writes into its own slice of one shared block, so the jobs need no lock.
        job->jobOffsets[j] = job->offsets + job->ranges[j].start;
    }
    // Must come before scheduling: the jobs read these bits. It also keeps the material hook on
    // the scheduling thread.
    LightLists_MarkItems(items, n, mode, &job->needsLights, leading);
    JobSystem_ScheduleWithCombine(&output->lightJobs, LightLists_RunJob, job, jobs, LightLists_Combine);
}

void LightLists_RunJob(void* block, uint32_t j) {
    auto* job = static_cast<LightListJob*>(block);
    const JobRange& range = job->ranges[j];
    LightPairArray* pairs = job->jobPairs[j];
    for (uint32_t i = range.start; i < range.start + static_cast<uint32_t>(range.count); ++i) {
        // The start is taken before anything is appended. An item not marked still gets one, equal
        // to the next item's start, which makes its list empty.
        uint32_t d = static_cast<uint32_t>(pairs->count);
        if (BitSet_Test(job->needsLights, i)) {
            const DrawItem& item = job->items->items[i];
            // Clearing the lowest bit folds 0xFFFF onto 0xFFFE, so this one comparison excludes
            // the same two values as HasStaticIndex.
            const bool hasStatic = (item.nodeData.lightingIndexFirst & 0xFFFE) != 0xFFFE;
            if (LightSelection_CollectForItem(job->lights, item, 1u << (item.nodeData.layer & 31u), hasStatic,
                                              job->cameraPosition, pairs))
                d |= kLightOffsetLateGroupBit;
        }
        job->jobOffsets[j][i - range.start] = d;
    }
}

void LightLists_Combine(void* block) {
    auto* job = static_cast<LightListJob*>(block);
    PerRendererLists* out = job->output;
    // The first range carries the number of jobs in its extra field.
    const uint32_t jobs = job->ranges[0].extra;
    uint64_t total = 0;
    for (uint32_t j = 0; j < jobs; ++j) total += job->jobPairs[j]->count;
    // Dropping the old contents and reserving the full total up front lets the copies below write
    // straight into the storage without growing it.
    out->lightPairs.count = 0;
    LabeledArray_Reserve(out->lightPairs, total, true);
    LabeledArray_Resize(out->lightOffsets, job->itemCount + 1ull, true);
    for (uint32_t j = 0; j < jobs; ++j) {
        const JobRange& range = job->ranges[j];
        // Read before this job's pairs are added, since it is the base for their starts. If job 0
        // has starts 0, 2 and three pairs, and job 1 has starts 0, 1 and two pairs, the joined
        // offsets are 0, 2, 3, 4 and the closing entry 5.
        const auto w = static_cast<uint32_t>(out->lightPairs.count);
        ShiftOffsets(job->jobOffsets[j], out->lightOffsets.data + range.start,
                     static_cast<uint32_t>(range.count), w, kLightOffsetLateGroupBit);
        const LightPairArray& pairs = *job->jobPairs[j];
        if (pairs.count != 0)
            std::memcpy(out->lightPairs.data + out->lightPairs.count, pairs.data,
                        sizeof(uint64_t) * pairs.count);
        out->lightPairs.count += pairs.count;
    }
    // The extra entry closes the last item's list, so readers need no special case for it. It
    // carries no flag.
    out->lightOffsets[job->itemCount] = static_cast<uint32_t>(out->lightPairs.count);
    // One block served all the jobs, so it is released once; the per-job offset pointers point
    // into it and are not freed.
    MemoryLabel_Release(job->offsets, kJobLabel, __FILE__, __LINE__);
    for (uint32_t j = 0; j < jobs; ++j) {
        LabeledArray_FreeAndReset(*job->jobPairs[j]);
        Delete(job->jobPairs[j], kJobLabel);
    }
    BitSet_Free(&job->needsLights);
    Delete(job, kJobLabel);
}

// The same lifetimes hold as for the light lists: items, output and the probe entries are used
// until the combine step ends.
void ProbeLists_Schedule(const DrawItemList* items, const ProbeVolumeSet& probes, PerRendererLists* output) {
    const uint64_t n64 = items->items.count;
    if (n64 == 0 || probes.count == 0) return;
    const auto n = static_cast<uint32_t>(n64);
    auto* job = New<ProbeListJob>(kJobLabel);
    job->items = items;
    job->probes = probes;
    job->itemCount = n;
    job->output = output;
    const uint32_t jobs = JobRanges_Split(job->ranges, n, ProbeLists_ItemsPerJob(n, probes.count));
    job->offsets = AllocateOffsets(n);
    for (uint32_t j = 0; j < jobs; ++j) {
        job->jobIndices[j] = New<LabeledArray<uint32_t>>(kJobLabel);
        // The array's storage has its own label, while the array object is allocated and later
        // deleted under the job label.
        LabeledArray_Init(*job->jobIndices[j], kProbeIndexLabel);
        LabeledArray_Reserve(*job->jobIndices[j],
                             kReservedProbesPerItem * static_cast<uint64_t>(job->ranges[j].count), true);
        job->jobOffsets[j] = job->offsets + job->ranges[j].start;
    }
    JobSystem_ScheduleWithCombine(&output->probeJobs, ProbeLists_RunJob, job, jobs, ProbeLists_Combine);
}

void ProbeLists_RunJob(void* block, uint32_t j) {
    auto* job = static_cast<ProbeListJob*>(block);
    const JobRange& range = job->ranges[j];
    LabeledArray<uint32_t>& indices = *job->jobIndices[j];
    const ProbeVolumeSet& probes = job->probes;
    for (uint32_t i = range.start; i < range.start + static_cast<uint32_t>(range.count); ++i) {
        const auto d = static_cast<uint32_t>(indices.count);
        const DrawItem& item = job->items->items[i];
        if ((item.nodeData.nodeFlags & kProbeUsageMask) != 0) {
            // The low 16 bits are read as signed, so 0xFFFF is -1 and means no assigned volume.
            // Other negative values are sign-extended to 64 bits before being compared with the
            // ids.
            const auto assigned = static_cast<int16_t>(item.probeIndex & 0xFFFFu);
            bool found = false;
            if (assigned != -1 && probes.count != 0) {
                const auto wanted = static_cast<uint64_t>(static_cast<int64_t>(assigned));
                for (uint64_t k = 0; k < probes.count && !found; ++k) {
                    if (probes.entries[k].id != wanted) continue;
                    // Stores the position in the probe set, not the id. The first match ends the
                    // search, so an assigned item gets a single volume.
                    LabeledArray_PushBack(indices, static_cast<uint32_t>(k));
                    found = true;
                }
            }
            // Also taken when the assigned id is not in the set, so such an item falls back to the
            // volumes around it.
            if (!found) {
                const AABB itemBox = ToAABB(item.anchorBounds);
                for (uint64_t k = 0; k < probes.count; ++k) {
                    const ProbeVolumeEntry& e = probes.entries[k];
                    const AABB local{{0, 0, 0}, {e.halfSize[0], e.halfSize[1], e.halfSize[2]}};
                    AABB world;
                    // Tests the axis-aligned box around the rotated volume, so a volume can be
                    // listed although just the corner of that box meets the item. The matches stay
                    // in set order, without ranking.
                    AABB_TransformByRotation(local, {e.position[0], e.position[1], e.position[2]},
                                             {e.rotation[0], e.rotation[1], e.rotation[2], e.rotation[3]},
                                             &world);
                    if (OverlapVolume(itemBox, world) > 0.0f)
                        LabeledArray_PushBack(indices, static_cast<uint32_t>(k));
                }
            }
        }
        job->jobOffsets[j][i - range.start] = d;
    }
}

void ProbeLists_Combine(void* block) {
    auto* job = static_cast<ProbeListJob*>(block);
    PerRendererLists* out = job->output;
    const uint32_t jobs = job->ranges[0].extra;
    uint64_t total = 0;
    for (uint32_t j = 0; j < jobs; ++j) total += job->jobIndices[j]->count;
    out->probeIndices.count = 0;
    LabeledArray_Reserve(out->probeIndices, total, true);
    LabeledArray_Resize(out->probeOffsets, job->itemCount + 1ull, true);
    for (uint32_t j = 0; j < jobs; ++j) {
        const JobRange& range = job->ranges[j];
        const auto w = static_cast<uint32_t>(out->probeIndices.count);
        // Probe offsets carry no flag, so the mask is 0 and the full 32 bits are shifted.
        ShiftOffsets(job->jobOffsets[j], out->probeOffsets.data + range.start,
                     static_cast<uint32_t>(range.count), w, 0u);
        const LabeledArray<uint32_t>& indices = *job->jobIndices[j];
        if (indices.count != 0)
            std::memcpy(out->probeIndices.data + out->probeIndices.count, indices.data,
                        sizeof(uint32_t) * indices.count);
        out->probeIndices.count += indices.count;
    }
    out->probeOffsets[job->itemCount] = static_cast<uint32_t>(out->probeIndices.count);
    MemoryLabel_Release(job->offsets, kJobLabel, __FILE__, __LINE__);
    for (uint32_t j = 0; j < jobs; ++j) {
        LabeledArray_FreeAndReset(*job->jobIndices[j]);
        Delete(job->jobIndices[j], kJobLabel);
    }
    // Last, because the ranges and array pointers used above live in the job block.
    Delete(job, kJobLabel);
}

}  // namespace orrery
