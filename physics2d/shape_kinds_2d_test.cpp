/*
 * Checks the setters of the 2D shape kinds and the validator, replace and copy-out calls of the
 * shape list. Components are wrapped in Counted, whose rebuild counter shows whether a call took
 * effect, so a refused or unchanged value is tested by the counter standing still as well as by
 * the stored data. Most tests walk a table of cases, and the text streamed after an expectation
 * names the case that failed. The last test compares the validator with a separately written rule
 * over random lists. Expected counter values build up within a test, so the order of its calls
 * matters.
 */
#include "physics2d/shape_kinds_2d.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "physics2d/joint_test_support.h"

namespace orrery {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using ShapeKinds2DTest = JointTest;

// One table serves both radius setters because its values lie where their differing lower bounds
// play no part. Those bounds are tested apart, with -1, after the loop.
TEST_F(ShapeKinds2DTest, RadiusSettersKeepTheEpsilonTermAndTheirBounds) {
    Counted<RadiusShapeComponent2D> circle(1);
    Counted<EdgeChainShapeComponent2D> chain(1);
    const struct Case {
        const char* what;
        float start, value, stored;
        bool changes;
    } cases[] = {
        {"within epsilon", 0.5f, 0.5f + kShapeEpsilon / 2, 0.5f, false},
        {"a real change", 0.5f, 0.75f, 0.75f, true},
        {"NaN is always a change", 0.5f, kNaN, kNaN, true},
        {"above the bound", 0.5f, 2 * kPhysicsValueMax, kPhysicsValueMax, true},
    };
    CountNotifications();
    for (const Case& c : cases) {
        // Writing the fields directly puts both components back to the start value without a
        // notification or rebuild, so the counters taken next measure the two setter calls alone.
        circle.radius = c.start;
        chain.radius = c.start;
        const int before = circle.rebuilds, marked = NotificationCount::marked;
        RadiusShapeComponent2D_SetRadius(&circle, c.value);
        EdgeChainShapeComponent2D_SetRadius(&chain, c.value);
        EXPECT_EQ(circle.rebuilds - before, c.changes ? 1 : 0) << c.what;
        // Two marks are expected because the circle and the chain each notify once for a change.
        EXPECT_EQ(NotificationCount::marked - marked, c.changes ? 2 : 0) << c.what;
        // NaN compares unequal even to itself, so an equality check would fail on a correctly
        // stored NaN.
        if (std::isnan(c.stored)) {
            EXPECT_TRUE(std::isnan(circle.radius)) << c.what;
        } else {
            EXPECT_EQ(circle.radius, c.stored) << c.what;
            EXPECT_EQ(chain.radius, c.stored) << c.what;
        }
    }
    // The setters rebuild with the option false, and this reads what the last rebuild was given.
    EXPECT_FALSE(circle.lastOption);
    RadiusShapeComponent2D_SetRadius(&circle, -1);
    EdgeChainShapeComponent2D_SetRadius(&chain, -1);
    EXPECT_EQ(circle.radius, kMinTimeStep) << "a circle keeps a least radius";
    EXPECT_EQ(chain.radius, 0.0f) << "a chain may have none";
}

TEST_F(ShapeKinds2DTest, SizeSettersStoreAtLeastTheMinimumStepAndIgnoreTinyChanges) {
    Counted<SizeModeShapeComponent2D> box(1);
    // Each component is raised on its own: NaN and -1 both end up as kMinTimeStep, so no NaN stays
    // in the size.
    const b2Vec2 bad{kNaN, -1};
    SizeModeShapeComponent2D_SetSize(&box, &bad);
    EXPECT_EQ(box.size, b2Vec2(kMinTimeStep, kMinTimeStep));
    EXPECT_EQ(box.rebuilds, 1);
    // The change is about 1e-6 in x, whose square of 1e-12 is below kShapeSizeEpsilonSquared
    // (1e-10), so no rebuild follows.
    const b2Vec2 tiny{kMinTimeStep + 1e-6f, kMinTimeStep};
    SizeModeShapeComponent2D_SetSize(&box, &tiny);
    EXPECT_EQ(box.rebuilds, 1);
    // Mode starts at 0 and is compared exactly, with no epsilon, so setting 0 again is no change.
    SizeModeShapeComponent2D_SetMode(&box, 0);
    EXPECT_EQ(box.rebuilds, 1) << "an equal mode changes nothing";
    SizeModeShapeComponent2D_SetMode(&box, 2);
    EXPECT_EQ(box.rebuilds, 2);

    Counted<SizeRadiusShapeComponent2D> capsule(1);
    const b2Vec2 size{2, 3};
    SizeRadius_SetSizeEngine(&capsule, &size);
    EXPECT_EQ(capsule.size, size);
    EXPECT_EQ(capsule.rebuilds, 1);
}

TEST_F(ShapeKinds2DTest, EdgeChainPointsAreCountedAndZeroedWhereNotFinite) {
    Counted<EdgeChainShapeComponent2D> chain(1);
    EXPECT_EQ(EdgeChainShapeComponent2D_GetSegmentCount(&chain), -1);
    // One bad coordinate zeroes the whole point: the finite 1 and 2 beside the NaN and the
    // infinity are dropped too. The points are kept rather than removed, so three points still
    // give two segments.
    const b2Vec2 points[] = {{0, 0}, {kNaN, 1}, {2, std::numeric_limits<float>::infinity()}};
    ASSERT_TRUE(EdgeChain_SetPointsEngine(&chain, points, 3));
    EXPECT_EQ(EdgeChainShapeComponent2D_GetSegmentCount(&chain), 2);
    EXPECT_EQ(chain.points.data[1], b2Vec2(0, 0));
    EXPECT_EQ(chain.points.data[2], b2Vec2(0, 0));
    EXPECT_FALSE(EdgeChain_SetPointsEngine(&chain, points, -1));
    EXPECT_FALSE(EdgeChain_SetPointsEngine(&chain, nullptr, 2));
    EXPECT_EQ(chain.points.count, 3u) << "a refused call changes nothing";
    // Setting the points has already rebuilt the chain, so the flag's own rebuild is measured from
    // here.
    const int rebuilds = chain.rebuilds;
    EdgeChainShapeComponent2D_SetEndFlagB(&chain, true);
    EXPECT_EQ(chain.endFlagB, 1);
    EXPECT_EQ(chain.rebuilds, rebuilds + 1) << "the ends are applied";
}

// A record of kind 3 with the given point range. Its radius, centre, angle and flags are 0 and its
// size 1 by 1, all finite, so validation turns on the range and the points alone.
ShapeRecord2D Polygon(int32_t first, int32_t count) { return {3, first, count, 0, 0, 0, 1, 1, 0, 0}; }

// The counts are passed apart from the vectors so that a case can give a negative count. Faults in
// the counts report index -1, faults in a record report its position, as with the unknown kind at
// 1 behind a good circle.
TEST_F(ShapeKinds2DTest, TheShapeListValidatorNamesTheFirstFault) {
    const b2Vec2 square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const ShapeRecord2D circle{0, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0};
    const struct Case {
        const char* what;
        std::vector<ShapeRecord2D> shapes;
        int32_t shapeCount, pointCount;
        ShapeListErrorCode2D code;
        int32_t shapeIndex;
    } cases[] = {
        {"a circle and a square", {circle, Polygon(0, 4)}, 2, 4, ShapeListErrorCode2D::None, 0},
        {"negative shape count", {circle}, -1, 4, ShapeListErrorCode2D::NegativeCount, -1},
        {"negative point count", {circle}, 1, -2, ShapeListErrorCode2D::NegativeCount, -1},
        {"unknown kind", {circle, {9, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, 2, 4, ShapeListErrorCode2D::UnknownKind, 1},
        {"polygon past the points", {Polygon(2, 3)}, 1, 4, ShapeListErrorCode2D::PointsOutOfRange, 0},
        {"polygon whose end wraps", {Polygon(0x7FFFFFFF, 3)}, 1, 4, ShapeListErrorCode2D::PointsOutOfRange, 0},
        {"two-point polygon", {Polygon(0, 2)}, 1, 4, ShapeListErrorCode2D::BadPolygon, 0},
        {"NaN radius", {{0, 0, 0, kNaN, 0, 0, 0, 0, 0, 0}}, 1, 4, ShapeListErrorCode2D::NonFiniteValue, 0},
    };
    for (const Case& c : cases) {
        ShapeListError2D error{};
        const bool valid = ShapeList_ValidateEngine(c.shapes.data(), c.shapeCount, square, c.pointCount, &error);
        EXPECT_EQ(valid, c.code == ShapeListErrorCode2D::None) << c.what;
        EXPECT_EQ(error.code, c.code) << c.what;
        // The index has meaning only with a fault, so it is not compared for the valid list.
        if (!valid) {
            EXPECT_EQ(error.shapeIndex, c.shapeIndex) << c.what;
        }
    }
    ShapeListError2D error{};
    // Points are checked even when no record uses them. The null record buffer is accepted here
    // because its count is 0, while the same null with a count of 1 below is a missing buffer.
    const b2Vec2 nanPoint[] = {{kNaN, 0}};
    EXPECT_FALSE(ShapeList_ValidateEngine(nullptr, 0, nanPoint, 1, &error));
    EXPECT_EQ(error.code, ShapeListErrorCode2D::NonFiniteValue);
    EXPECT_FALSE(ShapeList_ValidateEngine(nullptr, 1, square, 4, &error));
    EXPECT_EQ(error.code, ShapeListErrorCode2D::MissingBuffer);
}

TEST_F(ShapeKinds2DTest, ShapeListSetAndCopyOutKeepWithinTheStoredCounts) {
    Counted<ShapeListShapeComponent2D> list(1);
    const b2Vec2 square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const ShapeRecord2D shapes[] = {Polygon(0, 4), Polygon(0, 3)};
    ShapeListError2D error{};
    ASSERT_TRUE(ShapeListShapeComponent2D_SetShapes(&list, shapes, 2, square, 4, &error));
    EXPECT_EQ(ShapeListShapeComponent2D_GetShapeCount(&list), 2);
    EXPECT_EQ(list.rebuilds, 1);
    // The range ends at 3 + 4 = 7, past the 4 points, so validation fails before anything is
    // stored.
    const ShapeRecord2D broken[] = {Polygon(3, 4)};
    EXPECT_FALSE(ShapeListShapeComponent2D_SetShapes(&list, broken, 1, square, 4, &error));
    EXPECT_EQ(ShapeListShapeComponent2D_GetShapeCount(&list), 2) << "an invalid list stores nothing";

    // Each buffer has one element more than is stored, enough for the largest counts asked for
    // below (3 records, 5 points).
    ShapeRecord2D outShapes[3];
    b2Vec2 outPoints[5];
    const struct Case {
        int32_t shapes, points, answer;
    } cases[] = {{2, 4, 2}, {1, 0, 1}, {3, 4, -1}, {2, 5, -1}, {-1, 0, -1}, {0, -1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(ShapeListShapeComponent2D_CopyOut(&list, outShapes, c.shapes, outPoints, c.points), c.answer)
            << c.shapes << " shapes, " << c.points << " points";
    // Left by the first case, which copied both records; the later ones wrote at most the first.
    EXPECT_EQ(outShapes[1].pointCount, 3);
}

TEST_F(ShapeKinds2DTest, SettingOneShapeReplacesARangeOfTheStoredRecords) {
    Counted<ShapeListShapeComponent2D> list(1);
    const b2Vec2 square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const ShapeRecord2D shapes[] = {Polygon(0, 4), Polygon(0, 3), Polygon(1, 3)};
    ShapeListError2D error{};
    ASSERT_TRUE(ShapeListShapeComponent2D_SetShapes(&list, shapes, 3, square, 4, &error));
    const b2Vec2 triangle[] = {{5, 5}, {6, 5}, {5, 6}};
    const ShapeRecord2D one[] = {Polygon(0, 3)};
    // Records 1 and 2 give way to one new record, so 3 - 2 + 1 = 2 remain. The triangle goes
    // behind the 4 stored points, and the new record's first point moves from 0 to 4.
    ASSERT_TRUE(ShapeListShapeComponent2D_SetShape(&list, one, 1, triangle, 3, 1, 2, &error));
    ASSERT_EQ(ShapeListShapeComponent2D_GetShapeCount(&list), 2);
    EXPECT_EQ(list.shapeRecords.data[0].pointCount, 4);
    EXPECT_EQ(list.shapeRecords.data[1].firstPoint, 4) << "onto the appended points";
    EXPECT_EQ(list.points.data[4].x, 5.0f);
    EXPECT_EQ(list.rebuilds, 2);

    const struct Case {
        int32_t index, count;
    } outside[] = {{-1, 0}, {0, -1}, {3, 0}, {1, 2}, {0x7FFFFFFF, 1}};
    for (const Case& c : outside) {
        EXPECT_FALSE(ShapeListShapeComponent2D_SetShape(&list, one, 1, triangle, 3, c.index, c.count, &error))
            << c.index << ", " << c.count;
        // An empty error record with a false answer marks a bad range, which tells it apart from a
        // fault in the records.
        EXPECT_TRUE(ShapeListError2D_IsEmpty(error));
    }
    // The range is checked against the 3 points passed in, where 2 + 3 = 5 does not fit, although
    // the 7 stored points would hold it.
    const ShapeRecord2D broken[] = {Polygon(2, 3)};
    EXPECT_FALSE(ShapeListShapeComponent2D_SetShape(&list, broken, 1, triangle, 3, 0, 1, &error));
    EXPECT_EQ(error.code, ShapeListErrorCode2D::PointsOutOfRange);
    EXPECT_EQ(ShapeListShapeComponent2D_GetShapeCount(&list), 2);
    EXPECT_EQ(list.points.count, 7u) << "a refused shape adds no points";
    EXPECT_EQ(list.rebuilds, 2);
}

// Random counts, indices and NaN points: the validator never reads past the
// buffers it is given (the sanitizer build sees any stray read) and accepts
// exactly the lists whose records all lie within the points.
TEST_F(ShapeKinds2DTest, RandomShapeListsAreAcceptedExactlyWhenWellFormed) {
    // The fixed seed repeats the same lists on each run, so a failing round can be reproduced.
    std::mt19937 random(48);
    // From -3 to 12 covers negative counts and indices, polygons with too few or too many points,
    // and ranges that fit.
    std::uniform_int_distribution<int32_t> small(-3, 12);
    for (int round = 0; round < 500; ++round) {
        const int32_t pointCount = small(random);
        const int32_t shapeCount = small(random);
        // A negative count gets an empty buffer but is still passed on as negative, so reading any
        // element would be a stray read.
        std::vector<b2Vec2> points(static_cast<size_t>(std::max(pointCount, 0)));
        bool allFinite = true;
        for (b2Vec2& p : points) {
            p = {static_cast<float>(small(random)), static_cast<float>(small(random))};
            if (random() % 13 == 0) {
                p.x = kNaN;
                allFinite = false;
            }
        }
        std::vector<ShapeRecord2D> shapes(static_cast<size_t>(std::max(shapeCount, 0)));
        bool recordsFit = true;
        for (ShapeRecord2D& s : shapes) {
            s = Polygon(small(random), small(random));
            // The sum is at most 12 + 12 = 24, so it cannot overflow here. With 9 points, first 4
            // and count 5 just fits; with 8 it does not.
            recordsFit = recordsFit && s.pointCount >= 3 && s.pointCount <= b2_maxPolygonVertices &&
                         s.firstPoint >= 0 && s.firstPoint + s.pointCount <= pointCount;
        }
        // Empty lists count as well formed, and a NaN point fails the list whether or not a record
        // uses it.
        const bool expected = pointCount >= 0 && shapeCount >= 0 && allFinite && recordsFit;
        ShapeListError2D error{};
        EXPECT_EQ(ShapeList_ValidateEngine(shapes.data(), shapeCount, points.data(), pointCount, &error), expected)
            << "round " << round;
    }
}

}  // namespace
}  // namespace orrery
