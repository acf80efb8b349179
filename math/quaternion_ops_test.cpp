// The rotation and direction operations against an independent quaternion
// library (glm), and the matrix decompositions against the matrices they
// came from.
#include "math/quaternion_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <random>

#include "math/geometry_constants.h"
#include "math/matrix_services.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

glm::vec3 ToGlm(const Vector3f& v) { return {v.x, v.y, v.z}; }
// glm's quaternion constructor takes w first while Quaternionf stores it last, so passing the
// members in storage order would build a different rotation.
glm::quat ToGlm(const Quaternionf& q) { return glm::quat(q.w, q.x, q.y, q.z); }

// Equal rotations: q and -q are the same one.
void ExpectSameRotation(const Quaternionf& q, const glm::quat& g, float tolerance) {
    // For unit quaternions this dot product is the cosine of half the angle between the two
    // rotations, and the absolute value makes q and -q agree. It is flat near 1: a tolerance of
    // 1e-4 still lets through about 0.028 radians.
    const float d = std::fabs(q.x * g.x + q.y * g.y + q.z * g.z + q.w * g.w);
    EXPECT_NEAR(d, 1.0f, tolerance) << q.x << ' ' << q.y << ' ' << q.z << ' ' << q.w;
}

Vector3f Rotate(const Quaternionf& q, const Vector3f& v) {
    Vector3f out;
    Quaternion_RotateVector(&out, &q, &v);
    return out;
}

TEST(QuaternionOps, RotationsBetweenDirectionsTurnOneIntoTheOther) {
    // The fixed seed repeats the same cases on each run, so the index printed with a failure finds
    // its case again.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> c(-3.0f, 3.0f);
    for (int i = 0; i < 200; ++i) {
        const Vector3f from{c(rng), c(rng), c(rng)};
        Vector3f to{c(rng), c(rng), c(rng)};
        // The constructed targets are two and three times as long as from, so a result that
        // depended on length and not just on direction would show up here.
        if (i % 10 == 0) to = {-from.x * 2, -from.y * 2, -from.z * 2};  // opposite
        if (i % 10 == 1) to = {from.x * 3, from.y * 3, from.z * 3};     // same
        Quaternionf q;
        Quaternion_FromToRotation(from, to, &q);
        const glm::vec3 turned = ToGlm(Rotate(q, from));
        // A rotation keeps length, so the expected vector is the target's direction at from's
        // length, and the tolerance grows with that length too.
        const glm::vec3 expected = glm::normalize(ToGlm(to)) * glm::length(ToGlm(from));
        EXPECT_NEAR(glm::distance(turned, expected), 0.0f, 2e-4f * glm::length(ToGlm(from))) << i;
        // Opposite directions have many valid half turns, one for each orthogonal axis, so glm may
        // pick another. The constructed cases are therefore judged by the turned vector alone.
        if (i % 10 > 1) ExpectSameRotation(q, glm::quat(glm::normalize(ToGlm(from)), glm::normalize(ToGlm(to))), 1e-4f);
    }
}

TEST(QuaternionOps, SlerpFollowsTheShortestArc) {
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> c(-1.0f, 1.0f);
    for (int i = 0; i < 200; ++i) {
        Quaternionf a{c(rng), c(rng), c(rng), c(rng)}, b{c(rng), c(rng), c(rng), c(rng)};
        Quaternion_Normalize(&a, &a);
        Quaternion_Normalize(&b, &b);
        // i % 11 runs from 0 to 10, so t takes 0, 0.1 and so on up to 1, both ends included.
        const float t = (i % 11) / 10.0f;
        Quaternionf q;
        Quaternion_Slerp(a, b, t, &q);
        glm::quat gb = ToGlm(b);
        // Flipping the sign keeps b's rotation but puts the reference on the shorter arc.
        // Quaternion_Slerp gets the unflipped b and has to find that arc itself.
        if (glm::dot(ToGlm(a), gb) < 0.0f) gb = -gb;
        ExpectSameRotation(q, glm::slerp(ToGlm(a), gb, t), 1e-4f);
    }
}

