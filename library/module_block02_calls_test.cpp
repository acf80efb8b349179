// Module block 02 of the multi-module component as scripts call it: every
// property a row over the shared shapes, its limits, its object references
// in three cache groups and the one non-zero null default.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "bindings/components/multi_module/module_block02_bindings.h"
#include "library/multi_module_call_test_support.h"

namespace orrery {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Fixture for block 02. Block() hands out a reference to the native settings block, so a test can
// check what was really stored, or plant a value, without going through the getter under test.
class Module02CallsTest : public MultiModuleCallTest {
protected:
    ModuleBlock02& Block() { return Settings().block02; }
};

TEST_F(Module02CallsTest, IntegersAreHeldToTheirRanges) {
    struct Case {
        const char* property;
        int32_t given;
        int32_t stored;
    };
    // The rows push past one end of a range or the other, for example 25 into property02 is stored
    // as 20 and -5 as 0. property23 has a floor but lets INT_MAX through. The rows run in order on
    // one component, so a later row for a property overwrites the earlier one.
    const Case cases[] = {
        {"property02", -5, 0},       {"property02", 25, 20},
        {"property02", INT_MAX, 20}, {"property45", -3, 0},
        {"property45", 9, 7},        {"property45", INT_MIN, 0},
        {"property23", -1, 0},       {"property23", INT_MAX, INT_MAX},
        {"property08", 4, 3},        {"property16", 3, 2},
        {"property26", INT_MIN, 0},  {"property31", 7, 3},
        {"property40", 5, 3},        {"property40", 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetThenGet("02", c.property, c.given), c.stored) << c.property << " " << c.given;
    // These two lines read what the last row of each property left behind: INT_MIN gave property45
    // its 0, and 1 stayed 1 in property40. Adding or reordering rows for these properties changes
    // the expected values here.
    EXPECT_EQ(Block().property45, 0);
    EXPECT_EQ(Block().property40, 1);
}

TEST_F(Module02CallsTest, FloatsAreHeldToTheirLimitsAndNaNPasses) {
    struct Case {
        const char* property;
        float given;
        float stored;
    };
    // property05 has a lower limit but keeps infinity, property25 keeps -1, and property41 must
    // hand back negative zero with its sign. The named limits come from the component's own
    // constants, so a changed limit moves input and expectation together.
    const Case cases[] = {
        {"property03", kModuleLimitH1 + 1.0f, kModuleLimitH1},
        {"property03", -1.0f, 0.0f},
        {"property05", -1.0f, 0.0f},
        {"property05", kInf, kInf},
        {"property14", -kInf, 0.0f},
        {"property07", -1e9f, kModuleLimitL1},
        {"property07", 1e9f, kModuleLimitH4},
        {"property35", kModuleLimitL1 - 1.0f, kModuleLimitL1},
        {"property13", 5.0f, kModuleLimitH2},
        {"property30", 1e9f, kModuleLimitH3},
        {"property25", -1.0f, -1.0f},
        {"property41", -0.0f, -0.0f},
    };
    for (const Case& c : cases) {
        const float stored = SetThenGet("02", c.property, c.given);
        EXPECT_EQ(stored, c.stored) << c.property << " " << c.given;
        // Negative and positive zero compare equal, so the check above cannot tell them apart. The
        // sign test catches property14 answering -0 for -infinity, or property41 losing its sign.
        EXPECT_EQ(std::signbit(stored), std::signbit(c.stored)) << c.property << " " << c.given;
    }
    // NaN equals nothing, itself included, so it cannot be a row of the table above and is tested
    // with isnan.
    for (const char* property : {"property03", "property05", "property07", "property25"}) {
        EXPECT_TRUE(std::isnan(SetThenGet("02", property, kNaN))) << property;
    }
}

TEST_F(Module02CallsTest, OneVectorIsClampedAfterTheStoreTheOthersKeepWhatTheyAreGiven) {
    // One component above the limit, one negative zero and one within range show that the clamp
    // works per component and leaves the sign of zero alone.
    const float given[3] = {kModuleLimitH1 + 1.0f, -0.0f, kModuleLimitH1 / 2};
    Call<void>(Set("02", "property15").c_str(), &accessor, given);
    float back[3] = {};
    Call<void>(Get("02", "property15").c_str(), &accessor, back);
    EXPECT_EQ(back[0], kModuleLimitH1);
    EXPECT_TRUE(back[1] == 0.0f && std::signbit(back[1]));
    EXPECT_EQ(back[2], kModuleLimitH1 / 2);

    // For property15 the -1 is raised to 0 while the NaN stays. The same array then goes to three
    // vectors that must return the -1 untouched.
    const float odd[3] = {-1.0f, 0.0f, kNaN};
    Call<void>(Set("02", "property15").c_str(), &accessor, odd);
    EXPECT_EQ(Block().property15[0], 0.0f);
    EXPECT_TRUE(std::isnan(Block().property15[2]));
    for (const char* property : {"property36", "property37", "property38"}) {
        Call<void>(Set("02", property).c_str(), &accessor, odd);
        Call<void>(Get("02", property).c_str(), &accessor, back);
        EXPECT_EQ(back[0], -1.0f) << property;
        EXPECT_TRUE(std::isnan(back[2])) << property;
    }
}

TEST_F(Module02CallsTest, ValuesAndScalarsAreStoredWithoutLimits) {
    ChangeTrackingEnabled = 1;
    // The value is planted natively in two-constants mode with first 4 and second 1. The scalar
    // setter must then replace second and leave mode and first as they are.
    Block().property10 = {0, kModuleValueTwoConstants, 0, 4.0f, 1.0f, nullptr, nullptr};
    // A single scalar write notifies twice, and the live check comes once, after both rounds. The
    // exact order is part of what is checked.
    EXPECT_EQ(EventsOf(Set("02", "property11"), -3.0f),
              (Events{"sync0", "dirty", "dispatch", "sync0", "dirty", "dispatch", "live"}));
    EXPECT_EQ(Block().property10.second, -3.0f);
    EXPECT_EQ(Block().property10.mode, kModuleValueTwoConstants);
    EXPECT_EQ(Block().property10.first, 4.0f);
    EXPECT_EQ(Call<float>(Get("02", "property11").c_str(), &accessor), -3.0f);

    // The wide bounds of -5e6 and 5e6 must come back unchanged, which would fail if a setter
    // applied a limit to them.
    const ManagedModuleValue value{kModuleValueTwoConstants, 0.0f, nullptr, nullptr, -5e6f, 5e6f};
    for (const char* property : {"property10", "property28", "property33"}) {
        Call<void>(Set("02", property).c_str(), &accessor, &value);
        ManagedModuleValue back{};
        Call<void>(Get("02", property).c_str(), &accessor, &back);
        EXPECT_EQ(back.minimum, -5e6f) << property;
        EXPECT_EQ(back.maximum, 5e6f) << property;
    }
    const ManagedModuleValue zero{kModuleValueConstant, 1.0f, nullptr, nullptr, 0.0f, 0.0f};
    Call<void>(Set("02", "property28").c_str(), &accessor, &zero);
    // Bit 0 of flags follows the stored constant: it is set after a constant of 0, and writing 2
    // through property29 clears it again. property29 therefore writes into the value that
    // property28 exposes.
    EXPECT_EQ(Block().property28.flags & 1, 1);
    Call<void>(Set("02", "property29").c_str(), &accessor, 2.0f);
    EXPECT_EQ(Block().property28.flags & 1, 0);
}

TEST_F(Module02CallsTest, ReferenceWritesClearOnlyTheirGroupsCacheAfterTheLiveCheck) {
    struct Case {
        const char* property;
        uint64_t ModuleBlock02::*cleared;
    };
    // Pairs each reference property with the cache it must reset: 17 to 19 share cacheA, 20 and 21
    // share cacheB, and 39 has cacheC to itself.
    const Case cases[] = {{"property17", &ModuleBlock02::cacheA}, {"property18", &ModuleBlock02::cacheA},
                          {"property19", &ModuleBlock02::cacheA}, {"property20", &ModuleBlock02::cacheB},
                          {"property21", &ModuleBlock02::cacheB}, {"property39", &ModuleBlock02::cacheC}};
    ScriptObject* target = nullptr;
    ScriptSlot_Store(&target, NewEntity(u"target"));
    ChangeTrackingEnabled = 1;
    for (const Case& c : cases) {
        // A non-zero marker in all three caches makes a cleared cache distinguishable from one
        // that was not touched.
        Block().cacheA = Block().cacheB = Block().cacheC = 0x55;
        // Unlike the scalar write to property11, the live check sits between the two rounds of
        // notification here, so the second round follows it.
        EXPECT_EQ(EventsOf(Set("02", c.property), target),
                  (Events{"sync0", "dirty", "dispatch", "live", "sync0", "dirty", "dispatch"}))
            << c.property;
        // For property20, for example, cacheB must be 0 while cacheA and cacheC still hold 0x55.
        for (uint64_t ModuleBlock02::*cache :
             {&ModuleBlock02::cacheA, &ModuleBlock02::cacheB, &ModuleBlock02::cacheC})
            EXPECT_EQ(Block().*cache, cache == c.cleared ? 0u : 0x55u) << c.property;
        EXPECT_EQ(Call<ScriptObject*>(Get("02", c.property).c_str(), &accessor), target) << c.property;
    }
    // Null stores id 0; an id that no longer resolves reads as null.
    Block().cacheA = 0x55;
    Call<void>(Set("02", "property18").c_str(), &accessor, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(Block().property18, 0);
    EXPECT_EQ(Block().cacheA, 0u);
    EXPECT_EQ(Call<ScriptObject*>(Get("02", "property18").c_str(), &accessor), nullptr);
    // Planted directly, because the setter takes an object and offers no way to store an arbitrary
    // id. The getter must answer null and not raise.
    Block().property20 = 0x7FFFFF00;
    EXPECT_EQ(Call<ScriptObject*>(Get("02", "property20").c_str(), &accessor), nullptr);
    ScriptSlot_Store(&target, nullptr);
}

TEST_F(Module02CallsTest, RestartFlagRisesWhateverWasStored) {
    g_moduleLive = false;
    // The low byte of 0x100 is zero and the stored flag ends up 0, yet the restart flag still has
    // to rise once the module is not live.
    Call<void>(Set("02", "property06").c_str(), &accessor, uint32_t{0x100});
    EXPECT_EQ(Block().property06, 0);
    EXPECT_EQ(Native()->runtimeState->restart, 1);
}

TEST_F(Module02CallsTest, MissingComponentGettersAnswerDefaultsSettersRaise) {
    const NullDefault property40[] = {{"get_property40", kModule02Property40Default}};
    ExpectNullComponentAnswers(Module02Bindings_Table(), property40);
    // Filled with 9 so that a getter which returned without writing its output would be noticed.
    // Without a component it must still write zero.
    float vector[3] = {9.0f, 9.0f, 9.0f};
    ModuleAccessor missing{};
    Call<void>(Get("02", "property36").c_str(), &missing, vector);
    EXPECT_EQ(vector[0], 0.0f);
}

}  // namespace
}  // namespace orrery
