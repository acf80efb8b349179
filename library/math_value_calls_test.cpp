// The math value-type entry points as scripts call them on a started
// library: projection matrices against the OpenGL definitions computed by
// hand, look-at, the quaternion constructions with their fallbacks, the
// interpolation clamps and the scalar conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "bindings/math/math_value_bindings.h"
#include "library/script_call_test_support.h"
#include "math/geometry_constants.h"
#include "math/quaternion_ops.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

using Columns = float[4][4];

// Expected matrices are written as one brace per column, so the test bodies read like the textbook
// columns and a translation sits in the last brace. The tests reach the library through Call with
// an entry's name and compare what comes back.
class MathValueCallsTest : public ScriptCallTest {
protected:
    // Element (row r, column c) lives at index 4 * c + r, so the translation is found at indices
    // 12 to 14. A table typed row by row would fail for any matrix that is not symmetric.
    void ExpectColumns(const Matrix4x4f& m, const Columns& columns, float tolerance = 1e-6f) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(m.m[4 * c + r], columns[c][r], tolerance) << "column " << c << " row " << r;
    }
    // Reads the representation through memcpy, which avoids the aliasing violation of a pointer
    // cast. The NaN checks need the bits because NaN compares unequal even to itself.
    static uint32_t Bits(float v) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    }
};

// Checks that each listed name resolves to the very function in its list entry. Two entries
// sharing a name but not a function would fail here, since a lookup can return only one of them.
TEST_F(MathValueCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : MathValueBindings())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(MathValueCallsTest, ProjectionsFollowTheOpenGlDefinitions) {
    // glFrustum: 2n/(r-l), 2n/(t-b), A = (r+l)/(r-l), B = (t+b)/(t-b),
    // C = -(f+n)/(f-n), D = -2fn/(f-n); gluPerspective: f = cot(fovy/2).
    struct FrustumCase {
        float l, r, b, t, n, f;
        Columns expected;
    };
    // The second frustum is off centre, so it fills the A and B terms that the symmetric one
    // leaves at zero. With l=-2, r=4, b=-1, t=3: A = 2/6 and B = 2/4. With n=2, f=10: C = -12/8 =
    // -1.5 and D = -40/8 = -5.
    const FrustumCase frusta[] = {
        {-1, 1, -1, 1, 1, 3, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -2, -1}, {0, 0, -3, 0}}},
        {-2, 4, -1, 3, 2, 10, {{4.0f / 6, 0, 0, 0}, {0, 1, 0, 0}, {2.0f / 6, 0.5f, -1.5f, -1}, {0, 0, -5, 0}}},
    };
    for (const FrustumCase& c : frusta) {
        Matrix4x4f m;
        Call<void>("Matrix4x4_Frustum", c.l, c.r, c.b, c.t, c.n, c.f, &m);
        ExpectColumns(m, c.expected);
    }
    struct PerspectiveCase {
        float fov, aspect, n, f;
        Columns expected;
    };
    // The field of view is vertical and in degrees, and aspect divides only the x scale. For 90
    // degrees and aspect 2, f = cot(45) = 1, so x gets 1/2 and y gets 1. For 60 degrees, cot(30) =
    // 1.7320508.
    const PerspectiveCase perspectives[] = {
        {90, 2, 1, 3, {{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -2, -1}, {0, 0, -3, 0}}},
        {60, 1, 0.5f, 100, {{1.7320508f, 0, 0, 0}, {0, 1.7320508f, 0, 0}, {0, 0, -100.5f / 99.5f, -1}, {0, 0, -100 / 99.5f, 0}}},
    };
    for (const PerspectiveCase& c : perspectives) {
        Matrix4x4f m;
        Call<void>("Matrix4x4_Perspective", c.fov, c.aspect, c.n, c.f, &m);
        ExpectColumns(m, c.expected, 1e-5f);
    }
    // glOrtho.
    Matrix4x4f m;
    // An x range of -1 to 3 is 4 wide, giving scale 2/4 and offset -(3 + -1)/4 = -0.5. The y range
    // is centred, so its offset is 0. Depth 1 to 5 gives -2/4 and -(5 + 1)/4 = -1.5.
    Call<void>("Matrix4x4_Ortho", -1.0f, 3.0f, -2.0f, 2.0f, 1.0f, 5.0f, &m);
    ExpectColumns(m, {{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, -0.5f, 0}, {-0.5f, 0, -1.5f, 1}});
    FrustumPlanes planes;
    // Works on the orthographic matrix still held in m and must return the arguments it was built
    // from, in the order left, right, bottom, top, near, far.
    Call<void>("Matrix4x4_DecomposeProjection", &m, &planes);
    const float expected[6] = {-1, 3, -2, 2, 1, 5};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(planes.planes[i], expected[i], 1e-5f) << i;

    // Equal planes are not refused: the result is infinite, not a trap.
    Call<void>("Matrix4x4_Frustum", 1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 3.0f, &m);
    // Left equals right here, so the x scale is 2 * 1 / 0, which is infinite in IEEE arithmetic.
    EXPECT_TRUE(std::isinf(m.m[0]));
}

