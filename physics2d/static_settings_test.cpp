/*
 * Tests the settings functions by the values they store and by the order of the steps they take.
 * The fixture installs the physics module, then swaps in hooks that append one letter to g_events
 * per step, so a test can compare a whole sequence as a short string. The layer pair hooks are not
 * swapped, so those calls reach what the module installed. Tests that check several sequences
 * clear the string between them.
 */
#include "physics2d/static_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <cmath>
#include <string>
#include <vector>

#include "physics2d/physics2d_module.h"
#include "services/hooks/change_tracking.h"
#include "services/logging/log_report.h"
#include "objects/identity/change_notification.h"

namespace orrery {
namespace {

// The change-tracking hooks a test swaps in, restored when reset.
std::optional<ScopedHooks<ChangeTrackingHooks>> g_tracking;
// An optional, so that SetUp can start the override after the module is installed and TearDown can
// end it before the module goes.
std::optional<ScopedHooks<StaticSettingsServices>> g_settingsServices;

// What the setters did, in order: 'n' notified, 'a' applied, 'v' vector
// apply, 'b' block normalised.
std::string g_events;

class StaticSettingsTest : public ::testing::Test {
protected:
    // The module comes first because it installs its own services, which would otherwise replace
    // the recording ones.
    void SetUp() override {
        Physics2D_Install();
        g_events.clear();
        g_settingsServices.emplace(g_staticSettingsServices);
        g_settingsServices->Edit().apply = [](StaticSettingsObject*) { g_events += 'a'; };
        g_settingsServices->Edit().applyVector = [](StaticSettingsObject*) { g_events += 'v'; };
        g_settingsServices->Edit().normalizeBlock = [](StaticSettingsBlock* block) {
            g_events += 'b';
            // A visible edit to the block, which lets a test tell a normalised copy from the raw
            // input.
            block->words[15] = 0;
        };
        ChangeTrackingHooks hooks;
        hooks.flags = [](void*) -> uint32_t* {
            static uint32_t tracked;
            // Set again on each call, so the object counts as tracked even if the code under test
            // has cleared the flag through the pointer.
            tracked = kChangeFlagTracked;
            return &tracked;
        };
        hooks.markDirty = [](void*, uint32_t) { g_events += 'n'; };
        g_tracking.emplace(g_changeTrackingHooks, hooks);
        ChangeTrackingEnabled = 1;
    }
    // Undoes SetUp in reverse, giving the slots back their former hooks before the module is
    // uninstalled.
    void TearDown() override {
        ChangeTrackingEnabled = 0;
        g_tracking.reset();
        g_settingsServices.reset();
        Physics2D_Uninstall();
    }
};

TEST_F(StaticSettingsTest, SettersClampInTheirOwnOrder) {
    // The setters and getters are lambdas without captures, which convert to plain function
    // pointers. Integer results are compared as float; the largest, 1000000, is below 2^24 and
    // therefore exact.
    struct Case {
        const char* what;
        void (*set)();
        float expected;
        float (*get)();
    };
    const Case cases[] = {
        {"countA 0", [] { StaticSettings_SetCountSettingA(0); }, 1,
         [] { return float(StaticSettings_GetCountSettingA()); }},
        {"countA -5", [] { StaticSettings_SetCountSettingA(-5); }, 1,
         [] { return float(StaticSettings_GetCountSettingA()); }},
        {"countB 7", [] { StaticSettings_SetCountSettingB(7); }, 7,
         [] { return float(StaticSettings_GetCountSettingB()); }},
        {"bounded 1", [] { StaticSettings_SetBoundedCount(1); }, 2,
         [] { return float(StaticSettings_GetBoundedCount()); }},
        {"bounded big", [] { StaticSettings_SetBoundedCount(2000000); }, 1000000,
         [] { return float(StaticSettings_GetBoundedCount()); }},
        {"float1 -3", [] { StaticSettings_SetClampedFloat(1, -3); }, 0,
         [] { return StaticSettings_GetFloatSetting(1); }},
        {"float1 huge", [] { StaticSettings_SetClampedFloat(1, 1e30f); }, SettingsLimitHigh,
         [] { return StaticSettings_GetFloatSetting(1); }},
        {"float2 above mid", [] { StaticSettings_SetClampedFloat(2, 5); }, SettingsLimitMid,
         [] { return StaticSettings_GetFloatSetting(2); }},
        {"float7 above mid", [] { StaticSettings_SetClampedFloat(7, 5); }, SettingsLimitMid,
         [] { return StaticSettings_GetFloatSetting(7); }},
        {"float3 zero", [] { StaticSettings_SetClampedFloat(3, 0); }, SettingsLimitLow,
         [] { return StaticSettings_GetFloatSetting(3); }},
        {"float13 zero", [] { StaticSettings_SetFloatSetting13(0); }, SettingsLimitMid,
         [] { return StaticSettings_GetFloatSetting13(); }},
        {"flag 7", [] { StaticSettings_SetFlagSetting4(7); }, 1,
         [] { return float(StaticSettings_GetFlagSetting4()); }},
        {"mode -4", [] { StaticSettings_SetSimulationMode(-4); }, -4,
         [] { return float(StaticSettings_GetSimulationMode()); }},
    };
    // The cases share one settings object and run in order, so each reads back only the property
    // it has just set.
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(c.get(), c.expected) << c.what;
    }
    // Kept out of the table because NaN compares unequal to itself, so EXPECT_EQ could not confirm
    // it.
    StaticSettings_SetClampedFloat(1, std::nanf(""));  // passes the lower test and the minimum
    EXPECT_TRUE(std::isnan(StaticSettings_GetFloatSetting(1)));
}

TEST_F(StaticSettingsTest, EveryCallNotifiesAndHalfApply) {
    // Number 2 is the one numbered float whose table row does not ask for an apply, hence a lone
    // 'n'.
    StaticSettings_SetClampedFloat(2, 0.5f);
    EXPECT_EQ(g_events, "n");
    g_events.clear();
    StaticSettings_SetFloatSetting13(2);
    EXPECT_EQ(g_events, "n");
    g_events.clear();
    StaticSettings_SetClampedFloat(3, 0.5f);
    StaticSettings_SetClampedFloat(3, 0.5f);  // unchanged: stored, notified and applied again
    EXPECT_EQ(g_events, "nana");
    g_events.clear();
    const StaticSettingsVector vector{1, 2};
    StaticSettings_SetVectorSetting(&vector);
    EXPECT_EQ(g_events, "nv");
    g_events.clear();
    StaticSettingsBlock block{};
    // Starts non-zero, so the 0 read back below shows that the stored copy was normalised.
    block.words[15] = 9;
    StaticSettings_SetBlockSetting(&block);
    EXPECT_EQ(g_events, "bna");  // normalised before the notification and the apply
    StaticSettingsBlock read{};
    StaticSettings_GetBlockSetting(&read);
    EXPECT_EQ(read.words[15], 0u);
    g_events.clear();
    // Neither this setter nor the word setter applies, so two calls leave exactly two
    // notifications.
    StaticSettings_SetCountSettingA(4);
    const uint32_t word = 0xdeadbeef;
    StaticSettings_SetWordSetting(&word);
    EXPECT_EQ(g_events, "nn");
    uint32_t readWord = 0;
    StaticSettings_GetWordSetting(&readWord);
    EXPECT_EQ(readWord, word);
}

TEST_F(StaticSettingsTest, LayerPairTestReadsTheFirstRowAndLogsOutOfRange) {
    // Clears bit 5 of row 3 directly and leaves bit 3 of row 5 set. The rows then disagree, which
    // shows which of them the test function reads.
    g_staticSettingsObject->layerCollisionMatrix[3] &= ~(1u << 5);
    EXPECT_TRUE(StaticSettings_IsLayerPairIgnored(3, 5));
    EXPECT_FALSE(StaticSettings_IsLayerPairIgnored(5, 3));  // only the first layer's row is read
    // Each pair has one bad index: the first just too high, the first negative, then the second
    // just too high.
    for (auto [a, b] : std::vector<std::pair<int, int>>{{32, 0}, {-1, 0}, {0, 32}}) {
        // A new capture for each pair, so the count of one belongs to that call alone.
        LogCapture log;
        EXPECT_FALSE(StaticSettings_IsLayerPairIgnored(a, b));
        ASSERT_EQ(log.Count(), 1u);
        // The message names the highest valid layer, 32 - 1 = 31.
        EXPECT_NE(log.Entries()[0].message.find("31"), std::string::npos);
    }
    // Here true means ignore. Unlike the direct edit above, this call changes both rows, so the
    // pair is ignored in either order and bit 2 of row 1 is clear.
    StaticSettings_SetLayerPair(1, 2, true);
    EXPECT_TRUE(StaticSettings_IsLayerPairIgnored(1, 2));
    EXPECT_TRUE(StaticSettings_IsLayerPairIgnored(2, 1));
    EXPECT_EQ(StaticSettings_GetLayerMaskOf(1) & (1u << 2), 0u);
    EXPECT_EQ(StaticSettings_GetLayerMaskOf(40), 0u);
}

TEST_F(StaticSettingsTest, WorldHandleOfAnUnknownEntryIsMinusOne) {
    // Any start value other than -1 would do: it proves that the function writes the result even
    // when the lookup fails.
    int32_t out = 5;
    const int32_t id = 77;
    World2D_GetHandleOfEntry(&id, &out);
    EXPECT_EQ(out, -1);
    // Replaces the lookup from here to the end of the test; the call above ran with the hook that
    // was already in place.
    ScopedHooks<ObjectRegistryWorldHooks> registry(g_objectRegistryWorldHooks);
    registry.Edit().worldHandleOfEntry = [](int32_t entry, int32_t* handle) {
        if (entry != 77) return false;
        *handle = 3;
        return true;
    };
    World2D_GetHandleOfEntry(&id, &out);
    EXPECT_EQ(out, 3);
    const int32_t other = 78;
    // out still holds 3 from the call before, so -1 shows that a failed lookup overwrites an
    // earlier handle.
    World2D_GetHandleOfEntry(&other, &out);
    EXPECT_EQ(out, -1);
}

}  // namespace
}  // namespace orrery
