#include "objects/request_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace orrery {
namespace {

// Many threads take and release pool A's records at once: no record is ever
// held by two of them, and every stale handle is seen as stale.
TEST(RequestPoolThreads, ARecordIsHeldByOneThreadAtATime) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 4000;
    std::atomic<int> doubleOwners{0};
    std::atomic<int> staleSeenValid{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                RequestRecord* record = RequestPool_TakeRecord();
                // The executor area is free for the holder; a second holder
                // would find the first one's mark.
                auto* mark = reinterpret_cast<std::atomic<uint64_t>*>(&record->executorArea[0]);
                if (mark->exchange(uint64_t(t) + 1) != 0) doubleOwners.fetch_add(1);
                const RequestHandle handle{record, record->version, 0};
                if (!RequestHandle_IsValidHandle(handle)) staleSeenValid.fetch_add(1);
                mark->store(0);
                RequestRecord_Release(record);
                if (RequestHandle_IsValidHandle(handle)) staleSeenValid.fetch_add(1);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(doubleOwners.load(), 0);
    EXPECT_EQ(staleSeenValid.load(), 0);
}

TEST(RequestPoolThreads, ObjectIdsAreDistinctAndNeverZero) {
    constexpr int kThreads = 8;
    constexpr int kIds = 2000;
    std::vector<std::vector<uint64_t>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kIds; ++i) ids[t].push_back(RequestObject_NextId());
        });
    for (std::thread& thread : threads) thread.join();
    std::vector<uint64_t> all;
    for (const auto& list : ids) all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    EXPECT_NE(all.front(), 0u);
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

}  // namespace
}  // namespace orrery
