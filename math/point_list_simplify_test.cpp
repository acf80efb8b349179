#include "math/point_list_simplify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace orrery {
namespace {

template <class P>
std::vector<int32_t> Kept(const std::vector<P>& points, float tolerance) {
    const float lanes[4] = {tolerance, tolerance, tolerance, tolerance};
    LabeledArray<int32_t> out;
    LabeledArray_Init(out, 1);
    if constexpr (sizeof(P) == 12)
        PointList_Simplify3(points.data(), static_cast<int32_t>(points.size()), lanes, &out);
    else
        PointList_Simplify2(points.data(), static_cast<int32_t>(points.size()), lanes, &out);
    std::vector<int32_t> kept(out.data, out.data + out.count);
    LabeledArray_FreeAndReset(out);
    return kept;
}
std::vector<int32_t> Kept3(const std::vector<Vector3f>& points, float tolerance) { return Kept(points, tolerance); }
std::vector<int32_t> Kept2(const std::vector<Vector2f>& points, float tolerance) { return Kept(points, tolerance); }

TEST(PointListSimplify, KeepsTheCornersThatLeaveTheToleranceAndDropsTheRest) {
    // An L with a small wobble on each leg: only the ends and the corner stay.
    const std::vector<Vector2f> ell = {{0, 0}, {1, 0.05f}, {2, 0}, {3, -0.05f}, {4, 0}, {4, 1}, {4.05f, 2}, {4, 3}};
    EXPECT_EQ(Kept2(ell, 0.1f), (std::vector<int32_t>{0, 4, 7}));
    // A tolerance below the wobble keeps the wobbling points too, in order;
    // (2, 0) lies on the segment between its kept neighbours and still goes.
    EXPECT_EQ(Kept2(ell, 0.01f), (std::vector<int32_t>{0, 1, 3, 4, 5, 6, 7}));
    // Far apart in z only: the 2D form cannot see it, the 3D form does.
    const std::vector<Vector3f> lifted = {{0, 0, 0}, {1, 0, 5}, {2, 0, 0}};
    EXPECT_EQ(Kept3(lifted, 1.0f), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Kept2({{0, 0}, {1, 0}, {2, 0}}, 1.0f), (std::vector<int32_t>{0, 2}));
}

TEST(PointListSimplify, EdgeCases) {
    EXPECT_TRUE(Kept3({}, 1.0f).empty());
    EXPECT_EQ(Kept3({{1, 2, 3}}, 1.0f), (std::vector<int32_t>{0}));
    EXPECT_EQ(Kept3({{1, 2, 3}, {1, 2, 3}}, 1.0f), (std::vector<int32_t>{0, 1}));
    // A closed loop: first and last coincide, distances are from that point.
    EXPECT_EQ(Kept2({{0, 0}, {1, 0}, {0, 0}}, 0.5f), (std::vector<int32_t>{0, 1, 2}));
    // Exactly at the tolerance is within it.
    EXPECT_EQ(Kept2({{0, 0}, {1, 1}, {2, 0}}, 1.0f), (std::vector<int32_t>{0, 2}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const float keepAll : {-1.0f, nan})
        EXPECT_EQ(Kept2({{0, 0}, {1, 0}, {2, 0}}, keepAll), (std::vector<int32_t>{0, 1, 2}));
}

}  // namespace
}  // namespace orrery
