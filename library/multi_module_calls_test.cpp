// The multi-module component's main-module properties as scripts call them
// on a started library: found by name, called with the accessor struct and
// managed-side value records, under the runtime's collection stress when it
// is on.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "bindings/components/multi_module/main_module_bindings.h"
#include "bindings/components/shared_settings392.h"
#include "components/multi_module_component.h"
#include "library/multi_module_call_test_support.h"
#include "objects/identity/change_notification.h"
#include "scripting/native_object_wrapper.h"
#include "services/hooks/change_tracking.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The returned string is a temporary, so callers take its c_str() inside the same call expression.
// A pointer kept past that statement would dangle.
std::string Main(const char* property) { return std::string("Orrery.MultiModuleComponent.MainModule::") + property; }

class MultiModuleCallsTest : public MultiModuleCallTest {};

TEST_F(MultiModuleCallsTest, ClampedValueIsStoredWithItsDerivedFlagAndNotifiedPerOpening) {
    ChangeTrackingEnabled = 1;
    g_moduleLive = false;
    // Bit 0 is recomputed by the setter and bit 15 is left alone, so 0x8001 is expected to become
    // 0x8000 once the range is stored.
    Native()->settings->main.valueA.flags = 0x8001;  // a stale derived bit, an engine-side bit
    // The last two fields are the minimum and the maximum. Here -5 lies below the lower limit and
    // 5000 above the upper one, so both ends are clamped in one call.
    const ManagedModuleValue value{3, 0.0f, nullptr, nullptr, -5.0f, 5000.0f};
    // The list is compared whole and in order. The setter goes through sync, dirty and dispatch
    // twice, yet asks the live check once, after the last write.
    EXPECT_EQ(EventsOf(Main("set_valueA"), &value),
              (Events{"sync0", "dirty", "dispatch", "sync0", "dirty", "dispatch", "live"}));
    const ModuleValue32& stored = Native()->settings->main.valueA;
    EXPECT_EQ(stored.mode, 3);
    EXPECT_EQ(stored.second, kModuleValueLimitD);  // pair A's upper limit
    EXPECT_EQ(stored.first, 0.0f);                 // its lower limit
    EXPECT_EQ(stored.flags, 0x8000);
    // g_moduleLive was set to false above, and that answer from the closing live check is what
    // raises restart.
    EXPECT_EQ(Native()->runtimeState->restart, 1);

    ManagedModuleValue back{};
    Call<void>(Main("get_valueA").c_str(), &accessor, &back);
    EXPECT_EQ(back.mode, 3);
    EXPECT_EQ(back.minimum, 0.0f);
    EXPECT_EQ(back.maximum, kModuleValueLimitD);
    // The scalar accessors work on the native second field, which is the maximum of the record.
    // The scalar getter therefore gives the clamped upper end here, and the scalar setter below
    // writes 2.0 to the same field.
    EXPECT_EQ(Call<float>(Main("get_valueAScalar").c_str(), &accessor), kModuleValueLimitD);

    // Without tracking no notification operation runs, and a true answer of
    // the live check leaves the flag raised.
    ChangeTrackingEnabled = 0;
    g_moduleLive = true;
    // Both sync0 entries remain with tracking off. What disappears is the dirty and dispatch pair
    // after each of them.
    EXPECT_EQ(EventsOf(Main("set_valueAScalar"), 2.0f), (Events{"sync0", "sync0", "live"}));
    EXPECT_EQ(Native()->settings->main.valueA.second, 2.0f);
    EXPECT_EQ(Native()->runtimeState->restart, 1);
}

