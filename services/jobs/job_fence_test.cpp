/*
 * Checks how fences are combined and completed, using a scheduler whose routine only records the
 * ids it is given. That record is global because the routine is a plain function pointer and
 * cannot capture the fixture.
 */
#include "services/jobs/job_fence.h"

#include <gtest/gtest.h>

#include <vector>

namespace orrery {
namespace {

std::vector<uint32_t> g_completed;

class JobFenceTest : public ::testing::Test {
protected:
    JobFenceTest() {
        g_completed.clear();
        scheduler.complete = [](JobScheduler*, JobFence fence, int32_t mode) {
            EXPECT_EQ(mode, 0);
            g_completed.push_back(fence.id);
        };
    }
    JobScheduler scheduler;
    int jobs[3] = {};
};

TEST_F(JobFenceTest, CombinedFenceCompletesEveryPartOnce) {
    // The job pointers only have to be non-null and distinct; nothing reads through them.
    const JobFence a{&jobs[0], 1, 0}, b{&jobs[1], 2, 0}, c{&jobs[2], 3, 0};
    const JobFence first[] = {a, b};
    const JobFence ab = JobSystem_CombineFences(&scheduler, first, 2);
    EXPECT_TRUE(JobFence_IsCombined(ab));
    const JobFence second[] = {ab, c};  // a combination combined again
    const JobFence all = JobSystem_CombineFences(&scheduler, second, 2);
    JobFence_Complete(&scheduler, all, 0);
    // Completing all recurses into ab first, giving 1 and 2, then c. The combined fences
    // themselves are not passed to the routine.
    EXPECT_EQ(g_completed, (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(JobFenceTest, NullFencesAreLeftOutAndOneFenceStaysItself) {
    const JobFence a{&jobs[0], 1, 0};
    const JobFence withNull[] = {JobFence{}, a};
    const JobFence one = JobSystem_CombineFences(&scheduler, withNull, 2);
    EXPECT_EQ(one.job, a.job);
    EXPECT_EQ(one.id, 1u);
    EXPECT_FALSE(JobFence_IsCombined(one));
    const JobFence none[] = {JobFence{}, JobFence{}};
    EXPECT_EQ(JobSystem_CombineFences(&scheduler, none, 2).job, nullptr);
    // A null fence does not reach the routine.
    JobFence_Complete(&scheduler, JobFence{}, 0);
    EXPECT_TRUE(g_completed.empty());
}

}  // namespace
}  // namespace orrery
