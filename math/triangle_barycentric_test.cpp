#include "math/triangle_barycentric.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

TEST(TriangleBarycentric, WeightsReproduceThePointAndSumToOne) {
    const Vector3f triangle[3] = {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}};
    float w[3];
    // Off the plane by 5: the projection (1, 0.5, 0) is what counts.
    EXPECT_EQ(Triangle_Barycentric(w, triangle, Vector3f{1, 0.5f, 5}), w);
    EXPECT_FLOAT_EQ(w[0], 0.5f);
    EXPECT_FLOAT_EQ(w[1], 0.25f);
    EXPECT_FLOAT_EQ(w[2], 0.25f);
    Triangle_Barycentric(w, triangle, Vector3f{8, 0, 0});  // outside: a negative weight
    EXPECT_FLOAT_EQ(w[0], -1.0f);
    EXPECT_FLOAT_EQ(w[1], 2.0f);
}

TEST(TriangleBarycentric, DegenerateTriangleGivesTheFirstCorner) {
    const Vector3f line[3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    float w[3];
    Triangle_Barycentric(w, line, Vector3f{1, 0, 0});
    EXPECT_EQ(w[0], 1.0f);
    EXPECT_EQ(w[1], 0.0f);
    EXPECT_EQ(w[2], 0.0f);
}

// Corners, the centroid, an outside point and both windings: the weights
// rebuild the point and do not depend on the winding.
TEST(TriangleWeights, PlaneWeightsRebuildThePointInEitherWinding) {
    struct Case {
        float point[2];
        float weights[3];
    };
    const float ccw[3][2] = {{0, 0}, {4, 0}, {0, 2}};
    const float cw[3][2] = {{4, 0}, {0, 0}, {0, 2}};  // a and b swapped
    for (const Case& c : {Case{{0, 0}, {1, 0, 0}}, Case{{4, 0}, {0, 1, 0}}, Case{{0, 2}, {0, 0, 1}},
                          Case{{4.0f / 3, 2.0f / 3}, {1.0f / 3, 1.0f / 3, 1.0f / 3}},
                          Case{{1, 0.5f}, {0.5f, 0.25f, 0.25f}}, Case{{8, 0}, {-1, 2, 0}}}) {
        SCOPED_TRACE(c.point[0] * 10 + c.point[1]);
        float w[3];
        TriangleWeights_Compute(ccw, c.point, w);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(w[i], c.weights[i], 1e-6f) << i;
        TriangleWeights_Compute(cw, c.point, w);
        EXPECT_NEAR(w[0], c.weights[1], 1e-6f);
        EXPECT_NEAR(w[1], c.weights[0], 1e-6f);
        EXPECT_NEAR(w[2], c.weights[2], 1e-6f);
    }
    const float flat[3][2] = {{0, 0}, {1, 1}, {2, 2}};
    const float p[2] = {5, -3};
    float w[3];
    TriangleWeights_Compute(flat, p, w);
    EXPECT_EQ(w[0], 1.0f);
    EXPECT_EQ(w[1] + w[2], 0.0f);
}

}  // namespace
}  // namespace orrery
