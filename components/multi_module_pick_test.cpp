#include "components/multi_module_pick.h"

#include <gtest/gtest.h>

#include <limits>

namespace orrery {
namespace {

TEST(WeightedRandomIndexTest, UniformDrawIsAFunctionOfTheSeed) {
    struct Case {
        uint32_t seed;
        int32_t count;
        uint32_t index;
    };
    const Case cases[] = {{3, 4, 3}, {42, 4, 2}, {2, 3, 2}, {0, 4, 1}, {0, 3, 2}, {1, 4, 0}, {0xFFFFFFFF, 1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(WeightedRandomIndex(c.seed, c.count, nullptr, 0.0f), c.index) << c.seed << "/" << c.count;
        EXPECT_EQ(WeightedRandomIndex(c.seed, c.count, nullptr, -0.0f), c.index) << "-0.0 is a zero total";
    }
}

TEST(WeightedRandomIndexTest, WeightedWalkStopsAtTheFirstWeightAboveTheDraw) {
    const float lastOnly[4] = {0.0f, 0.0f, 0.0f, 5.0f};
    for (uint32_t seed : {0u, 1u, 77u, 0x80000000u, 0xFFFFFFFFu})
        EXPECT_EQ(WeightedRandomIndex(seed, 4, lastOnly, 5.0f), 3u) << seed;
    const float firstOnly[4] = {5.0f, 0.0f, 0.0f, 0.0f};
    for (uint32_t seed : {0u, 1u, 77u, 0xFFFFFFFFu}) EXPECT_EQ(WeightedRandomIndex(seed, 4, firstOnly, 5.0f), 0u);
    // This seed draws exactly half of the total: a weight equal to what
    // remains does not stop the walk.
    const float pair[2] = {1.0f, 1.0f};
    EXPECT_EQ(WeightedRandomIndex(21889227, 2, pair, 2.0f), 1u);
    // A NaN total is not a zero total: the walk runs and ends on the last index.
    EXPECT_EQ(WeightedRandomIndex(3, 4, lastOnly, std::numeric_limits<float>::quiet_NaN()), 3u);
}

}  // namespace
}  // namespace orrery