TEST(QuaternionOps, EulerAnglesInOrderFourRoundTrip) {
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> angle(-1.5f, 1.5f);  // x inside (-pi/2, pi/2)
    for (int i = 0; i < 200; ++i) {
        // y and z reach at most 3 radians either way, short of pi, so no angle wraps and the
        // recovered ones can be compared directly.
        const Vector3f euler{angle(rng), angle(rng) * 2.0f, angle(rng) * 2.0f};
        Quaternionf q;
        Quaternion_FromEulerRadians(euler, &q);
        // z first, then x, then y.
        const glm::quat expected = glm::angleAxis(euler.y, glm::vec3(0, 1, 0)) *
                                   glm::angleAxis(euler.x, glm::vec3(1, 0, 0)) *
                                   glm::angleAxis(euler.z, glm::vec3(0, 0, 1));
        ExpectSameRotation(q, expected, 1e-5f);
        Vector3f back;
        Quaternion_ToEulerRadians(q, &back);
        EXPECT_NEAR(back.x, euler.x, 1e-3f) << i;
        EXPECT_NEAR(back.y, euler.y, 1e-3f) << i;
        EXPECT_NEAR(back.z, euler.z, 1e-3f) << i;
    }
    // Straight up: the angles fold, the rotation stays.
    Quaternionf q;
    // With x at a quarter turn, y and z turn about the same axis, so many angle triples give one
    // rotation. The test converts back and forth and compares rotations, not angles.
    Quaternion_FromEulerRadians({1.5707964f, 0.5f, 0.25f}, &q);
    Vector3f back;
    Quaternion_ToEulerRadians(q, &back);
    Quaternionf again;
    Quaternion_FromEulerRadians(back, &again);
    ExpectSameRotation(again, ToGlm(q), 1e-4f);
}

TEST(QuaternionOps, LookRotationFallsBackForAParallelUpAndLogsForNoForward) {
    Quaternionf q;
    Quaternion_LookRotation({1, 2, 3}, {0, 1, 0}, &q);
    const Vector3f forward = Rotate(q, kForwardAxis);
    // The forward (1, 2, 3) has squared length 1 + 4 + 9 = 14 and is passed unnormalised, so the
    // expected components are divided by the root of 14.
    const float n = std::sqrt(14.0f);
    EXPECT_NEAR(forward.x, 1 / n, 1e-5f);
    EXPECT_NEAR(forward.y, 2 / n, 1e-5f);
    EXPECT_NEAR(forward.z, 3 / n, 1e-5f);
    EXPECT_NEAR(Rotate(q, {1, 0, 0}).y, 0.0f, 1e-5f);  // no roll: x stays level

    Quaternion_LookRotation({0, 5, 0}, {0, 1, 0}, &q);  // up along forward
    // When up is parallel to forward the roll is undetermined, so just the forward axis is
    // checked: (0, 5, 0) has to give the unit y direction.
    const Vector3f up = Rotate(q, kForwardAxis);
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);

    LogCapture log;
    Quaternion_LookRotation({0, 0, 0}, {0, 1, 0}, &q);
    // q still held the rotation of the call before, whose w is about 0.71, so a w of 1 shows that
    // the identity was really written.
    EXPECT_EQ(q.w, 1.0f);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message, kZeroLookRotationMessage);
}

TEST(QuaternionOps, DirectionsInterpolateOnTheSphereAndTurnTowardsTheTarget) {
    Vector3f out;
    Vector3_Slerp({2, 0, 0}, {0, 4, 0}, 0.5f, &out);
    // Halfway between lengths 2 and 4 is 3, and halfway through the quarter turn is 45 degrees,
    // which gives 3 * 0.7071 on both axes.
    EXPECT_NEAR(out.x, 3 * 0.70710678f, 1e-5f);
    EXPECT_NEAR(out.y, 3 * 0.70710678f, 1e-5f);
    Vector3_Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f, &out);  // opposite: turns about some orthogonal axis
    EXPECT_NEAR(out.x, 0.0f, 1e-5f);
    EXPECT_NEAR(std::sqrt(out.y * out.y + out.z * out.z), 1.0f, 1e-5f);
    Vector3_Slerp({0, 0, 0}, {0, 4, 0}, 0.25f, &out);  // no direction: linear
    EXPECT_FLOAT_EQ(out.y, 1.0f);

    Vector3_RotateTowards({1, 0, 0}, {0, 3, 0}, 0.5f, 1.0f, &out);
    // The target is about 1.57 radians away and 2 units longer, so both limits apply: the turn
    // stops at 0.5 radians and the length at 1 + 1 = 2.
    EXPECT_NEAR(out.x, 2 * std::cos(0.5f), 1e-5f);
    EXPECT_NEAR(out.y, 2 * std::sin(0.5f), 1e-5f);
    Vector3_RotateTowards({1, 0, 0}, {0, 3, 0}, 10.0f, 10.0f, &out);  // no overshoot
    EXPECT_NEAR(out.x, 0.0f, 1e-5f);
    EXPECT_NEAR(out.y, 3.0f, 1e-5f);
}

TEST(QuaternionOps, OrthoNormalisationReplacesVanishingDirections) {
    Vector3f n{0, 0, 0}, t{1, 1, 0}, b{0, 0, 0};
    Vector3_OrthoNormalize(&n, &t, &b);
    EXPECT_EQ(n.x, kUnit);
    // Once the zero normal has become the x axis, taking x out of (1, 1, 0) leaves (0, 1, 0). The
    // binormal can then be either z direction, hence the absolute value below.
    EXPECT_NEAR(t.x, 0.0f, 1e-6f);
    EXPECT_NEAR(t.y, 1.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(b.z), 1.0f, 1e-6f);
    n = {0, 0, 2};
    t = {0, 0, 5};  // parallel: the orthogonal vector
    // A null binormal asks for the first two vectors alone. Which orthogonal tangent comes back is
    // left open; it just has to be orthogonal and of unit length.
    Vector3_OrthoNormalize(&n, &t, nullptr);
    EXPECT_NEAR(n.z, 1.0f, 1e-6f);
    EXPECT_NEAR(t.x * n.x + t.y * n.y + t.z * n.z, 0.0f, 1e-6f);
    EXPECT_NEAR(t.x * t.x + t.y * t.y + t.z * t.z, 1.0f, 1e-6f);
}

