/*
 * Draws a unit quad over a whole target through one or all of a shader's passes, either from the
 * dynamic vertex buffer or in immediate mode. Both routes run the same frame: resolve the pass
 * range, switch the state toggle off, bind the target, build a property sheet on the stack, save
 * the matrices, begin the stereo setup, loop over eyes and passes, then undo the steps. The
 * texture entry points only fill in a request, including the flip answer, and forward it. The
 * cleanup is written out at the end of each draw, so an early return in between would skip it.
 */
#include "gfx/passes/full_screen_pass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "gfx/material.h"
#include "gfx/gfx_report.h"
#include "gfx/render_target_texture.h"
#include "gfx/targets/render_target_setup.h"
#include "gfx/texture_base.h"
#include "serialize/properties/property_sheet.h"
#include "services/logging/log_report.h"
#include "services/jobs/main_thread.h"
#include "gfx/stereo/xr_device.h"

namespace orrery {

namespace {

constexpr uint16_t kPassSheetLabel = 1;
constexpr float kQuadDepth = 0.1f;
// Device kinds whose surfaces may start at the top: bits 2, 13, 16, 18, 21, 26, 27.
constexpr uint32_t kTopOriginDeviceMask = 0x0C252004u;

// A missing surface and the display surface both answer false, so callers need no null check of
// their own.
bool SurfaceOriginAtTop(const DeviceSurfaceRecord* surface) {
    return surface != nullptr && surface->isDisplaySurface == 0;
}

}  // namespace

// With 2 passes, -1 gives [0, 2) and 1 gives [1, 2), while 2 and -2 are errors that leave both
// outputs unwritten. A shader with no passes still accepts -1: the range is [0, 0), the call
// succeeds and the draw loops simply do nothing.
bool PassRange_Resolve(const Shader* shader, int32_t passIndex, int32_t* first, int32_t* end) {
    // The clamp bounds every pass number the draw loops later use to index passKinds and
    // passes.states, whatever count the shader carries.
    const int32_t passCount = std::clamp(shader->passes.count, 0, kMaterialPassLimit);
    if (passIndex != -1 && (passIndex < 0 || passIndex >= passCount)) {
        Gfx_Report(kLogKindError, shader->instanceId,
                   "Pass index " + std::to_string(passIndex) + " is out of range for shader " +
                       Gfx_ObjectName(shader) + ", which has " + std::to_string(passCount) + " passes");
        return false;
    }
    *first = passIndex == -1 ? 0 : passIndex;
    *end = passIndex == -1 ? passCount : passIndex + 1;
    return true;
}

// Copies the values out so that a request does not depend on the texture object. Without a texture
// the defaults stand; decode keeps its zeros in either case. The texel height is copied with its
// sign, since a negative one marks an upside-down texture.
TextureDrawInfo TextureDrawInfo_FromTexture(const TextureBase* texture) {
    TextureDrawInfo info;
    if (texture == nullptr) return info;
    info.textureId = texture->textureHandle;
    info.dimension = texture->TextureDimension();
    info.mipCount = texture->mipCount;
    info.srgbActive = texture->srgbActive != 0 ? 1 : 0;
    info.readyForRendering = texture->IsReadyForRendering() ? 1 : 0;
    info.texelWidth = texture->texelSize[0];
    info.texelHeight = texture->texelSize[1];
    info.width = float(texture->DataWidth());
    info.height = float(texture->DataHeight());
    return info;
}

bool Quad_WriteFullScreen(GraphicsDevice* device, bool flipSource, const float* r) {
    // The lock comes first, and on failure the function leaves without an unlock, because nothing
    // was opened.
    void* memory = device->LockDynamicVertices(sizeof(QuadVertex), 4);
    if (memory == nullptr) return false;
    const float x = r[0], y = r[1], w = r[2], h = r[3];
    float v0 = y, v1 = y + h;
    // Only the texture coordinates trade places; the positions keep their order, so the winding is
    // the same either way. A rectangle starting at y 0.5 with height 0.25 runs v from 0.5 to 0.75,
    // and from 0.75 to 0.5 when flipped.
    if (flipSource) std::swap(v0, v1);
    const QuadVertex quad[4] = {{0, 0, kQuadDepth, x, v0},
                                {0, 1, kQuadDepth, x, v1},
                                {1, 1, kQuadDepth, x + w, v1},
                                {1, 0, kQuadDepth, x + w, v0}};
    std::memcpy(memory, quad, sizeof quad);
    device->UnlockDynamicVertices(4);
    return true;
}

// The sign of the texel height decides in the ordinary case. The answer is inverted when three
// things hold together: a device kind in the mask, an active XR device, and a target whose colour
// surface starts at the top. A source that is absent or not ready is never flipped.
bool FullScreenPass_SourceNeedsFlip(const TextureBase* source, RenderTargetObject* target) {
    if (source == nullptr || !source->IsReadyForRendering()) return false;
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    const int32_t kind = device != nullptr ? device->GetCapabilities().deviceKind : 0;
    // The range test has to come before the shift, since shifting by a negative count or by 32 and
    // more is undefined. Without a device the kind is 0, whose bit is clear, so the plain sign
    // rule applies.
    const bool a = kind >= 0 && kind <= 27 && ((kTopOriginDeviceMask >> kind) & 1) != 0;
    // Textures filled from the CPU start at the bottom row; render surfaces
    // (not the display) start at the top on those devices.
    const bool b = false;
    const bool c = target != nullptr && SurfaceOriginAtTop(target->GetColorSurface());
    const bool d = g_xrDevice != nullptr && XrDevice_IsActive(g_xrDevice);
    if (a && d && (b || c)) {
        if (target == nullptr) return true;
        if (b && !c) return false;
        return !(source->texelSize[1] < 0.0f);
    }
    return source->texelSize[1] < 0.0f;
}

// The runtime type picks the handle, so callers may pass any texture through the base pointer. A
// render texture without a colour surface gives a null handle, and FullScreenPass_Draw then leaves
// texture unit 0 as it is.
TextureHandle PassSource_DeviceTexture(const TextureBase* source) {
    if (source == nullptr) return {};
    if (const auto* target = dynamic_cast<const RenderTargetTexture*>(source)) {
        const RenderSurface* colour = RenderTexture_GetColorSurface(target);
        return colour != nullptr ? colour->nativeHandle : TextureHandle{};
    }
    if (const auto* image = dynamic_cast<const ImageTexture*>(source)) return image->deviceTexture;
    return {};
}

void FullScreenPass_BindTarget(RenderTargetObject* target, int32_t depthSlice, uint32_t flags,
                               int32_t cubeFace) {
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device == nullptr) return;
    // Our surfaces never ask for a rebind of their own; the device and the
    // caller's bit 0 decide.
    const uint32_t bindFlags = (flags & kPassFlagKeepViewport) != 0 ? kBindKeepViewport : 0;
    // When neither side wants a bind the whole call is a no-op, so the keep-viewport flag has no
    // effect then.
    if (!device->NeedsTargetRebind() && (flags & kPassFlagBind) == 0) return;
    const int32_t dimension = target != nullptr ? target->GetDimension() : 2;
    // Other dimensions ignore the requested slice: slice 3 on a target of dimension 2 binds slice
    // 0. The null target counts as dimension 2 and so gets slice 0 as well.
    const int32_t slice = dimension == 3 || dimension == 5 || dimension == 6 ? depthSlice : 0;
    RenderTargetSetup setup;
    BindRenderTargetsChecked(&setup, target, 0, cubeFace, slice, bindFlags);
    BindRenderTargets(setup, target, bindFlags);
}

