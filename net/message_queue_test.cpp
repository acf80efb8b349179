/*
 * Exercises the queue from a single thread, so that each state can be set up exactly. The fixture
 * gives every test an initialised channel and a sender whose handle entry has a known version.
 * Some tests go through Post and Take; others push stack nodes into a local MessageQueue and edit
 * its head or tail by hand, to reach states that otherwise need a second thread at the right
 * moment.
 */
#include "net/message_queue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace orrery {
namespace {

class MessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessageChannel_Init(&channel_);
        HandleEntryPool_Init(&pool_, 1);
        entry_ = HandleEntryPool_Acquire(&pool_);
        entry_->version.store(6);
        sender_ = MessageSender{entry_, &channel_};
    }
    void TearDown() override {
        MessageChannel_Destroy(&channel_);
        HandleEntryPool_Destroy(&pool_);
    }
    // Counts the nodes allocated since the channel was last initialised, queued or spent; reusing
    // a node leaves the number unchanged.
    int AllocatedNodes() const {
        int n = 0;
        for (MessageNode* node = channel_.allocated.load(); node != nullptr; node = node->allocatedNext) ++n;
        return n;
    }

    MessageChannel channel_;
    HandleEntryPool pool_;
    HandleEntry* entry_ = nullptr;
    MessageSender sender_{};
};

TEST_F(MessageQueueTest, PostCarriesSenderVersionTagAndBytesInOrder) {
    const uint8_t first[] = {1, 2, 3, 4, 5};
    MessageQueue_Post(&sender_, 0xA1B2C3D4E5F60718ull, first, 5);
    // Changed after the first post but before either message is read: the first must still carry
    // 6, the second 8.
    entry_->version.store(8);
    MessageQueue_Post(&sender_, 7, nullptr, 0);

    // Popped directly rather than through Take, so that the node's word can be checked too.
    MessageNode* node = MessageQueue_Pop(&channel_.queue);
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(kMessageNodeWord, node->word);
    MessagePayload* payload = node->payload;
    EXPECT_EQ(entry_, payload->senderEntry);
    EXPECT_EQ(6, payload->senderVersion);
    EXPECT_EQ(0xA1B2C3D4E5F60718ull, payload->tag);
    EXPECT_EQ(0, std::memcmp(MessagePayload_Bytes(payload), first, 5));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(payload) % 16);
    MessageQueue_Push(&channel_.freeNodes, node);  // hand it back as a consumer would
    MessagePayload_Free(payload);
    // The node stays on the allocated chain, so a pointer left here would be freed again in
    // TearDown.
    node->payload = nullptr;

    // An empty message still has its header.
    MessagePayload* empty = MessageChannel_Take(&channel_);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(8, empty->senderVersion);
    EXPECT_EQ(7u, empty->tag);
    EXPECT_EQ(0, empty->length);
    MessagePayload_Free(empty);
    EXPECT_EQ(nullptr, MessageChannel_Take(&channel_));
}

TEST_F(MessageQueueTest, SpentNodesAreReused) {
    const uint8_t byte = 9;
    for (int i = 0; i < 5; ++i) {
        MessageQueue_Post(&sender_, static_cast<uint64_t>(i), &byte, 1);
        MessagePayload* payload = MessageChannel_Take(&channel_);
        ASSERT_NE(nullptr, payload);
        EXPECT_EQ(static_cast<uint64_t>(i), payload->tag);
        MessagePayload_Free(payload);
    }
    // The first post allocates; each Take returns the node before the next post, so the other four
    // reuse it.
    EXPECT_EQ(1, AllocatedNodes());
}

TEST_F(MessageQueueTest, BadLengthsPostNothing) {
    const uint8_t bytes[4] = {};
    const struct {
        const void* data;
        int32_t length;
    } cases[] = {{bytes, -1}, {bytes, INT32_MIN}, {nullptr, 4}};
    for (const auto& c : cases) MessageQueue_Post(&sender_, 1, c.data, c.length);
    MessageQueue_Post(nullptr, 1, bytes, 4);
    EXPECT_EQ(nullptr, MessageChannel_Take(&channel_));
    // Post checks its arguments before it takes a node, so a rejected call does not allocate one.
    EXPECT_EQ(0, AllocatedNodes());
}

// A producer that has exchanged the tail but not yet linked its node behind
// the last one: the pop gives the head back and answers null until the link
// is stored.
TEST_F(MessageQueueTest, PopWaitsForTheProducersLink) {
    // Stack nodes must stay out of channel_'s allocated chain, whose nodes are released to the
    // heap on destruction.
    MessageNode a{nullptr, 0, nullptr, nullptr};
    MessageNode b{nullptr, 0, nullptr, nullptr};
    MessageQueue queue;
    MessageQueue_Init(&queue);
    EXPECT_EQ(nullptr, MessageQueue_Pop(&queue));
    MessageQueue_Push(&queue, &a);
    queue.tail = reinterpret_cast<uintptr_t>(&b);  // b's producer, halfway
    EXPECT_EQ(nullptr, MessageQueue_Pop(&queue));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&a), queue.head.node);  // restored, unmarked
    // Finishes b's push by hand, so the next pop can move the head on from a to b.
    a.next = &b;
    EXPECT_EQ(&a, MessageQueue_Pop(&queue));
    EXPECT_EQ(&b, MessageQueue_Pop(&queue));
    EXPECT_EQ(nullptr, MessageQueue_Pop(&queue));
    EXPECT_EQ(kLockFreeQueueEmpty, queue.head.node);
}

TEST_F(MessageQueueTest, MarkedHeadReadsAsEmpty) {
    MessageNode a{nullptr, 0, nullptr, nullptr};
    MessageQueue queue;
    MessageQueue_Init(&queue);
    MessageQueue_Push(&queue, &a);
    // Node addresses are aligned to more than 4 bytes, which leaves the two low bits free to hold
    // these marks.
    for (uintptr_t mark : {kLockFreeQueueTakingLast, kLockFreeQueueEmpty}) {
        queue.head.node = reinterpret_cast<uintptr_t>(&a) | mark;
        EXPECT_EQ(nullptr, MessageQueue_Pop(&queue)) << mark;
    }
    // With the mark removed the same node can be taken, so the pops that answered null left the
    // queue intact.
    queue.head.node = reinterpret_cast<uintptr_t>(&a);
    EXPECT_EQ(&a, MessageQueue_Pop(&queue));
}

TEST_F(MessageQueueTest, DestroyFreesWhatIsStillQueued) {
    const uint8_t bytes[100] = {};
    for (int i = 0; i < 3; ++i) MessageQueue_Post(&sender_, 1, bytes, 100);
    MessageChannel_Destroy(&channel_);  // the leak check of the asan build sees the rest
    EXPECT_EQ(nullptr, MessageChannel_Take(&channel_));
    // TearDown destroys the channel a second time, which works because the first call left it
    // initialised and empty.
    EXPECT_EQ(0, AllocatedNodes());
}

}  // namespace
}  // namespace orrery
