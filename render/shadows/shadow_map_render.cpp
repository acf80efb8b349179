/*
 * Draws one light's casters into a pooled texture and hands that texture to the caller.
 * ShadowMap_Render takes the texture, waits for the gather job, writes the light's constants,
 * collects each split's own casters and builds the draw jobs. It then passes them in a SplitRender
 * to one of three loops: cube faces, cascades or a single view. Each loop sends event 4 before a
 * split's draws and event 5 after them, while events 0 and 1 frame the whole map. The view mode,
 * the cube flag and the casters' constants belong to the caller, so each is saved before it is
 * changed and put back afterwards.
 */
#include "render/shadows/shadow_map_render.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "gfx/passes/temporary_target_pool.h"
#include "gfx/render_target_texture.h"
#include "gfx/targets/render_target_setup.h"
#include "gfx/targets/render_texture_target.h"
#include "image/texture_format_table.h"
#include "render/device/device_matrix.h"
#include "render/device/render_device_state.h"
#include "render/shadows/shadow_map_prepare.h"
#include "render/state/builtin_value_writers.h"
#include "services/jobs/job_queue.h"
#include "render/shadows/light_command_buffers.h"

namespace orrery {

// The range checks keep a bad split from taking another type's bit: unchecked, cube face 6 would
// give 0x40, which is cascade 0, and cascade 4 would give 0x400, the single-view bit. Out-of-range
// splits get an empty mask instead. Other light types ignore the split number.
ShadowSplitMask ShadowSplitMask_ForSplit(int32_t lightType, int32_t split) {
    if (lightType == 2) return split >= 0 && split < 6 ? 1u << split : 0u;
    if (lightType == 1) return split >= 0 && split < 4 ? 0x40u << split : 0u;
    return kShadowSplitSingle;
}

// Types not listed, unknown values included, fall to the single-view bit, so the begin and end
// events never carry an empty mask.
ShadowSplitMask ShadowSplitMask_Whole(int32_t lightType) {
    switch (lightType) {
        case 2:
            return kShadowSplitCubeFaces;
        case 1:
            return kShadowSplitCascades;
        case 3:
        case 4:
        case 7:
            return kShadowSplitWholeOther;
        default:
            return kShadowSplitSingle;
    }
}

// One instance for the whole process, built on the first call. The reference is mutable, so a
// write through it affects later renders until a reset.
ShadowRenderSettings& ShadowRenderSettings_Get() {
    static ShadowRenderSettings settings;
    return settings;
}

// Assigns over the same object, so references obtained earlier stay valid and see the defaults.
void ShadowRenderSettings_Reset() { ShadowRenderSettings_Get() = ShadowRenderSettings{}; }

// Gives a bit index, not a mask. Mode 0 and unknown modes give -1, which must be tested before the
// value is used as a shift count.
int RenderState_ViewModeBit(int32_t viewMode) {
    switch (viewMode) {
        case 1:
            return kFeatureSinglePassMethod1;
        case 2:
            return kFeatureSinglePassMethod2;
        case 3:
            return kFeatureSinglePassMethod3;
        default:
            return -1;
    }
}

namespace {

// The shift binds tighter than the &, so this isolates one bit. The index must not be negative.
bool FlagBit(const GlobalRenderState* state, int bit) { return (*state->featureBits >> bit & 1u) != 0; }
void SetFlagBit(GlobalRenderState* state, int bit, bool on) {
    if (on)
        *state->featureBits |= 1ull << bit;
    else
        *state->featureBits &= ~(1ull << bit);
}

// Slots 110-112 and bit 50, which the casters' constants change per split.
struct CasterStateSave {
    float slots[3][4];
    bool cubeBit;
};
// Must run before ShadowCasterConstants_Set, which overwrites everything saved here. Each slot is
// four floats, hence 16 bytes.
CasterStateSave CasterState_Save(GlobalConstantBlock* block, const GlobalRenderState* state) {
    CasterStateSave save{};
    for (int i = 0; i < 3; ++i) std::memcpy(save.slots[i], GlobalConstantBlock_Vector(block, 110 + i), 16);
    save.cubeBit = FlagBit(state, kRenderStateCubeCasterBit);
    return save;
}
// Goes through ShadowConstants_WriteSlot and not a plain copy, because that write also marks the
// slot dirty.
void CasterState_Restore(const CasterStateSave& save, GlobalConstantBlock* block, GlobalRenderState* state) {
    for (int i = 0; i < 3; ++i) ShadowConstants_WriteSlot(block, 110 + i, save.slots[i]);
    SetFlagBit(state, kRenderStateCubeCasterBit, save.cubeBit);
}

// What one ShadowMap_Render call holds while it draws the splits.
struct SplitRender {
    // The pointers are borrowed: the job arrays live in ShadowMap_Render's frame, so this struct
    // must not outlive that call.
    ShadowMapContext* context;
    GlobalRenderState* state;
    GraphicsDevice* device;
    GlobalConstantBlock* block;
    RenderTargetTexture* texture;
    uint32_t targetFlags;
    // One flat array for all splits. Split s owns jobCounts[s] entries starting at firstJob[s].
    ShadowDrawJob** jobs;
    const uint32_t* jobCounts;
    const uint32_t* firstJob;  // per split
    int32_t splitCount;
    uint32_t totalJobs;
};

// Every call comes after the casters have been gathered, so the item list passed along is already
// complete for this render.
void Event(const SplitRender& r, int32_t event, ShadowSplitMask mask) {
    LightCommandBuffers_Execute(r.context->commandBuffers, event, mask, r.state, &r.context->casterItems);
}

// Binding comes first because the clear acts on whatever is bound. A face of -1 is passed for maps
// that are not cubes; a cascade atlas is therefore cleared once as a whole, and a cube once per
// face.
void BindAndClear(const SplitRender& r, int32_t face) {
    RenderTextureTarget target(r.texture);
    RenderTargetSetup setup{};
    BindRenderTargetsChecked(&setup, &target, 0, face, -1, r.targetFlags);
    BindRenderTargets(setup, &target, r.targetFlags);
    r.device->Clear(7, kShadowClearColour, kShadowClearDepth, 0);
}

// The combining step receives only the device, so both matrices must already be stored there when
// it runs.
void SetViewProjection(const SplitRender& r, const float* projection, const float* view) {
    RenderDevice_SetProjectionMatrix(r.device, projection);
    RenderDevice_SetViewMatrix(r.device, view);
    Device_CombineViewProjection(r.device);
}

// The first test also protects the array read: the callers walk fixed faces or grid tiles, while
// jobCounts holds just splitCount entries. A split without jobs leaves the device alone.
void RunSplitJobs(const SplitRender& r, int32_t split) {
    if (split >= r.splitCount || r.jobCounts[split] == 0) return;
    ShadowDrawJob* const* jobs = r.jobs + r.firstJob[split];
    ShadowDrawJobs_ResetState(jobs, r.jobCounts[split]);
    r.device->RunRenderJobs(static_cast<int32_t>(r.jobCounts[split]), ShadowDrawJob_Run,
                            reinterpret_cast<RenderJobRecord* const*>(jobs), r.context,
                            &r.context->gatherFence);
}

// Hands over the jobs of all splits, not just the current one, and is called after each target
// binding.
void SetPerDrawData(const SplitRender& r) {
    ShadowDrawJobs_SetPerDrawData(r.device, r.jobs, r.jobCounts, r.splitCount);
}

// The constants are saved and restored inside the loop, so each face starts from the caller's
// values. Event 0 is sent on face 0 only, once a target is bound and cleared, and names all six
// faces.
void RenderCubeFaces(const SplitRender& r) {
    ShadowMapContext& c = *r.context;
    for (int32_t face = 0; face < 6; ++face) {
        const ShadowSplitMask bit = 1u << face;
        BindAndClear(r, face);
        SetPerDrawData(r);
        if (face == 0) Event(r, 0, kShadowSplitCubeFaces);
        const CasterStateSave save = CasterState_Save(r.block, r.state);
        // A cube face passes the light's position and no view, so the depth row falls back to that
        // of the identity matrix.
        ShadowCasterConstants_Set(r.state, r.block, 1, nullptr, c.position);
        SetViewProjection(r, c.faceProjections[face], c.faceViews[face]);
        Event(r, 4, bit);
        RunSplitJobs(r, face);
        Event(r, 5, bit);
        CasterState_Restore(save, r.block, r.state);
    }
}

// The normal bias of a cascade, raised for filtered soft shadows.
float CascadeNormalBias(const ShadowMapContext& c) {
    // Every condition must hold for the raise; a nonzero overrideFlag alone prevents it. A normal
    // bias of 0.5 then becomes 0.75, and otherwise stays 0.5.
    const ShadowRenderSettings& settings = ShadowRenderSettings_Get();
    const bool soft = c.shadowType == 2 && settings.softShadows != 0 && c.qualityFlags[0] != 0 &&
                      c.qualityFlags[1] != 0 && c.qualityFlags[2] != 0 && settings.overrideFlag == 0 &&
                      c.filterSampleCount >= 2 && c.filterRadius > 0.0f;
    return soft ? c.normalBias * kShadowSoftNormalBiasFactor : c.normalBias;
}

void RenderCascades(const SplitRender& r) {
    ShadowMapContext& c = *r.context;
    BindAndClear(r, -1);
    SetPerDrawData(r);
    Event(r, 0, kShadowSplitCascades);
    const CasterStateSave save = CasterState_Save(r.block, r.state);
    const ShadowCascadeGrid& grid = c.grid;
    const float normalBias = CascadeNormalBias(c);
    bool drawn = false;
    int32_t cascade = 0;
    for (int32_t row = 0, y = 0; row < grid.rows; ++row, y += grid.tileHeight) {
        // The cascade index and x advance in the loop header, so a skipped tile still uses up its
        // place. In a 2 by 2 grid of 1024-texel tiles, cascade 3 lands at (1024, 1024) whether or
        // not the earlier ones are enabled.
        for (int32_t column = 0, x = 0; column < grid.columns; ++column, x += grid.tileWidth, ++cascade) {
            // A grid can have more tiles than there are cascades, and the record array and the
            // mask bits have room for kShadowMaxCascades at most.
            if (cascade >= c.cascadeCount || cascade >= kShadowMaxCascades) continue;
            const ShadowCascade& record = c.cascades[cascade];
            if (record.enabled == 0) continue;  // its tile keeps the clear value
            drawn = true;
            SetViewProjection(r, record.projection, record.view);
            ShadowCasterConstants_Set(r.state, r.block, 0, record.view, nullptr);
            // With a depth bias of 0.25 and a projection element of -0.5 the first term is 0.125;
            // the minus sign turns a negative depth scale into a positive bias. A normal bias of
            // 0.5 with a fitted size of 10 by 20 gives 10 in the third.
            const float bias[4] = {-c.depthBias * record.projection[10], 1.0f,
                                   normalBias * std::max(record.fittedWidth, record.fittedHeight), 0.0f};
            ShadowConstants_WriteSlot(r.block, 53, bias);
            RenderDevice_SetViewport(r.device, RectInt{x, y, grid.tileWidth, grid.tileHeight});
            // One cascade keeps a one-texel border at the clear value.
            const bool scissor = c.configuredCascades == 1;
            if (scissor)
                r.device->SetScissorRect(
                    DeviceViewport{x + 1, y + 1, grid.tileWidth - 2, grid.tileHeight - 2});
            const ShadowSplitMask bit = 0x40u << cascade;
            Event(r, 4, bit);
            RunSplitJobs(r, cascade);
            Event(r, 5, bit);
            // Lifted after event 5, so that event's commands are clipped too, and before the next
            // tile, which needs other bounds.
            if (scissor) r.device->DisableScissor();
        }
    }
    // Slots 110 to 112 and bit 50 are written only for enabled cascades, so without one there is
    // nothing to put back.
    if (drawn) CasterState_Restore(save, r.block, r.state);
}

// The only view counts as split 0 when its jobs are run. The begin event uses the whole-map mask,
// which for types 3, 4 and 7 differs from the view's own.
void RenderSingleView(const SplitRender& r) {
    ShadowMapContext& c = *r.context;
    BindAndClear(r, -1);
    SetPerDrawData(r);
    Event(r, 0, ShadowSplitMask_Whole(c.lightType));
    SetViewProjection(r, c.singleProjection, c.singleView);
    const CasterStateSave save = CasterState_Save(r.block, r.state);
    ShadowCasterConstants_Set(r.state, r.block, 0, c.singleView, nullptr);
    // The doubling and the factor multiply: a bias of 0.1 with both doubleBias and alternateBias
    // set gives 0.1 x 2 x 2 = 0.4.
    const float depthBias = ShadowRenderSettings_Get().doubleBias != 0 ? 2.0f * c.depthBias : c.depthBias;
    const float factor = c.alternateBias != 0 ? kShadowAlternateBiasFactor : kShadowClearDepth;
    const float bias[4] = {depthBias * factor, 0.0f, 0.0f, 0.0f};
    ShadowConstants_WriteSlot(r.block, 53, bias);
    Event(r, 4, kShadowSplitSingle);
    RunSplitJobs(r, 0);
    Event(r, 5, kShadowSplitSingle);
    CasterState_Restore(save, r.block, r.state);
}

}  // namespace

void ShadowConstants_WriteSlot(GlobalConstantBlock* block, int slot, const float* value4) {
    GlobalConstantBlock_WriteVector(block, BuiltinVectorId(static_cast<uint32_t>(slot)), value4);
}

// The sign is tested before the cast, since a negative format would turn into a huge unsigned
// index. The range test then keeps the table lookup within the table.
int32_t ShadowMap_TextureDepthFormat(int32_t shadowDepthFormat) {
    if (shadowDepthFormat > 0 && uint32_t(shadowDepthFormat) < kTextureFormatCount &&
        TextureFormat_IsDepthOrStencil(uint32_t(shadowDepthFormat)))
        return shadowDepthFormat;
    return static_cast<int32_t>(GetGraphicsDeviceCapabilities().defaultDepthFormat);
}

void ShadowCasterConstants_Set(GlobalRenderState* state, GlobalConstantBlock* block, uint8_t isCube,
                               const float* view16, const float* lightPosition3) {
    const float position[4] = {lightPosition3 ? lightPosition3[0] : 0.0f,
                               lightPosition3 ? lightPosition3[1] : 0.0f,
                               lightPosition3 ? lightPosition3[2] : 0.0f, 1.0f};
    // Row 2 of a column-major view: elements 2, 6, 10, 14.
    const float depthRow[4] = {view16 ? view16[2] : 0.0f, view16 ? view16[6] : 0.0f,
                               view16 ? view16[10] : 1.0f, view16 ? view16[14] : 0.0f};
    const float cube[4] = {isCube != 0 ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f};
    ShadowConstants_WriteSlot(block, 110, position);
    ShadowConstants_WriteSlot(block, 111, depthRow);
    ShadowConstants_WriteSlot(block, 112, cube);
    // A null state is allowed; the three constants are written all the same.
    if (state != nullptr) SetFlagBit(state, kRenderStateCubeCasterBit, isCube != 0);
}

// Works in two passes: first a producer list per caster group, then each producer appends items to
// the context's shared array. Every new item's draws are recorded in the range list of its split.
// A group's index is its split's index, and the producer gets it as the bit 1 << split.
void ShadowMap_GatherSplitCasters(ShadowMapContext* context) {
    const auto groups = static_cast<uint32_t>(context->casterGroups.size());
    const uint16_t label = context->refHeader.label;
    ShadowTempArray<LabeledArray<ShadowCasterProducer>> lists(groups);
    size_t total = 0;
    for (uint32_t g = 0; g < groups; ++g) {
        new (&lists[g]) LabeledArray<ShadowCasterProducer>();
        LabeledArray_Init(lists[g], label);
        // Without producers or boxes the lists stay empty, yet the code below still clears the old
        // ranges.
        if (context->visibleObjects.producers != nullptr && context->itemSource.boxes != nullptr)
            CullingService_FillGroupList(&lists[g], context->visibleObjects, context->casterGroups[g]);
        total += lists[g].size();
    }
    int32_t count = std::clamp<int32_t>(context->itemCount, 0, int32_t(context->casterItems.size()));
    LabeledArray_Resize(context->casterItems, uint64_t(count));
    // Counts one item per producer. That is an estimate, as a producer may append several.
    LabeledArray_Reserve(context->casterItems, total + uint64_t(count), false);

    ScratchAllocator scratch;
    ScratchAllocator_Init(&scratch, kShadowScratchBytes, context->scratchArea);

    // Lists beyond the new group count are freed before the resize drops them. Going from three
    // splits to two frees list 2 and keeps two; going from none to two initialises both.
    for (uint64_t s = groups; s < context->splitRanges.size(); ++s)
        LabeledArray_FreeAndReset(context->splitRanges[s]);
    const uint64_t had = std::min<uint64_t>(context->splitRanges.size(), groups);
    LabeledArray_Resize(context->splitRanges, groups);
    for (uint64_t s = had; s < groups; ++s) LabeledArray_Init(context->splitRanges[s], label);
    // The items stay between gatherings, but a split's ranges are this
    // gathering's: ranges kept from the last one would draw its casters twice.
    for (uint64_t s = 0; s < had; ++s) LabeledArray_Resize(context->splitRanges[s], 0);

    for (uint32_t split = 0; split < groups; ++split) {
        for (const ShadowCasterProducer& producer : lists[split]) {
            const int32_t produced = producer.produceItems(producer.object, &context->casterItems, count,
                                                           &context->itemSource, 0, 1u << split, &scratch);
            // Only items the producer really appended are taken.
            const int32_t made = std::clamp<int32_t>(produced, count, int32_t(context->casterItems.size()));
            // If three items existed, the array now holds five and the producer reports ten, items
            // 3 and 4 are taken. A report below the old count takes none.
            for (int32_t item = count; item < made; ++item)
                ShadowCasters_AddItemDraws(&context->splitRanges[split], &context->draws,
                                           context->casterItems[uint64_t(item)], uint32_t(item),
                                           context->camera.passLookup);
            count = made;
        }
        LabeledArray_FreeAndReset(lists[split]);
    }
    // Stored so that the next gathering appends after these items.
    context->itemCount = count;
}

RenderTargetTexture* ShadowMap_Render(ShadowMapContext* context, GlobalRenderState* state,
                                      uint32_t targetFlags) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (context == nullptr || state == nullptr || device == nullptr) return nullptr;
    const ShadowRenderSettings& settings = ShadowRenderSettings_Get();

