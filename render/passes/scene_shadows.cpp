#include "render/passes/scene_shadows.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "gfx/commands/command_stream_execute.h"
#include "render/state/shader_globals.h"
#include "gfx/passes/temporary_target_pool.h"
#include "gfx/render_settings.h"
#include "gfx/shader_resource.h"
#include "math/matrix_services.h"
#include "math/projection_services.h"
#include "render/camera/camera.h"
#include "render/culling/shadow_caster_culling.h"
#include "render/device/global_render_state.h"
#include "render/lighting/light_settings.h"
#include "render/loop/draw_item_list.h"
#include "render/loop/render_frame_scratch.h"
#include "render/passes/draw_item_prefetch.h"
#include "render/passes/scene_lights.h"
#include "render/shadows/shadow_map_prepare.h"
#include "render/shadows/light_command_buffers.h"
#include "render/shadows/shadow_map_render.h"
#include "services/jobs/job_system.h"

namespace orrery {

namespace {

constexpr MemoryLabel kSceneShadowLabel = 2;

std::unique_ptr<Shader> g_casterShader;

// What the culling and drawing callbacks of one camera's maps read: the
// camera's items, one caster item per draw item at the same index.
struct CasterSource {
    DrawItemList* list;
    ShadowCasterMaterial material;
};

bool CullCasters(ShadowMapContext* context, void* user) {
    const auto* source = static_cast<const CasterSource*>(user);
    LabeledArray_Resize(context->casterItems, 0);
    const DrawItemList* list = source->list;
    if (list == nullptr || source->material.shader == nullptr) return false;
    for (uint64_t i = 0; i < list->items.count; ++i) {
        const DrawItem& item = list->items.data[i];
        ShadowCasterItem caster{};
        caster.box = item.nodeData.worldBox;
        caster.firstSubMesh = 0;
        caster.materials = &source->material;
        caster.materialCount = 1;
        caster.flags = item.nodeData.nodeFlags & 0x3Fu;
        // Each item is its own geometry, so no two items share a batch.
        caster.drawParams[0] = static_cast<uint32_t>(i);
        LabeledArray_PushBack(context->casterItems, caster);
    }
    return !context->casterItems.empty();
}

void DiscardCasters(ShadowMapContext* context, void*) {
    LabeledArray_Resize(context->casterItems, 0);
    context->itemCount = 0;
}

int32_t FinishCasters(ShadowMapContext* context, void*) {
    context->itemCount = static_cast<int32_t>(context->casterItems.size());
    return context->itemCount;
}

int32_t FindCasterPass(const Shader** shader, void*) {
    return *shader != nullptr && (*shader)->passes.count > 0 ? 0 : -1;
}

void DrawCasterBatch(GraphicsDevice* device, const ShadowDrawBatch& batch, const void*, void* user) {
    DrawItemList* list = static_cast<CasterSource*>(user)->list;
    if (device == nullptr || list == nullptr) return;
    // Casters come in key order, not in item order: an item and then its
    // side block are asked for some entries before their draw.
    const auto itemAt = [&](uint32_t e) -> const DrawItem* {
        if (e >= batch.count || batch.entries[e].itemIndex >= list->items.count) return nullptr;
        return &list->items.data[batch.entries[e].itemIndex];
    };
    for (uint32_t e = 0; e < batch.count; ++e) {
        DrawItem_Prefetch(itemAt(e + kDrawItemPrefetchAhead));
        DrawItem_PrefetchSide(itemAt(e + kDrawSidePrefetchAhead));
        const uint32_t index = batch.entries[e].itemIndex;
        if (index >= list->items.count) continue;  // a caster item no draw item stands behind
        const DrawItem& item = list->items.data[index];
        if (item.drawCallback == nullptr) continue;
        device->SetItemTransform(item.nodeData.worldMatrix.m, item.transformByte);
        item.drawCallback(list, index, 0, 0);
    }
}

void FillCameraData(Camera* camera, const RenderFrameScratch& scratch, float shadowDistance,
                    ShadowCameraData* out) {
    *out = ShadowCameraData{};
    out->cascadesDisabled = 0;
    out->shadowNear = camera->nearClip;
    out->shadowDistance = shadowDistance;
    std::memcpy(out->view, Camera_GetWorldToCamera(camera), sizeof out->view);
    std::memcpy(out->projection, Camera_GetProjection(camera), sizeof out->projection);
    float viewProjection[16];
    Matrix4x4_Multiply(out->projection, out->view, viewProjection);
    Matrix_Invert(viewProjection, out->inverseViewProjection.m);
    out->nearClip = camera->nearClip;
    out->farClip = camera->farClip;
    const CullingParameters& culling = scratch.results.scene.parameters;
    const int32_t planes = std::clamp(culling.planeCount, 0, 6);
    for (int32_t p = 0; p < planes; ++p) out->frustumPlanes[p] = culling.planes[p];
    out->passLookup = {&FindCasterPass, nullptr};
}

// A light's attached command lists, each at the event of its slot, played on
// the graphics device.
void RunLightCommandList(void* buffer, int32_t, uint32_t, GlobalRenderState*, const void*) {
    CommandStream_Execute(static_cast<const CommandStream*>(buffer), GetGraphicsDevice(),
                          ShaderGlobals_ReplaySetters());
}
LightCommandBufferList LightCommandLists(const LightSettings* light) {
    LightCommandBufferList lists;
    if (light->slotItems == nullptr) return lists;
    for (int32_t slot = 0; slot < kLightSlotCount; ++slot)
        for (const LightSlotItem& entry : light->slotItems->slots[slot])
            lists.buffers.push_back({slot, &RunLightCommandList, entry.item});
    return lists;
}

}  // namespace

void SceneShadows_Install() {
    g_casterShader = std::make_unique<Shader>(kSceneShadowLabel);
    g_casterShader->name = "Hidden/SceneShadowCaster";
}

void SceneShadows_Uninstall() { g_casterShader.reset(); }

const Shader* SceneShadows_CasterShader() { return g_casterShader.get(); }

// What the casters' drawing reads while a light's map may still be drawn:
// the camera's items, their boxes and each light's command lists.
struct SceneShadowSources {
    CasterSource source{};
    std::vector<CenterExtentBox> boxes;
    std::vector<LightCommandBufferList> commandLists;  // reserved up front: contexts point into it
    std::vector<ShadowMapContext*> contexts;           // referenced by the lights' pass entries
};

namespace {

// Nothing may draw the context's map once its sources are gone.
void DetachSources(ShadowMapContext* context) {
    context->batchDrawer = {};
    context->itemSource = {};
    context->commandBuffers = nullptr;
}

// Prepares a context for every shadow-casting light of the set; with
// `renderNow` its map is drawn at once and the context detached from
// `sources`, else the context stays attached for a later draw. Returns
// whether a map was drawn.
bool PrepareContexts(Camera* camera, const RenderFrameScratch* scratch, SceneLightSet* lights,
                     SceneShadowSources* sources, bool renderNow) {
    const QualityLevel& level = QualityLevels_Current();
    if (camera == nullptr || scratch == nullptr || lights == nullptr || lights->list == nullptr ||
        g_casterShader == nullptr || level.shadows == 0)
        return false;
    DrawItemList* list = const_cast<DrawItemList*>(lights->list);
    const uint64_t itemCount = list->items.count;
    const float shadowDistance = std::min(level.shadowDistance, camera->farClip);
    if (itemCount == 0 || !(shadowDistance > camera->nearClip)) return false;

    sources->source = CasterSource{list, {nullptr, g_casterShader.get()}};
    std::vector<CenterExtentBox>& boxes = sources->boxes;
    boxes.resize(itemCount);
    MinMaxBox bounds = Bounds_Empty();
    for (uint64_t i = 0; i < itemCount; ++i) {
        boxes[i] = list->items.data[i].nodeData.worldBox;
        const MinMaxBox box = ShadowBox_MinMax(boxes[i]);
        Bounds_MergeInto(&box, 1, &bounds);
    }
    ShadowCameraData cameraData;
    FillCameraData(camera, *scratch, shadowDistance, &cameraData);
    ShadowQualityTier quality{};
    quality.resolutionTier = kSceneShadowResolutionTier;
    quality.cascadeCount = 1;
    RectF rect{};
    Camera_GetRenderRect(camera, &rect);

    GlobalRenderState* state = GlobalRenderState_Get();
    bool drawn = false;
    const auto count =
        static_cast<int32_t>(std::min<uint64_t>(lights->setup.records.count, lights->passLights.size()));
    sources->commandLists.reserve(static_cast<size_t>(count));
    for (int32_t l = 0; l < count; ++l) {
        const LightSetupRecord& record = lights->setup.records.data[l];
        MainPassLight& passLight = lights->passLights[static_cast<size_t>(l)];
        LightSettings* light = record.light;
        if (light == nullptr || record.castsShadows == 0 || light->shadow.shadowType == 0 ||
            passLight.shadowContext != nullptr)
            continue;
        ShadowPrepareInput input{};
        input.visibleLight.light = light;
        input.visibleLight.qualityTier = -1;
        input.visibleLight.screenExtent[0] = rect.width;
        input.visibleLight.screenExtent[1] = rect.height;
        input.bounds = bounds;
        input.quality = &quality;
        input.camera = &cameraData;
        input.casters.cullCasters = &CullCasters;
        input.casters.discardCulling = &DiscardCasters;
        input.casters.finishCasters = &FinishCasters;
        input.casters.user = &sources->source;
        input.itemSource = {boxes.data(), static_cast<uint32_t>(itemCount)};
        ShadowMapContext* context = ShadowMap_Prepare(input);
        if (context == nullptr) continue;
        sources->commandLists.push_back(LightCommandLists(light));
        context->batchDrawer = {&DrawCasterBatch, &sources->source};
        context->commandBuffers = &sources->commandLists.back();
        if (!renderNow) {
            passLight.shadowContext = context;
            sources->contexts.push_back(context);
            continue;
        }
        RenderTargetTexture* map = ShadowMap_Render(context, state, 0);
        // The sources do not outlive this call, so nothing may draw the map
        // later: without its map the context is given up here.
        DetachSources(context);
        if (map == nullptr) {
            RefCounted_Release(&context->refHeader);
            continue;
        }
        passLight.shadowContext = context;
        passLight.shadowMap = map;
        drawn = true;
    }
    return drawn;
}

}  // namespace

bool SceneShadows_Render(Camera* camera, const RenderFrameScratch* scratch, SceneLightSet* lights) {
    SceneShadowSources sources;
    return PrepareContexts(camera, scratch, lights, &sources, true);
}

SceneShadowSources* SceneShadows_Prepare(Camera* camera, const RenderFrameScratch* scratch,
                                         SceneLightSet* lights) {
    auto* sources = new SceneShadowSources;
    PrepareContexts(camera, scratch, lights, sources, false);
    return sources;
}

void SceneShadows_Finish(SceneShadowSources* sources) {
    if (sources == nullptr) return;
    for (ShadowMapContext* context : sources->contexts) {
        // A map never drawn may still be gathering its casters from the sources.
        if (context->gatherFence.job != nullptr) JobFence_Wait(JobSystem_Global(), context->gatherFence, 1);
        context->gatherFence = JobFence{};
        DetachSources(context);
    }
    delete sources;
}

}  // namespace orrery
