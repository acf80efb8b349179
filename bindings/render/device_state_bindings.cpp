#include "bindings/render/device_state_bindings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "gfx/device/graphics_device.h"
#include "gfx/passes/immediate_drawing.h"
#include "gfx/passes/matrix_stacks.h"
#include "gfx/passes/slot_record_pool.h"
#include "gfx/registry/settings_profile_table.h"
#include "gfx/render_settings.h"
#include "gfx/targets/target_clear.h"
#include "math/projection_services.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera.h"
#include "render/camera/ordered_camera_list.h"
#include "render/device/device_matrix.h"
#include "render/device/render_device_state.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace script {
namespace {

constexpr size_t kMatrixBytes = 16 * sizeof(float);
// The planes of every orthographic load, and the far edge of the unit square.
constexpr float kOrthoNearPlane = kScreenOrthoNear;
constexpr float kOrthoFarPlane = kScreenOrthoFar;
constexpr float kUnitBound = kSettingsUnitBound;
// Clear flags of a target clear: depth and stencil together, colour.
constexpr uint32_t kClearDepthAndStencil = kClearDepth | kClearStencil;

// The script's primitive modes and the device's codes for them; -1: none.
int32_t ImmediateDeviceCode(int32_t mode) {
    switch (mode) {
        case 1: return 3;
        case 2: return 4;
        case 4: return 0;
        case 5: return 1;
        case 7: return 2;
        default: return -1;
    }
}

void LoadOrtho(float left, float right, float bottom, float top) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    float m[16];
    Matrix_Ortho(m, left, right, bottom, top, kOrthoNearPlane, kOrthoFarPlane);
    // Both eyes take the projection just loaded.
    LoadProjectionWithIdentityView(device, m, m);
}

}  // namespace

void Immediate_Begin(int32_t mode) {
    const int32_t code = ImmediateDeviceCode(mode);
    ValidatedCall(
        [&](ScriptError* error) {
            if (code >= 0) return false;
            Script_MakeArgumentError(error, "Unsupported primitive mode %d for immediate drawing.", mode);
            return true;
        },
        [&] {
            if (GraphicsDevice* device = GetGraphicsDevice()) device->ImmBegin(code, g_drawContextWord);
            return 0;
        },
        0);
}
void Immediate_Vertex3(float x, float y, float z) {
    if (GraphicsDevice* device = GetGraphicsDevice()) device->ImmVertex3(x, y, z);
}
// Texture coordinates of the first unit.
void Immediate_TexCoord3(float x, float y, float z) {
    if (GraphicsDevice* device = GetGraphicsDevice()) device->ImmTexCoord3(0, x, y, z);
}
void Immediate_MultiTexCoord3(int32_t unit, float x, float y, float z) {
    if (GraphicsDevice* device = GetGraphicsDevice()) device->ImmTexCoord3(unit, x, y, z);
}
void Immediate_Color4(float r, float g, float b, float a) {
    if (GraphicsDevice* device = GetGraphicsDevice()) device->ImmColor4(r, g, b, a);
}
void Immediate_Forward4(uint64_t a, uint64_t b, uint64_t c, int32_t d) {
    if (GraphicsDevice* device = GetGraphicsDevice()) device->ImmOperation4(a, b, c, d);
}
void Immediate_End() {
    if (GraphicsDevice* device = GetGraphicsDevice()) device->ImmEnd();
}

// Switch A: linear colour writes; B: the device's state byte; C: the state
// toggle the blits and clears turn off while they draw.
bool Device_GetSwitchA() { return RenderDeviceState_Get()->camera.linearOutput != 0; }
void Device_SetSwitchA(uint8_t on) { RenderDevice_SetLinearOutput(Script_NormaliseBool(on) != 0); }
bool Device_GetSwitchB() { return RenderDeviceState_Get()->frame.stateByte != 0; }
void Device_SetSwitchB(uint8_t on) { RenderDevice_SetStateByte(Script_NormaliseBool(on)); }
bool Device_GetSwitchC() {
    GraphicsDevice* device = GetGraphicsDevice();
    return device != nullptr && device->GetStateToggle();
}
void Device_SetSwitchC(uint8_t on) {
    if (GraphicsDevice* device = GetGraphicsDevice()) device->SetStateToggle(Script_NormaliseBool(on) != 0);
}

