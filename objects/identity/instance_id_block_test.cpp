// Reserved id blocks: every copy of every item gets its own id inside the
// block, and two blocks never overlap.
#include "objects/identity/instance_id_block.h"

#include <gtest/gtest.h>

#include <set>

namespace orrery {
namespace {

TEST(InstanceIdBlockTest, BlocksHoldEveryCopyAndNeverOverlap) {
    InstanceIdBlockRange a{}, b{};
    ASSERT_TRUE(InstanceIdBlock_Reserve(&a, 5, 77, 3));
    ASSERT_TRUE(InstanceIdBlock_Reserve(&b, 2, 77, 4));  // from the same source: another block
    std::set<int32_t> seen;
    for (const InstanceIdBlockRange* r : {&a, &b}) {
        const int64_t items = r == &a ? 5 : 2;
        for (int64_t k = 0; k < items; ++k)
            for (int64_t c = 0; c < r->idStride; ++c) {
                const int32_t id = InstanceIdBlock_IdOf(*r, k, c);
                EXPECT_GE(id, r->lowest);
                EXPECT_LE(id, r->highest);
                EXPECT_LT(id, 0);
                EXPECT_EQ(id % 2, 0);
                EXPECT_TRUE(seen.insert(id).second) << id;
            }
    }
    EXPECT_EQ(seen.size(), 15u + 8u);
    EXPECT_EQ(a.highest - a.lowest, 2 * (15 - 1));
    EXPECT_EQ(a.sourceInstanceId, 77u);
}

}  // namespace
}  // namespace orrery