    // 1-3: the texture, before anything on the device changes.
    const int32_t depthFormat = settings.depthFormatOverride == 90 ? 90 : context->depthFormat;
    // The depth format goes through the table check first. Light type 2 asks for dimension 4, the
    // cube layout, and every other type for 2.
    RenderTargetTexture* texture = TempRenderTexture_Acquire(
        context->width, context->height, 1, ShadowMap_TextureDepthFormat(depthFormat), context->colourFormat,
        context->colourTarget, 0, 1, 0, settings.shadowTextureOption != 0 ? 0 : 2,
        context->lightType == 2 ? 4 : 2);
    if (texture == nullptr) return nullptr;
    // Filtering is off only when the quality option is off and the shadow type is below 2; either
    // one alone keeps it on.
    const bool filtered = !(settings.qualityFilterOption == 0 && context->shadowType < 2);
    texture->SetName(kShadowMapTextureName);
    texture->sampler.filterMode = filtered ? 1 : 0;
    texture->UpdateSampler();
    // Surfaces are made only if the pooled texture has none. On failure the texture goes back to
    // the pool, as the caller gets null and could not release it.
    if (!texture->HasSurfaces() && !RenderTargetTexture_CreateSurfaces(texture)) {
        TempRenderTexture_Release(texture);
        return nullptr;
    }

