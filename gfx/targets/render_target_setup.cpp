/*
 * Builds a description of the colour and depth surfaces to draw into, then hands it to the device
 * along with the matching viewports. Binding goes in two steps: one function fills a
 * RenderTargetSetup, taking the load and store actions waiting on each surface, and
 * BindRenderTargets sends it. Script calls come in through checks that refuse bad buffers before
 * they use the same last step. A locked map from surface to owning object links the parts: it
 * validates script buffers, reports what is active and tells whether the targets are ready.
 * Entries must be removed before their surface or owner goes away.
 */
#include "gfx/targets/render_target_setup.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>

#include "core/threading/lock_word_wait.h"
#include "gfx/device/graphics_device.h"
#include "gfx/gpu_buffer_object.h"
#include "gfx/targets/render_texture_target.h"
#include "gfx/texture_base.h"
#include "gfx/gfx_report.h"
#include "objects/identity/instance_id_map.h"
#include "services/logging/log_report.h"
#include "gfx/targets/size_scaler.h"
#include "gfx/stereo/stereo_display_device.h"

namespace orrery {
namespace {

// A null surface has no faces. A true answer for any surface makes BindRenderTargetsFull treat the
// bind as one to a cube.
bool HasFaces(const DeviceSurfaceRecord* s) {
    return s != nullptr && (s->dimension == 4 || s->dimension == 6);
}

// floor(log2 v), -1 for 0.
int32_t FloorLog2(uint32_t v) {
    // Starts at -1 and adds one per shift: 256 takes nine shifts and gives 8, and 1 gives 0.
    // Callers cap the -1 for an empty size at 0.
    int32_t n = -1;
    while (v != 0) {
        v >>= 1;
        ++n;
    }
    return n;
}

// Takes the surface's pending actions into the set-up; a transient surface
// keeps them for the next bind.
void TakeActions(DeviceSurfaceRecord* s, bool dontCareLoad, uint8_t* load, uint8_t* store) {
    *load = dontCareLoad ? kLoadActionDontCare : s->pendingLoadAction;
    *store = s->pendingStoreAction;
    // Actions are used once: a second bind with no new request finds 0 for both.
    if ((s->flags & kSurfaceFlagTransient) == 0) s->pendingLoadAction = s->pendingStoreAction = 0;
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
int32_t RoundToInt(float v) { return static_cast<int32_t>(std::floor(v + 0.5f)); }

// Rounds the two edges and subtracts, instead of rounding the size, so neighbouring rectangles
// meet without a gap or overlap. With spans 0 to 10.5 and 10.5 to 21, the shared edge becomes 11
// for both, and the widths 11 and 10 still add up to 21.
DeviceViewport ToViewport(const float* r) {
    const int32_t x0 = RoundToInt(r[0]), y0 = RoundToInt(r[1]);
    return {x0, y0, RoundToInt(r[0] + r[2]) - x0, RoundToInt(r[1] + r[3]) - y0};
}

// The camera's normalised viewport placed inside its target rectangle: the
// origin clamped into the target, the far edge capped at the target's.
void PlaceInTarget(const float* n, const float* t, float* out) {
    // The far edge is measured from the unclamped origin, so cutting off the near side shrinks the
    // result instead of shifting it. In a target 100 wide, an origin of -0.1 and a width of 0.5
    // start at -10 and end at 40, which gives x 0 and width 40.
    const float x0 = t[0] + n[0] * t[2], y0 = t[1] + n[1] * t[3];
    const float cx = std::clamp(x0, t[0], t[0] + t[2]), cy = std::clamp(y0, t[1], t[1] + t[3]);
    const float x1 = std::min(t[0] + t[2], x0 + n[2] * t[2]), y1 = std::min(t[1] + t[3], y0 + n[3] * t[3]);
    out[0] = cx;
    out[1] = cy;
    // A viewport wholly outside the target would give a negative size: with edges at -80 and -30
    // the clamped origin is 0 and the difference -30. It becomes empty instead.
    out[2] = std::max(x1 - cx, 0.0f);
    out[3] = std::max(y1 - cy, 0.0f);
}

// Writer value of the owner map's spin lock.
constexpr int32_t kOwnerMapLocked = -15;
std::atomic<int32_t> g_ownerLock{0};
// Allocated once and never deleted, so surfaces released during program exit still find a live
// map. Callers must hold an OwnerMapLock while they use the reference.
std::unordered_map<const DeviceSurfaceRecord*, EngineObject*>& OwnerMap() {
    static auto* map = new std::unordered_map<const DeviceSurfaceRecord*, EngineObject*>();
    return *map;
}

// Holds the lock for the enclosing scope. Lookups take it exclusively too, since an insertion can
// rehash the table under a reader.
struct OwnerMapLock {
    OwnerMapLock() { LockWord_AcquireExclusive(&g_ownerLock, kOwnerMapLocked); }
    ~OwnerMapLock() { LockWord_ReleaseExclusive(&g_ownerLock); }
};

}  // namespace

// Camera, display and stereo questions go out through this table, so the binding code depends on
// none of those systems directly.
ORRERY_HOOK_SLOT(RenderTargetBindHooks, g_renderTargetBindHooks, RenderTargetBind,
                 ORRERY_HOOK_FIELD(RenderTargetBindHooks, CurrentCamera),
                 ORRERY_HOOK_FIELD(RenderTargetBindHooks, Cameras_DetachSurface),
                 ORRERY_HOOK_FIELD(RenderTargetBindHooks, Display_GetRect),
                 ORRERY_HOOK_FIELD(RenderTargetBindHooks, StereoSetting))

RenderTargetSetup* BindRenderTargetsFull(RenderTargetSetup* setup, int32_t colorCount,
                                         DeviceSurfaceRecord* const* colorSurfaces,
                                         DeviceSurfaceRecord* depthSurface, int32_t mipLevel,
                                         int32_t cubeFace, int32_t depthSlice, uint32_t flags) {
    // Counts from callers are clamped, so no entry past the eight is read.
    colorCount = std::clamp(colorCount, 0, kMaxColorTargets);
    // A null array is treated as no colour targets, whatever count came with it.
    if (colorSurfaces == nullptr) colorCount = 0;
    bool cube = HasFaces(depthSurface);
    // One surface with faces is enough, whether it is the depth surface or any colour entry, so
    // the search stops at the first.
    for (int32_t i = 0; i < colorCount && !cube; ++i)
        if (colorSurfaces[i] != nullptr) cube = HasFaces(colorSurfaces[i]);
    // A slice of -1 becomes 0 only when a cube surface is bound and a face is named. With a face
    // of -1, or without a cube, the -1 is passed on.
    if (depthSlice == -1 && cube && cubeFace != -1) depthSlice = 0;

    *setup = RenderTargetSetup{};
    setup->colorCount = colorCount;
    GraphicsDevice* device = GetGraphicsDevice();
    for (int32_t i = 0; i < colorCount; ++i) {
        DeviceSurfaceRecord* s = colorSurfaces[i];
        // An empty entry is replaced by the device's default colour surface; without a device it
        // stays null and takes no actions.
        if (s == nullptr && device != nullptr) s = device->GetDefaultColorSurface();
        setup->colorSurfaces[i] = s;
        if (s != nullptr)
            TakeActions(s, (flags & kBindColorDontCare) != 0, &setup->colorLoadActions[i],
                        &setup->colorStoreActions[i]);
    }
    DeviceSurfaceRecord* depth = depthSurface;
    // The same fallback for depth, so a caller that passes null gets the default depth surface and
    // not a bind without depth.
    if (depth == nullptr && device != nullptr) depth = device->GetDefaultDepthSurface();
    setup->depthSurface = depth;
    if (depth != nullptr)
        TakeActions(depth, (flags & kBindDepthDontCare) != 0, &setup->depthLoadAction,
                    &setup->depthStoreAction);
    setup->cubeFace = cubeFace;
    setup->depthSlice = depthSlice;

    const DeviceSurfaceRecord* first = colorCount != 0 ? setup->colorSurfaces[0] : nullptr;
    // The limit stays 0 for a display surface or when there is no first colour surface, so such
    // binds always use mip 0.
    int32_t highestMip = 0;
    if (((colorCount != 0 && first != nullptr) || depth == nullptr) && first != nullptr &&
        first->isDisplaySurface == 0)
        highestMip = std::max({FloorLog2(first->width), FloorLog2(first->height), 0});
    // For a 256 by 128 surface the limit is 8, so a request for mip 10 gives 8 and a negative one
    // gives 0.
    setup->mipLevel = mipLevel < 0 ? 0 : std::min(mipLevel, highestMip);
    setup->flags = flags;
    // Runs last, when the surfaces and the actions taken from them are all in the set-up.
    RenderTargetSetup_CheckTransientActions(setup);
    return setup;
}

// The default forwards to the current device and does nothing without one.
void RenderTargetObject::SetViewport(const DeviceViewport& viewport) {
    if (GraphicsDevice* device = GetGraphicsDevice()) device->SetViewport(viewport);
}

// Only fills the set-up; nothing reaches the device until the caller passes it to
// BindRenderTargets. The set-up is filled on every path, so a failed target still leaves something
// that can be bound.
RenderTargetSetup* BindRenderTargetsChecked(RenderTargetSetup* setup, RenderTargetObject* target,
                                            int32_t mipLevel, int32_t cubeFace, int32_t depthSlice,
                                            uint32_t flags) {
    if (target != nullptr) {
        // The surfaces must exist before the target can describe them, so creation comes ahead of
        // the fill.
        if (target->ensureCreated()) {
            target->fillRenderTargetSetup(setup, mipLevel, cubeFace, depthSlice, flags);
            return setup;
        }
        Gfx_Report(kLogKindError, 0,
                   "Render texture could not create its surfaces; binding the default targets");
    }
    // Reached with a null target or after a failed creation. Only the second is reported, since
    // null is the ordinary way to ask for the default targets.
    GraphicsDevice* device = GetGraphicsDevice();
    DeviceSurfaceRecord* color = device != nullptr ? device->GetDefaultColorSurface() : nullptr;
    DeviceSurfaceRecord* depth = device != nullptr ? device->GetDefaultDepthSurface() : nullptr;
    return BindRenderTargetsFull(setup, 1, &color, depth, mipLevel, cubeFace, depthSlice, flags);
}

// The target is optional and only refines the viewport and the orientation; the surfaces come from
// the set-up. The result is true on every path, including when there is no device.
bool BindRenderTargets(const RenderTargetSetup& setup, RenderTargetObject* target, uint32_t flags) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return true;
    const DeviceSurfaceRecord* first = setup.colorCount > 0 ? setup.colorSurfaces[0] : nullptr;
    // Depth only means there is no first colour surface, as in a shadow map; the size is then
    // taken from the depth surface.
    const bool depthOnly = first == nullptr && setup.depthSurface != nullptr;
    const bool display = !depthOnly && first != nullptr && first->isDisplaySurface != 0;
    // The target prepares itself before the device switches over to its surfaces.
    if (target != nullptr) target->prepareForBinding();
    GraphicsDevice_SetRenderTargets(device, setup);

