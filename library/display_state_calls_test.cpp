// Display state records as scripts read and change them on a started
// library: the record chosen by index (-1 the provider's), the index check
// raised after the read or store, the capability refusals that only log,
// the one-time flag request, the mode classifiers and the small accessors.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/render_settings.h"
#include "library/script_call_test_support.h"
#include "objects/global_settings_record.h"
#include "objects/identity/engine_object.h"
#include "objects/object_service.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class TestProvider final : public DisplayRecordProvider {
public:
    DisplayStateRecord* GetRecord() override { return &record; }
    DisplayStateRecord record;
};

class DisplayStateCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        display = DisplayObject_Get();
        savedState = display->state;
        savedFlags = g_capabilityRecord.flagsB;
        savedCount = g_displayTable.count;
        g_displayTable.count = 2;
    }
    void TearDown() override {
        display->state = savedState;
        display->requestedFlagValue = 0;
        g_capabilityRecord.flagsB = savedFlags;
        g_displayTable.count = savedCount;
        g_displayRecordProvider = nullptr;
        ScriptCallTest::TearDown();
    }
    DisplayObject* display = nullptr;
    DisplayStateRecord savedState;
    uint32_t savedFlags = 0;
    int32_t savedCount = 0;
};

TEST_F(DisplayStateCallsTest, ModeClassifiersFollowTheirTable) {
    struct Case {
        int32_t mode, group, known, kind;
    };
    const Case cases[] = {{0, 0, 0, 0},  {1, 0, 0, 3},   {2, 1, 0, 3},   {3, 2, 0, 0},       {4, 1, 0, 2},
                          {5, 1, 0, 2},  {6, 2, 0, 4},   {7, -1, -1, -1}, {-1, -1, -1, -1}, {INT_MIN, -1, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(Call<int32_t>("ModeClass_Group", c.mode), c.group);
        EXPECT_EQ(Call<int32_t>("ModeClass_IsKnown", c.mode), c.known);
        EXPECT_EQ(Call<int32_t>("ModeClass_Kind", c.mode), c.kind);
    }
}

// An index outside the displays is refused after the read or store: the
// store still happens; the message depends on the settings' two choices.
TEST_F(DisplayStateCallsTest, ARefusedIndexRaisesAfterTheReadOrStore) {
    display->state.valueC = 7;
    EXPECT_EQ(Call<int32_t>("DisplayState_GetValueC", 1), 7);
    const std::string messageC = Raised("DisplayState_GetValueC", 5);
    EXPECT_FALSE(messageC.empty());
    GlobalSettingsRecord* settings = GlobalSettingsRecord_Get();
    ASSERT_NE(settings, nullptr);
    settings->messageChoiceA = settings->messageChoiceB = 1;
    const std::string messageB = Raised("DisplayState_GetValueD", 9);
    EXPECT_FALSE(messageB.empty());
    EXPECT_NE(messageB, messageC);
    settings->messageChoiceA = settings->messageChoiceB = 0;
    EXPECT_EQ(Raised("DisplayState_SetScale", 4, 2.5f), messageC);
    EXPECT_EQ(display->state.scale, 2.5f) << "stored before the raise";
    EXPECT_EQ(Raised("DisplayState_GetFlagA", 5), "") << "no index check";
}

// A scale that is not finite is refused before anything is stored, on any
// index; a finite one is stored as given.
TEST_F(DisplayStateCallsTest, AScaleThatIsNotFiniteIsRefusedAndNothingStored) {
    display->state.scale = 1.5f;
    for (const float scale : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()}) {
        for (const int32_t index : {0, 4}) {
            SCOPED_TRACE(std::to_string(scale) + " at " + std::to_string(index));
            EXPECT_EQ(RaisedClass("DisplayState_SetScale", index, scale), "System.ArgumentException");
            EXPECT_EQ(display->state.scale, 1.5f);
        }
    }
    Call<void>("DisplayState_SetScale", 0, 0.75f);
    EXPECT_EQ(Call<float>("DisplayState_GetScale", 0), 0.75f);
}

// Index -1 is the provider's record; without a provider it raises.
TEST_F(DisplayStateCallsTest, TheProviderAnswersForIndexMinusOne) {
    EXPECT_FALSE(Raised("DisplayState_GetValueE", -1).empty());
    TestProvider provider;
    provider.record.valueE = 42;
    provider.record.flagB = 1;
    g_displayRecordProvider = &provider;
    EXPECT_EQ(Call<int32_t>("DisplayState_GetValueE", -1), 42);
    EXPECT_TRUE(Call<bool>("DisplayState_GetFlagB", -1));
    display->state.flagB = 0;
    EXPECT_FALSE(Call<bool>("DisplayState_GetFlagB", 0));
    // Requests are refused for the provider's record.
    g_capabilityRecord.flagsB |= kCapabilityRequestFlagAllowed;
    EXPECT_FALSE(Raised("DisplayState_RequestFlagA", -1, uint8_t{1}).empty());
    EXPECT_EQ(provider.record.changePending, 0);
}