    // 4-7: what the gather job wrote, the light's constants, the split casters.
    if (context->gatherFence.job != nullptr) JobFence_Wait(JobSystem_Global(), context->gatherFence, 1);
    // Cleared after the wait, so a second render of this context does not wait on the finished job
    // again.
    context->gatherFence = JobFence{};
    const ShadowSplitMask whole = ShadowSplitMask_Whole(context->lightType);
    GlobalConstantBlock* block = device->GetGlobalConstantBlock();
    ShadowMap_SetLightConstants(block, *context, settings.doubleBias != 0);
    if (!context->casterGroups.empty()) ShadowMap_GatherSplitCasters(context);

    // 8-10: the draw jobs of every split.
    const int32_t splitCount = std::max(ShadowMap_SplitCount(*context), 0);
    ShadowTempArray<uint32_t> jobCounts{static_cast<size_t>(splitCount)};
    ShadowTempArray<uint32_t> firstJob{static_cast<size_t>(splitCount)};
    uint32_t totalJobs = 0;
    // The shared ranges count towards every split, so each split's jobs are sized for the shared
    // ranges plus its own. Job counts of 2, 0 and 3 give first jobs 0, 2 and 2 and a total of 5.
    for (int32_t s = 0; s < splitCount; ++s) {
        const size_t own =
            uint64_t(s) < context->splitRanges.size() ? context->splitRanges[uint64_t(s)].size() : 0;
        const size_t ranges = context->sharedRanges.size() + own;
        const uint32_t deviceMaximum =
            ranges != 0 ? uint32_t(std::max(device->GetJobCount(uint32_t(ranges), kShadowDeviceJobSizing), 1))
                        : 0;
        jobCounts[s] = ShadowMap_DrawJobCount(ranges, deviceMaximum);
        firstJob[s] = totalJobs;
        totalJobs += jobCounts[s];
    }
    ShadowTempArray<ShadowDrawJob> jobStorage(totalJobs);
    ShadowTempArray<ShadowDrawJob*> jobs(totalJobs);
    for (uint32_t j = 0; j < totalJobs; ++j) jobs[j] = new (&jobStorage[j]) ShadowDrawJob();
    ShadowMap_CreateDrawJobs(*context, jobCounts.data(), splitCount, settings.perDrawOption,
                             jobStorage.data());

