/*
 * Checks the settings functions against a recording capability and a count of change
 * notifications, then the install and uninstall of the net module. The fixture hooks change
 * tracking so that a notification ends as an increment of g_dirtyMarks, which tells a real change
 * from a repeated write. The module test runs without the fixture and works on the globals
 * themselves, so it needs g_connectionSettings null at the start and puts it back to null at the
 * end.
 */
#include "net/module_settings.h"

#include <gtest/gtest.h>

#include <optional>

#include "net/content_item_registry.h"
#include "net/net_module.h"
#include "objects/identity/change_notification.h"
#include "services/hooks/change_tracking.h"

namespace orrery {
namespace {

int g_dirtyMarks = 0;
uint32_t g_trackedFlags = kChangeFlagTracked;

class Capability : public TransportCapability {
public:
    void ApplySwitches(const ConnectionSettings& settings) override {
        // Copies both bytes at the time of the call, so the list shows what the settings held at
        // each step and not just at the end.
        applied.push_back({settings.transportFlag, settings.transportSwitchB});
    }
    void Refresh() override { ++refreshes; }
    void SetSuspended(bool suspended) override { suspendedCalls.push_back(suspended); }
    std::vector<std::pair<uint8_t, uint8_t>> applied;
    int refreshes = 0;
    std::vector<bool> suspendedCalls;
};

class ModuleSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings_ = ModuleSettings_Create();
        settings_->changeTarget = &target_;
        settings_->transportCapability = &capability_;
        static ChangeTrackingHooks hooks;
        // The hooks capture nothing, so they reach the flags and the counter through
        // namespace-scope variables.
        hooks.flags = [](void*) { return &g_trackedFlags; };
        hooks.markDirty = [](void*, uint32_t) { ++g_dirtyMarks; };
        tracking_.emplace(g_changeTrackingHooks, hooks);
        ChangeTrackingEnabled = 1;
        // Cleared last, so that marks made during set-up do not count in a test.
        g_dirtyMarks = 0;
    }
    void TearDown() override {
        ChangeTrackingEnabled = 0;
        tracking_.reset();
        // The capability is a member of the fixture and not owned by the settings, so it is
        // detached before they are destroyed.
        settings_->transportCapability = nullptr;
        ModuleSettings_Destroy(settings_);
    }
    ModuleSettings* settings_ = nullptr;
    std::optional<ScopedHooks<ChangeTrackingHooks>> tracking_;
    EngineObject target_{1};
    Capability capability_;
};

TEST_F(ModuleSettingsTest, TrackedSettersNormaliseAndNotifyOnlyOnAChange) {
    using Setter = void (*)(ModuleSettings*, uint32_t);
    using Getter = uint8_t (*)(const ModuleSettings*);
    const struct {
        Setter set;
        Getter get;
    } options[] = {{ModuleSettings_SetOptionA, ModuleSettings_GetOptionA},
                   {ModuleSettings_SetOptionB, ModuleSettings_GetOptionB}};
    for (const auto& option : options) {
        g_dirtyMarks = 0;
        option.set(settings_, 0x100);  // any non-zero value is 1
        EXPECT_EQ(1, option.get(settings_));
        // 5 normalises to the 1 already stored, so the count stays at 1; the 0 that follows is the
        // second change.
        option.set(settings_, 5);
        EXPECT_EQ(1, g_dirtyMarks);
        option.set(settings_, 0);
        EXPECT_EQ(0, option.get(settings_));
        EXPECT_EQ(2, g_dirtyMarks);
    }
    g_dirtyMarks = 0;
    // The limit is stored as given, without a clamp: -4 reads back, and writing it twice notifies
    // once.
    ModuleSettings_SetRetryLimit(settings_, -4);
    ModuleSettings_SetRetryLimit(settings_, -4);
    EXPECT_EQ(-4, ModuleSettings_GetRetryLimit(settings_));
    EXPECT_EQ(1, g_dirtyMarks);
}

TEST_F(ModuleSettingsTest, SwitchesStoreThenTellTheCapabilityEveryTime) {
    ModuleSettings_SetSwitchA(settings_, 7);
    ModuleSettings_SetSwitchA(settings_, 1);
    ModuleSettings_SetSwitchB(settings_, 2);
    EXPECT_EQ(1, ModuleSettings_GetSwitchA(settings_));
    EXPECT_EQ(1, ModuleSettings_GetSwitchB(settings_));
    // Each pair is switch A, switch B. The 7 and the 1 both store 1 in A and report {1, 0}; the 2
    // stores 1 in B and reports {1, 1}.
    const std::vector<std::pair<uint8_t, uint8_t>> expected = {{1, 0}, {1, 0}, {1, 1}};
    EXPECT_EQ(expected, capability_.applied);
    EXPECT_EQ(0, g_dirtyMarks);
    ModuleSettings_Refresh(settings_);
    // Has only the top bit set, which a narrowing to a byte would lose.
    ModuleSettings_SetSuspended(settings_, 0x80000000u);
    EXPECT_EQ(1, capability_.refreshes);
    EXPECT_EQ(std::vector<bool>{true}, capability_.suspendedCalls);

    settings_->transportCapability = nullptr;  // without one the forwarders do nothing
    ModuleSettings_SetSwitchB(settings_, 0);
    ModuleSettings_Refresh(settings_);
    EXPECT_EQ(0, ModuleSettings_GetSwitchB(settings_));
}

TEST(NetModule, InstallMakesTheGlobalsAndLeavesForeignSettingsAlone) {
    ASSERT_EQ(nullptr, g_connectionSettings);
    ASSERT_TRUE(Net_Install());
    ASSERT_NE(nullptr, ModuleSettings_Get());
    ASSERT_NE(nullptr, g_contentItemRegistry);
    EXPECT_TRUE(ShortString_IsEmpty(ModuleSettings_GetSharedText(ModuleSettings_Get())));
    Net_Uninstall();
    EXPECT_EQ(nullptr, g_connectionSettings);
    EXPECT_EQ(nullptr, g_contentItemRegistry);
    Net_Uninstall();

    // This object lives on the stack, so an uninstall that freed settings it did not make would
    // release memory that was never allocated.
    ConnectionSettings own;
    g_connectionSettings = &own;
    ASSERT_TRUE(Net_Install());
    Net_Uninstall();
    EXPECT_EQ(&own, g_connectionSettings);
    // Cleared before own goes out of scope, or the global would dangle.
    g_connectionSettings = nullptr;
}

}  // namespace
}  // namespace orrery
