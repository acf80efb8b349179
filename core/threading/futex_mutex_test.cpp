/*
 * Follows the mutex word on a single thread through lock, unlock and try-lock, so no call here has
 * to sleep.
 */
#include "core/threading/futex_mutex.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

TEST(FutexMutex, UncontendedLockUnlockLeavesTheWordFree) {
    FutexMutex mutex;
    FutexMutex_Lock(&mutex);
    EXPECT_EQ(mutex.word.load(), 1u);
    FutexMutex_Unlock(&mutex);
    EXPECT_EQ(mutex.word.load(), 0u);
}

TEST(FutexMutex, TryLockTakesOnlyAFreeWordAndLeavesOthersUnchanged) {
    for (uint32_t start : {0u, 1u, 2u}) {
        FutexMutex mutex;
        // Storing the word directly reaches state 2, held with waiters, without a second thread.
        mutex.word.store(start);
        EXPECT_EQ(FutexMutex_TryLock(&mutex), start == 0) << start;
        EXPECT_EQ(mutex.word.load(), start == 0 ? 1u : start) << start;
    }
}

}  // namespace
}  // namespace orrery