void Device_InvokeA() {
    if (GraphicsDevice* device = GetGraphicsDevice()) device->FlushCommands();
}
void Device_InvokeB() {
    if (GraphicsDevice* device = GetGraphicsDevice()) device->WaitIdle();
}
void Device_ForwardIntA(uint32_t value) {
    if (GraphicsDevice* device = GetGraphicsDevice()) device->AnnotateEvent(value);
}
void Device_ForwardPointerInt(void* address, int32_t value) {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr || address == nullptr) return;
    // The callback is a script's native function: any other address would be
    // called on the render thread and end the process.
    Script_RequireCodeOrNull(address);
    device->QueueRenderCallback(reinterpret_cast<RenderEventCallback>(address), value, nullptr, 0);
}

void Device_GetMatrixA(float* out) { std::memcpy(out, Device_GetMatrixRecordA(GetGraphicsDevice()), kMatrixBytes); }
void Device_SetViewMatrix(const float* m) { Device_LoadViewMatrix(GetGraphicsDevice(), m); }
void Device_SetWorldMatrix(const float* m) { Device_LoadWorldMatrix(GetGraphicsDevice(), m); }

void Device_LoadIdentityView() {
    GraphicsDevice* device = GetGraphicsDevice();
    Device_LoadViewMatrix(device, kIdentityMatrix16);
    if (!Device_IsPerEyeMode(device)) return;
    for (int32_t eye = 0; eye < 2; ++eye) {
        Device_SetEyeMatrix(device, eye, 1, kIdentityMatrix16);
        Device_SetEyeMatrix(device, eye, 4, kIdentityMatrix16);
    }
}

void Device_LoadProjectionMatrix(const float* m) {
    GraphicsDevice* device = GetGraphicsDevice();
    Device_LoadProjection(device, m);
    Device_ResetView(device);
    if (!Device_IsPerEyeMode(device)) return;
    for (int32_t eye = 0; eye < 2; ++eye) {
        Device_SetEyeMatrix(device, eye, 0, m);
        Device_ResetEyeView(device, eye);
    }
}

void Device_LoadOrthoUnit() { LoadOrtho(0.0f, kUnitBound, 0.0f, kUnitBound); }
void Device_LoadOrthoRect(float x0, float x1, float y0, float y1) { LoadOrtho(x0, x0 + (x1 - x0), y0, y0 + (y1 - y0)); }

// The current camera's pixel rectangle, cut to its target; a viewport
// outside the target gives an empty rectangle on the target's edge.
void Device_LoadCameraPixelOrtho() {
    int32_t id = g_renderLoopRecord.currentCameraId;
    const auto* camera = dynamic_cast<const Camera*>(ResolveInstanceId(&id));
    if (camera == nullptr) return;
    const RectF t = Camera_GetTargetSize(camera, 0, Camera_IsRenderable(camera, false), true);
    const float* v = camera->normalizedViewport;
    const float x0 = v[0] * t.width + t.x;
    const float y0 = v[1] * t.height + t.y;
    const float x1 = x0 + v[2] * t.width;
    const float y1 = y0 + v[3] * t.height;
    const float left = t.x > x0 ? t.x : std::min(t.x + t.width, x0);
    const float bottom = t.y > y0 ? t.y : std::min(t.y + t.height, y0);
    const float right = std::min(t.x + t.width, x1);
    const float top = std::min(t.y + t.height, y1);
    LoadOrtho(left, left + std::max(0.0f, right - left), bottom, bottom + std::max(0.0f, top - bottom));
}

// With upright render textures the script's wish to draw into one changes
// nothing.
void Device_AdjustProjectionMatrix(const float* m, uint8_t rendersIntoTexture, float* out) {
    float local[16];
    std::memcpy(local, m, kMatrixBytes);
    const uint8_t upright = g_capabilityRecord.textureTargetsUpright;
    const uint8_t intoTexture = upright == 0 && Script_NormaliseBool(rendersIntoTexture) != 0 ? 1 : 0;
    Device_AdjustProjection(GetGraphicsDevice(), local, upright, intoTexture);
    std::memcpy(out, local, kMatrixBytes);
}

void Device_PushMatrices() {
    if (GraphicsDevice* device = GetGraphicsDevice()) RenderDevice_PushMatrices(device);
}
void Device_PopMatrices() {
    if (GraphicsDevice* device = GetGraphicsDevice()) RenderDevice_PopMatrices(device);
}
void Device_InvokeBetweenPushAndPop() {
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return;
    RenderDevice_PushMatrices(device);
    device->Refresh();
    RenderDevice_PopMatrices(device);
}

