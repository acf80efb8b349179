/*
 * Checks how query batches are merged into the shared fence, completed and rejected. The fixture
 * replaces the global scheduler's complete function and the scheduling service with fakes that
 * record ids, number the batches from 1 and can fail on request. Both the scheduler and the fence
 * are process-wide, so the fixture resets them around each test.
 */
#include "simulation/sim_query_jobs.h"

#include <gtest/gtest.h>

#include <vector>

namespace orrery {
namespace {

std::vector<uint32_t> g_completed;
uint32_t g_nextId = 1;
// Indexed by g_nextId, which starts at 1, so a test can schedule at most seven batches.
int g_jobs[8];
bool g_failNext = false;
std::vector<int32_t> g_lastA7;

class SimQueryJobsTest : public ::testing::Test {
protected:
    ScopedHooks<SimQueryJobServices> jobServices{g_simQueryJobServices, SimQueryJobServices{}};
    // Copies the whole scheduler, so that the destructor can undo the replaced function.
    SimQueryJobsTest() : previous(*JobScheduler_Global()) {
        g_completed.clear();
        g_lastA7.clear();
        g_nextId = 1;
        g_failNext = false;
        QueryJobFence = {};
        JobScheduler_Global()->complete = [](JobScheduler*, JobFence fence, int32_t mode) {
            EXPECT_EQ(mode, 0);
            g_completed.push_back(fence.id);
        };
        for (auto& function : jobServices.Edit().functions) function = [](void*) {};
        jobServices.Edit().scheduleJob = [](JobFence* out, uint64_t, uint64_t, int32_t, uint64_t, int32_t,
                                               int32_t a7, const SimQueryJobDescriptor* descriptor) {
            g_lastA7.push_back(a7);
            // A failing batch reports through the descriptor's error record and leaves *out
            // untouched.
            if (g_failNext) {
                static int exception;
                descriptor->error->exception = reinterpret_cast<ScriptObject*>(&exception);
                return;
            }
            *out = {&g_jobs[g_nextId], g_nextId, 0};
            ++g_nextId;
        };
    }
    ~SimQueryJobsTest() override {
        *JobScheduler_Global() = previous;
        QueryJobFence = {};
    }
    JobScheduler previous;
};

TEST_F(SimQueryJobsTest, TwoBatchesCompleteTogetherAndThenTheFenceIsZero) {
    JobFence first{}, second{};
    ScriptError error{};
    ASSERT_TRUE(SimQuery_Schedule(0, 1, 2, 3, 4, 6, 7, &first, &error));
    EXPECT_EQ(QueryJobFence.job, first.job);  // the first batch is the fence itself
    ASSERT_TRUE(SimQuery_Schedule(1, 1, 2, 3, 4, 6, 7, &second, &error));
    EXPECT_EQ(second.id, 2u);
    EXPECT_TRUE(JobFence_IsCombined(QueryJobFence));
    SimQuery_CompletePending();
    // Completing the combined fence reaches both batches, in the order they were scheduled.
    EXPECT_EQ(g_completed, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(QueryJobFence.job, nullptr);
    EXPECT_EQ(QueryJobFence.id, 0u);
    SimQuery_CompletePending();  // nothing pending: nothing called
    EXPECT_EQ(g_completed.size(), 2u);
}

TEST_F(SimQueryJobsTest, AFailedSchedulingLeavesTheFence) {
    // out starts with a job and an id, so the null check below proves that a failure clears it.
    JobFence first{}, out{&g_jobs[0], 9, 0};
    ScriptError error{};
    ASSERT_TRUE(SimQuery_Schedule(2, 0, 0, 0, 0, 0, 0, &first, &error));
    const JobFence before = QueryJobFence;
    g_failNext = true;
    EXPECT_FALSE(SimQuery_Schedule(3, 0, 0, 0, 0, 0, 0, &out, &error));
    EXPECT_NE(error.exception, nullptr);
    EXPECT_EQ(out.job, nullptr);
    EXPECT_EQ(QueryJobFence.job, before.job);
    // Job and id are both compared, since a fence is identified by the pair.
    EXPECT_EQ(QueryJobFence.id, before.id);
    ScriptError none{};
    // Kinds run from 0 to 7. For 8 no job function is looked up, so the scheduler isn't called and
    // the error stays empty.
    EXPECT_FALSE(SimQuery_Schedule(8, 0, 0, 0, 0, 0, 0, &out, &none));  // no such kind
    EXPECT_EQ(none.exception, nullptr);
}

}  // namespace
}  // namespace orrery
