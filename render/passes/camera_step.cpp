/*
 * Renders one step of a camera, as a single view or a view pair, between a before and an after
 * event. The views are found and drawn through hooks that a host installs, while the code here
 * picks the target, sets up the projection and render target and runs the command buffers of both
 * events. The two events share one draw item list and run with the feature texture switched off in
 * the global state.
 */
#include "render/passes/camera_step.h"

#include <new>

#include "core/memory/memory_label.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "render/camera/scene_renderer.h"
#include "render/loop/draw_item_list.h"
#include "render/loop/render_loop_context.h"
#include "render/device/global_render_state.h"
#include "services/logging/log_report.h"

namespace orrery {

ORRERY_HOOK_SLOT(CameraStepHooks, g_cameraStepHooks, CameraStep,
                 ORRERY_HOST_HOOK_FIELD(CameraStepHooks, viewRecord,
                                        "a host render loop's view records; without them the step finds none and renders no view pair"),
                 ORRERY_HOST_HOOK_FIELD(CameraStepHooks, renderViewPair,
                                        "a host's draw of a view pair; without it the step runs its events and sets the camera's target and projection up"))
uint8_t g_cameraStepKeepHandedness = 0;

namespace {

CameraViewRecord* ViewRecord(RenderLoopContext* context, bool first) {
    // Without a loop context the hook is not asked. Callers must accept a null record, which is
    // also what they get when no host has installed the hook.
    if (context == nullptr) return nullptr;
    return g_cameraStepHooks.Call(&CameraStepHooks::viewRecord, context, first);
}

void RenderViewPair(GlobalRenderState* state, CameraViewRecord* first, CameraViewRecord* second, void* slot) {
    g_cameraStepHooks.Call(&CameraStepHooks::renderViewPair, state, first, second, slot);
}

// The second half takes the first half's handedness when their signs differ.
void AgreeHandedness(const CameraViewRecord& first, CameraViewRecord* second) {
    // A first handedness of 0 counts as negative here: first 0 and second 1 give -1, while first 0
    // and second -1 stay as they are. A second value of 0 is never changed, and a flip keeps the
    // second's own magnitude.
    const bool opposite = (second->handedness < 0.0f && first.handedness > 0.0f) ||
                          (second->handedness > 0.0f && !(first.handedness > 0.0f));
    if (opposite) second->handedness = -second->handedness;
}

RenderTargetTexture* TargetOfContext(RenderLoopContext* context, Camera* camera) {
    if (context == nullptr) return nullptr;
    // Two different targets settle the choice before the mode is looked at. The mode matters only
    // when both are the same, and the camera's own texture is the answer for modes not named
    // below.
    if (context->targets[0] != context->targets[1]) return RenderLoopContext_AcquireTarget(context);
    switch (context->targetMode) {
        case kTargetModeBackBuffer:
            return nullptr;
        case kTargetModeStereoIntermediate:
        case kTargetModeStereoEyeTexture:
        case kTargetModeStereoLayout:
            return RenderLoopContext_DisplayTarget(context);
        default:
            return Camera_ResolveTargetTexture(camera);
    }
}

}  // namespace

void CameraStep_RenderWithEvents(CameraStepRecord* step, bool singleView) {
    // This return comes before the global state is touched, so there is nothing to restore.
    if (step->cameraContext == nullptr) {
        LogReport_Simple("A camera step ran without a camera", __FILE__, __LINE__);
        return;
    }
    Camera* camera = step->cameraContext->camera;
    GlobalRenderState* state = GlobalRenderState_Get();
    // The step renders without the feature texture; the caller's setting comes back at the end.
    const bool featureWasSet = GlobalRenderState_HasFeature(state, kFeatureFeatureTexture);
    GlobalRenderState_SetFeature(state, kFeatureFeatureTexture, false);

    DrawItemList list;
    ScratchArena_Grow(&list.arena, kCameraStepDrawItemBytes);
    CameraCommandBuffers_Execute(
        camera, singleView ? kCameraEventBeforeSingleView : kCameraEventBeforeViewPair, -1, state, &list);

    RenderLoopContext* context = RenderLoopCurrent.context;
    RenderTargetTexture* target = nullptr;
    if (singleView) {
        CameraViewRecord* record = ViewRecord(context, true);
        // A single view is drawn as a pair whose halves are the same record, so no handedness
        // needs to be matched.
        RenderViewPair(state, record, record, &step->firstSlot[0]);
        target = context != nullptr ? RenderLoopContext_AcquireTarget(context) : nullptr;
    } else {
        CameraViewRecord* first = ViewRecord(context, true);
        CameraViewRecord* second = ViewRecord(context, false);
        // The records are changed in place, so this has to come before the draw that reads them. A
        // non-zero g_cameraStepKeepHandedness leaves both as the host gave them.
        if (first != nullptr && second != nullptr && !g_cameraStepKeepHandedness)
            AgreeHandedness(*first, second);
        RenderViewPair(state, first, second, &step->secondSlot);
        target = TargetOfContext(context, camera);
    }

    // The target goes in first: the projection's set-up reads it.
    camera->targetTexture = target;
    CameraRenderParameters parameters;
    Camera_GetRenderParameters(camera, &parameters);
    // This fills the projection inside the parameters, so it has to run before the set-up call
    // that receives them.
    Camera_GetDeviceProjection(camera, parameters.projection);
    Camera_SetupRenderTarget(camera, state, &parameters, kRenderFlagPerFrame);

    CameraCommandBuffers_Execute(camera, singleView ? kCameraEventAfterSingleView : kCameraEventAfterViewPair,
                                 -1, state, &list);
    // The list is cleared only after the second event, because both events are given the same one.
    DrawItemList_Clear(&list, false);
    GlobalRenderState_SetFeature(state, kFeatureFeatureTexture, featureWasSet);
}

}  // namespace orrery