    const int32_t stereo = g_renderTargetBindHooks.Call(&RenderTargetBindHooks::StereoSetting);
    int32_t w = 0, h = 0;
    if (depthOnly) {
        w = setup.depthSurface->width;
        h = setup.depthSurface->height;
    } else if (first != nullptr) {
        // Takes the mip into account, so binding mip 1 of a 256 wide colour surface gives a
        // viewport 128 wide. With neither surface, both sizes stay 0.
        DeviceSurface_PixelSize(*first, setup.mipLevel, &w, &h);
    }

    BindCamera camera;
    const bool hasCamera = g_renderTargetBindHooks.Call(&RenderTargetBindHooks::CurrentCamera, &camera);
    if ((flags & kBindKeepViewport) == 0) {
        // The whole surface is the default. An off-screen bind without stereo keeps it, and the
        // branches below only replace it for the display or for stereo.
        DeviceViewport viewport{0, 0, w, h};
        if (display || stereo != 0) {
            float rect[4];
            if (hasCamera && camera.renderingInProgress != 0) {
                // Off-screen stereo scales the camera's normalised viewport by the surface size.
                // The stereo display may first adjust it, unless the target brings its own
                // viewport or there is no target.
                if (stereo != 0 && !display) {
                    std::copy_n(camera.normalizedViewport, 4, rect);
                    if (target != nullptr && !target->hasOwnViewport())
                        StereoDisplay_GetViewportRect(StereoDisplayDevice_Get(), rect, true);
                    rect[0] *= float(w), rect[2] *= float(w);
                    rect[1] *= float(h), rect[3] *= float(h);
                } else {
                    // The camera's viewport is relative to its target rectangle here, so it is
                    // placed and clipped inside that rectangle and not stretched over the whole
                    // surface.
                    PlaceInTarget(camera.normalizedViewport, camera.targetRect, rect);
                }
                viewport = ToViewport(rect);
            } else if (stereo != 0 && target != nullptr) {
                // With no camera rendering, stereo uses the size the target reports, not the size
                // of the bound mip.
                viewport = {0, 0, target->GetWidth(), target->GetHeight()};
            } else if (g_renderTargetBindHooks.Call(&RenderTargetBindHooks::Display_GetRect, rect)) {
                // If the display gives no rectangle, the whole-surface viewport from above stands.
                viewport = ToViewport(rect);
            }
        }
        device->SetViewport(viewport);
    }

