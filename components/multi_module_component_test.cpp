/*
 * Checks the write path of a multi-module component by replacing its engine and change-tracking
 * hooks with lambdas that append a word to a shared log. A test calls one of the component's
 * functions and compares the log with the expected sequence, so the order of synchronising,
 * notifying and live checking is tested along with the resulting data. File-level variables steer
 * the hooks' answers; the fixture resets them before each test, and a test may change them midway.
 */
#include "components/multi_module_component.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "objects/identity/change_notification.h"
#include "services/hooks/change_tracking.h"

namespace orrery {
namespace {

// Points at the running fixture's log from SetUp to TearDown and is null otherwise. The recording
// hooks dereference it unchecked, so none may fire outside that window.
std::vector<std::string>* g_seen = nullptr;
// The tracking hook hands out this variable's address, so writing it here changes the flags the
// next notification sees.
uint32_t g_flags = 0;
bool g_live = true;

class MultiModuleWritePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen = &seen;
        g_flags = kChangeFlagTracked;
        g_live = true;
        // The lambda captures nothing, hence the detour through g_seen. The argument becomes part
        // of the word: 1 is logged as "sync1".
        engine.Edit().sync = [](MultiModuleComponent*, int32_t argument) {
            g_seen->push_back("sync" + std::to_string(argument));
        };
        engine.Edit().checkLive = [](MultiModuleComponent*) {
            g_seen->push_back("live");
            return g_live;
        };
        // Filled by position, so the entries must stay in the order of the struct's fields.
        tracking.Edit() = {[](void*) { return &g_flags; }, [](void*, uint32_t) { g_seen->push_back("dirty"); },
                           [](void*, uint32_t) { g_seen->push_back("dispatch"); }, nullptr, nullptr};
        savedRange = ChangeTrackedClassRange;
        // A first index and a length: one class, the component's own.
        ChangeTrackedClassRange = {Object_ClassIndex(&component), 1};
        ChangeTrackingEnabled = 1;
    }
    void TearDown() override {
        ChangeTrackingEnabled = 0;
        ChangeTrackedClassRange = savedRange;
        g_seen = nullptr;
    }
    std::vector<uint32_t> List03() const {
        const auto& list = component.settings->block03.values;
        return {list.begin(), list.end()};
    }

    // Declared before the component, so both hook sets are in place when it is constructed and
    // still there when it is destroyed.
    ScopedHooks<MultiModuleEngine> engine{g_multiModuleEngine, MultiModuleEngine{}};
    ScopedHooks<ChangeTrackingHooks> tracking{g_changeTrackingHooks, ChangeTrackingHooks{}};
    ClassIndexRange savedRange{};
    std::vector<std::string> seen;
    MultiModuleComponent component{1};
};

using Seen = std::vector<std::string>;

TEST_F(MultiModuleWritePathTest, OpeningABlockSynchronisesWithItsModulesArgumentThenNotifies) {
    EXPECT_EQ(MultiModuleComponent_OpenSettingsForWrite<ModuleBlock05>(&component), &component.settings->block05);
    EXPECT_EQ(seen, (Seen{"sync1", "dirty", "dispatch"}));
    seen.clear();
    g_flags = 0;  // no dirty mark, the dispatch still runs
    EXPECT_EQ(MultiModuleComponent_OpenSettingsForWrite<ModuleBlock06>(&component), &component.settings->block06);
    EXPECT_EQ(seen, (Seen{"sync0", "dispatch"}));
    seen.clear();
    // Starts one index past the component's class, so neither "dirty" nor "dispatch" is logged,
    // yet the synchronisation still runs.
    ChangeTrackedClassRange = {Object_ClassIndex(&component) + 1, 4};  // the class outside the listened range
    EXPECT_EQ(MultiModuleComponent_OpenSettingsForWrite<MainModuleBlock>(&component), &component.settings->main);
    EXPECT_EQ(seen, (Seen{"sync0"}));
    seen.clear();
    ChangeTrackingEnabled = 0;
    EXPECT_EQ(MultiModuleComponent_OpenSettingsForWrite<MultiModuleSettings>(&component), component.settings);
    EXPECT_EQ(seen, (Seen{"sync0"}));
    // One per open, including the two that notified nobody.
    EXPECT_EQ(component.syncCount, 4u);
}

TEST_F(MultiModuleWritePathTest, ListRemovalDropsEveryMatchKeepingOrderAndCapacity) {
    for (uint32_t v : {5u, 1u, 5u, 2u}) MultiModuleComponent_AppendValue03(&component, v);
    EXPECT_EQ(component.settings->block03.values.Capacity(), 4u);
    // Drops whatever the four appends logged, so the next comparison covers the removal alone.
    seen.clear();
    MultiModuleComponent_RemoveValue03(&component, 5);
    EXPECT_EQ(List03(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(component.settings->block03.values.Capacity(), 4u);
    EXPECT_EQ(seen, (Seen{"sync0", "dirty", "dispatch", "live"}));
    MultiModuleComponent_AppendValue03(&component, 7);
    EXPECT_EQ(List03(), (std::vector<uint32_t>{1, 2, 7}));

    // Nothing matched: unchanged, yet notified and checked.
    seen.clear();
    g_live = false;
    MultiModuleComponent_RemoveValue03(&component, 9);
    EXPECT_EQ(List03(), (std::vector<uint32_t>{1, 2, 7}));
    EXPECT_EQ(seen, (Seen{"sync0", "dirty", "dispatch", "live"}));
    EXPECT_EQ(component.runtimeState->restart, 1);

    // Appends grow by doubling; the lists are each block's own.
    for (uint32_t v = 0; v < 5; ++v) MultiModuleComponent_AppendValue04(&component, v);
    EXPECT_EQ(component.settings->block04.values.count, 5u);
    // The fifth append outgrows a capacity of 4, which doubles to 8.
    EXPECT_EQ(component.settings->block04.values.Capacity(), 8u);
    EXPECT_EQ(component.settings->block04.values.data[4], 4u);
}

TEST_F(MultiModuleWritePathTest, LiveCheckRaisesTheRestartFlagAndNeverClearsIt) {
    MultiModuleComponent_RunLiveCheck(&component);
    EXPECT_EQ(component.runtimeState->restart, 0);
    g_live = false;
    MultiModuleComponent_RunLiveCheck(&component);
    EXPECT_EQ(component.runtimeState->restart, 1);
    g_live = true;
    MultiModuleComponent_RunLiveCheck(&component);
    EXPECT_EQ(component.runtimeState->restart, 1);

    // A wrapping position without a positive length cannot go on, whatever
    // the engine side answers.
    MultiModuleComponent fresh{1};
    // g_live is true again here, so the refusals below come from the length alone. NaN compares
    // false with everything, so the rule has to ask for a length above zero; asking whether it is
    // zero or less would let NaN pass.
    fresh.mainBlock->wrapAround = 1;
    for (float length : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        fresh.mainBlock->wrapLength = length;
        EXPECT_FALSE(MultiModuleComponent_CheckLive(&fresh)) << length;
    }
    fresh.mainBlock->wrapLength = 0.5f;
    EXPECT_TRUE(MultiModuleComponent_CheckLive(&fresh));
}

}  // namespace
}  // namespace orrery
