/*
 * Exercises the entry point registry through its public functions: registration, lookup, counting
 * and access by index. The registry is process-wide, so the fixture empties it around each test
 * and the expected counts start from zero.
 */
#include "services/names/entry_points.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

// The bodies differ, so a linker that merges identical functions cannot give the two one address.
int First() { return 1; }
int Second() { return 2; }

class EntryPointsTest : public ::testing::Test {
protected:
    void SetUp() override { EntryPoints_Clear(); }
    void TearDown() override { EntryPoints_Clear(); }
};

TEST_F(EntryPointsTest, FindsRegisteredNamesAndKeepsTheFirstOfTwins) {
    EXPECT_TRUE(EntryPoints_Register("Thing::First", reinterpret_cast<void*>(&First)));
    EXPECT_FALSE(EntryPoints_Register("Thing::First", reinterpret_cast<void*>(&Second)));
    EXPECT_TRUE(EntryPoints_Register("Thing::Second", reinterpret_cast<void*>(&Second)));

    EXPECT_EQ(EntryPoints_Find("Thing::First"), reinterpret_cast<void*>(&First));
    EXPECT_EQ(EntryPoints_Find("Thing::Second"), reinterpret_cast<void*>(&Second));
    EXPECT_EQ(EntryPoints_Find("Thing::Third"), nullptr);
    // The refused twin takes no place in the order: Thing::Second gets index 1, and index 2 is
    // already past the end.
    EXPECT_EQ(EntryPoints_Count(), 2u);
    EXPECT_STREQ(EntryPoints_NameAt(0), "Thing::First");
    EXPECT_STREQ(EntryPoints_NameAt(1), "Thing::Second");
    EXPECT_EQ(EntryPoints_NameAt(2), nullptr);
}

TEST_F(EntryPointsTest, RefusesNullNamesAndFunctions) {
    EXPECT_FALSE(EntryPoints_Register(nullptr, reinterpret_cast<void*>(&First)));
    EXPECT_FALSE(EntryPoints_Register("Thing::Null", nullptr));
    EXPECT_EQ(EntryPoints_Find(nullptr), nullptr);
    EXPECT_EQ(EntryPoints_Count(), 0u);
}

}  // namespace
}  // namespace orrery
