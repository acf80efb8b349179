#include "core/threading/instance_id_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/platform.h"
#include "services/logging/log_report.h"
#include "services/jobs/main_thread.h"

namespace orrery {
namespace {

uint64_t State() { return InstanceIdLock_Lock()->state.load(); }

// Runs the body on a fresh thread that is not the main thread.
template <class F>
void OnWorker(F body) {
    std::thread worker(body);
    worker.join();
}

// Makes the test thread the engine's main thread for one test.
class MainThreadScope {
public:
    MainThreadScope() : saved_(MainThreadId.load()) { MainThread_Record(); }
    ~MainThreadScope() { MainThreadId.store(saved_); }

private:
    uint64_t saved_;
};

TEST(InstanceIdLock, WriteInsideReadOnAWorkerLogsAndStaysAReader) {
    OnWorker([] {
        LogCapture log;
        EXPECT_EQ(InstanceIdLock_ReadEnter(), 1u);
        EXPECT_EQ(State(), 1u);
        EXPECT_EQ(InstanceIdLock_WriteEnter(), 2u);
        EXPECT_EQ(State(), 1u);  // no upgrade
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, 123);
        EXPECT_EQ(log.Entries()[0].kind, kLogKindError);
        InstanceIdLock_ReadLeave();
        EXPECT_EQ(State(), 1u);
        InstanceIdLock_ReadLeave();
        EXPECT_EQ(State(), 0u);  // the read side released once
        EXPECT_EQ(InstanceIdLock_Depth(), 0u);
    });
}

TEST(InstanceIdLock, ReadInsideWriteCountsDepthOnly) {
    OnWorker([] {
        LogCapture log;
        EXPECT_EQ(InstanceIdLock_WriteEnter(), 1u);
        EXPECT_EQ(State(), kRwLockOneWriter);
        EXPECT_EQ(InstanceIdLock_ReadEnter(), 2u);
        EXPECT_EQ(InstanceIdLock_WriteEnter(), 3u);  // nested writer
        EXPECT_EQ(State(), kRwLockOneWriter);
        InstanceIdLock_ReadLeave();
        InstanceIdLock_ReadLeave();
        EXPECT_TRUE(InstanceIdLock_IsWriteHeldByCurrentThread());
        InstanceIdLock_ReadLeave();
        EXPECT_EQ(State(), 0u);
        EXPECT_FALSE(InstanceIdLock_IsWriteHeldByCurrentThread());
        EXPECT_EQ(log.Count(), 0u);
    });
}

TEST(InstanceIdLock, MainThreadTakesOnlyTheWriteSide) {
    MainThreadScope main;
    EXPECT_EQ(InstanceIdLock_ReadEnter(), 1u);
    EXPECT_EQ(State(), 0u);
    InstanceIdLock_ReadLeave();
    EXPECT_EQ(State(), 0u);
    EXPECT_EQ(InstanceIdLock_WriteEnter(), 1u);
    EXPECT_EQ(State(), kRwLockOneWriter);
    InstanceIdLock_ReadLeave();
    EXPECT_EQ(State(), 0u);
}

// The main thread, reading without the lock, must not take a worker's write
// hold for its own when it leaves.
TEST(InstanceIdLock, MainThreadLeaveNeverReleasesAWorkersWriteSide) {
    MainThreadScope main;
    InstanceIdLock_ReadEnter();
    std::atomic<int> step{0};
    std::thread worker([&] {
        InstanceIdLock_WriteEnter();
        step = 1;
        while (step.load() != 2) Platform_ThreadYield();
        InstanceIdLock_ReadLeave();
    });
    while (step.load() != 1) Platform_ThreadYield();
    {
        LogCapture log;
        InstanceIdLock_WriteEnter();  // inside its read entry: refused, counted
        EXPECT_EQ(log.Count(), 1u);
    }
    InstanceIdLock_ReadLeave();
    InstanceIdLock_ReadLeave();
    EXPECT_EQ(State(), kRwLockOneWriter);  // still the worker's
    step = 2;
    worker.join();
    EXPECT_EQ(State(), 0u);
}

}  // namespace
}  // namespace orrery
