/*
 * Exercises a table of two named profiles and one pair key through its free functions. The
 * fixture's members, the table and then the hook, are built before the constructor body fills the
 * table. The hook records the previous index of an apply, so a test can tell a selection that took
 * effect from one that was turned away.
 */
#include "gfx/registry/settings_profile_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace orrery {
namespace {

std::vector<int32_t> g_applied;  // the previous index of every apply

struct SettingsProfileTableTest : ::testing::Test {
    SettingsProfileTableTest() {
        SettingsProfileTable_AddProfile(&table, "Low");
        SettingsProfileTable_AddPairKey(&table, "Detail");  // reaches the profile made before it
        SettingsProfileTable_AddProfile(&table, "A profile name longer than thirty-one bytes");
        // The vector is shared by the whole program, so it is emptied here and each test counts
        // only its own applies.
        g_applied.clear();
    }
    SettingsProfileTable table{1};
    ScopedHooks<SettingsProfileHooks> hooks{
        g_settingsProfileHooks,
        {[](SettingsProfileTable*, int32_t previous, int32_t) { g_applied.push_back(previous); }, nullptr}};
};

TEST_F(SettingsProfileTableTest, ProfilesStartAtTheLowEndOfEveryRange) {
    ASSERT_EQ(table.profiles.count, 2u);
    for (const SettingsProfileEntry& profile : table.profiles) {
        // The key was added between the two profiles, so one pair in both shows that neither order
        // leaves a profile without it.
        EXPECT_EQ(profile.namedPairs.count, 1u);
        EXPECT_EQ(profile.I5, 1);
        EXPECT_EQ(profile.I17, 1);
        EXPECT_EQ(profile.I18, 2);
        EXPECT_EQ(profile.overrideObjectId, 0);
    }
    EXPECT_STREQ(ShortString_CStr(table.profiles[1].name), "A profile name longer than thirty-one bytes");
}

TEST_F(SettingsProfileTableTest, ACopyOwnsItsNameAndPairs) {
    table.profiles[1].namedPairs[0] = {3, 4};
    table.profiles[1].F9 = 2.5f;
    SettingsProfileEntry copy;
    SettingsProfileEntry_Copy(&copy, table.profiles[1]);
    EXPECT_NE(copy.namedPairs.data, table.profiles[1].namedPairs.data);
    // Compares addresses, not text: with a shared buffer the destroy below would take the source's
    // name with it.
    EXPECT_NE(ShortString_CStr(copy.name), ShortString_CStr(table.profiles[1].name));
    EXPECT_TRUE(ShortString_Equals(copy.name, table.profiles[1].name));
    EXPECT_EQ(copy.namedPairs[0].second, 4);
    EXPECT_EQ(copy.F9, 2.5f);
    LabeledArrayElement_Destroy(copy);
    EXPECT_EQ(table.profiles[1].namedPairs[0].first, 3);  // the source is untouched
}

TEST_F(SettingsProfileTableTest, SelectionChangesTheCurrentProfileOnlyInsideTheTable) {
    SettingsProfileTable_SelectProfile(&table, 1, false);
    EXPECT_EQ(table.currentIndex, 1);
    EXPECT_EQ(SettingsProfileTable_Current(&table), &table.profiles[1]);
    EXPECT_EQ(g_applied, std::vector<int32_t>{0});
    // With two profiles, -1 and 2 are the nearest indices outside the table.
    for (int32_t outside : {-1, 2}) SettingsProfileTable_SelectProfile(&table, outside, false);
    SettingsProfileTable_SelectProfile(&table, 1, false);  // already current
    EXPECT_EQ(table.currentIndex, 1);
    EXPECT_EQ(g_applied.size(), 1u);

    for (int32_t outside : {-1, 2}) {
        // Written directly, because SelectProfile keeps the old index for these values.
        table.currentIndex = outside;
        EXPECT_EQ(SettingsProfileTable_Current(&table), nullptr);
        EXPECT_EQ(SettingsProfileTable_SetI7Checked(&table, 5), nullptr);  // nothing to store into
    }
    EXPECT_EQ(SettingsProfileTable_Current(nullptr), nullptr);
    table.currentIndex = 0;
    EXPECT_NE(SettingsProfileTable_SetI7Checked(&table, -1), nullptr);
    EXPECT_EQ(SettingsProfileTable_SetI7Checked(&table, 6), nullptr);
    // Null came back both without a current profile and for 6, so only the field itself shows that
    // 6 was stored.
    EXPECT_EQ(table.profiles[0].I7, 6);
}

}  // namespace
}  // namespace orrery
