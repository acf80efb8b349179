/*
 * Lets scripts choose what the device draws into, from a render texture or from surface records,
 * and bind textures and buffers for unordered writes. The record binds turn the script's pointers
 * and arrays into a count, data and plain records, and raise a refusal through RaiseRefusal. The
 * calls that read or set a record's pending actions first ask LiveSurface whether its surface may
 * be touched. The bindings themselves hold no changing state; it lies in the device, the target
 * setup and the surfaces.
 */
#include "bindings/gfx/render_target_bindings.h"

#include <cstdint>

#include "core/graphics_settings.h"
#include "gfx/device/graphics_device.h"
#include "gfx/gpu_buffer_object.h"
#include "gfx/render_target_texture.h"
#include "gfx/targets/render_target_setup.h"
#include "gfx/targets/render_texture_target.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace script {
namespace {

// Goes into the log record as its line, in place of __LINE__, so the warning keeps its number when
// the code around it moves.
constexpr int32_t kUnusableTextureLine = 83;
constexpr int32_t kNoSlot = 0xFFFFF;
constexpr uint16_t kActiveSurfacesLabel = 1;

// Runs a bind that reports its refusal in `TargetArgumentError` and raises
// the refusal as an argument error once the bind's temporaries are gone.
template <class Bind>
void RaiseRefusal(Bind&& bind) {
    // The return value of the bind decides: a refusal marked as failed raises nothing unless the
    // bind also returns false. The message goes through "%s", so a percent sign in it is printed
    // and not read as a format.
    Script_CallWithErrorPair([&](ScriptError* error) {
        TargetArgumentError refusal;
        if (!bind(&refusal)) Script_MakeArgumentError(error, "%s", refusal.message.c_str());
    });
}

// Records arrive by address; a missing one names no surface.
ScriptTargetBuffer RecordOrNone(const ScriptTargetBuffer* record) {
    return record != nullptr ? *record : ScriptTargetBuffer{};
}

// The script's colour records (16-byte elements).
int32_t RecordCount(const ScriptArraySpan* records) {
    // A span without data counts as 0 whatever its count field says, so no caller walks a null
    // pointer. The action arrays are measured with it too; that works because it gives the number
    // of elements and does not look at their size.
    return records != nullptr && records->data != nullptr ? records->count : 0;
}
const ScriptTargetBuffer* RecordData(const ScriptArraySpan* records) {
    // The pointer is null whenever the count is not positive, so the two agree when passed on
    // together.
    return RecordCount(records) > 0 ? static_cast<const ScriptTargetBuffer*>(records->data) : nullptr;
}

}  // namespace

