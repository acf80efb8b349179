/*
 * Clears the bound targets, by a device clear or by drawing a quad with the clear shader.
 * Target_Clear chooses between the two from the device's capabilities, the viewport and the stereo
 * state. The drawn route uses one quad for everything when it can; otherwise it binds each
 * selected colour surface in turn, draws, and binds the full set again. Matrices, scissor and
 * viewport changed on the way are put back afterwards. Clearing a whole texture always uses the
 * device clear and binds the texture for that time if it is not already a colour target.
 */
#include "gfx/targets/target_clear.h"

#include <algorithm>
#include <cstring>

#include "gfx/material.h"
#include "gfx/passes/full_screen_pass.h"
#include "gfx/passes/stereo_pass_setup.h"
#include "gfx/render_target_texture.h"
#include "gfx/targets/render_target_setup.h"
#include "gfx/targets/render_texture_target.h"
#include "gfx/stereo/xr_device.h"

namespace orrery {

namespace {

// The quad's depth is the clear depth turned from near-is-0 to far-is-0,
// nudged by a small bias and kept in [min, unit]; unit is also the corners'
// extent.
constexpr float kClearQuadUnit = 1.0f;
constexpr float kClearQuadDepthBias = 1.0f / 4096.0f;
constexpr float kClearQuadMinDepth = 0.0f;
constexpr float kClearAllDepth = 1.0f;

// Shared by all clears whose caller passes no context, so a clear must leave it as it found it.
PassDrawContext& DefaultClearContext() {
    static PassDrawContext context;
    return context;
}

// The size of the bound target: its first colour surface, else its depth
// surface, else the display.
void BoundTargetSize(GraphicsDevice* device, int32_t* width, int32_t* height) {
    // The count is tested before target 0 is asked for. The display surface is taken to exist, as
    // it is read without a null test.
    const DeviceSurfaceRecord* s = device->GetColorTargetCount() > 0 ? device->GetColorTarget(0) : nullptr;
    if (s == nullptr) s = device->GetDepthTarget();
    if (s == nullptr) s = device->GetDefaultColorSurface();
    *width = s->width;
    *height = s->height;
}

void RestoreScissor(GraphicsDevice* device, bool wasOn, const DeviceViewport& saved) {
    if (wasOn)
        device->SetScissorRect(saved);
    else
        device->DisableScissor();
}

// The order decides when several bits are set: mode 2 wins over 3, and 3 over 1.
int32_t StereoModeFromKeywords(uint64_t mask) {
    if ((mask & kStereoKeywordMode2) != 0) return 2;
    if ((mask & kStereoKeywordMode3) != 0) return 3;
    if ((mask & kStereoKeywordMode1) != 0) return 1;
    return 0;
}

}  // namespace

void Target_Clear(uint32_t flags, const float* color4, int32_t surfaceCount, int32_t slice, float depth,
                  uint32_t stencil, PassDrawContext* context) {
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device == nullptr) return;
    const DeviceCapabilities caps = device->GetCapabilities();
    const bool stereoTarget = device->GetStereoKind() != 3 && device->GetStereoMode() != 0;

    const DeviceViewport viewport = device->GetViewport();
    bool full = false;
    // An active XR device that answers this question overrides the comparison of sizes below.
    if (g_xrDevice != nullptr && XrDevice_IsActive(g_xrDevice) && g_xrDevice->answersFullTarget != 0) {
        full = g_xrDevice->fullTarget != 0;
    } else {
        int32_t width = 0, height = 0;
        BoundTargetSize(device, &width, &height);
        // Kept within 0 to 31 because shifting a 32-bit value by more is undefined.
        const int32_t mip = std::clamp(GfxDevice_GetCurrentMip(device), 0, 31);
        // The size of the bound mip, at least 1: a 300 x 200 surface at mip 3 is 37 x 25, and a
        // width of 4 at mip 3 would shift to 0 and becomes 1.
        width = std::max(width >> mip, 1);
        height = std::max(height >> mip, 1);
        // The match must be exact; a viewport one pixel smaller counts as partial.
        full = viewport == DeviceViewport{0, 0, width, height};
    }
    // A device clear is open to a partial viewport just on devices that report it for all cases.
    // Even then a preference for drawn clears, a forced drawn clear or a stereo target leads to
    // the quad.
    const bool native = caps.nativeClearsAlways != 0 || full;
    const bool drawnPreferred = caps.explicitTargetBinding != 0xFF && caps.drawnClearsPreferred != 0 &&
                                caps.drawnClearsForbidden == 0;
    // Read before either route changes the scissor, so that the caller's state can be restored.
    const bool scissorOn = device->IsScissorEnabled();
    const DeviceViewport savedScissor = device->GetScissorRect();

