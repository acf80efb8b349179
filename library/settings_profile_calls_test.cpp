// The settings profile entry points as scripts call them on a started
// library: the engine's table is there from start-up; a recording table put
// in its place shows the order of hook, notification and apply.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "gfx/registry/settings_profile_table.h"
#include "library/script_call_test_support.h"
#include "objects/global_settings_record.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "render/device/render_profile_state.h"
#include "scripting/script_runtime_api.h"
#include "services/hooks/change_tracking.h"

namespace orrery {
namespace {

// Points at the running fixture's list and is null outside a test, in which case Event drops what
// it is given.
std::vector<std::string>* g_events = nullptr;
// The flags hook hands out this address, so the variable has static storage and outlives any table
// or fixture.
uint32_t g_flags = 0;

void Event(const char* what) {
    if (g_events != nullptr) g_events->push_back(what);
}

// Turns the table's own change callback into the event "hook". The events "notify", "apply" and
// "refresh" come from the hooks that SetUp swaps in.
struct RecordingTable : SettingsProfileTable {
    RecordingTable() : SettingsProfileTable(1) {}
    void OnSettingsChanged() override { Event("hook"); }
};

class SettingsProfileCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        // Some tests compare the list without clearing it first, so the rest of this set-up must
        // not record an event.
        g_events = &events;
        SettingsProfileTable_AddPairKey(&table, "Detail");
        SettingsProfileTable_AddProfile(&table, "Low");
        SettingsProfileTable_AddProfile(&table, "High");
        ChangeTrackingHooks tracking;
        tracking.flags = [](void*) { return &g_flags; };
        tracking.dispatch = [](void*, uint32_t) { Event("notify"); };
        // Each swap object keeps the hooks it replaced until it is reset. The optional lets the
        // swap begin here and end in TearDown, not with the fixture's own lifetime.
        trackingSwap.emplace(g_changeTrackingHooks, tracking);
        profileSwap.emplace(g_settingsProfileHooks,
                            SettingsProfileHooks{[](SettingsProfileTable*, int32_t, int32_t) { Event("apply"); },
                                                 [](SettingsProfileTable*) { Event("refresh"); }});
        savedRange = ChangeTrackedClassRange;
        // Narrowed to the class of the recording table, so that its changes count as tracked. The
        // former range is saved above and put back in TearDown.
        ChangeTrackedClassRange = {Object_ClassIndex(&table), 1};
        ChangeTrackingEnabled = 1;
        // Installed last, when all the hooks are in place, so no setter can reach the table before
        // its steps are recorded.
        previous = SettingsProfileTable_SetGlobal(&table);
    }
    void TearDown() override {
        // The table goes first, because it is a fixture member and must not stay installed after
        // the fixture ends. The hooks follow, and g_events is cleared before the list it points to
        // is destroyed.
        SettingsProfileTable_SetGlobal(previous);
        ChangeTrackingEnabled = 0;
        ChangeTrackedClassRange = savedRange;
        profileSwap.reset();
        trackingSwap.reset();
        g_events = nullptr;
        ScriptCallTest::TearDown();
    }
    // Indexes without a check, so it may be used only while currentIndex lies within the profiles.
    SettingsProfileEntry& Current() { return table.profiles[static_cast<size_t>(table.currentIndex)]; }