// Each Begin needs a matching PassSheet_End, because PassSheet has no destructor that would tear
// down the sheet built in its storage.
void PassSheet_Begin(PassSheet* pass, int32_t ownProperties, uint32_t flags, const TextureDrawInfo& source) {
    // The sheet is constructed inside the fixed byte array, so growing PropertySheet beyond it
    // must stop the build rather than overrun the stack.
    static_assert(sizeof(PropertySheet) <= sizeof(PassSheet::storage));
    pass->sheet = LabeledArrays4_Init(pass->storage, kPassSheetLabel);
    // A negative property count adds nothing. Three own properties with the texel-size flag
    // reserve 3 + 4 + 1 = 8 places in both arrays.
    const uint64_t reserve =
        uint64_t(ownProperties > 0 ? ownProperties : 0) + 4 + ((flags & kPassFlagTexelSize) != 0 ? 1 : 0);
    LabeledArray_Reserve(pass->sheet->names, reserve, true);
    LabeledArray_Reserve(pass->sheet->entries, reserve, true);
    if ((flags & kPassFlagMainTexture) != 0) {
        // The texture entry must be set first; the call after it derives the companion entries
        // from this property.
        PropertySheet_SetTexture(pass->sheet, kMainTexturePropertyId, source.textureId, source.dimension, 0);
        PropertySheet_EnsureTextureDerivedEntries(pass->sheet, kMainTexturePropertyId);
    }
}

