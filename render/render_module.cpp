#include "render/catalog/pipeline_state_catalog.h"

#include "render/camera/camera.h"
#include "render/camera/camera_transfer.h"
#include "render/material_definition_transfer.h"
#include "render/overlay/render_component_transfers.h"
#include "serialize/json/json_transfer.h"
#include "render/work_items.h"
#include "render/probes/environment_probe.h"
#include "render/probes/environment_probe_transfer.h"
#include "render/overlay/marker_component.h"
#include "render/overlay/splash_settings.h"
#include "render/loop/sphere_entry_export.h"
#include "render/capture/capture_context.h"
#include "render/material_slot_lookup.h"
#include "serialize/transfer/class_transfer_table.h"
#include "serialize/engine_classes.h"
#include "render/render_module.h"

#include <algorithm>

#include "gfx/render_target_texture.h"
#include "render/catalog/pipeline_state_catalog.h"
#include "render/catalog/pipeline_state_catalog_entries.h"
#include "gfx/targets/render_target_setup.h"
#include "gfx/render_settings.h"
#include "objects/entities/renderer_component.h"
#include "render/camera/camera_cull.h"
#include "render/camera/camera_list.h"
#include "render/camera/camera_render_path.h"
#include "render/camera/ordered_camera_list.h"
#include "render/camera/scene_renderer.h"
#include "render/loop/builtin_render_texture.h"
#include "render/loop/draw_nodes.h"
#include "render/loop/mesh_draw_source.h"
#include "render/loop/scene_draw_sources.h"
#include "render/loop/wide_record_module.h"
#include "render/loop/draw_item_list.h"
#include "render/loop/render_loop_context.h"
#include "render/device/device_bound_object.h"
#include "render/device/render_device_state.h"
#include "render/device/render_profile_state.h"
#include "render/sky/sky_background.h"
#include "render/overlay/splash_sequence.h"
#include "render/probes/watched_transform_set.h"
#include "render/overlay/sphere_group.h"
#include "render/probes/environment_probe_manager.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/object_id_queries.h"
#include "render/probes/environment_probe.h"
#include "render/camera/engine_render_services.h"
#include "render/culling/occlusion_service.h"
#include "render/culling/per_renderer_lists.h"
#include "render/gated_service.h"
#include "render/camera/render_pass_steps.h"

