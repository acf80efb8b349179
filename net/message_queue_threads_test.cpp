/*
 * Stresses one channel with concurrent posts while the test's own thread consumes, using the tag
 * to tell which producer sent a message and where it stands in that producer's sequence.
 */
#include "net/message_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace orrery {
namespace {

// Eight producers post while one consumer takes: every message arrives
// exactly once, and each producer's messages arrive in its own order.
TEST(MessageQueueThreads, EightProducersOneConsumer) {
    constexpr int kProducers = 8;
    constexpr int kPerProducer = 20000;
    MessageChannel channel;
    MessageChannel_Init(&channel);
    HandleEntryPool pool;
    HandleEntryPool_Init(&pool, 1);
    HandleEntry* entry = HandleEntryPool_Acquire(&pool);

    std::atomic<int> started{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            MessageSender sender{entry, &channel};
            started.fetch_add(1);
            // Each producer spins here until all eight have started, so that their posts overlap.
            while (started.load() < kProducers) {
            }
            for (int i = 0; i < kPerProducer; ++i) {
                // Message 5 of producer 3 gets the tag 0x300000005; the consumer splits it again
                // at bit 32.
                const uint64_t tag = (static_cast<uint64_t>(p) << 32) | static_cast<uint32_t>(i);
                MessageQueue_Post(&sender, tag, &i, sizeof i);
            }
        });
    }
    std::vector<int> next(kProducers, 0);
    int received = 0;
    bool ordered = true;
    while (received < kProducers * kPerProducer) {
        MessagePayload* payload = MessageChannel_Take(&channel);
        // Null may mean an empty queue or a node not linked yet, so the consumer retries until it
        // has counted 160000 messages.
        if (payload == nullptr) continue;
        const int p = static_cast<int>(payload->tag >> 32);
        const int i = static_cast<int>(payload->tag & 0xFFFFFFFFu);
        int body = -1;
        std::memcpy(&body, MessagePayload_Bytes(payload), sizeof body);
        ordered = ordered && p < kProducers && i == next[p] && body == i;
        // Advances even after a mismatch, so next[p] ends as the number of messages received from
        // p.
        if (p < kProducers) ++next[p];
        ++received;
        MessagePayload_Free(payload);
    }
    // Joined before the channel is destroyed, since a producer may still be returning from its
    // last post when that message is taken.
    for (std::thread& t : producers) t.join();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(nullptr, MessageChannel_Take(&channel));
    for (int p = 0; p < kProducers; ++p) EXPECT_EQ(kPerProducer, next[p]);
    MessageChannel_Destroy(&channel);
    HandleEntryPool_Destroy(&pool);
}

}  // namespace
}  // namespace orrery
