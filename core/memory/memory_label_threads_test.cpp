#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"
#include "core/strings/short_string.h"

namespace orrery {
namespace {

// Many threads allocate under shared labels, use their own temporary stacks,
// and release blocks that other threads allocated; the counts must balance.
TEST(MemoryLabelThreadsTest, ConcurrentAllocationAndCrossThreadRelease) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    constexpr MemoryLabel kShared = 33;
    const MemoryLabelStats sharedBefore = AllocatorHub_LabelStats(kShared);

    std::vector<std::atomic<void*>> handOff(kThreads);
    for (auto& slot : handOff) slot.store(nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            LabeledArray<int> array;
            LabeledArray_Init(array, kShared);
            for (int round = 0; round < kRounds; ++round) {
                LabeledArray_PushBack(array, round);
                ShortString formatted;
                ShortString_Format(formatted, "thread %d round %d with a text longer than inline", t, round);
                ShortString_Destroy(formatted);  // label 1: this thread's stack
                // Leave a block for the next thread and release what the previous left.
                void* mine = MemoryLabel_Allocate(64 + round % 32, 16, kShared, __FILE__, __LINE__);
                void* theirs = handOff[(t + 1) % kThreads].exchange(nullptr);
                if (theirs) MemoryLabel_Release(theirs, kShared, __FILE__, __LINE__);
                if (void* old = handOff[t].exchange(mine))
                    MemoryLabel_Release(old, kShared, __FILE__, __LINE__);
                auto* boxed = new std::vector<int>(round % 7, t);
                delete boxed;
            }
            LabeledArray_FreeAndReset(array);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (auto& slot : handOff)
        if (void* left = slot.exchange(nullptr)) MemoryLabel_Release(left, kShared, __FILE__, __LINE__);
    const MemoryLabelStats sharedAfter = AllocatorHub_LabelStats(kShared);
    EXPECT_EQ(sharedAfter.blocks, sharedBefore.blocks);
    EXPECT_EQ(sharedAfter.bytes, sharedBefore.bytes);
}

}  // namespace
}  // namespace orrery
