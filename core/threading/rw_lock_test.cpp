/*
 * Checks the lock word of RwLock64 from a single thread: what uncontended locking and unlocking
 * leave in the packed counts, and that the masks split the 64 bits as the accessors expect.
 */
#include "core/threading/rw_lock.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

uint64_t State(const RwLock64& lock) { return lock.state.load(); }

TEST(RwLock64, UncontendedPathsCountInTheirOwnFields) {
    RwLock64 lock;
    RwLock64_ReadLock(&lock);
    RwLock64_ReadLock(&lock);
    EXPECT_EQ(State(lock), 2u);
    RwLock64_ReadUnlock(&lock);
    RwLock64_ReadUnlock(&lock);
    EXPECT_EQ(State(lock), 0u);

    RwLock64_WriteLock(&lock);
    EXPECT_EQ(State(lock), kRwLockOneWriter);
    RwLock64_WriteUnlock(&lock);
    EXPECT_EQ(State(lock), 0u);
    // No thread ever slept, so neither semaphore was touched.
    EXPECT_EQ(lock.readers.count.load(), 0);
    EXPECT_EQ(lock.writers.count.load(), 0);
}

TEST(RwLock64, FieldAccessorsSplitTheWord) {
    // Three different values, 5, 7 and 3, so a swapped shift or mask shows up as a wrong count.
    const uint64_t word = (5ull << kRwLockWritersShift) | (7ull << kRwLockWaitingShift) | 3ull;
    EXPECT_EQ(RwLock64_Readers(word), 3u);
    EXPECT_EQ(RwLock64_Waiting(word), 7u);
    EXPECT_EQ(RwLock64_Writers(word), 5u);
    // All ones from the OR means that no bit of the word is left outside a field.
    EXPECT_EQ(kRwLockReadersMask | kRwLockWaitingMask | kRwLockWritersMask, ~0ull);
    EXPECT_EQ(kRwLockReadersMask & kRwLockWaitingMask, 0u);
    EXPECT_EQ(kRwLockWaitingMask & kRwLockWritersMask, 0u);
}

}  // namespace
}  // namespace orrery
