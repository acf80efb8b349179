/*
 * Carries one camera through its multi-pass path. CameraPassPipeline_Run copies the visible
 * records into a reference-counted pipeline, lets the first pass fill the targets, publishes them
 * as global textures, and then runs the optional target passes, the lights, and either the combine
 * pass or the camera's command buffers. The passes communicate through the target array, the
 * pipeline's light target, the shader globals and the device's current target and matrices, so
 * their order matters. Code that draws with a unit projection saves and restores the matrices
 * around it. The ordering of draw records is defined here as well.
 */
#include "render/passes/camera_pass_pipeline.h"

#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "gfx/passes/temporary_target_pool.h"
#include "gfx/targets/render_target_setup.h"
#include "gfx/targets/render_texture_target.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "render/device/device_matrix.h"
#include "render/lighting/global_render_settings.h"
#include "render/lighting/light_setup.h"
#include "render/passes/camera_first_pass.h"
#include "render/passes/fullscreen_view_ray_quad.h"
#include "render/passes/pass_services.h"
#include "render/shadows/shadow_map_context.h"
#include "render/shadows/shadow_map_prepare.h"
#include "render/shadows/shadow_map_render.h"
#include "render/state/shader_globals.h"
#include "render/device/global_render_state.h"
#include "render/shadows/light_command_buffers.h"

