// The camera's render path: binding its target with the viewport, the
// matrices and built-in constants the device gets before a draw, clearing,
// the depth textures, the prepared render pass, the render sequence itself
// and the script-driven renders (one camera on demand, or into cube faces).
// Main thread only, but Cameras_OnSurfaceDestroyed (the graphics layer's
// surface destruction, under the camera list's shared lock).
//
//   RenderFrameScratch scratch;
//   RenderFrameScratch_Init(&scratch);
//   ... culling fills it ...
//   Camera_Render(camera, &scratch, GlobalRenderState_Get(), nullptr, kRenderFlagPerFrame,
//                 LocalStatic_GetOrCreate());
#pragma once

#include <atomic>
#include <cstdint>

#include "core/containers/callback_list.h"
#include "core/numeric/numeric_conversions.h"
#include "core/strings/short_string.h"
#include "gfx/device/graphics_device.h"
#include "render/camera/camera.h"
#include "render/camera/scene_renderer.h"
#include "render/loop/render_loop_context.h"
#include "render/device/render_device_state.h"
#include "render/loop/render_frame_scratch.h"
#include "render/device/global_render_state.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class EngineObject;
class Shader;
struct DeviceSurfaceRecord;
struct DrawItemList;
struct ShadowCasterRenderContext;

// Render flags passed down the render path.
inline constexpr uint32_t kRenderFlagScript = 0x1;  // render although not active and enabled
inline constexpr uint32_t kRenderFlagSinglePass1 = 0x2;
inline constexpr uint32_t kRenderFlagPerFrame = 0x4;
inline constexpr uint32_t kRenderFlagKeepDeviceState = 0x10;
inline constexpr uint32_t kRenderFlagNoHooks = 0x40;
inline constexpr uint32_t kRenderFlagSinglePass2 = 0x100;
inline constexpr uint32_t kRenderFlagSinglePass3 = 0x200;

// Camera command-buffer events of the render path.
inline constexpr int32_t kCameraEventBeforeDepth = 0;
inline constexpr int32_t kCameraEventAfterDepth = 1;
inline constexpr int32_t kCameraEventBeforeDepthNormals = 2;
inline constexpr int32_t kCameraEventAfterDepthNormals = 3;
inline constexpr int32_t kCameraEventBeforeBackground = 14;
inline constexpr int32_t kCameraEventAfterBackground = 15;
inline constexpr int32_t kCameraEventAfterRender = 20;
inline constexpr int32_t kCameraEventBeforeOwnerPass = 23;
inline constexpr int32_t kCameraEventAfterOwnerPass = 24;

// --- target buffers and binding ------------------------------------------------

// Counts outside 1..8 change nothing and answer false (the binding raises
// the script error); true otherwise, also when nothing changed.
bool Camera_SetTargetBuffers(Camera* camera, RenderTargetTexture* texture, int32_t count,
                             RenderSurface* const* colors, RenderSurface* depth,
                             RenderTargetTexture* const* textures);
void Camera_SetTargetTexture(Camera* camera, RenderTargetTexture* texture);
// True when the first bound colour surface is a back buffer.
bool Camera_BindTarget(Camera* camera);
void Camera_ApplyTarget(Camera* camera);
// ⌊x + 0.5⌋ for the near edges, trunc(edge + 0.5) for the far edges.
RectInt Camera_RoundTargetViewport(const RectF& rect);
// Every camera lets go of a surface the graphics layer is destroying.
void Cameras_OnSurfaceDestroyed(const DeviceSurfaceRecord* surface, EngineObject* texture);
// The shared section of a camera-list lock word (writers hold it at -15);
// leave with CameraListLock_Leave.
void CameraListLock_Enter(std::atomic<int64_t>* lock);
void CameraListLock_Leave(std::atomic<int64_t>* lock);

// --- render set-up and built-in constants ----------------------------------------

// Whether a colour format counts as HDR (codes outside the table read as 0).
bool TextureFormat_IsHdrTarget(int32_t format);

struct CameraRenderParameters {
    float worldToCamera[16];
    float projection[16];
    float position[3];
    float viewScalar;
};