    // Lies outside the test of the keep-viewport flag, so the eye viewports are set even when the
    // main viewport is kept.
    if (StereoDisplayDevice* stereoDisplay = StereoDisplayDevice_Get();
        device->GetCapabilities().eyeViewportMode == 1 && stereoDisplay != nullptr) {
        static const float kWhole[4] = {0, 0, 1, 1};
        const float* eyeRect = stereo != 0 && hasCamera ? camera.normalizedViewport : kWhole;
        for (int32_t eye = 0; eye < 2; ++eye) {
            float out[4];
            // An eye the display gives no viewport for is skipped and the other is still set.
            if (!StereoDisplay_GetEyeViewport(stereoDisplay, eye, 1, eyeRect, out)) continue;
            // The eye rectangle is normalised: on a surface 2000 wide, an x of 0.5 and a width of
            // 0.5 become 1000 and 1000.
            const float scaled[4] = {out[0] * float(w), out[1] * float(h), out[2] * float(w),
                                     out[3] * float(h)};
            device->SetEyeViewport(eye, ToViewport(scaled));
        }
    }
    // Sent on every bind, so a display bind switches off what an earlier off-screen bind had set.
    GfxDevice_SetStereoAuxValue(device, !display && target != nullptr && target->wantsOrientationFlag());
    return true;
}

// The flags go to both steps because each reads different ones: filling the set-up looks at the
// don't-care bits and binding at the keep-viewport bit.
void BindTargetObject(RenderTargetObject* target, int32_t mipLevel, int32_t cubeFace, int32_t depthSlice,
                      uint32_t flags) {
    RenderTargetSetup setup;
    BindRenderTargetsChecked(&setup, target, mipLevel, cubeFace, depthSlice, flags);
    BindRenderTargets(setup, target, flags);
}

// Differs from BindTargetObject in its fallback: it returns to the targets already current, not to
// the default ones.
void RenderTargets_BindTargetOrCurrent(RenderTargetObject* target) {
    RenderTargetSetup setup;
    if (target != nullptr && target->ensureCreated()) {
        target->fillRenderTargetSetup(&setup, 0, -1, 0, 0);
    } else {
        // A null target simply means the current targets and is not reported; only a failed
        // creation is.
        if (target != nullptr)
            Gfx_Report(kLogKindValueWarning, 0,
                       "Render texture could not create its surfaces; binding the current targets");
        GraphicsDevice* device = GetGraphicsDevice();
        DeviceSurfaceRecord* color = device != nullptr ? device->GetCurrentColorSurface() : nullptr;
        DeviceSurfaceRecord* depth = device != nullptr ? device->GetCurrentDepthSurface() : nullptr;
        BindRenderTargetsFull(&setup, 1, &color, depth, 0, -1, 0, 0);
    }
    BindRenderTargets(setup, target, 0);
}

void RenderTargets_RebindCurrent() {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    DeviceSurfaceRecord* color = device->GetCurrentColorSurface();
    DeviceSurfaceRecord* depth = device->GetCurrentDepthSurface();
    // Filling a set-up consumes the pending actions, which were meant for the next real bind. They
    // are saved here and put back afterwards, so a rebind in between does not use them up.
    struct Saved {
        DeviceSurfaceRecord* surface;
        uint8_t load, store;
    } saved[2] = {{color, color->pendingLoadAction, color->pendingStoreAction},
                  {depth, depth->pendingLoadAction, depth->pendingStoreAction}};
    // The rebind itself runs with both actions at 0. Transient surfaces are left alone here and
    // below, because taking their actions does not clear them.
    for (Saved& s : saved)
        if ((s.surface->flags & kSurfaceFlagTransient) == 0)
            s.surface->pendingLoadAction = s.surface->pendingStoreAction = 0;
    RenderTargetSetup setup;
    // Face 0 with slice -1 suits both kinds of surface: a cube gets its slice turned into 0, and
    // the others keep -1.
    BindRenderTargetsFull(&setup, 1, &color, depth, 0, 0, -1, 0);
    BindRenderTargets(setup, nullptr, 0);
    for (Saved& s : saved)
        if ((s.surface->flags & kSurfaceFlagTransient) == 0) {
            s.surface->pendingLoadAction = s.load;
            s.surface->pendingStoreAction = s.store;
        }
}

// A surface set again takes the new owner. The map holds plain pointers and keeps nothing alive,
// so an entry must be removed before the surface or its owner is destroyed.
void SurfaceOwnerMap_Set(const DeviceSurfaceRecord* surface, EngineObject* owner) {
    if (surface == nullptr) return;
    OwnerMapLock lock;
    OwnerMap()[surface] = owner;
}

void DeviceSurface_PixelSize(const DeviceSurfaceRecord& surface, int32_t mipLevel, int32_t* outWidth,
                             int32_t* outHeight) {
    // These surfaces report their live size as it is; the mip level and the scale are not applied.
    if ((surface.flags & kSurfaceFlagSurfaceSized) != 0) {
        *outWidth = surface.liveWidth;
        *outHeight = surface.liveHeight;
        return;
    }
    // Keeps the shift within range for any caller's value. A width of 256 gives 32 at mip 3, and
    // at mip 9 the shift gives 0, which is raised to 1.
    const int32_t mip = std::clamp(mipLevel, 0, 15);
    int32_t w = std::max(surface.width >> mip, 1);
    int32_t h = std::max(surface.height >> mip, 1);
    if ((surface.flags & kSurfaceFlagSizeScaled) != 0) {
        if (const SizeScaler* scaler = SizeScaler_Get()) {
            // The scale is applied after the mip shift: 32 scaled by 0.7 is 22.4, which rounds to
            // 22. A tiny scale still leaves one pixel.
            w = std::max(RoundToInt(float(w) * scaler->scale[0]), 1);
            h = std::max(RoundToInt(float(h) * scaler->scale[1]), 1);
        }
    }
    *outWidth = w;
    *outHeight = h;
}

// Null means either no surface or no registered owner. The surface is used only as a key and never
// read, so a stale pointer can be looked up. The lock covers the lookup alone, not the lifetime of
// the returned owner.
EngineObject* SurfaceOwnerMap_Find(const DeviceSurfaceRecord* surface) {
    if (surface == nullptr) return nullptr;
    OwnerMapLock lock;
    const auto it = OwnerMap().find(surface);
    return it != OwnerMap().end() ? it->second : nullptr;
}

// Removing a surface that was never registered does nothing.
void SurfaceOwnerMap_Remove(const DeviceSurfaceRecord* surface) {
    if (surface == nullptr) return;
    OwnerMapLock lock;
    OwnerMap().erase(surface);
}

}  // namespace orrery