namespace orrery {

// Nonzero lets a run publish the target size and texel vectors; at 0 the globals keep whatever
// they held.
uint8_t g_pipelinePerCameraConstants = 1;

namespace {

// A null texture becomes id 0, so callers can bind a target that was not made without testing for
// it.
uint32_t TextureId(const RenderTargetTexture* texture) {
    return texture != nullptr ? static_cast<uint32_t>(texture->instanceId) : 0u;
}

// A quad over [x0, x1] x [y0, y1] at depth z in the current projection.
void DrawQuad(GraphicsDevice* device, float x0, float y0, float x1, float y1, float z, uint32_t programKey) {
    device->ImmBegin(kImmediateQuads, programKey);
    // The corners go round the edge of the rectangle; swapping two of them would make the quad
    // cross itself.
    device->ImmVertex3(x0, y0, z);
    device->ImmVertex3(x0, y1, z);
    device->ImmVertex3(x1, y1, z);
    device->ImmVertex3(x1, y0, z);
    device->ImmEnd();
}

// Binds `target` alone, reads `source` under the first target id, and draws
// the unit square over it.
void DrawIntoTarget(GraphicsDevice* device, RenderTargetTexture* target, const RenderTargetTexture* source) {
    // With no target nothing is bound or drawn, and the device stays on the target it had.
    if (target == nullptr) return;
    RenderTextureTarget object(target);
    RenderTargetSetup setup;
    // The checked call fills the setup that the second call then binds, so the two must stay in
    // this order.
    BindRenderTargetsChecked(&setup, &object, 0, -1, 0, 0);
    BindRenderTargets(setup, &object, 0);
    // The binding outlasts this function: after pass B the first target id reads targets[1], not
    // targets[0].
    GlobalProperties_BindTexture(ShaderGlobals_Get(), kPipelineTargetIds[0], TextureId(source), 2);
    DeviceMatrixScope scope;
    DeviceMatrixScope_Begin(&scope, device);
    // Maps 0 to 1 onto the whole target, which is why the unit quad below covers it.
    Device_SetOrthoProjection01(kLightQuadNear, kLightQuadFar, device);
    DrawQuad(device, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0);
    DeviceMatrixScope_Restore(&scope);
}

// The light pass's target, with the camera's matrices: a shadow map drawn
// for a light leaves the device on the map.
void BindLightTarget(CameraPassPipeline* pipeline, GraphicsDevice* device) {
    if (pipeline->lightTarget == nullptr) return;
    RenderTextureTarget object(pipeline->lightTarget);
    RenderTargetSetup setup;
    BindRenderTargetsChecked(&setup, &object, 0, -1, 0, 0);
    BindRenderTargets(setup, &object, 0);
    // Uses the matrices copied into the pipeline when it was built, so the lights match the first
    // pass even if the camera has changed since.
    Device_LoadProjection(device, pipeline->cameraState->projection);
    Device_LoadViewMatrix(device, pipeline->cameraState->worldToCamera);
}

}  // namespace

CameraPassPipeline::CameraPassPipeline(Camera* owner, PassItemList* source)
    : RefCountedObject(kPipelineLabel), camera(owner), items(source) {
    // Paired with the release in the destructor; the list stays alive as long as the pipeline
    // does.
    PassItemList_Retain(items);
    LabeledArray_Init(entries, kPipelineLabel);
    LabeledArray_Init(entrySlotFields, kPipelineLabel);
    void* memory = MemoryLabel_Allocate(sizeof(CameraStateBlock), alignof(CameraStateBlock), kPipelineLabel,
                                        __FILE__, __LINE__);
    // A separate reference-counted block, because first-pass jobs hold a reference to it and may
    // drop theirs later than the pipeline does.
    cameraState = new (memory) CameraStateBlock(kPipelineLabel);
    std::memcpy(cameraState->worldToCamera, Camera_GetWorldToCamera(camera),
                sizeof(cameraState->worldToCamera));
    std::memcpy(cameraState->projection, Camera_GetProjection(camera), sizeof(cameraState->projection));
}

CameraPassPipeline::~CameraPassPipeline() {
    // Comes first, so that nothing is freed while the culling job is still running. A fence
    // without a job needs no wait.
    if (cullingFence.job != nullptr) JobFence_Wait(JobSystem_Global(), cullingFence, 1);
    LabeledArray_Free(entries);
    LabeledArray_Free(entrySlotFields);
    RefCounted_Release(&cameraState->refHeader);
    cameraState = nullptr;
    PassItemList_Release(items);
}

void CameraRenderRecord_Release(CameraPassPipeline* record) { RefCounted_Release(&record->refHeader); }

// Strict ordering for a sort: equal records compare false both ways. The queue key decides first,
// then the sorting order, and only ties go on to batching, distance and the remaining keys. The
// context's arrays are indexed by itemIndex, so they must cover each item the records name.
bool DrawOrder_Less(const DrawOrderContext* context, const DrawOrderRecord& a, const DrawOrderRecord& b) {
    if (a.queueKey != b.queueKey) return a.queueKey < b.queueKey;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    const bool batchA = context->batchWords[a.itemIndex] != 0;
    const bool batchB = context->batchWords[b.itemIndex] != 0;
    // Two batched items are ordered by material, batch key and sub key alone. Distance is left
    // out, so that items which can share a batch end up side by side.
    if (batchA && batchB) {
        if (a.materialKey != b.materialKey) return a.materialKey < b.materialKey;
        // Compared as signed numbers: a key of 0xFFFFFFFF counts as -1 and comes ahead of 0.
        const auto keyA = static_cast<int32_t>(context->batchKeys[a.itemIndex]);
        const auto keyB = static_cast<int32_t>(context->batchKeys[b.itemIndex]);
        if (keyA != keyB) return keyA < keyB;
        return context->subKeys[a.itemIndex] < context->subKeys[b.itemIndex];
    }
    // Within the same queue and sorting order, batched items come before the others.
    if (batchA != batchB) return batchA;
    if (context->distanceBuckets != 0) {
        // The top eight bits of a float are its sign and the upper seven bits of its exponent, so
        // each bucket spans a factor of four. Distances from 0.5 up to 2 share bucket 0x3F, from 2
        // up to 8 bucket 0x40, and from 8 up to 32 bucket 0x41. Nearer buckets go first, and
        // differences within a bucket give way to the state keys below. Negative distances carry
        // the sign bit and sort after positive ones.
        const uint32_t bucketA = std::bit_cast<uint32_t>(a.distance) >> 24;
        const uint32_t bucketB = std::bit_cast<uint32_t>(b.distance) >> 24;
        if (bucketA != bucketB) return bucketA < bucketB;
    }
    const uint32_t itemKeyA = context->secondaryItemKeys[a.itemIndex];
    const uint32_t itemKeyB = context->secondaryItemKeys[b.itemIndex];
    if (itemKeyA != itemKeyB) return itemKeyA < itemKeyB;
    if (a.materialKey != b.materialKey) return a.materialKey < b.materialKey;
    // From here the order is reversed: the larger secondary key goes first, and on a full tie the
    // larger distance.
    if (a.secondaryKey != b.secondaryKey) return a.secondaryKey > b.secondaryKey;
    return a.distance > b.distance;
}

void PipelineItems_Collect(LabeledArray<PassDrawRecord>* out, const PassDrawRecord* records, uint32_t count) {
    // Returns before touching records, so an empty range may come with a null pointer.
    if (count == 0) return;
    const uint64_t wanted = out->count + count;
    // Growing may move the storage, so records must not point into the array being extended.
    if (wanted > out->Capacity()) LabeledArray_Reserve(*out, wanted, false);
    std::memcpy(out->data + out->count, records, uint64_t{count} * sizeof(PassDrawRecord));
    out->count = wanted;
}

// Binds the camera's target texture, or a null target when it has none. The same flags go to the
// checking call and to the binding call.
void CameraPassPipeline_BindCameraTargets(Camera* camera, uint32_t flags) {
    RenderTargetSetup setup;
    if (camera->targetTexture != nullptr) {
        RenderTextureTarget target(camera->targetTexture);
        BindRenderTargetsChecked(&setup, &target, 0, -1, 0, flags);
        BindRenderTargets(setup, &target, flags);
        return;
    }
    BindRenderTargetsChecked(&setup, nullptr, 0, -1, 0, flags);
    BindRenderTargets(setup, nullptr, flags);
}

void CameraTargetPassA(CameraPassPipeline* /*pipeline*/, RenderTargetTexture** targets) {
    if (GraphicsDevice* device = GetGraphicsDevice()) DrawIntoTarget(device, targets[1], targets[0]);
}

// Reads what pass A drew into targets[1], so it has to run after it.
void CameraTargetPassB(CameraPassPipeline* /*pipeline*/, RenderTargetTexture** targets) {
    if (GraphicsDevice* device = GetGraphicsDevice()) DrawIntoTarget(device, targets[2], targets[1]);
}

void CameraCombinePass(CameraPassPipeline* pipeline, RenderTargetTexture** targets) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    // The light pass leaves the device on the light target, so the camera's own target must be
    // bound again before the quad is drawn.
    CameraPassPipeline_BindCameraTargets(pipeline->camera, 0);
    GlobalProperties_BindTexture(ShaderGlobals_Get(), kPipelineLightTargetId, TextureId(targets[3]), 2);
    DeviceMatrixScope scope;
    DeviceMatrixScope_Begin(&scope, device);
    Device_SetOrthoProjection01(kLightQuadNear, kLightQuadFar, device);
    DrawQuad(device, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0);
    DeviceMatrixScope_Restore(&scope);
}