TEST_F(MathValueCallsTest, LookAtPlacesTheObjectAndTransposeSwapsRowsAndColumns) {
    const Vector3f from{1, 2, 3}, to{1, 2, 8}, up{0, 1, 0};
    Matrix4x4f m;
    // The direction to the target is (0, 0, 5), already along +Z with +Y up, so the rotation part
    // is the identity. The position appears unnegated in the last column, which makes this an
    // object's placement; a view matrix would hold its inverse.
    Call<void>("Matrix4x4_LookAt", &from, &to, &up, &m);
    ExpectColumns(m, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}});
    Matrix4x4f t;
    Call<void>("Matrix4x4_Transpose", &m, &t);
    // Exact equality is right here because a transpose only moves values and does no arithmetic
    // that could round.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(t.m[4 * c + r], m.m[4 * r + c]);
    Matrix4x4f inverse;
    Call<void>("Matrix4x4_Inverse", &m, &inverse);
    // The matrix is a pure translation by (1, 2, 3), so its inverse is the translation by the
    // negated vector.
    EXPECT_FLOAT_EQ(inverse.m[12], -1.0f);
    EXPECT_FLOAT_EQ(inverse.m[14], -3.0f);
    EXPECT_TRUE(Call<bool>("Matrix4x4_IsAffine", &m));
}

TEST_F(MathValueCallsTest, AffineAndNearEqualityTestsInStorageOrder) {
    Matrix4x4f m{};
    // All else is zero, so a pass shows that -1 is accepted in the corner and that a singular
    // upper 3x3 part does not matter to this test.
    m.m[15] = -1;
    EXPECT_TRUE(Call<bool>("Matrix4x4_IsAffine", &m));
    // In column storage these three indices are the bottom row without its corner, the part that
    // must be zero in an affine matrix.
    for (int i : {3, 7, 11}) {
        Matrix4x4f bad = m;
        bad.m[i] = std::numeric_limits<float>::quiet_NaN();  // unordered fails
        EXPECT_FALSE(Call<bool>("Matrix4x4_IsAffine", &bad)) << i;
    }
    m.m[15] = 0.5f;
    EXPECT_FALSE(Call<bool>("Matrix4x4_IsAffine", &m));

    Matrix4x4f a{}, b{};
    // Negative zero differs from zero by nothing, so it passes even at tolerance 0. The bound is
    // therefore inclusive: a strict "less than" would reject equal matrices.
    b.m[5] = -0.0f;
    EXPECT_TRUE(Call<bool>("Matrix4x4_ApproxEquals", &a, &b, 0.0f));
    b.m[5] = 1e-30f;
    EXPECT_FALSE(Call<bool>("Matrix4x4_ApproxEquals", &a, &b, 0.0f));
    EXPECT_TRUE(Call<bool>("Matrix4x4_ApproxEquals", &a, &b, 1e-20f));
    // A NaN difference fails every ordered comparison, so even a tolerance of 1e30 must not let it
    // through.
    b.m[9] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Call<bool>("Matrix4x4_ApproxEquals", &a, &b, 1e30f));
}

