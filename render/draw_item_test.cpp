/*
 * Checks that starting a draw item overwrites stale memory, with and without a shared block in the
 * context.
 */
#include "render/draw_item.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orrery {
namespace {

TEST(DrawItem, TakesTheSharedBlockWithOneMoreReference) {
    DrawSharedData shared{};
    // Stands for a reference that already exists, so one more must give 2.
    shared.refCount = 1;
    shared.firstCount = 0x40000001u;
    shared.secondCount = 7;
    const DrawRenderContext context{&shared};
    DrawItem item;
    // Filling the item with a nonzero pattern makes any field the initialiser forgets visible, bit
    // 0 of countWord included.
    std::memset(static_cast<void*>(&item), 0xCD, sizeof(item));
    DrawItem_InitWithSharedData(&context, 3, 0x1234, &item);
    EXPECT_EQ(shared.refCount.load(), 2);
    EXPECT_EQ(item.shared, &shared);
    // Twice the count in 64 bits: the top bit of the 32-bit count survives.
    EXPECT_EQ(item.countWord, 0x80000002ull);
    EXPECT_EQ(item.secondCount, 7u);
    EXPECT_EQ(item.key, 0x1234u);
    EXPECT_EQ(item.pass, 3);
    EXPECT_EQ(item.context, &context);
    EXPECT_EQ(item.pendingByte, 0);
    EXPECT_EQ(item.pendingWord, 0u);
}

TEST(DrawItem, NoSharedBlockLeavesZeroCounts) {
    const DrawRenderContext context{nullptr};
    DrawItem item;
    // Without this fill, zero counts could be left over from the stack by chance.
    std::memset(static_cast<void*>(&item), 0xCD, sizeof(item));
    DrawItem_InitWithSharedData(&context, 0, 5, &item);
    EXPECT_EQ(item.shared, nullptr);
    EXPECT_EQ(item.countWord, 0u);
    EXPECT_EQ(item.secondCount, 0u);
}

}  // namespace
}  // namespace orrery