// Draws one light into the bound light target. A light's cookie, shadow constants and range go
// into shared globals just before its draw, so lights cannot be interleaved. An entry without a
// record or a light is skipped before any of these change.
void LightPass_RenderLight(CameraPassPipeline* pipeline, const VisibleLightEntry& entry, Shader* shader,
                           GlobalRenderState* state) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr || entry.record == nullptr || entry.record->light == nullptr) return;
    const LightSettings* light = entry.record->light;
    ShaderGlobals* globals = ShaderGlobals_Get();
    Light_SetKeywordBits(light, globals);
    // The cookie, when its id still resolves.
    int32_t cookieId = light->linkedTexture;
    // The resolver takes the id by pointer, so it works on a local copy and the light's settings
    // stay as they are. An id of 0 or one that no longer resolves binds texture 0, which also
    // removes the previous light's cookie.
    EngineObject* cookie = cookieId != 0 ? ResolveInstanceId(&cookieId) : nullptr;
    GlobalProperties_BindTexture(globals, kLightCookieId,
                                 cookie != nullptr ? static_cast<uint32_t>(cookieId) : 0u, 2);
    RenderTargetTexture* shadowMap = nullptr;
    if (entry.record->castsShadows != 0 && entry.shadow != nullptr) {
        shadowMap = ShadowMap_Render(entry.shadow, state, 0);
        if (shadowMap != nullptr) {
            const ShadowMapContext* shadow = entry.shadow;
            float splits[5];
            // Turns the factors into distances between the first and last split: with splits at 1
            // and 101, a factor of 0.25 gives 26. Five edges bound four ranges.
            for (int i = 0; i < 5; ++i)
                splits[i] =
                    shadow->firstSplit + shadow->splitFactors[i] * (shadow->lastSplit - shadow->firstSplit);
            ShadowReceiver_SetCascadeConstants(device->GetGlobalConstantBlock(), shadow->worldToShadow,
                                               shadow->cascadeCount, splits, shadow->cascadeSpheres,
                                               state->featureBits);
            GlobalProperties_BindTexture(globals, kLightShadowMapId, TextureId(shadowMap), 2);
        }
        // Done even when no map came back, because the attempt may already have moved the device
        // to another target.
        BindLightTarget(pipeline, device);
    }
    const float range[4] = {light->range * kLightRangeFactor, 0.0f, 0.0f, 0.0f};
    GlobalProperties_SetVector(globals, kLightRangeId, range);
    // Every light draws through its pass, whichever shape it is drawn as.
    const bool hasPass = shader != nullptr && entry.pass >= 0 && entry.pass < shader->passes.count &&
                         entry.pass < kMaterialPassLimit;
    // The shader and the range are tested before the table is indexed. A pass outside the range
    // draws with state 0.
    const uint32_t passState = hasPass ? shader->passes.states[entry.pass] : 0u;
    device->ApplyPassState(passState, entry.pass);
    if (entry.fullScreen != 0) {
        DeviceMatrixScope scope;
        DeviceMatrixScope_Begin(&scope, device);
        Device_SetOrthoProjection01(kLightQuadNear, kLightQuadFar, device);
        // The quad is centred on 0.5; a half size of 0.5 would span exactly 0 to 1.
        DrawQuad(device, 0.5f - kLightQuadHalf, 0.5f - kLightQuadHalf, 0.5f + kLightQuadHalf,
                 0.5f + kLightQuadHalf, 0.0f, passState);
        DeviceMatrixScope_Restore(&scope);
    } else {
        const LightScreenRect& r = entry.record->eyeRects[0];
        LightVolume_Draw(device, pipeline->camera, entry.record, RectF{r.x, r.y, r.width, r.height}, shader,
                         entry.pass);
    }
    // Runs after every drawn light, shadowed or not, so that the next one does not inherit shadow
    // bits. The map is released only after the draw that samples it.
    RenderState_ClearShadowBits(state->featureBits);
    if (shadowMap != nullptr) TempRenderTexture_Release(shadowMap);
}

