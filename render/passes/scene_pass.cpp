#include "render/passes/scene_pass.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "core/memory/prefetch.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "render/camera/render_pass_steps.h"
#include "objects/entities/renderer_component.h"
#include "objects/identity/instance_id_map.h"
#include "gfx/material.h"
#include "render/culling/culling_record.h"
#include "render/light_type.h"
#include "render/lighting/light_setup.h"
#include "render/device/global_render_state.h"
#include "render/lighting/screen_item_asset.h"
#include "render/lighting/screen_item_draw.h"
#include "render/lighting/screen_item_set.h"
#include "render/loop/draw_item_list.h"
#include "render/loop/draw_nodes.h"
#include "render/loop/render_frame_scratch.h"
#include "render/loop/scene_draw_sources.h"
#include "render/overlay/marker_component.h"
#include "render/passes/camera_pass_pipeline.h"
#include "render/passes/camera_step.h"
#include "render/passes/item_texture_worker.h"
#include "render/passes/main_pass.h"
#include "render/passes/mesh_draw_callbacks.h"
#include "render/passes/render_registrations.h"
#include "render/passes/renderer_cull_jobs.h"
#include "render/passes/scene_lights.h"
#include "render/passes/scene_shadows.h"
#include "services/jobs/job_queue.h"
#include "services/jobs/job_system.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

// Per-frame items of one camera.
constexpr MemoryLabel kScenePassItemLabel = 1;
// The replacement tag's text, as the camera's texture steps name it.
constexpr MemoryLabel kTagNameLabel = 75;
// The render queue of ordinary geometry.
constexpr uint32_t kGeometryQueue = 2000;
// The rendering path whose cameras draw through the pass pipeline.
constexpr int32_t kPipelineRenderingPath = 3;

// The shader the pipeline's light pass draws every light with (its one
// pass), made at install like the other shaders the library draws its own
// work with.
constexpr MemoryLabel kLightShaderLabel = 2;
std::unique_ptr<Shader> g_lightShader;

// Distance of the point from the camera along its view axis.
float ViewDepth(const float* worldToCamera, const float* point) {
    return -(worldToCamera[2] * point[0] + worldToCamera[6] * point[1] + worldToCamera[10] * point[2] +
             worldToCamera[14]);
}

}  // namespace

