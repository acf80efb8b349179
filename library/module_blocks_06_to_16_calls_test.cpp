// Module blocks 06 to 16 of the multi-module component as scripts call
// them: each block's synchronisation argument across every setter, the
// clamped, raised and unclamped values, enumerations, pairs and quads.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <string>

#include "bindings/components/multi_module/module_blocks_06_to_16_bindings.h"
#include "library/multi_module_call_test_support.h"

namespace orrery {
namespace {

// NaN is unequal even to itself, so results that may hold it are checked with std::isnan instead
// of EXPECT_EQ.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Adds nothing to the shared fixture except a suite name for these blocks. The tests write through
// setters called by name, then look either at the native block or at the matching getter, and at
// the recorded events where order matters.
class Modules06To16CallsTest : public MultiModuleCallTest {};

// Every setter of the file opens its own block with the block's argument,
// notifies after that and ends with the live check.
TEST_F(Modules06To16CallsTest, EverySetterSynchronisesWithItsBlocksArgument) {
    struct Block {
        const char* number;
        const char* sync;
    };
    // The argument belongs to the block, not to the property: 09, 11 and 12 expect sync1, the rest
    // sync0. A block added to the bindings needs its row here.
    const Block blocks[] = {{"06", "sync0"}, {"07", "sync0"}, {"08", "sync0"}, {"09", "sync1"},
                            {"10", "sync0"}, {"11", "sync1"}, {"12", "sync1"}, {"13", "sync0"},
                            {"14", "sync0"}, {"15", "sync0"}, {"16", "sync0"}};
    ChangeTrackingEnabled = 1;
    int setters = 0;
    for (const BindingEntry& entry : Modules06To16Bindings_Table()) {
        // Keeps only property setters; the table's other entries do not have this part in their
        // names.
        if (std::strstr(entry.name, "::set_") == nullptr) continue;
        const Block* block = nullptr;
        for (const Block& b : blocks)
            if (std::strstr(entry.name, (std::string("Module") + b.number + "::").c_str()) != nullptr)
                block = &b;
        // A setter whose block has no row ends the test here, before the null pointer is used
        // below.
        ASSERT_NE(block, nullptr) << entry.name;
        // Zeroed storage that serves any setter taking a pointer, whatever it points to, so one
        // loop can call them all.
        alignas(16) unsigned char value[64] = {};
        // Both arguments travel as raw 64-bit words. kinds[1] describes the one after the
        // accessor: a pointer must lead to readable memory, while any other kind is passed as
        // plain zero.
        const uint64_t arguments[] = {
            reinterpret_cast<uintptr_t>(&accessor),
            entry.signature->kinds[1] == BindingArgKind::Pointer ? reinterpret_cast<uintptr_t>(value) : 0};
        events.clear();
        EXPECT_EQ(
            runtime->CallByName(entry.name, std::span<const uint64_t>(arguments, 2), nullptr, 0).exception,
            nullptr)
            << entry.name;
        // Sync, dirty, dispatch and live are the least a setter can record. This has to stop the
        // test, because front, back and index 1 are read next.
        ASSERT_GE(events.size(), 4u) << entry.name;
        EXPECT_EQ(events.front(), block->sync) << entry.name;
        EXPECT_EQ(events[1], "dirty") << entry.name;
        EXPECT_EQ(events.back(), "live") << entry.name;
        // Some setters open their block once and some twice, so the number of dispatches is
        // compared with the number of openings instead of a fixed length.
        const size_t opened = std::count(events.begin(), events.end(), std::string(block->sync));
        EXPECT_EQ(std::count(events.begin(), events.end(), "dispatch"), static_cast<long>(opened))
            << entry.name;
        ++setters;
    }
    // Pins how many setters were visited. Without it, a name filter that matched nothing would
    // pass in silence; adding or removing a setter means changing this number.
    EXPECT_EQ(setters, 96);
}

// A whole value and its scalar form each store and then open the block again, giving seven events.
// A flag or a pair is finished after one opening and gives four.
TEST_F(Modules06To16CallsTest, ValuesOpenTheirBlockTwiceFlagsAndPairsOnce) {
    ChangeTrackingEnabled = 1;
    const ManagedModuleValue value{kModuleValueConstant, 1.0f, nullptr, nullptr, 0.0f, 2.0f};
    const float pair[2] = {1.0f, 1.0f};
    EXPECT_EQ(EventsOf(Set("13", "property02"), &value),
              (Events{"sync0", "dirty", "dispatch", "sync0", "dirty", "dispatch", "live"}));
    EXPECT_EQ(EventsOf(Set("13", "property03"), 1.0f),
              (Events{"sync0", "dirty", "dispatch", "sync0", "dirty", "dispatch", "live"}));
    EXPECT_EQ(EventsOf(Set("14", "property08"), uint32_t{1}), (Events{"sync0", "dirty", "dispatch", "live"}));
    EXPECT_EQ(EventsOf(Set("14", "property09"), pair), (Events{"sync0", "dirty", "dispatch", "live"}));
}

// Every tested number but 1 reads back as 0, so these are not clamped: 2 becomes 0, where a clamp
// to the range 0 to 1 would give 1.
TEST_F(Modules06To16CallsTest, EnumerationsStoreOneOnlyForOne) {
    struct Case {
        int32_t given;
        int32_t read;
    };
    for (const char* block : {"06", "07", "10"}) {
        const char* property = std::string(block) == "06"   ? "property24"
                               : std::string(block) == "07" ? "property12"
                                                            : "property08";
        // INT_MIN + 1 has 1 in its lowest byte, yet must read as 0. The comparison therefore has
        // to be made on all 32 bits, before any narrowing.
        for (const Case& c : {Case{1, 1}, Case{2, 0}, Case{-1, 0}, Case{0, 0}, Case{INT_MIN + 1, 0}})
            EXPECT_EQ(SetThenGet(block, property, c.given), c.read) << block << " " << c.given;
    }
}

// These scalars go into the second constant exactly as given, whether negative, huge or NaN, and
// every other field of the value must come through untouched.
TEST_F(Modules06To16CallsTest, UnclampedScalarsKeepTheRestOfTheirValue) {
    struct Case {
        const char* block;
        const char* scalar;
        // Points at the whole value inside the native block that the scalar property writes into.
        ModuleValue32* value;
        float given;
    };
    const Case cases[] = {{"06", "property05", &Settings().block06.property02, -3.5f},
                          {"06", "property23", &Settings().block06.property22, 1e30f},
                          {"10", "property06", &Settings().block10.property03, kNaN},
                          {"13", "property03", &Settings().block13.property02, -7.0f},
                          {"15", "property07", &Settings().block15.property06, -1.0f},
                          {"16", "property05", &Settings().block16.property04, 0.0f}};
    // A made-up address used as a marker. The test only compares it, to see that the pointer
    // survives.
    auto* curve = reinterpret_cast<AnimationCurve*>(0x40);
    for (const Case& c : cases) {
        *c.value = {7, kModuleValueTwoConstants, 0x8000, 4.0f, 0.0f, curve, nullptr};
        // Each field was just filled with a recognisable number, so a setter that rebuilt the
        // value instead of changing one field would show up below.
        Call<void>(Set(c.block, c.scalar).c_str(), &accessor, c.given);
        // The second half is for the block 10 row, whose NaN would fail a plain comparison.
        EXPECT_TRUE(c.value->second == c.given || (std::isnan(c.given) && std::isnan(c.value->second)))
            << c.scalar;
        EXPECT_EQ(c.value->mode, kModuleValueTwoConstants) << c.scalar;
        EXPECT_EQ(c.value->first, 4.0f) << c.scalar;
        EXPECT_EQ(c.value->curveA, curve) << c.scalar;
        EXPECT_EQ(c.value->flags, 0x8000) << "the derived bit follows the value" << c.scalar;
        EXPECT_EQ(c.value->reserved, 7) << c.scalar;
    }
    // A scalar in a curve mode is the multiplier; in mode 0 the constant.
    Settings().block15.property02 = {0, kModuleValueCurve, 0, 9.0f, 1.0f, nullptr, curve};
    // The stored value is in curve mode with a scalar of 1, so 2.5 has to come back as the
    // multiplier and not as a constant.
    Call<void>(Set("15", "property03").c_str(), &accessor, 2.5f);
    ManagedModuleValue out{};
    Call<void>(Get("15", "property02").c_str(), &accessor, &out);
    EXPECT_EQ(out.mode, kModuleValueCurve);
    EXPECT_EQ(out.multiplier, 2.5f);
    EXPECT_EQ(out.curveB, curve);
    EXPECT_EQ(out.curveA, nullptr);
    Settings().block16.property02 = {0, kModuleValueConstant, 0, 9.0f, 1.0f, nullptr, nullptr};
    Call<void>(Set("16", "property03").c_str(), &accessor, 2.5f);
    // Reuses the struct from the curve case, so its multiplier of 2.5 must be overwritten with 1
    // and not merely left out.
    Call<void>(Get("16", "property02").c_str(), &accessor, &out);
    EXPECT_EQ(out.multiplier, 1.0f);
    EXPECT_EQ(out.maximum, 2.5f);
    EXPECT_EQ(out.minimum, 0.0f) << "mode 0 hides constant A";
}

// Each value is written whole or through its scalar property, and both ways must end within the
// same limits, for both constants.
TEST_F(Modules06To16CallsTest, HeldValuesAreRaisedOrClampedInBothTheirForms) {
    struct Case {
        const char* block;
        const char* property;  // the whole value, or its scalar
        // True when the property takes a single float; the row's value is then the one that float
        // is stored in.
        bool scalar;
        ModuleValue32* value;
        float lower;
        float upper;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Whole and scalar rows can share one stored value, as property13 and property14 of block 07
    // do. An upper limit of infinity means the value is only raised.
    const Case cases[] = {
        {"07", "property02", false, &Settings().block07.property02, 0.0f, inf},
        {"07", "property03", true, &Settings().block07.property02, 0.0f, inf},
        {"07", "property09", true, &Settings().block07.property08, 0.0f, inf},
        {"07", "property13", false, &Settings().block07.property13, 0.0f, kModuleValueLimitD},
        {"07", "property14", true, &Settings().block07.property13, 0.0f, kModuleValueLimitD},
        {"08", "property03", false, &Settings().block08.property03, kModuleValueLowerC, kModuleValueLimitD},
        {"08", "property04", true, &Settings().block08.property03, kModuleValueLowerC, kModuleValueLimitD},
        {"09", "property02", false, &Settings().block09.property02, kModuleValueLowerC, kModuleValueLimitD},
        {"09", "property03", true, &Settings().block09.property02, kModuleValueLowerC, kModuleValueLimitD},
    };
    for (const Case& c : cases) {
        // Both numbers lie far outside, one on each side, so the lower and the upper limit are
        // each reached.
        for (const float given : {-1e9f, 1e9f}) {
            *c.value = {0, kModuleValueTwoConstants, 0, given, 0.0f, nullptr, nullptr};
            if (c.scalar) {
                Call<void>(Set(c.block, c.property).c_str(), &accessor, given);
            } else {
                // Both constants carry the number, since the whole form replaces constant A as
                // well. The scalar form instead finds it already out of range in the stored value.
                const ManagedModuleValue v{kModuleValueTwoConstants, 0.0f, nullptr, nullptr, given, given};
                Call<void>(Set(c.block, c.property).c_str(), &accessor, &v);
            }
            // For -1e9 this is the lower limit. For 1e9 it is the upper one, or 1e9 itself where
            // the upper limit is infinity.
            const float expected = given < 0 ? c.lower : std::min(c.upper, given);
            EXPECT_EQ(c.value->second, expected) << c.block << " " << c.property << " " << given;
            EXPECT_EQ(c.value->first, expected) << "constant A too: " << c.block << " " << c.property;
        }
    }
    // A plain float rather than a value with modes, held between 0 and its own upper limit.
    Call<void>(Set("07", "property10").c_str(), &accessor, -1.0f);
    EXPECT_EQ(Settings().block07.property10, 0.0f);
    Call<void>(Set("07", "property10").c_str(), &accessor, 1e9f);
    EXPECT_EQ(Settings().block07.property10, kModule07FloatUpper);
    // This integer is clamped, not tested for 1: 5 becomes 1 and -1 becomes 0.
    Call<void>(Set("08", "property02").c_str(), &accessor, int32_t{5});
    EXPECT_EQ(Settings().block08.property02, 1);
    Call<void>(Set("08", "property02").c_str(), &accessor, int32_t{-1});
    EXPECT_EQ(Settings().block08.property02, 0);
}

// One negative component must not affect the other: (-0.5, 3) is stored as (0, 3).
TEST_F(Modules06To16CallsTest, PairsAreRaisedToZeroComponentByComponent) {
    struct Case {
        const char* block;
        const char* property;
        // First of the two floats in the native block, read directly where the sign of zero
        // matters.
        float* stored;
    };
    const Case cases[] = {{"09", "property04", Settings().block09.property04},
                          {"12", "property03", Settings().block12.property03},
                          {"14", "property09", Settings().block14.property09},
                          {"16", "property09", Settings().block16.property09}};
    for (const Case& c : cases) {
        const float given[2] = {-0.5f, 3.0f};
        Call<void>(Set(c.block, c.property).c_str(), &accessor, given);
        // Starts with numbers that are not expected back, so a getter that wrote nothing would
        // fail.
        float back[2] = {9.0f, 9.0f};
        Call<void>(Get(c.block, c.property).c_str(), &accessor, back);
        EXPECT_EQ(back[0], 0.0f) << c.block;
        EXPECT_EQ(back[1], 3.0f) << c.block;
        // Neither number is less than zero in a comparison, so both must be stored untouched:
        // minus zero keeps its sign and NaN stays NaN.
        const float odd[2] = {-0.0f, kNaN};
        Call<void>(Set(c.block, c.property).c_str(), &accessor, odd);
        // The sign bit is tested separately, because -0.0 equals 0.0.
        EXPECT_TRUE(c.stored[0] == 0.0f && std::signbit(c.stored[0])) << c.block;
        EXPECT_TRUE(std::isnan(c.stored[1])) << c.block;
    }
}

TEST_F(Modules06To16CallsTest, QuadsCrossByModeWithoutASecondStep) {
    auto* curveA = reinterpret_cast<AnimationCurve*>(0x100);
    auto* curveB = reinterpret_cast<AnimationCurve*>(0x200);
    struct Case {
        const char* block;
        int32_t mode;
        // The three flags tell which members of the filled input should come back in this mode.
        bool quads;
        bool curveA;
        bool curveB;
    };
    // Modes 1 and 4 carry the second curve alone, mode 2 the quads alone and mode 3 both curves.
    // Mode 9 is none of these and crosses like mode 3.
    const Case cases[] = {{"11", 1, false, false, true},
                          {"11", 4, false, false, true},
                          {"12", 2, true, false, false},
                          {"12", 3, false, true, true},
                          {"11", 9, false, true, true}};
    for (const Case& c : cases) {
        // Both curves and both quads are filled whatever the mode, so anything absent from the
        // answer was dropped because of the mode.
        const ManagedModuleValueQuad given{c.mode, 0, curveA, curveB, {{1, 2, 3, 4}}, {{5, 6, 7, 8}}};
        Call<void>(Set(c.block, "property02").c_str(), &accessor, &given);
        ManagedModuleValueQuad out{};
        Call<void>(Get(c.block, "property02").c_str(), &accessor, &out);
        EXPECT_EQ(out.mode, c.mode) << "an unknown mode is kept as given";
        EXPECT_EQ(out.quadA.v[0], c.quads ? 1.0f : 0.0f) << c.mode;
        EXPECT_EQ(out.curveA, c.curveA ? curveA : nullptr) << c.mode;
        EXPECT_EQ(out.curveB, c.curveB ? curveB : nullptr) << c.mode;
    }
}

// Getters without a component must answer their defaults, while setters raise.
TEST_F(Modules06To16CallsTest, MissingComponentGettersAnswerDefaultsSettersRaise) {
    ExpectNullComponentAnswers(Modules06To16Bindings_Table(), {});
    // Set to the opposite of what the failing call passes. If the call with the empty accessor
    // reached this block, the 1 would turn into 0.
    Settings().block06.enabled = 1;
    ModuleAccessor missing{};
    EXPECT_EQ(RaisedClass(Set("06", "enabled").c_str(), &missing, uint32_t{0}),
              "System.NullReferenceException");
    EXPECT_EQ(Settings().block06.enabled, 1);
}

}  // namespace
}  // namespace orrery
