/*
 * Checks the generator bit for bit against a separate copy and known outputs, then the ranges and
 * samplers built on it. Many of the tests reseed or overwrite the shared GlobalRandom state, so
 * the fixture saves it before each test and puts it back afterwards. Two hand-made states drive
 * the float functions to their exact ends, which ordinary draws would hardly ever reach.
 */
#include "core/numeric/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>

namespace orrery {
namespace {

// The generator as published (Marsaglia, "Xorshift RNGs", 2003), kept apart
// from the engine's code so the two can be compared.
struct ReferenceXor128 {
    // The order matters: the step test fills these fields by position from a RandomState.
    uint32_t x, y, z, w;
    uint32_t Next() {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        return w = w ^ (w >> 19) ^ (t ^ (t >> 8));
    }
};

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { Random_GetState(&saved_); }
    void TearDown() override { Random_SetState(&saved_); }
    RandomState saved_{};
};

TEST_F(RandomTest, SeedingFollowsTheMultiplierChain) {
    Random_InitState(0);
    RandomState s{};
    Random_GetState(&s);
    EXPECT_EQ(s.x, 0u);
    EXPECT_EQ(s.y, 1u);
    EXPECT_EQ(s.z, 1812433254u);
    EXPECT_EQ(s.w, 1900727103u);
    for (uint32_t seed : {1u, 42u, 0xDEADBEEFu}) {
        Random_InitState(seed);
        Random_GetState(&s);
        // Expands z = (seed * m + 1) * m + 1 with m = 1812433253: 88293849 is m * m modulo 2^32,
        // and the constant term is m + 1.
        EXPECT_EQ(s.z, seed * 88293849u + 1812433254u) << seed;
    }
}

TEST_F(RandomTest, StepMatchesThePublishedGenerator) {
    // Marsaglia's own start state and first outputs.
    RandomState published = {123456789u, 362436069u, 521288629u, 88675123u};
    const uint32_t expected[] = {3701687786u, 458299110u, 2500872618u, 3633119408u};
    for (uint32_t value : expected) EXPECT_EQ(Random_Next(&published), value);

    for (uint32_t seed : {0u, 7u, 123456u, 0xFFFFFFFFu}) {
        Random_InitState(seed);
        RandomState s{};
        Random_GetState(&s);
        // Copies the seeded state before the first draw, so both generators start level.
        ReferenceXor128 reference{s.x, s.y, s.z, s.w};
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(Random_Next(GlobalRandom), reference.Next()) << seed << " " << i;
    }
}

// With x = 0 the step is w' = w ^ (w >> 19), so these states give the two
// ends of the float range on their next draw.
constexpr RandomState kNextGivesZero = {0, 0, 0, 0};
// 0x7FFFF0 >> 19 is 0xF, so the next w is 0x7FFFFF: all 23 low bits are set and the float is 1.
constexpr RandomState kNextGivesOne = {0, 0, 0, 0x7FFFF0u};

TEST_F(RandomTest, FloatsSpanTheClosedUnitInterval) {
    // A draw advances its state, so the constants are copied first.
    RandomState low = kNextGivesZero;
    EXPECT_EQ(Random_ValueOf(&low), 0.0f);
    RandomState high = kNextGivesOne;
    EXPECT_EQ(Random_ValueOf(&high), 1.0f);
    Random_InitState(99);
    for (int i = 0; i < 10000; ++i) {
        const float v = Random_Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST_F(RandomTest, RangeFloatWeightsTheEndsByTheValue) {
    Random_SetState(&kNextGivesZero);
    // The value 0 puts the whole weight on the second argument, and the value 1 below puts it on
    // the first.
    EXPECT_EQ(Random_RangeFloat(2.0f, 5.0f), 5.0f);
    Random_SetState(&kNextGivesOne);
    EXPECT_EQ(Random_RangeFloat(2.0f, 5.0f), 2.0f);
}

TEST_F(RandomTest, IntegerRangesExcludeTheUpperEnd) {
    Random_InitState(5);
    RandomState before{};
    Random_GetState(&before);
    EXPECT_EQ(Random_RangeIntGlobal(5, 5), 5);
    RandomState after{};
    Random_GetState(&after);
    // Equal bounds must not consume a draw, or later results would shift. The struct is four
    // 32-bit words without padding, so comparing bytes is exact.
    EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before));

    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(Random_RangeIntGlobal(0, 1), 0);
        // Reversed bounds exclude 0 and include 3, so the set must end up as 1, 2 and 3.
        seen.insert(Random_RangeIntGlobal(3, 0));
    }
    RandomState moved{};
    Random_GetState(&moved);
    EXPECT_NE(0, std::memcmp(&before, &moved, sizeof before));
    EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3}));

    // Extreme bounds wrap in unsigned arithmetic and stay inside the range.
    RandomState s = {1, 2, 3, 4};
    // The width here is 2^32 - 1, which a signed subtraction could not hold.
    for (int i = 0; i < 1000; ++i) {
        const int32_t v = Random_RangeInt(&s, INT32_MIN, INT32_MAX);
        ASSERT_LT(v, INT32_MAX);
    }
}

TEST_F(RandomTest, RestoringTheStateReproducesTheDraws) {
    Random_InitState(1234);
    // Moves off the freshly seeded state, so the mark is taken in the middle of a sequence.
    for (int i = 0; i < 3; ++i) Random_Value();
    RandomState mark{};
    Random_GetState(&mark);
    float first[8];
    for (float& v : first) v = Random_RangeFloat(-1.0f, 1.0f);
    Random_SetState(&mark);
    for (float v : first) EXPECT_EQ(Random_RangeFloat(-1.0f, 1.0f), v);
}

TEST_F(RandomTest, SamplersStayInTheirDomains) {
    Random_InitState(77);
    for (int i = 0; i < 500; ++i) {
        const RandomVector3 p = Random_SampleVector3();
        // No tolerance is needed, since the sampler accepts a point by this same expression. The
        // quaternion's length below goes through square roots and sines, so it gets one.
        ASSERT_LE(p.x * p.x + p.y * p.y + p.z * p.z, 1.0f);
        const RandomVector4 q = Random_SampleVector4A();
        ASSERT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
        const RandomVector4 c = Random_SampleVector4B();
        for (float v : {c.x, c.y, c.z, c.w}) ASSERT_TRUE(v >= 0.0f && v <= 1.0f);
    }
}

}  // namespace
}  // namespace orrery
