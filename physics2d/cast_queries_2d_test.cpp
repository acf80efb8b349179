/*
 * Runs the segment query and the other casts against a few boxes and checks which hits come back,
 * in what order, and when there must be none. The tests share one filter and one hit array from
 * the fixture. Because the casts append, the array's count has to go back to zero before a run
 * whose array count is checked: Line does that itself, and the table-driven tests do it in their
 * loops. Those tables pair cast kinds with spoiled probes or with filter settings, so a new cast
 * kind or a new bad argument is one more row.
 */
#include "physics2d/cast_queries_2d.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "physics2d/physics2d_test_support.h"

namespace orrery {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class CastQueries2DTest : public Physics2DTest {
protected:
    // The array is set up after the base fixture and freed before it, so teardown undoes setup in
    // reverse order.
    void SetUp() override {
        Physics2DTest::SetUp();
        LabeledArray_Init(hits, 1);
    }
    void TearDown() override {
        LabeledArray_Free(hits);
        Physics2DTest::TearDown();
    }
    // Runs the segment query and answers the count, the hits starting empty.
    int32_t Line(uint32_t space, b2Vec2 start, b2Vec2 end, const QueryFilter2D& filter) {
        hits.count = 0;
        return SimSpace2D_LineQueryAll(&space, &start, &end, &filter, &hits);
    }