// Optional: supplies the view scalar instead of the camera when active.
struct StereoParameterProvider {
    bool (*isActive)();
    float (*viewScalar)();
};
extern StereoParameterProvider* g_stereoParameterProvider;
// The active provider's view scalar, else the camera's own.
float Camera_GetViewScalar(const Camera* camera);

CameraRenderParameters* Camera_GetRenderParameters(Camera* camera, CameraRenderParameters* out);

// The record a camera fills for one render of a view (matrices column-major).
inline constexpr uint32_t kRenderParamsCameraFlag = 1u << 1;  // the camera's render-parameter flag
inline constexpr uint32_t kRenderParamsViewSetUp = 1u << 4;   // filled by a per-view set-up
struct CameraRenderParams {
    uint32_t flags = 0;
    float viewProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float secondView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t viewValue = 0;
};
// Fills the matrices from the camera's current view and projection (mode 0:
// the camera's own); the flags and the view value are left as they are.
void Camera_FillRenderParams(Camera* camera, int32_t mode, CameraRenderParams* out);
void Camera_SetupForRender(Camera* camera, GlobalRenderState* state, uint32_t flags);
// Null parameters reset the device projection.
void Camera_SetupRenderTarget(Camera* camera, GlobalRenderState* state,
                              const CameraRenderParameters* parameters, uint32_t flags);
void Camera_SetBuiltinConstants(Camera* camera, GlobalRenderState* state,
                                const CameraRenderParameters* parameters);
// A stereo pass or one eye of a stereo render takes the eye's view and
// projection from the stereo device (Camera_SetupStereoPass saves the
// camera's matrices and viewport for the stereo render to give back).
bool Camera_SetupStereoPass(Camera* camera, GlobalRenderState* state, int32_t ignored, int32_t pass);
void Camera_SetupStereoEye(Camera* camera, int32_t eye);
bool SinglePassStereo_Enable(GraphicsDevice* device, GlobalRenderState* state, uint32_t flags);
void Camera_SetStereoEyeConstants(Camera* camera, GraphicsDevice* device, int32_t stereoMode, bool scale);
void Camera_BeginSinglePassStereo(Camera* camera, GraphicsDevice* device, GlobalRenderState* state,
                                  uint32_t flags, bool scale);
void Camera_EndSinglePassStereo(GraphicsDevice* device, GlobalRenderState* state, uint32_t flags);
void Camera_SetPoolStereoMode(Camera* camera);

// The property id of the camera-rotation matrix in the render state.
inline constexpr int32_t kCameraRotationProperty = 0x43520001;
// Kinds of the stereo matrices.
inline constexpr int32_t kStereoMatrixProjection = 0;
inline constexpr int32_t kStereoMatrixView = 1;
inline constexpr int32_t kStereoMatrixFlippedView = 4;
inline constexpr int32_t kStereoMatrixInverseFlippedView = 5;
inline constexpr int32_t kStereoMatrixDeviceProjection = 16;
inline constexpr int32_t kStereoMatrixInverseProjection = 17;

// --- clear and background --------------------------------------------------------

// The object that replaces a camera's colour clear (null: none); the
// lighting module answers it from the current settings.
struct CameraBackgroundObjectHooks {
    EngineObject* (*backgroundObject)(Camera* camera);
};
extern HookSlot<CameraBackgroundObjectHooks> g_cameraBackgroundObjectHooks;
void CameraBackgroundObject_InstallHooks(const CameraBackgroundObjectHooks& hooks);
void CameraBackgroundObject_UninstallHooks();

// The draw of that object; the render module draws it as the camera's sky.
struct CameraBackgroundDrawHooks {
    void (*draw)(EngineObject* background, Camera* camera);
};
extern HookSlot<CameraBackgroundDrawHooks> g_cameraBackgroundDrawHooks;
void CameraBackgroundDraw_InstallHooks(const CameraBackgroundDrawHooks& hooks);
void CameraBackgroundDraw_UninstallHooks();

EngineObject* Camera_GetBackgroundObject(Camera* camera);
float* Camera_GetClearColor(Camera* camera, float* out);
void Camera_Clear(Camera* camera, const float* color, bool colourOnly);
void Camera_DrawBackground(Camera* camera);

