// Turning a culled camera's results into its prepared render pass, carrying
// the previous picture into an intermediate target for a first camera that
// keeps it, and the owner component's own pass between two camera events.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "core/memory/memory_label.h"
#include "gfx/passes/full_screen_pass.h"
#include "gfx/passes/image_effect_chain.h"
#include "gfx/render_target_texture.h"
#include "gfx/shader_resource.h"
#include "gfx/targets/render_texture_target.h"
#include "render/camera/camera_render_path.h"
#include "render/loop/draw_item_list.h"
#include "render/loop/render_loop_context.h"
#include "render/loop/render_texture_pool.h"
#include "render/device/render_device_state.h"
#include "render/camera/render_pass_steps.h"
#include "render/camera/engine_render_services.h"
#include "gfx/stereo/xr_device.h"

namespace orrery {


namespace {

constexpr uint16_t kTargetCopyLabel = 12;
constexpr int32_t kClearDepthOnly = 3;

// One pass that reads the main texture and writes it unchanged.
std::unique_ptr<Shader> g_targetCopyShader;
constexpr int32_t kClearNothing = 4;

TextureHandle ColorHandle(const RenderTargetTexture* texture) {
    if (texture != nullptr)
        return !texture->colorSurface.IsEmpty() ? texture->colorSurface->nativeHandle : TextureHandle{};
    GraphicsDevice* device = GetGraphicsDevice();
    const DeviceSurfaceRecord* display = device != nullptr ? device->GetDefaultColorSurface() : nullptr;
    return display != nullptr ? display->nativeHandle : TextureHandle{};
}

}  // namespace

void Camera_PrepareRenderPass(Camera* c, RenderFrameScratch* scratch, uint32_t flags) {
    void* memory =
        MemoryLabel_Allocate(sizeof(PreparedRenderPass), 16, kPreparedRenderPassLabel, __FILE__, __LINE__);
    auto* pass = new (memory) PreparedRenderPass{};
    pass->kind = kPreparedRenderPassKind;
    pass->referenceCount = 1;
    pass->targetMode = kTargetModeBackBuffer;
    LabeledArray_Init(pass->entries, kPreparedRenderPassLabel);
    LabeledArray_Init(pass->secondEntries, kPreparedRenderPassLabel);
    // A camera holds one prepared pass; one left from an earlier preparation
    // goes before it is replaced.
    if (c->renderPassState->preparedPass != nullptr)
        RenderPass_Release(static_cast<PreparedRenderPass*>(c->renderPassState->preparedPass));
    c->renderPassState->preparedPass = pass;
    if (scratch->cullingResults != nullptr) {
        scratch->cullingResults->referenceCount.fetch_add(1, std::memory_order_relaxed);
        pass->cullingResults = scratch->cullingResults;
        pass->resultsFirstPart = scratch->cullingResults->results;
        pass->resultsSecondPart = scratch->cullingResults->results;
    }
    pass->camera = c;
    pass->ownerState = c->renderPassState;
    RenderLoopContext* context = RenderLoopCurrent.context;
    if (context != nullptr) pass->targetMode = context->targetMode;
    GraphicsDevice* device = GetGraphicsDevice();
    if (SinglePassStereo_Enable(device, GlobalRenderState_Get(), flags))
        Camera_SetStereoEyeConstants(c, device, RenderDeviceState_Get()->camera.singlePassMode, false);
    if (context != nullptr && context->targetMode != kTargetModeDirect &&
        context->targetMode != kTargetModeBackBuffer && context->currentCamera == context->firstCamera &&
        context->firstCamera != nullptr &&
        (context->firstCamera->clearFlags == kClearDepthOnly ||
         context->firstCamera->clearFlags == kClearNothing))
        Camera_CopyTargetToIntermediate(c);
}

void Camera_CopyTargetToIntermediate(Camera* c) {
    // A stereo camera's previous picture is the eye texture the stereo
    // device is rendering now.
    RenderTargetTexture* source = Camera_IsStereoEnabled(c, false) && g_xrDevice != nullptr
                                      ? XrDevice_GetEyeTexture(g_xrDevice, g_xrDevice->currentPass)
                                      : Camera_ResolveTargetTexture(c);
    RenderTargetTexture* target = c->targetTexture;
    if (target == nullptr || target == source) return;
    const RectF pixels = Camera_ClampedPixelViewport(c, true);
    DeviceBox box;
    box.x = std::max(0, static_cast<int32_t>(pixels.x));
    box.y = std::max(0, static_cast<int32_t>(pixels.y));
    box.width = std::max(0, static_cast<int32_t>(pixels.width));
    box.height = std::max(0, static_cast<int32_t>(pixels.height));
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr || box.width == 0 || box.height == 0) return;
    // A display whose colour surface is no texture of the device (nor a
    // target without one) has no picture to carry over.
    const TextureHandle from = ColorHandle(source), to = ColorHandle(target);
    if (from.IsNull() || to.IsNull()) return;
    if (source != nullptr && !GetGraphicsDeviceCapabilities().topOriginTextures)
        box.y = std::max(0, source->GetHeight() - box.y - box.height);
    const bool sameShape = source != nullptr && source->desc.colorFormat == target->desc.colorFormat &&
                           source->desc.sampleCount == target->desc.sampleCount;
    // The intermediate holds the camera's viewport alone, from its origin.
    if (sameShape || source == nullptr) {
        device->CopyTexture(from, box, to, 0, 0, 0);
        return;
    }
    // Formats differ: through a temporary of the target's format.
    RenderTargetTextureDesc desc = target->desc;
    desc.width = box.width;
    desc.height = box.height;
    RenderTargetTexture* temporary = RenderTexturePool_Acquire(desc);
    if (temporary == nullptr) return;
    device->CopyTexture(from, box, ColorHandle(temporary), 0, 0, 0);
    device->CopyTexture(ColorHandle(temporary), DeviceBox{0, 0, 0, box.width, box.height, 1}, to, 0, 0, 0);
    RenderTexturePool_Return(temporary);
}

