/*
 * Draws a camera's list in two queue ranges, opaque then transparent, from one reference-counted
 * record that holds the copied draw records and arrays parallel to them. Preparation filters,
 * lights and sorts the records and runs the pass at once; the run renders shadow maps, then cuts
 * each range into device jobs. The jobs share the record and mark what they drew in it, while the
 * batch context, keyword mask and shadow flags are private to each job. Two numberings are in use:
 * positions among the kept records, and the caller's own, which sourceIndex recovers.
 */
#include "render/passes/main_pass.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "core/memory/prefetch.h"
#include "gfx/passes/temporary_target_pool.h"
#include "render/lighting/light_settings.h"
#include "render/passes/chunked_key_sort.h"
#include "render/passes/draw_item_prefetch.h"
#include "render/passes/mesh_draw_callbacks.h"
#include "render/shadows/shadow_draw_job.h"
#include "render/shadows/shadow_map_context.h"
#include "render/shadows/shadow_map_prepare.h"
#include "render/shadows/shadow_map_render.h"
#include "render/state/shader_globals.h"
#include "services/jobs/job_queue.h"

namespace orrery {

MainPassRecord::MainPassRecord(uint16_t label) : RefCountedObject(label) {
    LabeledArray_Init(records, label);
    LabeledArray_Init(order, label);
    LabeledArray_Init(objectLights, label);
    LabeledArray_Init(drawn, label);
    LabeledArray_Init(casterBounds, label);
    LabeledArray_Init(sourceIndex, label);
}

// Runs when the last reference goes. The lights array is the caller's and must still exist here;
// only the maps in it are given back. Clearing each pointer matters because MainPass_Run skips a
// light that already holds a map.
MainPassRecord::~MainPassRecord() {
    for (int32_t l = 0; l < lightCount; ++l) {
        if (lights[l].shadowMap == nullptr) continue;
        TempRenderTexture_Release(lights[l].shadowMap);
        lights[l].shadowMap = nullptr;
    }
    if (shaderState != nullptr) RefCounted_Release(shaderState);
    LabeledArray_FreeAndReset(sourceIndex);
    LabeledArray_FreeAndReset(casterBounds);
    LabeledArray_FreeAndReset(drawn);
    LabeledArray_FreeAndReset(objectLights);
    LabeledArray_FreeAndReset(order);
    LabeledArray_FreeAndReset(records);
}

// The list keeps at most one entry per light, found by identity. That search comes before the
// plane test, so the distance only decides whether a light's first caster opens an entry; later
// casters grow it at whatever distance they lie.
void MainPass_AccumulateCasterBounds(const MinMaxBox& bounds, const CasterBoundsLight& light,
                                     const float viewTranslation[3], float distance,
                                     LabeledArray<CasterBoundsEntry>* list) {
    for (CasterBoundsEntry& entry : *list) {
        if (entry.light != light.light) continue;
        entry.minimum = {std::min(entry.minimum.x, bounds.min.x), std::min(entry.minimum.y, bounds.min.y),
                         std::min(entry.minimum.z, bounds.min.z)};
        entry.maximum = {std::max(entry.maximum.x, bounds.max.x), std::max(entry.maximum.y, bounds.max.y),
                         std::max(entry.maximum.z, bounds.max.z)};
        return;
    }
    if (light.type != 1) {
        // With direction (0,0,1), translation (0,0,10), offset 2 and range 5 the plane lies at 7:
        // a distance of 6 adds nothing, a distance of 7 opens an entry.
        const float plane = light.direction[0] * viewTranslation[0] +
                            light.direction[1] * viewTranslation[1] +
                            light.direction[2] * viewTranslation[2] + light.offset - light.range;
        if (distance < plane) return;
    }
    LabeledArray_PushBack(*list, CasterBoundsEntry{light.light, bounds.min, bounds.max});
}

namespace {

// A sort key holding its record: the index, the queue position as the
// ordering word, then the record's other fields.
SortKey32 MainPassSortKey(const PassDrawRecord& record, uint32_t index) {
    SortKey32 key{};
    key.words[0] = index;
    key.words[1] = record.primaryKey;
    key.words[2] = uint32_t(record.itemIndex);
    // Widening through int32_t keeps the sign: a priority of -1 is stored as 0xFFFFFFFF and
    // narrows back to -1 in MainPassSortKey_Record.
    key.words[3] = uint32_t(int32_t(record.priority));
    key.words[4] = std::bit_cast<uint32_t>(record.distance);
    key.words[5] = record.secondaryKey;
    return key;
}

// Exact inverse of MainPassSortKey, with the words listed in the member order of PassDrawRecord. A
// change to one function has to be made in the other, or the comparison reads swapped fields.
PassDrawRecord MainPassSortKey_Record(const SortKey32& key) {
    return PassDrawRecord{int32_t(key.words[2]), int16_t(int32_t(key.words[3])),
                          std::bit_cast<float>(key.words[4]), key.words[5], key.words[1]};
}

}  // namespace

// The draw records are copied and the shader state is retained, but the list, lights, render state
// and the services' user pointer are kept as plain pointers, so the caller must keep them alive
// for as long as the pass uses them.
MainPassRecord* MainPass_Prepare(const MainPassInput& input) {
    void* memory = MemoryLabel_Allocate(sizeof(MainPassRecord), alignof(MainPassRecord), kMainPassLabel,
                                        __FILE__, __LINE__);
    auto* pass = new (memory) MainPassRecord(kMainPassLabel);
    pass->owner = input.owner;
    pass->list = input.list;
    pass->lights = input.lights;
    // A null array or a negative count both become zero lights, so every later index check against
    // lightCount also guards the array pointer.
    pass->lightCount = input.lights != nullptr ? std::max(input.lightCount, 0) : 0;
    pass->hasMainLight = input.hasMainLight;
    pass->lightLimit = input.lightLimit;
    pass->probes = input.probes;
    pass->services = input.services;
    pass->probeModeActive = input.perObjectProbeMode;
    pass->flags = input.flags;
    pass->renderState = input.renderState;
    pass->shadowDistance = input.shadowDistance;
    pass->shadowFade[0] = input.shadowFade[0];
    pass->shadowFade[1] = input.shadowFade[1];
    if (input.shaderState != nullptr) {
        RefCounted_Retain(input.shaderState);
        pass->shaderState = input.shaderState;
    }

    // Records naming an item outside the list are dropped: the sort and the
    // draws index the list by them.
    const uint64_t itemCount = input.list != nullptr ? input.list->items.size() : 0;
    const uint32_t count = input.records != nullptr ? input.recordCount : 0;
    LabeledArray_Reserve(pass->records, count, true);
    ShadowTempArray<uint32_t> kept(count);
    uint32_t keptCount = 0;
    for (uint32_t r = 0; r < count; ++r) {
        const PassDrawRecord& record = input.records[r];
        if (record.itemIndex < 0 || uint64_t(record.itemIndex) >= itemCount) continue;
        LabeledArray_PushBack(pass->records, record);
        // If record 1 of four is dropped, kept becomes {0, 2, 3}: the pass's record 1 is then the
        // caller's record 2. Flags, bounds and services are all addressed by the caller's number.
        kept[keptCount++] = r;
    }
    // Records that fail the renderable test below keep these defaults; they are still sorted and
    // drawn, only without lights of their own.
    LabeledArray_ResizeFill(pass->objectLights, keptCount, kMainPassNoLights);
    LabeledArray_ResizeFill(pass->drawn, keptCount, uint8_t{0});
    LabeledArray_Resize(pass->order, keptCount);
    LabeledArray_Resize(pass->sourceIndex, keptCount);
    for (uint32_t r = 0; r < keptCount; ++r) pass->sourceIndex[r] = kept[r];

    for (uint32_t r = 0; r < keptCount; ++r) {
        const uint32_t source = kept[r];
        const uint32_t flags =
            input.objectFlags != nullptr ? input.objectFlags[source] : kMainPassRenderableValue;
        // All three masked bits must match: 0x10001 passes because its low bit is ignored, while
        // 0x18000 fails because an extra masked bit is set.
        if ((flags & kMainPassRenderableMask) != kMainPassRenderableValue) continue;
        MainPassObjectLights& lights = pass->objectLights[r];
        const MainPassServices& services = input.services;
        if (services.assignLights != nullptr && services.assignLights(source, &lights, services.user)) {
            // A callback reporting 6 lights under a limit of 4 is cut to 4. The limit must not be
            // negative, since std::clamp needs its upper bound at or above the lower one.
            lights.lightCount =
                std::clamp(lights.lightCount, 0, std::min(kMainPassObjectLightMax, pass->lightLimit));
            for (int32_t i = 0; i < lights.lightCount; ++i) {
                const int32_t l = lights.lights[i];
                if (l < 0 || l >= pass->lightCount) continue;  // no such light
                if (input.objectBounds == nullptr || input.casterLights == nullptr) continue;
                // Only a light with a shadow context gets a map in MainPass_Run, so caster bounds
                // for other lights would have no use there.
                if (pass->lights[l].shadowContext == nullptr) continue;
                // Both numberings meet in this call: the box is found by the caller's index, the
                // distance by the kept one.
                MainPass_AccumulateCasterBounds(input.objectBounds[source], input.casterLights[l],
                                                input.viewTranslation, pass->records[r].distance,
                                                &pass->casterBounds);
            }
        }
        // This stands outside the light branch so that a renderable object without lights still
        // gets its probe cell.
        if (services.prepareProbeQuery != nullptr)
            services.prepareProbeQuery(source, &lights.cell, services.user);
    }

    // Keys: the record index, then the queue position as the ordering word;
    // equal positions fall back to the full draw order. Each key carries a
    // copy of its record's fields, so the comparisons of the sort read only
    // the keys they move: at a large scene the records, reached by index in
    // sorted order, would be a cache miss per comparison.
    const DrawItem* sortItems = input.list != nullptr ? input.list->items.data : nullptr;
    ShadowTempArray<SortKey32> keys(keptCount);
    for (uint32_t r = 0; r < keptCount; ++r) keys[r] = MainPassSortKey(pass->records[r], r);
    SortKeys32_ParallelChunked(
        keys.data(), keptCount, JobSystem_WorkerCount(JobSystem_Global()),
        [](const SortKey32& a, const SortKey32& b, const void* items) {
            // The lambda captures nothing, so the item array reaches it through the sort's untyped
            // context argument.
            return PassDrawRecord_Before(static_cast<const DrawItem*>(items), MainPassSortKey_Record(a),
                                         int32_t(a.words[0]), MainPassSortKey_Record(b), int32_t(b.words[0]));
        },
        sortItems);
    // Word 0 still names the record after the keys have moved: records 0 and 1 at queue positions
    // 3000 and 2000 give the order {1, 0}.
    for (uint32_t r = 0; r < keptCount; ++r) pass->order[r] = keys[r].words[0];

    MainPass_Run(pass, nullptr);
    return pass;
}

// Shadow maps have to exist before the first receiver draws, because LightShadow_SetConstants
// reads them from the lights. A second run of the same record reuses its sorted order and the maps
// it already holds.
void MainPass_Run(MainPassRecord* pass, void* cachedOwner) {
    // The feature bits are copied into the pass's own word first, so clearing the shadow bits
    // leaves the shared render state as it was.
    if (pass->renderState != nullptr) pass->renderFlags = *pass->renderState->featureBits;
    RenderState_ClearShadowBits(&pass->renderFlags);
    pass->ownerChanged = pass->owner != cachedOwner ? 1 : 0;
    GraphicsDevice* device = GetGraphicsDevice();
    if (device != nullptr) {
        // The camera's shadow distance and fade, for receivers that fade
        // their shadow out.
        const float shadow[4] = {pass->shadowDistance, pass->shadowFade[0], pass->shadowFade[1], 0.0f};
        ShadowConstants_WriteSlot(device->GetGlobalConstantBlock(), kMainPassShadowDistanceSlot, shadow);
    }

    for (int32_t l = 0; l < pass->lightCount; ++l) {
        MainPassLight& light = pass->lights[l];
        // Rendering again over a held map would overwrite the only pointer through which the
        // destructor returns it to the pool.
        if (light.shadowContext == nullptr || light.shadowMap != nullptr) continue;
        GlobalRenderState* state = pass->renderState != nullptr ? pass->renderState : GlobalRenderState_Get();
        light.shadowMap = ShadowMap_Render(light.shadowContext, state, 0);
    }
    // The opaque range goes first so that transparent surfaces blend over finished opaque ones.
    MainPass_RunJobs(pass, pass->owner, false, 0);
    MainPass_RunJobs(pass, pass->owner, true, 0);
}

namespace {

// The stretch of the sorted order whose queue positions fall in the range.
void QueueRange(const MainPassRecord& pass, bool transparent, uint32_t* first, uint32_t* end) {
    // Both scans rely on the order rising by queue position. For positions 2000, 2500, 2501, 3000
    // and 6000 the opaque stretch is [0, 2) and the transparent one [2, 4); the record at 6000
    // falls in neither and stays undrawn.
    const uint32_t low = transparent ? kMainPassTransparentFirst : 0;
    const uint32_t high = transparent ? kMainPassTransparentLast : kMainPassOpaqueLast;
    const auto n = static_cast<uint32_t>(pass.order.size());
    uint32_t f = 0;
    while (f < n && pass.records[pass.order[f]].primaryKey < low) ++f;
    uint32_t e = f;
    while (e < n && pass.records[pass.order[e]].primaryKey <= high) ++e;
    *first = f;
    *end = e;
}

}  // namespace

void MainPass_RunJobs(MainPassRecord* pass, void* owner, bool transparent, int32_t) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    uint32_t first = 0, end = 0;
    QueueRange(*pass, transparent, &first, &end);
    const uint32_t count = end - first;
    if (count == 0) return;
    (void)owner;

