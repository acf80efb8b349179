/*
 * Follows the count and wake words of a fresh semaphore through signals and waits on one thread.
 * With no sleeper, no wake-up is granted, so wake must read 0 wherever it is checked.
 */
#include "core/threading/fast_semaphore.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

TEST(FastSemaphore, SignalledUnitsAreTakenWithoutWaiting) {
    FastSemaphore sem;
    FastSemaphore_Signal(&sem, 2);
    FastSemaphore_Wait(&sem);
    EXPECT_TRUE(FastSemaphore_WaitTimeout(&sem, 0));
    EXPECT_EQ(sem.count.load(), 0);
    EXPECT_EQ(sem.wake.load(), 0);
}

TEST(FastSemaphore, IdleSignalsPastTheCapArePulledBack) {
    FastSemaphore sem;
    FastSemaphore_Signal(&sem, 0xFFFF);
    FastSemaphore_Signal(&sem, 0xFFFF);
    EXPECT_EQ(sem.count.load(), 131070);  // at the cap: kept
    FastSemaphore_Signal(&sem, 1);
    EXPECT_EQ(sem.count.load(), 131071);  // old value 131070 does not exceed it
    // Only now is the count before the addition, 131071, above the cap of 131070, so the sum
    // 131072 is replaced by 65535.
    FastSemaphore_Signal(&sem, 1);
    EXPECT_EQ(sem.count.load(), 65535);
    EXPECT_EQ(sem.wake.load(), 0);
}

TEST(FastSemaphore, ZeroTimeoutOnAnEmptySemaphoreLeavesTheCount) {
    FastSemaphore sem;
    EXPECT_FALSE(FastSemaphore_WaitTimeout(&sem, 0));
    // The failed wait took the count to -1 and must add that 1 back, or a later signal would grant
    // a wake-up to nobody.
    EXPECT_EQ(sem.count.load(), 0);
    EXPECT_FALSE(FastSemaphore_WaitTimeout(&sem, 5));
    EXPECT_EQ(sem.count.load(), 0);
    EXPECT_EQ(sem.wake.load(), 0);
}

TEST(FastSemaphore, SignalOfZeroChangesNothing) {
    FastSemaphore sem;
    FastSemaphore_Signal(&sem, 0);
    EXPECT_EQ(sem.count.load(), 0);
    EXPECT_FALSE(FastSemaphore_WaitTimeout(&sem, 0));
}

}  // namespace
}  // namespace orrery