TEST_F(MultiModuleCallsTest, ConstantModeHidesWhatTheNativeValueKeeps) {
    ModuleValue32& native = Native()->settings->main.valueC[1];
    // The curve addresses in this test are markers that are compared by value. Code that followed
    // them would read invalid memory, so they must stay values that are passed through.
    native = {0, 0, 0, 7.0f, 4.0f, reinterpret_cast<AnimationCurve*>(0x10), nullptr};
    ManagedModuleValue out{};
    Call<void>(Main("get_valueC1").c_str(), &accessor, &out);
    EXPECT_EQ(out.mode, 0);
    // In mode 0 the getter answers neutral values for what a constant does not use: multiplier 1,
    // no curve, minimum 0. The constant itself, 4.0, comes out as the maximum.
    EXPECT_EQ(out.multiplier, 1.0f);
    EXPECT_EQ(out.curveA, nullptr);
    EXPECT_EQ(out.minimum, 0.0f);
    EXPECT_EQ(out.maximum, 4.0f);
    // Assigning mode 0 keeps constant A and the references as given.
    const ManagedModuleValue given{0, 9.0f, reinterpret_cast<AnimationCurve*>(0x20), nullptr, 6.0f, 8.0f};
    Call<void>(Main("set_valueC1").c_str(), &accessor, &given);
    EXPECT_EQ(native.second, 8.0f);
    // The minimum 6.0 reaches the native first field although the mode is constant. Reading the
    // record back would hide it, so the test looks at the native value directly.
    EXPECT_EQ(native.first, 6.0f);
    EXPECT_EQ(native.curveA, reinterpret_cast<AnimationCurve*>(0x20));
}

TEST_F(MultiModuleCallsTest, IntegerSettersClampTheirArgument) {
    struct Case {
        const char* property;
        int32_t given;
        int32_t stored;
    };
    // Each row gives the argument and what the getter must answer afterwards: modeA runs from 0 to
    // 3, so 5 becomes 3 and INT_MIN becomes 0. The count has a lower bound alone, so INT_MAX
    // passes unchanged. The extreme integers would expose a clamp that subtracts and overflows.
    const Case cases[] = {
        {"modeA", 5, 3},          {"modeA", INT_MIN, 0},     {"modeA", INT_MAX, 3}, {"vectorSource", 7, 2},
        {"vectorSource", -1, 0},  {"count", -4, 0},          {"count", 1000, 1000}, {"count", INT_MAX, INT_MAX},
        {"choice", INT_MIN, 0},   {"choice", INT_MAX, 1},    {"modeC", 2, 2},       {"modeD", 9, 2},
        {"modeE", -7, 0},
    };
    for (const Case& c : cases) {
        Call<void>(Main((std::string("set_") + c.property).c_str()).c_str(), &accessor, c.given);
        EXPECT_EQ(Call<int32_t>(Main((std::string("get_") + c.property).c_str()).c_str(), &accessor), c.stored)
            << c.property << " " << c.given;
    }
}

