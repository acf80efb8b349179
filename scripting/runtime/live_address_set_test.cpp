#include "scripting/runtime/live_address_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>

namespace orrery {
namespace {

const void* Address(uint64_t n) { return reinterpret_cast<const void*>(uintptr_t{16} * n); }

// Additions and removals in any order, across growths, answer as a plain
// set does: a removal that moves later entries of a chain back leaves every
// other address findable.
TEST(LiveAddressSet, AnswersAsAPlainSetThroughRemovalsAndGrowth) {
    LiveAddressSet set;
    std::set<uint64_t> model;
    std::mt19937_64 random(7);
    for (int step = 0; step < 60000; ++step) {
        // A small range keeps chains long and removals frequent; the
        // middle of the run holds more than the first table can.
        const uint64_t range = step < 30000 ? 5000 : 400;
        const uint64_t n = 1 + random() % range;
        if (random() % 3 != 0) {
            set.Add(Address(n));
            model.insert(n);
        } else {
            set.Remove(Address(n));
            model.erase(n);
        }
        if (step % 997 == 0) {
            for (uint64_t k = 1; k <= 5000; ++k)
                ASSERT_EQ(set.Contains(Address(k)), model.count(k) != 0) << "address " << k << " at step " << step;
        }
    }
    EXPECT_EQ(set.Size(), model.size());
    EXPECT_FALSE(set.Contains(nullptr));
    set.Add(nullptr);
    EXPECT_FALSE(set.Contains(nullptr));
    set.Add(Address(1));
    set.Add(Address(1));
    set.Remove(Address(1));
    EXPECT_FALSE(set.Contains(Address(1))) << "an address added twice is in the set once";
}

}  // namespace
}  // namespace orrery