    if (native && !drawnPreferred && caps.forceDrawnClears == 0 && !stereoTarget) {
        // A device clear is not limited by the viewport, so for a partial one the scissor confines
        // it.
        if (!full) device->SetScissorRect(viewport);
        if (surfaceCount == 1 && slice == -1)
            device->ClearAll(flags, color4, depth, stencil, -1);
        else
            device->ClearSlice(flags, color4, surfaceCount, slice, depth, stencil);
        if (!full) RestoreScissor(device, scissorOn, savedScissor);
        return;
    }
    const bool scissorToViewport = scissorOn && drawnPreferred;
    // The quad is cut by an enabled scissor, so on devices that prefer drawn clears the rectangle
    // is set to the viewport for the draw. Elsewhere the caller's scissor keeps limiting the quad.
    if (scissorToViewport) device->SetScissorRect(viewport);
    Target_ClearByDrawing(flags, color4, surfaceCount, slice, depth, stencil, context);
    if (scissorToViewport) device->SetScissorRect(savedScissor);
}

void ClearQuad_DrawImmediate(GraphicsDevice* device, uint32_t programKey, const float* color4, float depth) {
    static constexpr float kZero[4] = {0, 0, 0, 0};
    // A null colour clears to zero in all four channels.
    const float* c = color4 != nullptr ? color4 : kZero;
    device->ImmBegin(2, programKey);
    device->ImmColor4(c[0], c[1], c[2], c[3]);
    // Depth 0 gives z = 1 and depth 0.5 gives about 0.49988. Depth 1 gives slightly less than 0,
    // which the clamp raises to 0.
    const float z =
        std::clamp(kClearQuadUnit - depth - depth * kClearQuadDepthBias, kClearQuadMinDepth, kClearQuadUnit);
    device->ImmVertex3(0, 0, z);
    device->ImmVertex3(0, kClearQuadUnit, z);
    device->ImmVertex3(kClearQuadUnit, kClearQuadUnit, z);
    device->ImmVertex3(kClearQuadUnit, 0, z);
    device->ImmEnd();
}

// Builds a setup from the given surfaces and moves their pending load and store actions into it.
// The colors array must hold at least the clamped count of entries; null entries keep the setup's
// default actions.
void ClearTargets_BindSubset(GraphicsDevice* device, int32_t colorCount, DeviceSurfaceRecord* const* colors,
                             DeviceSurfaceRecord* depth, int32_t mipLevel, int32_t face, int32_t slice) {
    RenderTargetSetup setup;
    setup.colorCount = std::clamp(colorCount, 0, kMaxColorTargets);
    auto carry = [](DeviceSurfaceRecord* s, uint8_t* load, uint8_t* store) {
        if (s == nullptr) return;
        *load = s->pendingLoadAction;
        *store = s->pendingStoreAction;
        // Pending actions are used up by one bind, so the next bind of the surface does not repeat
        // them. Transient surfaces keep theirs.
        if ((s->flags & kSurfaceFlagTransient) == 0) s->pendingLoadAction = s->pendingStoreAction = 0;
    };
    for (int32_t i = 0; i < setup.colorCount; ++i) {
        setup.colorSurfaces[i] = colors[i];
        carry(colors[i], &setup.colorLoadActions[i], &setup.colorStoreActions[i]);
    }
    setup.depthSurface = depth;
    carry(depth, &setup.depthLoadAction, &setup.depthStoreAction);
    setup.mipLevel = mipLevel;
    setup.cubeFace = face;
    setup.depthSlice = slice;
    // Runs after all surfaces and actions are filled in, since it looks at the setup as a whole.
    RenderTargetSetup_CheckTransientActions(&setup);
    if (device->GetCapabilities().explicitTargetBinding == 0xFF) GraphicsDevice_SetRenderTargets(device, setup);
}

