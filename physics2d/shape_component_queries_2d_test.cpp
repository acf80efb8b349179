/*
 * Tests sweeps, rays, shape listings and bounds against boxes placed at known distances. Box sizes
 * are half extents, so a {0.5, 0.5} box at y 5 has its lower side at 4.5, and the expected
 * distances follow from such sides. Lists keep their contents between calls, so later counts
 * include earlier hits.
 */
#include "physics2d/shape_component_queries_2d.h"

#include <cmath>

#include "physics2d/physics2d_test_support.h"

namespace orrery {
namespace {

class ShapeComponentQueries2DTest : public Physics2DTest {
protected:
    QueryFilter2D all{};
    const b2Vec2 up{0, 1};
};

TEST_F(ShapeComponentQueries2DTest, SweepsMoveTheShapesFromTheirBodyAndNeverMeetThemselves) {
    ShapeComponent2D* mover = Box(1, {0, 0}, {{0.5f, 0.5f}, {0.25f, 1.0f}}, 0, nullptr, false, b2_dynamicBody);
    Box(2, {0, 5}, {{0.5f, 0.5f}});
    Box(3, {0, 9}, {{0.5f, 0.5f}});
    CastHit2D hits[4] = {};
    // Two library shapes meet both targets: each target is reported once, at
    // the earlier hit (the taller shape's top at 1).
    ASSERT_EQ(ShapeComponent2D_CastToBuffer(mover, &up, 20, &all, false, false, hits, 4), 2);
    EXPECT_EQ(hits[0].colliderId, 2);
    // The lower side of target 2 at 4.5 less the top of the taller shape at 1. Target 3, with its
    // side at 8.5, follows at about 7.5.
    EXPECT_NEAR(hits[0].distance, 3.5f, 0.05f);
    EXPECT_EQ(hits[1].colliderId, 3);
    EXPECT_EQ(ShapeComponent2D_CastToBuffer(mover, &up, 20, &all, false, false, hits, 1), 1);
    EXPECT_EQ(ShapeComponent2D_CastToBuffer(mover, &up, 20, &all, false, false, hits, 0), 0);

    LabeledArray<CastHit2D> list{};
    LabeledArray_Init(list, 1);
    // The sweep ends at 4: target 2 at 3.5 is within it, target 3 at 7.5 is not.
    EXPECT_EQ(ShapeComponent2D_CastToList(mover, &up, 4.0f, false, false, &list), 1) << "default filter";
    EXPECT_EQ(ShapeComponent2D_CastFilteredToList(mover, &up, 20, &all, &list, false, false), 2);
    // One hit from the call with the default filter and two from the filtered one, since list
    // queries append.
    EXPECT_EQ(list.count, 3u);
    const b2Vec2 nan{0, std::nanf("")};
    EXPECT_EQ(ShapeComponent2D_CastFilteredToList(mover, &nan, 20, &all, &list, false, false), 0);
    EXPECT_EQ(ShapeComponent2D_CastFilteredToList(Bare(4), &up, 20, &all, &list, false, false), 0);
    LabeledArray_Free(list);
}

TEST_F(ShapeComponentQueries2DTest, RaysStartAtTheOffsetAndSkipTheComponentItself) {
    ShapeComponent2D* shape = Box(1, {0, 0}, {{0.5f, 0.5f}});
    Box(2, {0, 5}, {{0.5f, 0.5f}});
    shape->offset = {0, 3};  // no transform on the owner: the offset is the origin
    const b2Vec2 origin = ShapeComponent2D_RayOrigin(shape);
    EXPECT_EQ(origin.x, 0.0f);
    EXPECT_EQ(origin.y, 3.0f);
    CastHit2D hits[2] = {};
    ASSERT_EQ(ShapeComponent2D_RayToBuffer(shape, &up, 10, &all, hits, 2), 1);
    EXPECT_EQ(hits[0].colliderId, 2);
    // From y 3 to the lower side at 4.5.
    EXPECT_NEAR(hits[0].distance, 1.5f, 0.02f);

    // From below, the ray passes through the component's own box first.
    shape->offset = {0, -3};
    LabeledArray<CastHit2D> list{};
    LabeledArray_Init(list, 1);
    ASSERT_EQ(ShapeComponent2D_RayToList(shape, &up, 10, &all, &list), 1);
    EXPECT_EQ(list.data[0].colliderId, 2);
    // From y -3 to 4.5. The component's own box, met after 2.5, would be the nearer hit if it were
    // not skipped.
    EXPECT_NEAR(list.data[0].distance, 7.5f, 0.02f);
    LabeledArray_Free(list);
    EXPECT_EQ(ShapeComponent2D_RayToBuffer(shape, &up, 10, &all, hits, 0), 0);

    ShapeComponent2D* loose = Bare(5);
    loose->owner = nullptr;  // no space
    EXPECT_EQ(ShapeComponent2D_RayToBuffer(loose, &up, 10, &all, hits, 2), 0);
}

TEST_F(ShapeComponentQueries2DTest, ReadsItsShapesAsRecordsAndItsBoundsAsTheRecord) {
    ShapeComponent2D* shape = Box(1, {2, 0}, {{0.5f, 0.5f}});
    b2Body* body = shape->shapes.data[0]->GetBody();
    b2CircleShape circle;
    circle.m_p = {0, 1};
    circle.m_radius = 0.25f;
    b2FixtureDef def;
    def.shape = &circle;
    PhysicsWorld2D_AddFixture(world, shape, body, def);

    LabeledArray<ShapeRecord2D> records{};
    LabeledArray<b2Vec2> points{};
    LabeledArray_Init(records, 1);
    LabeledArray_Init(points, 1);
    ASSERT_EQ(ShapeComponent2D_ReadShapesEngine(shape, &records, &points, 0, 0), 2);
    EXPECT_EQ(records.data[0].kind, 3);
    EXPECT_EQ(records.data[0].pointCount, 4);
    EXPECT_EQ(records.data[0].firstPoint, 0);
    EXPECT_EQ(records.data[1].kind, 0);
    EXPECT_EQ(records.data[1].radius, 0.25f);
    // Still the circle's own m_p, since records stay in the body's frame.
    EXPECT_EQ(records.data[1].centerY, 1.0f);
    EXPECT_EQ(points.count, 4u);
    // Starts at the second shape and takes one, which is the circle; it lands at index 2 because
    // two records were already in the list.
    EXPECT_EQ(ShapeComponent2D_ReadShapesEngine(shape, &records, &points, 1, 1), 1);
    EXPECT_EQ(records.data[2].kind, 0);
    EXPECT_EQ(ShapeComponent2D_ReadShapesEngine(shape, &records, &points, 5, 0), 0);
    LabeledArray_Free(records);
    LabeledArray_Free(points);

    ShapeRecord64_2D record;
    ShapeComponent2D_ReadRecord64Engine(shape, &record);
    EXPECT_EQ(record.shapeCount, 2);
    // The left side comes from the box, 2 - 0.5, and the top from the circle, 1 + 0.25. The
    // tolerance leaves room for the small radius Box2D adds around polygons.
    EXPECT_NEAR(record.lowerX, 1.5f, 0.02f);
    EXPECT_NEAR(record.upperY, 1.25f, 0.02f);
    EXPECT_EQ(ShapeComponent2D_FindBodyEngine(shape, false), bodies.back().get());
    EXPECT_EQ(ShapeComponent2D_FindBodyEngine(Bare(3), true), nullptr);
}

}  // namespace
}  // namespace orrery
