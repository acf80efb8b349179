// The device-adjustment object: what the engine keeps beside the device
// about the frames it submits. Its frame-record service holds the last 32
// completed frame records (88 bytes each) in a ring, the running count of
// records written and whether the records may be read at all. A back end
// that measures its frames fills the ring and counts; without one the
// service stays invalid and its operations do nothing. Made at start-up,
// reached through one global pointer (null before and after). Main thread.
#pragma once

#include <cstdint>

namespace orrery {

inline constexpr int32_t kFrameRecordRingSize = 32;
// The newest three records may still be written by the device.
inline constexpr uint32_t kFrameRecordsInFlight = 4;

struct DeviceFrameRecord {
    uint8_t bytes[88];
};
static_assert(sizeof(DeviceFrameRecord) == 88);

class FrameRecordService {
public:
    virtual ~FrameRecordService() = default;
    // A: asks for records of the given number of frames; B to D: the back
    // end's own operations on the records.
    virtual void OperationA(int32_t frames) { (void)frames; }
    virtual void OperationB() {}
    virtual void OperationC() {}
    virtual void OperationD() {}

    uint8_t valid = 0;
    uint32_t runningCount = 0;
    DeviceFrameRecord ring[kFrameRecordRingSize] = {};
};

struct DeviceAdjustment {
    FrameRecordService* frameRecords = nullptr;
};

extern DeviceAdjustment* g_deviceAdjustment;

// With the engine's own (invalid) frame-record service.
void DeviceAdjustment_CreateGlobal();
void DeviceAdjustment_DestroyGlobal();

// The newest min(count, 32, running count - 4) completed records, newest
// first, into out; 0 while the service is invalid or fewer than four
// records exist.
int32_t FrameRecords_CopyNewest(const FrameRecordService* service, int32_t count, DeviceFrameRecord* out);

}  // namespace orrery