    RecordingTable table;
    std::vector<std::string> events;
    std::optional<ScopedHooks<ChangeTrackingHooks>> trackingSwap;
    std::optional<ScopedHooks<SettingsProfileHooks>> profileSwap;
    ClassIndexRange savedRange{};
    SettingsProfileTable* previous = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(SettingsProfileCallsTest, EachSetterRuleRunsItsStepsInOrder) {
    // Given a known start, so that 5 is certain to be a change; a setter that finds its value
    // already stored records nothing.
    Current().I9 = 3;
    Call<void>("SettingsProfile_SetI9", int32_t{5});
    EXPECT_EQ(Current().I9, 5);
    EXPECT_EQ(events, (Events{"hook", "notify"}));  // no apply

    events.clear();
    Call<void>("SettingsProfile_SetB6", uint8_t{1});
    EXPECT_EQ(Current().B6, 1);
    EXPECT_EQ(events, (Events{"notify", "apply"}));  // no hook

    struct Case {
        const char* setter;
        int32_t value;
        Events steps;
    };
    // The order of the cases matters: the last one sets I8 to the 7 that the second one stored,
    // and so expects no step at all.
    const Case cases[] = {
        {"SettingsProfile_SetI1", 7, {"notify"}},
        {"SettingsProfile_SetI8", 7, {"hook", "notify", "apply"}},
        {"SettingsProfile_SetI10", 7, {"hook", "notify", "refresh"}},
        {"SettingsProfile_SetI15", 7, {"hook", "notify"}},
        {"SettingsProfile_SetI17", 7, {"notify"}},
        {"SettingsProfile_SetI8", 7, {}},  // unchanged: nothing at all
    };
    for (const Case& c : cases) {
        events.clear();
        Call<void>(c.setter, c.value);
        EXPECT_EQ(events, c.steps) << c.setter;
    }

    // Notify-first setters notify while the old value is still stored.
    ASSERT_TRUE(trackingSwap.has_value());
    // Static because the dispatch hook is a plain function pointer, so its lambda cannot capture
    // the address or the result.
    static int32_t* s_seen = nullptr;
    static int32_t s_atNotify;
    s_atNotify = 0;
    // Points at the field in the current profile, so the hook reads whatever is stored at the
    // moment it is notified.
    s_seen = &Current().I18;
    trackingSwap->Edit().dispatch = [](void*, uint32_t) { s_atNotify = *s_seen; };
    Current().I18 = 100;
    // At the notification the field still holds 100; 200 is stored after it. A listener that reads
    // the profile from the notification therefore sees the old value.
    Call<void>("SettingsProfile_SetI18", int32_t{200});
    EXPECT_EQ(s_atNotify, 100);
    EXPECT_EQ(Current().I18, 200);
}

TEST_F(SettingsProfileCallsTest, HookApplyRunsWithTrackingOffButNothingNotifies) {
    // Tracking governs the notification alone; the hook and the apply run without it.
    ChangeTrackingEnabled = 0;
    Call<void>("SettingsProfile_SetF5", 2.5f);
    EXPECT_EQ(events, (Events{"hook", "apply"}));
    events.clear();
    Call<void>("SettingsProfile_SetF4AndI12", 0.0f, int32_t{4}, uint8_t{0});  // float unchanged, int changed
    EXPECT_EQ(Current().I12, 4);
    EXPECT_EQ(events, (Events{"hook", "apply"}));
    ChangeTrackingEnabled = 1;
    events.clear();
    // Tracking is on again and the float changes from 0 to 1, yet there is no notification,
    // because the last argument is 0.
    Call<void>("SettingsProfile_SetF4AndI12", 1.0f, int32_t{4}, uint8_t{0});
    EXPECT_EQ(events, (Events{"hook", "apply"}));  // notify false
    events.clear();
    // A last argument of 2 counts as true, just as 1 does. The float is unchanged, so a change of
    // the integer alone is enough for all three steps.
    Call<void>("SettingsProfile_SetF4AndI12", 1.0f, int32_t{5}, uint8_t{2});
    EXPECT_EQ(events, (Events{"hook", "notify", "apply"}));
    events.clear();
    // Both values are already stored, so nothing runs even though a notification is asked for.
    Call<void>("SettingsProfile_SetF4AndI12", 1.0f, int32_t{5}, uint8_t{1});
    EXPECT_TRUE(events.empty());
}

TEST_F(SettingsProfileCallsTest, ValuesAreConvertedBeforeTheyAreCompared) {
    struct Case {
        const char* setter;
        const char* getter;
        int32_t value;
        int32_t stored;
    };
    // I5 lands on 1, 2 or 4: 3 goes down to 2, 9 stops at 4, and 0 and -5 come up to 1. The others
    // are held at a bound: I17 between 1 and 33, I18 between 2 and 2047, I2 at most 2, I3 at least
    // 0, I6 at most 1.
    const Case cases[] = {
        {"SettingsProfile_SetI5", "SettingsProfile_GetI5", 3, 2},
        {"SettingsProfile_SetI5", "SettingsProfile_GetI5", 0, 1},
        {"SettingsProfile_SetI5", "SettingsProfile_GetI5", -5, 1},
        {"SettingsProfile_SetI5", "SettingsProfile_GetI5", 9, 4},
        {"SettingsProfile_SetI17", "SettingsProfile_GetI17", 0, 1},
        {"SettingsProfile_SetI17", "SettingsProfile_GetI17", 40, 33},
        {"SettingsProfile_SetI18", "SettingsProfile_GetI18", 1, 2},
        {"SettingsProfile_SetI18", "SettingsProfile_GetI18", 5000, 2047},
        {"SettingsProfile_SetI2", "SettingsProfile_GetI2", 3, 2},
        {"SettingsProfile_SetI3", "SettingsProfile_GetI3", -1, 0},
        {"SettingsProfile_SetI6", "SettingsProfile_GetI6", 2, 1},
    };
    for (const Case& c : cases) {
        Call<void>(c.setter, c.value);
        EXPECT_EQ(Call<int32_t>(c.getter), c.stored) << c.setter << " " << c.value;
    }
    // A boolean byte of 2 is 1, and then unchanged.
    Call<void>("SettingsProfile_SetB1", uint8_t{2});
    EXPECT_EQ(Call<uint8_t>("SettingsProfile_GetB1"), 1);
    events.clear();
    // The 2 was stored as 1, so setting 1 is no change. Comparing the raw byte would have recorded
    // steps here.
    Call<void>("SettingsProfile_SetB1", uint8_t{1});
    EXPECT_TRUE(events.empty());

    // The setter takes a float but stores an integer, cut toward zero: -2.9 becomes -2, where
    // rounding down would give -3. The getter turns the integer back into a float.
    for (auto [value, stored] : {std::pair{2.9f, 2.0f}, std::pair{-2.9f, -2.0f}}) {
        Call<void>("SettingsProfile_SetI20", value);
        EXPECT_EQ(Current().I20, static_cast<int32_t>(stored));
        EXPECT_EQ(Call<float>("SettingsProfile_GetI20"), stored);
    }
    // A NaN has no integer value, and a plain C++ cast of it is undefined, so the result is pinned
    // to the smallest int32_t.
    Call<void>("SettingsProfile_SetI20", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Current().I20, std::numeric_limits<int32_t>::min());

    Call<void>("SettingsProfile_SetF1", -3.0f);
    EXPECT_EQ(Current().F1, 0.0f);
    Call<void>("SettingsProfile_SetF3", 7.0f);
    EXPECT_EQ(Current().F3, kSettingsUnitBound);
    // A NaN passes the clamp, and counts as a change every time.
    events.clear();
    // A NaN compares unequal to itself, so the second call also finds a difference: two calls, two
    // notifications.
    for (int i = 0; i < 2; ++i) Call<void>("SettingsProfile_SetF1", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(Current().F1));
    EXPECT_EQ(events, (Events{"notify", "notify"}));

    // One changed component stores all three, clamped.
    const float v1[3] = {0.0f, 5.0f, -1.0f};
    events.clear();
    Call<void>("SettingsProfile_SetV1", v1);
    // Filled with 9 so that a component the getter failed to write would show.
    float out[3] = {9, 9, 9};
    Call<void>("SettingsProfile_GetV1", out);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], kSettingsUnitBound);
    EXPECT_EQ(out[2], 0.0f);
    // One notification for the whole vector, not one for each component.
    EXPECT_EQ(events, (Events{"notify"}));
}

