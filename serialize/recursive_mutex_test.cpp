/*
 * Checks RecursiveMutex by looking at its fields as well as calling it. Two tests nest locks on
 * one thread, where the lock word moves just between 0 and 1; the third adds a second thread to
 * bring the word to 2.
 */
#include "serialize/recursive_mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/platform.h"

namespace orrery {
namespace {

TEST(RecursiveMutex, NestedLocksNeedAsManyUnlocks) {
    RecursiveMutex m;
    RecursiveMutex_Lock(&m, 200);
    RecursiveMutex_Lock(&m, 200);
    EXPECT_EQ(m.lock.load(), 1u);
    // The first lock is not counted here, so two locks give a recursion of 1.
    EXPECT_EQ(m.recursion.load(), 1);
    EXPECT_EQ(m.owner.load(), Platform_CurrentThreadId());
    RecursiveMutex_Unlock(&m);
    EXPECT_EQ(m.lock.load(), 1u);  // still held
    RecursiveMutex_Unlock(&m);
    EXPECT_EQ(m.lock.load(), 0u);
    EXPECT_EQ(m.owner.load(), 0u);
    EXPECT_EQ(m.recursion.load(), 0);
}

TEST(RecursiveMutex, SpinCountZeroOnAHeldMutexOnlyCounts) {
    RecursiveMutex m;
    RecursiveMutex_Lock(&m, 0);
    EXPECT_EQ(m.lock.load(), 1u);
    RecursiveMutex_Lock(&m, 0);
    EXPECT_EQ(m.recursion.load(), 1);
    RecursiveMutex_Unlock(&m);
    RecursiveMutex_Unlock(&m);
    EXPECT_EQ(m.lock.load(), 0u);
}

TEST(RecursiveMutex, SleeperMarksTheWordAndIsHandedTheLock) {
    RecursiveMutex m;
    RecursiveMutex_Lock(&m, 200);
    std::atomic<bool> got{false};
    std::thread other([&] {
        RecursiveMutex_Lock(&m, 0);  // straight to sleep
        got = true;
        EXPECT_EQ(m.lock.load(), 2u);  // a woken sleeper keeps the word at 2
        RecursiveMutex_Unlock(&m);
    });
    while (m.lock.load() != 2u) Platform_ThreadYield();
    // The loop above waits until the other thread has marked the word, and this thread still holds
    // the lock, so the sleeper cannot have got through yet.
    EXPECT_FALSE(got.load());
    RecursiveMutex_Unlock(&m);
    other.join();
    EXPECT_TRUE(got.load());
    EXPECT_EQ(m.lock.load(), 0u);
    EXPECT_EQ(m.owner.load(), 0u);
}

}  // namespace
}  // namespace orrery
