/*
 * Checks the value helpers on edge cases: cached settings, bounding boxes, 16-bit slots and
 * decimal text. The settings test works on global state, the startup entries and two answer
 * caches, so it empties them itself before and after use. The other tests build their input
 * locally and compare exact results.
 */
#include "objects/value_operations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "services/logging/log_report.h"
#include "services/settings/startup_settings.h"

namespace orrery {
namespace {

TEST(SettingTest, AnswersAreComputedOnceAndKept) {
    StartupSettings_Clear();
    StartupSettings_Add(kSettingFlagTextKey, kSettingFlagTextValue);
    StartupSettings_Add(kSettingPositiveKey, "0");
    // The caches are globals that may already hold an answer, so they are emptied before the first
    // question is asked.
    g_settingFlagTextCache = {};
    g_settingPositiveCache = {};
    EXPECT_TRUE(Setting_IsFlagText());
    EXPECT_FALSE(Setting_IsPositive());
    StartupSettings_Clear();
    StartupSettings_Add(kSettingPositiveKey, "3");
    EXPECT_TRUE(Setting_IsFlagText());  // kept from the first call
    // The entry now says "3", yet the answer computed from "0" stands until the cache is emptied.
    EXPECT_FALSE(Setting_IsPositive());
    g_settingPositiveCache = {};
    EXPECT_TRUE(Setting_IsPositive());
    StartupSettings_Clear();
    g_settingFlagTextCache = {};
    g_settingPositiveCache = {};
    EXPECT_FALSE(Setting_IsFlagText());  // a missing entry counts as false
    EXPECT_FALSE(Setting_IsPositive());
    // The two false answers above were cached as well; emptying them lets a later test start
    // fresh.
    g_settingFlagTextCache = {};
    g_settingPositiveCache = {};
}

TEST(AabbTest, CenterExtentEncapsulateAndTheInvalidBox) {
    MinMaxBox box = {{kInvalidBoxMin[0], kInvalidBoxMin[1], kInvalidBoxMin[2]},
                     {kInvalidBoxMax[0], kInvalidBoxMax[1], kInvalidBoxMax[2]}};
    EXPECT_FALSE(Aabb_DiffersFromInvalid(&box));
    const float p[3] = {1, -2, 3};
    const float q[3] = {-1, 4, 5};
    Aabb_Encapsulate(&box, p);
    EXPECT_TRUE(Aabb_DiffersFromInvalid(&box));
    Aabb_Encapsulate(&box, q);
    CenterExtentBox ce{};
    Aabb_ToCenterExtent(&ce, &box);
    // The points span -1 to 1 in x, -2 to 4 in y and 3 to 5 in z, so the y centre is 1 and the
    // extent is half the size, 3.
    EXPECT_EQ(ce.center[0], 0.0f);
    EXPECT_EQ(ce.center[1], 1.0f);
    EXPECT_EQ(ce.extent[1], 3.0f);
    EXPECT_EQ(ce.extent[2], 1.0f);
    // NaN compares unequal to everything, so one NaN component is enough to differ.
    MinMaxBox withNaN = {{kInvalidBoxMin[0], kInvalidBoxMin[1], std::nanf("")},
                         {kInvalidBoxMax[0], kInvalidBoxMax[1], kInvalidBoxMax[2]}};
    EXPECT_TRUE(Aabb_DiffersFromInvalid(&withNaN));
}

TEST(U16SlotTest, StoresInRangeValuesAndReportsTheRest) {
    uint16_t slots[2] = {7, 7};
    LogCapture log;
    EXPECT_TRUE(U16Slot_Set(slots, 1, 65535));
    EXPECT_EQ(slots[1], 65535);
    EXPECT_FALSE(U16Slot_Set(slots, 1, 65535));  // unchanged
    EXPECT_EQ(log.Count(), 0u);
    // 65536 is one past the uint16_t range and would wrap to 0 if it were cast; the slot keeps its
    // 7 instead.
    EXPECT_FALSE(U16Slot_Set(slots, 0, 65536));
    EXPECT_EQ(slots[0], 7);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains("65536"));
    // This value is refused too, but adds no second report.
    EXPECT_FALSE(U16Slot_Set(slots, 0, 0xFFFFFFFFu));
    EXPECT_EQ(slots[0], 7);
    EXPECT_EQ(log.Count(), 1u);
}

TEST(DecimalTest, WritesDigitsBackwards) {
    struct Case {
        uint64_t value;
        const char* text;
    };
    const Case cases[] = {{0, "0"},
                          {7, "7"},
                          {10, "10"},
                          {4294967295u, "4294967295"},
                          {18446744073709551615ull, "18446744073709551615"}};
    for (const Case& c : cases) {
        char buffer[24];
        // The caller supplies the terminator. The longest value has 20 digits, which fit in the 23
        // bytes before it.
        buffer[23] = '\0';
        char* first = Int_ToDecimalBackwards(buffer + 23, c.value);
        EXPECT_STREQ(first, c.text);
    }
}

}  // namespace
}  // namespace orrery