TEST_F(SettingsProfileCallsTest, NamedPairsAreFoundByNameAndUnknownNamesRaise) {
    const std::u16string detail = u"Detail";
    ScriptStringView name = View(detail);
    const NamedPair pair{1, 6};
    // The pair is stored under a key, and the setter runs the same three steps as a hook-and-apply
    // setter.
    Call<void>("SettingsProfile_SetNamedPair", &name, &pair);
    EXPECT_EQ(events, (Events{"hook", "notify", "apply"}));
    NamedPair out{};
    Call<void>("SettingsProfile_GetNamedPair", &name, &out);
    EXPECT_EQ(out.first, 1);
    EXPECT_EQ(out.second, 6);

    // The global record's values raise second: first 1 by the value itself,
    // otherwise by the value less the table's derived integer.
    GlobalSettingsRecord* settings = GlobalSettingsRecord_Get();
    ASSERT_NE(settings, nullptr);
    settings->namedValueSwitch = 1;
    // The stored pair is still {1, 6}. As first is 1, the value 10 is used as it stands and lifts
    // second from 6 to 10.
    settings->namedValues["Detail"] = 10;
    // The derived integer of 3 does not matter while first is 1; it is subtracted once first is 0,
    // as in the next pair.
    Call<void>("SettingsProfile_SetDerivedInt", int32_t{3});
    Call<void>("SettingsProfile_GetNamedPair", &name, &out);
    EXPECT_EQ(out.second, 10);
    const NamedPair other{0, 6};
    Call<void>("SettingsProfile_SetNamedPair", &name, &other);
    Call<void>("SettingsProfile_GetNamedPair", &name, &out);
    // With first 0 the value counts as 10 - 3 = 7, which is above the stored 6 and so replaces it
    // in the answer.
    EXPECT_EQ(out.second, 7);
    // The record is the engine's own and not part of this fixture, so it is put back for whatever
    // runs next.
    settings->namedValueSwitch = 0;
    settings->namedValues.clear();

    const std::u16string unknown = u"Nope";
    ScriptStringView unknownName = View(unknown);
    // Filled with 5 to show that the getter writes -1 to both members even though it raises.
    out = {5, 5};
    EXPECT_EQ(RaisedClass("SettingsProfile_GetNamedPair", &unknownName, &out), "System.ArgumentException");
    EXPECT_EQ(out.first, -1);
    EXPECT_EQ(out.second, -1);
    events.clear();
    EXPECT_EQ(RaisedClass("SettingsProfile_SetNamedPair", &unknownName, &pair), "System.ArgumentException");
    // The name is looked up before any step runs, so a refused setter leaves no hook, notification
    // or apply behind.
    EXPECT_TRUE(events.empty());

    // Lone surrogates and a null text are names like any other: unknown.
    const std::u16string lone = {char16_t{0xD800}, u'x'};
    ScriptStringView loneName = View(lone);
    EXPECT_EQ(RaisedClass("SettingsProfile_GetNamedPair", &loneName, &out), "System.ArgumentException");
    ScriptStringView empty{nullptr, 0};
    EXPECT_EQ(RaisedClass("SettingsProfile_GetNamedPair", &empty, &out), "System.ArgumentException");
}