void PassSheet_End(PassSheet* pass) {
    if (pass->sheet == nullptr) return;
    // The sheet lives in the caller's storage: destroyed, never freed.
    pass->sheet->~PropertySheet();
    // Clearing the pointer makes a second End harmless and lets PassSheet_Count answer 0
    // afterwards.
    pass->sheet = nullptr;
}

uint32_t PassSheet_Count(const PassSheet& pass) {
    return pass.sheet != nullptr ? uint32_t(pass.sheet->names.size()) : 0;
}

// Must run before StereoPassSetup_Begin, which loads matrices of its own; taken later, the save
// would hold the pass's matrices instead of the caller's.
void DeviceMatrixSave_Take(GraphicsDevice* device, DeviceMatrixSave* save) {
    device->GetWorldMatrix(save->world);
    device->GetViewMatrix(save->view);
    device->GetProjectionMatrix(save->projection);
    for (int32_t eye = 0; eye < 2; ++eye)
        for (int32_t kind = 0; kind < 2; ++kind) device->GetEyeMatrix(eye, kind, save->eyes[eye][kind]);
}

void DeviceMatrixSave_Restore(GraphicsDevice* device, const DeviceMatrixSave& save, bool eyes) {
    device->SetWorldMatrix(save.world, 0);
    device->SetViewMatrix(save.view);
    device->SetProjectionMatrix(save.projection);
    // Without a stereo mode the pass did not touch the eye matrices, so the four writes are
    // skipped.
    if (!eyes) return;
    for (int32_t eye = 0; eye < 2; ++eye)
        for (int32_t kind = 0; kind < 2; ++kind) device->SetEyeMatrix(eye, kind, save.eyes[eye][kind]);
}

