/*
 * Twelve threads share one allocator and record in a separate map which thread holds each smallest
 * unit. A claim marks its units and a release unmarks them before the block goes back, so a unit
 * already marked at claim time means two live blocks overlap. After the threads have given back
 * what they held and are joined, the level counters show whether the freed blocks merged up to the
 * top level.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "core/memory/buddy_block_allocator.h"

namespace orrery {
namespace {

// Threads claim and release blocks at random levels; an ownership map of the
// smallest units catches any block handed out twice or overlapping another.
TEST(BuddyBlockAllocatorThreads, RandomClaimsAndReleasesNeverOverlap) {
    BuddyBlockAllocator a{};
    BuddyBlockAllocator_Init(&a, 90, 16, 1024, 8);  // levels 0..6, 512 smallest units
    const uint64_t units = BuddyBlockAllocator_LevelBlocks(&a, 0);
    // The vector gets its full size here because atomics cannot be moved. The value -1 means
    // unowned, as 0 is a thread's number.
    std::vector<std::atomic<int>> owner(units);
    for (auto& o : owner) o.store(-1);
    std::atomic<int> overlaps{0};
    constexpr int kThreads = 12;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 rng(t + 1);
            struct Held {
                uint32_t block;
                uint8_t level;
            };
            std::vector<Held> held;
            for (int step = 0; step < 4000; ++step) {
                if (held.size() < 6 && (rng() & 1)) {
                    const uint8_t level = static_cast<uint8_t>(rng() % (a.topLevel + 1));
                    uint32_t block = 0;
                    // A refused claim uses up the step and marks nothing.
                    if (!BuddyBlockAllocator_Claim(&a, level, &block)) continue;
                    // Block n of a level starts at unit n << level: block 3 at level 2 covers
                    // units 12 to 15.
                    const uint64_t first = uint64_t{block} << level;
                    for (uint64_t u = first; u < first + (uint64_t{1} << level); ++u) {
                        int expected = -1;
                        if (!owner[u].compare_exchange_strong(expected, t)) overlaps.fetch_add(1);
                    }
                    held.push_back({block, level});
                } else if (!held.empty()) {
                    const size_t i = rng() % held.size();
                    const Held h = held[i];
                    held[i] = held.back();
                    held.pop_back();
                    const uint64_t first = uint64_t{h.block} << h.level;
                    // Unmark before releasing: once released, the block may be claimed by another
                    // thread, whose marks this loop would otherwise wipe or collide with.
                    for (uint64_t u = first; u < first + (uint64_t{1} << h.level); ++u) owner[u].store(-1);
                    BuddyBlockAllocator_Release(&a, h.block, h.level);
                }
            }
            for (const Held& h : held) {
                const uint64_t first = uint64_t{h.block} << h.level;
                for (uint64_t u = first; u < first + (uint64_t{1} << h.level); ++u) owner[u].store(-1);
                BuddyBlockAllocator_Release(&a, h.block, h.level);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(overlaps.load(), 0);
    // Everything merged back into the eight top blocks.
    for (uint32_t k = 0; k < a.topLevel; ++k) EXPECT_EQ(a.levels[k].freeCount.load(), 0) << k;
    EXPECT_EQ(a.levels[a.topLevel].freeCount.load(), 8);
    EXPECT_EQ(a.levels[a.topLevel].words[0], 0xFFu);
    BuddyBlockAllocator_Destroy(&a);
}

}  // namespace
}  // namespace orrery
