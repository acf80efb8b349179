#include "simulation/sim_query_jobs.h"

#include <gtest/gtest.h>

#include <vector>

namespace orrery {
namespace {

std::vector<uint32_t> completed;
uint32_t nextId = 1;
int jobs[8];
bool failNext = false;
std::vector<int32_t> lastA7;

class SimQueryJobsTest : public ::testing::Test {
protected:
    SimQueryJobsTest() : previous(*JobScheduler_Global()) {
        completed.clear();
        lastA7.clear();
        nextId = 1;
        failNext = false;
        QueryJobFence = {};
        JobScheduler_Global()->complete = [](JobScheduler*, JobFence fence, int32_t mode) {
            EXPECT_EQ(mode, 0);
            completed.push_back(fence.id);
        };
        for (auto& function : simQueryJobServices.functions) function = [](void*) {};
        simQueryJobServices.scheduleJob = [](JobFence* out, uint64_t, uint64_t, int32_t, uint64_t, int32_t,
                                             int32_t a7, const SimQueryJobDescriptor* descriptor) {
            lastA7.push_back(a7);
            if (failNext) {
                static int exception;
                descriptor->error->exception = reinterpret_cast<ScriptObject*>(&exception);
                return;
            }
            *out = {&jobs[nextId], nextId, 0};
            ++nextId;
        };
    }
    ~SimQueryJobsTest() override {
        *JobScheduler_Global() = previous;
        simQueryJobServices = {};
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
    EXPECT_EQ(completed, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(QueryJobFence.job, nullptr);
    EXPECT_EQ(QueryJobFence.id, 0u);
    SimQuery_CompletePending();  // nothing pending: nothing called
    EXPECT_EQ(completed.size(), 2u);
}

TEST_F(SimQueryJobsTest, AFailedSchedulingLeavesTheFence) {
    JobFence first{}, out{&jobs[0], 9, 0};
    ScriptError error{};
    ASSERT_TRUE(SimQuery_Schedule(2, 0, 0, 0, 0, 0, 0, &first, &error));
    const JobFence before = QueryJobFence;
    failNext = true;
    EXPECT_FALSE(SimQuery_Schedule(3, 0, 0, 0, 0, 0, 0, &out, &error));
    EXPECT_NE(error.exception, nullptr);
    EXPECT_EQ(out.job, nullptr);
    EXPECT_EQ(QueryJobFence.job, before.job);
    EXPECT_EQ(QueryJobFence.id, before.id);
    ScriptError none{};
    EXPECT_FALSE(SimQuery_Schedule(8, 0, 0, 0, 0, 0, 0, &out, &none));  // no such kind
    EXPECT_EQ(none.exception, nullptr);
}

}  // namespace
}  // namespace orrery