TEST(QuaternionOps, ComposedMatricesDecomposeIntoTheirParts) {
    Quaternionf q{0.2f, -0.4f, 0.1f, 0.8f};
    Quaternion_Normalize(&q, &q);
    const float position[3] = {1, -2, 3}, rotation[4] = {q.x, q.y, q.z, q.w};
    // A negative x scale mirrors the matrix, which no rotation can express. The matrix does not
    // tell which axis was mirrored, so this pins the convention that x carries the sign and the
    // rotation comes back unchanged.
    for (const float sx : {2.0f, -2.0f}) {
        const float scale[3] = {sx, 0.5f, 3.0f};
        float m[16];
        Matrix4x4_TRS(position, rotation, scale, m);
        const glm::mat4 expected = glm::translate(glm::mat4(1), glm::vec3(1, -2, 3)) * glm::mat4_cast(ToGlm(q)) *
                                   glm::scale(glm::mat4(1), glm::vec3(sx, 0.5f, 3.0f));
        // glm indexes the column first, which matches the flat column-major layout: i = 13 is
        // column 3, row 1, the y translation of -2.
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i / 4][i % 4], 1e-5f) << i;
        float lossy[3], back[4];
        Matrix4x4_GetLossyScale(m, lossy);
        Matrix4x4_GetRotation(m, back);
        EXPECT_NEAR(lossy[0], sx, 1e-5f);
        EXPECT_NEAR(lossy[1], 0.5f, 1e-5f);
        EXPECT_NEAR(lossy[2], 3.0f, 1e-5f);
        ExpectSameRotation({back[0], back[1], back[2], back[3]}, ToGlm(q), 1e-5f);
    }
}

TEST(QuaternionOps, ProjectionsDecomposeIntoTheirPlanes) {
    float m[16];
    Matrix4x4_Ortho(-2, 4, -1, 3, 0.5f, 10, m);
    const glm::mat4 ortho = glm::ortho(-2.0f, 4.0f, -1.0f, 3.0f, 0.5f, 10.0f);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], ortho[i / 4][i % 4], 1e-6f) << i;
    const glm::mat4 frustum = glm::frustum(-1.0f, 2.0f, -0.5f, 1.5f, 1.0f, 50.0f);
    struct Case {
        const float* matrix;
        float planes[6];
    };
    const Case cases[] = {{m, {-2, 4, -1, 3, 0.5f, 10}}, {&frustum[0][0], {-1, 2, -0.5f, 1.5f, 1, 50}}};
    for (const Case& c : cases) {
        float planes[6];
        Matrix4x4_DecomposeProjection(c.matrix, planes);
        // A perspective matrix holds the far plane in a small difference, here 51/49 against 1,
        // which magnifies float rounding; the tolerance is wider than for the matrix entries.
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(planes[i], c.planes[i], 1e-3f) << i;
    }
}

TEST(QuaternionOps, NoiseIsZeroAtLatticePointsAndStaysInRange) {
    for (float x : {0.0f, 1.0f, 17.0f, -3.0f}) {
        EXPECT_EQ(Noise_Perlin1D(x), 0.0f);
        EXPECT_EQ(Noise_Perlin2D(x, 2.0f), 0.0f);
    }
    std::mt19937 rng(14);
    std::uniform_real_distribution<float> c(-300.0f, 300.0f);
    float low = 0, high = 0;
    for (int i = 0; i < 20000; ++i) {
        const float a = Noise_Perlin1D(c(rng)), b = Noise_Perlin2D(c(rng), c(rng));
        low = std::min({low, a, b});
        high = std::max({high, a, b});
    }
    EXPECT_GE(low, -1.0f);
    EXPECT_LE(high, 1.0f);
    // These two bounds keep a noise function that is constantly 0 from passing. The samples span
    // 600 units, more than two periods of 256, so wrapping is covered as well.
    EXPECT_LT(low, -0.3f);
    EXPECT_GT(high, 0.3f);
    // Coordinates no cell holds stay defined.
    EXPECT_TRUE(std::isnan(Noise_Perlin2D(std::nanf(""), 1.5f)));
    // 3e38 is close to the largest float and far beyond any integer type's range, so a plain cast
    // to a cell index would be undefined.
    EXPECT_FALSE(std::isnan(Noise_Perlin1D(3e38f)));
}

}  // namespace
}  // namespace orrery