// A render texture that cannot make its surfaces is refused; one that stops
// being usable between the two questions binds the window's surfaces, with
// a warning.
void RenderTarget_BindTexture(RenderTargetTexture* texture, int32_t mip, int32_t face, int32_t slice) {
    if (texture == nullptr) Script_RaiseArgumentError("The render texture to bind is missing");
    RenderTextureTarget target(texture);
    if (!target.ensureCreated()) Script_RaiseArgumentError("The render texture cannot be bound: it has no surfaces");
    RenderTargetSetup setup;
    if (target.ensureCreated()) {
        target.fillRenderTargetSetup(&setup, mip, face, slice, 0);
    } else {
        LogRecord record;
        record.message = "The render texture lost its surfaces; the window's surfaces are bound instead";
        record.file = __FILE__;
        record.line = kUnusableTextureLine;
        record.kind = kLogKindValueWarning;
        LogReport(record);
        GraphicsDevice* device = GetGraphicsDevice();
        // The fallback is one colour surface with the window's depth surface, at the mip, face and
        // slice that were asked for.
        DeviceSurfaceRecord* colors[1] = {device->GetDefaultColorSurface()};
        BindRenderTargetsFull(&setup, 1, colors, device->GetDefaultDepthSurface(), mip, face, slice, 0);
    }
    // Both branches have filled the setup by now, so one bind serves the texture and the fallback.
    BindRenderTargets(setup, &target, 0);
}
void RenderTarget_BindSurfaces(const ScriptTargetBuffer* color, const ScriptTargetBuffer* depth, int32_t mip,
                               int32_t face, int32_t slice) {
    // Colour and depth may each be null; RecordOrNone makes an empty record of it, and the bind
    // decides whether that is acceptable.
    RaiseRefusal([&](TargetArgumentError* refusal) {
        return RenderTargetSetup_BindSingle(RecordOrNone(color), RecordOrNone(depth), mip, face, slice, refusal);
    });
}
void RenderTarget_BindSurfaceArray(const ScriptArraySpan* colors, const ScriptTargetBuffer* depth, int32_t mip,
                                   int32_t face, int32_t slice) {
    RaiseRefusal([&](TargetArgumentError* refusal) {
        // A missing or empty array arrives as count 0 with null data, and the answer to that is
        // left to the bind.
        return RenderTargetSetup_BindArray(RecordCount(colors), RecordData(colors), RecordOrNone(depth), mip, face,
                                           slice, refusal);
    });
}
// The action arrays hold one 32-bit action per colour record; shorter ones
// are refused before anything is bound.
void RenderTarget_BindSurfaceArrayWithActions(const ScriptArraySpan* colors, const ScriptTargetBuffer* depth,
                                              int32_t mip, int32_t face, int32_t slice,
                                              const ScriptArraySpan* loadActions,
                                              const ScriptArraySpan* storeActions, int32_t depthLoadAction,
                                              int32_t depthStoreAction) {
    RaiseRefusal([&](TargetArgumentError* refusal) {
        const int32_t count = RecordCount(colors);
        // Caps how many actions are needed and copied, so the fixed arrays below cannot be
        // overrun. The bind still gets the uncapped count: if the maximum were 8, ten records
        // would need 8 actions and be passed on as 10.
        const int32_t bound = count < kMaxColorTargets ? count : kMaxColorTargets;
        // Three colour records with two load actions are refused here. A missing action array
        // counts as 0 and is refused as soon as there is one record.
        if (RecordCount(loadActions) < bound || RecordCount(storeActions) < bound) {
            refusal->failed = true;
            refusal->message = "Every colour surface needs a load and a store action";
            return false;
        }
        // Zero-filled, so the slots past the bound records hold a defined action.
        uint8_t loads[kMaxColorTargets] = {};
        uint8_t stores[kMaxColorTargets] = {};
        for (int32_t i = 0; i < bound; ++i) {
            // An action arrives as 32 bits and is kept as one byte, so its value has to lie in 0
            // to 255.
            loads[i] = static_cast<uint8_t>(static_cast<const int32_t*>(loadActions->data)[i]);
            stores[i] = static_cast<uint8_t>(static_cast<const int32_t*>(storeActions->data)[i]);
        }
        return RenderTargetSetup_BindArrayWithActions(count, RecordData(colors), RecordOrNone(depth), mip, face,
                                                      slice, loads, stores, static_cast<uint8_t>(depthLoadAction),
                                                      static_cast<uint8_t>(depthStoreAction), refusal);
    });
}
void RenderTarget_RebindCurrent() { RenderTargets_RebindCurrent(); }
// The record is written as a whole through out, which must point to one; the depth call does the
// same.
void RenderTarget_GetActiveColorSurface(ScriptTargetBuffer* out) { *out = RenderTargetSetup_ActiveColorRecord(); }
void RenderTarget_GetActiveDepthSurface(ScriptTargetBuffer* out) { *out = RenderTargetSetup_ActiveDepthRecord(); }
void RenderTarget_GetActiveSurfaces(ScriptOutArray* out) {
    LabeledArray<ScriptTargetBuffer> records;
    LabeledArray_Init(records, kActiveSurfacesLabel);
    // The list is filled completely before it is written back to the script's array.
    RenderTargetSetup_ListActive(&records);
    OutArrayWriteBack(&records, out);
}

// Unordered writes.
void UnorderedWrite_BindTexture(int32_t index, RenderTargetTexture* texture) {
    // Only a texture that is present is tested for the flag; null goes on to the device as an
    // empty handle for this index.
    if (texture != nullptr && (texture->desc.flags & kRtFlagRandomWrite) == 0)
        Script_RaiseArgumentError("The render texture was not created for unordered writes");
    TextureHandle handle{};
    // The handle stays empty as well when the texture has no device record for its colour surface,
    // so the device call is made in every case that gets this far.
    if (texture != nullptr)
        if (const DeviceSurfaceRecord* surface = RenderSurface_DeviceRecord(texture->colorSurface.get()))
            handle = surface->nativeHandle;
    GetGraphicsDevice()->SetRandomWriteTexture(index, handle);
}
void UnorderedWrite_BindBuffer(int32_t index, GpuBufferObject* buffer, uint8_t preserveCounter) {
    UnorderedWrite_SetBuffer(index, buffer, Script_NormaliseBool(preserveCounter) != 0);
}
void UnorderedWrite_ClearAll() { GetGraphicsDevice()->ClearRandomWriteTargets(); }

// Small device forwards. The pair operation copies A's hidden counter into
// B (nothing when either has no device buffer); the integer forward is the
// device's first integer setting; setting A is the project's colour space
// (-1 without graphics settings).
void GpuBuffer_DevicePairOperation(GpuBufferObject* a, GpuBufferObject* b) {
    // Each object is tested before its device field is read, so the order of the tests must stay.
    if (a == nullptr || a->device == nullptr || b == nullptr || b->device == nullptr) return;
    GetGraphicsDevice()->CopyBufferCounter(a->device->handle, b->device->handle, 0);
}
void Device_ForwardInt(int32_t value) { GetGraphicsDevice()->SetIntSetting(value); }
int32_t Device_GetGraphicsSettingA() {
    GetGraphicsDevice();
    return GlobalColorSpace();
}