namespace orrery {

// Frees the device objects behind a surface and empties the holder, but does not delete the record
// itself. A null or already emptied holder is ignored, so releasing twice through the same holder
// does nothing.
void ReleaseRenderSurface(DeviceSurfaceRecord** holder, EngineObject* owner) {
    DeviceSurfaceRecord* surface = holder != nullptr ? *holder : nullptr;
    if (surface == nullptr) return;
    // The lock is released before the cameras and the device are told.
    SurfaceOwnerMap_Remove(surface);
    // Cameras drop the surface while its handles are still valid; only afterwards are the device
    // objects destroyed.
    g_renderTargetBindHooks.Call(&RenderTargetBindHooks::Cameras_DetachSurface, surface, owner);
    if (GraphicsDevice* device = GetGraphicsDevice()) {
        if (!surface->nativeHandle.IsNull()) device->DestroyTexture(surface->nativeHandle);
        if (!surface->surfaceHandle.IsNull()) device->DestroyRenderSurface(surface->surfaceHandle);
    }
    // Cleared even without a device, so anyone else who still has the record finds null handles,
    // and a later release does not destroy them again.
    surface->nativeHandle = {};
    surface->surfaceHandle = {};
    *holder = nullptr;
}

EngineObject* GetSurfaceForId(int32_t index) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return nullptr;
    // An empty colour slot falls back to the owner of the depth target. A colour target that is
    // present but has no owner gives null and does not fall back.
    if (const DeviceSurfaceRecord* color = device->GetColorTarget(index)) return SurfaceOwnerMap_Find(color);
    return SurfaceOwnerMap_Find(device->GetDepthTarget());
}