namespace {

// One camera's draw items, with the fields the extra passes read, their
// main-pass records and their lights. Made once per camera render and
// shared by reference: the last release (the render's, or a texture job's
// that still reads it) hands it back to the kept draws, emptied but with its
// buffers, so the next camera render refills memory it already has.
struct SceneDraw : PassItemList {
    FrameAllocator allocator;  // the draw nodes' payloads, kept until the list is cleared
    DrawItemList drawItems;
    FrameSideBuffer side;
    // The sources' draw values as they stood when the items were made: the
    // items point at these, which live as long as the draw. Each sheet sits
    // in one stretch of the draw's memory with its arrays behind it: the
    // draws visit the items in their sorted order, and a sheet in four heap
    // blocks would cost them four misses where this costs one.
    FrameAllocator sheetMemory;
    std::vector<PropertySheet*> sheets;
    std::vector<DrawItemPassFields> passFields;  // one per item
    std::vector<PassDrawRecord> records;
    // The visible sources as the item fill takes them, and the instance id
    // behind each, read while its source is at hand.
    std::vector<MeshRendererRecord> renderers;
    std::vector<int32_t> instanceIds;
    SceneLightSet lights;
    // A pipeline camera's shadow casters, kept until its light pass has
    // drawn the maps.
    SceneShadowSources* shadowSources = nullptr;
    SceneDraw() {
        LabeledArray_Init(drawItems.items, kScenePassItemLabel);
        list = &drawItems;
        onLastRelease = &SceneDraw_Recycle;
    }
    ~SceneDraw() {
        Empty();
        DrawItemList_Clear(&drawItems, false);
        LabeledArray_FreeAndReset(drawItems.pending);
    }
    // Gives back everything the items hold; the buffers stay.
    void Empty() {
        for (PropertySheet* sheet : sheets) sheet->~PropertySheet();
        sheets.clear();
        SceneShadows_Finish(shadowSources);
        shadowSources = nullptr;
        SceneLights_Release(&lights);
        DrawItemList_Clear(&drawItems, true);
        drawItems.pending.count = 0;  // nothing of one camera's draw reaches the next
        FrameAllocator_Rewind(&allocator);
        FrameAllocator_Rewind(&sheetMemory);
        side.Rewind();
        passFields.clear();
        records.clear();
        renderers.clear();
        instanceIds.clear();
        fields = nullptr;
    }
    // Bytes of the per-renderer records the draw holds now.
    uint64_t RecordBytes() const {
        return drawItems.items.count * sizeof(DrawItem) + passFields.size() * sizeof(DrawItemPassFields) +
               records.size() * sizeof(PassDrawRecord) + renderers.size() * sizeof(MeshRendererRecord) +
               instanceIds.size() * sizeof(int32_t) + sheets.size() * sizeof(PropertySheet*) +
               FrameAllocator_UsedBytes(sheetMemory) + FrameAllocator_UsedBytes(allocator) + side.UsedBytes();
    }
    static void SceneDraw_Recycle(PassItemList* self);
    SceneDraw(const SceneDraw&) = delete;
    SceneDraw& operator=(const SceneDraw&) = delete;
};

// The emptied draws kept for the next camera renders: as many as a frame's
// cameras and their texture jobs have in flight at once. A draw's last
// release may run on a texture job's thread, so the list has a lock. Open
// between the passes' install and uninstall; a draw released while it is
// closed is freed.
constexpr size_t kKeptDrawCount = 4;

struct KeptDraws {
    std::mutex lock;
    std::vector<SceneDraw*> draws;
    bool open = false;
};

KeptDraws& Kept() {
    static KeptDraws kept;
    return kept;
}

void SceneDraw::SceneDraw_Recycle(PassItemList* self) {
    auto* draw = static_cast<SceneDraw*>(self);
    draw->Empty();
    KeptDraws& kept = Kept();
    {
        const std::lock_guard<std::mutex> guard(kept.lock);
        if (kept.open && kept.draws.size() < kKeptDrawCount) {
            draw->references.store(1, std::memory_order_relaxed);
            kept.draws.push_back(draw);
            return;
        }
    }
    delete draw;
}

SceneDraw* TakeDraw() {
    KeptDraws& kept = Kept();
    {
        const std::lock_guard<std::mutex> guard(kept.lock);
        if (!kept.draws.empty()) {
            SceneDraw* draw = kept.draws.back();
            kept.draws.pop_back();
            return draw;
        }
    }
    return new SceneDraw;
}

void KeptDraws_Open(bool open) {
    KeptDraws& kept = Kept();
    std::vector<SceneDraw*> freed;
    {
        const std::lock_guard<std::mutex> guard(kept.lock);
        kept.open = open;
        if (!open) freed.swap(kept.draws);
    }
    for (SceneDraw* draw : freed) delete draw;
}

// Bytes of per-renderer records the draws of the frame so far built.
uint64_t g_frameRecordBytes = 0;

// A copy of the sheet in the draw's memory: the sheet, then its names,
// entries and values, each array a view of its stretch.
constexpr size_t Rounded16(size_t bytes) { return (bytes + 15) & ~size_t{15}; }

template <class T>
uint8_t* ViewCopy(LabeledArray<T>& to, const LabeledArray<T>& from, uint8_t* at) {
    if (from.count == 0) return at;
    std::memcpy(at, from.data, from.count * sizeof(T));
    LabeledArray_AssignView(to, reinterpret_cast<T*>(at), reinterpret_cast<T*>(at) + from.count);
    return at + Rounded16(from.count * sizeof(T));
}

template <class T>
bool SameArray(const LabeledArray<T>& a, const LabeledArray<T>& b) {
    return a.count == b.count && (a.count == 0 || std::memcmp(a.data, b.data, a.count * sizeof(T)) == 0);
}

// Whether the kept copy holds what the source holds now.
bool SameValues(const PropertySheet& kept, const PropertySheet& source) {
    return kept.enabled == source.enabled && kept.reserved == source.reserved && SameArray(kept.names, source.names) &&
           SameArray(kept.entries, source.entries) && SameArray(kept.data, source.data) &&
           std::memcmp(kept.kindStart, source.kindStart, sizeof kept.kindStart) == 0 &&
           std::memcmp(kept.dataStart, source.dataStart, sizeof kept.dataStart) == 0;
}

// Renderers made alike lie next to each other in the visible records and
// draw with the same values: a source whose sheet holds what the last kept
// copy holds shares that copy, which the draws only read.
const PropertySheet* KeepSheet(SceneDraw* draw, const PropertySheet& source) {
    if (!draw->sheets.empty() && SameValues(*draw->sheets.back(), source)) return draw->sheets.back();
    const size_t bytes = Rounded16(sizeof(PropertySheet)) + Rounded16(source.names.count * sizeof(int32_t)) +
                         Rounded16(source.entries.count * sizeof(uint64_t)) + Rounded16(source.data.count);
    auto* at = static_cast<uint8_t*>(FrameAllocator_Allocate(&draw->sheetMemory, bytes, 16));
    auto* sheet = new (at) PropertySheet(kScenePassItemLabel);
    draw->sheets.push_back(sheet);
    at += Rounded16(sizeof(PropertySheet));
    at = ViewCopy(sheet->names, source.names, at);
    at = ViewCopy(sheet->entries, source.entries, at);
    ViewCopy(sheet->data, source.data, at);
    std::memcpy(sheet->kindStart, source.kindStart, sizeof(sheet->kindStart));
    std::memcpy(sheet->dataStart, source.dataStart, sizeof(sheet->dataStart));
    sheet->reserved = source.reserved;
    sheet->enabled = source.enabled;
    return sheet;
}

// The renderer's material slots, resolved into the side buffer (a slot whose
// id names no material stays empty and draws with the error material).
void ResolveMaterials(const RendererComponent* renderer, FrameSideBuffer* side, MeshRendererRecord* record) {
    if (renderer == nullptr || renderer->materialIds.count == 0) return;
    const auto count = static_cast<uint32_t>(std::min<uint64_t>(renderer->materialIds.count, kMaxMaterialSlots));
    auto* materials = static_cast<const void**>(side->Reserve(count * static_cast<uint32_t>(sizeof(void*))));
    for (uint32_t i = 0; i < count; ++i) {
        int32_t id = renderer->materialIds.data[i];
        materials[i] = id != 0 ? dynamic_cast<const Material*>(ResolveInstanceId(&id)) : nullptr;
    }
    record->materials = materials;
    record->materialCount = count;
}

// The visible sources lie wherever their components were made, and a
// source's sheet keeps its arrays in blocks of their own: the source is
// asked for some entries ahead, and (once it has arrived) its sheet's
// arrays a few entries ahead, so the copy below does not wait on memory.
constexpr int32_t kSourcePrefetchAhead = 16;
constexpr int32_t kSheetPrefetchAhead = 4;

const SceneDrawSource* SourceAhead(const VisibleIndexList& visible, int32_t i) {
    if (i >= visible.count || visible.indices[i] < 0) return nullptr;
    return SceneDrawSources_RecordSource(static_cast<uint64_t>(visible.indices[i]));
}

void PrefetchSource(const VisibleIndexList& visible, int32_t i) {
    if (const SceneDrawSource* source = SourceAhead(visible, i))
        Memory_PrefetchLines(source, sizeof(SceneDrawSource));
}

void PrefetchSheetArrays(const VisibleIndexList& visible, int32_t i) {
    const SceneDrawSource* source = SourceAhead(visible, i);
    const PropertySheet* sheet = source != nullptr ? source->SceneDrawSource_Sheet() : nullptr;
    if (sheet == nullptr) return;
    __builtin_prefetch(sheet->names.data);
    __builtin_prefetch(sheet->entries.data);
    __builtin_prefetch(sheet->data.data);
}

// The items of the scene's draw sources the camera's culling left visible.
void AddSourceItems(RenderFrameScratch* scratch, SceneDraw* draw) {
    if (scratch == nullptr || scratch->visibleLists.count == 0) return;
    const VisibleIndexList& visible = scratch->visibleLists[0];
    if (visible.indices == nullptr || visible.count <= 0) return;
    // The instance id behind each renderer is the publication's, read in
    // the order of the visible records: the components lie wherever they
    // were made.
    std::vector<MeshRendererRecord>& renderers = draw->renderers;
    std::vector<int32_t>& instanceIds = draw->instanceIds;
    renderers.reserve(static_cast<size_t>(visible.count));
    instanceIds.reserve(static_cast<size_t>(visible.count));
    draw->sheets.reserve(static_cast<size_t>(visible.count));
    for (int32_t i = 0; i < visible.count; ++i) {
        PrefetchSource(visible, i + kSourcePrefetchAhead);
        PrefetchSheetArrays(visible, i + kSheetPrefetchAhead);
        if (visible.indices[i] < 0) continue;
        SceneDrawSource* source = SceneDrawSources_RecordSource(static_cast<uint64_t>(visible.indices[i]));
        SharedVertexData* mesh = source != nullptr ? source->SceneDrawSource_Mesh() : nullptr;
        if (mesh == nullptr) continue;
        MeshRendererRecord record{};
        record.source = source;
        record.kindWord = kRendererKindMesh;
        record.mesh = mesh;
        if (const PropertySheet* sheet = source->SceneDrawSource_Sheet())
            record.materialSheet = KeepSheet(draw, *sheet);
        record.slotMask[0] = record.slotMask[1] = ~0ull;
        ResolveMaterials(source->SceneDrawSource_Renderer(), &draw->side, &record);
        renderers.push_back(record);
        instanceIds.push_back(SceneDrawSources_RecordInstanceId(static_cast<uint64_t>(visible.indices[i])));
    }
    if (renderers.empty()) return;
    DrawItemList& list = draw->drawItems;
    const uint64_t first = list.items.count;
    MeshRenderer_AddItems(renderers.data(), static_cast<uint32_t>(renderers.size()), 0, &list, &draw->side);
    draw->passFields.resize(list.items.count);
    // The items follow their renderers in order, some renderers making none.
    size_t renderer = 0;
    for (uint64_t i = first; i < list.items.count; ++i) {
        DrawItem& item = list.items.data[i];
        if (item.source != nullptr) {
            while (renderer < renderers.size() && renderers[renderer].source != item.source) ++renderer;
            item.sourceInstanceId =
                renderer < renderers.size()
                    ? instanceIds[renderer]
                    : static_cast<const SceneDrawSource*>(item.source)->SceneDrawSource_InstanceId();
        }
        const auto* side = static_cast<const MeshRendererSideBlock*>(item.customData);
        DrawItemPassFields& fields = draw->passFields[i];
        fields.materialSlots = side->materials;
        fields.materialSlotCount = side->materialCount;
        fields.subMeshCount = static_cast<uint16_t>(std::min<uint64_t>(side->mesh->subMeshes.count, 0xFFFF));
    }
}

// The frame's draw nodes (meshes drawn with a matrix) the camera sees: the
// default list's and those of the list made for this camera, when their
// layer is in its culling mask and their bounds within its culling planes.
void AddDrawNodeItems(Camera* camera, RenderFrameScratch* scratch, SceneDraw* draw) {
    DrawNodeList* lists[2] = {DrawNodeLists_Default(), DrawNodeLists_ForTarget(camera->instanceId)};
    const CullingParameters* culling = scratch != nullptr ? &scratch->results.scene.parameters : nullptr;
    DrawNodeFrame frame{&draw->allocator};
    const DrawNodeRenderContext context{0.0f, nullptr};
    for (int32_t l = 0; l < 2; ++l) {
        DrawNodeList* list = lists[l];
        if (l == 1 && list == lists[0]) break;
        for (uint64_t i = 0; i < list->entries.count; ++i) {
            auto* node = static_cast<DrawNode*>(list->entries.data[i].node);
            if (node == nullptr || node->layer > 31 || (camera->cullingMask & (1u << node->layer)) == 0) continue;
            if (culling != nullptr && culling->planeCount > 0 && i < list->bounds.count &&
                !AABB_InsidePlanes(list->bounds.data[i], culling->planes, culling->planeCount))
                continue;
            node->secondBase->AddDrawItem(&frame, &draw->drawItems, &context);
        }
    }
}

// What the camera draws of the scene, with the items' records and the
// lights that reach the camera.
void BuildDraw(Camera* camera, RenderFrameScratch* scratch, SceneDraw* draw) {
    AddSourceItems(scratch, draw);
    AddDrawNodeItems(camera, scratch, draw);
    DrawItemList& list = draw->drawItems;
    // Draw-node items draw without material slots.
    draw->passFields.resize(list.items.count);
    draw->fields = draw->passFields.data();
    if (list.items.count == 0) return;
    const float* worldToCamera = Camera_GetWorldToCamera(camera);
    draw->records.reserve(list.items.count);
    for (uint64_t i = 0; i < list.items.count; ++i) {
        const DrawItem& item = list.items.data[i];
        draw->records.push_back({static_cast<int32_t>(i), 0, ViewDepth(worldToCamera, item.nodeData.worldBox.center),
                                 0, kGeometryQueue});
    }
    SceneLights_Prepare(camera, scratch, &draw->lights);
    draw->lights.list = &list;
}

SceneDraw* NewDraw(Camera* camera, RenderFrameScratch* scratch) {
    SceneDraw* draw = TakeDraw();
    BuildDraw(camera, scratch, draw);
    g_frameRecordBytes += draw->RecordBytes();
    return draw;
}

// The items the camera render built, or a draw made now for a scene drawn
// outside one; a reference for the caller either way.
SceneDraw* CameraDraw(Camera* camera, RenderFrameScratch* scratch) {
    if (scratch != nullptr && scratch->work != nullptr && scratch->work->cameraItems != nullptr) {
        PassItemList_Retain(scratch->work->cameraItems);
        return static_cast<SceneDraw*>(scratch->work->cameraItems);
    }
    return NewDraw(camera, scratch);
}

struct DrawReference {
    SceneDraw* draw;
    ~DrawReference() { PassItemList_Release(draw); }
};

// The draw's items through one main pass; returns the draws made.
uint32_t DrawMain(Camera* camera, SceneDraw* draw) {
    if (draw->records.empty()) return 0;
    SceneLightSet& lights = draw->lights;
    MainPassInput input;
    input.owner = camera;
    input.list = &draw->drawItems;
    input.records = draw->records.data();
    input.recordCount = static_cast<uint32_t>(draw->records.size());
    input.flags = kMainPassOneJob;
    input.renderState = GlobalRenderState_Get();
    input.lights = lights.passLights.data();
    input.lightCount = static_cast<int32_t>(lights.passLights.size());
    input.hasMainLight = lights.setup.mainLightPresent;
    input.services.assignLights = &SceneLights_Assign;
    input.services.user = &lights;
    MainPassRecord* pass = MainPass_Prepare(input);
    const uint32_t drawn = pass != nullptr ? static_cast<uint32_t>(draw->records.size()) - pass->undrawn : 0;
    MainPass_Release(pass);
    return drawn;
}

// The camera's prepared pass, when its render prepared one.
PreparedRenderPass* PreparedPass(const Camera* camera) {
    const CameraRenderPassState* state = camera->renderPassState;
    return state != nullptr ? static_cast<PreparedRenderPass*>(state->preparedPass) : nullptr;
}

void ReleaseMainPass(PassItemList* items) { PassItemList_Release(items); }

// The camera items of a work object (none outside a camera render).
PassItemList* WorkItems(void* work) {
    return work != nullptr ? static_cast<RenderWorkBuffer*>(work)->cameraItems : nullptr;
}

// The draw's records in the render queue's draw order, as the pipeline's
// first pass draws them: items that may batch together by material, the
// others by material and then farthest first.
std::vector<PassDrawRecord> PipelineOrder(const SceneDraw& draw) {
    const DrawItemList& list = draw.drawItems;
    const uint64_t itemCount = list.items.count;
    std::vector<uint32_t> batchWords(itemCount), batchKeys(itemCount), itemKeys(itemCount);
    std::vector<uint16_t> subKeys(itemCount);
    std::vector<uint32_t> materialKeys(itemCount, 0);
    for (uint64_t i = 0; i < itemCount; ++i) {
        const DrawItem& item = list.items.data[i];
        batchWords[i] = item.noBatch == 0 ? item.batchKeys[0] & 1u : 0u;
        batchKeys[i] = item.batchKeys[1];
        subKeys[i] = item.sortKeyLow;
        itemKeys[i] = item.sortKeyHigh;
        const DrawItemPassFields& fields = draw.passFields[i];
        if (fields.materialSlotCount != 0 && fields.materialSlots != nullptr) {
            const auto* material = static_cast<const Material*>(fields.materialSlots[0].material);
            if (material != nullptr) materialKeys[i] = static_cast<uint32_t>(material->instanceId);
        }
    }
    std::vector<DrawOrderRecord> order;
    order.reserve(draw.records.size());
    for (const PassDrawRecord& r : draw.records) {
        const bool known = r.itemIndex >= 0 && static_cast<uint64_t>(r.itemIndex) < itemCount;
        if (!known) continue;
        order.push_back({materialKeys[static_cast<size_t>(r.itemIndex)], static_cast<uint32_t>(r.itemIndex),
                         r.priority, r.distance, r.secondaryKey, r.primaryKey});
    }
    const DrawOrderContext context{list.items.data, batchWords.data(), batchKeys.data(), subKeys.data(),
                                   itemKeys.data(), 0};
    std::stable_sort(order.begin(), order.end(), [&](const DrawOrderRecord& a, const DrawOrderRecord& b) {
        return DrawOrder_Less(&context, a, b);
    });
    std::vector<PassDrawRecord> sorted;
    sorted.reserve(order.size());
    for (const DrawOrderRecord& r : order)
        sorted.push_back({static_cast<int32_t>(r.itemIndex), r.sortingOrder, r.distance, r.secondaryKey, r.queueKey});
    return sorted;
}

// What a camera draws over its scene: the scene's screen items (faded by
// what hides them from this camera), the camera step (its view pair
// between its before- and after-events; it leaves the camera's target and
// projection set up for what is drawn over it) and its markers.
void DrawOverScene(Camera* camera) {
    if (ScreenItemSet* items = g_screenItemSet) {
        ScreenItemComponents_Refresh(items);
        items->cameraId = camera->instanceId;
        ScreenItemSet_CameraBrightness(items, camera);
        ScreenItems_RenderForCamera(items, Camera_GetWorldToCamera(camera));
    }
    CameraStepContext stepContext{nullptr, camera};
    CameraStepRecord step{&stepContext, {}, nullptr};
    CameraStep_RenderWithEvents(&step, false);
    MarkerList_Draw(MarkerList_Get(), nullptr, 0, Camera_GetWorldToCamera(camera));
}

}  // namespace

