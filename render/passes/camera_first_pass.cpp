/*
 * Runs a camera's first pass: obtains and clears its render targets, then splits the pipeline's
 * entries into jobs that draw them. CameraFirstPass does the set-up on the calling thread, and
 * FirstPass_DrawItem is the body of each job. The jobs share the pipeline and the global shader
 * properties, but each has its own range of entries and its own copy of the keyword mask. The
 * camera's command buffers for the events before and after the pass run on either side of the
 * jobs.
 */
#include "render/passes/camera_first_pass.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "gfx/targets/render_target_setup.h"
#include "image/texture_format_table.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "render/device/global_render_flags.h"
#include "render/loop/render_loop_context.h"
#include "render/device/render_device_state.h"
#include "render/device/device_matrix.h"
#include "render/state/builtin_value_writers.h"
#include "render/state/shader_globals.h"
#include "render/device/global_render_state.h"
#include "services/jobs/job_queue.h"
#include "gfx/render_settings.h"

namespace orrery {

ORRERY_HOOK_SLOT(CameraFirstPassHooks, g_cameraFirstPassHooks, CameraFirstPass,
                 ORRERY_HOST_HOOK_FIELD(CameraFirstPassHooks, frameBegins,
                                        "a host's frame hook told each renderable camera's viewport as its first pass begins; without it nobody is told"))

namespace {

// Compared with the camera's clearFlags. Despite the name, colour is still cleared for such a
// camera; its depth and stencil are kept.
constexpr int32_t kClearNothing = 4;
constexpr int32_t kDefaultCompanionFormat = 8;

// Clears whatever targets are bound at the time, so the bind has to come first.
void ClearBound(Camera* camera, uint32_t clearFlags, GraphicsDevice* device) {
    float color[4];
    Camera_GetClearColor(camera, color);
    device->ClearAll(clearFlags, color, kFirstPassClearDepth, 0, -1);
}

}  // namespace

// A format outside the table, negative values included, is looked up as row 0. The table is built
// on the first call, and C++ makes that initialisation happen once even if several threads arrive
// together.
int32_t FirstPass_CompanionFormat(int32_t format) {
    // Float targets keep their range; every other base pairs with the
    // default colour format.
    static const auto table = [] {
        std::array<int32_t, kTextureFormatCount> t{};
        for (uint32_t i = 0; i < kTextureFormatCount; ++i)
            t[i] = TextureFormat_IsFloat(i) ? static_cast<int32_t>(i) : kDefaultCompanionFormat;
        return t;
    }();
    const uint32_t row = format >= 0 && static_cast<uint32_t>(format) < kTextureFormatCount
                             ? static_cast<uint32_t>(format)
                             : 0u;
    return table[row];
}

// Formats in target order. With a base that is not a float format and the HDR flag off, the result
// is base, base, 8, 8, 8; with the flag on, the third and fourth become kFirstPassFloatFormat.
// Without global render settings the base is 8.
void FirstPass_TargetFormats(int32_t formats[kFirstPassTargetCount]) {
    const int32_t base = g_globalRenderSettings != nullptr ? g_globalRenderSettings->defaultColorFormat : 8;
    const int32_t companion = FirstPass_CompanionFormat(base);
    const bool floatTargets = (GlobalRenderFlags() & kRenderFlagHdrCapture) != 0;
    formats[0] = formats[1] = base;
    formats[2] = formats[3] = floatTargets ? kFirstPassFloatFormat : companion;
    formats[4] = companion;
}

// Adding 1 after the division keeps the result above 0 and the number of jobs within jobCount. For
// 100 items, 4 jobs and a minimum of 10 it gives 100 / 4 + 1 = 26. A jobCount of 0 is treated as
// 1.
uint32_t FirstPass_ItemsPerJob(uint32_t itemCount, uint32_t jobCount, uint32_t minimum) {
    return std::max(minimum, itemCount / std::max(jobCount, 1u) + 1);
}

// Only the render state flags are taken from the caller's state. The camera state block is
// retained for the life of the job and released in the destructor; a null block is accepted.
FirstPassJob::FirstPassJob(const PassDrawState& caller, CameraStateBlock* block)
    : RefCountedObject(kPipelineLabel), state(kPipelineLabel), cameraState(block) {
    state.renderStateFlags = caller.renderStateFlags;
    if (cameraState != nullptr) RefCounted_Retain(&cameraState->refHeader);
}

FirstPassJob::~FirstPassJob() {
    if (cameraState != nullptr) RefCounted_Release(&cameraState->refHeader);
}

// outTargets needs room for kFirstPassTargetCount pointers: the fifth is set to null even when the
// pass has no fifth target. If the device, pipeline or camera is null, the function returns before
// writing to any output.
void CameraFirstPass(CameraPassPipeline* pipeline, Camera* camera, RenderTargetTexture** outTargets,
                     bool useCameraTarget, JobFence* outFence, FirstPassMode mode, int32_t* outCount,
                     DeviceSurfaceRecord* depthSurface) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr || pipeline == nullptr || camera == nullptr) return;
    // 1-2.
    const StateObjectHandle stencil = device->CreateStencilState(kFirstPassStencilBytes);
    int32_t formats[kFirstPassTargetCount];
    FirstPass_TargetFormats(formats);
    *outCount = kFirstPassTargetCount;
    RectF pixels{};
    Camera_GetPixelRectUnclamped(camera, &pixels, 0, true);
    // The cast drops the fraction, so a width of 100.7 pixels gives a target 100 wide.
    const auto width = static_cast<int32_t>(pixels.width);
    const auto height = static_cast<int32_t>(pixels.height);

    // 3: the targets.
    DeviceSurfaceRecord* colors[4] = {nullptr, nullptr, nullptr, nullptr};
    int32_t colorCount = 0;
    DeviceSurfaceRecord* fifth = nullptr;
    RenderLoopContext* loop = RenderLoopCurrent.context;
    const uint32_t targetFlags = camera->targetTexture != nullptr ? kFirstPassTargetFlagCameraKind : 0u;
    for (int32_t i = 0; i < *outCount; ++i) {
        outTargets[i] = nullptr;
        // The fourth target is the camera's own instead of a temporary one. A camera without a
        // target texture leaves a null pointer here, while the device's default colour surface is
        // what gets bound.
        if (useCameraTarget && i == 3) {
            outTargets[i] = camera->targetTexture;
            colors[colorCount++] = camera->targetTexture != nullptr
                                       ? camera->targetTexture->GetColorDeviceSurface()
                                       : device->GetDefaultColorSurface();
            continue;
        }
        if (i == 4 && mode.mode != 1) {
            *outCount = 4;  // no fifth target
            break;
        }
        RenderTargetTexture* target = loop != nullptr
                                          ? RenderLoopContext_GetTemporary(loop, kFirstPassSlots[i], width,
                                                                           height, 0, formats[i], targetFlags)
                                          : nullptr;
        // Reached without a render loop context or when no temporary could be had. The entry stays
        // null and is not bound, so readers of outTargets must expect nulls.
        if (target == nullptr) continue;
        target->SetName(kFirstPassTargetName);
        RenderTargetTexture_CreateSurfaces(target);
        outTargets[i] = target;
        if (i < 4)
            colors[colorCount++] = target->GetColorDeviceSurface();
        else
            fifth = target->GetColorDeviceSurface();
    }

    // 4-6: bind and clear.
    DeviceSurfaceRecord* depth = camera->depthSurface;
    // A depth surface passed by the caller takes the place of the camera's, for both binds below.
    if (depthSurface != nullptr) depth = depthSurface;
    const uint32_t clearFlags =
        camera->clearFlags == kClearNothing ? kClearColorOnly : kClearColorDepthStencil;
    RenderTargetSetup setup;
    BindRenderTargetsFull(&setup, colorCount, colors, depth, 0, -1, 0, 0);
    BindRenderTargets(setup, nullptr, 0);
    ClearBound(camera, clearFlags, device);
    if (useCameraTarget) {
        float color[4];
        Camera_GetClearColor(camera, color);
        Camera_Clear(camera, color, false);
        // A background camera leaves colour uncleared for its background.
        Camera_DrawBackground(camera);
    }
    // The fifth target is bound alone with the same depth surface and cleared in a step of its
    // own, so the camera's targets have to be bound again afterwards.
    if (fifth != nullptr) {
        RenderTargetSetup second;
        BindRenderTargetsFull(&second, 1, &fifth, depth, 0, -1, 0, 0);
        BindRenderTargets(second, nullptr, 0);
        ClearBound(camera, clearFlags, device);
    }
    CameraPassPipeline_BindCameraTargets(camera, kRebindCameraTargets);

    // 7-8: the camera's matrices, the frame hook and the event before.
    device->SetViewMatrix(pipeline->cameraState->worldToCamera);
    device->SetProjectionMatrix(pipeline->cameraState->projection);
    g_cameraFirstPassHooks.Call(&CameraFirstPassHooks::frameBegins, pipeline->viewport);
    GlobalRenderState* renderState = GlobalRenderState_Get();
    CameraCommandBuffers_Execute(camera, kFirstPassEventBefore, -1, renderState, pipeline->items->list);

    // 9: the culling, the depth parameters and the settings bit.
    if ((pipeline->flags & kPipelineFlagTargetPasses) == 0 && pipeline->cullingFence.job != nullptr) {
        // Runs before the entry count is read further down. The fence is then emptied, so a later
        // check of its job finds nothing to wait for.
        JobFence_Wait(JobSystem_Global(), pipeline->cullingFence, 1);
        pipeline->cullingFence = {};
    }
    const bool path22 = Camera_ResolveMode(camera) == kFirstPassRenderPath;
    const bool fieldSet =
        g_globalRenderSettings != nullptr && g_globalRenderSettings->screenShadowSetting != 0;
    pipeline->depthParameters[0] = path22 ? kFirstPassDepthParameter : 0.0f;
    pipeline->depthParameters[1] = fieldSet ? kFirstPassDepthParameterSet : kFirstPassDepthParameterUnset;
    const bool settingBit = (GlobalRenderFlags() & kRenderFlagPerItemFlags) != 0;
    // The old bit is removed before the present setting is put in, so a value from an earlier run
    // cannot linger.
    pipeline->flags = static_cast<uint8_t>((pipeline->flags & ~kPipelineFlagSettingCopy) |
                                           (settingBit ? kPipelineFlagSettingCopy : 0u));

    // 10-11: the jobs.
    const auto itemCount = static_cast<uint32_t>(pipeline->entries.count);
    // Clamped while still signed: a negative answer cast to unsigned would become a huge job
    // count.
    const auto jobAnswer = static_cast<uint32_t>(std::max(Device_GetJobCount(device, itemCount), 1));
    const uint32_t perJob = FirstPass_ItemsPerJob(itemCount, jobAnswer, device->GetJobMinimumItems());
    // Rounds up. 100 items at 26 each give (100 + 25) / 26 = 4 jobs. With no items there is still
    // one job with an empty range, so the access to the last job below stays in bounds.
    const uint32_t jobs = std::max(1u, (itemCount + perJob - 1) / perJob);
    auto** pointers = static_cast<RenderJobRecord**>(MemoryLabel_Allocate(
        size_t{jobs} * sizeof(RenderJobRecord*), 16, kPipelineLabel, __FILE__, __LINE__));
    PassDrawState callerState;
    callerState.renderStateFlags = *renderState->featureBits;
    // The camera vectors go into the global sheet here, on the thread that
    // owns it, not from the jobs, which may run on several threads at once.
    ShaderGlobals* globals = ShaderGlobals_Get();
    for (int i = 0; i < 2; ++i)
        GlobalProperties_SetVector(globals, kPipelineCameraVectorIds[i], pipeline->cameraVectors[i]);
    for (uint32_t k = 0; k < jobs; ++k) {
        void* memory = MemoryLabel_Allocate(sizeof(FirstPassJob), alignof(FirstPassJob), kPipelineLabel,
                                            __FILE__, __LINE__);
        auto* job = new (memory) FirstPassJob(callerState, pipeline->cameraState);
        job->stencilState = stencil;
        // Ranges are half-open and follow on from each other: 0 to 26, 26 to 52, 52 to 78, and 78
        // to 100, where the clamp shortens the last.
        job->firstItem = std::min(itemCount, k * perJob);
        job->endItem = std::min(itemCount, job->firstItem + perJob);
        job->mode = mode;
        // A copy, since draws may change the mask. Jobs running side by side would otherwise
        // disturb each other's keywords.
        job->keywords = *globals->keywords;
        pointers[k] = job;
    }
    Device_RunRenderJobs(device, static_cast<int32_t>(jobs), FirstPass_DrawItem, pointers, pipeline,
                         outFence);
    if (outFence != nullptr) *outFence = {};
    // The mask as one job after another would have left it.
    *globals->keywords = static_cast<FirstPassJob*>(pointers[jobs - 1])->keywords;

    // 12-13.
    CameraCommandBuffers_Execute(camera, kFirstPassEventAfter, -1, renderState, pipeline->items->list);
    // Drops this function's reference to each job. It has to follow the read of the last job's
    // keywords; the pointer array was allocated separately and is freed after it.
    for (uint32_t k = 0; k < jobs; ++k)
        RefCounted_Release(&static_cast<FirstPassJob*>(pointers[k])->refHeader);
    MemoryLabel_Release(pointers, kPipelineLabel, __FILE__, __LINE__);
}

