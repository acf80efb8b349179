#include "gfx/device/handle_pool.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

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

// Random allocations, frees and frame ends against a plain model: freed slots
// come back oldest first, only after a frame end, with the next generation —
// also when a frame ends with reusable slots left over. The mixes differ in
// how many slots are out at once and how long frames are, so the freed slots
// wrap around their store and outgrow it at every position.
TEST(HandlePool, ReuseOrderMatchesAModel) {
    struct Mix {
        uint32_t allocateBelow, freeBelow;  // of 100: allocate, free, else end the frame
        int steps;
    };
    const Mix mixes[] = {{50, 97, 20000}, {60, 99, 40000}, {40, 98, 30000}, {50, 70, 20000}};
    for (const Mix& mix : mixes) {
        SCOPED_TRACE(::testing::Message() << mix.allocateBelow << "/" << mix.freeBelow);
        HandlePool pool;
        std::deque<HandleSlot> retired, reusable;  // the model: freed since / before the last frame end
        std::vector<HandleSlot> live;
        uint32_t next = 0;
        std::mt19937 random(7);
        for (int step = 0; step < mix.steps; ++step) {
            const uint32_t choice = random() % 100;
            if (choice < mix.allocateBelow) {
                HandleSlot expected{next, 1};
                if (!reusable.empty()) {
                    expected = reusable.front();
                    reusable.pop_front();
                } else {
                    ++next;
                }
                const HandleSlot got = pool.Allocate();
                ASSERT_EQ(got.index, expected.index) << "step " << step;
                ASSERT_EQ(got.generation, expected.generation) << "step " << step;
                live.push_back(got);
            } else if (choice < mix.freeBelow && !live.empty()) {
                const size_t at = random() % live.size();
                const HandleSlot s = live[at];
                live[at] = live.back();
                live.pop_back();
                ASSERT_TRUE(pool.Free(s.index, s.generation));
                ASSERT_FALSE(pool.IsLive(s.index, s.generation));
                retired.push_back({s.index, s.generation + 1});
            } else {
                pool.EndFrame();
                reusable.insert(reusable.end(), retired.begin(), retired.end());
                retired.clear();
            }
        }
        EXPECT_EQ(pool.LiveCount(), live.size());
        EXPECT_EQ(pool.SlotCount(), next);
        for (const HandleSlot& s : live) EXPECT_TRUE(pool.IsLive(s.index, s.generation));
    }
}

}  // namespace
}  // namespace orrery