void ScenePass_BuildItems(Camera* camera, RenderFrameScratch* scratch) {
    if (camera == nullptr || scratch == nullptr) return;
    RenderWorkBuffer* work = WorkBuffer136K_Get(scratch);
    ScenePass_ReleaseItems(work);
    work->cameraItems = NewDraw(camera, scratch);
}

void ScenePass_ReleaseItems(RenderWorkBuffer* work) {
    if (work == nullptr || work->cameraItems == nullptr) return;
    PassItemList_Release(work->cameraItems);
    work->cameraItems = nullptr;
}

void ScenePass_DrawDepth(void* work, Shader*, GlobalRenderState*) {
    PassItemList* items = WorkItems(work);
    if (items == nullptr) return;
    const PassDrawState state;
    ItemTextureWorker_Filtered(items, g_itemTextureWorkerByte, &state);
}

void ScenePass_DrawWithReplacement(void* work, Shader* shader, const char* tag, GlobalRenderState*) {
    PassItemList* items = WorkItems(work);
    if (items == nullptr) return;
    ShortString tagName;
    ShortString_ConstructFromBuffer(tagName, tag != nullptr ? tag : "", tag != nullptr ? CStr_Length(tag) : 0,
                                    kTagNameLabel);
    const PassDrawState state;
    ItemTextureWorker_Tagged(items, shader, &tagName, &state);
    ShortString_Destroy(tagName);
}

