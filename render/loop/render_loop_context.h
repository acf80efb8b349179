// The render-loop context: how one run of cameras sharing a render target is
// rendered (which cameras, which of six target modes, which intermediate or
// stereo textures, and a table of temporary render textures passes ask for by
// slot id). RenderLoopCurrent names the camera being rendered and the context
// in force, so code deep in the passes reaches the context without it being
// passed down; a nested single-camera render saves and restores it. Main
// thread only: the contexts live on their creators' stacks.
//
//   RenderLoopScope scope;
//   RenderLoopScope_Begin(&scope, camera);
//   ... render the camera ...
//   RenderLoopScope_End(&scope);   // release, then the saved pair back
#pragma once

#include "services/hooks/hook_registry.h"
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "gfx/render_target_texture.h"
#include "render/loop/camera_group.h"

namespace orrery {

class Camera;

// Where the cameras of a context render.
enum RenderTargetMode : int32_t {
    kTargetModeIntermediate = 0,        // pooled target sized from the screen
    kTargetModeDirect = 1,              // the group's target texture or explicit surfaces
    kTargetModeBackBuffer = 2,          // straight into the back buffer
    kTargetModeStereoIntermediate = 3,  // pooled target sized from the eye texture
    kTargetModeStereoEyeTexture = 4,    // straight into the device's eye texture
    kTargetModeStereoLayout = 5,        // pooled target in the device's layout, handed over at the end
};

inline constexpr int32_t kRenderLoopTemporaryCount = 20;
inline constexpr int32_t kSurfaceZeroSlot = 1;  // the texture of the graphics layer's surface 0
inline constexpr MemoryLabel kRenderLoopIdListLabel = 113;

struct RenderLoopContext {
    RenderTargetTexture* temporaries[kRenderLoopTemporaryCount];
    RenderTargetTexture* targets[2];
    uint8_t targetsRequested;
    int32_t targetMode;
    Camera* currentCamera;
    Camera* firstCamera;
    Camera* lastCamera;
    Camera* leftEyeCamera;
    Camera* rightEyeCamera;
    CameraTargetKey key;
    int32_t eyeIndex;
    uint8_t forceIntermediate;
    uint8_t targetTextureNeedsCopy;
    uint8_t hdr;
    uint8_t deferredPath;
    uint8_t msaa;
    uint8_t dynamicResolution;
    uint8_t firstGroup;
    uint8_t hasCommandBuffers;
};

// Work queued during a camera's render to run once its owner pass is done.
struct RenderLoopPendingCallback {
    void (*callback)(void* argument);
    void* argument;
    RenderLoopPendingCallback* next;
};

struct RenderLoopCurrentRecord {
    int32_t cameraId;  // 0: none
    RenderLoopContext* context;
    RenderLoopPendingCallback* pendingCallbacks;  // intrusive; the queuer owns the nodes
};
extern RenderLoopCurrentRecord RenderLoopCurrent;

void RenderLoop_AddPendingCallback(RenderLoopCurrentRecord* record, RenderLoopPendingCallback* node);
// Takes the list, then runs and unlinks each node in order until it is
// empty (callbacks may queue further nodes, which run in the same call).
void RenderLoop_RunPendingCallbacks(RenderLoopCurrentRecord* record);

struct RenderLoopScope {
    int32_t savedCameraId;
    RenderLoopContext* savedContext;
    RenderLoopContext context;
};

void RenderLoopContext_Init(RenderLoopContext* context);
void RenderLoopContext_SetupFromGroup(RenderLoopContext* context, const CameraGroup& group,
                                      bool isFirstGroup);
// Also stores the acquired target in the camera's targetTexture.
void RenderLoopContext_SetupForCamera(RenderLoopContext* context, Camera* camera);
int32_t RenderLoopContext_ChooseTargetMode(RenderLoopContext* context,
                                           const LabeledArray<int32_t>& cameraIds);
int32_t RenderLoopContext_ChooseStereoTargetMode(RenderLoopContext* context,
                                                 const LabeledArray<int32_t>& cameraIds);
void RenderLoopContext_SetTargetTexture(RenderLoopContext* context, RenderTargetTexture* texture);
void RenderLoopScope_Begin(RenderLoopScope* scope, Camera* camera);
// RenderLoopContext_Release, then the saved RenderLoopCurrent back.
void RenderLoopScope_End(RenderLoopScope* scope);
// Gives every pooled texture back; a second call gives nothing back.
void RenderLoopContext_Release(RenderLoopContext* context);

// --- targets and temporaries -------------------------------------------------

RenderTargetTexture* RenderLoopContext_AcquireTarget(RenderLoopContext* context);
RenderTargetTexture* RenderLoopContext_GetCurrentTarget(RenderLoopContext* context, bool intermediateOnly);
// The display's target for the context's eye in the stereo modes (3 to 5):
// the stereo device's eye texture; null without a stereo device or in the
// other modes.
RenderTargetTexture* RenderLoopContext_DisplayTarget(const RenderLoopContext* context);
// Slot 1 answers surface 0's texture and stores nothing; slots outside 0..19
// are refused with an error.
RenderTargetTexture* RenderLoopContext_GetTemporary(RenderLoopContext* context, int32_t slotId, int32_t width,
                                                    int32_t height, int32_t depthValue, int32_t formatValue,
                                                    uint32_t flags);
bool RenderLoopContext_TargetFlagA(const RenderLoopContext* context);
bool RenderLoopContext_TargetFlagB(const RenderLoopContext* context);
int32_t MsaaSampleCount();
// The default colour format of a camera's targets, among formats the device
// can render into (capability bit 5): for HDR where the tier allows it 74 (in
// HDR mode 2) or 48; unless skipped, 75 or 78; then the stereo device's eye
// texture format; last the capability record's default colour format.
int32_t SelectDefaultColorFormat(bool highDynamicRange, bool skipFallbackFormats);
// size × fraction, rounded as eye-sized targets are.
int32_t EyeExtent(int32_t size, float fraction);

// What the graphics layer answers for the render loop; the render module
// installs it.
struct RenderLoopGraphicsHooks {
    RenderTargetTexture* (*surfaceZeroTexture)() = nullptr;  // the texture of surface id 0
};
extern HookSlot<RenderLoopGraphicsHooks> g_renderLoopGraphicsHooks;
void RenderLoopGraphics_InstallHooks(const RenderLoopGraphicsHooks& hooks);
void RenderLoopGraphics_UninstallHooks();

}  // namespace orrery