void Target_ClearByDrawing(uint32_t flags, const float* color4, int32_t surfaceCount, int32_t slice,
                           float depth, uint32_t stencil, PassDrawContext* context, int32_t colorIndex) {
    (void)surfaceCount;
    (void)stencil;
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device == nullptr) return;
    const Shader* shader = Shader_FindByName(kClearShaderName, sizeof kClearShaderName - 1);
    // The pass index is flags & 7, so exactly eight passes make each index valid. Without such a
    // shader the call returns before it has changed any device state.
    if (shader == nullptr || shader->passes.count != 8) return;
    if (context == nullptr) context = &DefaultClearContext();

    DeviceMatrixSave matrices;
    // Saved before the unit square projection replaces the matrices; restored as the last step.
    DeviceMatrixSave_Take(device, &matrices);
    UnitSquareOrtho_Load(device, false);

    // Stereo: a layered stereo target on a non-stereo device takes its mode
    // from the context's keywords for the clear; a stereo device gets the
    // orthographic matrices per eye.
    const int32_t stereoMode = device->GetStereoMode();
    const int32_t savedTargetMode = GfxDevice_GetStereoTargetMode(device);
    bool resetTargetMode = false;
    const int32_t colorCount = std::clamp(device->GetColorTargetCount(), 0, kMaxColorTargets);
    const DeviceSurfaceRecord* firstColor = colorCount > 0 ? device->GetColorTarget(0) : nullptr;
    if (stereoMode == 0 && firstColor != nullptr && firstColor->dimension == 5) {
        const int32_t mode = StereoModeFromKeywords(context->keywordMask);
        if (mode != 0) {
            GfxDevice_SetStereoTargetMode(device, mode);
            resetTargetMode = true;
        }
    }
    if (stereoMode != 0) {
        device->BeginStereoPass();
        UnitSquareOrtho_Load(device, true);
        for (int32_t eye = 0; eye < 2; ++eye) device->SetEyeMatrix(eye, 4, IdentityMatrix);
    }
    // The old value is kept rather than assumed to be 0, so a clear inside another clear leaves
    // the outer mark set.
    const uint8_t savedInside = context->insideClear;
    context->insideClear = 1;

    // The surfaces are noted now because the loop below binds them one at a time, after which the
    // device no longer reports the full set.
    DeviceSurfaceRecord* colors[kMaxColorTargets] = {};
    for (int32_t i = 0; i < colorCount; ++i)
        colors[i] = const_cast<DeviceSurfaceRecord*>(device->GetColorTarget(i));
    DeviceSurfaceRecord* depthSurface = const_cast<DeviceSurfaceRecord*>(device->GetDepthTarget());

    // A colour index selects the surfaces whose bit lies in its mask; when no
    // bound surface does, there is no colour to clear and the rest is cleared
    // on all surfaces together.
    bool allTogether = true;
    uint32_t selectMask = ~0u;
    if (colorIndex >= 0) {
        // An index past the last possible target gives an empty mask instead of a shift that is
        // too long.
        selectMask = colorIndex < kMaxColorTargets ? 1u << colorIndex : 0u;
        const uint32_t boundMask = colorCount >= 32 ? ~0u : (1u << colorCount) - 1u;
        // With three colours bound, the bound mask is binary 111. Index 1 selects 010 and is
        // cleared alone; index 5 selects nothing bound, so the colour flag is dropped and the mask
        // opened to all surfaces.
        if ((selectMask & boundMask) == 0) {
            flags &= ~kClearColor;
            selectMask = ~0u;
        } else {
            allTogether = false;
        }
    }

    // Taken after the selection above, which may have removed the colour flag and so changed the
    // pass.
    const int32_t passIndex = int32_t(flags & 7);
    device->BeforePassSetup();
    const uint32_t programKey =
        shader->passKinds[passIndex] == 0 ? shader->passes.states[passIndex] : kPassStateNotApplicable;
    // A key whose upper half is 0xFFFF means there is nothing to draw with. The draw is skipped,
    // but the restoring steps at the end still run.
    if ((programKey >> 16) != 0xFFFFu) {
        const bool savedToggle = device->GetStateToggle();
        device->SetStateToggle(false);
        const int32_t slices = depthSurface != nullptr && depthSurface->dimension == 5 ? 2 : 1;
        const int32_t boundSlice = GfxDevice_GetCurrentSlice(device);
        const int32_t mip = GfxDevice_GetCurrentMip(device);
        const DeviceViewport viewport = device->GetViewport();
        const bool bothEyesAtOnce = stereoMode == 2 || stereoMode == 3;
        // One quad is enough with at most one colour target, no separate depth slices to visit and
        // no single surface selected.
        if (colorCount <= 1 && (slices < 2 || boundSlice != -1) && allTogether) {
            ClearQuad_DrawImmediate(device, programKey, color4, depth);
        } else {
            // A two-slice depth surface bound as a whole (slice -1) is drawn once for slice 0 and
            // once for slice 1, unless the stereo mode reaches both eyes in one draw.
            const int32_t sliceLoops = slices > 1 && boundSlice == -1 && !bothEyesAtOnce ? slices : 1;
            uint32_t bit = 1;
            // The bit moves along with i, so bit i of the mask stands for colour surface i.
            for (int32_t i = 0; i < colorCount; ++i, bit <<= 1) {
                if ((selectMask & bit) == 0) continue;
                for (int32_t s = 0; s < sliceLoops; ++s) {
                    ClearTargets_BindSubset(device, 1, &colors[i], depthSurface, mip, -1,
                                            sliceLoops > 1 ? s : boundSlice);
                    // Set after each bind, because binding can replace the viewport and the quad
                    // must cover the caller's area.
                    device->SetViewport(viewport);
                    ClearQuad_DrawImmediate(device, programKey, color4, depth);
                }
            }
            // Binds the full set noted earlier, so the caller finds its targets, mip and slice
            // again.
            ClearTargets_BindSubset(device, colorCount, colors, depthSurface, mip, -1, boundSlice);
            device->SetViewport(viewport);
        }
        device->SetStateToggle(savedToggle);
    }
    (void)slice;

    context->insideClear = savedInside;
    // The stereo pass ends before the target mode and the matrices are restored, the reverse of
    // the order in which they were set up.
    if (stereoMode != 0) device->EndStereoPass();
    if (resetTargetMode) GfxDevice_SetStereoTargetMode(device, savedTargetMode);
    DeviceMatrixSave_Restore(device, matrices, stereoMode != 0);
}

