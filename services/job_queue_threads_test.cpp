// Fences over the worker pool: waits return after the job, callbacks run
// once, and dependencies hold a job back until their fence completes.
#include "services/job_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "services/main_thread_queue.h"

namespace orrery {
namespace {

// The jobs and callbacks are captureless lambdas, which convert to plain function pointers, so
// their state arrives through the void pointer.
TEST(JobQueueThreads, WaitReturnsAfterTheJobAndCallbacksRunOnce) {
    JobSystem* system = JobSystem_Create(4);
    constexpr int kJobs = 200;
    std::vector<std::atomic<int>> done(kJobs);
    std::atomic<int> callbacks{0};
    std::vector<JobFence> fences;
    for (int i = 0; i < kJobs; ++i) {
        done[i].store(0);
        fences.push_back(JobQueue_Schedule(
            system, {[](void* p) { static_cast<std::atomic<int>*>(p)->store(1); }}, &done[i], nullptr));
        JobFence_OnComplete(
            nullptr, [](void* p) { static_cast<std::atomic<int>*>(p)->fetch_add(1); }, &callbacks,
            fences.back());
    }
    for (int i = 0; i < kJobs; ++i) {
        JobFence_Wait(system, fences[i], 1);
        EXPECT_TRUE(JobFence_IsComplete(fences[i]));
        EXPECT_EQ(done[i].load(), 1);
    }
    // A wait can return before that job's callback has run, because waiters are woken first.
    // Destroying the pool joins its workers, so the count below is final.
    JobSystem_Destroy(system);
    EXPECT_EQ(callbacks.load(), kJobs);
}

TEST(JobQueueThreads, DependencyHoldsTheJobUntilSignalled) {
    JobSystem* system = JobSystem_Create(2);
    JobFence gate = JobFence_CreatePending();
    std::atomic<int> ran{0};
    JobFence fence = JobQueue_Schedule(system, {[](void* p) { static_cast<std::atomic<int>*>(p)->store(1); }},
                                       &ran, &gate);
    // A held job is not in the pool's queue, so the pool goes idle while the job is still waiting
    // for the gate.
    JobSystem_WaitIdle(system);
    EXPECT_EQ(ran.load(), 0);
    EXPECT_FALSE(JobFence_IsComplete(fence));
    std::thread signaller([&] { JobFence_Signal(gate); });
    JobFence_Wait(system, fence, 1);
    // Signalling queues the held job from this thread, which may still be inside the pool when the
    // wait returns, so it is joined before the pool is destroyed.
    signaller.join();
    EXPECT_EQ(ran.load(), 1);
    // Completing through the global scheduler table waits the same way.
    JobFence_Complete(JobScheduler_Global(), fence, 1);
    JobSystem_Destroy(system);
}

TEST(MainThreadQueueThreads, PostsFromWorkersRunOnTheDrainingThreadInOrder) {
    // Static, so that the captureless lambda can reach it. Only the thread that drains the queue
    // appends to it.
    static std::vector<int> seen;
    seen.clear();
    std::thread poster([] {
        for (intptr_t i = 0; i < 100; ++i)
            MainThread_Post([](void* a) { seen.push_back(static_cast<int>(reinterpret_cast<intptr_t>(a))); },
                            reinterpret_cast<void*>(i));
    });
    poster.join();
    // Nothing has run until here: this thread drains the values 0 to 99 in posting order.
    MainThreadQueue_RunPending();
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
}

}  // namespace
}  // namespace orrery
