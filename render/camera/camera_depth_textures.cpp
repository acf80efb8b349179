// The camera's depth textures: which of them a render needs, and each
// acquired from the pool, bound, cleared and drawn between its two camera
// events, then published as global properties; and the depth-texture mode.
#include <algorithm>
#include <cmath>
#include <string>

#include "gfx/material.h"
#include "gfx/render_target_texture.h"
#include "gfx/targets/render_target_setup.h"
#include "gfx/targets/render_texture_target.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "render/camera/camera_render_path.h"
#include "render/loop/draw_item_list.h"
#include "render/loop/render_texture_pool.h"
#include "render/device/render_device_state.h"
#include "render/camera/render_pass_steps.h"
#include "gfx/textures/builtin_resources.h"
#include "render/camera/engine_render_services.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"
#include "gfx/render_settings.h"
#include "gfx/stereo/xr_device.h"

namespace orrery {
namespace {

// Bits of depthTextureMode, which can be combined: 5 asks for depth and motion vectors.
constexpr int32_t kDepthTextureBit = 1;
constexpr int32_t kDepthNormalsBit = 2;
constexpr int32_t kMotionVectorsBit = 4;
constexpr int32_t kDeferredPath = 3;
constexpr int32_t kTextureArrayDimension = 5;
constexpr uint32_t kArrayFlag = 0x20;
constexpr uint32_t kScaledTargetFlag = 0x40;
// Two bits, 0x100000 and 0x100; the test below accepts a surface that has either of them.
constexpr uint32_t kDynamicallyScaledSurface = 0x100100;
constexpr int32_t kDeviceKindRebindA = 11;
constexpr int32_t kDeviceKindRebindB = 17;
constexpr float kDepthClearColor[4] = {1, 1, 1, 1};
constexpr float kDepthNormalsClearColor[4] = {0.5f, 0.5f, 1, 1};
constexpr float kFeatureClearColor[4] = {0, 0, 0, 0};
constexpr const char kReplacementTag[] = "RenderType";  // ten characters
constexpr const char kFeatureShaderName[] = "Hidden/Internal-FeatureTexture";
constexpr const char kFallbackShaderName[] = "Fallback";

// One auxiliary texture: what it is acquired with and published as.
struct AuxTexture {
    // Index into the camera's pooledTextures, where the acquired texture is kept until it is
    // handed back.
    int slot;
    int32_t colorFormat;
    int32_t depthFormat;
    bool eyeUsage;  // takes the eye texture's usage value
    const char* name;
};

// Halves go up, also below zero: 500.5 gives 501 and -1.5 gives -1, where std::round would give
// -2.
int32_t RoundHalfUp(float v) { return static_cast<int32_t>(std::floor(v + 0.5f)); }

bool TargetIsDynamicallyScaled(const Camera* c) {
    return c->targetTexture != nullptr && !c->targetTexture->colorSurface.IsEmpty() &&
           (c->targetTexture->colorSurface->flags & kDynamicallyScaledSurface) != 0;
}

// The depth texture takes the tier's depth format; the other two the stereo
// device's when there is one.
int32_t AuxDepthFormat(bool followsStereoDevice) {
    // The condition asks whether a stereo device exists, not whether this camera is stereo, so a
    // mono camera's texture also takes the device's format while there is one.
    return followsStereoDevice && g_xrDevice != nullptr ? XrDevice_GetDepthFormat(g_xrDevice)
                                                        : g_capabilityRecord.depthFormat;
}

// Acquires, names and binds the texture in the camera's slot; its slice for
// binding in *slice. Null when the pool has none.
RenderTargetTexture* AcquireAndBind(Camera* c, const AuxTexture& aux, int32_t* slice) {
    // The slot's old texture goes back before the new request, so the pool can hand it out again.
    // The slot is then cleared, because a failed request returns early and would otherwise leave
    // it pointing at a texture the camera has given up.
    RenderTexturePool_Return(c->pooledTextures[aux.slot]);
    c->pooledTextures[aux.slot] = nullptr;
    // A camera that is not stereo sends -1 for both sizes, with one slice and no usage value.
    int32_t width = -1, height = -1, slices = 1, usage = 0;
    uint32_t flags = 0;
    if (Camera_IsStereoEnabled(c, false) && g_xrDevice != nullptr) {
        const XrEyeTextureDesc eye = XrDevice_GetEyeTextureDesc(g_xrDevice);
        // The eye texture's size is scaled by the camera's share of the viewport: 1000 wide at 0.5
        // gives 500. Only the width and height entries matter here, not the viewport's position.
        width = RoundHalfUp(float(eye.width) * c->normalizedViewport[2]);
        height = RoundHalfUp(float(eye.height) * c->normalizedViewport[3]);
        // An array eye texture holds both eyes, so the new texture gets two slices, and the slice
        // further down becomes -1 instead of 0 to bind them together.
        if (eye.dimension == kTextureArrayDimension) {
            slices = 2;
            flags |= kArrayFlag;
        }
        if (aux.eyeUsage) usage = eye.eyeUsage;
    }
    // Outside the stereo branch on purpose of the flags: both can apply at once, giving 0x20 |
    // 0x40 = 0x60.
    if (TargetIsDynamicallyScaled(c)) flags |= kScaledTargetFlag;
    RenderTargetTexture* texture = RenderTexturePool_AcquireBySize(width, height, slices, aux.depthFormat,
                                                                   aux.colorFormat, flags, usage, 1, 0, 2);
    if (texture == nullptr) return nullptr;
    c->pooledTextures[aux.slot] = texture;
    texture->SetName(aux.name);
    // Depth values are read texel by texel: a pooled texture that was
    // filtered before comes back with point sampling.
    if (texture->sampler.filterMode != 0) {
        texture->sampler.filterMode = 0;
        texture->UpdateSampler();
    }
    *slice = slices > 1 ? -1 : 0;
    RenderTextureTarget holder(texture);
    RenderTargetSetup setup;
    BindRenderTargetsChecked(&setup, &holder, 0, -1, *slice, 0);
    BindRenderTargets(setup, &holder, 0);
    // The texture stays in the camera's slot, so callers must not return it to the pool
    // themselves.
    return texture;
}

// Set-up, the draw between the two events, and the single-pass switches.
template <class Draw>
void DrawBetweenEvents(Camera* c, GlobalRenderState* state, uint32_t flags, bool scale, int32_t before,
                       int32_t after, Draw&& draw, const RenderTargetTexture* texture, int32_t propertyA,
                       int32_t propertyB, bool applyStereoViewport) {
    CameraRenderParameters parameters;
    Camera_GetRenderParameters(c, &parameters);
    Camera_SetupRenderTarget(c, state, &parameters, 0);
    GraphicsDevice* device = GetGraphicsDevice();
    // The eye constants are set only when single-pass drawing was really switched on. The matching
    // end call below runs in either case and gets the same flags.
    if (SinglePassStereo_Enable(device, state, flags))
        Camera_SetStereoEyeConstants(c, device, RenderDeviceState_Get()->camera.singlePassMode, scale);
    // One list serves both events and is cleared after the second.
    DrawItemList list;
    if (applyStereoViewport && g_xrDevice != nullptr && Camera_IsStereoEnabled(c, false)) {
        float viewport[4];
        // The device gets a copy, so nothing it does to the array can reach the camera's own
        // viewport.
        std::copy(c->normalizedViewport, c->normalizedViewport + 4, viewport);
        XrDevice_ApplyViewport(g_xrDevice, viewport);
    }
    CameraCommandBuffers_Execute(c, before, -1, state, &list);
    draw();
    Camera_EndSinglePassStereo(device, state, flags);
    RenderDevice_ResetRenderState(0);
    // Published after the draw and before the second event, so command buffers attached to that
    // event can already sample the finished texture.
    RenderState_SetGlobalTexture(state, propertyA, texture);
    // 0 means the texture has no second property name, as with the feature texture.
    if (propertyB != 0) RenderState_SetGlobalTexture(state, propertyB, texture);
    CameraCommandBuffers_Execute(c, after, -1, state, &list);
    DrawItemList_Clear(&list, false);
}

Shader* ResolveShader(int32_t id) {
    // Id 0 means no shader. The cast also gives null for an id that belongs to some other kind of
    // object, so callers have a single failure to check for.
    return id != 0 ? dynamic_cast<Shader*>(ResolveInstanceId(&id)) : nullptr;
}

int32_t FindBuiltinShaderId(const char* name) {
    auto* shader =
        static_cast<EngineObject*>(BuiltinResources_Find(name, std::char_traits<char>::length(name)));
    // A missing resource gives id 0, which ResolveShader turns into null, so the two calls can be
    // chained without a check in between.
    return shader != nullptr ? shader->instanceId : 0;
}

}  // namespace

// The overlay settings, the device's capability and the current quality level must all agree. A
// level with shadows on but a distance of 0 casts none and needs no depth.
bool Quality_ShadowsNeedDepthTexture() {
    const QualityLevel& level = QualityLevels_Current();
    return g_overlaySettings.screenShadows && g_capabilityRecord.screenShadows && level.shadows != 0 &&
           level.shadowDistance > 0.0f;
}

// Works on a copy of the camera's mode, adding the bits the path or the shadows need and then
// dropping those the deferred path does not want drawn here. Mode 3 on the deferred path with
// deferredDepth set loses both bits, so nothing is drawn. The camera's stored mode is not changed.
void Camera_RenderDepthTextures(Camera* c, RenderFrameScratch* scratch, void* work, uint32_t flags) {
    GlobalRenderState* state = GlobalRenderState_Get();
    // The state is global, so the bit is cleared before any early return; otherwise it would carry
    // over from the camera rendered before.
    GlobalRenderState_SetFeature(state, kFeatureDepthTexture, false);
    int32_t m = c->depthTextureMode;
    const bool allowFeature = !c->orthographic && QualityLevels_Current().depthTextureFeature;
    const int32_t path = Camera_ResolveMode(c);
    // On the deferred path the feature is switched on even when no depth texture is drawn below.
    if (allowFeature && path == kDeferredPath)
        GlobalRenderState_SetFeature(state, kFeatureDepthTexture, true);
    if (!g_capabilityRecord.deferredDepth && path == kDeferredPath) m |= kDepthTextureBit;
    // Blocks only the request that comes from screen shadows; a depth bit in the camera's own mode
    // still stands.
    const bool replacementBlocks =
        scratch->replacementShader != nullptr && scratch->replacementShaderBlocksDepth;
    if (scratch->replacementShader != nullptr) state->replacementShaderActive = 1;
    const RenderSettingsRecord& settings = RenderSettings_Current();
    // A tier outside 0 to 2 is read as 0, which keeps the index into tierScreenShadows in range.
    const int32_t tier = g_capabilityRecord.graphicsTier >= 0 && g_capabilityRecord.graphicsTier < 3
                             ? g_capabilityRecord.graphicsTier
                             : 0;
    if (path != kDeferredPath && settings.tierScreenShadows[tier] && !replacementBlocks &&
        settings.screenShadowSetting != 0 && scratch->shadowDepthNeeded && Quality_ShadowsNeedDepthTexture())
        m |= kDepthTextureBit;
    // Never undoes the bit added above for the deferred path: that one needs deferredDepth off,
    // this one needs it on.
    if ((m & kDepthTextureBit) && path == kDeferredPath && g_capabilityRecord.deferredDepth)
        m &= ~kDepthTextureBit;
    if ((m & kDepthNormalsBit) && path == kDeferredPath) m &= ~kDepthNormalsBit;
    // Motion vectors alone do not get past this point. Leaving here also skips the rebind at the
    // end, which is not needed because no other target has been bound yet.
    if ((m & (kDepthTextureBit | kDepthNormalsBit)) == 0 || !g_capabilityRecord.depthTextures ||
        !Camera_CanRender(c))
        return;
    if (m & kDepthTextureBit) {
        if (allowFeature) GlobalRenderState_SetFeature(state, kFeatureDepthTexture, true);
        Camera_RenderDepthTexture(c, scratch, work, state, flags);
    }
    if (m & kDepthNormalsBit) Camera_RenderDepthNormalsTexture(c, work, state, flags);
    const int32_t kind = GetGraphicsDeviceCapabilities().deviceKind;
    if (kind == kDeviceKindRebindA || kind == kDeviceKindRebindB) {
        // These back ends lose the camera's target when another is bound.
        RenderTextureTarget holder(c->targetTexture);
        // A camera without a target texture binds null rather than a holder around a null texture.
        RenderTargetObject* object = c->targetTexture != nullptr ? &holder : nullptr;
        RenderTargetSetup setup;
        BindRenderTargetsChecked(&setup, object, 0, -1, 0, 0);
        BindRenderTargets(setup, object, 0);
    }
}

void Camera_RenderDepthTexture(Camera* c, RenderFrameScratch* scratch, void* work, GlobalRenderState* state,
                               uint32_t flags) {
    int32_t slice = 0;
    const AuxTexture aux{kPooledDepthTexture, 0, AuxDepthFormat(false), true, "CameraDepthTexture"};
    RenderTargetTexture* texture = AcquireAndBind(c, aux, &slice);
    // With no texture, nothing is cleared or drawn, neither event runs and the global property
    // keeps its earlier value.
    if (texture == nullptr) return;
    RenderDevice_Clear(7, kDepthClearColor, 1.0f, 0);
    DrawBetweenEvents(
        c, state, flags, true, kCameraEventBeforeDepth, kCameraEventAfterDepth,
        [&] { DepthPass_Render(work, scratch->replacementShader, state); }, texture, kDepthTextureProperty,
        kDepthTextureSecondProperty, true);
}

// The shader is settled before the pool is asked, so a disabled mode or an unresolved id returns
// without touching the camera's slot.
void Camera_RenderDepthNormalsTexture(Camera* c, void* work, GlobalRenderState* state, uint32_t flags) {
    const RenderSettingsRecord& settings = RenderSettings_Current();
    if (settings.depthNormalsShaderMode == 0) return;
    Shader* shader = ResolveShader(settings.depthNormalsShaderId);
    if (shader == nullptr) return;
    int32_t slice = 0;
    const AuxTexture aux{kPooledDepthNormalsTexture, 8, AuxDepthFormat(true), false,
                         "CameraDepthNormalsTexture"};
    RenderTargetTexture* texture = AcquireAndBind(c, aux, &slice);
    if (texture == nullptr) return;
    RenderDevice_Clear(7, kDepthNormalsClearColor, 1.0f, 0);
    DrawBetweenEvents(
        c, state, flags, true, kCameraEventBeforeDepthNormals, kCameraEventAfterDepthNormals,
        [&] { ReplacementTagRender(work, shader, kReplacementTag, state); }, texture,
        kDepthNormalsTextureProperty, kDepthNormalsTextureSecondProperty, true);
}

// The shader id is cached on the camera and looked up by name only when it no longer resolves. If
// the built-in shader is missing, the fallback's id is stored instead, so as long as that
// resolves, later renders neither search nor log again.
void Camera_RenderFeatureTexture(Camera* c, void* work, GlobalRenderState* state, uint32_t flags) {
    Shader* shader = ResolveShader(c->featureShaderId);
    if (shader == nullptr) {
        c->featureShaderId = FindBuiltinShaderId(kFeatureShaderName);
        shader = ResolveShader(c->featureShaderId);
    }
    if (shader == nullptr) {
        LogReport_Simple("The feature texture's built-in shader is missing; the fallback shader draws it",
                         __FILE__, __LINE__, c->instanceId);
        c->featureShaderId = FindBuiltinShaderId(kFallbackShaderName);
        shader = ResolveShader(c->featureShaderId);
    }
    int32_t slice = 0;
    const AuxTexture aux{kPooledFeatureTexture, 52, AuxDepthFormat(true), false, "CameraFeatureTexture"};
    RenderTargetTexture* texture = AcquireAndBind(c, aux, &slice);
    if (texture == nullptr) return;
    Camera_DrawFeatureTexture(c, work, state, flags, shader, texture, kFeatureClearColor);
}

// The clear goes to whatever is bound, so the caller must have bound target beforehand; here it is
// only passed on to be published. This draw shares the depth-normals events, so their command
// buffers run around it too.
void Camera_DrawFeatureTexture(Camera* c, void* work, GlobalRenderState* state, uint32_t flags,
                               Shader* shader, RenderTargetTexture* target, const float* clearColor) {
    RenderDevice_Clear(7, clearColor, 1.0f, 0);
    DrawBetweenEvents(
        c, state, flags, false, kCameraEventBeforeDepthNormals, kCameraEventAfterDepthNormals,
        [&] { ReplacementTagRender(work, shader, kReplacementTag, state); }, target, kFeatureTextureProperty,
        0, false);
}

// Motion vectors bring the depth bit with them: 4 is stored as 5 and 6 as 7, with a warning, while
// 5 is stored silently.
void Camera_SetDepthTextureMode(Camera* camera, int32_t mode) {
    if ((mode & kMotionVectorsBit) != 0 && (mode & kDepthTextureBit) == 0) {
        std::string text;
        FormatString(text, "Camera '%s' (%d) asks for motion vectors without a depth texture; depth is added",
                     camera->owner ? Object_GetName(camera->owner) : "", camera->instanceId);
        LogRecord record;
        // The record only points into text, which therefore has to live until LogReport has
        // returned.
        record.message = text.c_str();
        record.file = __FILE__;
        record.line = __LINE__;
        record.mode = kLogKindValueWarning;
        record.kind = kLogKindWarning;
        record.instanceId = camera->instanceId;
        LogReport(record);
        mode |= kDepthTextureBit;
    }
    camera->depthTextureMode = mode;
    // Called after the store, so the hook reads the new mode from the camera. It runs on every
    // call, even when the value is the same as before.
    if (g_cameraScriptHooks->depthTextureModeChanged != nullptr)
        g_cameraScriptHooks->depthTextureModeChanged(camera);
}

}  // namespace orrery