namespace orrery {

namespace {

// The render texture that owns the device's current colour target 0.
RenderTargetTexture* SurfaceZeroTexture() { return dynamic_cast<RenderTargetTexture*>(GetSurfaceForId(0)); }

// A pending record is deferred work: {callback, argument}, run in order.
void RunPendingRecords(const PendingDrawRecord* records, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        auto* callback = reinterpret_cast<void (*)(void*)>(records[i].words[0]);
        if (callback != nullptr) callback(reinterpret_cast<void*>(records[i].words[1]));
    }
}

void DeviceProjection(const Camera* camera, float* out) {
    const float* projection = Camera_GetProjection(const_cast<Camera*>(camera));
    for (int i = 0; i < 16; ++i) out[i] = projection[i];
    GraphicsDevice_ToDeviceProjection(out);
}

// Renders the camera into the target as a script render does; the camera
// builds its own projection, so the one passed is not used again.
void RenderIntoTarget(Camera* camera, RenderTargetTexture* target, RenderSettingsAsset*, const float*,
                      int32_t argument, SceneRenderer* renderer) {
    const int32_t savedId = camera->targetTextureId;
    RenderTargetTexture* saved = Camera_ResolveTargetTexture(camera);
    Camera_SetTargetTexture(camera, target);
    ShortString tag;
    Camera_RenderFromScript(camera, 0, nullptr, tag, renderer, argument);
    Camera_SetTargetTexture(camera, saved);
    camera->targetTextureId = savedId;
}

// Renderers watch their transforms in the one watched-transform set, when
// it exists.
void WatchRendererTransform(const uint32_t* transformIndex) {
    if (WatchedTransformSet_Instance != nullptr)
        WatchedTransformSet_Add(WatchedTransformSet_Instance, transformIndex);
}
void UnwatchRendererTransform(const uint32_t* transformIndex) {
    if (WatchedTransformSet_Instance != nullptr)
        WatchedTransformSet_Remove(WatchedTransformSet_Instance, transformIndex);
}

// A camera's background object is drawn as its sky when it is a material.
void DrawBackgroundSky(EngineObject* background, Camera* camera) {
    SkyBackground_Draw(dynamic_cast<Material*>(background), camera);
}

// A camera's own replacement shader, by instance id, and its tag's id.
Shader* ResolveReplacementShader(int32_t shaderId) {
    return dynamic_cast<Shader*>(ResolveInstanceId(&shaderId));
}
int32_t ReplacementTagId(const char* tag, uint32_t length) {
    return static_cast<int32_t>(ReplacementTag_ToId(nullptr, tag, length));
}

// Objects order by their camera's ordering value; the slot behind an id is
// an environment probe's entry in the probe manager's arrays.
float ObjectOrderingValue(const EngineObject* object) {
    const auto* camera = dynamic_cast<const Camera*>(object);
    return camera != nullptr ? camera->orderValue : 0.0f;
}
int32_t ObjectSlotIndex(const EngineObject* object) {
    const auto* probe = dynamic_cast<const EnvironmentProbe*>(object);
    if (probe == nullptr || probe->recordIndex == kProbeRecordIndexNone) return -1;
    return static_cast<int32_t>(probe->recordIndex);
}

// The scripts hear of a cull before it starts, through the script side's
// camera hook.
void RunManagedPreCull(Camera* camera) {
    if (g_cameraScriptHooks->runHook != nullptr) g_cameraScriptHooks->runHook(camera, CameraScriptHook::PreCull);
}

// Binding a target reads the camera the render loop made current, the
// display's rectangle and the stereo mode the device state keeps.
bool CurrentBindCamera(BindCamera* out) {
    const auto* camera = dynamic_cast<const Camera*>(ResolveInstanceId(&g_renderLoopRecord.currentCameraId));
    if (camera == nullptr) return false;
    out->renderingInProgress = camera->renderInProgress;
    std::copy_n(camera->normalizedViewport, 4, out->normalizedViewport);
    const RectF target = Camera_GetTargetSize(camera, 0, Camera_IsRenderable(camera, false), true);
    out->targetRect[0] = target.x;
    out->targetRect[1] = target.y;
    out->targetRect[2] = target.width;
    out->targetRect[3] = target.height;
    return true;
}
bool MainDisplayRect(float* rect4) {
    const DisplaySize size = DisplayTable_Size(g_displayTable.mainScreenDisplay);
    if (size.width <= 0 || size.height <= 0) return false;
    rect4[0] = rect4[1] = 0.0f;
    rect4[2] = static_cast<float>(size.width);
    rect4[3] = static_cast<float>(size.height);
    return true;
}
int32_t DeviceStereoSetting() { return RenderDeviceState_Get()->eyes.stereoMode; }

}  // namespace

// The camera code's hooks into the graphics layer (surface destruction, the
// texture of surface 0), the consumer of draw-item lists' pending records,
// the camera render steps, the sky drawing of a camera's background, the
// lookup of a camera's replacement shader and tag, the
// occlusion service, the sphere groups and the environment probe manager and
// the set of transforms renderers watch.
std::span<const EngineClass> Render_Classes() {
    static const EngineClass kClasses[] = {
        {Camera_Class(), ORRERY_STORED_CLASS_ENTRIES(Camera, Camera_Transfer)},
        {EnvironmentProbe_Class(),
         ORRERY_STORED_CLASS_ENTRIES(EnvironmentProbe, EnvironmentProbe_Transfer)},
        {MarkerComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(MarkerComponent, MarkerComponent_Transfer)},
        {SphereEntryComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(SphereEntryComponent, SphereEntryComponent_Transfer)},
        {CaptureSourceComponent_Class(), ORRERY_STORED_CLASS_ENTRIES(CaptureSourceComponent, CaptureSourceComponent_Transfer)},
        {RenderPathSettings_Class(), ORRERY_STORED_CLASS_ENTRIES(RenderPathSettings, RenderPathSettings_Transfer)},
        {MaterialDefinition_Class(), ORRERY_STORED_CLASS_ENTRIES(MaterialDefinition, MaterialDefinition_Transfer)},
        {PipelineStateCatalog_Class(),
         ORRERY_STORED_CLASS_ENTRIES(PipelineStateCatalog, PipelineStateCatalog_Transfer)},
        {DeviceBoundObject_Class(), nullptr},
    };
    return kClasses;
}

