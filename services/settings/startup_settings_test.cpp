/*
 * Checks that lookup goes by the given key length and that the first of several values is
 * returned, along with the null and no-value answers.
 */
#include "services/settings/startup_settings.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

TEST(StartupSettingsTest, FindsByKeyLengthAndGivesTheFirstValue) {
    // The table is shared by the whole process, so the test empties it before and after itself.
    StartupSettings_Clear();
    StartupSettings_Add("job-worker-count", "4");
    StartupSettings_Add("job-worker-count", "8");
    StartupSettings_AddKey("headless");
    const StartupSettingEntry* entry = StartupSettings_Find("job-worker-count", 16);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(StartupSettings_FirstValue(entry), "4");
    // Only the given length of the key counts.
    EXPECT_EQ(StartupSettings_Find("job-worker-count-extra", 16), entry);
    // A prefix of a stored key is not a match.
    EXPECT_EQ(StartupSettings_Find("job-worker", 10), nullptr);
    const StartupSettingEntry* flag = StartupSettings_Find("headless", 8);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(StartupSettings_FirstValue(flag), nullptr);
    EXPECT_EQ(StartupSettings_FirstValue(nullptr), nullptr);
    EXPECT_EQ(StartupSettings_Find(nullptr, 3), nullptr);
    StartupSettings_Clear();
    EXPECT_EQ(StartupSettings_Find("headless", 8), nullptr);
}

}  // namespace
}  // namespace orrery