// Turning flag C on needs the capability (only a warning without it);
// turning it off never asks.
TEST_F(DisplayStateCallsTest, FlagCNeedsTheCapabilityOnlyToTurnOn) {
    display->state.flagC = 1;
    g_capabilityRecord.flagsB &= ~kCapabilityFlagCAllowed;
    Call<void>("DisplayState_SetFlagC", 0, uint8_t{0});
    EXPECT_FALSE(Call<bool>("DisplayState_GetFlagC", 0));
    {
        LogCapture log;
        Call<void>("DisplayState_SetFlagC", 0, uint8_t{7});
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].kind, kLogKindWarning);
        EXPECT_EQ(log.Entries()[0].instanceId, -1);
    }
    EXPECT_FALSE(Call<bool>("DisplayState_GetFlagC", 0));
    g_capabilityRecord.flagsB |= kCapabilityFlagCAllowed;
    Call<void>("DisplayState_SetFlagC", 0, uint8_t{7});
    EXPECT_TRUE(Call<bool>("DisplayState_GetFlagC", 0));
}

// A request is taken once; the value flag A already has, or a second
// request while one is pending, changes nothing.
TEST_F(DisplayStateCallsTest, AFlagRequestIsTakenOnce) {
    display->state.flagA = 0;
    display->state.changePending = 0;
    {
        LogCapture log;
        Call<void>("DisplayState_RequestFlagA", 0, uint8_t{1});
        EXPECT_EQ(log.Count(), 1u) << "refused without the capability";
    }
    EXPECT_FALSE(Call<bool>("DisplayState_GetChangePending", 0));
    g_capabilityRecord.flagsB |= kCapabilityRequestFlagAllowed;
    Call<void>("DisplayState_RequestFlagA", 0, uint8_t{0});
    EXPECT_FALSE(Call<bool>("DisplayState_GetChangePending", 0)) << "already the value";
    Call<void>("DisplayState_RequestFlagA", 0, uint8_t{2});
    EXPECT_TRUE(Call<bool>("DisplayState_GetChangePending", 0));
    EXPECT_EQ(display->state.requestedFlagA, 1);
    EXPECT_EQ(display->requestedFlagValue, 1);
    display->state.requestedFlagA = 9;
    Call<void>("DisplayState_RequestFlagA", 0, uint8_t{1});
    EXPECT_EQ(display->state.requestedFlagA, 9) << "pending: ignored";
}

TEST_F(DisplayStateCallsTest, SmallAccessorsReachTheirGlobals) {
    auto* device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
    ASSERT_NE(device, nullptr);
    for (int32_t level : {-7, 25, 3}) Call<void>("Device_SetClampedLevel", level);
    const auto levels = device->Calls<device_call::SetLevel>();
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].level, -1);
    EXPECT_EQ(levels[1].level, 10);
    EXPECT_EQ(levels[2].level, 3);
    EXPECT_EQ(Call<int32_t>("Device_GetSettingInt"), device->GetIntSetting());

    // The settings record's integer as it stands; none installed reads 0.
    GlobalSettingsRecord* settings = GlobalSettingsRecord_Get();
    ASSERT_NE(settings, nullptr);
    settings->displayStateSetting = -42;
    EXPECT_EQ(Call<int32_t>("GlobalSettings_GetInt"), -42);
    settings->displayStateSetting = 0;
    GlobalSettingsRecord_Install(nullptr);
    EXPECT_EQ(Call<int32_t>("GlobalSettings_GetInt"), 0);
    GlobalSettingsRecord_Install(settings);

    struct Service final : ObjectService {
        void HandleObject(int32_t id) override { handled.push_back(id); }
        std::vector<int32_t> handled;
    } service;
    auto* entity = NewEntity(u"handed");
    EngineObject* native = ManagedToNativeObject(entity);
    Call<void>("ObjectService_Forward", native);  // no service: nothing
    g_objectService = &service;
    Call<void>("ObjectService_Forward", native);
    Call<void>("ObjectService_Forward", static_cast<EngineObject*>(nullptr));
    g_objectService = nullptr;
    EXPECT_EQ(service.handled, std::vector<int32_t>{native->instanceId});
}

}  // namespace
}  // namespace orrery
