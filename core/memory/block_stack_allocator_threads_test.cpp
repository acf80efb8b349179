#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/memory/block_stack_allocator.h"
#include "services/settings/option_store.h"

namespace orrery {
namespace {

TEST(ThreadInstanceQueueThreads, PushesWhileDrainsRun) {
    OptionStore_Set(OptionStore_Global(), kBlockStackSizeWorkerOption, "16384");
    const int64_t before = AllocatorHub_LabelStats(kMemoryLabelBlockStack).blocks;
    constexpr int kRounds = 8;
    constexpr int kThreads = 12;
    for (int round = 0; round < kRounds; ++round) {
        std::atomic<bool> go{false};
        std::atomic<int> done{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                while (!go.load()) std::this_thread::yield();
                // Each thread only creates and queues its instance; the drain owns it after that.
                BlockStackAllocator* stack = BlockStackAllocator_GetForThread();
                EXPECT_NE(stack, nullptr);
                done.fetch_add(1);
            });
        }
        go.store(true);
        while (done.load() < kThreads) BlockStackAllocator_DestroyAll();
        for (std::thread& thread : threads) thread.join();
        BlockStackAllocator_DestroyAll();
        // Every instance, its block and its node are gone: none lost, none freed twice.
        EXPECT_EQ(AllocatorHub_LabelStats(kMemoryLabelBlockStack).blocks, before) << round;
        EXPECT_EQ(ThreadInstanceQueue_Global()->head.load() & kThreadInstanceQueueClosed,
                  kThreadInstanceQueueClosed);
    }
    OptionStore_Remove(OptionStore_Global(), kBlockStackSizeWorkerOption);
}

}  // namespace
}  // namespace orrery