    const uint32_t jobCount = (pass->flags & kMainPassOneJob) != 0
                                  ? 1u
                                  : uint32_t(std::max(device->GetJobCount(count, kMainPassDeviceSizing), 1));
    // Adding 1 makes jobCount stretches always cover the range: 100 records over 4 jobs give 26,
    // 26, 26 and 22. A device minimum of 60 gives 60 and 40 instead, so fewer jobs may be made
    // than the array has room for.
    const uint32_t perJob = std::max(device->GetJobMinimumItems(), count / jobCount + 1);
    auto** jobs = static_cast<MainPassJob**>(
        MemoryLabel_Allocate(sizeof(MainPassJob*) * jobCount, 16, kMainPassLabel, __FILE__, __LINE__));
    uint32_t made = 0;
    ShaderGlobals* globals = ShaderGlobals_Get();
    for (uint32_t start = first; start < end && made < jobCount; start += perJob) {
        void* memory = MemoryLabel_Allocate(sizeof(MainPassJob), alignof(MainPassJob), kMainPassLabel,
                                            __FILE__, __LINE__);
        // Each job holds its own reference to the pass, dropped only when that job is destroyed
        // below.
        RefCounted_Retain(&pass->refHeader);
        jobs[made++] =
            new (memory) MainPassJob{{}, pass, start, std::min(end, start + perJob), 1, *globals->keywords};
    }
    // The cast reinterprets the whole pointer array without adjusting a single pointer, so
    // RenderJobRecord has to stay at offset zero of MainPassJob.
    device->RunRenderJobs(int32_t(made), MainPassJob_Draw, reinterpret_cast<RenderJobRecord* const*>(jobs),
                          pass, nullptr);
    // The mask as one job after another would have left it.
    if (made != 0) *globals->keywords = jobs[made - 1]->keywords;
    for (uint32_t j = 0; j < made; ++j) {
        if (--jobs[j]->refCount == 0) {
            // The pass pointer is read out before the job's memory goes, because the reference it
            // stands for is released last.
            MainPassRecord* held = jobs[j]->pass;
            jobs[j]->~MainPassJob();
            MemoryLabel_Release(jobs[j], kMainPassLabel, __FILE__, __LINE__);
            RefCounted_Release(&held->refHeader);
        }
    }
    MemoryLabel_Release(jobs, kMainPassLabel, __FILE__, __LINE__);
    MainPassJob_Finish(pass);
}

