/*
 * Checks the channel's queues, ownership flags and lookups without any network. The channels here
 * are made without a worker, so whatever a test sends stays in the outbound queue, where its
 * fields can be read directly. Answers are imitated by pushing messages straight into the inbound
 * queue. Except in the wake test, a single thread touches the channel, so the tests use the queues
 * without taking the mutex.
 */
#include "net/transfer_channel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/platform.h"

namespace orrery {
namespace {

// A channel without a worker: what is sent stays in the outbound queue.
struct ChannelFixture : ::testing::Test {
    void SetUp() override {
        // One text of 5 bytes and one of 35, so that both a short and a long string are stored and
        // read back.
        const char* texts[] = {"alpha", "a text longer than thirty-one bytes"};
        channel = TransferChannel_Create(nullptr, texts, 2, false);
        ASSERT_NE(channel, nullptr);
    }
    // Runs even when the assertion in SetUp failed; Destroy accepts the null pointer left then.
    void TearDown() override { TransferChannel_Destroy(channel); }
    // Owned is 0, so tests can pass stack arrays that the channel must not release.
    void PushInbound(uint32_t length, void* data) {
        const ChannelMessage message{length, 0, 0, data};
        ChannelQueue_PushBack(&channel->inbound, &message);
    }
    TransferChannel* channel = nullptr;
};

TEST_F(ChannelFixture, TextsByIndexWithTheirByteLengths) {
    // A value no lookup here returns, so a length left unwritten would show.
    uint32_t length = 99;
    const char* text = TransferChannel_GetText(channel, 1, &length);
    // Equal pointers prove that the channel hands out its own string and not a copy.
    EXPECT_EQ(text, ShortString_CStr(channel->texts.data[1]));
    EXPECT_EQ(length, 35u);
    EXPECT_STREQ(text, "a text longer than thirty-one bytes");
    EXPECT_STREQ(TransferChannel_GetText(channel, 0, &length), "alpha");
    EXPECT_EQ(length, 5u);
    // 2 is the first index past the two texts; the largest 32-bit value would slip through a
    // signed comparison.
    for (uint32_t index : {2u, 0xFFFFFFFFu}) {
        length = 99;
        EXPECT_EQ(TransferChannel_GetText(channel, index, &length), nullptr);
        EXPECT_EQ(length, 0u);
    }
}

// Different values in the two counters make the crossed order visible: the first output is
// counter2, the second counter1.
TEST_F(ChannelFixture, CountersComeOutSwapped) {
    channel->counter1 = 11;
    channel->counter2 = 22;
    uint64_t a = 0, b = 0;
    TransferChannel_GetCounters(channel, &a, &b);
    EXPECT_EQ(a, 22u);
    EXPECT_EQ(b, 11u);
}

TEST_F(ChannelFixture, SendModesQueueInOrder) {
    char copied[4] = {'a', 'b', 'c', 'd'};
    // Allocated under the channel's data label because the channel will release it under that
    // label.
    auto* taken = static_cast<char*>(MemoryLabel_Allocate(3, 16, kChannelDataLabel, __FILE__, __LINE__));
    char borrowed[2] = {'x', 'y'};
    TransferChannel_Send(channel, copied, 4, kChannelSendCopy);
    std::memset(copied, 0, sizeof copied);  // the copy is what goes out
    TransferChannel_Send(channel, taken, 3, kChannelSendTake);
    // TearDown destroys the channel after this array has gone out of scope, so owned must be 0 for
    // it to stay untouched.
    TransferChannel_Send(channel, borrowed, 2, kChannelSendBorrow);
    ASSERT_EQ(channel->outbound.count, 3u);
    // Index 0 is the front of the queue, the message the worker would take first.
    const ChannelMessage& first = TransferFifo_At(&channel->outbound, 0);
    EXPECT_EQ(first.length, 4u);
    EXPECT_EQ(first.reserved, 0u);
    EXPECT_EQ(first.owned, 1);
    EXPECT_NE(first.data, static_cast<void*>(copied));
    EXPECT_EQ(std::memcmp(first.data, "abcd", 4), 0);
    const ChannelMessage& second = TransferFifo_At(&channel->outbound, 1);
    EXPECT_EQ(second.length, 3u);
    EXPECT_EQ(second.owned, 1);
    EXPECT_EQ(second.data, static_cast<void*>(taken));
    const ChannelMessage& third = TransferFifo_At(&channel->outbound, 2);
    EXPECT_EQ(third.length, 2u);
    EXPECT_EQ(third.owned, 0);
    EXPECT_EQ(third.data, static_cast<void*>(borrowed));
    // Destroying the channel frees the copy and the taken buffer (ASan
    // reports a leak otherwise) and leaves the borrowed one alone.
}

TEST_F(ChannelFixture, SendsThatQueueNothing) {
    TransferChannel_Send(channel, nullptr, 8, kChannelSendTake);  // no bytes behind the length
    TransferChannel_Send(channel, nullptr, 8, kChannelSendCopy);
    EXPECT_EQ(channel->outbound.count, 0u);
    TransferChannel_Send(channel, nullptr, 0, kChannelSendCopy);  // an empty message is one
    EXPECT_EQ(channel->outbound.count, 1u);
    // With no worker to wake, this only sets the flag. The send that follows has valid data, so
    // the flag alone must stop it and the count stays at 1.
    TransferChannel_Close(channel);
    char data[1] = {1};
    TransferChannel_Send(channel, data, 1, kChannelSendCopy);
    EXPECT_EQ(channel->outbound.count, 1u);
    EXPECT_EQ(channel->closed.load(), 1);
}

TEST_F(ChannelFixture, ReceiveTakesTheFrontAndResetsTheStart) {
    // Starts at 7 to show that an empty receive writes 0.
    uint32_t length = 7;
    EXPECT_EQ(TransferChannel_Receive(channel, &length), nullptr);
    EXPECT_EQ(length, 0u);
    char a[1], b[2];
    PushInbound(1, a);
    PushInbound(2, b);
    EXPECT_EQ(TransferChannel_Receive(channel, &length), static_cast<void*>(a));
    EXPECT_EQ(length, 1u);
    // The first pop moves the start from 0 to 1 and leaves one message. The second empties the
    // queue, and the start goes back to 0.
    EXPECT_EQ(channel->inbound.start, 1u);
    EXPECT_EQ(TransferChannel_Receive(channel, &length), static_cast<void*>(b));
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(channel->inbound.start, 0u);
    EXPECT_EQ(channel->inbound.count, 0u);
    length = 7;
    EXPECT_EQ(TransferChannel_Receive(channel, &length), nullptr);
    EXPECT_EQ(length, 0u);
}

// Each send releases the wake semaphore by one: a thread waiting on it
// wakes once per send.
TEST_F(ChannelFixture, EachSendWakesOneWaiter) {
    std::atomic<int> woken{0};
    // Stands in for the worker but only waits on the semaphore and never pops, so the three
    // messages are still queued at the end.
    std::thread waiter([&] {
        for (int i = 0; i < 3; ++i) {
            WaiterSemaphore_Wait(&channel->wake);
            woken.fetch_add(1);
        }
    });
    char data[1] = {0};
    // Each round first waits until the thread is asleep on the semaphore, then sends, then waits
    // for the count to reach i + 1. Without the first wait, a release could come before the thread
    // sleeps and the test would not cover waking it.
    for (int i = 0; i < 3; ++i) {
        while (channel->wake.waiting.load() != 1) Platform_ThreadYield();
        TransferChannel_Send(channel, data, 1, kChannelSendBorrow);
        while (woken.load() != i + 1) Platform_ThreadYield();
    }
    waiter.join();
    EXPECT_EQ(channel->outbound.count, 3u);
}

TEST(TransferChannelTest, DestroyingNullDoesNothing) { TransferChannel_Destroy(nullptr); }

TEST(TransferChannelTest, StatusIsZeroBeforeAnyTransferAndWhenTheQueryFails) {
    TransferChannel* channel = TransferChannel_Create(nullptr, nullptr, 0, false);
    EXPECT_EQ(TransferChannel_GetStatus(channel), 0);
    TransferHandle handle = channel->handle;
    // A null handle makes the library's query fail, which must come out as 0.
    channel->handle = nullptr;
    EXPECT_EQ(TransferChannel_GetStatus(channel), 0);
    // Put back so that Destroy releases the real handle.
    channel->handle = handle;
    TransferChannel_Destroy(channel);
}

}  // namespace
}  // namespace orrery
