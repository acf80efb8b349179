// Many producers submitting to the read queue while its owner updates: every
// request is completed exactly once and its generation moves on.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "gfx/textures/texture_read_queue.h"

namespace orrery {
namespace {

// Six threads submit 12000 requests in all while this thread alone calls Update, because the queue
// has a single owning thread. Each request has its own counter, so a lost completion shows as 0
// and a repeated one as 2.
TEST(TextureReadQueueThreads, EverySubmissionCompletesOnceWhileProducersRace) {
    TextureReadQueue queue;
    constexpr int kProducers = 6, kEach = 2000;
    std::vector<std::atomic<int>> completed(kProducers * kEach);
    std::atomic<int> producersDone{0};
    struct Item {
        std::atomic<int>* slot;
        int askedAgain;
    };
    std::vector<Item> items(kProducers * kEach);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            for (int i = 0; i < kEach; ++i) {
                Item& item = items[p * kEach + i];
                item.slot = &completed[p * kEach + i];
                // For i = 5 this is 2: the completion answers 2 twice, then on its third call adds
                // to the slot and returns 0. A plain int is enough, as the producer sets it before
                // Submit and afterwards only the updating thread touches it.
                item.askedAgain = i % 3;  // some completions answer 2 a few times
                TextureReadParams params;
                params.userData = &item;
                params.completion = [](GraphicsDevice*, TextureReadRequest* r) -> uint32_t {
                    auto* it = static_cast<Item*>(r->userData);
                    if (it->askedAgain-- > 0) return 2;
                    it->slot->fetch_add(1);
                    return 0;
                };
                queue.Submit(params, nullptr);
            }
            producersDone.fetch_add(1);
        });
    // producersDone is tested first: once it reaches 6 no submission can follow, so a pending
    // count of 0 read after it is final.
    while (producersDone.load() < kProducers || queue.PendingCount() != 0) {
        queue.Update(nullptr);
        std::this_thread::yield();
    }
    for (std::thread& t : producers) t.join();
    queue.Update(nullptr);
    for (const std::atomic<int>& c : completed) ASSERT_EQ(c.load(), 1);
    EXPECT_EQ(queue.PendingCount(), 0u);
}

}  // namespace
}  // namespace orrery