    // 11-13: the splits with the device's view mode and cube flag switched.
    const int32_t viewMode = device->GetViewMode();
    const int viewModeBit = RenderState_ViewModeBit(viewMode);
    // Remembers the bit's own value, which need not agree with the device's view mode.
    const bool viewModeBitWasSet = viewModeBit >= 0 && FlagBit(state, viewModeBit);
    if (viewMode != 0) {
        device->SetViewMode(0);
        if (viewModeBit >= 0) SetFlagBit(state, viewModeBit, false);
    }
    const uint8_t cubeFlag = device->GetCubeFlag();
    device->SetCubeFlag(context->lightType == 2 ? 1 : 0);

    const SplitRender render{context,          state,       device,           block,           texture,
                             targetFlags | 6u, jobs.data(), jobCounts.data(), firstJob.data(), splitCount,
                             totalJobs};
    if (context->lightType == 2)
        RenderCubeFaces(render);
    else if (context->lightType == 1)
        RenderCascades(render);
    else
        RenderSingleView(render);

    device->SetCubeFlag(cubeFlag);
    // Sent while the view mode is still 0 but after the cube flag has been put back.
    Event(render, 1, whole);
    if (viewMode != 0) {
        device->SetViewMode(viewMode);
        if (viewModeBit >= 0) SetFlagBit(state, viewModeBit, viewModeBitWasSet);
    }

    // 14: the jobs are done with.
    for (uint32_t j = 0; j < totalJobs; ++j) {
        // The jobs were built by placement new in jobStorage, so their destructor has to be called
        // by hand.
        if (--jobs[j]->refCount == 0) jobs[j]->~ShadowDrawJob();
    }
    return texture;
}

}  // namespace orrery
