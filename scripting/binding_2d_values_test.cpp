/*
 * Checks the 2D binding helpers with small hand-computed inputs: arc and range clean-up, the angle
 * filter, vectors, capsules and directions, then block copies, nested counts and the module state
 * hooks. The first three tests work on local values alone. The last one changes the global module
 * state and installs a counting hook, so it saves the state first and puts it back at the end.
 */
#include "scripting/binding_2d_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orrery {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Binding2DValues, SanitizeArcsAndRanges) {
    struct Case {
        float start, end, outStart, outEnd;
    };
    const Case cases[] = {
        {350, 10, 10, 350},      // swapped, not wrapped
        {0, 400, 0, 360},        // a full turn or more
        {0, kInf, 0, 360},       // non-finite end becomes the default: full span
        {30, kInf, 30, 360},     // ... or just the default end
        {kNaN, 90, 0, 90},       // non-finite start becomes 0
        {-50, -10, 310, 350},    // both below 0: raised by a turn
        {-400, -390, 320, 330},  // start wrapped, end follows; then raised
    };
    // The input pair is printed on failure, since the loop's line number alone does not tell which
    // row went wrong.
    for (const Case& c : cases) {
        ArcRangeSettings s{1, 0, {}, 0, 1, c.start, c.end};
        RangeAndArc_Sanitize(&s);
        EXPECT_FLOAT_EQ(s.arcStart, c.outStart) << c.start << " " << c.end;
        EXPECT_FLOAT_EQ(s.arcEnd, c.outEnd) << c.start << " " << c.end;
    }
    // A minimum above the maximum is exchanged, not clamped.
    ArcRangeSettings range{1, 0, {}, 5, 2, 0, 10};
    RangeAndArc_Sanitize(&range);
    EXPECT_EQ(range.rangeMinimum, 2);
    EXPECT_EQ(range.rangeMaximum, 5);
    // Comparisons with NaN are false, so neither the marker test nor the swap fires, and -4 stays
    // as the maximum.
    ArcRangeSettings nan{1, 0, {}, kNaN, -4, 0, 10};
    RangeAndArc_Sanitize(&nan);
    EXPECT_TRUE(std::isnan(nan.rangeMinimum));
    EXPECT_EQ(nan.rangeMaximum, -4);
    // The markers are deliberately crossed, the positive one in the minimum and the negative one
    // in the maximum, to show that each field recognises both. The defaults of 0 and 1 replace
    // them before the order is compared.
    ArcRangeSettings special{1, 0, {}, kRangeSpecialB, kRangeSpecialA, 0, 10};
    RangeAndArc_Sanitize(&special);
    EXPECT_EQ(special.rangeMinimum, kRangeDefaultMinimum);
    EXPECT_EQ(special.rangeMaximum, kRangeDefaultMaximum);
}

TEST(Binding2DValues, ArcAngleTest) {
    ArcRangeSettings arc{1, 0, {}, 0, 1, 10, 90};
    EXPECT_FALSE(NormalAngle_IsFiltered(&arc, 45));
    EXPECT_TRUE(NormalAngle_IsFiltered(&arc, 100));
    EXPECT_FALSE(NormalAngle_IsFiltered(&arc, 405));  // wrapped to 45
    arc.invert = 1;
    EXPECT_TRUE(NormalAngle_IsFiltered(&arc, 45));
    // invert is still set here: a disabled record answers false before the inversion is reached.
    arc.enabled = 0;
    EXPECT_FALSE(NormalAngle_IsFiltered(&arc, 100));
    // A negative start selects the branch for arcs through zero, where the angles outside run from
    // just above 20 to just below 340.
    ArcRangeSettings through{1, 0, {}, 0, 1, -20, 20};
    EXPECT_FALSE(NormalAngle_IsFiltered(&through, 0));
    EXPECT_FALSE(NormalAngle_IsFiltered(&through, 10));
    EXPECT_TRUE(NormalAngle_IsFiltered(&through, 90));
    EXPECT_FALSE(NormalAngle_IsFiltered(&through, 350));  // beyond lo + T
    // Negative angles are read within the first turn.
    EXPECT_FALSE(NormalAngle_IsFiltered(&through, -10));
    // -30 is read as 330, which is above 20 and below 340, so it is outside; -10 became 350 and
    // was inside.
    EXPECT_TRUE(NormalAngle_IsFiltered(&through, -30));
    ArcRangeSettings full{1, 0, {}, 0, 1, 0, 360};
    // The angles become 270 and 180.5, both within the full turn.
    EXPECT_FALSE(NormalAngle_IsFiltered(&full, -90));
    EXPECT_FALSE(NormalAngle_IsFiltered(&full, -179.5f));
    // -90 is read as 270, within 180 to 360, while 90 lies below the start.
    ArcRangeSettings lower{1, 0, {}, 0, 1, 180, 360};
    EXPECT_FALSE(NormalAngle_IsFiltered(&lower, -90));
    EXPECT_TRUE(NormalAngle_IsFiltered(&lower, 90));
}