void Device_SetViewportRect(const RectF* rect) { Device_SetViewportFromRect(*rect); }

void Device_ClearTarget(uint8_t depth, uint8_t color, const float* color4, float depthValue) {
    uint32_t flags = Script_NormaliseBool(depth) != 0 ? kClearDepthAndStencil : 0;
    if (Script_NormaliseBool(color) != 0) flags |= kClearColor;
    float copy[4];
    std::memcpy(copy, color4, sizeof(copy));
    Target_Clear(flags, copy, 1, -1, depthValue, 0);
}

SlotRecord* DeviceSlot_Acquire(int32_t index, int32_t value) {
    if (g_slotRecordTable == nullptr) return nullptr;
    SlotRecord* record = SlotRecordPool_Acquire(g_slotRecordTable, index);
    if (record == nullptr) return nullptr;
    Device_RegisterSlotRecord(GetGraphicsDevice(), record, index, value);
    return record;
}
void DeviceSlot_Release(SlotRecord* record, int32_t value) {
    if (record != nullptr) Device_ReleaseSlotRecord(GetGraphicsDevice(), record, value);
}

void DeviceRecord_ExecuteMode3(SlotRecord* record) { DeviceRecord_Execute(GetGraphicsDevice(), record, 3); }
void DeviceRecord_ExecuteWithMode(SlotRecord* record, int32_t mode) {
    DeviceRecord_Execute(GetGraphicsDevice(), record, mode);
}

}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(Immediate_Begin),
    ORRERY_SCRIPT_ENTRY(Immediate_Vertex3),
    ORRERY_SCRIPT_ENTRY(Immediate_TexCoord3),
    ORRERY_SCRIPT_ENTRY(Immediate_MultiTexCoord3),
    ORRERY_SCRIPT_ENTRY(Immediate_Color4),
    ORRERY_SCRIPT_ENTRY(Immediate_Forward4),
    ORRERY_SCRIPT_ENTRY(Immediate_End),
    ORRERY_SCRIPT_ENTRY(Device_GetSwitchA),
    ORRERY_SCRIPT_ENTRY(Device_SetSwitchA),
    ORRERY_SCRIPT_ENTRY(Device_GetSwitchB),
    ORRERY_SCRIPT_ENTRY(Device_SetSwitchB),
    ORRERY_SCRIPT_ENTRY(Device_GetSwitchC),
    ORRERY_SCRIPT_ENTRY(Device_SetSwitchC),
    ORRERY_SCRIPT_ENTRY(Device_InvokeA),
    ORRERY_SCRIPT_ENTRY(Device_InvokeB),
    ORRERY_SCRIPT_ENTRY(Device_ForwardIntA),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(Device_ForwardPointerInt, 0),
    ORRERY_SCRIPT_ENTRY(Device_GetMatrixA),
    ORRERY_SCRIPT_ENTRY(Device_SetViewMatrix),
    ORRERY_SCRIPT_ENTRY(Device_SetWorldMatrix),
    ORRERY_SCRIPT_ENTRY(Device_LoadIdentityView),
    ORRERY_SCRIPT_ENTRY(Device_LoadProjectionMatrix),
    ORRERY_SCRIPT_ENTRY(Device_LoadOrthoUnit),
    ORRERY_SCRIPT_ENTRY(Device_LoadOrthoRect),
    ORRERY_SCRIPT_ENTRY(Device_LoadCameraPixelOrtho),
    ORRERY_SCRIPT_ENTRY(Device_AdjustProjectionMatrix),
    ORRERY_SCRIPT_ENTRY(Device_PushMatrices),
    ORRERY_SCRIPT_ENTRY(Device_PopMatrices),
    ORRERY_SCRIPT_ENTRY(Device_InvokeBetweenPushAndPop),
    ORRERY_SCRIPT_ENTRY(Device_SetViewportRect),
    ORRERY_SCRIPT_ENTRY(Device_ClearTarget),
    ORRERY_SCRIPT_ENTRY(DeviceSlot_Acquire),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(DeviceSlot_Release, 0),
    ORRERY_SCRIPT_ENTRY(DeviceRecord_ExecuteMode3),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(DeviceRecord_ExecuteWithMode, 0),
};

}  // namespace

BindingTable DeviceState_Bindings() { return kBindings; }

void DeviceState_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
