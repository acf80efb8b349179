/*
 * Builds the context of one light's shadow map in two stages. ShadowMap_Prepare runs on the
 * calling thread: it culls casters with a borrowed scratch block, chooses size and formats, and
 * returns null when there is nothing to draw. It then schedules a job, by default
 * ShadowMap_GatherJob, that gathers bounds and writes views, projections and texture matrices into
 * the same context. Code that reads those results, such as the split count, the draw-job functions
 * and the light constants, must first wait for gatherFence. The context is reference counted, and
 * the job gives up its own reference when it ends.
 */
#include "render/shadows/shadow_map_prepare.h"
#include "render/shadows/shadow_map_render.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "core/lockfree/lock_free_stack.h"
#include "core/memory/memory_label.h"
#include "render/lighting/light_culling.h"
#include "render/lighting/render_component_hooks.h"
#include "math/projection_services.h"
#include "render/culling/shadow_caster_culling.h"
#include "render/state/builtin_value_writers.h"
#include "services/jobs/job_queue.h"

namespace orrery {

// The camera is copied, so the caller's struct need not outlive the gather job; a null camera
// leaves a value-initialised one. The light is kept by pointer and therefore retained until the
// destructor, since the job reads it later.
ShadowMapContext::ShadowMapContext(uint16_t label, LightSettings* light, const MinMaxBox& bounds,
                                   const ShadowCameraData* camera)
    : RefCountedObject(label), light(light), bounds(bounds), camera(camera ? *camera : ShadowCameraData{}) {
    RenderComponentHooks_RetainLight(light);
    LabeledArray_Init(sharedRanges, label);
    LabeledArray_Init(sharedSplitBytes, label);
    LabeledArray_Init(draws, label);
    LabeledArray_Init(splitRanges, label);
    LabeledArray_Init(casterGroups, label);
    LabeledArray_Init(casterItems, label);
}

// Constructs in place: the memory must be large enough and aligned for ShadowMapContext, and the
// label should be the one it was allocated under.
ShadowMapContext* ShadowMapContext_Init(void* memory, uint16_t label, const ShadowCameraData* camera,
                                        LightSettings* light, const MinMaxBox& bounds) {
    return new (memory) ShadowMapContext(label, light, bounds, camera);
}

ShadowMapContext::~ShadowMapContext() {
    RenderComponentHooks_ReleaseLight(light);
    // What the elements own is freed before the arrays that hold them, here and for splitRanges
    // below; the other way round the inner allocations could no longer be reached.
    ShadowCasterGroups_Free(&casterGroups);
    LabeledArray_FreeAndReset(casterGroups);
    for (LabeledArray<ShadowDrawRange>& ranges : splitRanges) LabeledArray_FreeAndReset(ranges);
    LabeledArray_FreeAndReset(splitRanges);
    LabeledArray_FreeAndReset(casterItems);
    LabeledArray_FreeAndReset(draws);
    LabeledArray_FreeAndReset(sharedSplitBytes);
    LabeledArray_FreeAndReset(sharedRanges);
}

// Must run before culling and before ShadowMap_Resolution, which use the context it fills: the
// resolution tier and custom size come from here, and the split factors are read later by the
// cascade fit.
void ShadowMapContext_ApplyQuality(ShadowMapContext* context, const ShadowQualityTier& quality,
                                   int32_t lightQualityTier) {
    const bool directional = context->light->type == 1 && context->camera.cascadesDisabled == 0;
    context->customResolution = context->light->shadow.customResolution;
    // The quality setting counts down from the best, while ShadowMap_Resolution counts up: setting
    // 0 becomes tier 3 with the largest caps. A light tier of -1 means the light has no choice of
    // its own.
    context->resolutionTier = 3 - (lightQualityTier == -1 ? quality.resolutionTier : lightQualityTier);

    if (directional) {
        context->configuredCascades = quality.allowsCascades ? quality.cascadeCount : 1;
        if (context->configuredCascades < 1 || context->configuredCascades > kShadowMaxCascades)
            context->configuredCascades = 1;
        // The atlas lays out two or four cascades; any other count draws one
        // cascade, which must then reach the last split distance.
        const int32_t laidOut = context->configuredCascades == 2 || context->configuredCascades == 4
                                    ? context->configuredCascades
                                    : 1;
        // With three configured cascades the factors come out as 0, 1, 1, 1, 1, so cascade 0 spans
        // the whole range, while configuredCascades itself stays 3.
        ShadowMap_SplitFactors(context->camera.shadowNear, context->camera.shadowDistance, laidOut,
                               context->splitFactors);
    } else {
        context->configuredCascades = 1;
        context->splitFactors[0] = 0.0f;
        for (int32_t i = 1; i <= kShadowMaxCascades; ++i) context->splitFactors[i] = 1.0f;
    }
    context->firstSplit = context->camera.shadowNear;
    context->lastSplit = context->camera.shadowDistance;

    context->cascadeConfiguration = quality.cascadeConfiguration;
    if (context->cascadeConfiguration == 1) {
        std::memcpy(context->cameraMatrices[0], context->camera.view, sizeof(context->cameraMatrices[0]));
        std::memcpy(context->cameraMatrices[1], context->camera.projection,
                    sizeof(context->cameraMatrices[1]));
    }
    for (int32_t c = context->configuredCascades; c < kShadowMaxCascades; ++c)
        std::memset(context->worldToShadow[c], 0, sizeof(context->worldToShadow[c]));

    std::memcpy(context->qualityFlags, quality.flags, sizeof(context->qualityFlags));
    context->filterSampleCount = quality.filterSampleCount;
    context->filterRadius = quality.filterRadius;
    context->filterValue = quality.filterValue;
}

// Starts from the high or default format and gives way to the global one only if that ranks
// strictly higher in precision; on a tie the first choice stays. Without a ranking function the
// global format is ignored.
int32_t ShadowMap_DepthFormat(const ShadowFormatSupport& formats, uint8_t highDepthFormat) {
    int32_t format = highDepthFormat != 0 && formats.deviceDepthMode != kShadowDeviceDepthModeNoHigh
                         ? kShadowDepthFormatHigh
                         : kShadowDepthFormatDefault;
    if (formats.globalDepthFormat != 0 && formats.depthPrecisionRank != nullptr &&
        formats.depthPrecisionRank(formats.globalDepthFormat) > formats.depthPrecisionRank(format))
        format = formats.globalDepthFormat;
    return format;
}

// Returns -1 when no format can be rendered to. Zero is a valid result, meaning no colour format
// is needed, so callers must test for below zero.
int32_t ShadowMap_ColourFormat(const ShadowFormatSupport& formats, uint8_t* colourTarget) {
    *colourTarget = 0;
    if (formats.needsColourTarget == 0) {
        *colourTarget = 1;
        return 0;
    }
    if (formats.canRender == nullptr) return -1;
    if (formats.prefersColourFormat8 != 0 && formats.canRender(kShadowColourFormatPreferred))
        return kShadowColourFormatPreferred;
    // Order matters here: the first format the device can render wins.
    for (const int32_t format : kShadowColourFormatFallbacks)
        if (formats.canRender(format)) return format;
    return -1;
}

namespace {

struct ScratchPool {
    LockFreeStack* stack = LockFreeStack_Create();
    std::atomic<uint32_t> idle{0};
};
ScratchPool& TheScratchPool() {
    // Built on first use; C++ guarantees that one thread initialises a function-local static while
    // others wait.
    static ScratchPool pool;
    return pool;
}

}  // namespace

// Reuses an idle block if there is one and allocates otherwise, so the pool grows to the largest
// number of blocks in use at once. The contents are whatever the last user left.
void* ShadowScratchPool_Take() {
    ScratchPool& pool = TheScratchPool();
    if (void* block = LockFreeStack_Pop(pool.stack)) {
        // Relaxed order is enough because the count guards no data: whether a block is available
        // is decided by the pop alone.
        pool.idle.fetch_sub(1, std::memory_order_relaxed);
        return block;
    }
    return MemoryLabel_Allocate(kShadowScratchBytes, 16, kShadowScratchPoolLabel, __FILE__, __LINE__);
}

// Every block must have the size ShadowScratchPool_Take allocates, as the next taker assumes
// kShadowScratchBytes. The block must no longer be in use, since another thread can pop it as soon
// as it is pushed.
void ShadowScratchPool_Give(void* block) {
    if (block == nullptr) return;
    ScratchPool& pool = TheScratchPool();
    LockFreeStack_Push(pool.stack, block);
    pool.idle.fetch_add(1, std::memory_order_relaxed);
}

uint32_t ShadowScratchPool_IdleCount() { return TheScratchPool().idle.load(std::memory_order_relaxed); }

namespace {

// The light's entry waited for and refreshed before its casters are culled.
void PrepareLightEntry(const ShadowPrepareInput& input) {
    // A light without an entry is allowed; it skips the callback at the end too.
    if (input.lightEntries == nullptr || input.lightIndex < 0 || input.lightIndex >= input.lightEntryCount)
        return;
    ShadowLightEntry* entry = &input.lightEntries[input.lightIndex];
    // The fence's job has to finish before the entry is updated. Clearing the fence afterwards
    // keeps a later call from waiting on a finished job.
    if (entry->fence.job != nullptr) JobFence_Wait(JobSystem_Global(), entry->fence, 1);
    entry->fence = JobFence{};
    if (entry->gpuData != nullptr && entry->updateGpuData != nullptr) entry->updateGpuData(entry->gpuData);
    if (input.casters.prepareLightEntry != nullptr)
        input.casters.prepareLightEntry(entry, input.casters.user);
}

ShadowMapContext* NewContext(const ShadowPrepareInput& input) {
    void* memory = MemoryLabel_Allocate(sizeof(ShadowMapContext), alignof(ShadowMapContext),
                                        kShadowMapContextLabel, __FILE__, __LINE__);
    return ShadowMapContext_Init(memory, kShadowMapContextLabel, input.camera, input.visibleLight.light,
                                 input.bounds);
}

}  // namespace

// Returns a context whose gather job is already scheduled, or null if the light is missing, the
// bounds are invalid, no colour format fits or nothing would be drawn. The caller owns the
// returned reference and must release it.
ShadowMapContext* ShadowMap_Prepare(const ShadowPrepareInput& input) {
    if (input.visibleLight.light == nullptr || !Aabb_DiffersFromInvalid(&input.bounds)) return nullptr;

    PrepareLightEntry(input);
    ShadowMapContext* context = NewContext(input);
    ShadowMapContext_ApplyQuality(context, *input.quality, input.visibleLight.qualityTier);
    void* block = ShadowScratchPool_Take();
    ScratchAllocator_Init(&context->cullScratch, kShadowScratchBytes, block);
    // The block goes back on every way out, before the context can go.
    const auto giveBack = [&] {
        // The allocator is emptied first, so the context never points at a block that another
        // thread may already have taken. Clearing the local pointer makes a repeated call
        // harmless, as the pool ignores null.
        ScratchAllocator_Init(&context->cullScratch, 0, nullptr);
        ShadowScratchPool_Give(block);
        block = nullptr;
    };

    const ShadowCasterServices& casters = input.casters;
    const ShadowVisibleLight& visible = input.visibleLight;
    const bool culled = casters.cullCasters != nullptr && casters.cullCasters(context, casters.user);
    // Receivers alone are reason enough to go on, because their casters are gathered per split at
    // draw time. With neither receivers nor a successful cull, the map would stay empty.
    if (!culled && visible.receiverCount <= 0) {
        giveBack();
        RefCounted_Release(&context->refHeader);
        return nullptr;
    }
    context->receivers = visible.receivers;
    context->receiverCount = visible.receiverCount;
    context->itemSource = input.itemSource;

    context->depthFormat = ShadowMap_DepthFormat(input.formats, input.quality->highDepthFormat);

    float extent[2] = {visible.screenExtent[0], visible.screenExtent[1]};
    // Takes the larger value per axis: extents (300, 100) and (200, 400) give (300, 400), from
    // which ShadowMap_Resolution uses 400.
    if (visible.useLargerExtent != 0) {
        extent[0] = std::max(extent[0], visible.secondExtent[0]);
        extent[1] = std::max(extent[1], visible.secondExtent[1]);
    }
    const int32_t size =
        ShadowMap_Resolution(visible.light->type, extent, context->resolutionTier, context->customResolution);
    context->width = size;
    context->height = size;

    // The culling result is handed back while the context is still alive, since the callback
    // receives that context; releasing comes last.
    const auto discard = [&] {
        if (culled && casters.discardCulling != nullptr) casters.discardCulling(context, casters.user);
        giveBack();
        RefCounted_Release(&context->refHeader);
        return nullptr;
    };
    if (visible.light->type == 2) {
        const int32_t format = ShadowMap_ColourFormat(input.formats, &context->colourTarget);
        if (format < 0) return discard();
        context->colourFormat = format;
    } else {
        // A map 2048 wide becomes 2048 by 1024, exactly two square tiles of 1024. Lights other
        // than directional ones have one configured cascade and stay square.
        if (context->configuredCascades == 2) context->height = context->width / 2;
        context->colourFormat = 0;
        context->colourTarget = 0;
    }

    const int32_t added =
        culled && casters.finishCasters != nullptr ? casters.finishCasters(context, casters.user) : 0;
    // Culling can succeed and still leave no casters once it is finished, so the test for an empty
    // map is repeated.
    if (added <= 0 && visible.receiverCount <= 0) {
        giveBack();
        RefCounted_Release(&context->refHeader);
        return nullptr;
    }

    context->linearDepth = input.linearDepth;
    // Returned before the job is scheduled: whatever the job reads must not point into the scratch
    // block, which another Prepare may be overwriting by then.
    giveBack();
    // One of these references belongs to the job, which drops it at its end; the other covers the
    // scheduling and is released once the fence is stored. Without the job's own reference, its
    // release would take away the caller's. A replacement gatherJob must therefore release the
    // context once as well.
    RefCounted_Retain(&context->refHeader);
    RefCounted_Retain(&context->refHeader);
    context->gatherFence = JobQueue_Schedule(
        JobSystem_Global(), {input.gatherJob != nullptr ? input.gatherJob : ShadowMap_GatherJob}, context,
        nullptr);
    RefCounted_Release(&context->refHeader);
    return context;
}

// Writes a column-major world-to-view matrix for one cube face; face must be 0 to 5. For face 0
// the side axis is (0, 0, -1), up is (0, -1, 0), and the third row is the negated forward axis.
// With the light at (2, 0, 0), the point (7, 0, 0) gets view z = -7 + 2 = -5, five units in front.
void ShadowCubeFace_View(int32_t face, const float position[3], float out[16]) {
    // Forward and up of faces +x, -x, +y, -y, +z, -z.
    static constexpr float kFaces[6][2][3] = {
        {{1, 0, 0}, {0, -1, 0}},  {{-1, 0, 0}, {0, -1, 0}}, {{0, 1, 0}, {0, 0, 1}},
        {{0, -1, 0}, {0, 0, -1}}, {{0, 0, 1}, {0, -1, 0}},  {{0, 0, -1}, {0, -1, 0}},
    };
    const float* f = kFaces[face][0];
    const float* u = kFaces[face][1];
    const float side[3] = {f[1] * u[2] - f[2] * u[1], f[2] * u[0] - f[0] * u[2], f[0] * u[1] - f[1] * u[0]};
    const float up[3] = {side[1] * f[2] - side[2] * f[1], side[2] * f[0] - side[0] * f[2],
                         side[0] * f[1] - side[1] * f[0]};
    const float* rows[3] = {side, up, f};
    for (int r = 0; r < 3; ++r) {
        const float sign = r == 2 ? -1.0f : 1.0f;  // the view looks down its -z axis
        float translation = 0.0f;
        for (int c = 0; c < 3; ++c) {
            out[4 * c + r] = sign * rows[r][c];
            // Minus the row's dot product with the position, which puts the light at the origin of
            // the view.
            translation -= sign * rows[r][c] * position[c];
        }
        out[12 + r] = translation;
    }
    out[3] = out[7] = out[11] = 0.0f;
    out[15] = 1.0f;
}

// Collects the fit's input from the context and stores the resulting sphere in cascadeSpheres.
// cascadeNumber must be 0 to 3, because the far edge is read from the next split factor.
// Neighbouring cascades share that factor, so they meet without a gap.
bool ShadowCascade_Fit(ShadowMapContext& context, int32_t cascadeNumber, int32_t tileWidth,
                       int32_t tileHeight, const MinMaxBox& receivers, ShadowCascade* cascade) {
    ShadowCascadeFitInput input{};
    input.cameraInverseViewProjection = context.camera.inverseViewProjection;
    input.cameraNear = context.camera.nearClip;
    input.cameraFar = context.camera.farClip;
    input.firstSplit = context.firstSplit;
    input.lastSplit = context.lastSplit;
    input.nearFactor = context.splitFactors[cascadeNumber];
    input.farFactor = context.splitFactors[cascadeNumber + 1];
    // The light's right, up and shining axes are columns 0-2 of its
    // local-to-world matrix.
    const float* m = context.light->localToWorld;
    input.lightRight = {m[0], m[1], m[2]};
    input.lightUp = {m[4], m[5], m[6]};
    input.lightDirection = {m[8], m[9], m[10]};
    return ShadowCascade_Fit(input, tileWidth, tileHeight, receivers, cascade,
                             context.cascadeSpheres[cascadeNumber]);
}

// Runs in the gather job and turns the light and its casters into matrices. Order matters: bounds
// of shared casters and receivers are merged first, since the cascade fit depends on them; then
// the branch for the light type builds the views; the receiver groups come last because they need
// the split count.
void ShadowMap_GatherAndFit(ShadowMapContext* context) {
    const LightSettings* light = context->light;
    // The light's position and forward axis are columns 3 and 2 of its
    // local-to-world matrix.
    for (int i = 0; i < 3; ++i) {
        context->position[i] = light->localToWorld[12 + i];
        context->direction[i] = light->localToWorld[8 + i];
    }
    context->shadowType = light->shadow.shadowType;
    context->depthBias = light->shadow.shadowParam[kShadowBias];
    context->normalBias = light->shadow.shadowParam[kShadowNormalBias];
    context->nearPlane = light->shadow.shadowParam[kShadowNearPlane];
    context->lightType = light->type;
    // A point or spot light of no range lights nothing, so it casts no
    // shadow; it still gets the smallest range culling keeps, so that its
    // projections and constants hold no infinity.
    const bool noRange = context->lightType != 1 && !(light->range > 0.0f);
    context->range = noRange ? kLightCullMinRange : light->range;

    MinMaxBox receiverBounds = Bounds_Empty();
    LabeledArray<CenterExtentBox> boxes;
    LabeledArray_Init(boxes, context->refHeader.label);
    if (!noRange) ShadowMap_GatherSharedCasters(context, &receiverBounds, &boxes);
    const int32_t receiverCount = noRange ? 0 : context->receiverCount;
    for (int32_t r = 0; r < receiverCount; ++r) {
        const int32_t index = context->receivers[r];
        // An index past the item source names no item.
        if (index < 0 || static_cast<uint32_t>(index) >= context->itemSource.count) continue;
        const MinMaxBox grown = ShadowBox_MinMax(context->itemSource.boxes[index]);
        Bounds_MergeInto(&grown, 1, &receiverBounds);
    }

    // Cleared up front because a cascade that fails to fit is skipped below and keeps this cleared
    // matrix.
    ShadowTextureMatrices_Clear(context->worldToShadow, context->linearDepth != 0);
    // One byte per shared range, starting at 1. The directional and point branches pass these
    // bytes on to be assigned per split; the spot branch leaves them as they are. Their number is
    // also used as the number of boxes, so the gathering must produce one box for each shared
    // range.
    if (!context->sharedRanges.empty() || receiverCount > 0)
        LabeledArray_ResizeFill(context->sharedSplitBytes, context->sharedRanges.size(), uint8_t{1});

    if (context->lightType == 1) {
        const ShadowCascadeGrid grid =
            ShadowCascadeGrid_Make(context->configuredCascades, context->width, context->height);
        context->grid = grid;
        context->cascadeCount = 0;
        for (int32_t row = 0; row < grid.rows; ++row) {
            for (int32_t column = 0; column < grid.columns; ++column) {
                // Cascades are numbered row by row, and a disabled one still counts, so that
                // cascade numbers keep matching their tiles and split factors.
                const int32_t c = context->cascadeCount++;
                ShadowCascade& cascade = context->cascades[c];
                ShadowCascade_Reset(&cascade);
                cascade.enabled =
                    ShadowCascade_Fit(*context, c, grid.tileWidth, grid.tileHeight, receiverBounds, &cascade);
                if (cascade.enabled == 0) continue;
                float atlas[16], viewProjection[16];
                ShadowAtlas_TextureTransform(grid, row, column, atlas);
                // Read from right to left, the product takes a world position into the light's
                // view, then its clip space, then the cascade's tile in the atlas.
                Matrix4x4_Multiply(cascade.projection, cascade.view, viewProjection);
                Matrix4x4_Multiply(atlas, viewProjection, context->worldToShadow[c]);
            }
        }
        ShadowCulling_AssignCascades(context->sharedSplitBytes.data, boxes.data,
                                     static_cast<uint32_t>(context->sharedSplitBytes.size()),
                                     context->cascades, context->cascadeCount);
    } else if (context->lightType == 2) {
        const float nearDistance = ShadowMap_NearDistance(context->range, context->nearPlane);
        for (int32_t face = 0; face < 6; ++face) {
            ShadowCubeFace_View(face, context->position, context->faceViews[face]);
            // A quarter turn of view per face: the cone term of 90 degrees.
            ShadowSingleView_Projection(1.0f, context->range, nearDistance, context->faceProjections[face]);
        }
        ShadowCulling_AssignCubeFaces(context->sharedSplitBytes.data, boxes.data,
                                      static_cast<uint32_t>(context->sharedSplitBytes.size()),
                                      context->faceViews, context->faceProjections);
    } else {
        // The light looks down its negative z axis.
        std::memcpy(context->singleView, light->worldToLocal, sizeof(context->singleView));
        // Negates the third row, elements 2, 6, 10 and 14. A point 5 units along the light's
        // shining axis then has view z = -5, the same convention as the cube faces.
        for (int c = 0; c < 4; ++c) context->singleView[4 * c + 2] = -context->singleView[4 * c + 2];
        const float nearDistance = ShadowMap_NearDistance(context->range, context->nearPlane);
        ShadowSingleView_Projection(light->spotCotangent, context->range, nearDistance,
                                    context->singleProjection);
        const ShadowCascadeGrid single{1, 1, context->width, context->height};
        float bias[16], viewProjection[16], projection[16];
        ShadowAtlas_TextureTransform(single, 0, 0, bias);
        // Works on a copy: the linear depth row goes into the sampling matrix alone, and
        // singleProjection keeps its ordinary depth.
        std::memcpy(projection, context->singleProjection, sizeof projection);
        if (context->linearDepth != 0)
            ShadowSingleView_LinearDepthRow(nearDistance, context->range, projection);
        Matrix4x4_Multiply(projection, context->singleView, viewProjection);
        Matrix4x4_Multiply(bias, viewProjection, context->worldToShadow[0]);
    }
    LabeledArray_FreeAndReset(boxes);

    // The receivers' own casters are gathered per split when the map is drawn.
    if (receiverCount > 0) {
        // For a directional light this count is cascadeCount, which the loop above has just set.
        const int32_t splits = ShadowMap_SplitCount(*context);
        ShadowCulling_BuildGroups(&context->casterGroups, nullptr, context->receivers, context->receiverCount,
                                  splits);
    }
}

// A directional light's count is zero until the gather job has run, or at least not yet valid, so
// wait for gatherFence before asking.
int32_t ShadowMap_SplitCount(const ShadowMapContext& context) {
    if (context.lightType == 2) return 6;
    if (context.lightType == 1) return context.cascadeCount;
    return 1;
}

namespace {

// Shared ranges go to every split; a split's own ranges are null when splitRanges has no element
// for it.
ShadowSplitRanges SplitRangesOf(const ShadowMapContext& context, int32_t split) {
    const bool hasOwn = split >= 0 && static_cast<uint64_t>(split) < context.splitRanges.size();
    return {&context.sharedRanges, &context.sharedSplitBytes, hasOwn ? &context.splitRanges[split] : nullptr};
}

}  // namespace

// Fills jobCounts per split and returns the sum, the number of jobs the caller must make room for.
// Shared ranges count again in each split: with 10 shared and 3 of its own, split 0 is sized for
// 13 ranges, while a split without its own is sized for 10.
uint32_t ShadowMap_CountDrawJobs(const ShadowMapContext& context, int32_t splitCount, uint32_t deviceMaximum,
                                 uint32_t* jobCounts) {
    uint32_t total = 0;
    for (int32_t s = 0; s < splitCount; ++s) {
        const ShadowSplitRanges ranges = SplitRangesOf(context, s);
        const size_t count = ranges.sharedRanges->size() + (ranges.ownRanges ? ranges.ownRanges->size() : 0);
        jobCounts[s] = ShadowMap_DrawJobCount(count, deviceMaximum);
        total += jobCounts[s];
    }
    return total;
}

// Needs the counts from ShadowMap_CountDrawJobs, with the context's ranges unchanged since. Jobs
// are packed without gaps: counts 2, 0, 3 put split 0 at index 0 and split 2 at index 2.
void ShadowMap_CreateDrawJobs(const ShadowMapContext& context, const uint32_t* jobCounts, int32_t splitCount,
                              uint8_t perDrawOption, ShadowDrawJob* jobs) {
    for (int32_t s = 0; s < splitCount; ++s) {
        if (jobCounts[s] == 0) continue;
        ShadowMap_CreateDrawJobs(SplitRangesOf(context, s), s, perDrawOption, jobCounts[s], jobs);
        jobs += jobCounts[s];
    }
}

// Reads position, direction, range and type as the gather job left them. Directional and spot
// lights write slot 34 alone; point lights add slots 42, 43 and 53.
void ShadowMap_SetLightConstants(GlobalConstantBlock* block, const ShadowMapContext& context,
                                 bool doubleBias) {
    const auto write = [block](int slot, const float* value4) {
        ShadowConstants_WriteSlot(block, slot, value4);
    };
    const float* p = context.position;
    const float* d = context.direction;
    if (context.lightType == 1) {
        // Negated to point towards the light. The fourth component tells the cases apart: 0 for a
        // direction, 1 for a position.
        const float direction[4] = {-d[0], -d[1], -d[2], 0.0f};
        write(34, direction);
    } else {
        const float position[4] = {p[0], p[1], p[2], 1.0f};
        write(34, position);
    }
    if (context.lightType != 2) return;
    // No range: the smallest one culling keeps, never a division by zero.
    const float range = context.range > 0.0f ? context.range : kLightCullMinRange;
    const float positionRange[4] = {p[0], p[1], p[2], kShadowClearDepth / range};
    write(42, positionRange);
    const float f = range * kShadowPointFarFactor;
    const float n = ShadowMap_NearDistance(range, context.nearPlane);
    // The first two terms are the depth row of a projection looking down -z. With n = 1 and f = 5
    // both are -1.25: z = -1 gives 0, and z = -5 gives 5, which divided by 5 is 1.
    const float depth[4] = {f / (n - f), n * f / (n - f), context.depthBias, kShadowPointDepthScale};
    write(43, depth);
    const float bias[4] = {doubleBias ? 2.0f * context.depthBias : context.depthBias, 0.0f, 0.0f, 0.0f};
    write(53, bias);
}

// The release must come last, as it may destroy the context if the caller has already let go.
void ShadowMap_GatherJob(void* data) {
    auto* context = static_cast<ShadowMapContext*>(data);
    ShadowMap_GatherAndFit(context);
    RefCounted_Release(&context->refHeader);
}

}  // namespace orrery
