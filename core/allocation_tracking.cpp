/*
 * Keeps live allocation counts in one global table of atomic counters, split by allocator kind and
 * by a bucket folded from the pointer. Tracking_Add and Tracking_Remove test the mode first, then
 * the arguments and the table through Check, and only then touch a counter. The leak report sums
 * each kind over its 16 buckets, and the reset runs that report before clearing. Every counter
 * access is relaxed, so the counts order no other memory between threads.
 */
#include "core/allocation_tracking.h"

#include <cstdio>
#include <new>

#include "core/memory/memory_label.h"
#include "services/logging/log_report.h"

namespace orrery {

AllocationTrackingTable* g_allocationTrackingTable = nullptr;
std::atomic<int32_t> g_trackingMode{0};

namespace {

constexpr MemoryLabel kTrackingTableLabel = 1;
constexpr int32_t kLeakReportLine = 524;
constexpr size_t kLeakReportBuffer = 4096;
constexpr int32_t kLeakReportType = 4;

const char* const kKindNames[kTrackingKindCount] = {
    "unset", "untracked", "temporary", "job", "persistent", "audio", "thread", "domain", "user",
};

bool TrackingOff() { return g_trackingMode.load(std::memory_order_relaxed) == kTrackingModeOff; }

// The checks every counter change makes, in order; 0 when it may go on.
int32_t Check(const void* pointer, int32_t kind) {
    if (pointer == nullptr) return kTrackingNullPointer;
    if (g_allocationTrackingTable == nullptr) return kTrackingNoTable;
    if (kind < 0 || kind >= kTrackingKindCount) return kTrackingKindOutOfRange;
    return kTrackingOk;
}

// Call only after Check has answered kTrackingOk: neither the table pointer nor the kind is tested
// here.
std::atomic<uint64_t>& Counter(const void* pointer, int32_t kind) {
    return g_allocationTrackingTable->kinds[kind][Tracking_Bucket(pointer)].value;
}

}  // namespace

void AllocationTracking_CreateTable() {
    if (g_allocationTrackingTable != nullptr) return;
    void* block = MemoryLabel_Allocate(sizeof(AllocationTrackingTable), 64, kTrackingTableLabel, __FILE__, __LINE__);
    // The empty braces set every counter to 0, whatever the allocated memory held.
    g_allocationTrackingTable = new (block) AllocationTrackingTable{};
}

void AllocationTracking_DestroyTable() {
    AllocationTrackingTable* table = g_allocationTrackingTable;
    // The global goes null before the memory is released, so a call that starts afterwards finds
    // no table.
    g_allocationTrackingTable = nullptr;
    if (table != nullptr) MemoryLabel_Release(table, kTrackingTableLabel, __FILE__, __LINE__);
}

int32_t Tracking_Bucket(const void* pointer) {
    // 0x12345678 becomes 0x1234444C, 0x12267008, then 0x13041708, whose low 4 bits give bucket 8.
    int32_t x = static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)));
    x ^= x >> 16;
    x ^= x >> 8;
    x ^= x >> 4;
    return x & 15;
}

int32_t Tracking_Add(const void* pointer, int32_t kind) {
    if (TrackingOff()) return kTrackingOk;
    if (const int32_t status = Check(pointer, kind); status != kTrackingOk) return status;
    Counter(pointer, kind).fetch_add(1, std::memory_order_relaxed);
    // This total only grows: neither Tracking_Remove nor the reset lowers it.
    g_allocationTrackingTable->recorded[Tracking_Bucket(pointer)].value.fetch_add(1, std::memory_order_relaxed);
    return kTrackingOk;
}

int32_t Tracking_Remove(const void* pointer, int32_t kind) {
    if (TrackingOff()) return kTrackingOk;
    if (const int32_t status = Check(pointer, kind); status != kTrackingOk) return status;
    std::atomic<uint64_t>& counter = Counter(pointer, kind);
    uint64_t value = counter.load(std::memory_order_relaxed);
    // A plain subtraction at 0 would wrap to the largest 64-bit value. A failed exchange reloads
    // value, so the loop tests for 0 again before each retry.
    while (value != 0 && !counter.compare_exchange_weak(value, value - 1, std::memory_order_relaxed)) {
    }
    return kTrackingOk;
}

int32_t Tracking_GetMode() { return g_trackingMode.load(std::memory_order_relaxed); }

const char* Tracking_KindName(int32_t kind) {
    return kind >= 0 && kind < kTrackingKindCount ? kKindNames[kind] : "unknown";
}

void Tracking_ReportLeaks() {
    AllocationTrackingTable* table = g_allocationTrackingTable;
    if (TrackingOff() || table == nullptr) return;
    // Read once, so all lines of one report share a format even if the mode changes meanwhile.
    const bool secondFormat = Tracking_GetMode() == kTrackingModeSecondFormat;
    for (int32_t kind = 0; kind < kTrackingKindCount; ++kind) {
        uint64_t sum = 0;
        // The buckets are read one after another, so while other threads count, the sum is not a
        // snapshot of one moment.
        for (const TrackingCell& cell : table->kinds[kind]) sum += cell.value.load(std::memory_order_relaxed);
        if (sum == 0) continue;
        char message[kLeakReportBuffer];
        if (secondFormat)
            std::snprintf(message, sizeof message, "Leak check: %llu tracked allocations of kind '%s' are still live",
                          static_cast<unsigned long long>(sum), Tracking_KindName(kind));
        else
            std::snprintf(message, sizeof message, "Tracked allocations of kind '%s' leaked: %llu",
                          Tracking_KindName(kind), static_cast<unsigned long long>(sum));
        LogRecord record;
        record.message = message;
        record.file = __FILE__;
        record.line = kLeakReportLine;
        record.kind = kLeakReportType;
        LogReport(record);
    }
}

int64_t Tracking_Reset() {
    AllocationTrackingTable* table = g_allocationTrackingTable;
    if (TrackingOff() || table == nullptr) return 0;
    // Must come before the clearing loops, which erase the counts it prints.
    Tracking_ReportLeaks();
    for (auto& row : table->kinds)
        for (TrackingCell& cell : row) cell.value.exchange(0, std::memory_order_relaxed);
    for (auto& row : table->further)
        for (TrackingCell& cell : row) cell.value.exchange(0, std::memory_order_relaxed);
    uint64_t sum = 0;
    // After three adds, this reset and a second one both answer 3.
    for (const TrackingCell& cell : table->recorded) sum += cell.value.load(std::memory_order_relaxed);
    return static_cast<int64_t>(sum);
}

}  // namespace orrery
