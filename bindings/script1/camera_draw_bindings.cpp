#include "bindings/script1/camera_draw_bindings.h"

#include <cstdint>

#include "gfx/passes/device_adjustment.h"
#include "objects/global_settings_record.h"

namespace orrery {
namespace script {
namespace {

constexpr int32_t kFrameRecordRequest = kFrameRecordRingSize;

FrameRecordService* Service() { return g_deviceAdjustment != nullptr ? g_deviceAdjustment->frameRecords : nullptr; }

}  // namespace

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
    return out != nullptr ? FrameRecords_CopyNewest(Service(), count, *out) : 0;
}

}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(GlobalSettings_GetSwitchE),
    ORRERY_SCRIPT_ENTRY(FrameRecords_InvokeA),
    ORRERY_SCRIPT_ENTRY(FrameRecords_Copy),
    ORRERY_SCRIPT_ENTRY(FrameRecords_InvokeB),
    ORRERY_SCRIPT_ENTRY(FrameRecords_InvokeC),
    ORRERY_SCRIPT_ENTRY(FrameRecords_InvokeD),
};

}  // namespace

BindingTable CameraDraw_Bindings() { return kBindings; }

void CameraDraw_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
