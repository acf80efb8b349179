/*
 * Creates and destroys one global object with the frame-record service it holds, and copies recent
 * records out of that service's ring.
 */
#include "gfx/passes/device_adjustment.h"

#include <algorithm>
#include <cstring>

namespace orrery {

DeviceAdjustment* g_deviceAdjustment = nullptr;

void DeviceAdjustment_CreateGlobal() {
    if (g_deviceAdjustment != nullptr) return;
    g_deviceAdjustment = new DeviceAdjustment();
    g_deviceAdjustment->frameRecords = new FrameRecordService();
}

void DeviceAdjustment_DestroyGlobal() {
    // A null global makes a repeated destroy harmless. The service goes first, because
    // DeviceAdjustment holds a plain pointer and has no destructor that would delete it.
    if (g_deviceAdjustment == nullptr) return;
    delete g_deviceAdjustment->frameRecords;
    delete g_deviceAdjustment;
    g_deviceAdjustment = nullptr;
}

int32_t FrameRecords_CopyNewest(const FrameRecordService* service, int32_t count, DeviceFrameRecord* out) {
    if (service == nullptr || out == nullptr || service->valid == 0 || service->runningCount < kFrameRecordsInFlight)
        return 0;
    // With a running count of 10 and a count of 3, completed is 6 and slots 6, 5 and 4 are copied
    // in that order.
    const uint32_t completed = service->runningCount - kFrameRecordsInFlight;
    const int64_t n = std::min<int64_t>({count, kFrameRecordRingSize, completed});
    for (int64_t i = 0; i < n; ++i) {
        // Unsigned wrap is what the ring position wants.
        const uint32_t position = (completed - static_cast<uint32_t>(i)) % kFrameRecordRingSize;
        std::memcpy(&out[i], &service->ring[position], sizeof(DeviceFrameRecord));
    }
    // A negative count makes n negative, so the loop is skipped and 0 is returned.
    return static_cast<int32_t>(std::max<int64_t>(n, 0));
}

}  // namespace orrery
