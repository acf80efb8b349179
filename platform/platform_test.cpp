/*
 * Checks the operating-system layer one call at a time: address waits, thread-local slots, thread
 * ids, the clock and the error record. The tests share no state. Where a second thread is needed
 * it is joined before its results are read, so plain variables can carry them back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/platform.h"

namespace orrery {
namespace {

TEST(AddressWait, ChangedValueReturnsAtOnceForEverySize) {
    uint8_t v1 = 1;
    uint16_t v2 = 2;
    uint32_t v4 = 4;
    uint64_t v8 = 0x100000000ull;  // differs from the compare value only in the high word
    const uint8_t c1 = 0;
    const uint16_t c2 = 0;
    const uint32_t c4 = 0;
    const uint64_t c8 = 0;
    // The infinite timeout is deliberate: a wait that missed the difference would hang here
    // instead of passing by timing out. For the 8-byte case the low words are both 0, so comparing
    // just 32 bits would block.
    EXPECT_TRUE(Platform_WaitOnAddress(&v1, &c1, 1, kPlatformInfinite));
    EXPECT_TRUE(Platform_WaitOnAddress(&v2, &c2, 2, kPlatformInfinite));
    EXPECT_TRUE(Platform_WaitOnAddress(&v4, &c4, 4, kPlatformInfinite));
    EXPECT_TRUE(Platform_WaitOnAddress(&v8, &c8, 8, kPlatformInfinite));
}

TEST(AddressWait, UnchangedValueTimesOut) {
    uint32_t value = 7;
    const uint32_t compare = 7;
    // False means the 10 ms ran out with the value still 7; true would tell the caller to look at
    // the value again.
    EXPECT_FALSE(Platform_WaitOnAddress(&value, &compare, sizeof value, 10));
}

TEST(AddressWait, WakeWithoutWaiterIsHarmless) {
    uint32_t value = 0;
    Platform_WakeByAddressSingle(&value);
    Platform_WakeByAddressAll(&value);
    SUCCEED();
}

TEST(ThreadLocalStorage, SlotsArePerThread) {
    const uint32_t slot = Platform_TlsAlloc();
    ASSERT_NE(slot, kPlatformTlsInvalid);
    int mine = 1;
    ASSERT_TRUE(Platform_TlsSetValue(slot, &mine));

    // Starts as a non-null pointer, so the null expected below can only come from the slot read in
    // the other thread.
    void* seenByOther = &mine;
    int theirs = 2;
    void* otherAfterSet = nullptr;
    std::thread other([&] {
        seenByOther = Platform_TlsGetValue(slot);
        Platform_TlsSetValue(slot, &theirs);
        otherAfterSet = Platform_TlsGetValue(slot);
    });
    other.join();

    EXPECT_EQ(seenByOther, nullptr);  // a new thread starts with null
    EXPECT_EQ(otherAfterSet, &theirs);
    EXPECT_EQ(Platform_TlsGetValue(slot), &mine);  // untouched by the other thread
    EXPECT_TRUE(Platform_TlsFree(slot));
}

TEST(ThreadLocalStorage, InvalidSlotIsRefused) {
    EXPECT_EQ(Platform_TlsGetValue(kPlatformTlsInvalid), nullptr);
    EXPECT_FALSE(Platform_TlsSetValue(kPlatformTlsInvalid, nullptr));
    EXPECT_FALSE(Platform_TlsFree(kPlatformTlsInvalid));
}

TEST(Thread, IdsAreNonZeroAndDistinct) {
    const uint32_t mine = Platform_CurrentThreadId();
    uint32_t theirs = 0;
    std::thread([&] { theirs = Platform_CurrentThreadId(); }).join();
    EXPECT_NE(mine, 0u);
    EXPECT_NE(theirs, 0u);
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(mine, Platform_CurrentThreadId());
}

TEST(Clock, CounterIsMonotonic) {
    EXPECT_GT(Platform_CounterFrequency(), 0);
    const int64_t first = Platform_QueryCounter();
    const int64_t second = Platform_QueryCounter();
    // Two reads close together may fall on the same tick, so equal values are accepted.
    EXPECT_LE(first, second);
}

TEST(PlatformError, RecordHoldsCallSite) {
    PlatformErrorRecord record{};
    PlatformError_Set(&record, "file.cpp", "open", 12, 2);
    EXPECT_STREQ(record.sourceFile, "file.cpp");
    EXPECT_STREQ(record.function, "open");
    EXPECT_EQ(record.line, 12);
    EXPECT_EQ(record.status, 2);
    PlatformError_Set(nullptr, "file.cpp", "open", 12, 2);  // no record: nothing written
}

}  // namespace
}  // namespace orrery