void LightShadow_SetConstants(BuiltinValueContext* context, const MainPassLight& light,
                              uint64_t* renderFlags) {
    // The flush comes before the early return too: draws already batched must go out with the old
    // shadow values even when shadows are being turned off.
    BuiltinValueContext_FlushPending(context);
    const ShadowMapContext* shadow = light.shadowContext;
    if (shadow == nullptr || light.shadowMap == nullptr || context->block == nullptr) {
        RenderState_ClearShadowBits(renderFlags);
        return;
    }
    float distances[5];
    const float span = shadow->lastSplit - shadow->firstSplit;
    // Factors run from the first split to the last: with splits at 10 and 110, a factor of 0.25
    // gives 35.
    for (int i = 0; i < 5; ++i) distances[i] = shadow->firstSplit + shadow->splitFactors[i] * span;
    const int32_t cascades = shadow->lightType == 1 ? shadow->cascadeCount : 1;
    ShadowReceiver_SetCascadeConstants(context->block, shadow->worldToShadow, cascades, distances,
                                       shadow->cascadeSpheres, renderFlags);
    // The map goes with the next draw's values, so the receivers sample it.
    PropertySheet_SetTexture(&context->sheet, kShadowMapTextureProperty,
                             static_cast<uint32_t>(light.shadowMap->instanceId), 2, 0);
}