bool FullScreenPass_Draw(PassDrawContext* context, const PassDrawRequest& request, const TextureBase* source,
                         int32_t passIndex, const Shader* shader, const Material* material,
                         RenderTargetObject* target, uint32_t flags, int32_t extra) {
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device == nullptr || shader == nullptr) return false;
    int32_t first = 0, end = 0;
    // The range is checked before the first change to the device, so a bad index can return here
    // with nothing to undo.
    if (!PassRange_Resolve(shader, passIndex, &first, &end)) return false;
    (void)material;
    // A caller may pass no texture object and still name one by id in the request; the stereo
    // setup receives whichever id results.
    const uint32_t sourceId = source != nullptr ? source->textureHandle : request.source.textureId;

    const bool savedToggle = device->GetStateToggle();
    device->SetStateToggle(false);
    FullScreenPass_BindTarget(target, request.depthSlice, flags, request.cubeFace);

    // The pass reads its source from the first unit: the device is told
    // which texture that is, so what a pass copies can be told apart.
    const TextureHandle sourceTexture = PassSource_DeviceTexture(source);
    if ((flags & kPassFlagMainTexture) != 0 && !sourceTexture.IsNull())
        device->BindTexture(0, sourceTexture, SamplerHandle{});
    PassSheet sheet;
    PassSheet_Begin(&sheet, shader->propertyCount, flags, request.source);
    DeviceMatrixSave matrices;
    DeviceMatrixSave_Take(device, &matrices);
    bool drew = false;
    bool eyesChanged = false;
    // A failed lock skips the draws and the stereo setup but falls through to the restores below.
    if (Quad_WriteFullScreen(device, request.flipSource != 0, request.sourceRect)) {
        StereoPassSetup stereo;
        StereoPassRestore restore;
        StereoPassSetup_Begin(&stereo, device, context, sourceId, target, extra, &restore);
        // Remembered while the setup is still open, to tell the restore whether the eye matrices
        // were replaced.
        eyesChanged = stereo.mode != 0;
        const int32_t eyes = StereoPassSetup_EyeCount(stereo);
        // The eye loop is the outer one, so all passes of one eye finish before the next eye is
        // selected. Two eyes and two passes make four draws from the quad that was written once.
        for (int32_t eye = 0; eye < eyes; ++eye) {
            StereoPassSetup_WriteColorProperties(&stereo, eye, sheet.sheet);
            for (int32_t pass = first; pass < end; ++pass) {
                device->BeforePassSetup();
                uint32_t programKey = kPassStateNotApplicable;
                if (shader->passKinds[pass] == 0) {
                    programKey = shader->passes.states[pass];
                } else if (shader->passKinds[pass] == 2 && !MainThread_IsCurrent()) {
                    // The error does not end the loop: the key stays not applicable, this pass is
                    // skipped and later passes still run.
                    Gfx_Report(kLogKindError, shader->instanceId,
                               "A grab pass of shader " + Gfx_ObjectName(shader) +
                                   " can only run on the main thread");
                }
                // An upper half of 0xFFFF marks a key with nothing to draw. One pass that gets
                // past this test is enough for the result to be true.
                if ((programKey >> 16) != 0xFFFFu) {
                    device->SetShaderProperties(sheet.sheet, PassSheet_Count(sheet));
                    device->DrawDynamicQuad(programKey);
                    drew = true;
                }
            }
        }
        StereoPassSetup_End(&stereo, restore);
    }
    // Follows StereoPassSetup_End so that the caller's matrices are the last ones written.
    DeviceMatrixSave_Restore(device, matrices, eyesChanged);
    PassSheet_End(&sheet);
    device->SetStateToggle(savedToggle);
    return drew;
}

bool FullScreenPass_DrawTexture(PassDrawContext* context, const TextureBase* source,
                                RenderTargetObject* target, int32_t passIndex, const Shader* shader,
                                const Material* material, uint32_t flags, int32_t depthSlice) {
    PassDrawRequest request;
    request.source = TextureDrawInfo_FromTexture(source);
    request.flipSource = FullScreenPass_SourceNeedsFlip(source, target) ? 1 : 0;
    request.depthSlice = depthSlice;
    return FullScreenPass_Draw(context, request, source, passIndex, shader, material, target, flags);
}

// Passing the source on as its base class loses nothing, since PassSource_DeviceTexture finds the
// render texture again by its runtime type.
bool FullScreenPass_DrawRenderTexture(PassDrawContext* context, const RenderTargetTexture* source,
                                      RenderTargetObject* target, int32_t passIndex, const Shader* shader,
                                      const Material* material, uint32_t flags, int32_t depthSlice) {
    return FullScreenPass_DrawTexture(context, source, target, passIndex, shader, material, flags,
                                      depthSlice);
}

void ImmediateQuad_EmitTexCoords(GraphicsDevice* device, float x, float y, bool flip, int32_t unitCount,
                                 const ImmediateTexCoordSet* sets) {
    for (int32_t unit = 0; unit < unitCount; ++unit) {
        const ImmediateTexCoordSet& s = sets[unit];
        const float u = x * s.scaleU + s.offsetU;
        // Only y is negated, not the offset, so a flipped set usually needs an offset to stay in
        // range: scale 1 with offset 1 turns y 0 and 1 into v 1 and 0.
        const float v = flip ? -y * s.scaleV + s.offsetV : y * s.scaleV + s.offsetV;
        device->ImmTexCoord3(unit, u, v, 0.0f);
    }
}