// A null list skips the pass altogether, its command buffers included. The extra light, when
// present, is drawn after the listed ones.
void CameraLightPass(CameraPassPipeline* pipeline, const LightPassList* lights, GlobalRenderState* state) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr || lights == nullptr) return;
    DeviceMatrixScope scope;
    DeviceMatrixScope_Begin(&scope, device);
    // With no light to draw the target is not bound here, and the command buffers start on
    // whatever the earlier passes left.
    if (lights->count != 0 || lights->extra != nullptr) BindLightTarget(pipeline, device);
    for (uint32_t i = 0; i < lights->count; ++i)
        LightPass_RenderLight(pipeline, lights->entries[i], lights->shader, state);
    if (lights->extra != nullptr) LightPass_RenderLight(pipeline, *lights->extra, lights->shader, state);
    const void* items = pipeline->items != nullptr ? pipeline->items->list : nullptr;
    LightCommandBuffers_Execute(lights->commandBuffers, kLightPassEventBegin, ~0u, state, items);
    LightCommandBuffers_Execute(lights->commandBuffers, kLightPassEventEnd, ~0u, state, items);
    DeviceMatrixScope_Restore(&scope);  // restores the matrices and recombines view and projection
}

void CameraPassPipeline_Run(const CameraPassPipelineRun* run) {
    if (run == nullptr || run->camera == nullptr || run->items == nullptr) return;
    GraphicsDevice* device = GetGraphicsDevice();
    // 1: nothing to draw, no pipeline.
    if (device == nullptr || run->recordCount == 0) return;
    Camera* camera = run->camera;
    void* memory = MemoryLabel_Allocate(sizeof(CameraPassPipeline), alignof(CameraPassPipeline),
                                        kPipelineLabel, __FILE__, __LINE__);
    // This reference is dropped at the end of the run. There is no early return after this point,
    // and adding one would need its own release.
    auto* pipeline = new (memory) CameraPassPipeline(camera, run->items);
    pipeline->deviceContext = device;
    pipeline->probes = run->probes;
    pipeline->itemServices = run->itemServices;
    PipelineItems_Collect(&pipeline->entries, run->records, run->recordCount);
    // Optional. The range has recordCount elements, so element i belongs to entry i.
    if (run->recordSlotFields != nullptr)
        LabeledArray_AssignRange(pipeline->entrySlotFields, run->recordSlotFields,
                                 run->recordSlotFields + run->recordCount);
    RectF pixels{};
    Camera_GetPixelRectUnclamped(camera, &pixels, 0, true);
    pipeline->viewport[0] = pixels.x;
    pipeline->viewport[1] = pixels.y;
    pipeline->viewport[2] = pixels.width;
    pipeline->viewport[3] = pixels.height;
    // The fifth value marks a viewport with an area; at 0 the margin step further down is skipped.
    pipeline->viewport[4] = pixels.width > 0.0f && pixels.height > 0.0f ? 1.0f : 0.0f;
    pipeline->flags = run->targetPasses != 0 ? kPipelineFlagTargetPasses : 0;
    const float* view = pipeline->cameraState->worldToCamera;
    for (int i = 0; i < 4; ++i) {
        // The matrix is stored by columns, so row 2 is at elements 2, 6, 10 and 14, while the
        // translation column is at 12 to 15.
        pipeline->cameraVectors[0][i] = view[i * 4 + 2];  // the camera's forward row
        pipeline->cameraVectors[1][i] = view[12 + i];     // its translation
    }
    GlobalRenderState* state = GlobalRenderState_Get();

    // 2-3: the probe query, the target and the first pass.
    static const float kNoAmbient[kProbeCoefficientCount] = {};
    // Must come before the first pass, whose jobs read the query. Without global settings it gets
    // zero coefficients rather than a null pointer.
    ProbeQuery_Setup(&pipeline->probeQuery,
                     g_currentGlobalRenderSettings != nullptr
                         ? g_currentGlobalRenderSettings->ambientCoefficients
                         : kNoAmbient,
                     kPipelineProbeWeight);
    // Starts as nulls, so a target the first pass does not make is skipped by the later draws and
    // bound as texture 0.
    RenderTargetTexture* targets[kFirstPassTargetCount] = {};
    int32_t targetCount = 0;
    JobFence fence{};
    CameraFirstPass(pipeline, camera, targets, false, &fence, {run->mode, 0}, &targetCount, nullptr);
    pipeline->lightTarget = targets[3];
    // 4-6.
    if (pipeline->viewport[4] != 0.0f) {
        // Moves each edge inwards by the margin, which costs the width and height twice that
        // amount: with a margin of 1, 640 by 480 becomes 638 by 478. It follows the first pass,
        // which therefore sees the full rectangle.
        pipeline->viewport[0] += kPipelineViewportMargin;
        pipeline->viewport[1] += kPipelineViewportMargin;
        pipeline->viewport[2] -= 2.0f * kPipelineViewportMargin;
        pipeline->viewport[3] -= 2.0f * kPipelineViewportMargin;
    }
    ShaderGlobals* globals = ShaderGlobals_Get();
    if (g_pipelinePerCameraConstants != 0 && pixels.width > 0.0f && pixels.height > 0.0f) {
        // Both vectors come from the unshrunk rectangle, and the test above keeps the divisions
        // away from zero. For 800 by 400 the first is 800, 400, 0.00125, 0.0025 and the second has
        // the two halves swapped.
        const float size[4] = {pixels.width, pixels.height, 1.0f / pixels.width, 1.0f / pixels.height};
        const float texel[4] = {1.0f / pixels.width, 1.0f / pixels.height, pixels.width, pixels.height};
        GlobalProperties_SetVector(globals, kPipelineTargetSizeId, size);
        GlobalProperties_SetVector(globals, kPipelineTargetTexelId, texel);
    }
    // Binds only as many targets as were reported; a fifth id keeps its earlier texture when the
    // mode makes four.
    for (int32_t i = 0; i < targetCount; ++i)
        GlobalProperties_BindTexture(globals, kPipelineTargetIds[i], TextureId(targets[i]), 2);
    // 7-8.
    if ((pipeline->flags & kPipelineFlagTargetPasses) != 0) {
        CameraTargetPassA(pipeline, targets);
        CameraTargetPassB(pipeline, targets);
    }
    CameraLightPass(pipeline, run->lights, state);
    // 9-10.
    const uint64_t frameBit = uint64_t{1} << kRenderStateFrameBit;
    // The bit is off while the frame is combined and is set again afterwards only if it was on
    // before, so the caller finds its state unchanged.
    const bool hadFrameBit = (*state->featureBits & frameBit) != 0;
    *state->featureBits &= ~frameBit;
    // The two command buffer events replace the built-in combine pass; they do not run in addition
    // to it.
    if (run->commandBuffers != 0) {
        CameraCommandBuffers_Execute(camera, kPipelineEventBeforeCombine, -1, state, run->items->list);
        CameraCommandBuffers_Execute(camera, kPipelineEventAfterCombine, -1, state, run->items->list);
    } else {
        CameraCombinePass(pipeline, targets);
    }
    // 11.
    if (run->keptFrameTarget != nullptr) *run->keptFrameTarget = targets[0];
    // Leaves the device on the camera's target, whichever branch ran before.
    CameraPassPipeline_BindCameraTargets(camera, 0);
    if (hadFrameBit) *state->featureBits |= frameBit;
    // Comes last because it may destroy the pipeline. Jobs that still hold the camera state keep
    // that block alive on their own.
    CameraRenderRecord_Release(pipeline);
}

}  // namespace orrery