namespace {

// The record's lights as the light constants read them; false when the
// record names a light the pass does not have.
bool LightView(const MainPassRecord& pass, const MainPassObjectLights& lights, const LightSettings** out,
               VertexLightListView* view) {
    // The view built here points into out and into the record's factors, so both must outlive its
    // use. On false the view is left untouched and out may be partly filled.
    const int32_t count = std::clamp(lights.lightCount, 0, kMainPassObjectLightMax);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t l = lights.lights[i];
        if (l < 0 || l >= pass.lightCount || pass.lights[l].settings == nullptr) return false;
        out[i] = pass.lights[l].settings;
    }
    // Pixel lights come first and the rest are vertex lights, at most four: 8 lights with 2 of
    // them pixel lights give 2 and 4, and the last two are left out.
    const int32_t pixels = std::clamp(lights.pixelCount, 0, count);
    const bool hasMain = lights.mainLight >= 0 && lights.mainLight < pass.lightCount;
    *view = {out,
             lights.factors,
             nullptr,
             uint32_t(pixels),
             uint32_t(std::min(count - pixels, 4)),
             lights.firstFade,
             lights.lastFade,
             hasMain ? pass.lights[lights.mainLight].settings : nullptr,
             lights.mainIntensity};
    return true;
}

// The comparison stops before shadowedLight, so a different shadow or probe cell does not force
// new light constants; the draw loop handles those separately. Slots past lightCount are compared
// as well, and leftovers there cost at most a repeated update.
bool SameLights(const MainPassObjectLights& a, const MainPassObjectLights& b) {
    return std::memcmp(&a, &b, offsetof(MainPassObjectLights, shadowedLight)) == 0;
}