// Draws one job's range of entries. It sets up its own batch context, probe slots and stencil
// state, then for each entry resolves the item, its probe data and its material before adding the
// draw. An entry that cannot be resolved is skipped and the rest go on.
void FirstPass_DrawItem(RenderJobRecord* record, void* data) {
    auto* job = static_cast<FirstPassJob*>(record);
    auto* pipeline = static_cast<CameraPassPipeline*>(data);
    DrawBatchContext context;
    DrawBatchContext_Init(&context, pipeline, pipeline->items->list, 0, 1, 0);
    // A job draws through its own device context and that context's block,
    // and its draws test its own copy of the keyword mask.
    if (job->deviceContext != nullptr) {
        context.device = job->deviceContext;
        context.block = job->deviceContext->GetGlobalConstantBlock();
    }
    // The properties are still the shared ones; only the keyword pointer leads to the job's copy.
    ShaderGlobals jobGlobals{ShaderGlobals_Get()->properties, &job->keywords};
    ShaderGlobals* globals = &jobGlobals;
    const JobKeywordScope drawKeywords(&job->keywords);
    ProbeVolumeScope probeScope;
    ProbeVolumeSlots_ApplyDefaults(&probeScope, pipeline, nullptr, context.block);
    ReflectionPairRecord reflection;
    ReflectionPairSlots_Reset(&reflection, nullptr, pipeline, context.block);
    GraphicsDevice* device = context.device;
    if (device != nullptr) device->ApplyStateObject(job->stencilState, 0);
    // The ambient slots hold nothing known yet: the first item writes its own.
    const float zeroAmbient[kAmbientVectorCount][4] = {};
    PassItemProbeState probes;
    PassItemProbes_Init(&probes, &context, globals, zeroAmbient, 0);
    // A probe source set on the pipeline's probes takes precedence over the pipeline's own query.
    const ProbeQuery* occlusionSource =
        pipeline->probes.probeSource != nullptr ? pipeline->probes.probeSource : &pipeline->probeQuery;
    const FirstPassItemServices& services = pipeline->itemServices;
    const uint32_t itemCount = PassItemList_Count(pipeline->items);
    for (uint32_t n = job->firstItem; n < job->endItem && n < pipeline->entries.count; ++n) {
        const PassDrawRecord& entry = pipeline->entries.data[n];
        // The index is tested for a negative value before the cast, and it must pass here because
        // the two lookups below use it unchecked.
        if (entry.itemIndex < 0 || static_cast<uint32_t>(entry.itemIndex) >= itemCount) continue;
        const DrawItemPassFields& fields = pipeline->items->fields[entry.itemIndex];
        const DrawItem& item = pipeline->items->list->items[static_cast<uint64_t>(entry.itemIndex)];
        PassItemValues values;
        values.hasItemValue = 1;
        values.itemValue = fields.packedValue;
        values.itemValueMode = fields.mode;
        // Both services are optional and are asked by n, the entry's position in the pass, not by
        // its item index. The values are filled from the item's fields first, so without a service
        // those stand; an unanswered cell stays at index -1.
        if (services.itemValues != nullptr) services.itemValues(n, &values, services.user);
        ProbeCellWeights cell{{}, -1, 0};
        if (services.itemCell != nullptr) services.itemCell(n, &cell, services.user);
        PassItemProbes_Apply(&probes, pipeline->probes, PassItem_AmbientRenderer(item, cell), values);
        float occlusion[4];
        ProbeData_BlendOcclusion(occlusion, occlusionSource, &cell);
        DrawBatchContext_SetVectorSlot47(&context, occlusion);
        // The entry's material slot, worked out from the slot fields if the pipeline has some. A
        // slot past the item's count gives a null material below, which skips the entry.
        const uint32_t slot = PassRecord_SlotIndex(
            pipeline->entrySlotFields.count != 0 ? pipeline->entrySlotFields.data : nullptr, n);
        const auto* material = slot < fields.materialSlotCount && fields.materialSlots != nullptr
                                   ? static_cast<const Material*>(fields.materialSlots[slot].material)
                                   : nullptr;
        // The item's pass: the first of its material's shader; a material
        // that cannot draw it adds nothing.
        if (material == nullptr || !DrawBatchContext_BeginItemPass(&context, material, 0, 0)) continue;
        // The slot also picks the sub-mesh, counted from the item's first: a first sub-mesh of 10
        // and slot 2 draw sub-mesh 12.
        DrawBatchContext_AddDraw(&context,
                                 {static_cast<uint32_t>(entry.itemIndex), fields.firstSubMesh + slot, 0});
    }
    // Draws may still be pending when the loop ends, so this must stay the last step, while the
    // scopes above are alive.
    DrawBatchContext_FlushPending(&context);
}

}  // namespace orrery