TEST_F(MultiModuleCallsTest, CompareFirstSettersSkipUnchangedValuesButStillCheckLiveness) {
    ChangeTrackingEnabled = 1;
    // The field is written directly so that the next call meets an equal value without having
    // produced any event itself.
    Native()->mainBlock->modeC = 2;
    g_moduleLive = false;
    // An equal argument skips sync, write and notification, but the live check still runs, and its
    // false answer raises restart.
    EXPECT_EQ(EventsOf(Main("set_modeC"), int32_t{2}), (Events{"live"}));
    EXPECT_EQ(Native()->runtimeState->restart, 1);
    // An out-of-range argument whose clamped form is the stored one is
    // written and notified again.
    EXPECT_EQ(EventsOf(Main("set_modeC"), int32_t{9}), (Events{"sync0", "dirty", "dispatch", "live"}));
    EXPECT_EQ(Native()->mainBlock->modeC, 2);

    // The wrap length neither synchronises nor notifies when unchanged, and
    // does not synchronise when it changes.
    Native()->mainBlock->wrapLength = 1.5f;
    EXPECT_EQ(EventsOf(Main("set_wrapLength"), 1.5f), (Events{"live"}));
    EXPECT_EQ(EventsOf(Main("set_wrapLength"), 2.5f), (Events{"dirty", "dispatch", "live"}));
    EXPECT_EQ(EventsOf(Main("set_wrapLength"), kNaN), (Events{"dirty", "dispatch", "live"}));
    EXPECT_EQ(EventsOf(Main("set_wrapLength"), kNaN), (Events{"dirty", "dispatch", "live"}))
        << "a NaN never compares equal";
    EXPECT_TRUE(std::isnan(Native()->mainBlock->wrapLength));
    Native()->mainBlock->wrapLength = 1.0f;  // a wrapping position needs a positive length

    // Bools compare their normalised low byte.
    EXPECT_EQ(EventsOf(Main("set_wrapAround"), uint32_t{0x100}), (Events{"live"}));
    EXPECT_EQ(EventsOf(Main("set_wrapAround"), uint32_t{0x101}), (Events{"sync0", "dirty", "dispatch", "live"}));
    EXPECT_EQ(Native()->mainBlock->wrapAround, 1);
    // A low byte of 2 is normalised to 1 before it is stored. Unlike the setter above, this one
    // notifies without synchronising.
    EXPECT_EQ(EventsOf(Main("set_flagA"), uint32_t{2}), (Events{"dirty", "dispatch", "live"}));
    EXPECT_EQ(Native()->mainBlock->flagA, 1);

    // Both floats of the range compare before anything is written.
    const float same[2] = {0.0f, 0.0f};
    // The pair equals the range the component starts with, so nothing is written and the live
    // check is the one event.
    EXPECT_EQ(EventsOf(Main("set_range"), same), (Events{"live"}));
    const float range[2] = {-1.0f, 0.5f};
    EXPECT_EQ(EventsOf(Main("set_range"), range), (Events{"sync0", "dirty", "dispatch", "live"}));
    // The nines are a filler that neither expected result matches, so a getter that wrote one
    // float would be noticed. The lower end given as -1 comes back as 0.
    float back[2] = {9.0f, 9.0f};
    Call<void>(Main("get_range").c_str(), &accessor, back);
    EXPECT_EQ(back[0], 0.0f);
    EXPECT_EQ(back[1], 0.5f);
}

TEST_F(MultiModuleCallsTest, FloatClampsLetNaNAndNegativeZeroPass) {
    struct Case {
        float given;
        float stored;
    };
    // Negative zero is not less than zero, so a comparing clamp leaves it as it is. Both
    // infinities are cut to the limits, and 42 shows a value inside the range passing unchanged.
    const Case cases[] = {{-1.0f, 0.0f}, {-0.0f, -0.0f}, {kInf, kRateUpper}, {-kInf, 0.0f}, {42.0f, 42.0f}};
    for (const Case& c : cases) {
        Call<void>(Main("set_rate").c_str(), &accessor, c.given);
        const float stored = Call<float>(Main("get_rate").c_str(), &accessor);
        EXPECT_EQ(stored, c.stored) << c.given;
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign is compared separately.
        EXPECT_EQ(std::signbit(stored), std::signbit(c.stored)) << c.given;
    }
    // Each ordered comparison with NaN is false, so neither limit takes hold and the NaN is
    // stored. It has to be tested with isnan, because it does not equal itself.
    Call<void>(Main("set_rate").c_str(), &accessor, kNaN);
    EXPECT_TRUE(std::isnan(Call<float>(Main("get_rate").c_str(), &accessor)));
    Call<void>(Main("set_valueBScalar").c_str(), &accessor, kNaN);
    EXPECT_TRUE(std::isnan(Native()->settings->main.valueB.second));
    // The low byte of 0x100 is 0, so the switch is stored as off although the whole argument is
    // not zero.
    Call<void>(Main("set_switchA").c_str(), &accessor, uint32_t{0x100});
    EXPECT_EQ(Call<uint8_t>(Main("get_switchA").c_str(), &accessor), 0);
}

