/*
 * Checks the clamps, the managed conversion and the assignment of module values on records built
 * by hand. Inputs give each field a distinct number, so a swapped or wrongly chosen field shows up
 * as a wrong value. Flags often start with a high bit set, to prove that only bit 0 is ever
 * rewritten.
 */
#include "scripting/module_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>

#include "objects/types/class_record.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"
#include "services/memory/allocator_hub.h"

namespace orrery {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

ModuleValue32 TwoConstants(float first, float second) {
    ModuleValue32 v{};
    v.mode = kModuleValueTwoConstants;
    v.first = first;
    v.second = second;
    v.flags = 0x8000;  // a bit that must survive
    return v;
}

TEST(ModuleValueTest, ClampSecondThenFlagThenFirst) {
    ModuleValue32 v = TwoConstants(kInf, -kInf);
    ModuleValue_Clamp0ToA(&v);
    EXPECT_EQ(v.first, kModuleValueLimitA);
    EXPECT_EQ(v.second, 0.0f);
    EXPECT_EQ(v.flags, 0x8000);  // first still +inf when the flag was computed

    // The flag is computed between the clamps: with first = -inf it sees the
    // unclamped first and stays clear, although both end at 0.
    ModuleValue32 w = TwoConstants(-kInf, 0.0f);
    ModuleValue_Clamp0ToB(&w);
    EXPECT_EQ(w.first, 0.0f);
    EXPECT_EQ(w.flags & 1, 0);
    // With both constants now at 0, a second refresh sets the bit the clamp left clear.
    ModuleValue_RefreshDerivedFlag(&w);
    EXPECT_EQ(w.flags, 0x8001);

    struct Case {
        void (*clamp)(ModuleValue32*);
        float in, out;
    };
    // Each row puts the same input in both constants and expects the same output from both.
    // Together the rows cover a value above the range, one below it and one inside it; range C
    // shares its upper bound with limit D, so 5000 ends at 1000.
    const Case cases[] = {
        {&ModuleValue_Clamp0ToC, 1e9f, kModuleValueLimitC},
        {&ModuleValue_Clamp0ToD, -5.0f, 0.0f},
        {&ModuleValue_Clamp0ToE, 7.0f, 7.0f},
        {&ModuleValue_ClampRangeA, -3.0f, kModuleValueLowerA},
        {&ModuleValue_ClampRangeB, kInf, kModuleValueUpperB},
        {&ModuleValue_ClampRangeC, 5000.0f, kModuleValueLimitD},
        {&ModuleValue_ClampNonNegative, 1e30f, 1e30f},
        {&ModuleValue_ClampNonNegative, -2.0f, 0.0f},
    };
    for (const Case& c : cases) {
        ModuleValue32 v2 = TwoConstants(c.in, c.in);
        c.clamp(&v2);
        EXPECT_EQ(v2.first, c.out) << c.in;
        EXPECT_EQ(v2.second, c.out) << c.in;
    }
    ModuleValue32 nan = TwoConstants(kNaN, -0.0f);
    ModuleValue_Clamp0ToA(&nan);
    // NaN is unequal to itself and -0.0 compares equal to 0.0, so EXPECT_EQ could confirm neither;
    // isnan and signbit can.
    EXPECT_TRUE(std::isnan(nan.first));
    EXPECT_TRUE(std::signbit(nan.second));
    float three[3] = {-1.0f, 50.0f, 1e6f};
    Vector3_ClampComponents(three);
    EXPECT_EQ(three[0], 0.0f);
    EXPECT_EQ(three[1], 50.0f);
    EXPECT_EQ(three[2], kModuleValueLimitC);
}

TEST(ModuleValueTest, ManagedFormByMode) {
    // Made-up addresses: the conversion only copies the pointers, and nothing here may dereference
    // them.
    auto* curveA = reinterpret_cast<AnimationCurve*>(0x100);
    auto* curveB = reinterpret_cast<AnimationCurve*>(0x200);
    // first is 3 and second is 7, so the expected rows show which of the two each mode reads.
    ModuleValue32 v{0, 0, 0, 3.0f, 7.0f, curveA, curveB};
    ManagedModuleValue out{};
    struct Case {
        uint16_t mode;
        ManagedModuleValue expected;
    };
    // Mode 5 is outside the enum and exercises the default branch, the one that keeps both curves.
    const Case cases[] = {
        {0, {0, 1.0f, nullptr, nullptr, 0.0f, 7.0f}},
        {3, {3, 1.0f, nullptr, nullptr, 3.0f, 7.0f}},
        {1, {1, 7.0f, nullptr, curveB, 0.0f, 0.0f}},
        {5, {5, 7.0f, curveA, curveB, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        v.mode = c.mode;
        // The same out is reused for all rows, so a field the conversion failed to write would
        // still hold the previous row's value.
        ModuleValue_CopyOut(&out, &v);
        EXPECT_EQ(out.mode, c.expected.mode);
        EXPECT_EQ(out.multiplier, c.expected.multiplier);
        EXPECT_EQ(out.curveA, c.expected.curveA);
        EXPECT_EQ(out.curveB, c.expected.curveB);
        EXPECT_EQ(out.minimum, c.expected.minimum);
        EXPECT_EQ(out.maximum, c.expected.maximum);
    }
}

TEST(ModuleValueTest, AssignKeepsWhatItIsGivenAndLeavesTheFlagToTheCaller) {
    auto* curve = reinterpret_cast<AnimationCurve*>(0x300);
    struct Case {
        int32_t mode;
        float scalar;  // from maximum in the constant modes, else the multiplier
    };
    for (const Case& c : {Case{0, 8.0f}, Case{3, 8.0f}, Case{1, 2.0f}, Case{2, 2.0f}}) {
        // The flag bit starts set although every assigned scalar is nonzero. A refresh inside
        // ModuleValue_Assign would turn 0x8001 into 0x8000 and fail the flags check.
        ModuleValue32 v{0, 0, 0x8001, 0.0f, 0.0f, nullptr, nullptr};
        const ManagedModuleValue in{c.mode, 2.0f, curve, curve, 6.0f, 8.0f};
        ModuleValue_Assign(&v, &in);
        EXPECT_EQ(v.mode, c.mode);
        EXPECT_EQ(v.second, c.scalar) << c.mode;
        EXPECT_EQ(v.first, 6.0f) << c.mode;
        EXPECT_EQ(v.curveA, curve) << c.mode;
        EXPECT_EQ(v.flags, 0x8001) << c.mode;
    }
    ModuleValue32 copy{};
    ModuleValue32 source{0, 3, 1, 1.0f, 0.0f, nullptr, curve};
    ModuleValue_CopyConstruct(&copy, &source);
    EXPECT_EQ(copy.mode, 3);
    EXPECT_EQ(copy.curveB, curve);
    // Reuses a record that still refers to a curve, so the null check proves the old contents are
    // wiped. Mode 3 ignores the third float: had the 5 become the scalar, the flag would be clear.
    ModuleValue_Init(&copy, 3, 0.0f, 0.0f, 5.0f);
    EXPECT_EQ(copy.curveB, nullptr);
    EXPECT_EQ(copy.flags & 1, 1);
}

}  // namespace
}  // namespace orrery