bool FullScreenPass_DrawImmediate(PassDrawContext* context, const TextureBase* source,
                                  RenderTargetObject* target, int32_t depthSlice, const Material* material,
                                  int32_t passIndex, int32_t unitCount, const ImmediateTexCoordSet* sets,
                                  bool flip, float z) {
    GraphicsDevice* device = GetCurrentGraphicsDevice();
    if (device == nullptr) return false;
    const Shader* shader = material != nullptr ? Material_Shader(material) : DefaultObject_Get();
    int32_t first = 0, end = 0;
    if (!PassRange_Resolve(shader, passIndex, &first, &end)) return false;
    // An unusable set list costs only the texture coordinates; the four vertices are still
    // emitted.
    if (unitCount < 0 || (unitCount > 0 && sets == nullptr)) unitCount = 0;

    const bool savedToggle = device->GetStateToggle();
    device->SetStateToggle(false);
    // The bind flag is fixed here, so this route binds the target on every call, with no cube face
    // selected.
    FullScreenPass_BindTarget(target, depthSlice, kPassFlagBind, -1);
    const TextureDrawInfo info = TextureDrawInfo_FromTexture(source);
    PassSheet sheet;
    PassSheet_Begin(&sheet, shader->propertyCount, shader->usesMainTexture ? kPassFlagMainTexture : 0, info);
    DeviceMatrixSave matrices;
    DeviceMatrixSave_Take(device, &matrices);
    StereoPassSetup stereo;
    StereoPassRestore restore;
    StereoPassSetup_Begin(&stereo, device, context, info.textureId, target, 0, &restore);
    bool drew = false;
    static constexpr float kCorners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int32_t eye = 0; eye < StereoPassSetup_EyeCount(stereo); ++eye) {
        StereoPassSetup_WriteColorProperties(&stereo, eye, sheet.sheet);
        for (int32_t pass = first; pass < end; ++pass) {
            device->BeforePassSetup();
            const uint32_t key =
                shader->passKinds[pass] == 0 ? shader->passes.states[pass] : kPassStateNotApplicable;
            if ((key >> 16) == 0xFFFFu) continue;
            device->SetShaderProperties(sheet.sheet, PassSheet_Count(sheet));
            device->ImmBegin(2, key);
            for (const auto& corner : kCorners) {
                ImmediateQuad_EmitTexCoords(device, corner[0], corner[1], flip, unitCount, sets);
                device->ImmVertex3(corner[0], corner[1], z);
            }
            // ImmEnd stands on the left because || stops early: the other way round, it would no
            // longer be called once one pass had drawn, leaving a begun quad open.
            drew = device->ImmEnd() || drew;
        }
    }
    StereoPassSetup_End(&stereo, restore);
    DeviceMatrixSave_Restore(device, matrices, stereo.mode != 0);
    PassSheet_End(&sheet);
    device->SetStateToggle(savedToggle);
    return drew;
}

void Viewport_DrawTextureIntoCamera(RenderTargetObject* target) {
    DeviceViewport viewport;
    BindCamera camera;
    if (g_renderTargetBindHooks.Call(&RenderTargetBindHooks::CurrentCamera, &camera)) {
        // Both edges are floored and the size is their difference, so adjoining rectangles neither
        // overlap nor leave a gap. One at 2.5 with width 3 covers pixels 2 to 5, and its neighbour
        // starting at 5.5 begins at 5.
        const float x0 = std::floor(camera.targetRect[0]), y0 = std::floor(camera.targetRect[1]);
        const float x1 = std::floor(camera.targetRect[0] + camera.targetRect[2]);
        const float y1 = std::floor(camera.targetRect[1] + camera.targetRect[3]);
        viewport = {int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
    } else if (target != nullptr) {
        viewport = {0, 0, target->GetWidth(), target->GetHeight()};
    } else if (GraphicsDevice* device = GetCurrentGraphicsDevice()) {
        const DeviceSurfaceRecord* display = device->GetDefaultColorSurface();
        viewport = {0, 0, display->width, display->height};
    }
    if (target != nullptr)
        target->SetViewport(viewport);
    else if (GraphicsDevice* device = GetCurrentGraphicsDevice())
        device->SetViewport(viewport);
}

}  // namespace orrery
