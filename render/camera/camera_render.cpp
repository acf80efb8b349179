// The camera render sequence: hooks around the draw, the depth textures, the
// target the render-loop context chose, set-up, the prepared pass, the
// single-pass switches, the command buffers after the render and the
// release of everything the render borrowed; and the small routines only
// this sequence uses.
#include <algorithm>
#include <cstring>

#include "math/transform_component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "objects/identity/object_check.h"
#include "core/containers/callback_list.h"
#include "math/matrix_services.h"
#include "math/projection_services.h"
#include "render/camera/camera_render_path.h"
#include "render/culling/shadow_casters_by_type.h"
#include "render/loop/draw_item_list.h"
#include "render/loop/render_frame_scratch.h"
#include "render/loop/render_loop_context.h"
#include "render/device/render_device_state.h"
#include "render/camera/render_pass_steps.h"
#include "services/frame/context_scope.h"
#include "services/logging/log_report.h"
#include "services/frame/time_service.h"

namespace orrery {

ORRERY_HOOK_SLOT(CameraCommandBufferHooks, g_cameraCommandBufferHooks, CameraCommandBuffer,
                 ORRERY_HOOK_FIELD(CameraCommandBufferHooks, run))
ORRERY_HOOK_SLOT(CameraScriptHooks, g_cameraScriptHooks, CameraScript,
                 ORRERY_HOOK_FIELD(CameraScriptHooks, runHook),
                 ORRERY_HOOK_FIELD(CameraScriptHooks, depthTextureModeChanged))

namespace {

// Bit 6 is the top bit of the seven-bit state field, which starts at bit 13 of the header word, so
// it sits at bit 19 there.
constexpr uint32_t kStateBitHooksRunning = 1u << 6;
constexpr uint32_t kObjectStateShift = 13;
constexpr uint32_t kObjectStateMask = 0x7F;
const ObjectCheckRecord kBeforeRenderCheck{"before the camera rendered"};
const ObjectCheckRecord kAfterRenderCheck{"after the camera rendered"};

void ReportCamera(const Camera* c, const char* format) {
    Camera_ReportNamed(c, kLogKindError, format, __FILE__, __LINE__);
}

uint32_t ObjectState(const EngineObject* object) {
    return (object->headerWord >> kObjectStateShift) & kObjectStateMask;
}

// A script hook may destroy the camera it runs for; from then on only the
// camera's id may be used, and its teardown gave back what it held.
bool CameraAlive(int32_t id, const Camera* c) { return ResolveInstanceId(&id) == c; }

// Marks the camera as running hooks, runs the owner check and the script hook, then passes a
// changed target on to the render-loop context. Both ways out pop the context scope pushed here;
// callers must test again whether the camera still exists.
void RunPreRenderHooks(Camera* c) {
    ContextScope* scope = ContextScope_Current();
    ContextScope_Push(scope, 0);
    const uint32_t s = ObjectState(c);
    EngineObject_SetHeaderTag(c, s | kStateBitHooksRunning);
    RenderTargetTexture* before = c->targetTexture;
    if (c->owner != nullptr) {
        ObjectCheckResult result{};
        Object_CheckAndReport(c->owner, &kBeforeRenderCheck, &result);
    }
    // Read before the hook, because afterwards the camera's memory may be gone and the id is the
    // only way to find out.
    const int32_t id = c->instanceId;
    if (g_cameraScriptHooks->runHook != nullptr) g_cameraScriptHooks->runHook(c, CameraScriptHook::PreRender);
    if (!CameraAlive(id, c)) {
        ContextScope_Pop(scope, 0);
        return;
    }
    if (c->targetTexture != before) {
        // A hook retargeted the camera: the context learns it before the
        // target is acquired.
        Camera_ApplyTarget(c);
        if (RenderLoopCurrent.context != nullptr)
            RenderLoopContext_SetTargetTexture(RenderLoopCurrent.context, c->targetTexture);
    }
    // Cleared only if it was clear on entry, so a nested run does not end the outer one's mark.
    // The state is read again to keep other bits the hook may have changed.
    if ((s & kStateBitHooksRunning) == 0)
        EngineObject_SetHeaderTag(c, ObjectState(c) & ~kStateBitHooksRunning);
    ContextScope_Pop(scope, 0);
}

// What a render that lost its camera still owes the frame.
void FinishWithoutCamera(RenderFrameScratch* scratch, GlobalRenderState* state) {
    RenderFrameScratch_ReleaseBuffers(scratch);
    RenderDevice_ResetRenderState(0);
    state->replacementShaderActive = 0;
}

// Gives the items back on each return after they are built. It holds the work buffer and not the
// camera, so it still works when a hook has destroyed the camera.
struct CameraItemsScope {
    RenderWorkBuffer* work;
    ~CameraItemsScope() { RenderPass_ReleaseItems(work); }
};

// A render asked for by script draws even when the camera component is inactive or disabled.
bool RendersBody(const Camera* c, uint32_t flags) {
    return (flags & kRenderFlagScript) != 0 || Component_IsActiveAndEnabled(c);
}

}  // namespace

void CameraCommandBuffers_Execute(Camera* c, int32_t event, int32_t eye, GlobalRenderState* state,
                                  DrawItemList* list) {
    const auto run = g_cameraCommandBufferHooks->run;
    // Negative events are rejected before the cast, which would turn them into huge unsigned
    // values; events past the camera's lists simply have no buffers.
    if (run == nullptr || event < 0 || static_cast<uint64_t>(event) >= c->commandBufferLists.count) return;
    // The previous flag is put back at the end instead of 0, so a nested execution leaves the
    // outer one marked. A null state is allowed and skips the marking.
    const uint8_t executing = state != nullptr ? state->executingCommandBuffers : 0;
    if (state != nullptr) state->executingCommandBuffers = 1;
    for (CommandStream* buffer : c->commandBufferLists[event]) run(c, event, buffer, eye, state, list);
    if (state != nullptr) state->executingCommandBuffers = executing;
}

// Draws one camera whose culling is done. Hooks can destroy the camera midway, so each step that
// may run them is followed by a check through the saved id, and the early exits then avoid the
// camera altogether.
void Camera_Render(Camera* c, RenderFrameScratch* scratch, GlobalRenderState* state,
                   CameraRenderParameters* parameters, uint32_t flags, SceneRenderer* renderer) {
    if (!Camera_CanRender(c) || !scratch->cullingDone) return;
    if (c->renderInProgress) {
        ReportCamera(c, "Camera '%s' is already rendering; a camera cannot render inside its own render");
        return;
    }
    if (!RenderDeviceState_Get()->frame.frameActive) RenderDevice_BeginFrame();
    const int32_t id = c->instanceId;
    // Set before the hooks run, so a hook that tries to render this same camera is refused above.
    c->renderInProgress = 1;
    state->replacementShaderActive = scratch->replacementShader != nullptr ? 1 : 0;
    if ((flags & kRenderFlagNoHooks) == 0) RunPreRenderHooks(c);
    if (!CameraAlive(id, c)) return FinishWithoutCamera(scratch, state);
    if (!Camera_CanRender(c)) {
        ReportCamera(c, "Camera '%s' cannot render after its pre-render hooks");
        // Cleared here, so the camera is not refused as recursive from now on.
        c->renderInProgress = 0;
        state->replacementShaderActive = 0;
        return;
    }
    Camera_PrepareRendererTypes(c, scratch);
    // Resolved after the hooks, which may have changed the camera's target.
    c->targetTexture = Camera_ResolveTargetTexture(c);
    RenderWorkBuffer* work = WorkBuffer136K_Get(scratch);
    // The depth textures, the scene and the prepared pass draw the same
    // items: built once here, given back on every way out of the render.
    RenderPass_BuildItems(c, scratch);
    const CameraItemsScope items{work};
    CameraRenderParameters local;
    if (parameters == nullptr) parameters = Camera_GetRenderParameters(c, &local);
    Camera_RenderDepthTextures(c, scratch, work, flags);
    if (GlobalRenderState_HasFeature(state, kFeatureFeatureTexture))
        Camera_RenderFeatureTexture(c, work, state, flags);
    // The context's target replaces the camera's own only after the depth and feature textures are
    // drawn, and before set-up reads it.
    if (RenderLoopCurrent.context != nullptr)
        c->targetTexture = RenderLoopContext_AcquireTarget(RenderLoopCurrent.context);
    Camera_SetupForRender(c, state, flags);
    // Asked again because the target and set-up have changed since the last check.
    if (Camera_CanRender(c)) {
        Camera_PrepareRenderPass(c, scratch, flags);
        SceneRenderer_RenderCamera(renderer, c, scratch->renderPath, scratch);
        if (!CameraAlive(id, c)) return FinishWithoutCamera(scratch, state);
        Camera_RunPostRender(c, flags);
        if (!CameraAlive(id, c)) return FinishWithoutCamera(scratch, state);
    }
    GraphicsDevice* device = GetGraphicsDevice();
    if (RendersBody(c, flags)) {
        Camera_BeginSinglePassStereo(c, device, state, flags, false);
        // Skipped under a replacement shader. The pass may destroy the camera, so the single-pass
        // stereo state is ended on that path too, without using the camera.
        if (scratch->replacementShader == nullptr) Camera_RenderOwnerComponentPass(c, state, flags);
        if (!CameraAlive(id, c)) {
            Camera_EndSinglePassStereo(device, state, flags);
            return FinishWithoutCamera(scratch, state);
        }
        Camera_SetPoolStereoMode(c);
        RenderPass_Execute(static_cast<PreparedRenderPass*>(c->renderPassState->preparedPass), 0);
        Camera_EndSinglePassStereo(device, state, flags);
    }
    c->renderInProgress = 0;
    if (!c->inStereoRender) {
        // Copied once the camera no longer renders: the display is bound
        // whole, not at the camera's pixel rectangle.
        if (RendersBody(c, flags)) Camera_CopyIntermediateToTarget(c);
        // Drops the target acquired from the context and returns to the camera's own. During a
        // stereo render the acquired target stays in place.
        c->targetTexture = Camera_ResolveTargetTexture(c);
    }
    if (RendersBody(c, flags)) {
        DrawItemList list;
        // The eye of -1 stands for no particular eye. The list lives only for this call and is
        // cleared straight after.
        CameraCommandBuffers_Execute(c, kCameraEventAfterRender, -1, state, &list);
        DrawItemList_Clear(&list, false);
    }
    RenderFrameScratch_ReleaseBuffers(scratch);
    // Needs a live camera, so it belongs to this normal way out and is absent from
    // FinishWithoutCamera.
    Camera_ReleaseRenderTemporaries(c);
    RenderDevice_ResetRenderState(0);
    state->replacementShaderActive = 0;
}

// Fills the shadow-caster context for an ordinary camera: the view matrix stands in for the light
// matrix too, and forShadows = 0 tells the two uses apart. The culling matrix is projection times
// the view passed in.
void RendererCallbackParams_Build(ShadowCasterRenderContext* out, Camera* c, const float* worldToCamera) {
    *out = ShadowCasterRenderContext{};
    std::memcpy(out->worldToLight, worldToCamera, sizeof out->worldToLight);
    std::memcpy(out->cameraMatrix, worldToCamera, sizeof out->cameraMatrix);
    Matrix4x4_Multiply(Camera_GetProjection(c), worldToCamera, out->cullViewProjection);
    // The rest is zero from the reset above, leaving (0, 0, 0, 1), the identity rotation.
    out->carriedRotation[3] = 1.0f;
    out->rangeNear = Camera_GetEffectiveNearClip(c);
    out->farClip = Camera_GetEffectiveFarClip(c);
    out->orthographic = c->orthographic;
    out->forShadows = 0;
}

// Collects visible renderers only for types that have callbacks registered, hands them over with
// the camera's matrices, then updates the types. With no callbacks the collecting is skipped, but
// the update still runs.
void Camera_PrepareRendererTypes(Camera* c, const RenderFrameScratch* scratch) {
    LabeledArray<const void*> arrays[kRendererTypeCount];
    bool takesPart[kRendererTypeCount];
    bool any = false;
    for (uint32_t k = 0; k < kRendererTypeCount; ++k) {
        LabeledArray_Init(arrays[k], kRendererTypeArrayLabel);
        takesPart[k] = (GlobalCallbacks_Get()->Group() + k)->count != 0;
        any = any || takesPart[k];
    }
    if (any) {
        // Lists and inputs are paired by index, so the shorter count wins: 5 lists with 3 inputs
        // give 3 groups.
        const uint64_t groups = std::min(scratch->visibleLists.count, scratch->groupInputs.count);
        for (uint64_t j = 0; j < groups; ++j)
            RendererTypeArrays_AddListed(arrays, takesPart, scratch->groupInputs[j],
                                         scratch->visibleLists[j].indices, scratch->visibleLists[j].count);
        ShadowCasterRenderContext parameters;
        RendererCallbackParams_Build(&parameters, c, Camera_GetWorldToCamera(c));
        RendererTypeCallbacks_InvokeForShadows(arrays, parameters);
        // Freed only after the callbacks have used them. When no type takes part nothing was
        // added, so there is nothing to free.
        for (LabeledArray<const void*>& a : arrays) LabeledArray_FreeAndReset(a);
    }
    RendererTypes_UpdateAll();
}

// Runs the script hook, then the draw hooks, and ends single-pass stereo on both ways out. The
// draw hooks do not depend on the no-hooks flag, only on whether the body is drawn.
void Camera_RunPostRender(Camera* c, uint32_t flags) {
    if ((flags & kRenderFlagNoHooks) == 0) {
        if (c->owner != nullptr) {
            ObjectCheckResult result{};
            Object_CheckAndReport(c->owner, &kAfterRenderCheck, &result);
        }
        const int32_t id = c->instanceId;
        if (g_cameraScriptHooks->runHook != nullptr) g_cameraScriptHooks->runHook(c, CameraScriptHook::PostRender);
        if (!CameraAlive(id, c)) {
            // The camera is gone, so only global state is used here; Camera_Render repeats the
            // check after this returns.
            Camera_EndSinglePassStereo(GetGraphicsDevice(), GlobalRenderState_Get(), flags);
            RenderDevice_ResetRenderState(0);
            return;
        }
    }
    if (RendersBody(c, flags)) g_cameraDrawHooks.Call(&CameraDrawHooks::postRender, c);
    Camera_EndSinglePassStereo(GetGraphicsDevice(), GlobalRenderState_Get(), flags);
    RenderDevice_ResetRenderState(0);
}

// Velocity is the move since the last call over the frame time: 0.5 units in 0.02 seconds gives
// 25. A zero frame time gives zero velocity but still updates the position. A second call in the
// same frame, without movement, also gives zero.
void Camera_UpdateVelocity(Camera* c) {
    float p[3];
    Camera_GetWorldPosition(c, p);
    const float inverseTime = g_frameDeltaSeconds > 0.0f ? 1.0f / g_frameDeltaSeconds : 0.0f;
    for (int i = 0; i < 3; ++i) {
        c->velocity[i] = (p[i] - c->lastPosition[i]) * inverseTime;
        c->lastPosition[i] = p[i];
    }
}

// Copies the matrices as cached, without rebuilding them, along with the flags that say whether
// each is derived or explicit. The two must travel together, or an explicit view could be taken
// for a derived one. Dirty flags are not saved.
void Camera_SaveMatrixState(const Camera* c, CameraMatrixState* out) {
    std::memcpy(out->worldToCamera, c->worldToCamera, sizeof(out->worldToCamera));
    std::memcpy(out->projection, c->projection, sizeof(out->projection));
    std::memcpy(out->nonObliqueProjection, c->nonObliqueProjection, sizeof(out->nonObliqueProjection));
    out->viewIsImplicit = c->viewIsImplicit;
    out->projectionMode = c->projectionMode;
    out->nonObliqueIsImplicit = c->nonObliqueIsImplicit;
}

void Camera_RestoreMatrixState(Camera* c, const CameraMatrixState& s) {
    std::memcpy(c->worldToCamera, s.worldToCamera, sizeof(s.worldToCamera));
    std::memcpy(c->projection, s.projection, sizeof(s.projection));
    std::memcpy(c->nonObliqueProjection, s.nonObliqueProjection, sizeof(s.nonObliqueProjection));
    c->viewIsImplicit = s.viewIsImplicit;
    c->projectionMode = s.projectionMode;
    c->nonObliqueIsImplicit = s.nonObliqueIsImplicit;
    // The saved copies may have been out of date, so both projections are marked for rebuilding; a
    // custom projection is kept as stored even when dirty.
    c->projectionDirty = 1;
    c->nonObliqueDirty = 1;
}

}  // namespace orrery
