/*
 * Checks the mutex from a single thread, reading its three fields directly after each step, for
 * recursion counting and for layout.
 */
#include "core/threading/recursive_mutex.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace orrery {
namespace {

void ExpectFree(const RecursiveMutex& m) {
    EXPECT_EQ(m.lockWord.load(), 0u);
    EXPECT_EQ(m.owner.load(), 0u);
    EXPECT_EQ(m.recursionCount.load(), 0);
}

TEST(RecursiveMutex, NestedLocksNeedAsManyUnlocks) {
    // Zero skips the inline attempts, so the first lock is taken in the sleeping phase, also by
    // moving the word from 0 to 1.
    for (uint32_t spin : {0u, 1u, 200u}) {
        SCOPED_TRACE(spin);
        RecursiveMutex m;
        RecursiveMutex_Lock(&m, spin);
        EXPECT_EQ(m.lockWord.load(), 1u);
        EXPECT_EQ(m.owner.load(), Platform_CurrentThreadId());
        RecursiveMutex_Lock(&m, spin);
        EXPECT_EQ(m.recursionCount.load(), 1);
        RecursiveMutex_Unlock(&m);
        // Still held after the first of the two unlocks.
        EXPECT_EQ(m.lockWord.load(), 1u);
        EXPECT_EQ(m.owner.load(), Platform_CurrentThreadId());
        EXPECT_EQ(m.recursionCount.load(), 0);
        RecursiveMutex_Unlock(&m);
        ExpectFree(m);
    }
}

TEST(RecursiveMutex, SpinCountZeroOnOwnMutexOnlyCountsRecursion) {
    RecursiveMutex m;
    RecursiveMutex_Lock(&m, 200);
    RecursiveMutex_Lock(&m, 0);
    // The owner check comes before the word is touched; without it this thread would mark the word
    // 2 and sleep on itself.
    RecursiveMutex_Lock(&m, 0);
    EXPECT_EQ(m.recursionCount.load(), 2);
    EXPECT_EQ(m.lockWord.load(), 1u);
    // Two unlocks bring the count from 2 to 0, and the third frees the word.
    for (int i = 0; i < 3; ++i) RecursiveMutex_Unlock(&m);
    ExpectFree(m);
}

TEST(RecursiveMutex, LayoutKeepsLockWordOnItsOwnLine) {
    EXPECT_EQ(alignof(RecursiveMutex), 64u);
    EXPECT_EQ(sizeof(RecursiveMutex), 128u);
}

}  // namespace
}  // namespace orrery
