/*
 * Checks two edge cases of keys kept in time order: a move onto a taken time and insertion of NaN
 * times.
 */
#include "objects/float_curve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orrery {
namespace {

class FloatCurveTest : public ::testing::Test {
protected:
    void SetUp() override { curve = FloatCurve_New(__FILE__, __LINE__); }
    void TearDown() override { FloatCurve_Delete(curve, __FILE__, __LINE__); }
    void Add(float time) {
        // The value is ten times the time, so a key can still be recognised by its value after
        // others have moved around it.
        const FloatCurveKey key{time, time * 10, 0, 0, 0, kCurveKeyDefaultWeight, kCurveKeyDefaultWeight};
        Curve_AddKey(curve, &key);
    }
    FloatCurve* curve = nullptr;
};

TEST_F(FloatCurveTest, AMoveOntoAnOccupiedTimeKeepsTheOldKey) {
    Add(0);
    Add(1);
    Add(2);
    const FloatCurveKey onto{2, 99, 0, 0, 0, 0, 0};
    EXPECT_EQ(Curve_MoveKey(curve, 0, &onto), 0);
    ASSERT_EQ(curve->keys.count, 3u);
    EXPECT_EQ(curve->keys.data[0].time, 0.0f);
    EXPECT_EQ(curve->keys.data[2].value, 20.0f);
    const FloatCurveKey between{1.5f, 15, 0, 0, 0, 0, 0};
    // With time 0 taken out, 1.5 falls between 1 and 2, so the key moves from index 0 to 1.
    EXPECT_EQ(Curve_MoveKey(curve, 0, &between), 1);
    EXPECT_EQ(curve->keys.data[0].time, 1.0f);
    EXPECT_EQ(curve->keys.data[1].time, 1.5f);
}

TEST_F(FloatCurveTest, NaNTimesAreKeptAsDataAfterEveryKey) {
    Add(1);
    Add(std::nanf(""));
    Add(std::nanf(""));
    Add(0);
    ASSERT_EQ(curve->keys.count, 4u);
    EXPECT_EQ(curve->keys.data[0].time, 0.0f);
    EXPECT_EQ(curve->keys.data[1].time, 1.0f);
    // NaN compares unequal even to itself, so an equality check could not confirm this key.
    EXPECT_TRUE(std::isnan(curve->keys.data[3].time));
    EXPECT_NE(FloatCurve_Hash(curve), 0);
}

}  // namespace
}  // namespace orrery