EngineObject* GetActiveDepthSurfaceOwner() {
    GraphicsDevice* device = GetGraphicsDevice();
    return device != nullptr ? SurfaceOwnerMap_Find(device->GetDepthTarget()) : nullptr;
}

// Goes through the colour slots in order. Slots owned by a texture must be ready, and the first
// slot without such an owner settles the answer at once.
bool ActiveTargetsAreReady() {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return true;
    const int32_t n = device->GetColorTargetCount();
    for (int32_t i = 0; i < n; ++i) {
        const DeviceSurfaceRecord* surface = device->GetColorTarget(i);
        // A depth-only bind leaves the colour slot empty, so its depth target's owner is asked
        // instead.
        if (surface == nullptr) surface = device->GetDepthTarget();
        // Owners are textures; anything else in the map answers as no owner.
        if (const auto* owner = dynamic_cast<const TextureBase*>(SurfaceOwnerMap_Find(surface))) {
            if (!owner->IsReadyForRendering()) return false;
            continue;
        }
        const DeviceSurfaceRecord* color = device->GetColorTarget(i);
        if (color == nullptr) return false;
        // A surface without a texture owner counts as ready when its owner state is 0 or it
        // carries the unshareable flag. Later slots are not looked at.
        return color->ownerState == 0 || (color->flags & kSurfaceFlagUnshareable) != 0;
    }
    return true;
}

