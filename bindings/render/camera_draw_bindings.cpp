/*
 * Loads a camera's matrices onto the graphics device for drawing at once, and gives scripts small
 * accessors for a quantised value pair, one settings switch and the frame records. The functions
 * in the script namespace do the work, and kBindings lists them in one table that is both returned
 * and registered. The frame record functions look their service up again on each call, so they
 * follow the device-adjustment object as it comes and goes.
 */
#include "bindings/render/camera_draw_bindings.h"

#include <cstdint>
#include <cstring>

#include "gfx/device/graphics_device.h"
#include "gfx/passes/device_adjustment.h"
#include "gfx/passes/quantised_pair.h"
#include "gfx/registry/settings_profile_table.h"
#include "gfx/targets/target_clear.h"
#include "objects/entities/component.h"
#include "render/camera/camera.h"
#include "render/camera/camera_target_ops.h"
#include "render/device/device_matrix.h"
#include "objects/global_settings_record.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace script {
namespace {

// Tied to the ring size, so the request made by FrameRecords_InvokeA follows when the ring is
// resized.
constexpr int32_t kFrameRecordRequest = kFrameRecordRingSize;

// Null while there is no device-adjustment object or it holds no service. The Invoke functions
// test for that and then do nothing.
FrameRecordService* Service() { return g_deviceAdjustment != nullptr ? g_deviceAdjustment->frameRecords : nullptr; }

// The flags of the optional clear: depth and stencil.
constexpr uint32_t kLoadForDrawClearFlags = 6;

}  // namespace

// The camera's projection and view on the device, an optional clear, then
// the camera handed to its sibling component; nothing without a camera or a
// sibling. The view is the camera's own (rebuilt from its transform while it
// is implicit, as Camera_GetWorldToCamera does).
void Camera_LoadForDraw(uint8_t clear, Camera* camera) {
    if (camera == nullptr) return;
    Component* sibling = Camera_FindSiblingComponent(camera);
    if (sibling == nullptr) return;
    float projection[16];
    // Copied to the stack, so the projection loaded below is the one read here, whatever fetching
    // the view does to the camera.
    std::memcpy(projection, Camera_GetProjection(camera), sizeof(projection));
    const float* view = Camera_GetWorldToCamera(camera);
    GraphicsDevice* device = GetGraphicsDevice();
    Device_LoadProjection(device, projection);
    Device_LoadViewMatrix(device, view);
    // Has to follow both loads, since it combines the matrices they set.
    Device_CombineViewProjection(device);
    if (Script_NormaliseBool(clear) != 0) {
        const float zero[4] = {0, 0, 0, 0};
        Target_Clear(kLoadForDrawClearFlags, zero, 1, -1, kSettingsUnitBound, 0);
    }
    CameraSibling_Draw(sibling, camera);
}

// The pair keeps its values quantised, so the float returned can differ slightly from the one that
// was set.
float QuantisedPair_GetFirst() {
    QuantisedPair* pair = QuantisedPair_Get();
    return QuantisedPair_Expand(pair, pair->first);
}
float QuantisedPair_GetSecond() {
    QuantisedPair* pair = QuantisedPair_Get();
    return QuantisedPair_Expand(pair, pair->second);
}
void QuantisedPair_Set(float first, float second) { ::orrery::QuantisedPair_Set(QuantisedPair_Get(), first, second); }

// A missing settings record reads as false, the same as a switch that is off.
bool GlobalSettings_GetSwitchE() {
    const GlobalSettingsRecord* settings = GlobalSettingsRecord_Get();
    return settings != nullptr && settings->switchE != 0;
}

void FrameRecords_InvokeA() {
    if (FrameRecordService* service = Service()) service->OperationA(kFrameRecordRequest);
}
void FrameRecords_InvokeB() {
    if (FrameRecordService* service = Service()) service->OperationB();
}
void FrameRecords_InvokeC() {
    if (FrameRecordService* service = Service()) service->OperationC();
}
void FrameRecords_InvokeD() {
    if (FrameRecordService* service = Service()) service->OperationD();
}
// A negative count or a missing output copies nothing.
int32_t FrameRecords_Copy(int32_t count, DeviceFrameRecord* const* out) {
    // A null address answers 0 before the service is looked up; otherwise one dereference gives
    // the buffer to fill.
    return out != nullptr ? FrameRecords_CopyNewest(Service(), count, *out) : 0;
}

}  // namespace script

namespace {

// The 1 beside FrameRecords_Copy is the position of out, counted from 0: the argument which that
// function tests for null itself.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(Camera_LoadForDraw),
    ORRERY_SCRIPT_ENTRY(QuantisedPair_GetFirst),
    ORRERY_SCRIPT_ENTRY(QuantisedPair_GetSecond),
    ORRERY_SCRIPT_ENTRY(QuantisedPair_Set),
    ORRERY_SCRIPT_ENTRY(GlobalSettings_GetSwitchE),
    ORRERY_SCRIPT_ENTRY(FrameRecords_InvokeA),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(FrameRecords_Copy, 1),
    ORRERY_SCRIPT_ENTRY(FrameRecords_InvokeB),
    ORRERY_SCRIPT_ENTRY(FrameRecords_InvokeC),
    ORRERY_SCRIPT_ENTRY(FrameRecords_InvokeD),
};

}  // namespace

BindingTable CameraDraw_Bindings() { return kBindings; }

void CameraDraw_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