TEST(Binding2DValues, VectorsCapsulesAndDirections) {
    const Vector2f n = Vector2_NormalizedOrZero({3, 4});
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    const Vector2f zero = Vector2_NormalizedOrZero({0, 0});
    EXPECT_EQ(zero.x, 0.0f);
    // The NaN length is not below the epsilon, so the division runs and carries the NaN into the
    // result.
    EXPECT_TRUE(std::isnan(Vector2_NormalizedOrZero({kNaN, 1}).x));
    EXPECT_EQ(Vector2_DistanceSquared({1, 1}, {4, 5}), 25.0f);

    Capsule2D out{};
    // Both ends coincide, so there is no direction to keep and the replacement segment lies along
    // y.
    const Capsule2D point{{2, 2}, {2, 2}, 0.5f};
    Capsule2D_EnsureMinimumLength(&point, &out);
    // Computed from the same global and factors as the routine, about 0.0051 by default, so the
    // expectation follows a changed setting.
    const float s = g_capsuleMinimumDistance * kCapsuleFactor1 * kCapsuleFactor2 + kCapsuleFactor3;
    EXPECT_EQ(out.a.x, 0.0f);
    EXPECT_FLOAT_EQ(out.a.y, s);
    EXPECT_FLOAT_EQ(out.b.y, -s);
    EXPECT_EQ(out.radius, 0.5f);
    // A length of 5 is well over the minimum, so the capsule is copied unchanged.
    const Capsule2D longer{{0, 0}, {5, 0}, 1};
    Capsule2D_EnsureMinimumLength(&longer, &out);
    EXPECT_EQ(out.b.x, 5.0f);

    const Direction2D valid{0.6f, 0.8f, 2};
    // The squared length is 2, off by 1 from a unit vector. The next two records have a unit
    // direction and fail on the scalar alone.
    const Direction2D notUnit{1, 1, 2};
    const Direction2D bigScalar{1, 0, 1e7f};
    const Direction2D nanScalar{1, 0, kNaN};
    EXPECT_TRUE(Direction2D_IsValid(&valid));
    EXPECT_FALSE(Direction2D_IsValid(&notUnit));
    EXPECT_FALSE(Direction2D_IsValid(&bigScalar));
    EXPECT_FALSE(Direction2D_IsValid(&nanScalar));
}

// The hook is a plain function pointer and can carry no state, so its calls are counted in a
// global that the test resets before use.
int g_applies = 0;
void CountApply(GlobalModuleSettings*) { ++g_applies; }

TEST(Binding2DValues, BlocksCountsAndModuleState) {
    QuadRecord source[45];
    QuadRecord destination[45] = {};
    for (int i = 0; i < 45; ++i) source[i] = {static_cast<uint32_t>(i), {1, 2, static_cast<float>(i)}};
    EXPECT_EQ(QuadRecordBlock45_Copy(destination, source), destination);
    EXPECT_EQ(destination[44].values[2], 44.0f);
    // One record more than the block holds: the last must stay zero, which shows that the copy
    // stops after 24.
    QuadRecord small[25] = {};
    QuadRecordBlock24_Copy(small, source);
    EXPECT_EQ(small[23].word, 23u);
    EXPECT_EQ(small[24].word, 0u);

    LabeledArray<LabeledArray<int32_t>> nested;
    LabeledArrayArray_ConstructEmpty(nested, 3, 1);
    // One value in the first inner array and two in the third add up to 3; the array between them
    // is left empty and adds nothing.
    LabeledArray_PushBack(nested[0], 1);
    LabeledArray_PushBack(nested[2], 1);
    LabeledArray_PushBack(nested[2], 1);
    EXPECT_EQ(LabeledArrayArray_TotalCount(&nested), 3u);
    OwningArray_Reset(nested);

    const GlobalModuleState saved = g_globalModuleState;
    g_applies = 0;
    ScopedHooks<GlobalModuleStateHooks> apply(g_globalModuleStateHooks, {nullptr, &CountApply});
    // This counts as a change only if the flag starts clear, as it does in the zero-initialised
    // state. The second call finds the same value and returns before the hook, hence one apply.
    GlobalModuleState_SetFlag(true);
    GlobalModuleState_SetFlag(true);
    EXPECT_EQ(g_applies, 1);
    GlobalModuleState_SetFlag(false);
    EXPECT_EQ(g_applies, 2);
    g_globalModuleState.value = 77;
    EXPECT_EQ(GlobalModuleState_GetValue(), 77u);
    g_globalModuleState = saved;
}

}  // namespace
}  // namespace orrery