TEST_F(MathValueCallsTest, QuaternionConstructionsAndTheirFallbacks) {
    // The axis has length 3 on purpose. Unless the entry normalises it, q.z would come out three
    // times too large.
    const Vector3f axis{0, 0, 3};
    Quaternionf q;
    Call<void>("Quaternion_AngleAxis", 90.0f, &axis, &q);
    EXPECT_NEAR(q.x, 0.0f, 1e-7f);
    EXPECT_NEAR(q.y, 0.0f, 1e-7f);
    EXPECT_NEAR(q.z, std::sin(3.14159265f / 4), 1e-6f);
    EXPECT_NEAR(q.w, std::cos(3.14159265f / 4), 1e-6f);
    // The angle goes in as degrees but comes back in radians, so 90 returns as pi/2. Starting from
    // -1 shows whether the output was written at all.
    float angle = -1;
    Vector3f back{};
    Call<void>("Quaternion_ToAngleAxis", &q, &angle, &back);
    EXPECT_NEAR(angle, 3.14159265f / 2, 1e-6f);
    EXPECT_NEAR(back.z, 1.0f, 1e-6f);

    // An axis this short has no dependable direction, so the construction falls back to the
    // identity, whose w is exactly 1.
    const Vector3f tiny{0, 0, 1e-7f};
    Call<void>("Quaternion_AngleAxis", 90.0f, &tiny, &q);
    EXPECT_EQ(q.w, 1.0f);
    const Quaternionf identity{0, 0, 0, 1};
    Call<void>("Quaternion_ToAngleAxis", &identity, &angle, &back);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(back.x, kFallbackAxis.x);
    EXPECT_EQ(back.y, kFallbackAxis.y);
    EXPECT_EQ(back.z, kFallbackAxis.z);

    // The input is not a unit quaternion; its squared length is 30. The expected result is the
    // plain conjugate, without the division by 30 that a general inverse would need, so callers
    // must pass unit quaternions to get a true inverse.
    const Quaternionf raw{1, 2, 3, 4};
    Call<void>("Quaternion_Inverse", &raw, &q);
    EXPECT_EQ(q.x, -1.0f);
    EXPECT_EQ(q.y, -2.0f);
    EXPECT_EQ(q.z, -3.0f);
    EXPECT_EQ(q.w, 4.0f);

    const Vector3f from{1, 0, 0}, zero{0, 0, 0};
    Call<void>("Quaternion_FromToRotation", &from, &zero, &q);
    EXPECT_EQ(q.w, 1.0f);
    // Declared after the FromToRotation call so that the single expected report is counted for
    // LookRotation and its zero direction alone.
    LogCapture log;
    const Vector3f up{0, 1, 0};
    Call<void>("Quaternion_LookRotation", &zero, &up, &q);
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(MathValueCallsTest, InterpolationFactorsAreClampedExceptNotANumber) {
    const Quaternionf a{0, 0, 0, 1};
    Quaternionf b;
    const Vector3f axis{0, 1, 0};
    Call<void>("Quaternion_AngleAxis", 90.0f, &axis, &b);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float t;
        float clamped;  // the factor the clamped entry points use
    };
    // One factor below the range, one inside it and one above. Each clamped entry must agree with
    // its unclamped partner when that one is given the factor already limited to 0..1.
    for (const Case& c : {Case{-1, 0}, Case{0.25f, 0.25f}, Case{7, 1}}) {
        SCOPED_TRACE(c.t);
        for (const char* entry : {"Quaternion_Slerp", "Quaternion_Lerp"}) {
            Quaternionf clamped, direct;
            Call<void>(entry, &a, &b, c.t, &clamped);
            // The temporary string lives until the end of this full expression, so the pointer
            // from c_str() stays valid for the whole call.
            Call<void>((std::string(entry) + "Unclamped").c_str(), &a, &b, c.clamped, &direct);
            EXPECT_FLOAT_EQ(clamped.y, direct.y) << entry;
            EXPECT_FLOAT_EQ(clamped.w, direct.w) << entry;
        }
        const Vector3f x{1, 0, 0}, y{0, 1, 0};
        Vector3f clamped, direct;
        Call<void>("Vector3_Slerp", &x, &y, c.t, &clamped);
        Call<void>("Vector3_SlerpUnclamped", &x, &y, c.clamped, &direct);
        EXPECT_FLOAT_EQ(clamped.x, direct.x);
        EXPECT_FLOAT_EQ(clamped.y, direct.y);
    }
    // Passed through, not clamped away.
    Quaternionf out;
    // Both t < 0 and t > 1 are false for NaN, so a clamp built on those comparisons hands it on,
    // and it then spreads through the arithmetic into the result.
    Call<void>("Quaternion_Lerp", &a, &b, nan, &out);
    EXPECT_TRUE(std::isnan(out.w));
    const Vector3f x{1, 0, 0}, y{0, 1, 0};
    Vector3f v;
    Call<void>("Vector3_Slerp", &x, &y, nan, &v);
    EXPECT_TRUE(std::isnan(v.x));
}