namespace {

// Returns false so that a check can report and leave in one statement. The error may be null when
// the caller wants only the result. An index of -1 means the problem is not tied to one colour
// buffer.
bool Refuse(TargetArgumentError* error, int32_t index, std::string message) {
    if (error != nullptr) *error = {true, index, std::move(message)};
    return false;
}

// A script may name only a live surface of the texture it names, or the
// display's own surfaces.
// Takes the surface's pending actions and clears them on it.
void TakeAndClearActions(DeviceSurfaceRecord* s, uint8_t* load, uint8_t* store) {
    *load = s->pendingLoadAction;
    *store = s->pendingStoreAction;
    // Unlike TakeActions, this clears transient surfaces as well.
    s->pendingLoadAction = s->pendingStoreAction = 0;
}

// Binds the set-up with the surface holder of the record's render texture,
// or with none when the id names no render texture.
void BindWithHolderOf(const RenderTargetSetup& setup, const ScriptTargetBuffer& record) {
    // The cast gives null both for an id that resolves to nothing and for an object of another
    // kind; both are then bound without a holder.
    auto* texture = dynamic_cast<RenderTargetTexture*>(ResolveInstanceId(&record.instanceId));
    if (texture == nullptr) {
        BindRenderTargets(setup, nullptr, 0);
        return;
    }
    // The holder is a local that lives only for this bind call.
    RenderTextureTarget target(texture);
    BindRenderTargets(setup, &target, 0);
}

// A record of the surface: the owning texture's id when it has one.
ScriptTargetBuffer RecordOf(EngineObject* owner, const DeviceSurfaceRecord* surface) {
    ScriptTargetBuffer record;
    // Casting a null owner gives null, so display surfaces and unregistered ones get the id 0.
    record.instanceId = dynamic_cast<TextureBase*>(owner) != nullptr ? owner->instanceId : 0;
    record.surface = const_cast<DeviceSurfaceRecord*>(surface);
    return record;
}

}  // namespace

// Runs before a buffer's surface is read. The pointer is only compared and looked up here, so one
// left over from a released surface is turned down without being dereferenced.
bool RenderTargetSetup_IsKnownSurface(const ScriptTargetBuffer& buffer) {
    if (buffer.surface == nullptr) return false;
    GraphicsDevice* device = GetGraphicsDevice();
    if (device != nullptr && (buffer.surface == device->GetDefaultColorSurface() ||
                              buffer.surface == device->GetDefaultDepthSurface()))
        return true;
    EngineObject* owner = SurfaceOwnerMap_Find(buffer.surface);
    // The id must resolve to the very object registered for the surface. The null test matters,
    // because an unregistered surface with an id that resolves to nothing would otherwise match as
    // null against null.
    return owner != nullptr && owner == ResolveInstanceId(&buffer.instanceId);
}


// Changes nothing on the surfaces, so callers can run it before taking any pending actions.
bool RenderTargetSetup_Validate(int32_t colorCount, const ScriptTargetBuffer* colors,
                                const ScriptTargetBuffer* depth, TargetArgumentError* error) {
    if (colorCount <= 0 || colors == nullptr) return Refuse(error, -1, "No colour buffers given");
    // Buffers beyond the maximum are ignored and not refused.
    colorCount = std::min(colorCount, kMaxColorTargets);
    if (depth == nullptr || depth->surface == nullptr) return Refuse(error, -1, "No depth buffer given");
    if (!RenderTargetSetup_IsKnownSurface(*depth))
        return Refuse(error, -1, "The depth buffer is not a surface of a render texture");
    for (int32_t i = 0; i < colorCount; ++i) {
        const DeviceSurfaceRecord* s = colors[i].surface;
        if (s == nullptr) return Refuse(error, i, "Colour buffer " + std::to_string(i) + " has no surface");
        if (!RenderTargetSetup_IsKnownSurface(colors[i]))
            return Refuse(error, i,
                          "Colour buffer " + std::to_string(i) + " is not a surface of a render texture");
        // Entry 0 passed the checks above on the first round, so its surface can be read here.
        // Comparing each entry with it and with the depth buffer keeps the whole set either on the
        // display or off it.
        if (s->isDisplaySurface != colors[0].surface->isDisplaySurface)
            return Refuse(error, i, "Colour buffers mix the display with render textures");
        if (s->isDisplaySurface != depth->surface->isDisplaySurface)
            return Refuse(error, i,
                          s->isDisplaySurface != 0
                              ? "The display's colour buffer needs the display's depth buffer"
                              : "A render texture's colour buffer cannot use the display's "
                                "depth buffer");
    }
    return true;
}

