#include "core/allocation_tracking.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace orrery {
namespace {

// Threads adding and removing in the same buckets at once lose no count:
// each ends with as many adds as removes, plus a known remainder.
TEST(AllocationTrackingThreads, ConcurrentAddsAndRemovesBalance) {
    AllocationTracking_CreateTable();
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kRounds; ++i) {
                const void* pointer = reinterpret_cast<const void*>(static_cast<uintptr_t>(0x1000 + (i % 64) * 16));
                Tracking_Add(pointer, 4);
                if (i % 4 != 0 || t % 2 == 0) Tracking_Remove(pointer, 4);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    uint64_t live = 0;
    for (const TrackingCell& cell : g_allocationTrackingTable->kinds[4]) live += cell.value.load();
    // Odd threads keep every fourth allocation.
    EXPECT_EQ(live, uint64_t{kThreads / 2} * (kRounds / 4));
    AllocationTracking_DestroyTable();
}

}  // namespace
}  // namespace orrery
