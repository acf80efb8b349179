/*
 * Puts pools of real worker threads under load and checks that no work is lost or repeated. One
 * test runs many batches at once and compares what each completion saw with the batch size.
 * Another leaves jobs queued and lets the destroy call drain them, and the last resizes a pool
 * while a second thread keeps scheduling. Records are shared with the workers as raw pointers, so
 * each must outlive the wait or destroy call that ends its use.
 */
#include "services/jobs/job_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace orrery {
namespace {

// Record shared by the items and the completion of one batch; the fields are atomic because items
// may run on several workers at once. itemsSeenAtCompletion starts at -1 so that a completion that
// never ran differs from one that saw 0 items.
struct Batch {
    std::vector<std::atomic<int>> hits;
    std::atomic<int> completions{0};
    std::atomic<int> itemsSeenAtCompletion{-1};
    std::atomic<int> done{0};
    explicit Batch(size_t n) : hits(n) {}
};

TEST(JobSystemThreads, ParallelItemsRunOnceEachThenCompletionSeesThemAll) {
    JobSystem* system = JobSystem_Create(6);
    std::vector<std::unique_ptr<Batch>> batches;
    for (int b = 0; b < 40; ++b) batches.push_back(std::make_unique<Batch>(97));
    for (auto& batch : batches) {
        JobSystem_ScheduleParallel(
            system,
            [](void* r, uint32_t i) {
                auto* batch = static_cast<Batch*>(r);
                batch->hits[i].fetch_add(1);
                // Counted after the hit, so a total of 97 means that every item has made its mark.
                batch->done.fetch_add(1);
            },
            batch.get(), 97,
            [](void* r) {
                auto* batch = static_cast<Batch*>(r);
                batch->itemsSeenAtCompletion = batch->done.load();
                batch->completions.fetch_add(1);
            });
    }
    JobSystem_WaitIdle(system);
    for (auto& batch : batches) {
        for (auto& h : batch->hits) EXPECT_EQ(h.load(), 1);
        EXPECT_EQ(batch->completions.load(), 1);
        EXPECT_EQ(batch->itemsSeenAtCompletion.load(), 97);
    }
    JobSystem_Destroy(system);
}

TEST(JobSystemThreads, SingleJobsAndEmptyBatchesRunBeforeDestroyReturns) {
    JobSystem* system = JobSystem_Create(3);
    std::atomic<int> ran{0};
    for (int i = 0; i < 500; ++i) {
        JobSystem_Schedule(
            system, [](void* r) { static_cast<std::atomic<int>*>(r)->fetch_add(1); }, &ran);
    }
    // With a count of 0 the item function is never needed, hence null; the completion must still
    // run, and its 1000 added to the 500 single jobs gives 1500.
    JobSystem_ScheduleParallel(system, nullptr, &ran, 0,
                               [](void* r) { static_cast<std::atomic<int>*>(r)->fetch_add(1000); });
    JobSystem_Destroy(system);
    EXPECT_EQ(ran.load(), 1500);
}

TEST(JobSystemThreads, ResizingThePoolWhileJobsRunLosesNoJob) {
    JobSystem* system = JobSystem_Create(4);
    std::atomic<int> ran{0};
    constexpr int kJobs = 4000;
    std::atomic<bool> scheduling{true};
    // Scheduling happens on its own thread so that jobs can arrive while the worker count changes.
    std::thread producer([&] {
        for (int i = 0; i < kJobs; ++i)
            JobSystem_Schedule(system, [](void* counter) { static_cast<std::atomic<int>*>(counter)->fetch_add(1); },
                               &ran);
        scheduling = false;
    });
    for (int32_t count : {1, 6, 2, 8, 3}) {
        JobSystem_SetCount(system, count);
        EXPECT_EQ(JobSystem_WorkerCount(system), static_cast<uint32_t>(count));
    }
    // Joined before the wait, since an idle pool proves nothing while more jobs may still be
    // queued.
    producer.join();
    JobSystem_WaitIdle(system);
    EXPECT_EQ(ran.load(), kJobs);
    EXPECT_EQ(JobSystem_QueueCounters(system)->queued.load(), static_cast<uint32_t>(kJobs));
    EXPECT_EQ(JobSystem_QueueCounters(system)->finished.load(), static_cast<uint32_t>(kJobs));
    JobSystem_Destroy(system);
}

}  // namespace
}  // namespace orrery
