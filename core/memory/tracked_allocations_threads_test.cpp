/*
 * Races many threads on local lists to check that appends lose no value, leak no chunk and never
 * store past the capacity. Each test first fills a list from one thread up to just before the
 * interesting index, then releases all threads together. Contents and counts are read after the
 * threads are joined, when no append can be in flight.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <atomic>
#include <thread>
#include <vector>

#include "core/memory/tracked_allocations.h"

namespace orrery {
namespace {

constexpr int kThreads = 16;

// Each thread announces itself and then yields until all have arrived, so that the bodies overlap
// instead of running one after another. The join also keeps the captured references valid.
void RunThreads(int count, const std::function<void(int)>& body) {
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < count; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < count) std::this_thread::yield();
            body(t);
        });
    }
    for (std::thread& thread : threads) thread.join();
}

int64_t ChunkBlocks() { return AllocatorHub_LabelStats(kMemoryLabelAllocationTracking).blocks; }

TEST(ChunkedPointerListThreads, AppendsAcrossChunkBoundariesKeepEveryValue) {
    // Which thread wins a slot depends on timing, so the race is repeated with a new list.
    for (int round = 0; round < 20; ++round) {
        const int64_t before = ChunkBlocks();
        ChunkedPointerList list{};
        // Start just below the first boundary so the threads race for chunk 1
        // (indices 4095 and 4096) and then for the chunks after it.
        const uint64_t start = kChunkedPointerListChunkEntries - 3;
        for (uint64_t i = 0; i < start; ++i) ASSERT_TRUE(ChunkedPointerList_Append(&list, nullptr));
        constexpr int kPerThread = 1500;
        RunThreads(kThreads, [&](int t) {
            for (int i = 0; i < kPerThread; ++i) {
                // Values are distinct across threads, since 1500 is below the step of 100000:
                // thread 0 writes 100000 to 101499, thread 1 starts at 200000. A lost or doubled
                // value therefore shows in the sorted comparison.
                ChunkedPointerList_Append(&list, reinterpret_cast<void*>(uintptr_t((t + 1) * 100000 + i)));
            }
        });
        // 4093 + 16 * 1500 = 28093, so the last index, 28092, falls in chunk 6.
        const uint64_t total = start + uint64_t{kThreads} * kPerThread;
        ASSERT_EQ(list.count.load(), total);
        std::vector<uintptr_t> values;
        for (uint64_t i = start; i < total; ++i)
            values.push_back(uintptr_t(ChunkedPointerList_Get(&list, i)));
        std::sort(values.begin(), values.end());
        std::vector<uintptr_t> expected;
        for (int t = 0; t < kThreads; ++t)
            for (int i = 0; i < kPerThread; ++i) expected.push_back(uintptr_t((t + 1) * 100000 + i));
        EXPECT_EQ(values, expected);
        // Every chunk still allocated sits in a slot: losers were installed ahead or freed.
        int installed = 0;
        // May exceed the seven chunks in use, because a losing thread can install its chunk ahead.
        for (const auto& chunk : list.chunks) installed += chunk.load() != nullptr;
        EXPECT_EQ(ChunkBlocks() - before, installed);
        ChunkedPointerList_Destroy(&list);
        EXPECT_EQ(ChunkBlocks(), before);
    }
}

TEST(ChunkedPointerListThreads, ConcurrentAppendsNearCapacityNeverPassIt) {
    ChunkedPointerList list{};
    const uint64_t start = kChunkedPointerListCapacity - 10;
    for (uint64_t i = 0; i < start; ++i) ASSERT_TRUE(ChunkedPointerList_Append(&list, nullptr));
    std::atomic<int> stored{0};
    RunThreads(kThreads, [&](int) {
        // 64 attempts compete for 10 free indices, so 54 must return false, which adds 0 to the
        // sum.
        for (int i = 0; i < 4; ++i) stored += ChunkedPointerList_Append(&list, &list);
    });
    EXPECT_EQ(stored.load(), 10);
    // Refused claims have all been given back by now, so the count rests exactly at the capacity.
    EXPECT_EQ(list.count.load(), kChunkedPointerListCapacity);
    ChunkedPointerList_Destroy(&list);
}

}  // namespace
}  // namespace orrery