// The actions come from the caller, and those pending on the surfaces are neither read nor
// cleared. Both action arrays need an entry for each colour buffer that is used.
bool RenderTargetSetup_BindArrayWithActions(int32_t colorCount, const ScriptTargetBuffer* colors,
                                            const ScriptTargetBuffer& depth, int32_t mipLevel, int32_t cubeFace,
                                            int32_t depthSlice, const uint8_t* colorLoadActions,
                                            const uint8_t* colorStoreActions, uint8_t depthLoadAction,
                                            uint8_t depthStoreAction, TargetArgumentError* error) {
    if (!RenderTargetSetup_Validate(colorCount, colors, &depth, error)) return false;
    const int32_t count = std::clamp(colorCount, 0, kMaxColorTargets);
    const DeviceCapabilities caps = GetGraphicsDeviceCapabilities();
    for (int32_t i = 0; i < count; ++i) {
        const DeviceSurfaceRecord* s = colors[i].surface;
        if ((s->flags & kSurfaceFlagTransient) == 0) continue;
        // A multi-sampled transient surface may ask for a store if the device can resolve it
        // directly. With 4 samples and that capability a store action of 0 passes, with 1 sample
        // it is refused, and a load action of 0 is refused in both cases.
        const bool needsStore = s->sampleCount < 2 || caps.transientResolve == 0;
        if (colorLoadActions[i] == 0 || (needsStore && colorStoreActions[i] == 0))
            return Refuse(
                error, i,
                "Transient colour buffer " + std::to_string(i) + " cannot load or store its contents");
    }
    // Depth has no such exception: loading or storing is refused whatever the sample count.
    if ((depth.surface->flags & kSurfaceFlagTransient) != 0 &&
        (depthLoadAction == 0 || depthStoreAction == 0))
        return Refuse(error, -1, "Transient depth buffer cannot load or store its contents");

    RenderTargetSetup setup;
    setup.colorCount = count;
    for (int32_t i = 0; i < count; ++i) {
        setup.colorSurfaces[i] = colors[i].surface;
        setup.colorLoadActions[i] = colorLoadActions[i];
        setup.colorStoreActions[i] = colorStoreActions[i];
    }
    setup.depthSurface = depth.surface;
    const DeviceSurfaceRecord* first = setup.colorSurfaces[0];
    // Validation has made sure the first surface is not null. A display surface allows only mip 0,
    // and others go up to the mip of their larger side.
    const int32_t highestMip =
        first->isDisplaySurface != 0 ? 0 : std::max({FloorLog2(first->width), FloorLog2(first->height), 0});
    setup.mipLevel = mipLevel < 0 ? 0 : std::min(mipLevel, highestMip);
    setup.cubeFace = cubeFace;
    setup.depthSlice = depthSlice;
    setup.depthLoadAction = depthLoadAction;
    setup.depthStoreAction = depthStoreAction;
    // The first colour buffer decides which render texture acts as the target for the viewport and
    // orientation.
    BindWithHolderOf(setup, colors[0]);
    return true;
}

bool RenderTargetSetup_BindArray(int32_t colorCount, const ScriptTargetBuffer* colors,
                                 const ScriptTargetBuffer& depth, int32_t mipLevel, int32_t cubeFace,
                                 int32_t depthSlice, TargetArgumentError* error) {
    // Checked before any action is taken, so buffers refused here keep their pending actions.
    if (!RenderTargetSetup_Validate(colorCount, colors, &depth, error)) return false;
    const int32_t count = std::min(colorCount, kMaxColorTargets);
    uint8_t loads[kMaxColorTargets] = {};
    uint8_t stores[kMaxColorTargets] = {};
    // Taking clears the surface at once, so a surface listed twice gives its actions to the first
    // entry and zeros to the second. A transient refusal in the call below comes after this, and
    // the actions are then already used.
    for (int32_t i = 0; i < count; ++i) TakeAndClearActions(colors[i].surface, &loads[i], &stores[i]);
    uint8_t depthLoad = 0, depthStore = 0;
    TakeAndClearActions(depth.surface, &depthLoad, &depthStore);
    return RenderTargetSetup_BindArrayWithActions(count, colors, depth, mipLevel, cubeFace, depthSlice, loads,
                                                  stores, depthLoad, depthStore, error);
}