TEST_F(MultiModuleCallsTest, StoredVectorSelectsItselfUntilTheSourceChanges) {
    ChangeTrackingEnabled = 1;
    const float vector[3] = {1.0f, 2.0f, 3.0f};
    // One call does three things: it stores the vector, copies it to the runtime mirror and sets
    // the source to 2, which makes the getter answer the stored vector.
    EXPECT_EQ(EventsOf(Main("set_vector"), vector), (Events{"sync0", "dirty", "dispatch", "live"}));
    EXPECT_EQ(Native()->settings->main.storedVector[2], 3.0f);
    EXPECT_EQ(Native()->runtimeState->vectorMirror[1], 2.0f);
    EXPECT_EQ(Call<int32_t>(Main("get_vectorSource").c_str(), &accessor), 2);

    Native()->runtimeState->vectorMirror[0] = 8.0f;  // the component ran on
    float back[3] = {};
    // With source 2 the getter reads the settings and needs no synchronisation, so the changed
    // mirror does not show and the first float is still 1.0.
    EXPECT_EQ(EventsOf(Main("get_vector"), back), Events{});
    EXPECT_EQ(back[0], 1.0f);
    Call<void>(Main("set_vectorSource").c_str(), &accessor, int32_t{0});
    // Any other source read here comes from the running state, so the getter synchronises first.
    // The mirror then holds 8, 2, 3: the first float changed above, the others still as set_vector
    // copied them.
    EXPECT_EQ(EventsOf(Main("get_vector"), back), (Events{"sync0"}));
    EXPECT_EQ(back[0], 8.0f);
    EXPECT_EQ(back[2], 3.0f);
}

TEST_F(MultiModuleCallsTest, MainValueNotifiesFirstAndRunsTheMainValueHook) {
    ChangeTrackingEnabled = 1;
    const ManagedModuleValue zero{0, 1.0f, nullptr, nullptr, 0.0f, 0.0f};
    // The notification comes before the hook that hands the new value on, and there is no sync0.
    // Moving the write or the hook would change this order.
    EXPECT_EQ(EventsOf(Main("set_mainValue"), &zero), (Events{"dirty", "dispatch", "main", "live"}));
    EXPECT_EQ(Native()->mainBlock->mainValue.flags & 1, 0) << "the derived bit is not refreshed here";
    EXPECT_EQ(EventsOf(Main("set_mainValueScalar"), 0.0f), (Events{"dirty", "dispatch", "main", "live"}));
    // The scalar setter does recompute bit 0. The same value, 0.0, left the bit clear when it came
    // as a record and sets it when it comes as a scalar.
    EXPECT_EQ(Native()->mainBlock->mainValue.flags & 1, 1);
    EXPECT_EQ(Call<float>(Main("get_mainValueScalar").c_str(), &accessor), 0.0f);
}

TEST_F(MultiModuleCallsTest, ModeThreeRunsItsHookOnlyWhenEntered) {
    struct Step {
        int32_t given;
        int32_t stored;
        bool hook;
    };
    Native()->mainBlock->modeB = 1;
    // The steps depend on each other, since each starts from the mode the last one stored. From 1,
    // a 3 enters the mode and runs the hook, and a second 3 does not. The 9 is clamped to 3 and
    // stored without the hook although the mode was 1, so the hook goes by the argument as given.
    const Step steps[] = {{3, 3, true}, {3, 3, false}, {1, 1, false}, {9, 3, false}, {INT_MIN, 0, false}};
    for (const Step& step : steps) {
        const Events seen = EventsOf(Main("set_modeB"), step.given);
        // Other events of the call are left out of the comparison; the count of "mode" entries is
        // what each step decides.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "mode"), step.hook ? 1 : 0) << step.given;
        EXPECT_EQ(Native()->mainBlock->modeB, step.stored) << step.given;
    }
}

TEST_F(MultiModuleCallsTest, FloatSettingGoesToTheOperationWithoutSyncOrNotification) {
    ChangeTrackingEnabled = 1;
    // Tracking is on, so the missing dirty and dispatch entries belong to this setter and not to
    // the switch.
    EXPECT_EQ(EventsOf(Main("set_floatSetting"), 0.75f), (Events{"live"}));
    EXPECT_EQ(Call<float>(Main("get_floatSetting").c_str(), &accessor), 0.75f);
}