void RenderTargetTexture_ClearAll(RenderTargetTexture* texture) {
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device == nullptr || texture == nullptr) return;
    static constexpr float kZero[4] = {0, 0, 0, 0};
    const int32_t slice = texture->desc.dimension == 5 ? -1 : 0;
    const int32_t count = std::clamp(device->GetColorTargetCount(), 0, kMaxColorTargets);
    // When the texture's colour surface is already bound, it is cleared in place and no target
    // changes.
    for (int32_t i = 0; i < count; ++i)
        if (RenderSurface_IsCreated(texture->colorSurface.get()) &&
            device->GetColorTarget(i) == texture->colorSurface.get()) {
            device->ClearAll(7, kZero, kClearAllDepth, 0, slice);
            return;
        }
    // Targets, viewport, mip and slice are read before the texture is bound, since the bind
    // replaces them.
    DeviceSurfaceRecord* colors[kMaxColorTargets] = {};
    for (int32_t i = 0; i < count; ++i)
        colors[i] = const_cast<DeviceSurfaceRecord*>(device->GetColorTarget(i));
    DeviceSurfaceRecord* depth = const_cast<DeviceSurfaceRecord*>(device->GetDepthTarget());
    const DeviceViewport viewport = device->GetViewport();
    const int32_t mip = GfxDevice_GetCurrentMip(device);
    const int32_t boundSlice = GfxDevice_GetCurrentSlice(device);

    RenderTextureTarget target(texture);
    RenderTargetSetup setup;
    BindRenderTargetsChecked(&setup, &target, 0, -1, slice, 0);
    BindRenderTargets(setup, &target, 0);
    device->ClearAll(7, kZero, kClearAllDepth, 0, slice);

    RenderTargetSetup previous;
    // Binds the former targets while asking to keep the viewport; the saved viewport is then set
    // explicitly, because binding the texture may have changed it.
    BindRenderTargetsFull(&previous, count, colors, depth, mip, -1, boundSlice, kBindKeepViewport);
    BindRenderTargets(previous, nullptr, kBindKeepViewport);
    device->SetViewport(viewport);
}

}  // namespace orrery
