/*
 * Checks the numeric helpers against values worked out by hand, and the sRGB curves against a
 * double precision reference. Each test builds its inputs locally, calls the functions directly
 * and shares nothing with the others but the NaN constant and the two reference curves. The cases
 * concentrate on boundaries: clamped and NaN channels, negative edges, lengths at the normalising
 * threshold, opposite quaternions, floats ten and eleven steps apart, and empty sections. Several
 * tables pair an input with its expected result and run through one loop.
 */
#include "core/numeric/numeric_conversions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace orrery {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ColorConversionTest, ChannelsClampScaleAndRound) {
    // One channel per rule: below the range gives 0, above it is clamped to 1 and gives 255, NaN
    // takes the lower bound, and 0.5 gives 127.5 + 0.5 = 128.
    const ColorRGBAf color = {-0.5f, 2.0f, kNaN, 0.5f};
    ColorRGBA32 bytes{};
    EXPECT_EQ(Color_ToBytesClamped(&bytes, &color), &bytes);
    EXPECT_EQ(bytes.r, 0);
    EXPECT_EQ(bytes.g, 255);
    EXPECT_EQ(bytes.b, 0);
    EXPECT_EQ(bytes.a, 128);
    ColorRGBA32 again{};
    Color_ToBytesClampedInto(&again, &color);
    // Comparing the four bytes as one word shows that both entry points agree on every channel.
    EXPECT_EQ(std::bit_cast<uint32_t>(again), std::bit_cast<uint32_t>(bytes));
}

TEST(RectConversionTest, LeftEdgeIsCorrectedButWidthUsesTheRawRightEdge) {
    struct Case {
        RectF in;
        RectInt out;
    };
    // In the first case the left edge -0.7 rounds to -1 while the right edge, 0.3 + 0.5 = 0.8, is
    // cut to 0, so the width is 1. In the second, top 2.6 gives 3 and bottom 4.6 gives 5, so the
    // height is 2.
    const Case cases[] = {
        {{-0.7f, 0.0f, 1.0f, 1.0f}, {-1, 0, 1, 1}},
        {{1.4f, 2.6f, 3.0f, 2.0f}, {1, 3, 3, 2}},
        {{-2.2f, -0.4f, 1.0f, 1.0f}, {-2, 0, 2, 1}},  // right edge -0.7 truncates up to 0
    };
    for (const Case& c : cases) {
        RectInt r{};
        Rect_RoundToInt(&r, &c.in);
        EXPECT_EQ(r.x, c.out.x);
        EXPECT_EQ(r.y, c.out.y);
        EXPECT_EQ(r.width, c.out.width);
        EXPECT_EQ(r.height, c.out.height);
    }
}

// IEC 61966-2-1 in double precision, written from the standard.
double ReferenceToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double ReferenceFromLinear(double v) {
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

TEST(SrgbCurveTest, FollowsTheStandardInsideTheUnitRange) {
    for (int i = 0; i <= 1000; ++i) {
        const float v = static_cast<float>(i) / 1000.0f;
        EXPECT_NEAR(Srgb_ToLinear(v), ReferenceToLinear(v), 2e-6) << v;
        EXPECT_NEAR(Srgb_FromLinear(v), ReferenceFromLinear(v), 2e-6) << v;
    }
    EXPECT_EQ(Srgb_ToLinear(1.0f), 1.0f);
    EXPECT_EQ(Srgb_FromLinear(1.0f), 1.0f);
    EXPECT_EQ(Srgb_FromLinear(-3.0f), 0.0f);
    // Above one the curves continue as plain powers, monotonically.
    EXPECT_GT(Srgb_ToLinear(1.5f), 1.0f);
    EXPECT_GT(Srgb_FromLinear(1.5f), 1.0f);
    // Above 1 both curves are bare powers with reciprocal exponents, so they undo each other: 2
    // goes to about 5.28 and back.
    EXPECT_NEAR(Srgb_FromLinear(Srgb_ToLinear(2.0f)), 2.0f, 1e-5f);
    EXPECT_TRUE(std::isnan(Srgb_ToLinear(kNaN)));
}

TEST(NormalizeTest, FallbacksForDegenerateInput) {
    const Vector3f zero = {0, 0, 0};
    const Vector3f fallback = {0, 1, 0};
    Vector3f out{};
    Vector3_NormalizeOr(&out, &zero, &fallback);
    EXPECT_EQ(out.y, 1.0f);
    // Length 5, so the components divide to 0.6 and 0.8.
    const Vector3f v = {3, 0, 4};
    Vector3_NormalizeOr(&out, &v, &fallback);
    EXPECT_FLOAT_EQ(out.x, 0.6f);
    EXPECT_FLOAT_EQ(out.z, 0.8f);
    Vector3f copy{};
    Vector3_Copy(&copy, &v);
    EXPECT_EQ(copy.z, 4.0f);

    // A zero quaternion must become the identity instead of being divided by its zero length.
    const Quaternionf zeroQ = {0, 0, 0, 0};
    Quaternionf q{};
    Quaternion_Normalize(&q, &zeroQ);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);
}