TEST_F(SettingsProfileCallsTest, ACheckedSetterRaisesWhatTheTableRefuses) {
    Call<void>("SettingsProfile_SetI7", int32_t{4});
    EXPECT_EQ(Call<int32_t>("SettingsProfile_GetI7"), 4);
    EXPECT_EQ(RaisedClass("SettingsProfile_SetI7", int32_t{-1}), "System.ArgumentException");
    // The refused value changes nothing: the 4 stored before it is still there.
    EXPECT_EQ(Current().I7, 4);
}

TEST_F(SettingsProfileCallsTest, WithoutAUsableProfileGettersAnswerZeroAndSettersDoNothing) {
    const std::u16string detail = u"Detail";
    ScriptStringView name = View(detail);
    // Two ways of having no usable profile: no table installed, and a table whose current index
    // lies past its two profiles.
    for (SettingsProfileTable* installed : {static_cast<SettingsProfileTable*>(nullptr),
                                            static_cast<SettingsProfileTable*>(&table)}) {
        SettingsProfileTable_SetGlobal(installed);
        table.currentIndex = 7;  // past the profiles
        events.clear();
        Call<void>("SettingsProfile_SetI1", int32_t{3});
        Call<void>("SettingsProfile_SetB6", uint8_t{1});
        const NamedPair pair{2, 2};
        // Detail is a known key, but without a profile the call neither stores nor raises; the
        // getter below likewise answers -1 for both members without an exception.
        Call<void>("SettingsProfile_SetNamedPair", &name, &pair);
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(Call<int32_t>("SettingsProfile_GetI1"), 0);
        // Filled with 1 to show that the getter writes zeros and does not leave the buffer alone.
        float v1[3] = {1, 1, 1};
        Call<void>("SettingsProfile_GetV1", v1);
        EXPECT_EQ(v1[0], 0.0f);
        NamedPair out{};
        Call<void>("SettingsProfile_GetNamedPair", &name, &out);
        EXPECT_EQ(out.first, -1);
        EXPECT_EQ(out.second, -1);
        EXPECT_EQ(Call<ScriptObject*>("SettingsProfile_GetOverrideObject"), nullptr);
    }
    // Made usable again, so the fixture is torn down in the state SetUp left it in.
    table.currentIndex = 0;
    SettingsProfileTable_SetGlobal(&table);
}

