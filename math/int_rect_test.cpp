/*
 * Checks IntRect_Union against hand-worked rectangles and against Boost.Geometry. The table covers
 * empty inputs and plain unions, and one wide pair covers saturation. The random half compares
 * edges in 64 bits, on a fixed seed.
 */
#include "math/int_rect.h"

#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <random>

namespace orrery {
namespace {

TEST(IntRectTest, AnEmptyRectangleGivesTheOther) {
    struct Case {
        IntRect a, b, expected;
    };
    // In the third row both inputs are empty and the second comes back unchanged. In the last, x
    // runs from -5 to 3 + 2 = 5 and y from -7 to 2 + 1 = 3, hence 10 by 10.
    const Case cases[] = {
        {{0, 0, 0, 0}, {4, 4, 2, 2}, {4, 4, 2, 2}},
        {{4, 4, 2, 2}, {9, 9, -1, 3}, {4, 4, 2, 2}},
        {{1, 1, 5, 0}, {0, 0, 0, 7}, {0, 0, 0, 7}},
        {{0, 0, 2, 2}, {1, 1, 3, 3}, {0, 0, 4, 4}},
        {{-5, 2, 1, 1}, {3, -7, 2, 2}, {-5, -7, 10, 10}},
    };
    for (const Case& c : cases) EXPECT_EQ(IntRect_Union(c.a, c.b), c.expected);
    // Far edges past 32 bits saturate instead of wrapping.
    const IntRect wide = IntRect_Union({INT32_MIN, 0, 10, 1}, {INT32_MAX - 1, 0, 10, 1});
    // The true width is 2147483656 + 2147483648 = 4294967304, so it is cut to INT32_MAX while x
    // stays exact.
    EXPECT_EQ(wide.x, INT32_MIN);
    EXPECT_EQ(wide.width, INT32_MAX);
}

TEST(IntRectTest, UnionsAgreeWithBoostGeometryExpand) {
    namespace bg = boost::geometry;
    using Point = bg::model::point<int64_t, 2, bg::cs::cartesian>;
    using Box = bg::model::box<Point>;
    std::mt19937 random(67);
    // Sizes start at 1, so no input is empty, and edges stay within 150000, so saturation never
    // blurs the comparison.
    std::uniform_int_distribution<int32_t> position(-100000, 100000), size(1, 50000);
    for (int i = 0; i < 2000; ++i) {
        const IntRect a{position(random), position(random), size(random), size(random)};
        const IntRect b{position(random), position(random), size(random), size(random)};
        Box box(Point(a.x, a.y), Point(int64_t{a.x} + a.width, int64_t{a.y} + a.height));
        bg::expand(box, Box(Point(b.x, b.y), Point(int64_t{b.x} + b.width, int64_t{b.y} + b.height)));
        const IntRect u = IntRect_Union(a, b);
        const int64_t minX = bg::get<bg::min_corner, 0>(box), minY = bg::get<bg::min_corner, 1>(box);
        const int64_t maxX = bg::get<bg::max_corner, 0>(box), maxY = bg::get<bg::max_corner, 1>(box);
        ASSERT_EQ(u.x, minX) << i;
        ASSERT_EQ(u.y, minY) << i;
        ASSERT_EQ(int64_t{u.x} + u.width, maxX) << i;
        ASSERT_EQ(int64_t{u.y} + u.height, maxY) << i;
    }
}

}  // namespace
}  // namespace orrery