// --- command buffers ---------------------------------------------------------------

// Runs one command list attached to a camera event. The render module
// installs the runner that plays the list on the graphics device; the render
// module's own tests render without start-up, so the call checks for it.
struct CameraCommandBufferHooks {
    void (*run)(Camera* camera, int32_t event, void* buffer, int32_t eye, GlobalRenderState* state,
                DrawItemList* list);
};
extern HookSlot<CameraCommandBufferHooks> g_cameraCommandBufferHooks;
void CameraCommandBuffer_InstallHooks(const CameraCommandBufferHooks& hooks);
void CameraCommandBuffer_UninstallHooks();
// Runs, in attach order, the lists of the event (none outside the camera's
// events); the state's executing byte is 1 while they run.
void CameraCommandBuffers_Execute(Camera* camera, int32_t event, int32_t eye, GlobalRenderState* state,
                                  DrawItemList* list);

// --- depth textures ------------------------------------------------------------------

// Property ids the depth textures are published under.
inline constexpr int32_t kDepthTextureProperty = 0x44540001;
inline constexpr int32_t kDepthTextureSecondProperty = 0x44540002;
inline constexpr int32_t kDepthNormalsTextureProperty = 0x44540003;
inline constexpr int32_t kDepthNormalsTextureSecondProperty = 0x44540004;
inline constexpr int32_t kFeatureTextureProperty = 0x44540005;

bool Quality_ShadowsNeedDepthTexture();
void Camera_RenderDepthTextures(Camera* camera, RenderFrameScratch* scratch, void* work, uint32_t flags);
void Camera_RenderDepthTexture(Camera* camera, RenderFrameScratch* scratch, void* work,
                               GlobalRenderState* state, uint32_t flags);
void Camera_RenderDepthNormalsTexture(Camera* camera, void* work, GlobalRenderState* state, uint32_t flags);
void Camera_RenderFeatureTexture(Camera* camera, void* work, GlobalRenderState* state, uint32_t flags);
void Camera_DrawFeatureTexture(Camera* camera, void* work, GlobalRenderState* state, uint32_t flags,
                               Shader* shader, RenderTargetTexture* target, const float* clearColor);

// --- render-pass preparation ------------------------------------------------------------

void Camera_PrepareRenderPass(Camera* camera, RenderFrameScratch* scratch, uint32_t flags);
void Camera_CopyTargetToIntermediate(Camera* camera);
// The last camera of a group that drew into the context's intermediate
// target hands the picture on to its own target (null: the display): the
// intermediate is resolved and drawn whole into it with a plain copy pass.
// Earlier cameras of the group, and every other target mode, copy nothing.
void Camera_CopyIntermediateToTarget(Camera* camera);
// The copy pass's shader lives from the render module's install to its
// uninstall.
void CameraTargetCopy_Install();
void CameraTargetCopy_Uninstall();
void Camera_RenderOwnerComponentPass(Camera* camera, GlobalRenderState* state, uint32_t flags);

// --- render sequence --------------------------------------------------------------------

// The managed side of a camera, installed by the script bindings, which
// wrap the camera and report what the script throws. The render module's
// own tests render without the bindings, so callers check for the hook.
enum class CameraScriptHook : int32_t { PreRender, PostRender, PreCull };
struct CameraScriptHooks {
    // Runs the camera's managed pre- or post-render hook, or its owner's
    // pre-cull hook.
    void (*runHook)(Camera* camera, CameraScriptHook hook);
    // Tells the script side that the camera's depth-texture mode changed.
    void (*depthTextureModeChanged)(Camera* camera);
};
extern HookSlot<CameraScriptHooks> g_cameraScriptHooks;
void CameraScript_InstallHooks(const CameraScriptHooks& hooks);
void CameraScript_UninstallHooks();

void Camera_Render(Camera* camera, RenderFrameScratch* scratch, GlobalRenderState* state,
                   CameraRenderParameters* parameters, uint32_t flags, SceneRenderer* renderer);
void Camera_RunPostRender(Camera* camera, uint32_t flags);
void Camera_UpdateVelocity(Camera* camera);