void ScenePass_Install() {
    KeptDraws_Open(true);
    g_lightShader = std::make_unique<Shader>(kLightShaderLabel);
    g_lightShader->name = "Hidden/SceneLightPass";
}

void ScenePass_Uninstall() {
    KeptDraws_Open(false);
    g_lightShader.reset();
}

uint64_t ScenePass_TakeRecordBytes() {
    const uint64_t bytes = g_frameRecordBytes;
    g_frameRecordBytes = 0;
    return bytes;
}

void ScenePass_ExecutePass(PreparedRenderPass* pass, int32_t mode) {
    if (pass == nullptr || pass->mainPass == nullptr || pass->camera == nullptr) return;
    // The pass's reference is the draw's now: a pass executes its main pass
    // once.
    const DrawReference held{static_cast<SceneDraw*>(pass->mainPass)};
    pass->mainPass = nullptr;
    SceneDraw& draw = *held.draw;
    // Every light reaches the light pass, a shadow-casting one with the
    // context its map is drawn from just before the light; the main
    // directional light is drawn last.
    const SceneLightSet& sceneLights = draw.lights;
    std::vector<VisibleLightEntry> entries;
    VisibleLightEntry mainLight{};
    bool hasMainLight = false;
    const auto lightCount =
        std::min<uint64_t>(sceneLights.setup.records.count, sceneLights.passLights.size());
    entries.reserve(lightCount);
    for (uint64_t l = 0; l < lightCount; ++l) {
        const LightSetupRecord& record = sceneLights.setup.records.data[l];
        if (record.light == nullptr) continue;
        const VisibleLightEntry entry{&record, sceneLights.passLights[l].shadowContext, 0,
                                      static_cast<uint8_t>(record.type == kLightTypeDirectional ? 1 : 0)};
        if (l == 0 && sceneLights.setup.mainLightPresent != 0 && record.type == kLightTypeDirectional) {
            mainLight = entry;
            hasMainLight = true;
            continue;
        }
        entries.push_back(entry);
    }
    LightPassList lights;
    lights.count = static_cast<uint32_t>(entries.size());
    lights.entries = entries.data();
    lights.extra = hasMainLight ? &mainLight : nullptr;
    lights.shader = g_lightShader.get();
    CameraPassPipelineRun run{};
    run.camera = pass->camera;
    run.items = held.draw;
    const std::vector<PassDrawRecord> records = PipelineOrder(draw);
    run.records = records.data();
    run.recordCount = static_cast<uint32_t>(records.size());
    run.recordSlotFields = nullptr;
    run.lights = &lights;
    RenderTargetTexture* keptFrameTarget = nullptr;
    const CameraPassOwner owner{&run, nullptr};
    CameraPass_ForwardToPipeline(&owner, mode, &keptFrameTarget);
    DrawOverScene(pass->camera);
}