// A surface record's pending actions; a record without a live surface (none,
// a released one, or an address no render texture holds) reads 0 and takes
// nothing, and its surface is not read.
DeviceSurfaceRecord* LiveSurface(const ScriptTargetBuffer* r) {
    // The record is const but the surface it names is not, which is what lets the setters below
    // write to it. The known-surface test has to come before any use of the pointer, because a
    // script can keep a record longer than its surface lives.
    return RenderTargetSetup_IsKnownSurface(*r) ? r->surface : nullptr;
}
uint8_t SurfaceRecord_GetLoadAction(const ScriptTargetBuffer* r) {
    const DeviceSurfaceRecord* surface = LiveSurface(r);
    // A result of 0 can mean an action of 0 or no live surface; the caller cannot tell the two
    // apart.
    return surface != nullptr ? surface->pendingLoadAction : 0;
}
void SurfaceRecord_SetLoadAction(const ScriptTargetBuffer* r, uint8_t action) {
    // The action is stored in the surface and not in the script's record, so another record that
    // names the same surface reads the new value.
    if (DeviceSurfaceRecord* surface = LiveSurface(r)) surface->pendingLoadAction = action;
}
uint8_t SurfaceRecord_GetStoreAction(const ScriptTargetBuffer* r) {
    const DeviceSurfaceRecord* surface = LiveSurface(r);
    return surface != nullptr ? surface->pendingStoreAction : 0;
}
void SurfaceRecord_SetStoreAction(const ScriptTargetBuffer* r, uint8_t action) {
    // The store action has its own field, so setting it leaves the load action as it was.
    if (DeviceSurfaceRecord* surface = LiveSurface(r)) surface->pendingStoreAction = action;
}
// No device here hands out native surface objects, so the surface pointer
// itself stands for one.
void* SurfaceRecord_GetNativePointer(const ScriptTargetBuffer* r) { return r->surface; }
// 0xFFFFF is 1048575, which fits the signed result as a positive number.
int32_t SurfaceRecord_InvalidSlot() { return kNoSlot; }
int32_t RenderTexture_StaticQuery() { return RenderTexture_GlobalQuery(); }

}  // namespace script

namespace {

// RenderTarget_BindTexture, which words its own error for a null texture, is the one entry
// registered through the null-target form.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(RenderTarget_BindTexture),
    ORRERY_SCRIPT_ENTRY(RenderTarget_BindSurfaces),
    ORRERY_SCRIPT_ENTRY(RenderTarget_BindSurfaceArray),
    ORRERY_SCRIPT_ENTRY(RenderTarget_BindSurfaceArrayWithActions),
    ORRERY_SCRIPT_ENTRY(RenderTarget_RebindCurrent),
    ORRERY_SCRIPT_ENTRY(RenderTarget_GetActiveColorSurface),
    ORRERY_SCRIPT_ENTRY(RenderTarget_GetActiveDepthSurface),
    ORRERY_SCRIPT_ENTRY(RenderTarget_GetActiveSurfaces),
    ORRERY_SCRIPT_ENTRY(UnorderedWrite_BindTexture),
    ORRERY_SCRIPT_ENTRY(UnorderedWrite_BindBuffer),
    ORRERY_SCRIPT_ENTRY(UnorderedWrite_ClearAll),
    ORRERY_SCRIPT_ENTRY(GpuBuffer_DevicePairOperation),
    ORRERY_SCRIPT_ENTRY(Device_GetGraphicsSettingA),
    ORRERY_SCRIPT_ENTRY(Device_ForwardInt),
    ORRERY_SCRIPT_ENTRY(SurfaceRecord_GetLoadAction),
    ORRERY_SCRIPT_ENTRY(SurfaceRecord_SetLoadAction),
    ORRERY_SCRIPT_ENTRY(SurfaceRecord_GetStoreAction),
    ORRERY_SCRIPT_ENTRY(SurfaceRecord_SetStoreAction),
    ORRERY_SCRIPT_ENTRY(SurfaceRecord_GetNativePointer),
    ORRERY_SCRIPT_ENTRY(SurfaceRecord_InvalidSlot),
    ORRERY_SCRIPT_ENTRY(RenderTexture_StaticQuery),
};

}  // namespace

BindingTable RenderTarget_Bindings() { return kBindings; }

// Registers the same array that RenderTarget_Bindings returns, so the two cannot differ.
void RenderTarget_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