// What the renderer types' per-camera callbacks are told about the camera:
// its view (as both matrices), the view-projection it was culled with, its
// clip range and projection kind; not a shadow draw.
void RendererCallbackParams_Build(ShadowCasterRenderContext* out, Camera* camera, const float* worldToCamera);
// Hands each renderer type that has callbacks the camera's visible renderers
// of that type, then lets every type update.
void Camera_PrepareRendererTypes(Camera* camera, const RenderFrameScratch* scratch);
void Camera_SaveMatrixState(const Camera* camera, CameraMatrixState* out);
void Camera_RestoreMatrixState(Camera* camera, const CameraMatrixState& state);

// --- script renders ------------------------------------------------------------------------

// What the player adds around script renders: its three pre-render
// functions (called in order, each only when set), the hook it runs after each
// face of a cube render, its renderer update service told while a cube's
// faces are rendered (true before the first face, false after the last),
// the reduced render it draws instead of the scene in
// its reduced mode (which only the player switches on) and its step after
// every script render. The player is the host's, so the render module
// installs the boundary with no hooks: a script render then culls and draws
// the camera and nothing more.
struct CameraScriptRenderHooks {
    void (*preRender[3])(Camera* camera);
    void (*faceRendered)(Camera* camera, int32_t face);
    void (*faceRenderActive)(bool active);
    void (*reducedRender)(Camera* camera, GlobalRenderState* state, int32_t argument);
    void (*afterScriptRender)(bool reduced);
};
extern HookSlot<CameraScriptRenderHooks> g_cameraScriptRenderHooks;
void CameraScriptRender_InstallHooks(const CameraScriptRenderHooks& hooks);
void CameraScriptRender_UninstallHooks();

// The list of the global callback block a script render invokes with the
// camera after the pre-render functions (and after each face of a cube
// render): what scripts registered to hear of script renders.
inline constexpr size_t kScriptRenderCallbackListIndex = 33;
CallbackList* ScriptRenderCallbacks_List();

// Whether the current context scope lets scripts render now.
bool Camera_ScriptRenderAllowed();
// A render on demand with render flags, a replacement shader (or null) and
// its tag, and the caller's argument (the reduced render's context).
void Camera_RenderWithMode(Camera* camera, uint32_t flags, Shader* replacement, const ShortString& tag,
                           int32_t argument);
void Camera_RenderFromScript(Camera* camera, uint32_t flags, Shader* replacement, const ShortString& tag,
                             SceneRenderer* renderer, int32_t argument);

// What the script render saves of the device and gives back afterwards.
struct DeviceStateRecord {
    RectInt viewport;
    RectInt scissor;
    RenderLoopCurrentRecord renderLoopCurrent;
    int32_t colorSurfaceTextureId;
    uint8_t flags[2];
    float matrices[3][16];
    uint8_t shaderState[kShaderStateBlockSize];
    uint8_t hasGlobalTexture[2];
    const void* globalTextures[2];
};
void DeviceStateRecord_Init(DeviceStateRecord* record);
void Camera_SaveDeviceState(DeviceStateRecord* record, GlobalRenderState* state);
void Camera_RestoreDeviceState(const DeviceStateRecord* record, GlobalRenderState* state);

// target: a cube texture that keeps its pixels, or a cube render texture;
// faces whose bit is set, in order 0..5, each drawn into a temporary square
// target and copied into the face (a cube texture reads each face back and
// has its pixels applied and uploaded once after the last). False, with an
// error, before anything changes when the render is not allowed, the target
// is missing, of neither kind or not a cube, a cube texture's pixels cannot
// be read or its format cannot take pixels read back, or no temporary
// texture is had.
bool Camera_RenderToTexture(Camera* camera, EngineObject* target, uint32_t faceMask,
                            void (*cullCallback)(void*), int32_t ignored0, int32_t ignored1,
                            int32_t faceRenderMode);
// The older cube-face render: face modes 0 and 1 warn once; it renders
// through Camera_RenderToTexture.
bool Camera_RenderWithModeA(Camera* camera, EngineObject* target, uint32_t faceMask, int32_t faceRenderMode);

}  // namespace orrery
