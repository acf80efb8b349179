/*
 * Races four enqueuing threads against repeated shutdowns and counts completions twice, per
 * descriptor and in total, so a lost request and one completed twice both show up.
 */
#include "objects/request_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace orrery {
namespace {

std::atomic<int> g_completions{0};

void CountCompletion(RequestDescriptor* descriptor, int32_t) {
    static_cast<std::atomic<int>*>(descriptor->context)->fetch_add(1);
    g_completions.fetch_add(1);
}

// Threads enqueue while the main thread shuts the queue down again and
// again: every request lands in a queue that completes it, exactly once.
TEST(RequestQueueThreads, RequestsEnqueuedDuringShutdownAreEachCompletedOnce) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 300;
    std::vector<std::unique_ptr<RequestDescriptor>> descriptors;
    // Sized once and never grown, because each descriptor's context points at its element.
    std::vector<std::atomic<int>> completed(kThreads * kPerThread);
    for (int i = 0; i < kThreads * kPerThread; ++i) {
        descriptors.push_back(std::make_unique<RequestDescriptor>());
        descriptors.back()->completion = &CountCompletion;
        descriptors.back()->context = &completed[i];
    }
    g_completions = 0;
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) RequestQueue_Enqueue(descriptors[t * kPerThread + i].get());
            running.fetch_sub(1);
        });
    while (running.load() > 0) RequestQueue_Shutdown();
    for (std::thread& thread : threads) thread.join();
    // A thread's last enqueue may start a new queue after the loop's final shutdown. This call
    // joins that queue's worker, so its completions, run or cancelled, are counted before the
    // checks below.
    RequestQueue_Shutdown();
    EXPECT_EQ(g_completions.load(), kThreads * kPerThread);
    for (const std::atomic<int>& count : completed) EXPECT_EQ(count.load(), 1);
}

}  // namespace
}  // namespace orrery
