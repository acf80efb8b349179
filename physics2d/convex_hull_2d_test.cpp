/*
 * Checks the hull function in two ways: on a table of small point sets with known answers, and on
 * random sets whose hull, area and centroid a second geometry library works out on its own. The
 * random hulls also go through Box2D's own polygon, whose centroid has to agree with the
 * reference.
 */
#include "physics2d/convex_hull_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

namespace orrery {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ConvexHull2DTest, WeldsDropsCollinearPointsAndRefusesWhatMakesNoPolygon) {
    struct Case {
        const char* what;
        std::vector<b2Vec2> points;
        std::vector<b2Vec2> hull;  // counter-clockwise from the lowest left point; empty: refused
    };
    // With Box2D's usual linear slop of 0.005, points closer than 0.0025 merge: (1.001, 1) lies
    // 0.001 from (1, 1) and goes, the earlier point staying. The thin triangle has an area of 0.5
    // * 1 * 0.00001 = 0.000005, below the slop squared, 0.000025, and is refused.
    const Case cases[] = {
        {"square with an edge midpoint, an inner point and a near duplicate",
         {{1, 1}, {-1, -1}, {0, -1}, {1, -1}, {0.2f, 0.1f}, {-1, 1}, {1.001f, 1}},
         {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}},
        {"triangle", {{0, 0}, {0, 2}, {2, 0}}, {{0, 0}, {2, 0}, {0, 2}}},
        {"collinear", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {}},
        {"two points", {{0, 0}, {1, 0}}, {}},
        {"welded to two", {{0, 0}, {1, 0}, {1.001f, 0.001f}}, {}},
        {"too thin for a mass", {{0, 0}, {1, 0}, {0.5f, 0.00001f}}, {}},
        {"not finite", {{0, 0}, {1, 0}, {kNaN, 1}}, {}},
        {"nine points", {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {-1, 1}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b2Vec2 hull[kConvexHull2DMaxPoints];
        const int32_t n = ConvexHull2D_Compute(c.points.data(), static_cast<int32_t>(c.points.size()), hull);
        ASSERT_EQ(n, static_cast<int32_t>(c.hull.size()));
        for (int32_t i = 0; i < n; ++i) EXPECT_EQ(hull[i], c.hull[i]) << i;
        if (n > 0) {
            EXPECT_TRUE(ConvexHull2D_IsValid(hull, n));
        }
    }
    // Null points are refused before the output is touched, so the null hull is not written to.
    EXPECT_EQ(ConvexHull2D_Compute(nullptr, 3, nullptr), 0);
    const b2Vec2 clockwise[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_FALSE(ConvexHull2D_IsValid(clockwise, 4));
}

// Against an independent hull and centroid: random point sets on a grid
// coarse enough that nothing welds.
TEST(ConvexHull2DTest, HullAndLibraryCentroidMatchAnIndependentGeometryLibrary) {
    namespace bg = boost::geometry;
    using Point = bg::model::d2::point_xy<double>;
    using Ring = bg::model::polygon<Point, false>;  // counter-clockwise
    std::mt19937 random(17);
    std::uniform_int_distribution<int> coordinate(-20, 20);
    std::uniform_int_distribution<int> size(3, 8);
    int compared = 0;
    for (int round = 0; round < 300; ++round) {
        const int count = size(random);
        std::vector<b2Vec2> points;
        bg::model::multi_point<Point> cloud;
        for (int i = 0; i < count; ++i) {
            const b2Vec2 p{coordinate(random) * 0.25f, coordinate(random) * 0.25f};
            points.push_back(p);
            bg::append(cloud, Point(p.x, p.y));
        }
        Ring reference;
        bg::convex_hull(cloud, reference);
        const double area = bg::area(reference);
        b2Vec2 hull[kConvexHull2DMaxPoints];
        const int32_t n = ConvexHull2D_Compute(points.data(), count, hull);
        // Distinct grid points are at least 0.25 apart, so the smallest real triangle has an area
        // of 0.5 * 0.25 * 0.25 = 0.03125; anything under 1e-4 means that the points lie on one
        // line.
        if (std::abs(area) < 1e-4) {
            EXPECT_EQ(n, 0) << "round " << round << ": no area, no hull";
            continue;
        }
        ASSERT_GE(n, 3) << "round " << round;
        Ring ours;
        for (int32_t i = 0; i < n; ++i) bg::append(ours, Point(hull[i].x, hull[i].y));
        bg::correct(ours);
        EXPECT_NEAR(bg::area(ours), std::abs(area), 1e-4) << "round " << round;
        // Equal area alone would not prove equal hulls. With each vertex also inside the
        // reference, our polygon lies within it, and then the same area means the same shape.
        for (int32_t i = 0; i < n; ++i)
            EXPECT_TRUE(bg::covered_by(Point(hull[i].x, hull[i].y), reference)) << "round " << round;
        b2PolygonShape polygon;
        polygon.Set(hull, n);
        Point centroid;
        bg::centroid(reference, centroid);
        EXPECT_NEAR(polygon.m_centroid.x, centroid.x(), 1e-4) << "round " << round;
        EXPECT_NEAR(polygon.m_centroid.y, centroid.y(), 1e-4) << "round " << round;
        ++compared;
    }
    // Flat sets skip the comparison, so this makes sure that enough of the 300 rounds reached it.
    EXPECT_GT(compared, 200);
}

}  // namespace
}  // namespace orrery
