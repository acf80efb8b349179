// The process-wide job system in a forked child: the child holds none of the
// parent's workers, and its jobs, count changes and waits still work.
#include "services/jobs/job_system.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace orrery {
namespace {

TEST(JobSystemAfterFork, AChildRunsJobsChangesTheCountAndWaitsWithoutTheParentsWorkers) {
    JobSystem* system = JobSystem_Global();
    // The parent's workers wait for work when the child is made.
    JobSystem_WaitIdle(system);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        static std::atomic<int> ran{0};
        JobSystem_Schedule(system, [](void*) { ran.fetch_add(1); }, nullptr);
        JobSystem_WaitIdle(system);
        JobSystem_SetCount(system, 64);
        JobSystem_Schedule(system, [](void*) { ran.fetch_add(1); }, nullptr);
        JobSystem_WaitIdle(system);
        JobSystem_SetCount(system, 2);
        ::_exit(ran.load() == 2 && JobSystem_WorkerCount(system) == 2 ? 0 : 1);
    }
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 1000 && done == 0; ++i) {
        done = ::waitpid(child, &status, WNOHANG);
        if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the child's jobs did not finish within 10 s";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The parent's workers are its own still.
    static std::atomic<int> parentRan{0};
    JobSystem_Schedule(system, [](void*) { parentRan.fetch_add(1); }, nullptr);
    JobSystem_WaitIdle(system);
    EXPECT_EQ(parentRan.load(), 1);
}

}  // namespace
}  // namespace orrery
