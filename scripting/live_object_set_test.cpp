#include "scripting/live_object_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace orrery {
namespace {

const void* Address(uintptr_t n) { return reinterpret_cast<const void*>(0x10000 + 16 * n); }

// Random inserts and erases against a plain set, across the rebuilds of
// growing from a few addresses to thousands and the tombstones of erasing
// most of them again: every address ever used is answered as the model says.
TEST(LiveObjectSet, AnswersAsAPlainSetThroughGrowthAndChurn) {
    LiveObjectSet set;
    std::set<uintptr_t> model;
    std::mt19937 random(7);
    constexpr uintptr_t kAddresses = 6000;
    auto check = [&] {
        for (uintptr_t n = 0; n < kAddresses; ++n)
            ASSERT_EQ(set.Contains(Address(n)), model.count(n) != 0) << "address " << n;
        ASSERT_EQ(set.Size(), model.size());
    };
    // Phases: mostly inserting, balanced churn, mostly erasing, churn again.
    for (const int insertPercent : {90, 50, 10, 50}) {
        for (int step = 0; step < 20000; ++step) {
            const uintptr_t n = random() % kAddresses;
            if (static_cast<int>(random() % 100) < insertPercent) {
                set.Insert(Address(n));
                model.insert(n);
            } else {
                set.Erase(Address(n));
                model.erase(n);
            }
        }
        check();
    }
}

TEST(LiveObjectSet, NullAndUnalignedWordsAreNeverMembers) {
    LiveObjectSet set;
    set.Insert(nullptr);
    set.Insert(reinterpret_cast<const void*>(1));
    EXPECT_EQ(set.Size(), 0u);
    EXPECT_FALSE(set.Contains(nullptr));
    EXPECT_FALSE(set.Contains(reinterpret_cast<const void*>(1)));
    // A word next to a member is not the member.
    set.Insert(Address(3));
    EXPECT_TRUE(set.Contains(Address(3)));
    EXPECT_FALSE(set.Contains(static_cast<const char*>(Address(3)) + 8));
    set.Insert(Address(3));
    EXPECT_EQ(set.Size(), 1u);
    set.Erase(Address(4));
    EXPECT_EQ(set.Size(), 1u);
}

}  // namespace
}  // namespace orrery
