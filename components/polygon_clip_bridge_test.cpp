/*
 * Exercises polygon clipping and offsetting on flat float arrays, covering normal results, empty
 * input and refused input. ClipInput and OffsetInput gather paths as parallel arrays and pass them
 * on with a point total taken from the stored points. The refusal tables start from sound squares,
 * spoil one aspect and expect empty results. A seeded random loop checks that counts and totals
 * agree, and one offset test runs the library directly as its reference. Non-empty results own two
 * arrays, which the tests free after use.
 */
#include "components/polygon_clip_bridge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace orrery {
namespace {

// Paths lie back to back in points as x, y pairs, and counts[i] and types[i] describe the same
// path. Tests may edit an entry afterwards to make the arrays disagree.
struct ClipInput {
    std::vector<float> points;
    std::vector<int32_t> counts;
    std::vector<ClipPathRecord> types;

    // The corners go in ring order without repeating the first, so a square takes 8 floats and a
    // count of 4.
    void AddSquare(float x0, float y0, float x1, float y1, uint32_t type) {
        points.insert(points.end(), {x0, y0, x1, y0, x1, y1, x0, y1});
        counts.push_back(4);
        types.push_back({type, 1});
    }
    // Zeroed settings mean even-odd fills and no output flags. The point total comes from points
    // and not from counts, so a count raised by a test claims more points than are passed.
    RectF Clip(PolygonClipResult* out, uint32_t clipType, float scale = 1000.0f, bool round = false) const {
        ClipSettings settings{};
        settings.clipType = clipType;
        return Polygon_Clip(out, points.data(), static_cast<int32_t>(points.size() / 2), counts.data(),
                            types.data(), static_cast<int32_t>(counts.size()), settings, scale, round);
    }
};

// A valid call with an empty outcome has this same shape, so the test without paths uses it too.
void ExpectFailure(const RectF& bounds, const PolygonClipResult& out) {
    EXPECT_EQ(bounds.x, 0.0f);
    EXPECT_EQ(bounds.y, 0.0f);
    EXPECT_EQ(bounds.width, 0.0f);
    EXPECT_EQ(bounds.height, 0.0f);
    EXPECT_EQ(out.points, nullptr);
    EXPECT_EQ(out.pathCounts, nullptr);
    EXPECT_EQ(out.totalPointCount, 0);
    EXPECT_EQ(out.pathCount, 0);
}

// The conversion fills points the path already has, hence a path built with one. -0.0016 x 1000 is
// about -1.6, which truncation towards zero makes -1 and rounding makes -2; 2.5 x 1000 is 2500
// either way.
TEST(PolygonClipBridgeTest, ConversionTruncatesOrRoundsAfterScaling) {
    const float point[2] = {-0.0016f, 2.5f};
    ClipperLib::Path path(1);
    PathsFromFloatPoints(path, point, 1, 1000.0, false);
    EXPECT_EQ(path[0].X, -1);
    EXPECT_EQ(path[0].Y, 2500);
    PathsFromFloatPoints(path, point, 1, 1000.0, true);
    EXPECT_EQ(path[0].X, -2);
    EXPECT_EQ(path[0].Y, 2500);
}

TEST(PolygonClipBridgeTest, BooleanOperationsGivePathsAndBounds) {
    struct Case {
        const char* name;
        uint32_t clipType;
        // x0, y0, x1, y1 of the clip square; the subject is the square from 0, 0 to 2, 2 in each
        // case.
        float second[4];
        int32_t paths;
        int32_t points;
        RectF bounds;
    };
    // Subject and clip overlap in the unit square from 1 to 2. Taking that away leaves an L with 6
    // corners, the union has 8 corners in a box 3 wide, and the intersection has 4 corners with x
    // 1, y 1, width 1 and height 1.
    const Case cases[] = {
        {"difference of overlapping squares", 2, {1, 1, 3, 3}, 1, 6, {0, 0, 2, 2}},
        {"union of overlapping squares", 1, {1, 1, 3, 3}, 1, 8, {0, 0, 3, 3}},
        {"intersection of overlapping squares", 0, {1, 1, 3, 3}, 1, 4, {1, 1, 1, 1}},
        {"intersection of disjoint squares", 0, {5, 5, 6, 6}, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipInput input;
        input.AddSquare(0, 0, 2, 2, 0);
        input.AddSquare(c.second[0], c.second[1], c.second[2], c.second[3], 1);
        PolygonClipResult out;
        const RectF bounds = input.Clip(&out, c.clipType);
        EXPECT_EQ(out.pathCount, c.paths);
        EXPECT_EQ(out.totalPointCount, c.points);
        // pathCounts is null for an empty result, so the first count can be read only where a path
        // is expected.
        if (c.paths > 0) {
            EXPECT_EQ(out.pathCounts[0], c.points);
        }
        EXPECT_FLOAT_EQ(bounds.x, c.bounds.x);
        EXPECT_FLOAT_EQ(bounds.y, c.bounds.y);
        EXPECT_FLOAT_EQ(bounds.width, c.bounds.width);
        EXPECT_FLOAT_EQ(bounds.height, c.bounds.height);
        for (int32_t i = 0; i < out.totalPointCount; ++i) {
            EXPECT_GE(out.points[2 * i], bounds.x);
            EXPECT_LE(out.points[2 * i], bounds.x + bounds.width);
            EXPECT_GE(out.points[2 * i + 1], bounds.y);
            EXPECT_LE(out.points[2 * i + 1], bounds.y + bounds.height);
        }
        PolygonClipResult_Free(&out);
    }
}

// The data pointers of empty vectors may be null, so path count 0 alone must keep the call from
// reading them.
TEST(PolygonClipBridgeTest, NoPathsClipsNothing) {
    ClipInput input;
    PolygonClipResult out;
    ExpectFailure(input.Clip(&out, 1), out);
}

// Script-supplied counts, types and coordinates that the library must never see.
TEST(PolygonClipBridgeTest, UnsoundInputGivesTheFailureResult) {
    struct Case {
        const char* name;
        // The lambdas capture nothing and so convert to a plain function pointer. The scale goes
        // by reference so that a case can spoil it too.
        void (*spoil)(ClipInput&, float&);
    };
    // A second count of 5 makes 4 + 5 = 9 against 8 stored points. 1e16 x 1000 is 1e19, more than
    // a signed 64-bit integer holds.
    const Case cases[] = {
        {"negative count", [](ClipInput& in, float&) { in.counts[1] = -4; }},
        {"counts beyond the points", [](ClipInput& in, float&) { in.counts[1] = 5; }},
        {"unknown polygon type", [](ClipInput& in, float&) { in.types[0].polygonType = 2; }},
        {"open clip path (the library throws)", [](ClipInput& in, float&) { in.types[1].closed = 0; }},
        {"open subject into flat paths (the library throws)",
         [](ClipInput& in, float&) { in.types[0].closed = 0; }},
        {"infinite coordinate",
         [](ClipInput& in, float&) { in.points[3] = std::numeric_limits<float>::infinity(); }},
        {"not-a-number coordinate", [](ClipInput& in, float&) { in.points[0] = std::nanf(""); }},
        {"coordinate beyond the library's range", [](ClipInput& in, float&) { in.points[2] = 1e16f; }},
        {"zero scale", [](ClipInput&, float& scale) { scale = 0.0f; }},
        {"infinite scale", [](ClipInput&, float& scale) { scale = std::numeric_limits<float>::infinity(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipInput input;
        input.AddSquare(0, 0, 2, 2, 0);
        input.AddSquare(1, 1, 3, 3, 1);
        float scale = 1000.0f;
        c.spoil(input, scale);
        PolygonClipResult out;
        ExpectFailure(input.Clip(&out, 1, scale), out);
    }
    ClipInput input;
    input.AddSquare(0, 0, 2, 2, 0);
    ClipSettings settings{};
    // The table's functions cannot reach the settings, so the clip type is tried here: 7 lies
    // beyond the last known value, 3.
    settings.clipType = 7;
    PolygonClipResult out;
    ExpectFailure(Polygon_Clip(&out, input.points.data(), 4, input.counts.data(), input.types.data(), 1,
                               settings, 1000.0f, false),
                  out);
    settings.clipType = 1;
    // The clip type is valid again, so the refusal must come from the total: the path claims 4
    // points and only 3 are declared.
    ExpectFailure(Polygon_Clip(&out, input.points.data(), 3, input.counts.data(), input.types.data(), 1,
                               settings, 1000.0f, false),
                  out);
}

// Seeded random driver over counts, flags and coordinates; run under the
// sanitizer presets it shows that no input reads outside its arrays.
TEST(PolygonClipBridgeTest, RandomInputsStayInBounds) {
    // The fixed seed makes the generator repeat its sequence, so a failing round can be
    // reproduced.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f);
    for (int round = 0; round < 300; ++round) {
        const int32_t pathCount = static_cast<int32_t>(random() % 5);
        // The spare element keeps data() pointing at real storage when pathCount is 0; the call
        // still gets the true path count.
        std::vector<int32_t> counts(static_cast<size_t>(pathCount) + 1);
        std::vector<ClipPathRecord> types(counts.size());
        int32_t total = 0;
        for (int32_t i = 0; i < pathCount; ++i) {
            // Counts run from -1 to 7 and types from 0 to 2, where 2 is unknown. A negative count
            // adds nothing to the total.
            counts[i] = static_cast<int32_t>(random() % 9) - 1;
            types[i] = {static_cast<uint32_t>(random() % 3), static_cast<uint8_t>(random() % 2)};
            total += counts[i] > 0 ? counts[i] : 0;
        }
        // Shifts the declared total by -1, 0 or 1, so the counts claim one point too many, exactly
        // enough or one too few. Counts that add up to 0 could give -1 here, hence the clamp.
        total += static_cast<int32_t>(random() % 3) - 1;
        if (total < 0) total = 0;
        std::vector<float> points(2 * static_cast<size_t>(total) + 1);
        for (float& value : points) value = random() % 50 == 0 ? std::nanf("") : coordinate(random);
        // Clip and fill types run from 0 to 4, one past the last known value, so unknown ones come
        // up as well.
        ClipSettings settings{static_cast<uint32_t>(random() % 8), static_cast<uint32_t>(random() % 5),
                              static_cast<uint32_t>(random() % 5), static_cast<uint32_t>(random() % 5),
                              static_cast<uint8_t>(random() % 2),  static_cast<uint8_t>(random() % 2),
                              static_cast<uint8_t>(random() % 2)};
        PolygonClipResult out;
        Polygon_Clip(&out, points.data(), total, counts.data(), types.data(), pathCount, settings,
                     random() % 10 == 0 ? 0.0f : 100.0f, random() % 2 == 0);
        // The equality holds for refused input too, where there are no paths and the total is 0.
        int64_t sum = 0;
        for (int32_t i = 0; i < out.pathCount; ++i) sum += out.pathCounts[i];
        EXPECT_EQ(sum, out.totalPointCount);
        PolygonClipResult_Free(&out);
    }
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// Closed paths of float points with their join and end types.
struct OffsetInput {
    std::vector<float> points;
    std::vector<int32_t> counts;
    std::vector<OffsetPathRecord> types;

    // xy holds pairs, so the count is half its size: 5, 0, 6.5, 1.25, 8, 0 is a path of 3 points.
    void AddPath(std::initializer_list<float> xy, uint32_t join, uint32_t end) {
        points.insert(points.end(), xy);
        counts.push_back(static_cast<int32_t>(xy.size() / 2));
        types.push_back({join, end});
    }
    bool Offset(PolygonClipResult* out, const OffsetSettings& settings) const {
        return ShapeGeometry_OffsetPaths(out, points.data(), static_cast<int32_t>(points.size() / 2),
                                         counts.data(), types.data(), static_cast<int32_t>(counts.size()),
                                         settings);
    }
};

// In order: delta, miter limit, the two arc tolerances, scale, and 0 for truncation. The delta
// becomes 0.5 x 1000 = 500 integer units, while the tolerances are already in integer units.
constexpr OffsetSettings kOffset{0.5f, 3.0f, 0.25f, 0.25f, 1000.0f, 0};

TEST(ShapeGeometryOffset, GivesTheLibrarysOwnOffsetOfTheSameIntegerPaths) {
    OffsetInput input;
    input.AddPath({0, 0, 2, 0, 2, 2, 0, 2}, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    input.AddPath({5, 0, 6.5f, 1.25f, 8, 0}, ClipperLib::jtRound, ClipperLib::etOpenRound);
    input.AddPath({0, 5, 1, 7, 2, 5}, ClipperLib::jtSquare, ClipperLib::etClosedLine);
    for (const float delta : {0.5f, -0.25f, 0.0f}) {
        SCOPED_TRACE(delta);
        OffsetSettings settings = kOffset;
        settings.delta = delta;
        PolygonClipResult out;
        ASSERT_TRUE(input.Offset(&out, settings));

        // Direct: the same integer paths, miter limit, tolerances and delta.
        ClipperLib::ClipperOffset direct(settings.miterLimit, settings.arcTolerance);
        // Assigned after construction, so it replaces the constructor's tolerance before Execute
        // reads it.
        direct.ArcTolerance = settings.arcToleranceOverride;
        const float* run = input.points.data();
        for (size_t i = 0; i < input.counts.size(); ++i) {
            ClipperLib::Path path;
            // Widening, scaling and truncating in this order matches round = 0 in the settings:
            // 1.25f becomes 1250.0 and then 1250.
            for (int32_t p = 0; p < input.counts[i]; ++p, run += 2)
                path.push_back({static_cast<ClipperLib::cInt>(static_cast<double>(run[0]) * 1000.0),
                                static_cast<ClipperLib::cInt>(static_cast<double>(run[1]) * 1000.0)});
            direct.AddPath(path, static_cast<ClipperLib::JoinType>(input.types[i].joinType),
                           static_cast<ClipperLib::EndType>(input.types[i].endType));
        }
        ClipperLib::Paths expected;
        direct.Execute(expected, static_cast<double>(delta) * 1000.0);

        // Fatal checks, because the loops index pathCounts and step through points by the expected
        // sizes; going on after a mismatch could read past the result arrays.
        ASSERT_EQ(out.pathCount, static_cast<int32_t>(expected.size()));
        const float* point = out.points;
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(out.pathCounts[i], static_cast<int32_t>(expected[i].size())) << i;
            for (const ClipperLib::IntPoint& p : expected[i]) {
                // Integer units below 2^24 come back exactly once rescaled.
                EXPECT_EQ(std::lround(static_cast<double>(point[0]) * 1000.0), p.X);
                EXPECT_EQ(std::lround(static_cast<double>(point[1]) * 1000.0), p.Y);
                point += 2;
            }
        }
        ShapeGeometry_FreeResult(out.points, out.pathCounts);
    }
}

TEST(ShapeGeometryOffset, NoPathsStillRunsAndGivesEmptyResults) {
    PolygonClipResult out;
    // A stale value, so the 0 expected below proves that the call resets the record.
    out.pathCount = 7;
    EXPECT_TRUE(ShapeGeometry_OffsetPaths(&out, nullptr, 0, nullptr, nullptr, 0, kOffset));
    EXPECT_EQ(out.points, nullptr);
    EXPECT_EQ(out.pathCounts, nullptr);
    EXPECT_EQ(out.pathCount, 0);
    EXPECT_EQ(out.totalPointCount, 0);
    ShapeGeometry_FreeResult(nullptr, nullptr);  // nothing to free
}

TEST(ShapeGeometryOffset, RefusesInputThatWouldReadPastItsArraysOrLeaveTheLibrarysRange) {
    // Constant expressions can be read in the lambdas below without a capture, which would stop
    // them converting to function pointers.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        void (*change)(OffsetInput&, OffsetSettings&, int32_t& total);
    };
    const Case cases[] = {
        {"counts past the points", [](OffsetInput& in, OffsetSettings&, int32_t&) { in.counts[0] = 5; }},
        {"a negative count", [](OffsetInput& in, OffsetSettings&, int32_t&) { in.counts[0] = -1; }},
        {"a negative total", [](OffsetInput&, OffsetSettings&, int32_t& total) { total = -4; }},
        {"a NaN point", [](OffsetInput& in, OffsetSettings&, int32_t&) { in.points[3] = nan; }},
        {"a point too far to scale", [](OffsetInput& in, OffsetSettings&, int32_t&) { in.points[0] = 1e30f; }},
        {"scale 0", [](OffsetInput&, OffsetSettings& s, int32_t&) { s.scale = 0.0f; }},
        {"an infinite scale", [](OffsetInput&, OffsetSettings& s, int32_t&) { s.scale = inf; }},
        {"a NaN delta", [](OffsetInput&, OffsetSettings& s, int32_t&) { s.delta = nan; }},
        {"a huge delta", [](OffsetInput&, OffsetSettings& s, int32_t&) { s.delta = 1e30f; }},
        {"a huge miter limit", [](OffsetInput&, OffsetSettings& s, int32_t&) { s.miterLimit = 1e20f; }},
        {"a NaN miter limit", [](OffsetInput&, OffsetSettings& s, int32_t&) { s.miterLimit = nan; }},
        {"a NaN tolerance", [](OffsetInput&, OffsetSettings& s, int32_t&) { s.arcToleranceOverride = nan; }},
        {"a round join finer than the step limit",
         [](OffsetInput& in, OffsetSettings& s, int32_t&) {
             in.types[0].joinType = ClipperLib::jtRound;
             // The delta becomes 1e9 x 1000 = 1e12 units. With a tolerance of 1e-3 the library's
             // pi / acos(1 - tolerance / delta) asks for about 70 million steps per full turn.
             s.delta = 1e9f;
             s.arcToleranceOverride = 1e-3f;
         }},
        {"an unknown join", [](OffsetInput& in, OffsetSettings&, int32_t&) { in.types[0].joinType = 3; }},
        {"an unknown end", [](OffsetInput& in, OffsetSettings&, int32_t&) { in.types[0].endType = 5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OffsetInput input;
        input.AddPath({0, 0, 2, 0, 2, 2, 0, 2}, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        OffsetSettings settings = kOffset;
        // The square's real point count. It is a separate variable, and the call bypasses Offset,
        // so that a case can declare a false total.
        int32_t total = 4;
        c.change(input, settings, total);
        PolygonClipResult out;
        EXPECT_FALSE(ShapeGeometry_OffsetPaths(&out, input.points.data(), total, input.counts.data(),
                                               input.types.data(), 1, settings));
        EXPECT_EQ(out.points, nullptr);
        EXPECT_EQ(out.pathCounts, nullptr);
        EXPECT_EQ(out.pathCount, 0);
    }
    // A round join whose steps stay within the limit is fine.
    OffsetInput input;
    input.AddPath({0, 0, 2, 0, 2, 2, 0, 2}, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    PolygonClipResult out;
    EXPECT_TRUE(input.Offset(&out, kOffset));
    // With 500 units and a tolerance of 0.25 a full turn takes about pi / acos(1 - 0.25 / 500) =
    // 99 steps, some 25 per corner, where mitred corners would give 4 points in all.
    EXPECT_GT(out.totalPointCount, 8);
    PolygonClipResult_Free(&out);
}

}  // namespace
}  // namespace orrery
