// Building and binding render-target set-ups: surfaces with their pending
// load and store actions, the mip clamp, the cube slice rule, the viewport
// of the bound target and the map from a surface to the object owning it.
// Render thread (the one owning the device), but for SurfaceOwnerMap.
//
//   RenderTargetSetup setup;
//   BindRenderTargetsFull(&setup, 1, colours, depth, mip, face, -1, 0);
//   BindRenderTargets(setup, nullptr, 0);
#pragma once

#include "services/hooks/hook_registry.h"
#include <cstdint>
#include <string>

#include "core/containers/labeled_array.h"
#include "gfx/device/device_surface_record.h"
#include "objects/identity/held_objects.h"

namespace orrery {

class EngineObject;
struct GpuBufferObject;

// What a bind asks of the object whose surfaces it binds.
inline constexpr HeldKind kRenderTargetObjectHeld{"render target"};

class RenderTargetObject {
public:
    static constexpr const HeldKind& kHeldByScripts = kRenderTargetObjectHeld;
    RenderTargetObject() { HeldObject_Enter(this); }
    RenderTargetObject(const RenderTargetObject&) { HeldObject_Enter(this); }
    RenderTargetObject& operator=(const RenderTargetObject&) { return *this; }
    virtual ~RenderTargetObject() { HeldObject_Leave(this); }
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
    virtual bool hasOwnViewport() = 0;
    virtual void prepareForBinding() = 0;
    // The surfaces exist or were created now.
    virtual bool ensureCreated() = 0;
    virtual void fillRenderTargetSetup(RenderTargetSetup* setup, int32_t mipLevel, int32_t cubeFace,
                                       int32_t depthSlice, uint32_t flags) = 0;
    virtual bool wantsOrientationFlag() = 0;
    // What passes drawing into the target ask. Stereo kind: 0 none, 2 one
    // slice per eye, 3 the stereo display's eye textures.
    virtual int32_t GetStereoKind() { return 0; }
    virtual int32_t GetSliceCount() { return 1; }
    virtual int32_t GetDimension() { return 2; }
    // The colour surface the target binds; null for the display.
    virtual const DeviceSurfaceRecord* GetColorSurface() { return nullptr; }
    // Sets the device viewport for drawing into the target.
    virtual void SetViewport(const DeviceViewport& viewport);
};

// Routines of the layers above that a bind consults; null answers neutrally
// (no display rectangle, stereo off, no camera to tell). The eyes' viewports
// come from the stereo display device (gfx/stereo/stereo_display_device.h).
// The current camera as a bind reads it.
struct BindCamera {
    uint8_t renderingInProgress = 0;
    float normalizedViewport[4] = {0, 0, 1, 1};  // x, y, width, height
    float targetRect[4] = {};                    // the camera's target, in pixels
};

// The render module installs all four: the camera the render loop made
// current, the surface detach, the main display's rectangle and the device
// state's stereo mode.
struct RenderTargetBindHooks {
    // False without a current camera.
    bool (*CurrentCamera)(BindCamera* out) = nullptr;
    void (*Cameras_DetachSurface)(const DeviceSurfaceRecord* surface, EngineObject* owner) = nullptr;
    bool (*Display_GetRect)(float* rect4) = nullptr;
    int32_t (*StereoSetting)() = nullptr;
};
extern HookSlot<RenderTargetBindHooks> g_renderTargetBindHooks;
void RenderTargetBind_InstallHooks(const RenderTargetBindHooks& hooks);
void RenderTargetBind_UninstallHooks();

// Builds the set-up; null colour entries and a null depth surface take the
// device's defaults. Consumes the surfaces' pending actions unless transient.
RenderTargetSetup* BindRenderTargetsFull(RenderTargetSetup* setup, int32_t colorCount,
                                         DeviceSurfaceRecord* const* colorSurfaces,
                                         DeviceSurfaceRecord* depthSurface, int32_t mipLevel,
                                         int32_t cubeFace, int32_t depthSlice, uint32_t flags);
// The target's own set-up, or the device's default surfaces without a target
// or when the target cannot create its surfaces (one error then).
RenderTargetSetup* BindRenderTargetsChecked(RenderTargetSetup* setup, RenderTargetObject* target,
                                            int32_t mipLevel, int32_t cubeFace, int32_t depthSlice,
                                            uint32_t flags);
// Binds on the global device and sets the viewports; always true.
bool BindRenderTargets(const RenderTargetSetup& setup, RenderTargetObject* target, uint32_t flags);
void BindTargetObject(RenderTargetObject* target, int32_t mipLevel, int32_t cubeFace, int32_t depthSlice,
                      uint32_t flags);
// Binds the target's own set-up (mip 0, no face, slice 0) when it can
// create its surfaces; otherwise (no target, or one refused with a warning)
// a set-up over the device's current colour and depth surfaces, taking
// their pending actions as every bind does.
void RenderTargets_BindTargetOrCurrent(RenderTargetObject* target);
// Binds the device's current colour and depth surfaces again. Their pending
// load and store actions are held back for the rebind (transient surfaces,
// flag bit 13, keep theirs) and put back afterwards.
void RenderTargets_RebindCurrent();

// Rewrites the actions of transient surfaces into ones they can honour,
// one warning per rewritten action.
void RenderTargetSetup_CheckTransientActions(RenderTargetSetup* setup);
// 0: none; 1: the capability record's eye-viewport mode; 2: 2 when
// transient surfaces can resolve, else 0.
int32_t TargetCapability_Query(int32_t kind);

// The pixel size a colour surface renders at: its live size when it is
// surface-sized, else its created size at the mip level (at least 1), through
// the installed size scaler when it is size-scaled.
void DeviceSurface_PixelSize(const DeviceSurfaceRecord& surface, int32_t mipLevel, int32_t* outWidth,
                             int32_t* outHeight);

// The owner of the device's current colour target `index`, else of its
// current depth target; null when neither is bound or owned.
EngineObject* GetSurfaceForId(int32_t index);
EngineObject* GetActiveDepthSurfaceOwner();

// Every bound colour target (or the depth target in its place) is ready:
// its owning texture says so, or, without an owner, the surface is marked
// ready or unshareable.
bool ActiveTargetsAreReady();

// A colour or depth buffer as scripts pass it, the surface record: the
// owning render texture's instance id (0 for the window's own surfaces), 4
// bytes that are not set, and the device surface.
struct ScriptTargetBuffer {
    int32_t instanceId = 0;  // of the owning render texture
    DeviceSurfaceRecord* surface = nullptr;
};
static_assert(sizeof(ScriptTargetBuffer) == 16);
// Whether the record names a live surface: the display's own, or one its
// owning render texture (by the record's instance id) still holds. The
// surface is never read to answer.
bool RenderTargetSetup_IsKnownSurface(const ScriptTargetBuffer& buffer);
// Why script-supplied buffers were refused; the binding raises it as an
// argument error.
struct TargetArgumentError {
    bool failed = false;
    int32_t index = -1;  // colour buffer concerned, -1: none or the depth buffer
    std::string message;
};
// Every failure fills `error` and answers false; nothing is bound.
bool RenderTargetSetup_Validate(int32_t colorCount, const ScriptTargetBuffer* colors,
                                const ScriptTargetBuffer* depth, TargetArgumentError* error);
// Checks the transient surfaces' actions, builds the set-up from the buffers
// as given and binds it; false with `error` filled when refused.
bool RenderTargetSetup_BindArrayWithActions(int32_t colorCount, const ScriptTargetBuffer* colors,
                                            const ScriptTargetBuffer& depth, int32_t mipLevel, int32_t cubeFace,
                                            int32_t depthSlice, const uint8_t* colorLoadActions,
                                            const uint8_t* colorStoreActions, uint8_t depthLoadAction,
                                            uint8_t depthStoreAction, TargetArgumentError* error);
// The same with each surface's pending load and store actions, taken (and
// cleared on the surfaces) once the buffers passed the checks.
bool RenderTargetSetup_BindArray(int32_t colorCount, const ScriptTargetBuffer* colors,
                                 const ScriptTargetBuffer& depth, int32_t mipLevel, int32_t cubeFace,
                                 int32_t depthSlice, TargetArgumentError* error);

// One colour and one depth record. Checked in this order, each refusal its
// own message: a missing depth surface; a missing colour surface; a colour
// surface of the other kind than the reference (the window's own or a
// render texture's); colour and depth of different kinds (two messages).
// Then both surfaces' pending actions are taken and cleared, memoryless
// surfaces refuse actions that would need their contents outside the pass
// (a multisampled colour surface on a device that resolves memoryless
// surfaces only a load), the mip level is clamped to the surface's largest
// (0 for the window's surfaces) and the set-up is bound with the surface
// holder of the colour record's render texture.
bool RenderTargetSetup_BindSingle(const ScriptTargetBuffer& color, const ScriptTargetBuffer& depth,
                                  int32_t mipLevel, int32_t cubeFace, int32_t depthSlice,
                                  TargetArgumentError* error);
// The bound colour targets as surface records, in index order (the owning
// render texture's id, 0 when the surface has none).
void RenderTargetSetup_ListActive(LabeledArray<ScriptTargetBuffer>* out);
// A surface record of the device's current colour (or depth) surface.
ScriptTargetBuffer RenderTargetSetup_ActiveColorRecord();
ScriptTargetBuffer RenderTargetSetup_ActiveDepthRecord();

// Binds the buffer for unordered writes at the index. Unless the counter is
// preserved, a buffer with a hidden counter (append and counter usage) has
// it reset to 0 first. A buffer without a device buffer binds no buffer.
void UnorderedWrite_SetBuffer(int32_t index, GpuBufferObject* buffer, bool preserveCounter);

// Surface -> owning object, shared between threads under one spin lock.
void SurfaceOwnerMap_Set(const DeviceSurfaceRecord* surface, EngineObject* owner);
EngineObject* SurfaceOwnerMap_Find(const DeviceSurfaceRecord* surface);
void SurfaceOwnerMap_Remove(const DeviceSurfaceRecord* surface);
// Forgets the surface's owner, lets the cameras drop it, destroys it on the
// device and nulls the holder; the record's memory stays the caller's.
void ReleaseRenderSurface(DeviceSurfaceRecord** holder, EngineObject* owner);

}  // namespace orrery
