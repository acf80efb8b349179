#include "core/lockfree/handle_entry_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace orrery {
namespace {

// Threads acquire entries, mark them as theirs through the target, and
// release them. An entry handed to two threads at once shows as a target
// that another thread overwrote; a handle taken before a release must never
// match the entry's version again.
TEST(HandleEntryPoolThreads, NoEntryIsHeldTwiceAndReleasedHandlesStayStale) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    HandleEntryPool pool;
    HandleEntryPool_Init(&pool, 92);
    std::atomic<int> sharedEntries{0};
    std::atomic<int> staleMatches{0};
    std::vector<std::thread> threads;
    std::vector<int> marks(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            HandleEntry* held[3];
            uint32_t versions[3];
            for (int r = 0; r < kRounds; ++r) {
                const int n = 1 + r % 3;
                for (int k = 0; k < n; ++k) {
                    held[k] = HandleEntryPool_Acquire(&pool);
                    void* expected = nullptr;
                    if (!held[k]->target.compare_exchange_strong(expected, &marks[t])) sharedEntries.fetch_add(1);
                    versions[k] = held[k]->version.load();
                }
                for (int k = 0; k < n; ++k) {
                    if (held[k]->target.load() != &marks[t]) sharedEntries.fetch_add(1);
                    HandleEntryPool_Release(&pool, held[k]);
                    if (held[k]->version.load() == versions[k]) staleMatches.fetch_add(1);
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(sharedEntries.load(), 0);
    EXPECT_EQ(staleMatches.load(), 0);
    HandleEntryPool_Destroy(&pool);
}

}  // namespace
}  // namespace orrery