TEST_F(MathValueCallsTest, OrthoNormalisingAZeroNormalGivesTheUnitX) {
    Vector3f normal{0, 0, 0}, tangent{3, 4, 0};
    // The normal is settled first and the tangent is then made orthogonal to it. With the normal
    // replaced by (1, 0, 0), the tangent (3, 4, 0) loses its x part, leaving (0, 4, 0), which
    // normalises to (0, 1, 0).
    Call<void>("Vector3_OrthoNormalize2", &normal, &tangent);
    EXPECT_EQ(normal.x, kUnit);
    EXPECT_EQ(normal.y, 0.0f);
    EXPECT_NEAR(tangent.x, 0.0f, 1e-6f);
    EXPECT_NEAR(tangent.y, 1.0f, 1e-6f);
    // A tangent along the normal becomes an orthogonal unit vector.
    normal = {0, 2, 0};
    tangent = {0, -3, 0};
    Call<void>("Vector3_OrthoNormalize2", &normal, &tangent);
    // Removing the part along the normal leaves nothing of this tangent, so a substitute is
    // chosen. Only its being perpendicular and of unit length is required; its direction in the xz
    // plane is left open.
    EXPECT_NEAR(tangent.y, 0.0f, 1e-6f);
    EXPECT_NEAR(tangent.x * tangent.x + tangent.z * tangent.z, 1.0f, 1e-6f);
}

TEST_F(MathValueCallsTest, HalfFloatsGammaAndNoise) {
    struct Case {
        float value;
        uint16_t half;
    };
    // Each value is exactly representable as a half, so both directions can be compared without a
    // tolerance. 65504 is the largest finite half: (2 - 1/1024) * 2^15.
    for (const Case& c : {Case{1.0f, 0x3C00}, Case{-2.0f, 0xC000}, Case{0.0f, 0}, Case{65504.0f, 0x7BFF}}) {
        EXPECT_EQ(Call<uint16_t>("FloatToHalf", c.value), c.half) << c.value;
        EXPECT_EQ(Call<float>("HalfToFloat", c.half), c.value) << c.value;
    }
    // Only the lowest mantissa bit is set. Cutting the 23-bit mantissa to ten bits would drop it
    // and turn the NaN into infinity, which the nonzero mantissa check below catches.
    uint32_t signalling = 0xFF800001u;  // negative, signalling
    float snan;
    std::memcpy(&snan, &signalling, sizeof snan);
    for (float nan : {std::numeric_limits<float>::quiet_NaN(), snan}) {
        const uint16_t half = Call<uint16_t>("FloatToHalf", nan);
        EXPECT_EQ(half & 0x7C00, 0x7C00);
        EXPECT_NE(half & 0x03FF, 0);
        // The float's sign is bit 31 and the half's is bit 15, so a shift by 16 lines them up.
        EXPECT_EQ(half & 0x8000, (Bits(nan) >> 16) & 0x8000);
    }
    // The sRGB curve: ((0.5 + 0.055) / 1.055)^2.4 is about 0.21404.
    EXPECT_NEAR(Call<float>("Mathf_GammaToLinear", 0.5f), 0.2140411f, 1e-6f);
    EXPECT_NEAR(Call<float>("Mathf_LinearToGamma", 0.2140411f), 0.5f, 1e-5f);
    // Lattice points are the middle of the range.
    EXPECT_EQ(Call<float>("Mathf_Noise1D", 3.0f), 0.5f);
    EXPECT_EQ(Call<float>("Mathf_Noise2D", 3.0f, -4.0f), 0.5f);
    const float n = Call<float>("Mathf_Noise2D", 3.3f, 1.7f);
    EXPECT_GE(n, 0.0f);
    EXPECT_LE(n, 1.0f);
    Float4 v;
    Call<void>("Math_Vector4FromFloat", 2.5f, &v);
    EXPECT_EQ(v.w, 2.5f);
}

