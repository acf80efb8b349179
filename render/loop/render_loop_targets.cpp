// Targets and temporaries of a render-loop context.
#include <cmath>
#include <cstdio>

#include "gfx/device/graphics_device.h"
#include "gfx/render_target_texture.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "render/loop/render_loop_context.h"
#include "render/loop/render_texture_pool.h"
#include "services/logging/log_report.h"
#include "gfx/render_settings.h"
#include "gfx/stereo/xr_device.h"

namespace orrery {

// RenderLoopContext_GetTemporary answers kSurfaceZeroSlot through this hook instead of the
// context's own table.
ORRERY_HOOK_SLOT(RenderLoopGraphicsHooks, g_renderLoopGraphicsHooks, RenderLoopGraphics,
                 ORRERY_HOOK_FIELD(RenderLoopGraphicsHooks, surfaceZeroTexture))

namespace {

constexpr uint32_t kFormatRenderable = 1u << 5;  // the device can render into the format
constexpr float kEyeExtentOffset = 0.5f;
constexpr float kEyeExtentStep = 1.0f;
constexpr uint32_t kSurfaceSizeScaledFlag = 1u << 8;
constexpr uint32_t kSurfaceSizedFlag = 1u << 20;

// The line comes from the caller, because __LINE__ in here would name this helper for every
// report.
void Report(int32_t mode, const char* message, int32_t line) {
    LogRecord record;
    record.message = message;
    record.file = __FILE__;
    record.line = line;
    record.mode = static_cast<uint32_t>(mode);
    LogReport(record);
}

// The second target exists only when one was acquired for the other eye. Without it, or with an
// eye index of 2 or more, the first target serves.
RenderTargetTexture* PerEye(const RenderLoopContext* context) {
    if (context->targets[1] != nullptr && context->eyeIndex < 2) return context->targets[context->eyeIndex];
    return context->targets[0];
}

bool AnyTargetFlag(const RenderLoopContext* context) {
    return RenderLoopContext_TargetFlagA(context) || RenderLoopContext_TargetFlagB(context);
}

// A stereo description needs the device; without one the screen-sized form serves.
bool UsesEyeDescription(const RenderLoopContext* context) {
    // kTargetModeStereoEyeTexture is not listed because RenderLoopContext_AcquireTarget answers
    // that mode before it builds a description.
    return g_xrDevice != nullptr && (context->targetMode == kTargetModeStereoIntermediate ||
                                     context->targetMode == kTargetModeStereoLayout);
}

// A group's cameras share one viewport: a part of its target's is drawn
// into an intermediate of that size (placed back at the viewport by the
// copy); a whole one keeps the screen-sized form (-1). Out: -1, -1 for the
// whole target or without a camera.
void IntermediateSize(const RenderLoopContext* context, int32_t* width, int32_t* height) {
    *width = *height = -1;
    const Camera* camera = context->firstCamera != nullptr ? context->firstCamera : context->currentCamera;
    if (camera == nullptr) return;
    const RectF target = Camera_GetTargetSize(camera, 0, Camera_IsStereoEnabled(camera, false), true);
    const RectInt pixels = Camera_RoundTargetViewport(Camera_ClampedPixelViewport(camera, true));
    const RectInt whole = Camera_RoundTargetViewport(target);
    // Only sizes are compared, not positions. On a 1920 x 1080 target a 960 x 1080 viewport gives
    // 960 x 1080, while a full or an empty one leaves -1, -1.
    if (pixels.width <= 0 || pixels.height <= 0 || (pixels.width == whole.width && pixels.height == whole.height))
        return;
    *width = pixels.width;
    *height = pixels.height;
}

// Both forms share the sample count and formats set first. Size, depth, dimension, usage and flags
// then come either from the camera viewport or from the XR device's eye description.
RenderTargetTextureDesc BuildDescription(const RenderLoopContext* context) {
    RenderTargetTextureDesc desc{};
    desc.mipCount = -1;
    desc.stencilFormat = 0;
    desc.depthSamplingMode = 2;
    desc.surfaceHintMask = 0;
    desc.sampleCount = context->msaa ? MsaaSampleCount() : 1;
    desc.colorFormat = SelectDefaultColorFormat(context->hdr != 0, true);
    desc.depthFormat = static_cast<int32_t>(GetGraphicsDeviceCapabilities().defaultDepthFormat);
    if (!UsesEyeDescription(context)) {
        IntermediateSize(context, &desc.width, &desc.height);
        desc.volumeDepth = 1;
        desc.dimension = 2;
        desc.usageMode = 0;
        desc.flags = 0x86;
        // Adding acts as setting a bit here, since 0x86 contains neither 0x400 nor 0x20000: with
        // flag A alone the result is 0x486.
        if (RenderLoopContext_TargetFlagA(context)) desc.flags += 0x400;
        if (RenderLoopContext_TargetFlagB(context)) desc.flags += 0x20000;
        return desc;
    }
    const XrEyeTextureDesc eye = XrDevice_GetEyeTextureDesc(g_xrDevice);
    // The key's viewport width and height act as fractions of the eye size, so 0.5 of a 2000 wide
    // eye asks for 1000.
    desc.width = EyeExtent(eye.width, context->key.viewport[2]);
    desc.height = EyeExtent(eye.height, context->key.viewport[3]);
    desc.volumeDepth = eye.volumeDepth;
    desc.dimension = eye.dimension;
    desc.usageMode = eye.eyeUsage;
    uint32_t flags = 0x82;
    // This replaces the base value, so it has to come before the additions below. With 0x182 and a
    // supported depth format the sum is 0x1186.
    if (context->targetMode == kTargetModeStereoLayout)
        flags = g_capabilityRecord.arrayTargets ? 0x182 : 0x102;
    flags += XrDevice_QueryDepthFormat(g_xrDevice, desc.depthFormat) ? 0x1004 : 0x4;
    // Either target flag adds the same single bit in this form, whereas the screen-sized form
    // above keeps the two apart.
    if (AnyTargetFlag(context)) flags += 0x400;
    desc.flags = flags;
    return desc;
}

}  // namespace

// Tries candidates in order: the HDR formats if asked for and enabled for the tier, then the
// fallback formats unless skipped, then the format of the first eye texture, and last the device
// default. With an XR device this is more than a query, as it may prepare the eye textures.
int32_t SelectDefaultColorFormat(bool highDynamicRange, bool skipFallbackFormats) {
    auto usable = [](int32_t format) {
        return (g_capabilityRecord.formatCapabilities[format] & kFormatRenderable) != 0;
    };
    const int32_t tier = g_capabilityRecord.graphicsTier;
    const RenderSettingsRecord& settings = RenderSettings_Current();
    // Guards the indexing of the per-tier settings below; a tier outside 0 to 2 is treated as
    // having HDR off.
    const bool tierValid = tier >= 0 && tier <= 2;
    if (highDynamicRange && tierValid && settings.tierHdr[tier] != 0) {
        // Format 74 needs both device support and tier mode 2. If neither it nor 48 can be
        // rendered to, the HDR request falls through to the ordinary choices.
        if (usable(74) && settings.tierHdrMode[tier] == 2) return 74;
        if (usable(48)) return 48;
    }
    if (!skipFallbackFormats) {
        if (usable(75)) return 75;
        if (usable(78)) return 78;
    }
    if (g_xrDevice != nullptr) {
        // The caller's stereo mode is saved and put back before either way out of this block, so a
        // missing eye texture does not leave the device in mode 0.
        const int32_t saved = XrDevice_GetStereoRenderingMode(g_xrDevice);
        XrDevice_SetStereoRenderingMode(g_xrDevice, 0);
        XrDevice_PrepareEyeTextures(g_xrDevice);
        XrDevice_SetStereoRenderingMode(g_xrDevice, 0);
        const RenderTargetTexture* eye = XrDevice_GetEyeTexture(g_xrDevice, 0);
        const int32_t format = eye != nullptr ? eye->GetResolvedColorFormat() : -1;
        XrDevice_SetStereoRenderingMode(g_xrDevice, saved);
        if (eye != nullptr) return format;
    }
    return g_capabilityRecord.defaultColorFormat;
}

// Rounds to the nearest integer, halves away from zero, because the cast truncates: 1001 * 0.5 +
// 0.5 gives 501, and -10 * 0.25 goes from -2.0 to -3.0 and yields -3.
int32_t EyeExtent(int32_t size, float fraction) {
    float value = static_cast<float>(size) * fraction + kEyeExtentOffset;
    if (value < 0.0f) value -= kEyeExtentStep;
    return static_cast<int32_t>(value);
}

int32_t MsaaSampleCount() {
    if (!g_capabilityRecord.supportsMultisampling) return 1;
    // Zero means no override and defers to the quality level. Other values are clamped to 1 to 8,
    // so 16 becomes 8 and -1 becomes 1, but 3 is not rounded to a power of two.
    int32_t count = g_screenState.sampleCountOverride;
    if (count == 0) count = QualityLevels_Current().multisampleCount;
    return count < 1 ? 1 : (count > 8 ? 8 : count);
}

// Creates the intermediate targets on first need and hands back the same ones afterwards. The
// first three modes use no intermediate, and null is the normal answer for the back buffer.
RenderTargetTexture* RenderLoopContext_AcquireTarget(RenderLoopContext* context) {
    switch (context->targetMode) {
        case kTargetModeBackBuffer:
            return nullptr;
        case kTargetModeStereoEyeTexture:
            return g_xrDevice ? XrDevice_GetEyeTexture(g_xrDevice, context->eyeIndex) : nullptr;
        case kTargetModeDirect:
            return context->key.targetTexture;
        default:
            break;
    }
    if (context->targets[0] != nullptr) return PerEye(context);
    const RenderTargetTextureDesc desc = BuildDescription(context);
    // Reaching this with the request already made means the pool gave no first target earlier. It
    // is reported and not tried again while targetsRequested stays set.
    if (context->targetsRequested) {
        Report(kLogKindError, "The render loop could not get an intermediate target for this camera group",
               __LINE__);
        return PerEye(context);
    }
    context->targetsRequested = 1;
    // A second target of the same description is needed for usage mode 1, or for 3 while the
    // device's stereo mode is 0. The screen-sized form has usage mode 0 and so gets one target.
    const bool second = desc.usageMode == 1 || (desc.usageMode == 3 && g_xrDevice &&
                                                XrDevice_GetStereoRenderingMode(g_xrDevice) == 0);
    context->targets[0] = RenderTexturePool_Acquire(desc);
    context->targets[1] = second ? RenderTexturePool_Acquire(desc) : nullptr;
    return PerEye(context);
}

// Looks up where the current camera draws and acquires nothing, so the intermediate modes depend
// on RenderLoopContext_AcquireTarget having run before.
RenderTargetTexture* RenderLoopContext_GetCurrentTarget(RenderLoopContext* context, bool intermediateOnly) {
    Camera* current = context->currentCamera;
    switch (context->targetMode) {
        case kTargetModeBackBuffer:
            return nullptr;
        case kTargetModeDirect:
            if (context->key.targetTexture) return context->key.targetTexture;
            // Without a target texture in the key, a camera before the last one draws to its own
            // first color surface; the last one gets null.
            if (current && current != context->lastCamera) return current->colorSurfaceTextures[0];
            return nullptr;
        case kTargetModeStereoIntermediate: {
            // The cameras that finish an eye, or the whole group, write to the eye texture itself,
            // unless the caller insists on the intermediate.
            const bool closing = current == context->leftEyeCamera || current == context->rightEyeCamera ||
                                 current == context->lastCamera;
            if (!intermediateOnly && closing && g_xrDevice)
                return XrDevice_GetEyeTexture(g_xrDevice, context->eyeIndex);
            return PerEye(context);
        }
        case kTargetModeStereoEyeTexture:
            return g_xrDevice ? XrDevice_GetEyeTexture(g_xrDevice, context->eyeIndex) : nullptr;
        case kTargetModeStereoLayout:
            return PerEye(context);
        default:
            if (intermediateOnly) return PerEye(context);
            // The group's last camera leaves the intermediate and goes to its own resolved target;
            // earlier ones stay in it.
            if (current && current == context->lastCamera) return Camera_ResolveTargetTexture(current);
            return PerEye(context);
    }
}

RenderTargetTexture* RenderLoopContext_DisplayTarget(const RenderLoopContext* context) {
    switch (context->targetMode) {
        case kTargetModeStereoIntermediate:
        case kTargetModeStereoEyeTexture:
        case kTargetModeStereoLayout:
            return g_xrDevice != nullptr ? XrDevice_GetEyeTexture(g_xrDevice, context->eyeIndex) : nullptr;
        default:
            return nullptr;
    }
}

// The first successful request for a slot fixes its texture. Later calls get that one back, even
// if they pass another size, format or flags.
RenderTargetTexture* RenderLoopContext_GetTemporary(RenderLoopContext* context, int32_t slotId, int32_t width,
                                                    int32_t height, int32_t depthValue, int32_t formatValue,
                                                    uint32_t flags) {
    if (slotId == kSurfaceZeroSlot)
        return g_renderLoopGraphicsHooks.Call(&RenderLoopGraphicsHooks::surfaceZeroTexture);
    if (slotId < 0 || slotId >= kRenderLoopTemporaryCount) {
        char text[128];
        std::snprintf(text, sizeof(text), "Render texture slot %d is outside the render loop's table",
                      slotId);
        Report(kLogKindError, text, __LINE__);
        return nullptr;
    }
    if (context->temporaries[slotId] != nullptr) return context->temporaries[slotId];
    uint32_t requestFlags = flags;
    // This bit and 0x20 below are added, not OR-ed, so callers must leave both clear: 0x40 passed
    // in would carry to 0x80.
    if (AnyTargetFlag(context)) requestFlags += 0x40;
    int32_t slices = 1;
    if (context->targetMode == kTargetModeStereoIntermediate && g_xrDevice) {
        const XrEyeTextureDesc eye = XrDevice_GetEyeTextureDesc(g_xrDevice);
        // In this mode -1 stands for the eye's extent scaled by the viewport, separately for width
        // and height. In other modes -1 goes to the pool unchanged.
        if (width == -1) width = EyeExtent(eye.width, context->key.viewport[2]);
        if (height == -1) height = EyeExtent(eye.height, context->key.viewport[3]);
        if (eye.dimension == 5) {
            requestFlags += 0x20;
            slices = 2;
        }
    }
    context->temporaries[slotId] = RenderTexturePool_AcquireBySize(width, height, slices, depthValue,
                                                                   formatValue, requestFlags, 0, 1, 0, 2);
    // The slot stays null after a failure, so the next call asks the pool again, unlike the
    // intermediate targets, which are requested once.
    if (context->temporaries[slotId] == nullptr) {
        char text[192];
        std::snprintf(text, sizeof(text),
                      "Could not get the temporary render texture for slot %d (%d x %d, format %d, depth %d)",
                      slotId, width, height, formatValue, depthValue);
        Report(512, text, __LINE__);
    }
    return context->temporaries[slotId];
}

// The first one present decides, in the order target texture, first color surface, depth surface,
// even when its flag is clear. The context's dynamicResolution counts only when the key has none
// of them.
bool RenderLoopContext_TargetFlagA(const RenderLoopContext* context) {
    const CameraTargetKey& key = context->key;
    if (key.targetTexture) return key.targetTexture->IsSizeScaled();
    if (key.colorSurfaces[0]) return (key.colorSurfaces[0]->flags & kSurfaceSizeScaledFlag) != 0;
    if (key.depthSurface) return (key.depthSurface->flags & kSurfaceSizeScaledFlag) != 0;
    return context->dynamicResolution != 0;
}

// Follows the same order as flag A, but a key with no texture or surface gives false, with no
// setting of the context to fall back on.
bool RenderLoopContext_TargetFlagB(const RenderLoopContext* context) {
    const CameraTargetKey& key = context->key;
    if (key.targetTexture) return key.targetTexture->IsSurfaceSized();
    if (key.colorSurfaces[0]) return (key.colorSurfaces[0]->flags & kSurfaceSizedFlag) != 0;
    if (key.depthSurface) return (key.depthSurface->flags & kSurfaceSizedFlag) != 0;
    return false;
}

}  // namespace orrery