bool RenderTargetSetup_BindSingle(const ScriptTargetBuffer& color, const ScriptTargetBuffer& depth,
                                  int32_t mipLevel, int32_t cubeFace, int32_t depthSlice,
                                  TargetArgumentError* error) {
    DeviceSurfaceRecord* c = color.surface;
    DeviceSurfaceRecord* d = depth.surface;
    if (d == nullptr) return Refuse(error, -1, "The depth surface is missing");
    const uint8_t reference = c != nullptr && c->isDisplaySurface != 0 ? 1 : 0;
    if (c == nullptr) return Refuse(error, 0, "The colour surface is missing");
    if (c->isDisplaySurface != reference)
        return Refuse(error, 0, "The colour surfaces mix the window's surfaces with render textures'");
    if (c->isDisplaySurface != d->isDisplaySurface)
        return Refuse(error, 0,
                      c->isDisplaySurface != 0
                          ? "The colour surface is the window's own but the depth surface is not"
                          : "The depth surface is the window's own but the colour surface is not");
    RenderTargetSetup setup;
    setup.colorCount = 1;
    setup.colorSurfaces[0] = c;
    setup.depthSurface = d;
    // The actions are taken before the transient checks, because those checks need their values; a
    // refusal below has therefore already cleared them.
    TakeAndClearActions(c, &setup.colorLoadActions[0], &setup.colorStoreActions[0]);
    TakeAndClearActions(d, &setup.depthLoadAction, &setup.depthStoreAction);
    if ((c->flags & kSurfaceFlagTransient) != 0) {
        // True when the device can resolve this transient surface, in which case a store is
        // allowed and only a load is refused.
        const bool loadOnly = c->sampleCount > 1 && GetGraphicsDeviceCapabilities().transientResolve != 0;
        if (setup.colorLoadActions[0] == kLoadActionLoad ||
            (!loadOnly && setup.colorStoreActions[0] == kStoreActionStore))
            return Refuse(error, 0, "Memoryless colour surface 0 cannot load or store its contents");
    }
    if ((d->flags & kSurfaceFlagTransient) != 0 &&
        (setup.depthLoadAction == kLoadActionLoad || setup.depthStoreAction == kStoreActionStore))
        return Refuse(error, -1, "The memoryless depth surface cannot load or store its contents");
    const int32_t highestMip =
        c->isDisplaySurface != 0 ? 0 : std::max({FloorLog2(c->width), FloorLog2(c->height), 0});
    setup.mipLevel = mipLevel < 0 ? 0 : std::min(mipLevel, highestMip);
    setup.cubeFace = cubeFace;
    setup.depthSlice = depthSlice;
    // The colour buffer's id picks the render texture used as holder; an id that names none binds
    // without a holder.
    BindWithHolderOf(setup, color);
    return true;
}

// Appends to the array without clearing it, and leaves it unchanged when there is no device.
void RenderTargetSetup_ListActive(LabeledArray<ScriptTargetBuffer>* out) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    const int32_t count = device->GetColorTargetCount();
    for (int32_t i = 0; i < count; ++i) {
        const DeviceSurfaceRecord* surface = device->GetColorTarget(i);
        // Empty slots are left out, so a position in the list need not match the slot number.
        if (surface == nullptr) continue;
        LabeledArray_PushBack(*out, RecordOf(SurfaceOwnerMap_Find(surface), surface));
    }
}

ScriptTargetBuffer RenderTargetSetup_ActiveColorRecord() {
    GraphicsDevice* device = GetGraphicsDevice();
    // The owner lookup falls back to the depth target's owner when colour slot 0 is empty. Without
    // a device the record has id 0 and no surface.
    return RecordOf(GetSurfaceForId(0), device != nullptr ? device->GetCurrentColorSurface() : nullptr);
}

ScriptTargetBuffer RenderTargetSetup_ActiveDepthRecord() {
    GraphicsDevice* device = GetGraphicsDevice();
    return RecordOf(GetActiveDepthSurfaceOwner(), device != nullptr ? device->GetCurrentDepthSurface() : nullptr);
}

// A null buffer, or one with no device buffer yet, gives a null handle, and that handle is still
// sent to the slot.
void UnorderedWrite_SetBuffer(int32_t index, GpuBufferObject* buffer, bool preserveCounter) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    const BufferHandle handle =
        buffer != nullptr && buffer->device != nullptr ? buffer->device->handle : BufferHandle{};
    // A non-null handle implies a non-null buffer, so its usage can be read here. The counter goes
    // back to 0 before the buffer is bound, unless the caller asked to keep it.
    if (!preserveCounter && !handle.IsNull() && (buffer->usage & kGpuBufferUsageCounters) != 0)
        device->SetBufferCounterValue(handle, 0);
    device->SetRandomWriteBuffer(index, handle);
}

}  // namespace orrery