    QueryFilter2D filter{};
    LabeledArray<CastHit2D> hits{};
};

// The order of checks matters: syncs must still be 0 after the missing handle and the empty space,
// and becomes 1 only with the first query on a space that has a body. That shows the early return
// comes before the sync.
TEST_F(CastQueries2DTest, SegmentQuerySkipsMissingAndEmptySpacesWithoutSyncing) {
    CountingService service;
    PhysicsWorldManager2D* saved = manager;
    // The counting service is a local of this test, so the saved manager has to be set again
    // before the test returns; otherwise the global would point at a dead object.
    PhysicsWorldManager2D_Set(&service);
    PhysicsWorld2D* space = PhysicsWorldManager2D_CreateWorld(&service, {0, 0});

    EXPECT_EQ(Line(space->handle + 100, {0, 0}, {10, 0}, filter), 0) << "a handle naming no space";
    EXPECT_EQ(Line(space->handle, {0, 0}, {10, 0}, filter), 0) << "an empty space";
    EXPECT_EQ(service.syncs, 0);

    // A body without fixtures cannot be hit, yet it makes the space non-empty. The answer is 0 as
    // before, but this time it is reached through the sync and the walk.
    b2Body* body = PhysicsWorld2D_AddBody(space, b2BodyDef{}, nullptr);
    EXPECT_EQ(Line(space->handle, {0, 0}, {10, 0}, filter), 0) << "a body without colliders";
    EXPECT_EQ(service.syncs, 1) << "a space with a body is synced before the walk";
    space->world->DestroyBody(body);
    EXPECT_TRUE(SimSpace2D_IsEmpty(space)) << "empty again once the body is gone";

    // The anchor was there while the space still counted as empty, so it does not count by itself.
    // Once it carries a fixture there is something to hit, and the space must no longer be
    // skipped.
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    space->anchor->CreateFixture(&box, 0);
    EXPECT_FALSE(SimSpace2D_IsEmpty(space)) << "the ground body with a fixture";

    // The world is taken out just for the next two checks and then put back, so the space leaves
    // the test with the b2World it was created with.
    b2World* library = space->world;
    space->world = nullptr;
    EXPECT_TRUE(SimSpace2D_IsEmpty(space));
    EXPECT_EQ(Line(space->handle, {0, 0}, {10, 0}, filter), 0) << "a space without a world";
    space->world = library;

    PhysicsWorldManager2D_Set(saved);
}

TEST_F(CastQueries2DTest, SegmentQueryRunsOnASanitisedCopyAndLeavesTheCallersFilter) {
    Box(1, {3, 0}, {{0.5f, 0.5f}});
    // Static because the hook is a plain function pointer: a lambda that captured locals could not
    // be converted to it.
    static QueryFilter2D seen;
    static SimSpace2D* seenSpace;
    // Held in an optional so that reset() can take the hook out halfway through the test. The last
    // query needs the installed walk again to find the real box.
    std::optional<ScopedHooks<LineQuery2DHooks>> lineQuery;
    lineQuery.emplace(SimSpace2D_RunLineQuery,
                      LineQuery2DHooks{[](LineQueryCallback2D* callback, int32_t flags) {
                          seen = callback->filter;
                          seenSpace = callback->space;
                          EXPECT_EQ(callback->reserved, 0u);
                          EXPECT_EQ(flags, 0);
                          return 0;
                      }});
    // Both pairs of bounds need repair. 10..400 spans 390 degrees, more than a full turn, and must
    // reach the walk as 0..360; the range 5..2 is reversed and must arrive as 2..5.
    filter.angleTestOn = 1;
    filter.minNormalAngle = 10;
    filter.maxNormalAngle = 400;
    filter.rangeMin = 5;
    filter.rangeMax = 2;
    QueryFilter2D before;
    // Copied and compared as bytes, which takes in the two padding bytes between angleTestInverted
    // at offset 5 and layerMask at offset 8. A plain assignment need not copy padding, so the
    // later memcmp could differ for no good reason.
    std::memcpy(&before, &filter, sizeof filter);
    Line(handle, {0, 0}, {10, 0}, filter);
    lineQuery.reset();

    EXPECT_EQ(seenSpace, world);
    EXPECT_EQ(seen.minNormalAngle, 0.0f);
    EXPECT_EQ(seen.maxNormalAngle, 360.0f);
    EXPECT_EQ(seen.rangeMin, 2.0f);
    EXPECT_EQ(seen.rangeMax, 5.0f);
    EXPECT_EQ(std::memcmp(&before, &filter, sizeof filter), 0) << "the caller's record is unchanged";

    // NaN angle bounds are repaired in the copy only.
    filter.minNormalAngle = kNaN;
    filter.maxNormalAngle = kNaN;
    // The angle test is still on, so the single hit shows that the repaired bounds accept the
    // face's normal at 180 degrees. The caller's bounds are checked with isnan because NaN never
    // compares equal to itself.
    EXPECT_EQ(Line(handle, {0, 0}, {10, 0}, filter), 1);
    EXPECT_TRUE(std::isnan(filter.minNormalAngle) && std::isnan(filter.maxNormalAngle));
}

TEST_F(CastQueries2DTest, SegmentQueryAppendsEveryHitInOrder) {
    // The farther box is made first, so creation order and hit order differ. Box 3 sits at y = 5,
    // off the segment, and must not be reported.
    Box(1, {6, 0}, {{0.5f, 0.5f}});
    Box(2, {3, 0}, {{0.5f, 0.5f}});
    Box(3, {3, 5}, {{0.5f, 0.5f}});
    ASSERT_EQ(Line(handle, {0, 0}, {10, 0}, filter), 2);
    ASSERT_EQ(hits.count, 2u);
    EXPECT_EQ(hits.data[0].colliderId, 2);
    EXPECT_EQ(hits.data[1].colliderId, 1);
    // The box is centred on x = 3 with a half width of 0.5, so a segment coming from the left
    // enters it at 2.5.
    EXPECT_NEAR(hits.data[0].pointX, 2.5f, 1e-4f);
    ASSERT_EQ(Line(handle, {10, 0}, {0, 0}, filter), 2) << "met in the reverse of Box2D's body list";
    EXPECT_EQ(hits.data[0].colliderId, 1);
    EXPECT_EQ(hits.data[1].colliderId, 2);
    // Met in no order of the list.
    Box(4, {8, 0}, {{0.5f, 0.5f}});
    // Seen from x = 10 the right faces lie at 9.2, 8.5, 6.5 and 3.5, which gives fractions 0.08,
    // 0.15, 0.35 and 0.65 for boxes 5, 4, 1 and 2. Neither creation order nor its reverse gives
    // that sequence, so only sorting by fraction passes.
    Box(5, {9, 0}, {{0.2f, 0.2f}});
    Line(handle, {10, 0}, {0, 0}, filter);
    std::vector<int32_t> order;
    for (const CastHit2D& hit : hits) order.push_back(hit.colliderId);
    EXPECT_EQ(order, (std::vector<int32_t>{5, 4, 1, 2}));
    // Made last but met fourth: its right face at 4.7 gives fraction 0.53, between box 1 at 0.35
    // and box 2 at 0.65.
    Box(6, {4.5f, 0}, {{0.2f, 0.2f}});
    Line(handle, {10, 0}, {0, 0}, filter);
    order.clear();
    for (const CastHit2D& hit : hits) order.push_back(hit.colliderId);
    EXPECT_EQ(order, (std::vector<int32_t>{5, 4, 1, 6, 2}));
    EXPECT_EQ(Line(handle, {kNaN, 0}, {10, 0}, filter), 0) << "a NaN end point";
    EXPECT_EQ(Line(handle, {0, 0}, {kInf, 0}, filter), 0) << "an infinite end point";
}

// Every cast kind over one box on the x axis at 5: a finite probe hits it;
// a missing space, a space without a world and each non-finite argument
// report nothing.
TEST_F(CastQueries2DTest, CastsHitWithFiniteProbesAndReportNothingOtherwise) {
    Box(9, {5, 0}, {{0.5f, 0.5f}});
    // The defaults form a probe that hits: it starts at the origin, moves along +x for 10 units
    // and reaches the box's left face at 4.5. Each bad row changes one thing in a fresh copy, so a
    // missing hit can only come from that change.
    struct Probe {
        b2Vec2 origin{0, 0};
        b2Vec2 direction{1, 0};
        float distance = 10;
        float radius = 0.25f;
        b2Vec2 size{0.5f, 0.5f};
        float angle = 0;
    };
    using Cast = std::function<int32_t(SimSpace2D*, const Probe&, LabeledArray<CastHit2D>*)>;
    const QueryFilter2D* f = &filter;
    // The Shaped table below picks rows by index: 1 is the circle, 2 the box, 3 the capsule. Add
    // new kinds at the end, or those rows will spoil an argument that their cast does not read.
    const struct Kind {
        const char* name;
        Cast cast;
    } kinds[] = {
        {"ray",
         [f](SimSpace2D* s, const Probe& p, LabeledArray<CastHit2D>* h) {
             return SimSpace2D_RayQueryAll(s, &p.origin, &p.direction, p.distance, f, nullptr, false, h);
         }},
        {"circle",
         [f](SimSpace2D* s, const Probe& p, LabeledArray<CastHit2D>* h) {
             return SimSpace2D_SweepCircleAll(s, &p.origin, p.radius, &p.direction, p.distance, f, h);
         }},
        {"box",
         [f](SimSpace2D* s, const Probe& p, LabeledArray<CastHit2D>* h) {
             return SimSpace2D_SweepBoxAll(s, &p.origin, &p.size, p.angle, &p.direction, p.distance, f, h);
         }},
        {"capsule",
         [f](SimSpace2D* s, const Probe& p, LabeledArray<CastHit2D>* h) {
             return SimSpace2D_SweepCapsuleAll(s, &p.origin, &p.size, 0, p.angle, &p.direction, p.distance, f,
                                               h);
         }},
        {"masked ray",
         [](SimSpace2D* s, const Probe& p, LabeledArray<CastHit2D>* h) {
             // ~0 sets every bit of the layer mask, so no layer from 0 to 31 is masked out. This
             // cast takes no filter.
             return SimSpace2D_MaskedRayAll(s, &p.origin, &p.direction, p.distance, ~0, h);
         }},
    };
    // Only fields that every cast kind reads belong here. The zero direction is finite, but it
    // gives no way to move along and must report nothing too.
    const struct Bad {
        const char* what;
        std::function<void(Probe&)> spoil;
    } bad[] = {
        {"NaN origin", [](Probe& p) { p.origin.x = kNaN; }},
        {"infinite origin", [](Probe& p) { p.origin.y = kInf; }},
        {"NaN direction", [](Probe& p) { p.direction.y = kNaN; }},
        {"NaN distance", [](Probe& p) { p.distance = kNaN; }},
        {"infinite distance", [](Probe& p) { p.distance = kInf; }},
        {"zero direction",
         [](Probe& p) {
             p.direction = {0, 0};
         }},
    };
    b2World* library = world->world;
    for (const Kind& kind : kinds) {
        hits.count = 0;
        EXPECT_EQ(kind.cast(world, Probe{}, &hits), 1) << kind.name;
        EXPECT_EQ(hits.count, 1u) << kind.name;
        // The array still holds the hit from the first run, so this check and the next one look at
        // the returned count alone.
        EXPECT_EQ(kind.cast(nullptr, Probe{}, &hits), 0) << kind.name << ": no space";
        world->world = nullptr;
        EXPECT_EQ(kind.cast(world, Probe{}, &hits), 0) << kind.name << ": no world";
        world->world = library;
        for (const Bad& b : bad) {
            Probe p;
            b.spoil(p);
            hits.count = 0;
            kind.cast(world, p, &hits);
            EXPECT_EQ(hits.count, 0u) << kind.name << ": " << b.what;
        }
    }
    // What only the swept shapes carry.
    const struct Shaped {
        const Kind& kind;
        const char* what;
        std::function<void(Probe&)> spoil;
    } shaped[] = {
        {kinds[1], "NaN radius", [](Probe& p) { p.radius = kNaN; }},
        {kinds[1], "infinite radius", [](Probe& p) { p.radius = kInf; }},
        {kinds[2], "infinite size", [](Probe& p) { p.size.x = kInf; }},
        {kinds[2], "NaN angle", [](Probe& p) { p.angle = kNaN; }},
        {kinds[3], "NaN size", [](Probe& p) { p.size.y = kNaN; }},
        {kinds[3], "infinite angle", [](Probe& p) { p.angle = -kInf; }},
    };
    for (const Shaped& s : shaped) {
        Probe p;
        s.spoil(p);
        hits.count = 0;
        s.kind.cast(world, p, &hits);
        EXPECT_EQ(hits.count, 0u) << s.kind.name << ": " << s.what;
    }
}

TEST_F(CastQueries2DTest, NormalRejectionReadsTheFilterAsItStands) {
    // The angles worked out: (0, 1) is 90 degrees and (1, 0) is 0. (0, -1) comes from atan2 as -90
    // and has to be read as 270 to fall inside 260..280. The last normal is at 15 degrees;
    // 370..380 would hold it if the bounds were wrapped to 10..20, but they are read as given, so
    // it is rejected.
    struct Case {
        const char* what;
        uint8_t on, invert;
        float low, high;
        b2Vec2 normal;
        bool rejected;
    } cases[] = {
        {"angle test off", 0, 0, 80, 100, {1, 0}, false},
        {"up within 80..100", 1, 0, 80, 100, {0, 1}, false},
        {"up within 80..100, inverted", 1, 1, 80, 100, {0, 1}, true},
        {"right outside 80..100", 1, 0, 80, 100, {1, 0}, true},
        {"down is 270, inside 260..280", 1, 0, 260, 280, {0, -1}, false},
        {"bounds past a turn are read unwrapped", 1, 0, 370, 380, {0.9659258f, 0.2588190f}, true},
    };
    for (const Case& c : cases) {
        QueryFilter2D f{};
        f.angleTestOn = c.on;
        f.angleTestInverted = c.invert;
        f.minNormalAngle = c.low;
        f.maxNormalAngle = c.high;
        EXPECT_EQ(QueryFilter2D_IsNormalRejected(&f, &c.normal), c.rejected) << c.what;
    }
}

// A probe moving along +x meets the box's left face, whose normal points
// at 180 degrees: every cast with a filter keeps or drops that hit by the
// filter's angle test, the segment query included.
TEST_F(CastQueries2DTest, EveryFilteredCastAppliesTheNormalAngleTest) {
    Box(9, {5, 0}, {{0.5f, 0.5f}});
    const b2Vec2 origin{0, 0}, direction{1, 0}, size{0.5f, 0.5f}, end{10, 0};
    // The calls are wrapped to one signature so that each case runs through all of them. The
    // masked ray is left out because it has no filter to test.
    const std::function<int32_t(const QueryFilter2D*)> casts[] = {
        [&](const QueryFilter2D* f) { return Line(handle, origin, end, *f); },
        [&](const QueryFilter2D* f) {
            return SimSpace2D_RayQueryAll(world, &origin, &direction, 10, f, nullptr, false, &hits);
        },
        [&](const QueryFilter2D* f) {
            return SimSpace2D_SweepCircleAll(world, &origin, 0.25f, &direction, 10, f, &hits);
        },
        [&](const QueryFilter2D* f) {
            return SimSpace2D_SweepBoxAll(world, &origin, &size, 0, &direction, 10, f, &hits);
        },
        [&](const QueryFilter2D* f) {
            return SimSpace2D_SweepCapsuleAll(world, &origin, &size, 0, 0, &direction, 10, f, &hits);
        },
    };
    // The reversed row separates the two ways of reading a filter: 190..170 holds 180 only after
    // the bounds are put in order, so a cast that used the caller's bounds unsorted would fail it.
    const struct Case {
        const char* what;
        uint8_t on, invert;
        float low, high;
        int32_t hits;
    } cases[] = {
        {"test off", 0, 0, 80, 100, 1},
        {"170..190 holds 180", 1, 0, 170, 190, 1},
        {"80..100 misses 180", 1, 0, 80, 100, 0},
        {"inverted 80..100 keeps 180", 1, 1, 80, 100, 1},
        {"reversed 190..170, sorted in the copy", 1, 0, 190, 170, 1},
    };
    for (const Case& c : cases) {
        QueryFilter2D f{};
        f.angleTestOn = c.on;
        f.angleTestInverted = c.invert;
        f.minNormalAngle = c.low;
        f.maxNormalAngle = c.high;
        for (size_t k = 0; k < std::size(casts); ++k) {
            // The lambdas other than the segment one append to the shared array without clearing
            // it, so old hits are dropped before each run.
            hits.count = 0;
            EXPECT_EQ(casts[k](&f), c.hits) << c.what << ", cast " << k;
        }
    }
}

}  // namespace
}  // namespace orrery
