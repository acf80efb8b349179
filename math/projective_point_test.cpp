/*
 * Checks the affine and projective point transforms and the rectangle transform against
 * hand-worked values. The matrices are chosen so that a wrong element order, a fourth row used by
 * mistake or a lost mirror sign changes the expected numbers.
 */
#include "math/projective_point.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orrery {
namespace {

// Column-major: translation in elements 12..14, the bottom row in 3, 7, 11, 15.
void Identity(float* m) {
    // The diagonal elements are 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

TEST(ProjectivePointTest, MultiplyPoint3IgnoresTheFourthRow) {
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const Vector3f p{1.5f, -2, 3};
    Vector3f out;
    Matrix4x4_MultiplyPoint3(identity, &out, &p);
    EXPECT_EQ(out.x, 1.5f);
    EXPECT_EQ(out.y, -2);
    EXPECT_EQ(out.z, 3);
    // Columns: x axis (0, 2, 0), y axis (3, 0, 0), z axis (0, 0, 4), translation (1, 2, 3); the fourth row is
    // ignored.
    const float m[16] = {0, 2, 0, 9, 3, 0, 0, 9, 0, 0, 4, 9, 1, 2, 3, 9};
    // The y coordinate -2 picks the y axis column, giving x = 3 · -2 + 1, and x = 1.5 gives y = 2
    // · 1.5 + 2. The nines sit in the fourth row and must not show.
    Matrix4x4_MultiplyPoint3(m, &out, &p);
    EXPECT_EQ(out.x, -6 + 1);
    EXPECT_EQ(out.y, 3 + 2);
    EXPECT_EQ(out.z, 12 + 3);
}

TEST(ProjectivePointTest, DividesByWAndRefusesAVanishingW) {
    float m[16];
    Identity(m);
    m[12] = 1.0f, m[13] = 2.0f, m[14] = 3.0f;  // translation
    m[3] = 0.5f, m[15] = 2.0f;                 // w = 0.5x + 2
    Vector3f out;
    // Here w = 0.5 · 2 + 2 = 3, and the translated point (3, 6, 9) divides to (1, 2, 3).
    ASSERT_TRUE(Matrix4x4_MultiplyPointProjective(m, {2.0f, 4.0f, 6.0f}, &out));
    EXPECT_FLOAT_EQ(out.x, 1.0f);  // (2 + 1) / 3
    EXPECT_FLOAT_EQ(out.y, 2.0f);
    EXPECT_FLOAT_EQ(out.z, 3.0f);

    // w = 0.5·(−4) + 2 = 0: the origin, not an infinity.
    out = {7.0f, 7.0f, 7.0f};
    EXPECT_FALSE(Matrix4x4_MultiplyPointProjective(m, {-4.0f, 1.0f, 1.0f}, &out));
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 0.0f);
    // A NaN w is not above the tolerance, so it has to be refused like a zero.
    m[3] = std::nanf("");
    EXPECT_FALSE(Matrix4x4_MultiplyPointProjective(m, {1.0f, 1.0f, 1.0f}, &out));
}

TEST(ProjectivePointTest, RectangleGoesThroughItsTwoCornersAndKeepsItsMirroredSpans) {
    float m[16];
    Identity(m);
    m[0] = -2.0f;  // x mirrored and scaled
    m[13] = 5.0f;  // y moved
    RectF out;
    float spans[4];
    // The corners (1, 2) and (4, 6) land on (-2, 7) and (-8, 11). The rectangle starts at the
    // smaller x with width 6, while the span keeps the sign, -6.
    RectLayout_Apply(&out, {1.0f, 2.0f, 3.0f, 4.0f}, m, spans);
    EXPECT_FLOAT_EQ(out.x, -8.0f);
    EXPECT_FLOAT_EQ(out.y, 7.0f);
    EXPECT_FLOAT_EQ(out.width, 6.0f);
    EXPECT_FLOAT_EQ(out.height, 4.0f);
    EXPECT_FLOAT_EQ(spans[0], -2.0f);
    EXPECT_FLOAT_EQ(spans[2], -6.0f);
    EXPECT_FLOAT_EQ(spans[3], 4.0f);
}

}  // namespace
}  // namespace orrery