TEST_F(MathValueCallsTest, ComposedMatricesComeBackApart) {
    const Vector3f position{1, 2, 3}, scale{2, 3, 4}, axis{1, 1, 0};
    Quaternionf rotation;
    Call<void>("Quaternion_AngleAxis", 40.0f, &axis, &rotation);
    Matrix4x4f m, set;
    Call<void>("Matrix4x4_TRS", &position, &rotation, &scale, &m);
    // SetTRS takes its destination first, while TRS takes it last. The comparison at tolerance 0
    // demands equal results from both.
    Call<void>("Matrix4x4_SetTRS", &set, &position, &rotation, &scale);
    EXPECT_TRUE(Call<bool>("Matrix4x4_ApproxEquals", &m, &set, 0.0f));
    Quaternionf back;
    Vector3f lossy;
    Call<void>("Matrix4x4_GetRotation", &m, &back);
    Call<void>("Matrix4x4_GetLossyScale", &m, &lossy);
    // q and -q describe the same rotation, so the absolute dot product is tested for 1 instead of
    // comparing components.
    EXPECT_NEAR(std::fabs(back.x * rotation.x + back.y * rotation.y + back.z * rotation.z + back.w * rotation.w), 1.0f, 1e-5f);
    EXPECT_NEAR(lossy.z, 4.0f, 1e-5f);
    // The query returns the determinant, here the product of the scales 2 * 3 * 4 = 24. After the
    // in-place inverse it must be 1/24.
    EXPECT_NEAR(Call<float>("Matrix4x4_LibraryQuery", &m), 24.0f, 1e-3f);
    Matrix4x4f identity{};
    for (int i : {0, 5, 10, 15}) identity.m[i] = 1;
    EXPECT_TRUE(Call<bool>("Matrix4x4_TestWithEpsilon", &identity));
    EXPECT_FALSE(Call<bool>("Matrix4x4_TestWithEpsilon", &m));
    Call<void>("Matrix4x4_LibraryInPlace", &m);  // its affine inverse
    EXPECT_NEAR(Call<float>("Matrix4x4_LibraryQuery", &m), 1.0f / 24.0f, 1e-5f);

    Vector3f current{1, 0, 0};
    const Vector3f target{0, 2, 0};
    Vector3f turned;
    // The angle and the length move separately, each by its own limit. The direction turns 0.1
    // radians of the 90 degrees available, and the length goes from 1 towards 2 by at most 0.5,
    // giving 1.5.
    Call<void>("Vector3_RotateTowards", &current, &target, 0.1f, 0.5f, &turned);
    EXPECT_NEAR(turned.x, 1.5f * std::cos(0.1f), 1e-5f);
    Vector3f t{0, 1, 0}, b{1, 1, 1};
    // The first two vectors are already orthonormal, so (1, 1, 1) loses its x and y parts and only
    // +Z remains.
    Call<void>("Vector3_OrthoNormalize3", &current, &t, &b);
    EXPECT_NEAR(b.z, 1.0f, 1e-6f);
    Quaternionf fromEuler;
    const Vector3f euler{0.1f, 0.2f, 0.3f};
    Call<void>("Quaternion_FromEulerRadians", &euler, &fromEuler);
    Vector3f eulerBack;
    Call<void>("Quaternion_ToEulerRadians", &fromEuler, &eulerBack);
    EXPECT_NEAR(eulerBack.y, 0.2f, 1e-5f);
}

}  // namespace
}  // namespace orrery