// Records are drawn in sorted order, which visits the item list and the
// per-record arrays out of memory order; in a large scene each visit would
// wait on memory. The lines a draw reads are asked for some records ahead
// instead: the record's own entries first, then (once those have arrived)
// its item, then the side block the item points at. Inlined for the reason
// Memory_PrefetchLines gives.
constexpr uint32_t kPrefetchRecordsAhead = 2 * kDrawItemPrefetchAhead;
// A mesh item's sheet is reached through its side block, asked for earlier.
constexpr uint32_t kDrawSheetPrefetchAhead = 1;

const DrawItem* ItemOfRecord(const MainPassRecord& pass, uint32_t r) {
    // A negative index turns into a huge unsigned value, so the single comparison rejects it along
    // with indices past the end.
    const uint64_t index = uint64_t(pass.records.data[r].itemIndex);
    return index < pass.list->items.count ? &pass.list->items.data[index] : nullptr;
}

// Looks ahead only within the job's own stretch, so the last records simply get no new hints.
// These are hints for speed and leave the drawn result unchanged.
[[gnu::always_inline]] inline void PrefetchAhead(const MainPassRecord& pass, uint32_t o, uint32_t end) {
    if (o + kPrefetchRecordsAhead < end) {
        const uint32_t r = pass.order[o + kPrefetchRecordsAhead];
        __builtin_prefetch(&pass.records.data[r]);
        Memory_PrefetchLines(&pass.objectLights.data[r], sizeof(MainPassObjectLights));
    }
    // ItemOfRecord reads the record itself, whose line was requested kDrawItemPrefetchAhead
    // iterations earlier by the step above. Shortening the first distance alone would bring the
    // wait back.
    if (o + kDrawItemPrefetchAhead < end) DrawItem_Prefetch(ItemOfRecord(pass, pass.order[o + kDrawItemPrefetchAhead]));
    if (o + kDrawSidePrefetchAhead < end)
        DrawItem_PrefetchSide(ItemOfRecord(pass, pass.order[o + kDrawSidePrefetchAhead]));
    if (o + kDrawSheetPrefetchAhead < end)
        MeshRenderer_PrefetchSheet(ItemOfRecord(pass, pass.order[o + kDrawSheetPrefetchAhead]));
}

}  // namespace

