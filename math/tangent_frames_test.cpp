/*
 * Tests the tangent code on small shapes whose frames can be derived by hand. The quad tests run
 * the whole path: contributions per triangle, sums per shared vertex, then finalising. The
 * triangle tests look at raw contributions to pin down the angle and UV-area weights, which
 * finalising would normalise away. The last two pass degenerate sums straight to the finalising
 * step.
 */
#include "math/tangent_frames.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orrery {
namespace {

// Plain addition is enough because each contribution already carries its weight.
void Add(TangentAccumulator& sum, const TangentAccumulator& c) {
    for (int i = 0; i < 3; ++i) {
        sum.tangent[i] += c.tangent[i];
        sum.bitangent[i] += c.bitangent[i];
    }
}

// Unit quad in the xy plane, normal +z, two triangles (0, 1, 2) and (0, 2, 3).
void QuadTangents(bool mirrorU, float out[4][4]) {
    const float pos[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    float uv[4][2];
    for (int i = 0; i < 4; ++i) {
        // Mirroring reverses u along x while positions stay put, so only the UV determinant
        // changes sign.
        uv[i][0] = mirrorU ? 1.0f - pos[i][0] : pos[i][0];
        uv[i][1] = pos[i][1];
    }
    // Must start at zero, as Add only accumulates. Vertices 0 and 2 lie on the diagonal and
    // receive a corner from both triangles, the other two from one.
    TangentAccumulator sums[4] = {};
    const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& tri : tris) {
        float p[9], t[6];
        for (int k = 0; k < 3; ++k) {
            for (int c = 0; c < 3; ++c) p[3 * k + c] = pos[tri[k]][c];
            t[2 * k] = uv[tri[k]][0];
            t[2 * k + 1] = uv[tri[k]][1];
        }
        TangentAccumulator corner[3];
        Triangle_TangentContributions(p, t, corner);
        for (int k = 0; k < 3; ++k) Add(sums[tri[k]], corner[k]);
    }
    for (int v = 0; v < 4; ++v) Tangent_Finalize(sums[v], Vector3f{0, 0, 1}, out[v]);
}

TEST(TangentFrames, AxisAlignedQuadMatchesAnalyticTangent) {
    float t[4][4];
    QuadTangents(false, t);
    for (int v = 0; v < 4; ++v) {
        EXPECT_NEAR(t[v][0], 1.0f, 1e-6f) << v;
        EXPECT_NEAR(t[v][1], 0.0f, 1e-6f) << v;
        EXPECT_NEAR(t[v][2], 0.0f, 1e-6f) << v;
        EXPECT_EQ(t[v][3], 1.0f) << v;
    }
}

// For the first triangle du1 = -1 and det = -1, giving tangent -x and bitangent still +y. N × T is
// then -y, opposite the bitangent, so w is -1.
TEST(TangentFrames, MirroredUFlipsHandedness) {
    float t[4][4];
    QuadTangents(true, t);
    for (int v = 0; v < 4; ++v) {
        EXPECT_NEAR(t[v][0], -1.0f, 1e-6f) << v;
        EXPECT_EQ(t[v][3], -1.0f) << v;
    }
}

TEST(TangentFrames, CornerAnglesWeightTheContributions) {
    // Isosceles right triangle with UV = xy: unit tangent x, bitangent y, |det| 1.
    const float p[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float uv[6] = {0, 0, 1, 0, 0, 1};
    TangentAccumulator c[3];
    Triangle_TangentContributions(p, uv, c);
    // The right angle sits at corner 0. With unit directions and |det| 1, each contribution's
    // length is the corner angle itself.
    const double expectedAngle[3] = {M_PI / 2, M_PI / 4, M_PI / 4};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(c[k].tangent[0], expectedAngle[k], 1e-12) << k;
        EXPECT_NEAR(c[k].tangent[1], 0.0, 1e-12) << k;
        EXPECT_NEAR(c[k].bitangent[1], expectedAngle[k], 1e-12) << k;
        EXPECT_NEAR(c[k].bitangent[0], 0.0, 1e-12) << k;
    }
}

// Halving the UVs doubles the raw derivative, but normalising removes that; only the determinant,
// 0.5 × 0.5, remains as a factor on corner 0's angle π/2.
TEST(TangentFrames, ScaledUvAreaScalesTheWeight) {
    const float p[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float uv[6] = {0, 0, 0.5f, 0, 0, 0.5f};  // |det| = 0.25
    TangentAccumulator c[3];
    Triangle_TangentContributions(p, uv, c);
    EXPECT_NEAR(c[0].tangent[0], 0.25 * M_PI / 2, 1e-12);
}

// All UV differences are exactly 0, so the vectors are never computed and the zeros can be
// compared exactly.
TEST(TangentFrames, EqualUvsContributeNothing) {
    const float p[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float uv[6] = {0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f};
    TangentAccumulator c[3];
    Triangle_TangentContributions(p, uv, c);
    for (const auto& a : c) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(a.tangent[i], 0.0);
            EXPECT_EQ(a.bitangent[i], 0.0);
        }
    }
}

// expected holds the tangent in its first three entries and the handedness in the fourth.
struct FallbackCase {
    const char* name;
    Vector3f normal;
    float expected[4];
};

TEST(TangentFrames, DegenerateSumsTakeTheFixedAxisFrame) {
    const FallbackCase cases[] = {
        // x and y tie as least aligned: y seeds, x is second; x·(N × y) < 0.
        {"normal +z", {0, 0, 1}, {0, 1, 0, -1}},
        // x least aligned, z second.
        {"normal +y", {0, 1, 0}, {1, 0, 0, -1}},
        // y and z tie: y seeds, z second.
        {"normal +x", {1, 0, 0}, {0, 1, 0, 1}},
    };
    for (const FallbackCase& c : cases) {
        // Summed tangent parallel to the normal and no bitangent.
        TangentAccumulator sum{{c.normal.x * 5.0, c.normal.y * 5.0, c.normal.z * 5.0}, {0, 0, 0}};
        float t[4];
        Tangent_Finalize(sum, c.normal, t);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(t[i], c.expected[i], 1e-6f) << c.name << " " << i;
    }
}

// All three alignments tie at 0, so y is the seed and x the second axis, both unchanged by
// projection. N × T is zero, which makes the sign test compare exactly 0 and yield -1.
TEST(TangentFrames, ZeroNormalFallsBackWithoutNaN) {
    TangentAccumulator sum{};
    float t[4];
    Tangent_Finalize(sum, Vector3f{0, 0, 0}, t);
    for (float v : t) EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(t[3], -1.0f);  // exact zero sign test
}

}  // namespace
}  // namespace orrery
