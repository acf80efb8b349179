/*
 * Chooses where one camera or a group of cameras renders, and maintains the global record of the
 * context in force. Setup first copies flags and the target key into the context; the mode choice
 * then reads those together with the device, screen and capability globals. The single-camera path
 * goes on to acquire the target, while the group path stops at the mode. Scopes nest by saving the
 * record, and releasing a context hands its textures back to the pool. Pending callbacks hang on
 * the same record but are not saved by a scope.
 */
#include "render/loop/render_loop_context.h"

#include <cmath>
#include <cstring>

#include "image/texture_format_table.h"
#include "gfx/targets/render_target_validate.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera.h"
#include "render/loop/render_texture_pool.h"
#include "gfx/commands/command_stream.h"
#include "gfx/render_settings.h"
#include "gfx/stereo/xr_device.h"

namespace orrery {

RenderLoopCurrentRecord RenderLoopCurrent{0, nullptr, nullptr};

namespace {

// A viewport counts as full when each edge is this close to the whole target.
constexpr float kViewportTolerance = 1e-4f;
constexpr float kFullViewportExtent = 1.0f;
constexpr uint32_t kFormatFlagHdr = 1u << 7;

// Null for id 0, for an id that resolves to nothing and for an object that is not a camera, so
// callers must test the result.
Camera* CameraOf(int32_t id) {
    if (id == 0) return nullptr;
    return dynamic_cast<Camera*>(ResolveInstanceId(&id));
}

// The bound is inclusive and works both ways: 0.99995 passes for 1, 0.999 does not.
bool Near(float value, float target) { return std::fabs(value - target) <= kViewportTolerance; }

// One-element id list (label 113) for the single-camera mode choices.
int32_t ChooseForOneCamera(RenderLoopContext* context, int32_t cameraId) {
    // The list is freed by hand once the mode is known. An id of 0 may be in it; the scan for
    // command buffers skips it.
    LabeledArray<int32_t> ids;
    LabeledArray_Init(ids, kRenderLoopIdListLabel);
    LabeledArray_PushBack(ids, cameraId);
    const int32_t mode = RenderLoopContext_ChooseTargetMode(context, ids);
    LabeledArray_FreeAndReset(ids);
    return mode;
}

// One marked buffer in any event list of any camera is enough. Cameras that no longer resolve, or
// have no lists, do not block.
bool CommandBuffersBlockDirectTarget(const LabeledArray<int32_t>& cameraIds) {
    for (int32_t id : cameraIds) {
        Camera* camera = CameraOf(id);
        if (camera == nullptr || camera->commandBufferLists.data == nullptr) continue;
        for (const CameraEventList& list : camera->commandBufferLists)
            for (const CommandStream* buffer : list)
                if (buffer && buffer->specialTargetMark) return true;
    }
    return false;
}

// The texture cannot take HDR output by itself.
bool TextureLacksHdr(const RenderTargetTexture* texture) {
    int32_t format = RenderTargetTexture_ResolveColorFormat(texture, true);
    // Brings the index into the table before the cast: a format of -1 would otherwise become a
    // huge unsigned index, so it reads entry 0.
    if (format < 0 || format > 151) format = 0;
    return (TextureFormatTable_Entry(static_cast<uint32_t>(format)).flags & kFormatFlagHdr) == 0;
}

}  // namespace

// A camera without a pass state can still ask for an intermediate through its own flag.
bool Camera_NeedsIntermediate(const Camera* camera) {
    const CameraRenderPassState* effects = camera->renderPassState;
    if (effects && (effects->entries.count > 0 || effects->secondEntries.count > 0)) return true;
    return camera->forceIntermediateTarget != 0;
}

bool Camera_NeedsTargetCopy(const Camera* camera) {
    return camera->renderPassState != nullptr && camera->renderPassState->count > 0;
}

bool Camera_HasCommandBuffers(const Camera* camera) {
    return camera->commandBufferLists.data != nullptr && CameraEvents_Count(&camera->commandBufferLists) > 0;
}

void RenderLoopContext_Init(RenderLoopContext* context) {
    // Zero bytes mean null pointers and mode 0, kTargetModeIntermediate. The context must hold no
    // pooled textures here, since their pointers would be lost without being returned.
    std::memset(static_cast<void*>(context), 0, sizeof(RenderLoopContext));
}

void RenderLoopContext_SetupFromGroup(RenderLoopContext* context, const CameraGroup& group,
                                      bool isFirstGroup) {
    context->forceIntermediate = group.forceIntermediate;
    context->targetTextureNeedsCopy = group.targetTextureNeedsCopy;
    context->hdr = group.hdr;
    context->deferredPath = group.deferredPath;
    // The group's wish counts only when more than one sample results: a sample count of 1 turns it
    // off.
    context->msaa = group.msaa && MsaaSampleCount() > 1;
    context->dynamicResolution = group.dynamicResolution;
    context->key = group.key;
    context->hasCommandBuffers = group.hasCommandBuffers;
    context->firstGroup = isFirstGroup;

    const uint64_t count = group.cameraIds.count;
    // An empty group has its flags and key copied, but cameras and mode keep their earlier values,
    // so the context must have been initialised.
    if (count == 0) return;
    context->firstCamera = CameraOf(group.cameraIds.data[0]);
    context->lastCamera = count > 1 ? CameraOf(group.cameraIds.data[count - 1]) : context->firstCamera;
    Camera* last = context->lastCamera;
    // The mask is compared whole: 2 is right, 1 is left, while 0 and 3 fill neither eye.
    context->rightEyeCamera = last && last->stereoEyeMask == 2 ? last : nullptr;
    context->leftEyeCamera = last && last->stereoEyeMask == 1 ? last : nullptr;
    // The camera before the last takes the other eye, and its own mask is not read. With a last
    // mask of 1, last is the left eye and a stereo-enabled previous camera becomes the right.
    if (count >= 2) {
        Camera* previous = CameraOf(group.cameraIds.data[count - 2]);
        const bool previousStereo = previous && Camera_IsStereoEnabled(previous, false);
        if (previousStereo && last == context->leftEyeCamera)
            context->rightEyeCamera = previous;
        else if (previousStereo && last == context->rightEyeCamera)
            context->leftEyeCamera = previous;
    }
    context->targetMode = RenderLoopContext_ChooseTargetMode(context, group.cameraIds);
    if (g_xrDevice) XrDevice_SetGroupPathFlag(g_xrDevice, context->deferredPath == 0);
}

// Order matters: the flags and key feed the mode choice, and the chosen mode decides what is
// acquired.
void RenderLoopContext_SetupForCamera(RenderLoopContext* context, Camera* camera) {
    // Zero here would rule out rendering straight into the eye texture.
    context->firstGroup = 1;
    context->forceIntermediate = Camera_NeedsIntermediate(camera);
    context->targetTextureNeedsCopy = Camera_NeedsTargetCopy(camera);
    context->hdr = camera->allowHdr && RenderSettings_TierAllowsHdr();
    context->deferredPath = Camera_ResolveMode(camera) == 3;
    // Reads deferredPath, so it must follow that assignment; on the deferred path multisampling is
    // off whatever the camera allows.
    context->msaa = !context->deferredPath && camera->allowMultisampling && MsaaSampleCount() > 1;
    context->dynamicResolution =
        camera->allowDynamicResolution && g_capabilityRecord.supportsDynamicResolution;
    context->hasCommandBuffers = Camera_HasCommandBuffers(camera);
    CameraTargetKey_Build(camera, &context->key);
    context->currentCamera = camera;
    context->firstCamera = camera;
    context->lastCamera = camera;
    context->targetMode = ChooseForOneCamera(context, camera->instanceId);
    // Null in back-buffer mode, so the camera then holds no texture.
    camera->targetTexture = RenderLoopContext_AcquireTarget(context);
}

int32_t RenderLoopContext_ChooseTargetMode(RenderLoopContext* context,
                                           const LabeledArray<int32_t>& cameraIds) {
    const CameraTargetKey& key = context->key;
    // Without a stereo device (the screen's stereo flag alone) the mono rules apply.
    if (key.stereo && g_xrDevice != nullptr)
        return RenderLoopContext_ChooseStereoTargetMode(context, cameraIds);
    // With a target texture, forced intermediates, the screen's wish and dynamic resolution play
    // no part; these three tests alone decide.
    if (key.targetTexture != nullptr) {
        if (context->targetTextureNeedsCopy) return kTargetModeIntermediate;
        if (context->hdr && TextureLacksHdr(key.targetTexture)) return kTargetModeIntermediate;
        if (context->deferredPath && key.targetTexture->desc.sampleCount > 1) return kTargetModeIntermediate;
        return kTargetModeDirect;
    }
    // Explicit surfaces win over the forced, HDR and screen tests below. On the deferred path they
    // do not, and the last test sends the camera to an intermediate.
    if (!context->deferredPath && key.customColorSurfaceCount > 0) return kTargetModeDirect;
    if (context->forceIntermediate || context->hdr) return kTargetModeIntermediate;
    if (g_screenState.intermediateRequired) return kTargetModeIntermediate;
    if (context->deferredPath || context->dynamicResolution || context->msaa) return kTargetModeIntermediate;
    return kTargetModeBackBuffer;
}

int32_t RenderLoopContext_ChooseStereoTargetMode(RenderLoopContext* context,
                                                 const LabeledArray<int32_t>& cameraIds) {
    if (g_xrDevice == nullptr) return kTargetModeStereoIntermediate;
    // Marked buffers matter only with multisampling on; otherwise the cameras are not scanned.
    const bool blocked = context->msaa && CommandBuffersBlockDirectTarget(cameraIds);
    const float* viewport = context->key.viewport;
    // The viewport is x, y, width and height as fractions, so a full one is 0, 0, 1, 1.
    const bool fullViewport = Near(viewport[0], 0.0f) && Near(viewport[1], 0.0f) &&
                              Near(viewport[2], kFullViewportExtent) &&
                              Near(viewport[3], kFullViewportExtent);
    const bool eyeTextureExists = XrDevice_GetEyeTexture(g_xrDevice, 0) != nullptr;
    const bool scaledDown = XrDevice_GetRenderScale(g_xrDevice) < kFullViewportExtent;
    if (!eyeTextureExists || !fullViewport || context->forceIntermediate || context->hdr ||
        context->deferredPath || blocked || !context->firstGroup || scaledDown)
        return kTargetModeStereoIntermediate;
    if (!context->msaa) return kTargetModeStereoEyeTexture;
    // Reached with multisampling on. Layouts 2 and 5 each need their own resolve capability to go
    // straight into the eye texture; other layouts need none.
    switch (XrDevice_GetTextureLayout(g_xrDevice)) {
        case 2:
            return g_capabilityRecord.resolveToEyeTexture ? kTargetModeStereoEyeTexture
                                                          : kTargetModeStereoLayout;
        case 5:
            return g_capabilityRecord.resolveToEyeArray ? kTargetModeStereoEyeTexture
                                                        : kTargetModeStereoLayout;
        default:
            return kTargetModeStereoEyeTexture;
    }
}

// Chooses the mode again from the flags already in the context. Targets acquired earlier stay as
// they are.
void RenderLoopContext_SetTargetTexture(RenderLoopContext* context, RenderTargetTexture* texture) {
    context->key.targetTexture = texture;
    const int32_t id = context->currentCamera ? context->currentCamera->instanceId : 0;
    context->targetMode = ChooseForOneCamera(context, id);
}

// Appends at the tail, so nodes run in the order queued. A node must not be queued twice: the walk
// would end at the node itself and link it in a circle.
void RenderLoop_AddPendingCallback(RenderLoopCurrentRecord* record, RenderLoopPendingCallback* node) {
    node->next = nullptr;
    RenderLoopPendingCallback** tail = &record->pendingCallbacks;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = node;
}

void RenderLoop_RunPendingCallbacks(RenderLoopCurrentRecord* record) {
    while (RenderLoopPendingCallback* head = record->pendingCallbacks) {
        // Detached before running, so nodes queued by callbacks start a new list that the outer
        // loop picks up.
        record->pendingCallbacks = nullptr;
        while (head != nullptr) {
            RenderLoopPendingCallback* node = head;
            // The next pointer is taken and cleared before the call, and the node is not touched
            // after it, so a callback may queue its own node again.
            head = node->next;
            node->next = nullptr;
            if (node->callback != nullptr) node->callback(node->argument);
        }
    }
}

void RenderLoopScope_Begin(RenderLoopScope* scope, Camera* camera) {
    scope->savedCameraId = 0;
    RenderLoopContext_Init(&scope->context);
    scope->savedCameraId = RenderLoopCurrent.cameraId;
    scope->savedContext = RenderLoopCurrent.context;
    RenderLoopCurrent.cameraId = camera ? camera->instanceId : 0;
    RenderLoopCurrent.context = &scope->context;
    // Setup comes after the record is switched, so code it calls already sees this context. A null
    // camera leaves the context zeroed with id 0.
    if (camera) RenderLoopContext_SetupForCamera(&scope->context, camera);
}

// Scopes must end in the reverse order of their beginning, as each puts back the pair it saved.
void RenderLoopScope_End(RenderLoopScope* scope) {
    RenderLoopContext_Release(&scope->context);
    RenderLoopCurrent.cameraId = scope->savedCameraId;
    RenderLoopCurrent.context = scope->savedContext;
}

void RenderLoopContext_Release(RenderLoopContext* context) {
    // A reference to the slot itself, so clearing it keeps a second release from returning the
    // same texture.
    for (RenderTargetTexture*& temporary : context->temporaries) {
        RenderTexturePool_Return(temporary);
        temporary = nullptr;
    }
    if (context->targets[0] != nullptr) RenderTexturePool_ReleasePair(context->targets);
}

}  // namespace orrery
