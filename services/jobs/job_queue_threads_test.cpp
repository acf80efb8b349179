// Fences over the worker pool: waits return after the job, callbacks run
// once, and dependencies hold a job back until their fence completes.
#include "services/jobs/job_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "services/jobs/main_thread_queue.h"

namespace orrery {
namespace {

// Runs the fence, group and batch functions against real worker threads, with waits and joins
// instead of sleeps, so no check depends on timing. Pending fences act as gates: work that depends
// on one stays back until the test signals it, which makes "not complete yet" a firm check. Jobs
// write into atomics the test owns, so a test must wait for its jobs before those go out of scope.
// The last test covers the main-thread queue, which runs posted calls on the draining thread.
TEST(JobQueueThreads, WaitReturnsAfterTheJobAndCallbacksRunOnce) {
    JobSystem* system = JobSystem_Create(4);
    constexpr int kJobs = 200;
    // Sized once up front, because jobs keep the address of their element and atomics cannot be
    // moved.
    std::vector<std::atomic<int>> done(kJobs);
    std::atomic<int> callbacks{0};
    std::vector<JobFence> fences;
    for (int i = 0; i < kJobs; ++i) {
        done[i].store(0);
        fences.push_back(JobQueue_Schedule(
            system, {[](void* p) { static_cast<std::atomic<int>*>(p)->store(1); }}, &done[i], nullptr));
        // The callback runs here at once if the job has already finished, else on the completing
        // thread, hence the atomic counter.
        JobFence_OnComplete(
            nullptr, [](void* p) { static_cast<std::atomic<int>*>(p)->fetch_add(1); }, &callbacks,
            fences.back());
    }
    for (int i = 0; i < kJobs; ++i) {
        JobFence_Wait(system, fences[i], 1);
        EXPECT_TRUE(JobFence_IsComplete(fences[i]));
        EXPECT_EQ(done[i].load(), 1);
    }
    // A wait covers the job, not its callbacks. Destroying the system drains the queue and joins
    // the workers, so the count read next is final.
    JobSystem_Destroy(system);
    EXPECT_EQ(callbacks.load(), kJobs);
}

TEST(JobQueueThreads, DependencyHoldsTheJobUntilSignalled) {
    JobSystem* system = JobSystem_Create(2);
    JobFence gate = JobFence_CreatePending();
    std::atomic<int> ran{0};
    JobFence fence = JobQueue_Schedule(system, {[](void* p) { static_cast<std::atomic<int>*>(p)->store(1); }},
                                       &ran, &gate);
    // The gated job is not queued yet, so the system counts as idle and this returns instead of
    // hanging.
    JobSystem_WaitIdle(system);
    EXPECT_EQ(ran.load(), 0);
    EXPECT_FALSE(JobFence_IsComplete(fence));
    std::thread signaller([&] { JobFence_Signal(gate); });
    JobFence_Wait(system, fence, 1);
    signaller.join();
    EXPECT_EQ(ran.load(), 1);
    // Completing through the global scheduler table waits the same way.
    JobFence_Complete(JobScheduler_Global(), fence, 1);
    JobSystem_Destroy(system);
}

// Probes are held by unique_ptr so that the address given to the jobs stays valid while the vector
// grows. The -1 tells "completion never ran" from a sum of zero.
struct GroupProbe {
    std::vector<std::atomic<int>> hits;
    std::atomic<int> completions{0};
    std::atomic<int> sumAtCompletion{-1};
    explicit GroupProbe(size_t n) : hits(n) {}
};

void ProbeRun(void* data, uint32_t index) { static_cast<GroupProbe*>(data)->hits[index].fetch_add(1); }
void ProbeComplete(void* data) {
    auto* probe = static_cast<GroupProbe*>(data);
    int sum = 0;
    for (auto& h : probe->hits) sum += h.load();
    // The sum is what the completion itself saw: a group of 5 runs must give 5, and a completion
    // that started early would give less.
    probe->sumAtCompletion.store(sum);
    probe->completions.fetch_add(1);
}

// Groups of runs, chained by dependencies, combined and held in batches: every
// run happens once, the completion sees them all, and the group fence (or the
// combination of them) completes only after the completion.
TEST(JobQueueThreads, GroupsRunAfterTheirDependencyAndCombineIntoOneFence) {
    for (bool batching : {false, true}) {
        jobBatchingEnabled = batching;
        constexpr int kGroups = 64;
        std::vector<std::unique_ptr<GroupProbe>> probes;
        std::vector<JobFence> fences(kGroups);
        JobFence gate = JobFence_CreatePending();
        JobBatch batch;
        JobBatch_Open(&batch);
        for (int g = 0; g < kGroups; ++g) {
            // Group sizes cycle from 1 to 16; g = 20 gives 5 runs.
            probes.push_back(std::make_unique<GroupProbe>(1 + g % 16));
            // Odd groups wait for the gate, even ones may sit in the batch.
            JobSystem_ScheduleWithCombine(&fences[g], ProbeRun, probes.back().get(), 1 + g % 16,
                                          ProbeComplete, g % 2 ? &gate : nullptr, &batch);
        }
        const JobFence all = JobFence_Combine(&batch, fences.data(), kGroups);
        // Holds with batching on or off, since the odd groups still wait for the unsignalled gate.
        EXPECT_FALSE(JobFence_IsComplete(all));
        // Closing also kicks the batch; with batching on, groups held in it would otherwise never
        // start and the wait below would not return.
        JobBatch_Close(&batch);
        std::thread signaller([&] { JobFence_Signal(gate); });
        JobFence_Wait(nullptr, all, 1);
        signaller.join();
        for (int g = 0; g < kGroups; ++g) {
            EXPECT_TRUE(JobFence_IsComplete(fences[g]));
            EXPECT_EQ(probes[g]->completions.load(), 1);
            EXPECT_EQ(probes[g]->sumAtCompletion.load(), 1 + g % 16);
        }
    }
    // The flag is global, so it is cleared for the tests that follow.
    jobBatchingEnabled = false;
    EXPECT_GE(JobBatch_PooledBlockCount(), 1u);
}

TEST(JobQueueThreads, CombiningAnswersEmptyAndSingleFencesDirectly) {
    const JobFence none[2] = {};
    EXPECT_EQ(JobFence_Combine(nullptr, none, 2).job, nullptr);
    const JobFence pending = JobFence_CreatePending();
    const JobFence one[3] = {{}, pending, {}};
    const JobFence combined = JobFence_Combine(nullptr, one, 3);
    // Both fields are compared because a record can be reused under a later generation.
    EXPECT_EQ(combined.job, pending.job);
    EXPECT_EQ(combined.id, pending.id);
    JobFence_Signal(pending);
}

TEST(JobQueueThreads, SettlingASlotWaitsForItsJobUnlessItHoldsTheNewDependency) {
    std::atomic<bool> ran{false};
    JobFence slot;
    Job_Schedule(
        &slot, [](void* flag) { static_cast<std::atomic<bool>*>(flag)->store(true); }, &ran);
    ASSERT_NE(slot.job, nullptr);
    // Settling clears the slot, so the first check needs a copy.
    const JobFence held = slot;
    JobFence_Settle(&slot, true);  // already the new dependency: kept as it is
    EXPECT_EQ(slot.job, held.job);
    JobFence_Settle(&slot, false);
    EXPECT_TRUE(ran.load());
    EXPECT_EQ(slot.job, nullptr);
    JobFence_Settle(&slot, false);  // an empty slot has nothing to settle
}

TEST(MainThreadQueueThreads, PostsFromWorkersRunOnTheDrainingThreadInOrder) {
    // Static because a lambda passed as a plain function pointer cannot capture a local. It needs
    // no lock, as the posted calls run on the draining thread.
    static std::vector<int> seen;
    seen.clear();
    std::thread poster([] {
        for (intptr_t i = 0; i < 100; ++i)
            MainThread_Post([](void* a) { seen.push_back(static_cast<int>(reinterpret_cast<intptr_t>(a))); },
                            reinterpret_cast<void*>(i));
    });
    // Joining first makes sure all 100 posts are queued before the single drain.
    poster.join();
    MainThreadQueue_RunPending();
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
}

}  // namespace
}  // namespace orrery