void ScenePass_RenderCamera(Camera* camera, int32_t renderPath, RenderFrameScratch* scratch) {
    if (camera == nullptr) return;
    const DrawReference held{CameraDraw(camera, scratch)};
    SceneDraw& draw = *held.draw;
    // A camera on the pipeline path draws what it sees when its prepared
    // pass executes, into the pipeline's targets: the pass keeps the items.
    PreparedRenderPass* prepared = renderPath == kPipelineRenderingPath ? PreparedPass(camera) : nullptr;
    if (prepared != nullptr && prepared->mainPass == nullptr) {
        PassItemList_Retain(&draw);
        prepared->mainPass = &draw;
        prepared->releaseMainPass = &ReleaseMainPass;
    }
    // The shadow maps come first; drawing them moves the device off the
    // camera's target, which is then bound and set up again.
    if (prepared != nullptr && draw.shadowSources == nullptr)
        draw.shadowSources = SceneShadows_Prepare(camera, scratch, &draw.lights);
    if (prepared == nullptr && SceneShadows_Render(camera, scratch, &draw.lights)) {
        CameraRenderParameters parameters;
        Camera_SetupRenderTarget(camera, GlobalRenderState_Get(), Camera_GetRenderParameters(camera, &parameters),
                                 kRenderFlagPerFrame);
    }
    float colour[4];
    Camera_Clear(camera, Camera_GetClearColor(camera, colour), false);
    Camera_DrawBackground(camera);
    // A pipeline camera's scene reaches its target with the combine pass,
    // when its prepared pass executes: what is drawn over the scene waits
    // for it.
    if (prepared != nullptr) return;
    DrawMain(camera, &draw);
    DrawOverScene(camera);
}

uint32_t ScenePass_DrawVisible(Camera* camera, RenderFrameScratch* scratch) {
    if (camera == nullptr) return 0;
    const DrawReference held{CameraDraw(camera, scratch)};
    return DrawMain(camera, held.draw);
}

void ScenePass_CullRenderers(RenderFrameScratch* scratch) {
    if (scratch == nullptr) return;
    const CullingScene* scene = &scratch->results.scene;
    RendererCullParams params;
    params.scene = scene;
    JobFence fence{};
    CullingJobs_Schedule(&fence, nullptr, scene, &params);
    if (fence.job != nullptr) JobFence_Wait(JobSystem_Global(), fence, 1);
}

}  // namespace orrery
