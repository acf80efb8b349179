#include "render/loop/frame_render_loop.h"

#include "render/loop/draw_nodes.h"

#include <algorithm>

#include "gfx/device/graphics_device.h"
#include "gfx/stereo/xr_device.h"
#include "gfx/textures/texture_load.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera.h"
#include "render/camera/camera_cull.h"
#include "render/camera/camera_render_path.h"
#include "render/camera/camera_rendered_registry.h"
#include "render/camera/camera_stereo_render.h"
#include "render/camera/ordered_camera_list.h"
#include "render/camera/render_pass_steps.h"
#include "render/camera/scene_renderer.h"
#include "render/device/global_render_state.h"
#include "render/device/render_device_state.h"
#include "render/loop/camera_group.h"
#include "render/loop/render_frame_scratch.h"
#include "render/loop/render_loop_context.h"
#include "render/loop/render_texture_pool.h"
#include "render/loop/scene_draw_sources.h"

namespace orrery {
namespace {

constexpr uint32_t kFrameCullFlags = kCullUseOcclusion | kCullPrepareShadows | kCullOption3;  // 14
constexpr uint32_t kFrameCullFlagsPlain = kCullPrepareShadows | kCullOption3;               // 12

FrameRenderSummary g_lastSummary;

// Ids are looked up again at every use: a script hook run by one camera may
// destroy another (or itself), and the loop must not touch it afterwards.
Camera* CameraOf(int32_t id) { return id == 0 ? nullptr : dynamic_cast<Camera*>(ResolveInstanceId(&id)); }

class FrameStereoCallback final : public StereoRenderCallback {
public:
    explicit FrameStereoCallback(SceneRenderer* renderer) : renderer_(renderer) {}
    void Render(Camera* camera, RenderFrameScratch* scratch, uint32_t renderFlags) override {
        Camera_Render(camera, scratch, GlobalRenderState_Get(), nullptr, renderFlags, renderer_);
    }

private:
    SceneRenderer* renderer_;
};

bool RendersInStereo(const Camera* camera) {
    return g_xrDevice != nullptr && XrDevice_IsActive(g_xrDevice) && Camera_IsStereoEnabled(camera, false);
}

// One mono camera of a group, in the per-frame order of the render sequence.
void RenderMonoCamera(Camera* camera, SceneRenderer* renderer) {
    const int32_t id = camera->instanceId;
    RenderFrameScratch scratch;
    RenderFrameScratch_Init(&scratch);
    if (Component_IsActiveAndEnabled(camera)) {
        const CameraCullRequest request{
            camera, nullptr, 0, camera->cullingVariant ? kFrameCullFlags : kFrameCullFlagsPlain,
            {nullptr, nullptr}, 0};
        Camera_Cull(camera, request, &scratch, 0);
    }
    // The pre-cull hook may have disabled or destroyed the camera.
    camera = CameraOf(id);
    if (camera != nullptr && Component_IsActiveAndEnabled(camera)) {
        Camera_UpdateVelocity(camera);
        Camera_Render(camera, &scratch, GlobalRenderState_Get(), nullptr, kRenderFlagPerFrame, renderer);
    }
    RenderFrameScratch_Destroy(&scratch);
    Camera_NotifyRendered(&g_cameraRenderedRegistry, id);
}

// A camera's hooks may destroy any camera of the group: the context's
// pointers to cameras whose ids no longer resolve are cleared (compared, never
// read), so the passes of the cameras after it do not reach freed memory.
void ForgetDestroyedCameras(RenderLoopContext& context, const CameraGroup& group) {
    for (Camera** slot : {&context.currentCamera, &context.firstCamera, &context.lastCamera,
                          &context.leftEyeCamera, &context.rightEyeCamera}) {
        if (*slot == nullptr) continue;
        bool alive = false;
        for (const int32_t id : group.cameraIds) alive = alive || CameraOf(id) == *slot;
        if (!alive) *slot = nullptr;
    }
}

void HandOverStereoTargets(RenderLoopContext& context) {
    if (g_xrDevice == nullptr) return;
    const int32_t mode = context.targetMode;
    if (mode < kTargetModeStereoIntermediate || mode > kTargetModeStereoLayout) return;
    XrDevice_SubmitTargets(g_xrDevice, context.targets, mode == kTargetModeStereoLayout);
    XrDevice_FinishCamera(g_xrDevice, context.currentCamera != nullptr ? context.currentCamera->instanceId : 0);
    XrDevice_FinishGroup(g_xrDevice);
}

void RenderGroup(const CameraGroup& group, bool isFirstGroup, SceneRenderer* renderer) {
    RenderLoopContext context;
    RenderLoopContext_Init(&context);
    RenderLoopCurrent.context = &context;
    RenderLoopContext_SetupFromGroup(&context, group, isFirstGroup);
    for (const int32_t id : group.cameraIds) {
        Camera* camera = CameraOf(id);
        if (camera == nullptr || !Component_IsActiveAndEnabled(camera)) continue;
        context.currentCamera = camera;
        RenderLoopCurrent.cameraId = id;
        if (RendersInStereo(camera)) {
            FrameStereoCallback callback(renderer);
            Camera_RenderStereo(camera, &callback);
        } else {
            RenderMonoCamera(camera, renderer);
        }
        ForgetDestroyedCameras(context, group);
    }
    HandOverStereoTargets(context);
    for (RenderTargetTexture*& temporary : context.temporaries) {
        RenderTexturePool_Return(temporary);
        temporary = nullptr;
    }
    if (context.targets[0] != nullptr || context.targets[1] != nullptr)
        RenderTexturePool_ReleasePair(context.targets);
    RenderLoopCurrent.context = nullptr;
    RenderLoopCurrent.cameraId = 0;
}

}  // namespace

void FrameRenderLoop_SortCameraIds(LabeledArray<int32_t>& ids) {
    auto depthOf = [](int32_t id) {
        const Camera* camera = CameraOf(id);
        return camera != nullptr ? camera->orderValue : 0.0f;
    };
    std::stable_sort(ids.begin(), ids.end(), [&](int32_t a, int32_t b) { return depthOf(a) < depthOf(b); });
}

FrameRenderSummary FrameRenderLoop_RenderCameras(SceneRenderer* renderer) {
    if (renderer == nullptr) renderer = LocalStatic_GetOrCreate();
    // Renderers whose transforms moved refresh what culling reads of them.
    RendererTypes_SchedulePending();
    // Every camera of the frame culls the scene's renderers as they stand now.
    SceneDrawSources_Publish();
    FrameRenderSummary summary;
    LabeledArray<int32_t> ids;
    LabeledArray_Init(ids, kCameraGroupLabel);
    const LabeledArray<int32_t>& ordered = g_renderLoopRecord.orderedCameraIds;
    LabeledArray_AssignRange(ids, ordered.begin(), ordered.begin() + ordered.count);
    FrameRenderLoop_SortCameraIds(ids);
    LabeledArray<CameraGroup> groups;
    LabeledArray_Init(groups, kCameraGroupLabel);
    CameraGroups_Build(ids, groups);
    summary.groups = static_cast<int32_t>(groups.count);
    // A camera counts once its scene reached the renderer: one that cannot
    // render (no viewport, bad clip planes) is culled and drawn by no one.
    const uint32_t before = renderer->renderCount;
    for (uint64_t g = 0; g < groups.count; ++g) RenderGroup(groups[g], g == 0, renderer);
    summary.camerasRendered = static_cast<int32_t>(renderer->renderCount - before);
    // Every camera's motion history moves on once all have drawn.
    for (const int32_t id : ids)
        if (Camera* camera = CameraOf(id)) Camera_AdvanceMotionMatrices(camera);
    CameraGroupArray_Free(groups);
    LabeledArray_FreeAndReset(ids);
    return summary;
}

FrameRenderSummary FrameRenderLoop_Run() {
    GraphicsDevice* device = GetGraphicsDevice();
    const bool began = !RenderDeviceState_Get()->frame.frameActive;
    if (began) RenderDevice_BeginFrame();
    TextureLoad_Update(device);
    g_lastSummary = FrameRenderLoop_RenderCameras(nullptr);
    // What was drawn with a matrix was drawn for this frame only.
    DrawNodeLists_ClearAll();
    if (began) RenderDevice_EndFrame();
    return g_lastSummary;
}

const FrameRenderSummary& FrameRenderLoop_LastSummary() { return g_lastSummary; }

}  // namespace orrery