// May run beside other jobs on the same pass. The order holds each record once and the stretches
// do not overlap, so no two jobs write the same drawn entry.
void MainPassJob_Draw(RenderJobRecord* record, void* data) {
    auto* job = static_cast<MainPassJob*>(record);
    auto* pass = static_cast<MainPassRecord*>(data);
    DrawBatchContext context;
    DrawBatchContext_Init(&context, pass->owner, pass->list, 0, 0, 0);
    // Constants have to go to the block of the device context that issues this job's draws, so
    // both pointers are replaced together.
    if (job->deviceContext != nullptr) {
        context.device = job->deviceContext;
        context.block = job->deviceContext->GetGlobalConstantBlock();
    }
    context.passKey = 0;  // the items' first pass
    // The job's own keyword mask over the shared named properties.
    ShaderGlobals jobGlobals{ShaderGlobals_Get()->properties, &job->keywords};
    // It has to be a named variable: a temporary would end with this statement, before anything is
    // drawn, while this one lasts past the final flush.
    const JobKeywordScope drawKeywords(&job->keywords);
    ShaderGlobals* globals = &jobGlobals;
    // Ambient, reflection probes and probe volume start from their defaults.
    DrawBatchContext_SetAmbientSlots(&context, globals, kDefaultAmbientVectors, 0);
    PassItemProbeState probes;
    PassItemProbes_Init(&probes, &context, globals, kDefaultAmbientVectors, 1);
    ReflectionPairRecord defaultReflection;
    ReflectionPairSlots_Reset(&defaultReflection, nullptr, pass->owner, context.block);
    const ProbeVolumeDefaults* defaults = ProbeVolumeDefaults_Get();
    ProbeVolumeRecord volume{};
    std::memcpy(volume.position, defaults->position, sizeof volume.position);
    std::memcpy(volume.size, defaults->size, sizeof volume.size);
    std::memcpy(volume.matrix, defaults->matrix, sizeof volume.matrix);
    DrawBatchContext_SetProbeVolume(&context, &volume, 0);

    // A local copy, because LightShadow_SetConstants changes the flags and the pass's word is
    // shared between jobs.
    uint64_t flags = pass->renderFlags;
    // Neither a light index nor -1 equals -2, so the first record sets or clears the shadow state
    // even when it receives no shadow.
    int32_t shadowed = -2;  // nothing written yet
    const MainPassObjectLights* written = nullptr;
    for (uint32_t o = job->first; o < job->end; ++o) {
        PrefetchAhead(*pass, o, job->end);
        const uint32_t r = pass->order[o];
        const MainPassObjectLights& lights = pass->objectLights[r];
        // The light constants change only between records with other lights,
        // so neighbours with the same lights keep batching.
        if (written == nullptr || !SameLights(*written, lights)) {
            // This array ends with the block, so the light constants must be taken from the view
            // before the call returns.
            const LightSettings* settings[kMainPassObjectLightMax];
            VertexLightListView view{};
            if (LightView(*pass, lights, settings, &view))
                LightList_ApplyVertexLights4(&view, &context, globals, 0, 0);
            written = &lights;
        }
        const int32_t light =
            lights.shadowedLight >= 0 && lights.shadowedLight < pass->lightCount ? lights.shadowedLight : -1;
        const DrawItem& item = pass->list->items[uint64_t(pass->records[r].itemIndex)];
        const AmbientRenderer renderer = PassItem_AmbientRenderer(item, lights.cell);
        PassItemValues values;
        if (pass->services.itemValues != nullptr)
            pass->services.itemValues(pass->sourceIndex[r], &values, pass->services.user);
        PassItemProbes_Apply(&probes, pass->probes, renderer, values);
        // This has to precede AddDraw: the call flushes the batch collected under the previous
        // light, and only then may this record join a new one. Neighbours that share a shadow
        // light skip it and keep batching. For -1 an empty light is passed, which clears the
        // shadow bits.
        if (light != shadowed) {
            LightShadow_SetConstants(&context, light >= 0 ? pass->lights[light] : MainPassLight{}, &flags);
            shadowed = light;
        }
        DrawBatchContext_AddDraw(&context, {uint32_t(pass->records[r].itemIndex), 0, 0});
        pass->drawn[r] = 1;
    }
    // The last batch is still pending when the loop ends; without this flush its draws would be
    // marked as drawn but not issued.
    DrawBatchContext_FlushPending(&context);
}

// Runs after each non-empty range, so the count is a running one: of 10 records, 6 opaque, 3
// transparent and 1 outside both ranges, it reads 4 after the first and 1 after the second.
void MainPassJob_Finish(MainPassRecord* pass) {
    const auto count = static_cast<uint32_t>(pass->records.size());
    ShadowTempArray<uint8_t> results(count);
    // With no records the array's data may be null, which memcpy does not allow even for zero
    // bytes.
    if (count != 0) std::memcpy(results.data(), pass->drawn.data, count);
    uint32_t undrawn = 0;
    for (uint32_t r = 0; r < count; ++r) undrawn += results[r] == 0 ? 1 : 0;
    pass->undrawn = undrawn;
}

// Accepts null. The record may be destroyed inside this call, so the caller must not use the
// pointer afterwards.
void MainPass_Release(MainPassRecord* pass) {
    if (pass != nullptr) RefCounted_Release(&pass->refHeader);
}

}  // namespace orrery
