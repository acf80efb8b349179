// The allocation-tracking table: live counts of the allocations scripts
// track themselves, per allocator kind and per pointer bucket, reported as
// leaks on request. Counters change atomically from any thread; the table is
// created at start-up and destroyed at shutdown.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace orrery {

inline constexpr int32_t kTrackingKindCount = 9;
inline constexpr int32_t kTrackingBuckets = 16;
inline constexpr int32_t kTrackingFurtherRows = 4;

// One 64-bit counter in a 64-byte cell, so that threads counting in
// different buckets do not share a cache line.
struct TrackingCell {
    std::atomic<uint64_t> value;
    uint8_t unused[56];
};
static_assert(sizeof(TrackingCell) == 64);

struct AllocationTrackingTable {
    // Tracked allocations ever recorded, by bucket; the reset answers their
    // sum and leaves them.
    TrackingCell recorded[kTrackingBuckets];
    uint8_t reserved[112];
    TrackingCell kinds[kTrackingKindCount][kTrackingBuckets];
    TrackingCell further[kTrackingFurtherRows][kTrackingBuckets];
};
static_assert(offsetof(AllocationTrackingTable, kinds) == 1136);
static_assert(sizeof(AllocationTrackingTable) == 1136 + (9 + 4) * 16 * 64);

// Null until start-up creates it.
extern AllocationTrackingTable* g_allocationTrackingTable;
void AllocationTracking_CreateTable();
void AllocationTracking_DestroyTable();

// 1: tracking off; 3: the leak report's second format.
inline constexpr int32_t kTrackingModeOff = 1;
inline constexpr int32_t kTrackingModeSecondFormat = 3;
extern std::atomic<int32_t> g_trackingMode;

inline constexpr int32_t kTrackingOk = 0;
inline constexpr int32_t kTrackingNullPointer = 0x2000003;
inline constexpr int32_t kTrackingNoTable = 0x2000004;
inline constexpr int32_t kTrackingKindOutOfRange = 0x2000005;

// The bucket of a pointer: its low 32 bits as a signed integer folded by
// arithmetic shifts of 16, 8 and 4, then the low 4 bits.
int32_t Tracking_Bucket(const void* pointer);

// One more live allocation of the kind in the pointer's bucket; the status.
int32_t Tracking_Add(const void* pointer, int32_t kind);
// One fewer, never below 0; the status.
int32_t Tracking_Remove(const void* pointer, int32_t kind);
int32_t Tracking_GetMode();
// One report (type 4, line 524) per kind whose live count is above 0.
void Tracking_ReportLeaks();
// With tracking on and a table: the leak report, then every kind and
// further counter exchanged with 0; answers the sum of the recorded block
// (0 when off or without a table).
int64_t Tracking_Reset();

// The name the leak report gives a kind.
const char* Tracking_KindName(int32_t kind);

}  // namespace orrery