void CameraTargetCopy_Install() {
    g_targetCopyShader = std::make_unique<Shader>(kTargetCopyLabel);
    g_targetCopyShader->name = "Hidden/CameraTargetCopy";
    g_targetCopyShader->usesMainTexture = 1;
}

void CameraTargetCopy_Uninstall() { g_targetCopyShader.reset(); }

void Camera_CopyIntermediateToTarget(Camera* c) {
    RenderLoopContext* context = RenderLoopCurrent.context;
    if (context == nullptr || context->targetMode != kTargetModeIntermediate || g_targetCopyShader == nullptr)
        return;
    RenderTargetTexture* source = c->targetTexture;
    if (source == nullptr) return;
    // Before the last camera the context answers the intermediate itself:
    // the group's later cameras keep drawing over it.
    RenderTargetTexture* destination = RenderLoopContext_GetCurrentTarget(context, false);
    if (destination == source) return;
    Target_ResolveSurfaces(source, 0);
    PassDrawContext draw;
    RenderTextureTarget holder(destination);
    RenderTargetObject* target = destination != nullptr ? &holder : nullptr;
    // The intermediate holds the camera's viewport alone: a camera that
    // covers part of its target is copied into its rectangle there, and
    // leaves the rest to the target's other cameras.
    uint32_t flags = kPassFlagBind | kPassFlagMainTexture;
    const RectInt rect = Camera_RoundTargetViewport(Camera_ClampedPixelViewport(c, true));
    const RectInt whole =
        Camera_RoundTargetViewport(Camera_GetTargetSize(c, 0, Camera_IsStereoEnabled(c, false), true));
    if (rect.width > 0 && rect.height > 0 &&
        (rect.x != whole.x || rect.y != whole.y || rect.width != whole.width || rect.height != whole.height)) {
        FullScreenPass_BindTarget(target, 0, kPassFlagBind, -1);
        RenderDevice_SetViewport(GetGraphicsDevice(), rect);
        flags = kPassFlagMainTexture | kPassFlagKeepViewport;
    }
    FullScreenPass_DrawRenderTexture(&draw, source, target, -1, g_targetCopyShader.get(), nullptr, flags);
}

void Camera_RenderOwnerComponentPass(Camera* c, GlobalRenderState* state, uint32_t flags) {
    DrawItemList list;
    CameraCommandBuffers_Execute(c, kCameraEventBeforeOwnerPass, -1, state, &list);
    g_cameraDrawHooks.Call(&CameraDrawHooks::ownerPass, c);
    if ((flags & (kRenderFlagSinglePass1 | kRenderFlagSinglePass2 | kRenderFlagSinglePass3)) != 0) {
        for (int32_t eye = 0; eye < 2; ++eye)
            RenderDevice_SetStereoMatrix(eye, kStereoMatrixView, Camera_GetEyeWorldToCamera(c, eye));
    } else if (!Engine_IsReducedRender()) {
        RenderDevice_SetViewMatrix(Camera_GetWorldToCamera(c));
    }
    CameraCommandBuffers_Execute(c, kCameraEventAfterOwnerPass, -1, state, &list);
    RenderLoop_RunPendingCallbacks(&RenderLoopCurrent);
    DrawItemList_Clear(&list, false);
}

}  // namespace orrery
