// Renders scripts ask for: one camera on demand (optionally with a
// replacement shader), and one camera into the faces of a cube target; with
// the device state both save and give back.
#include <atomic>
#include <cstring>
#include <string>

#include "gfx/capability_queries.h"
#include "gfx/gfx_report.h"
#include "gfx/render_target_texture.h"
#include "gfx/targets/render_texture_target.h"
#include "image/texture_format_table.h"
#include "math/transform_tree.h"
#include "objects/entities/game_entity.h"
#include "gfx/targets/render_target_setup.h"
#include "gfx/targets/render_target_validate.h"
#include "math/matrix_services.h"
#include "math/projection_services.h"
#include "math/transform_component.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera_cull.h"
#include "render/camera/camera_render_path.h"
#include "render/capture/cube_capture.h"
#include "render/loop/render_loop_context.h"
#include "render/loop/render_texture_pool.h"
#include "render/device/render_device_state.h"
#include "render/camera/render_pass_steps.h"
#include "render/camera/camera_rendered_registry.h"
#include "services/frame/context_scope.h"
#include "render/camera/engine_render_services.h"
#include "services/logging/log_report.h"
#include "services/hooks/optional_call.h"
#include "gfx/render_settings.h"

namespace orrery {

// The player's steps around script and cube face renders. The preRender entries run in order
// before a script render; a face render runs only the second and third, and runs them after each
// face is drawn.
ORRERY_HOOK_SLOT(CameraScriptRenderHooks, g_cameraScriptRenderHooks, CameraScriptRender,
                 ORRERY_HOST_HOOK_FIELD(CameraScriptRenderHooks, preRender,
                                        "the player's three pre-render functions before a script render; without them none run"),
                 ORRERY_HOST_HOOK_FIELD(CameraScriptRenderHooks, faceRendered,
                                        "the player's step after each face of a cube render; without it nothing runs between faces"),
                 ORRERY_HOST_HOOK_FIELD(CameraScriptRenderHooks, faceRenderActive,
                                        "the player's renderer update service told a face render is on or off; without it nothing is told"),
                 ORRERY_HOST_HOOK_FIELD(CameraScriptRenderHooks, reducedRender,
                                        "the player's reduced render, drawn in its reduced mode; without it that mode draws nothing"),
                 ORRERY_HOST_HOOK_FIELD(CameraScriptRenderHooks, afterScriptRender,
                                        "the player's step after every script render; without it nothing runs after one"))

CallbackList* ScriptRenderCallbacks_List() { return &GlobalCallbacks_Get()->lists[kScriptRenderCallbackListIndex]; }

namespace {

constexpr int32_t kCameraKindPreview = 4;  // renders without the pre-render notifications
// The two sets differ in one bit: 15 is 13 with 2 added. CullAndRender picks the larger one when
// the camera's cullingVariant is set.
constexpr uint32_t kCullFlagsVariant = 15;
constexpr uint32_t kCullFlags = 13;
constexpr uint32_t kFaceRenderFlags = 5;
constexpr int32_t kCubeDimension = 4;
constexpr int32_t kPlainFaceMode = 2;
constexpr uint32_t kAllFaces = 0x3F;
constexpr uint32_t kFaceBindFlags = 6;
// The formats a cube texture can take pixels read back from a target in.
constexpr uint32_t kFormatUsageReadPixels = 0x200;
constexpr uint32_t kRecursiveWarningMode = 0x100;
// The position in this array is also the index into hasGlobalTexture and globalTextures of the
// saved record. Save and restore both loop over two entries, so another id means growing the
// record's arrays and both loops with it.
constexpr int32_t kSavedPropertyIds[2] = {kDepthTextureProperty, kDepthNormalsTextureProperty};
constexpr const char kRecursiveScriptRenderWarning[] =
    "A camera was asked to render from a script while it already renders from a script; in reduced "
    "render mode such a nested request is always ignored";
// Pins the length of the text without its terminator, so an edit of the warning stops the build
// until this number is changed as well.
static_assert(sizeof(kRecursiveScriptRenderWarning) - 1 == 145);
std::atomic<bool> g_faceModeWarned{false};

void ReportError(int32_t instanceId, const char* message) {
    LogReport_Simple(message, __FILE__, __LINE__, instanceId);
}

// Hooks first, then the callbacks registered in the global list. A preview camera skips both.
void RunPreRenderNotifications(Camera* c) {
    if (c->cameraKind == kCameraKindPreview) return;
    for (auto* step : g_cameraScriptRenderHooks->preRender) OptionalCall(step, c);
    CallbackList_Invoke(ScriptRenderCallbacks_List(), c);
}

// The full render shared by script renders and face renders. Culling comes first because it fills
// the scratch that Camera_Render then reads, and the camera's id is noted as rendered only once
// the render call has returned. The caller owns the scratch and must have initialised it.
void CullAndRender(Camera* c, RenderFrameScratch* scratch, Shader* replacement, uint32_t tagId,
                   uint32_t flags, SceneRenderer* renderer) {
    const uint32_t cullFlags = c->cullingVariant ? kCullFlagsVariant : kCullFlags;
    const CameraCullRequest request{c, replacement, int32_t(tagId), cullFlags, {nullptr, nullptr}, 0};
    Camera_Cull(c, request, scratch, 0);
    Camera_UpdateVelocity(c);
    Camera_Render(c, scratch, GlobalRenderState_Get(), nullptr, flags, renderer);
    Camera_NotifyRendered(&g_cameraRenderedRegistry, c->instanceId);
}

// Translation by -p: the world moved so the camera sits at the origin.
void TranslationTo(const float* p, float* out) {
    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(out, kIdentity, sizeof(kIdentity));
    out[12] = -p[0];
    out[13] = -p[1];
    out[14] = -p[2];
}

// An empty colour surface gives a default handle, so callers need no check of their own.
TextureHandle ColorTexture(const RenderTargetTexture* t) {
    return !t->colorSurface.IsEmpty() ? t->colorSurface->nativeHandle : TextureHandle{};
}

// The pose a face turns with in the face modes: at the owner's position, in
// the camera's world rotation.
void PoseOf(const Camera* c, const float* position, float* out) {
    // The identity quaternion, in x, y, z, w order. It stays in use when the camera has no owner,
    // or the owner has no transform placed in a tree, so the pose is then the bare position.
    float rotation[4] = {0, 0, 0, 1};
    TransformComponent* transform = c->owner != nullptr ? GameEntity_TransformComponent(c->owner) : nullptr;
    if (transform != nullptr && transform->transform.tree != nullptr) {
        Float4 q;
        TransformTree_WorldRotation(transform->transform, &q);
        rotation[0] = q.x, rotation[1] = q.y, rotation[2] = q.z, rotation[3] = q.w;
    }
    static constexpr float kUnitScale[3] = {1, 1, 1};
    Matrix4x4_TRS(position, rotation, kUnitScale, out);
}

// The depth of a drawn face is not needed past its render.
void FinishDepth(const RenderTargetTexture* t) {
    RenderSurface* depth = RenderTexture_GetDepthSurface(t);
    if (RenderTexture_GetColorSurface(t) == nullptr && depth == nullptr) return;
    GraphicsDevice* graphics = GetGraphicsDevice();
    if (depth != nullptr && graphics != nullptr) graphics->FinishSurface(*RenderSurface_DeviceRecord(depth));
}

}  // namespace

bool Camera_ScriptRenderAllowed() { return ContextScope_AllowsRender(ContextScope_Current()); }

// The check is made here as well as in Camera_RenderFromScript so that a refused call returns
// before LocalStatic_GetOrCreate is asked for the renderer.
void Camera_RenderWithMode(Camera* c, uint32_t flags, Shader* replacement, const ShortString& tag,
                                  int32_t argument) {
    if (!Camera_ScriptRenderAllowed()) {
        ReportError(c->instanceId, "Cameras cannot be rendered from scripts at this point of the frame");
        return;
    }
    Camera_RenderFromScript(c, flags, replacement, tag, LocalStatic_GetOrCreate(), argument);
}

// Runs one complete script render: guard, notifications, state save, scope, frame, draw, then the
// unwinding. The replacement shader, its tag and the renderer matter only to the full render; the
// argument reaches only the reduced one.
void Camera_RenderFromScript(Camera* c, uint32_t flags, Shader* replacement, const ShortString& tag,
                             SceneRenderer* renderer, int32_t argument) {
    if (!Camera_ScriptRenderAllowed()) {
        ReportError(c->instanceId, "Cameras cannot be rendered from scripts at this point of the frame");
        return;
    }
    const bool reduced = Engine_IsReducedRender();
    // The guard is kept per camera: a callback may render a different camera from inside this
    // render, but a second request for the same one returns here. The warning is logged only in
    // reduced mode.
    if (c->scriptRenderInProgress) {
        if (reduced) {
            LogRecord record;
            record.message = kRecursiveScriptRenderWarning;
            record.file = __FILE__;
            record.line = __LINE__;
            record.mode = kRecursiveWarningMode;
            record.kind = kLogKindWarning;
            record.instanceId = c->instanceId;
            LogReport(record);
        }
        return;
    }
    flags |= kRenderFlagScript;
    // Set before the notifications run, so a callback that asks for this same camera again meets
    // the guard above instead of recursing without end.
    c->scriptRenderInProgress = 1;
    RendererTypes_UpdateAll();
    RunPreRenderNotifications(c);
    GlobalRenderState* state = GlobalRenderState_Get();
    DeviceStateRecord saved;
    DeviceStateRecord_Init(&saved);
    // Taken after the notifications, so what the callbacks change in the device state counts as
    // the state to give back. With kRenderFlagKeepDeviceState neither the save nor the restore
    // runs, and the render's state stays on the device.
    if ((flags & kRenderFlagKeepDeviceState) == 0) Camera_SaveDeviceState(&saved, state);
    RenderLoopScope scope;
    RenderLoopScope_Begin(&scope, c);
    if (c->aspectIsAutomatic) Camera_RefreshAutomaticAspect(c);
    // A script may ask for a render inside a frame that is already active or outside one. Only a
    // frame begun here is ended here; ending an outer one would cut it off under its owner.
    const bool beganFrame = !RenderDeviceState_Get()->frame.frameActive;
    if (beganFrame) {
        RenderDevice_BeginFrame();
        GraphicsDevice* device = GetGraphicsDevice();
        if (device == nullptr || !device->IsReadyToRender()) {
            // This early way out must undo by hand what was set up so far. If the flag stayed set,
            // each later script render of this camera would be turned away by the guard.
            c->scriptRenderInProgress = 0;
            RenderDevice_EndFrame();
            RenderLoopScope_End(&scope);
            RenderTexturePool_ReleasePair(scope.context.targets);
            return;
        }
    }
    Camera_UpdateVelocity(c);
    if (reduced) {
        g_cameraScriptRenderHooks.Call(&CameraScriptRenderHooks::reducedRender, c, state, argument);
    } else {
        RenderFrameScratch scratch;
        RenderFrameScratch_Init(&scratch);
        uint32_t tagId = 0;
        // A replacement shader turns the tag text into an id for culling and also adds
        // kRenderFlagNoHooks to the render's flags. Without a replacement the tag is ignored and
        // the id stays 0.
        if (replacement != nullptr) {
            ShortStringView text;
            ShortString_AsView(tag, &text);
            ReplacementTag_ToId(&tagId, text.data, text.length);
            flags |= kRenderFlagNoHooks;
        }
        scratch.replacementShader = replacement;
        CullAndRender(c, &scratch, replacement, tagId, flags, renderer);
        RenderFrameScratch_Destroy(&scratch);
    }
    // Runs before the saved device state goes back, so the step still sees the state the render
    // left behind.
    g_cameraScriptRenderHooks.Call(&CameraScriptRenderHooks::afterScriptRender, reduced);
    if ((flags & kRenderFlagKeepDeviceState) == 0) Camera_RestoreDeviceState(&saved, state);
    if (beganFrame) RenderDevice_EndFrame();
    RenderLoopScope_End(&scope);
    // The scope's context is read after the scope has ended, so the scope object has to live until
    // this call.
    RenderTexturePool_ReleasePair(scope.context.targets);
    // Cleared last: a request for this camera made from anything called during the unwinding is
    // still refused.
    c->scriptRenderInProgress = 0;
}

// Zeroes the whole record byte by byte, so its fields must remain types for which all zero bytes
// are a valid state.
void DeviceStateRecord_Init(DeviceStateRecord* record) {
    std::memset(static_cast<void*>(record), 0, sizeof(*record));
}

// Copies values out of the device state and the global state and changes neither.
// Camera_RestoreDeviceState is the other half: a field added here for giving back needs its line
// there too.
void Camera_SaveDeviceState(DeviceStateRecord* record, GlobalRenderState* state) {
    RenderDeviceState* device = RenderDeviceState_Get();
    record->viewport = device->viewport;
    record->scissor = device->camera.scissor;
    record->renderLoopCurrent = RenderLoopCurrent;
    EngineObject* surfaceOwner = GetSurfaceForId(0);
    record->colorSurfaceTextureId = surfaceOwner != nullptr ? surfaceOwner->instanceId : 0;
    record->flags[0] = device->camera.cubeFaceState;
    record->flags[1] = device->camera.linearOutput;
    std::memcpy(record->matrices[0], device->matrices.currentView, sizeof(record->matrices[0]));
    std::memcpy(record->matrices[1], device->matrices.projection, sizeof(record->matrices[1]));
    std::memcpy(record->matrices[2], device->matrices.world, sizeof(record->matrices[2]));
    for (int i = 0; i < 2; ++i) {
        // A property that has no entry is recorded as absent, which keeps it apart from one that
        // is present with a null texture.
        const auto it = state->globalTextures.find(kSavedPropertyIds[i]);
        record->hasGlobalTexture[i] = it != state->globalTextures.end();
        record->globalTextures[i] = record->hasGlobalTexture[i] ? it->second : nullptr;
    }
    std::memcpy(record->shaderState, device->camera.shaderState, sizeof(record->shaderState));
}

// Viewport, linear output and the three matrices go back through their setters, which take part in
// device work; the scissor, cube face state and shader state are written straight into the device
// state. Call it only with a record that Camera_SaveDeviceState has filled, since a merely
// initialised one would set zero matrices.
void Camera_RestoreDeviceState(const DeviceStateRecord* record, GlobalRenderState* state) {
    RenderDeviceState* device = RenderDeviceState_Get();
    GraphicsDevice* graphics = GetGraphicsDevice();
    RenderDevice_SetViewport(graphics, record->viewport);
    device->camera.scissor = record->scissor;
    RenderLoopCurrent.cameraId = record->renderLoopCurrent.cameraId;
    RenderLoopCurrent.context = record->renderLoopCurrent.context;
    device->camera.cubeFaceState = record->flags[0];
    RenderDevice_SetLinearOutput(record->flags[1] != 0);
    RenderDevice_SetViewMatrix(graphics, record->matrices[0]);
    RenderDevice_SetProjectionMatrix(graphics, record->matrices[1]);
    RenderDevice_SetWorldMatrix(graphics, record->matrices[2], 0);
    // Only a property that had an entry at the save is written back.
    for (int i = 0; i < 2; ++i)
        if (record->hasGlobalTexture[i])
            RenderState_SetGlobalTexture(state, kSavedPropertyIds[i], record->globalTextures[i]);
    std::memcpy(device->camera.shaderState, record->shaderState, sizeof(record->shaderState));
}

bool Camera_RenderWithModeA(Camera* c, EngineObject* target, uint32_t faceMask, int32_t faceRenderMode) {
    // The exchange lets just one caller log the warning, even with several threads. It stands
    // after the mode test, so a call with mode 2 does not use up the single warning.
    if ((faceRenderMode == 0 || faceRenderMode == 1) && !g_faceModeWarned.exchange(true)) {
        LogRecord record;
        record.message = "Old face modes.";  // fifteen characters
        record.file = __FILE__;
        record.line = __LINE__;
        record.kind = kLogKindWarning;
        LogReport(record);
    }
    // The older entry renders into cube textures only.
    TextureBase* cube = g_cubeTextureSteps->asCubeTexture != nullptr ? g_cubeTextureSteps->asCubeTexture(target)
                                                                     : nullptr;
    // The 0 and the 1 go to parameters that Camera_RenderToTexture leaves unnamed and does not
    // read. No cull callback is passed from this entry.
    return Camera_RenderToTexture(c, cube, faceMask, nullptr, 0, 1, faceRenderMode);
}

namespace {

// The checks of a face render's target, before anything changes: a cube
// texture must keep readable pixels in a format that takes pixels read back
// from a target; anything else must be a cube render texture. The colour
// format of the temporary each face is drawn into.
bool CheckFaceTarget(const Camera* c, TextureBase* cube, RenderTargetTexture* rt, int32_t* colorFormat) {
    // The owner's name is looked up once because each refusal message below uses it. The format is
    // written only on success, so callers must not use it after a false return.
    const std::string owner = Gfx_ObjectName(static_cast<const EngineObject*>(c->owner));
    if (cube != nullptr) {
        std::string why;
        if (!g_cubeTextureSteps->pixelsReadable(cube, &why)) {
            ReportError(c->instanceId, ("Camera " + owner + " cannot render into a cube texture whose pixels "
                                        "cannot be read: " + why).c_str());
            return false;
        }
        const uint32_t format = cube->StoredFormat();
        // Format 0 is refused before the capability query. A cube texture's faces are then drawn
        // in the device's default colour format, not in the texture's own; the read back brings
        // them into the texture.
        if (format == 0 || !CapabilityRecord_FormatUsable(&g_capabilityRecord, format, kFormatUsageReadPixels, true)) {
            ReportError(c->instanceId, ("Camera " + owner + " cannot render into a cube texture of format " +
                                        TextureFormatName(format) + " (" + std::to_string(format) +
                                        "): the format cannot take pixels read back from a target").c_str());
            return false;
        }
        *colorFormat = g_capabilityRecord.defaultColorFormat;
        return true;
    }
    if (rt == nullptr) {
        ReportError(c->instanceId, ("Camera " + owner + " renders cube faces only into a cube texture or a cube "
                                    "render texture").c_str());
        return false;
    }
    if (rt->desc.dimension != kCubeDimension) {
        ReportError(c->instanceId,
                    ("The render texture camera " + owner + " renders cube faces into must be a cube").c_str());
        return false;
    }
    *colorFormat = RenderTargetTexture_ResolveColorFormat(rt, true);
    return true;
}

// The face just drawn, from the temporary into face `face` of the target.
// A cube texture reads it back from the temporary (bound again when the
// camera's render ended on another target); a cube render texture gets it
// by a copy into its face's surfaces.
void CopyFace(RenderTargetTexture* tmp, TextureBase* cube, RenderTargetTexture* rt, int32_t face, int32_t size) {
    // Without a device nothing is copied and the face keeps its former content.
    GraphicsDevice* graphics = GetGraphicsDevice();
    if (graphics == nullptr) return;
    if (cube != nullptr) {
        const DeviceSurfaceRecord* bound = graphics->GetColorTargetCount() > 0 ? graphics->GetColorTarget(0) : nullptr;
        // The read takes its pixels from whatever colour target is bound, so the temporary has to
        // be bound at this point. The rebinding is skipped when it already is.
        if (bound == nullptr || bound->nativeHandle != ColorTexture(tmp)) {
            RenderTextureTarget temporary(tmp);
            RenderTargetSetup setup;
            BindRenderTargetsChecked(&setup, &temporary, 0, -1, 0, 0);
            BindRenderTargets(setup, &temporary, 0);
        }
        // On devices that flip the projection the rows of the target run the other way, and the
        // read is told to start from the bottom.
        const bool fromBottom = graphics->GetCapabilities().flipsProjection != 0;
        g_cubeTextureSteps->readFaceFromTarget(cube, face, 0, 0, size, size, 0, 0, fromBottom, 0);
        return;
    }
    RenderTargetSurfaces_BindFace(rt, 0, face, 0, kFaceBindFlags);
    graphics->CopyTexture(ColorTexture(tmp), DeviceBox{0, 0, 0, size, size, 1}, ColorTexture(rt), 0, 0, face);
}

}  // namespace

// Draws each chosen face into one pooled temporary and copies it to the target, instead of drawing
// into the target directly. The camera is borrowed meanwhile: its target, lens, path and view are
// overwritten and put back after the loop. The early returns all come before the camera is
// changed, so from the first change on the code must run through to the end.
bool Camera_RenderToTexture(Camera* c, EngineObject* target, uint32_t faceMask,
                               void (*cullCallback)(void*), int32_t, int32_t, int32_t faceRenderMode) {
    if (!Camera_ScriptRenderAllowed()) {
        ReportError(-1, "Cameras cannot be rendered from scripts at this point of the frame");
        return false;
    }
    TextureBase* cube = g_cubeTextureSteps->asCubeTexture != nullptr ? g_cubeTextureSteps->asCubeTexture(target)
                                                                     : nullptr;
    // The cube texture reading wins; only when it fails is the target tried as a render texture.
    // At most one of the two pointers is set, and the rest of the function tells the cases apart
    // by which is null.
    RenderTargetTexture* rt = cube == nullptr ? dynamic_cast<RenderTargetTexture*>(target) : nullptr;
    int32_t colorFormat = 0;
    if (!CheckFaceTarget(c, cube, rt, &colorFormat)) return false;
    const bool beganFrame = !RenderDeviceState_Get()->frame.frameActive;
    if (beganFrame) {
        RenderDevice_BeginFrame();
        GraphicsDevice* device = GetGraphicsDevice();
        if (device == nullptr || !device->IsReadyToRender()) {
            RenderDevice_EndFrame();
            return false;
        }
    }
    RendererTypes_UpdateAll();
    // Faces are square, so one width serves both sides: a target 256 wide gets a temporary of 256
    // by 256.
    const int32_t size = cube != nullptr ? cube->DataWidth() : rt->desc.width;
    RenderTargetTextureDesc desc = RenderTargetTextureDesc_Default();
    desc.width = desc.height = size;
    desc.depthFormat = g_capabilityRecord.depthFormat;
    desc.colorFormat = colorFormat;
    // A cube render texture passes on its own sample count, while a cube texture, which has none
    // to give, is drawn with one sample.
    desc.sampleCount = rt != nullptr ? rt->desc.sampleCount : 1;
    RenderTargetTexture* tmp = RenderTexturePool_Acquire(desc);
    // The camera and the saved state are still untouched here, so a frame begun above is the only
    // thing to close.
    if (tmp == nullptr) {
        ReportError(c->instanceId, "No temporary render texture for the cube faces of the camera");
        if (beganFrame) RenderDevice_EndFrame();
        return false;
    }
    GlobalRenderState* state = GlobalRenderState_Get();
    DeviceStateRecord savedDevice;
    DeviceStateRecord_Init(&savedDevice);
    Camera_SaveDeviceState(&savedDevice, state);
    // Kept as an id and resolved again after the loop, so no pointer to the old target is held
    // across the hooks and callbacks that run between faces.
    const int32_t savedTargetId = c->targetTextureId;
    Camera_SetTargetTexture(c, tmp);
    RenderLoopScope scope;
    RenderLoopScope_Begin(&scope, c);
    c->targetTextureId = tmp->instanceId;

    const float savedFieldOfView = c->fieldOfView, savedAspect = c->aspect;
    const uint8_t savedAutomatic = c->aspectIsAutomatic;
    const int32_t savedMode = c->projectionMode, savedPath = c->renderingPath;
    const uint32_t savedAfterGateFit = c->reserved0;
    // Ninety degrees at aspect 1 makes six views meet edge to edge around the camera: the tangent
    // of 45 degrees is 1, so at distance 1 each view reaches exactly 1 to every side. Automatic
    // aspect is switched off so that the 1 is not replaced.
    c->fieldOfView = 90.0f;
    c->fieldOfViewBeforeOverride = 0.0f;
    c->aspect = 1.0f;
    c->aspectIsAutomatic = 0;
    c->projectionMode = kProjectionStandard;
    c->projectionDirty = c->nonObliqueDirty = 1;
    const int32_t path = Camera_ResolveMode(c);
    // Paths 1 and 3 are kept as they resolve; with any other the faces are drawn in path 1. The
    // camera's own setting returns after the loop.
    if (path != 1 && path != 3) c->renderingPath = 1;

    const bool reduced = Engine_IsReducedRender();
    float position[3];
    Camera_GetWorldPosition(c, position);
    float translation[16];
    TranslationTo(position, translation);
    RenderDeviceState* device = RenderDeviceState_Get();
    // Given back through its setter at the end, because Camera_RestoreDeviceState writes this
    // field directly.
    const uint8_t savedCubeFaceState = device->camera.cubeFaceState;
    RenderDevice_SetCubeFaceState(1);
    OptionalCall(g_cameraScriptRenderHooks->faceRenderActive, true);
    // All six faces are prepared, even when faceMask picks fewer.
    if (rt != nullptr) RenderTargetTexture_PrepareFaceRender(rt, kAllFaces, true);
    const bool stereo = Camera_IsStereoEnabled(c, false);
    const int32_t savedKind = c->cameraKind;
    const uint8_t savedInStereo = c->inStereoRender;
    // Faces are single views, so a stereo camera is treated as an ordinary one for the loop. The
    // kind test after each face sees this changed value too.
    if (stereo) {
        c->cameraKind = kCameraKindOrdinary;
        c->inStereoRender = 0;
    }
    for (int32_t face = 0; face < 6; ++face) {
        // Bit n of the mask picks face n: 0x05 draws faces 0 and 2. Bits above the sixth have no
        // effect, and a mask of 0 draws nothing but still goes through the setup and the
        // restoring.
        if ((faceMask & (1u << face)) == 0) continue;
        // Set anew for each face, so a step run after the previous face cannot leave the camera
        // pointed at another target.
        c->targetTexture = tmp;
        // Modes 0 and 1 turn the face feature on and differ only in the value passed along, 0 or
        // 1. Mode 2 leaves the feature as it finds it.
        if (faceRenderMode == 0 || faceRenderMode == 1) {
            GlobalRenderState_SetFeature(state, kFeatureFeatureTexture, true);
            device->camera.faceModeActive = 1;
            device->camera.faceModeValue = faceRenderMode == 0 ? 0.0f : 1.0f;
        }
        // With the face feature on, the face turns with the camera.
        float view[16];
        if (GlobalRenderState_HasFeature(state, kFeatureFeatureTexture))
            PoseOf(c, position, view);
        else
            std::memcpy(view, translation, sizeof(view));
        // The table holds three values per row, while the matrix is filled by column, so the
        // indices step by three: b[0], b[3], b[6] form the first column. The product replaces
        // worldToCamera, and clearing viewIsImplicit marks that matrix as set by hand.
        const float* b = CubeFaceRotationTable[face];
        const float rotation[16] = {b[0], b[3], b[6], 0, b[1], b[4], b[7], 0,
                                    b[2], b[5], b[8], 0, 0,    0,    0,    1};
        Matrix4x4_Multiply(rotation, view, c->worldToCamera);
        c->viewIsImplicit = 0;
        // A fresh scratch for each face, as each looks in its own direction and needs its own
        // culling results.
        RenderFrameScratch scratch;
        RenderFrameScratch_Init(&scratch);
        scratch.cullCallback = cullCallback;
        if (reduced) {
            Camera_UpdateVelocity(c);
            g_cameraScriptRenderHooks.Call(&CameraScriptRenderHooks::reducedRender, c, state, 0);
        } else {
            CullAndRender(c, &scratch, nullptr, 0, kFaceRenderFlags, LocalStatic_GetOrCreate());
        }
        FinishDepth(tmp);
        if (c->cameraKind != kCameraKindPreview) {
            g_cameraScriptRenderHooks.Call(&CameraScriptRenderHooks::faceRendered, c, face);
            OptionalCall(g_cameraScriptRenderHooks->preRender[1], c);
            OptionalCall(g_cameraScriptRenderHooks->preRender[2], c);
            CallbackList_Invoke(ScriptRenderCallbacks_List(), c);
        }
        // Switched off again before the next face for every mode but 2, where a feature that was
        // on beforehand stays on.
        if (faceRenderMode != kPlainFaceMode)
            GlobalRenderState_SetFeature(state, kFeatureFeatureTexture, false);
        // Copied only after the hooks and callbacks, so anything they draw into the temporary
        // becomes part of the face. It must also come before the next pass of the loop, which
        // draws over the same temporary.
        CopyFace(tmp, cube, rt, face, size);
        RenderFrameScratch_Destroy(&scratch);
    }
    if (stereo) {
        c->cameraKind = savedKind;
        c->inStereoRender = savedInStereo;
    }
    c->renderingPath = savedPath;
    c->reserved0 = savedAfterGateFit;
    c->aspectIsAutomatic = savedAutomatic;
    c->projectionMode = savedMode;
    c->fieldOfView = savedFieldOfView;
    c->aspect = savedAspect;
    // The camera still holds the last face's view and a 90 degree projection. Marking both
    // projections dirty and the view implicit again keeps those from being taken for its own.
    c->projectionDirty = c->nonObliqueDirty = c->viewIsImplicit = 1;
    // The camera's own target back: set while targetTextureId still names the
    // temporary, so the surfaces of the temporary are replaced too.
    Camera_SetTargetTexture(c, dynamic_cast<RenderTargetTexture*>(ResolveInstanceId(&savedTargetId)));
    c->targetTextureId = savedTargetId;
    // Comes after the camera's target is back, so that changes to the device made by that switch
    // are overwritten by the saved state as well.
    Camera_RestoreDeviceState(&savedDevice, state);
    RenderDevice_SetCubeFaceState(savedCubeFaceState);
    device->camera.faceModeActive = 0;
    OptionalCall(g_cameraScriptRenderHooks->faceRenderActive, false);
    // Returned only now that the camera no longer targets it, since the pool may hand it to the
    // next caller.
    RenderTexturePool_Return(tmp);
    // Every face is read back: the pixels reach the device once.
    if (cube != nullptr) {
        g_cubeTextureSteps->applyPixels(cube, true);
        g_cubeTextureSteps->upload(cube);
    }
    RenderLoopScope_End(&scope);
    RenderTexturePool_ReleasePair(scope.context.targets);
    if (beganFrame) RenderDevice_EndFrame();
    return true;
}

}  // namespace orrery
