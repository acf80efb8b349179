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

}  // namespace
}  // namespace orrery