TEST(NormalizeTest, NlerpTakesTheShortWayRound) {
    // The dot product of q and its negation is -(0.36 + 2.56) = -2.92, so the second input is
    // flipped back and the blend is q itself. Without the flip the halfway point would be zero and
    // the division would give NaN. q is not of unit length, so the final normalisation is
    // exercised as well.
    const Quaternionf q = {0.0f, 0.6f, 0.0f, 1.6f};
    const Quaternionf minusQ = {-0.0f, -0.6f, -0.0f, -1.6f};
    Quaternionf out{};
    Quaternion_Nlerp(&out, &q, &minusQ, 0.5f);
    Quaternionf expected{};
    Quaternion_Normalize(&expected, &q);
    EXPECT_FLOAT_EQ(out.y, expected.y);
    EXPECT_FLOAT_EQ(out.w, expected.w);
    // These two have dot product 0, which does not flip. Halfway is (0, 0.5, 0, 0.5) with length
    // sqrt(0.5), so both components become 0.5 / sqrt(0.5) = sqrt(0.5).
    const Quaternionf a = {0, 0, 0, 1};
    const Quaternionf b = {0, 1, 0, 0};
    Quaternion_Nlerp(&out, &a, &b, 0.5f);
    EXPECT_FLOAT_EQ(out.y, std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(out.w, std::sqrt(0.5f));
}

TEST(RotateVectorTest, QuarterTurnsAboutEachAxis) {
    // Sine and cosine of 45 degrees, half the turn, as a quaternion stores it. For the turn about
    // y, yy and wy both come to 1, so the x axis loses its x part and lands on -z.
    const float h = 0.70710678f;
    struct Case {
        Quaternionf q;
        Vector3f v, expected;
    };
    const Case cases[] = {
        {{0, h, 0, h}, {1, 0, 0}, {0, 0, -1}},   // about y
        {{0, 0, h, h}, {1, 0, 0}, {0, 1, 0}},    // about z
        {{h, 0, 0, h}, {0, 1, 0}, {0, 0, 1}},    // about x
        {{0, 0, 0, 1}, {1, 2, 3}, {1, 2, 3}},    // identity
        {{0, 1, 0, 0}, {1, 2, 3}, {-1, 2, -3}},  // half turn about y
    };
    for (const Case& c : cases) {
        Vector3f out{};
        Quaternion_RotateVector(&out, &c.q, &c.v);
        EXPECT_NEAR(out.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(out.z, c.expected.z, 1e-6f);
    }
}

TEST(RotateVectorTest, NonUnitQuaternionScalesInsteadOfRenormalising) {
    // (0, 0, 0, 2): the rows give 1 on the diagonal whatever w is, and the
    // doubled products of a pure-z quaternion of length 2 scale x and y.
    const Quaternionf q = {0, 0, 2, 0};
    const Vector3f v = {1, 0, 0};
    Vector3f out{};
    Quaternion_RotateVector(&out, &q, &v);
    // z2 is 4 and zz is 2 * 4 = 8, which leaves 1 - 8 in the first diagonal place; a normalised
    // quaternion would have given 1 - 2.
    EXPECT_FLOAT_EQ(out.x, 1.0f - 8.0f);
    EXPECT_FLOAT_EQ(out.y, 0.0f);
    EXPECT_FLOAT_EQ(out.z, 0.0f);
}

TEST(NormalizeTest, StrictThresholdAndFallback) {
    // The threshold applies to the squared length, so its root is the w that lands on it. Twice
    // that w has four times the square and must be normalised.
    const float atThreshold = std::sqrt(NormalizeThreshold);
    struct Case {
        Quaternionf q;
        bool fallsBack;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, true},
        {{0, 0, 0, atThreshold}, true},  // s == threshold: not above it
        {{0, 0, 0, atThreshold * 2}, false},
        {{kNaN, 0, 0, 1}, true},
        {{0, 3, 0, 4}, false},
    };
    for (const Case& c : cases) {
        // Starts from values that no case expects, so an output left unwritten would show.
        Quaternionf out{9, 9, 9, 9};
        Quaternion_Normalize(&out, &c.q);
        if (c.fallsBack) {
            EXPECT_EQ(out.x, QuaternionFallback.x);
            EXPECT_EQ(out.y, QuaternionFallback.y);
            EXPECT_EQ(out.z, QuaternionFallback.z);
            EXPECT_EQ(out.w, QuaternionFallback.w);
        } else {
            const float s = c.q.x * c.q.x + c.q.y * c.q.y + c.q.z * c.q.z + c.q.w * c.q.w;
            EXPECT_FLOAT_EQ(out.y, c.q.y / std::sqrt(s));
            EXPECT_FLOAT_EQ(out.w, c.q.w / std::sqrt(s));
        }
    }
}

TEST(FloatUlpsEqualTest, TenUnitsInTheLastPlace) {
    EXPECT_TRUE(FloatUlpsEqual(0.0f, -0.0f));
    // The signs differ, so this pair is settled by the plain float comparison, which is false for
    // NaN.
    EXPECT_FALSE(FloatUlpsEqual(kNaN, -kNaN));
    const float one = 1.0f;
    // Adding to the raw bits moves away from zero for either sign, so a step from -1 goes further
    // down.
    const auto step = [](float f, int n) { return std::bit_cast<float>(std::bit_cast<uint32_t>(f) + n); };
    EXPECT_TRUE(FloatUlpsEqual(one, step(one, 10)));
    EXPECT_FALSE(FloatUlpsEqual(one, step(one, 11)));
    EXPECT_TRUE(FloatUlpsEqual(-one, step(-one, 10)));
    EXPECT_FALSE(FloatUlpsEqual(step(-one, 11), -one));
    // The smallest positive and negative floats are only two steps apart, but different signs are
    // equal only when both values are zero.
    EXPECT_FALSE(FloatUlpsEqual(1e-45f, -1e-45f));
}

TEST(SortedIndexTest, FindsTheFirstOfEqualValuesPerSection) {
    // The offsets below cut this into positions 0 to 3, none, 4 to 6, and 7. Values ascend within
    // a section but not across sections, so a search that left its section could go wrong.
    const std::vector<int32_t> values = {1, 4, 4, 9, /* section 1 empty */ 2, 2, 7, 5};
    std::vector<uint32_t> entries(values.size() * 2);
    // The top four bits are set to show that the lookup masks them off; position i then yields id
    // 100 + i.
    for (size_t i = 0; i < values.size(); ++i) entries[2 * i] = 0xF0000000u | static_cast<uint32_t>(100 + i);
    const SortedIndex index = {
        values.data(), entries.data(), {0, 4, 4, 7, 8}, {0, 0, 1000, 0x100000000ull + 5}};
    EXPECT_EQ(SortedIndexRange_Find(&index, 4, 0), 1);
    EXPECT_EQ(SortedIndexRange_Find(&index, 5, 0), -1);
    // Larger than everything in the section, so the search ends at the section's end and must not
    // read there.
    EXPECT_EQ(SortedIndexRange_Find(&index, 10, 0), -1);
    // 4 exists in section 0, but section 1 is empty and must not find it.
    EXPECT_EQ(SortedIndexRange_Find(&index, 4, 1), -1);
    EXPECT_EQ(SortedIndexRange_Find(&index, 2, 2), 4);
    EXPECT_EQ(SortedIndex_FindId0(&index, 9), 103);
    EXPECT_EQ(SortedIndex_FindId1(&index, 9), -1);
    // 7 is at position 6, so its id 106 plus the section's base 1000 gives 1106.
    EXPECT_EQ(SortedIndex_FindId2(&index, 7), 1106);
    EXPECT_EQ(SortedIndex_FindId3(&index, 5), 112);  // only the low 32 bits of the base count
}

TEST(SmallOperationsTest, WordsFlagsAndIds) {
    const ShortIdPair none = {0xFFFF, 0xFFFE};
    const ShortIdPair second = {0xFFFE, 5};
    // Id 0 is valid, so this pair has one although its second id means none.
    const ShortIdPair first = {0, 0xFFFF};
    EXPECT_FALSE(IdPair_HasAny(&none));
    EXPECT_TRUE(IdPair_HasAny(&second));
    EXPECT_TRUE(IdPair_HasAny(&first));
    EXPECT_EQ(Flags_Union(0x5, 0xA), 0xFu);
    uint32_t word = 7;
    EXPECT_TRUE(Word_IsSet(&word));
    EXPECT_EQ(Word_Clear(&word), &word);
    EXPECT_FALSE(Word_IsSet(&word));
    const uint32_t flags[] = {0, 3};
    EXPECT_FALSE(FlagArray_Test(flags, -1));
    EXPECT_FALSE(FlagArray_Test(flags, 0));
    EXPECT_TRUE(FlagArray_Test(flags, 1));
    EXPECT_EQ(Int32_Abs(-5), 5);
    EXPECT_EQ(Int32_Abs(INT32_MIN), INT32_MIN);  // two's complement negation

    int32_t cells[6] = {};
    // A stride of two cells visits 0, 2 and 4; the sums show three increments there and none in
    // the cells between.
    StridedCall(cells, 2 * sizeof(int32_t), 3, [](void* p) { ++*static_cast<int32_t*>(p); });
    EXPECT_EQ(cells[0] + cells[2] + cells[4], 3);
    EXPECT_EQ(cells[1] + cells[3] + cells[5], 0);
    // With a count of zero the callback must not run, so the null address is never used.
    StridedCall(nullptr, 4, 0, [](void*) { FAIL(); });
}

}  // namespace
}  // namespace orrery