TEST_F(MultiModuleCallsTest, ObjectIsKeptAsItsIdAndReadBackWhileItLives) {
    ChangeTrackingEnabled = 1;
    ScriptObject* other = nullptr;
    // The object is used across several calls during which a collection may run, so it is held in
    // a slot. The slot is emptied the same way at the end.
    ScriptSlot_Store(&other, NewEntity(u"target"));
    EXPECT_EQ(EventsOf(Main("set_object"), other), (Events{"sync0", "dirty", "dispatch", "live"}));
    EXPECT_EQ(Native()->mainBlock->objectId, ManagedWrapper_ToInstanceId(other));
    // The comparison is made on the stored id, so giving the same object again ends at the live
    // check.
    EXPECT_EQ(EventsOf(Main("set_object"), other), (Events{"live"}));
    EXPECT_EQ(Call<ScriptObject*>(Main("get_object").c_str(), &accessor), other);

    Native()->mainBlock->objectId = 0x7FFFFF00;  // never registered
    // An id that names no object reads back as null, and a null object is stored as id 0.
    EXPECT_EQ(Call<ScriptObject*>(Main("get_object").c_str(), &accessor), nullptr);
    Call<void>(Main("set_object").c_str(), &accessor, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(Native()->mainBlock->objectId, 0);
    ScriptSlot_Store(&other, nullptr);
}

TEST_F(MultiModuleCallsTest, HierarchyFlagActsOnTheHighestChainedComponent) {
    ScriptObject* entities[3] = {};
    ScriptObject* components[2] = {};
    ScriptSlot_Store(&entities[0], NewEntity(u"top"));  // no multi-module component
    ScriptSlot_Store(&entities[1], NewEntity(u"middle"));
    ScriptSlot_Store(&entities[2], NewEntity(u"bottom"));
    ScriptSlot_Store(&components[0], Component(entities[1]));
    ScriptSlot_Store(&components[1], Component(entities[2]));
    // Each transform goes under the one before it: middle under top, then bottom under middle. The
    // top entity has no component, so the chain seen from the bottom ends at the middle one.
    for (int i = 1; i < 3; ++i) {
        Call<void>("Transform_SetParent", Call<ScriptObject*>("GameEntity_GetTransform", entities[i]),
                   Call<ScriptObject*>("GameEntity_GetTransform", entities[i - 1]), false);
    }
    ModuleAccessor bottom{};
    ScriptSlot_Store(&bottom.component, components[1]);
    // The target pointer and the event list are reset by hand because this call does not go
    // through EventsOf. Leftovers from the setup could otherwise meet the expectations.
    g_moduleApplied = nullptr;
    events.clear();
    Call<void>(Main("set_hierarchyFlag").c_str(), &bottom, uint32_t{1});
    EXPECT_EQ(g_moduleApplied, ManagedToNativeObject(components[0]));
    EXPECT_EQ(events, (Events{"apply", "live"}));
    EXPECT_EQ(static_cast<MultiModuleComponent*>(ManagedToNativeObject(components[0]))->mainBlock->hierarchyFlag,
              1);

    // A lone component is its own target.
    Call<void>(Main("set_hierarchyFlag").c_str(), &accessor, uint32_t{0x100});
    EXPECT_EQ(g_moduleApplied, Native());
    EXPECT_EQ(Native()->mainBlock->hierarchyFlag, 0);
    ScriptSlot_Store(&bottom.component, nullptr);
    // The loops take the slots by reference. With a copy, the local pointer would be emptied and
    // the array entry would stay filled.
    for (ScriptObject*& slot : components) ScriptSlot_Store(&slot, nullptr);
    for (ScriptObject*& slot : entities) ScriptSlot_Store(&slot, nullptr);
}

TEST_F(MultiModuleCallsTest, QuadValueCrossesByMode) {
    struct Case {
        int32_t mode;
        bool quadA, quadB, curveA, curveB;
    };
    // Each row names the fields that survive the getter. Mode 0 gives quad B, modes 1 and 4 give
    // curve B, mode 2 gives both quads and mode 3 both curves.
    const Case cases[] = {{0, false, true, false, false},
                          {1, false, false, false, true},
                          {4, false, false, false, true},
                          {2, true, true, false, false},
                          {3, false, false, true, true}};
    auto* curveA = reinterpret_cast<AnimationCurve*>(0x100);
    auto* curveB = reinterpret_cast<AnimationCurve*>(0x200);
    for (const Case& c : cases) {
        const ManagedModuleValueQuad given{c.mode, 0, curveA, curveB, {{1, 2, 3, 4}}, {{5, 6, 7, 8}}};
        Call<void>(Main("set_quad").c_str(), &accessor, &given);
        EXPECT_EQ(Native()->settings->main.quad.quadA.v[0], 1.0f) << "the native record keeps all";
        ManagedModuleValueQuad out{};
        // The record is filled with 0xCD so that a field the mode hides must be written as zero. A
        // getter that merely skipped it would leave the filler and fail.
        std::memset(&out, 0xCD, sizeof out);
        Call<void>(Main("get_quad").c_str(), &accessor, &out);
        EXPECT_EQ(out.mode, c.mode);
        EXPECT_EQ(out.quadA.v[3], c.quadA ? 4.0f : 0.0f) << c.mode;
        EXPECT_EQ(out.quadB.v[0], c.quadB ? 5.0f : 0.0f) << c.mode;
        EXPECT_EQ(out.curveA, c.curveA ? curveA : nullptr) << c.mode;
        EXPECT_EQ(out.curveB, c.curveB ? curveB : nullptr) << c.mode;
    }
}

// Every main-module entry point through an accessor that names nothing and
// through a wrapper that lost its native object.
TEST_F(MultiModuleCallsTest, MissingComponentGettersAnswerDefaultsSettersRaise) {
    // get_modeB is listed because its answer without a component is 1, an exception the shared
    // check has to be told about.
    const NullDefault modeB[] = {{"get_modeB", 1}};
    ExpectNullComponentAnswers(MainModuleBindings_Table(), modeB);
    ManagedModuleValue value{};
    ModuleAccessor missing{};
    Call<void>(Main("get_valueA").c_str(), &missing, &value);
    // The getter still fills the caller's record when the accessor names no component, with the
    // values of kNullModuleValue.
    EXPECT_EQ(value.multiplier, kNullModuleValue.multiplier);
}

// A setter on a shared settings block copies it first; a copy the allocator
// refuses is reported and the owner keeps the shared block, unchanged.
TEST_F(MultiModuleCallsTest, ASharedSettingsCopyTheAllocatorRefusesLeavesTheSharedBlock) {
    constexpr MemoryLabel kLabel = 91;
    SharedSettings392* shared = SharedSettings392_Create(kLabel);
    shared->intSetting = 3;
    // The count is set by hand to match the two owners built next. With a count of 1 the setter
    // would have no reason to copy.
    shared->header.count = 2;
    SharedSettingsOwner a{shared}, b{shared};
    {
        // The refusal covers the inner block alone. The same call is repeated after it and must
        // then succeed.
        ScopedAllocationRefusal refusal(kLabel, 1);
        LogCapture log;
        Call<void>("SharedSettings_SetInt", &a, int32_t{7});
        EXPECT_EQ(log.Count(), 1u);
    }
    EXPECT_EQ(a.settings, shared);
    EXPECT_EQ(shared->header.count.load(), 2);
    EXPECT_EQ(Call<int32_t>("SharedSettings_GetInt", &a), 3);

    Call<void>("SharedSettings_SetInt", &a, int32_t{7});
    // This has to be fatal: were both owners still on one block, the checks and the releases below
    // would rest on a copy that was not made.
    ASSERT_NE(a.settings, shared);
    EXPECT_EQ(Call<int32_t>("SharedSettings_GetInt", &a), 7);
    EXPECT_EQ(Call<int32_t>("SharedSettings_GetInt", &b), 3);
    // After the copy, a holds its own block and b the shared one, so each owner releases its block
    // once.
    SharedSettings392_Release(a.settings);
    SharedSettings392_Release(b.settings);
}

}  // namespace
}  // namespace orrery