bool Render_Install() {
    EngineClasses_Register(Render_Classes());
    ObjectIdQuery_InstallHooks({&ObjectOrderingValue, &ObjectSlotIndex});
    RendererWatch_InstallHooks({&WatchRendererTransform, &UnwatchRendererTransform});
    RenderTargetBind_InstallHooks({CurrentBindCamera, Cameras_OnSurfaceDestroyed, MainDisplayRect, DeviceStereoSetting});
    RenderLoopGraphics_InstallHooks({SurfaceZeroTexture});
    PendingRecords_InstallHooks({&RunPendingRecords});
    // Render state follows the settings profiles, a change of I10 alone too.
    SettingsProfile_InstallHooks({&RenderProfileState_ApplyCurrent, &RenderProfileState_RefreshI10});
    CameraRenderSteps_InstallHooks({DeviceProjection, RenderIntoTarget});
    CameraBackgroundDraw_InstallHooks({DrawBackgroundSky});
    // The owner's drawing component and the post-render object are a host's.
    CameraDraw_InstallHooks({});
    RenderNodeCulling_InstallHooks({});  // a host's listener of node culling
    // A host's bounds component: without it an item keeps its own extents
    // about its anchor.
    WatchedProbe_InstallHooks({});
    // Nor the player's splash and overlay answers, nor what it adds around
    // script renders: the player is the host's.
    OverlayPlayer_InstallHooks({});
    CameraScriptRender_InstallHooks({});
    CameraCullHooks cullHooks;
    // The occlusion stand-in fills the culling frame and prepares the light
    // data occlusion needs.
    cullHooks.fillCullingFrame = &OcclusionStandIn_FillCullingFrame;
    cullHooks.prepareLightData = &OcclusionStandIn_PrepareLightData;
    cullHooks.preCull = RunManagedPreCull;
    // Renderers changed by an earlier camera's scripts are refreshed before
    // this camera culls them.
    cullHooks.scheduleFrameUpdates = RendererTypes_SchedulePending;
    cullHooks.resolveShader = ResolveReplacementShader;
    cullHooks.tagToId = ReplacementTagId;
    CameraCull_InstallHooks(cullHooks);
    // Culling asks the occlusion service; the stand-in answers conservatively.
    OcclusionService_InstallHooks({&OcclusionStandIn_Get()->service});
    SphereGroupRegistry_Create();
    CameraKeyedRecords_Create();
    EnvironmentProbeManager_Create();
    DrawNodePools_Create(kDrawNodePageSetting);
    WorkItemPools_Create(kDrawNodePageSetting);
    GatedService_CreateGlobal();
    CameraTargetCopy_Install();
    return true;
}

// The hooks are cleared and the engine's device state goes back to its
// start-up values.
void Render_Uninstall() {
    CameraTargetCopy_Uninstall();
    GatedService_DestroyGlobal();
    PassStateCollection_StopFrameCallback();
    // The cameras still alive leave the list as they go; none of their ids
    // may outlive this start-up in it.
    CameraList_Clear(&g_renderLoopRecord);
    SceneDrawSources_Reset();
    WideRecordModule_Reset();
    DrawNodeList_Clear(DrawNodeLists_Default());
    MeshDrawSource_Reset();
    WorkItemPools_Destroy();
    DrawNodePools_Destroy();
    EnvironmentProbeManager_Destroy();
    SplashSequence_Reset();
    RendererWatch_UninstallHooks();
    SphereGroupRegistry_Destroy();
    CameraKeyedRecords_Destroy();
    OcclusionService_UninstallHooks();
    CameraRenderSteps_UninstallHooks();
    CameraBackgroundDraw_UninstallHooks();
    CameraDraw_UninstallHooks();
    RenderNodeCulling_UninstallHooks();
    WatchedProbe_UninstallHooks();
    OverlayPlayer_UninstallHooks();
    CameraScriptRender_UninstallHooks();
    CameraCull_UninstallHooks();
    SkyBackground_ReleaseMeshes();
    BuiltinRenderTextureRegistry_ReleaseAll(BuiltinRenderTextureRegistry_Global());
    PendingRecords_UninstallHooks();
    SettingsProfile_UninstallHooks();
    RenderProfileState_Reset();
    RenderLoopGraphics_UninstallHooks();
    RenderTargetBind_UninstallHooks();
    RenderDeviceState_Reset();
    EngineClasses_Unregister(Render_Classes());
    ObjectIdQuery_UninstallHooks();
}

}  // namespace orrery
