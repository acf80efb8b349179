#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "gfx/slot_mask_store.h"

namespace orrery {
namespace {

// Every thread writes its own slots in rising order, so the tables grow while
// other threads write inside them; no write may be lost to a growth.
TEST(SlotMaskStoreThreads, ConcurrentWritersAndGrowthLoseNoMask) {
    SlotMaskStore store;
    SlotMaskStore_Init(&store, 2);
    constexpr int kThreads = 8;
    constexpr int kSlotsEach = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&store, t] {
            for (int i = 0; i < kSlotsEach; ++i) {
                const int32_t slot = i * kThreads + t;
                const Mask128 value = {static_cast<uint64_t>(slot), static_cast<uint64_t>(slot) << 1};
                MaskStore_Set(&store, slot, 8, &value);
                MaskStore_Set(&store, slot, 32, &value);
                MaskStore_Set(&store, slot, 128, &value);
            }
        });
    for (std::thread& thread : threads) thread.join();
    const uint64_t total = uint64_t{kThreads} * kSlotsEach;
    ASSERT_EQ(store.part8.elements.count, total);
    ASSERT_EQ(store.part32.elements.count, total);
    ASSERT_EQ(store.part128.elements.count, total);
    for (uint64_t slot = 0; slot < total; ++slot) {
        ASSERT_EQ(store.part8.elements[slot], static_cast<uint8_t>(slot)) << slot;
        ASSERT_EQ(store.part32.elements[slot], static_cast<uint32_t>(slot)) << slot;
        ASSERT_EQ(store.part128.elements[slot].high, slot << 1) << slot;
    }
    EXPECT_EQ(store.part128.lock.load(), 0);
    SlotMaskStore_Destroy(&store);
}

}  // namespace
}  // namespace orrery
