#include "gfx/device/handle_pool.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

TEST(HandlePool, FreedSlotsGoStaleAtOnceAndReturnAfterFrameEnd) {
    HandlePool pool;
    const HandleSlot a = pool.Allocate();
    const HandleSlot b = pool.Allocate();
    EXPECT_EQ(a.generation, 1u);
    EXPECT_NE(a.index, b.index);
    EXPECT_TRUE(pool.Free(a.index, a.generation));
    EXPECT_FALSE(pool.IsLive(a.index, a.generation));
    EXPECT_FALSE(pool.Free(a.index, a.generation));  // twice
    EXPECT_NE(pool.Allocate().index, a.index);       // retired until the frame ends
    pool.EndFrame();
    const HandleSlot again = pool.Allocate();
    EXPECT_EQ(again.index, a.index);
    EXPECT_EQ(again.generation, a.generation + 1);
    EXPECT_FALSE(pool.IsLive(a.index, a.generation));
    EXPECT_TRUE(pool.IsLive(b.index, b.generation));
    EXPECT_FALSE(pool.IsLive(1000, 1));  // never issued
    EXPECT_FALSE(pool.IsLive(b.index, 0));
    EXPECT_EQ(pool.LiveCount(), 3u);
}

}  // namespace
}  // namespace orrery