// Without the recording table, so these calls reach the engine's own table and its real hooks.
class EngineProfileTableCallsTest : public ScriptCallTest {};

TEST_F(EngineProfileTableCallsTest, TheEngineTableListsSelectsAndAppliesItsProfiles) {
    const int32_t count = Call<int32_t>("SettingsProfile_GetCount");
    // Two are needed below: the last profile is selected and given an override, and profile 0 has
    // to be a different one without any.
    ASSERT_GE(count, 2);
    ScriptObject* names = Call<ScriptObject*>("SettingsProfile_GetNames");
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(ScriptArray_RawLength(names), count);
    const SettingsProfileTable* table = SettingsProfileTable_Global();
    ASSERT_NE(table, nullptr);
    for (int32_t i = 0; i < count; ++i)
        EXPECT_EQ(StandInRuntime::StringUtf8(*ScriptArray_ReferenceSlot(names, static_cast<uint32_t>(i))),
                  ShortString_CStr(table->profiles[static_cast<size_t>(i)].name));
    EXPECT_NE(Call<ScriptObject*>("SettingsProfile_GetTable"), nullptr);

    // The count runs on from start-up, so the check is that it grows by one, not that it has a
    // fixed value.
    const uint32_t applied = RenderProfileState_Get().applyCount;
    Call<void>("SettingsProfile_SelectProfile", count - 1, uint8_t{1});
    EXPECT_EQ(Call<int32_t>("SettingsProfile_GetCurrentIndex"), count - 1);
    EXPECT_EQ(RenderProfileState_Get().profileIndex, count - 1);
    EXPECT_EQ(RenderProfileState_Get().applyCount, applied + 1);
    Call<void>("SettingsProfile_SetI3", int32_t{2});  // plain: render state keeps what it took
    Call<void>("SettingsProfile_SetI8", int32_t{1});  // applies
    EXPECT_EQ(RenderProfileState_Get().I3, 2);
    // A change of I10 alone is taken over by its refresh, without an apply.
    const RenderProfileState before = RenderProfileState_Get();
    Call<void>("SettingsProfile_SetI10", int32_t{7});
    EXPECT_EQ(RenderProfileState_Get().I10, 7);
    EXPECT_EQ(RenderProfileState_Get().refreshCount, before.refreshCount + 1);
    EXPECT_EQ(RenderProfileState_Get().applyCount, before.applyCount);
    // An index on either side of the profiles is ignored, and the last profile stays selected.
    for (int32_t outside : {-1, count}) {
        Call<void>("SettingsProfile_SelectProfile", outside, uint8_t{0});
        EXPECT_EQ(Call<int32_t>("SettingsProfile_GetCurrentIndex"), count - 1);
    }

    // The override object of a profile by index; outside the profiles: null.
    struct Named : EngineObject {
        // Registered so that the profile's stored id can be resolved to this object. The object
        // lives on the stack, so its destructor has to take the registration back.
        Named() : EngineObject(1) { Object_RegisterNewInstance(this); }
        ~Named() override { Object_UnregisterInstance(this); }
    } object;
    Call<void>("SettingsProfile_SetOverrideObject", static_cast<EngineObject*>(&object));
    // The profile stores the instance id, not the pointer.
    EXPECT_EQ(table->profiles[static_cast<size_t>(count - 1)].overrideObjectId, object.instanceId);
    EXPECT_NE(Call<ScriptObject*>("SettingsProfile_GetObjectAt", count - 1), nullptr);
    // The override belongs to the selected profile alone, so profile 0 answers null.
    EXPECT_EQ(Call<ScriptObject*>("SettingsProfile_GetObjectAt", int32_t{0}), nullptr);
    for (int32_t outside : {-1, count})
        EXPECT_EQ(Call<ScriptObject*>("SettingsProfile_GetObjectAt", outside), nullptr) << outside;
    // Cleared while the object is still alive; otherwise the engine's table would keep the id of
    // an object that is about to go.
    Call<void>("SettingsProfile_SetOverrideObject", static_cast<EngineObject*>(nullptr));

    // A negative value reads back unchanged, so this setter does not clamp at zero as the one for
    // I3 does.
    Call<void>("SettingsProfile_SetTableInt", int32_t{-8});
    EXPECT_EQ(Call<int32_t>("SettingsProfile_GetTableInt"), -8);
}

}  // namespace
}  // namespace orrery
