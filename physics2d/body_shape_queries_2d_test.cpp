/*
 * Checks the body queries against small scenes of unit boxes whose gaps can be worked out by hand.
 * BodyWithBoxes gives a body several colliders, so that the tests can tell an answer merged from
 * all shapes from one taken from the first. Touch tests write contact pairs straight into the
 * world's contact list, while the cast, overlap and distance tests rely on real Box2D shapes.
 */
#include "physics2d/body_shape_queries_2d.h"

#include <cmath>

#include "physics2d/body_frames_2d.h"
#include "physics2d/joint_test_support.h"
#include "physics2d/static_settings.h"
#include "physics2d/world_control_2d.h"

namespace orrery {
namespace {

// Extends the joint fixture with a builder for bodies that carry several colliders. The colliders
// are owned by the fixture's list, and raw pointers to them stay valid when that list grows,
// because it holds unique_ptr.
class BodyShapeQueries2DTest : public JointTest {
protected:
    // A body component on its own entity carrying one box collider per
    // centre (half extent 0.5), the colliders listed on the entity.
    BodyComponent2D* BodyWithBoxes(std::vector<b2Vec2> centres, int32_t firstId) {
        BodyComponent2D* body = Body({0, 0}, 0, b2_staticBody);
        // Removes the fixture at the head of the new body's list before the boxes are added, so
        // that it does not take part in the queries.
        body->body->DestroyFixture(body->body->GetFixtureList());
        for (const b2Vec2& centre : centres) {
            colliders.push_back(std::make_unique<ShapeComponent2D>(1));
            ShapeComponent2D* collider = colliders.back().get();
            // Ids run on in the order of the centres: two centres with a first id of 1 give 1 and
            // 2.
            collider->instanceId = firstId++;
            b2PolygonShape box;
            box.SetAsBox(0.5f, 0.5f, centre, 0);
            b2FixtureDef def;
            def.shape = &box;
            PhysicsWorld2D_AddFixture(world, collider, body->body, def);
            // The queries find a body's shapes through its entity, so a fixture on the Box2D body
            // alone would not be enough.
            GameEntity_AddComponent(body->owner, collider);
        }
        return body;
    }
};

// The target spans 5.5 to 6.5. The box at 0 ends at 0.5, a gap of 5; the box at 3 ends at 3.5, a
// gap of 2, and that one must win although it comes second.
TEST_F(BodyShapeQueries2DTest, DistanceAtPosesKeepsTheNearestShapeOrAnswersTheDefaults) {
    BodyComponent2D* body = BodyWithBoxes({{0, 0}, {3, 0}}, 1);
    ShapeComponent2D* target = Box(50, {0, 0}, {{0.5f, 0.5f}});
    const b2Vec2 here{0, 0}, there{6, 0};
    SeparationResult2D r;
    BodyComponent2D_DistanceAtPoses(body, &here, 0, target, &there, 0, &r);
    EXPECT_EQ(r.valid, 1u);
    EXPECT_NEAR(r.distance, 2.0f, 0.05f) << "the box at 3 is the nearer one";

    ShapeComponent2D* empty = Bare(51);
    // Distance 0 here does not mean contact; only the valid flag tells the two apart.
    BodyComponent2D_DistanceAtPoses(body, &here, 0, empty, &there, 0, &r);
    EXPECT_EQ(r.distance, 0.0f);
    EXPECT_EQ(r.valid, 0u);
    EXPECT_EQ(r.pointAX, DefaultVector2.x);
    EXPECT_EQ(r.normalY, DefaultVector2.y);

    BodyComponent2D* bare = Body({9, 9}, 0, b2_staticBody);  // no colliders on its entity
    // No shape to measure from is a different case from no shape to measure to: the distance stays
    // at the large starting value instead of 0.
    BodyComponent2D_DistanceAtPoses(bare, &here, 0, target, &there, 0, &r);
    EXPECT_EQ(r.distance, kLargeDistance2D);
    EXPECT_EQ(r.valid, 0u);
}

TEST_F(BodyShapeQueries2DTest, TouchTestsReadThePairsOfTheAttachedShapes) {
    BodyComponent2D* body = BodyWithBoxes({{0, 0}}, 1);
    ShapeComponent2D* own = colliders.back().get();
    ShapeComponent2D* other = Bare(2);
    ShapeComponent2D* sensor = Bare(3);
    PhysicsWorld2D* elsewhere = PhysicsWorldManager2D_CreateWorld(manager, {0, 0});
    ShapeComponent2D* away = Bare(4, 0, elsewhere);
    // The pair is stored with the other shape first and the body's shape second, so the sample
    // normal has to be turned round when it is read from the body's side.
    ContactPair2D* pair = PhysicsContacts2D_Add(&world->contacts, other, own, kContactTouching);
    ContactRecord2D_PushSample(pair, NativeContactSample2D_Make(0, 1, 0, 0));  // seen from own: down
    PhysicsContacts2D_Add(&world->contacts, own, sensor, kContactTouching)->isTrigger = 1;
    // This pair sits in the same contact list and is touching, so only the differing space of the
    // shape can make the answer false.
    PhysicsContacts2D_Add(&world->contacts, own, away, kContactTouching);

    EXPECT_EQ(BodyComponent2D_GetShapeCount(body, true), 1);
    EXPECT_TRUE(BodyComponent2D_Touches(body, other));
    EXPECT_FALSE(BodyComponent2D_Touches(body, own)) << "its own shape is skipped";
    EXPECT_FALSE(BodyComponent2D_Touches(body, away)) << "another space";
    EXPECT_FALSE(BodyComponent2D_Touches(body, nullptr));

    // A zeroed filter leaves the trigger switch off, which refuses the sensor's pair until the
    // switch is set below.
    QueryFilter2D filter{};
    EXPECT_FALSE(BodyComponent2D_TouchesFiltered(body, sensor, &filter));
    filter.flaggedContactsOn = 1;
    EXPECT_TRUE(BodyComponent2D_TouchesFiltered(body, sensor, &filter));
    EXPECT_TRUE(BodyComponent2D_TouchesFiltered(body, other, &filter)) << "no angle test";
    // The stored normal (0, 1) points to 90 degrees and its reverse (0, -1) to 270. A window of 80
    // to 100 would pass only if the normal were not reversed.
    filter.angleTestOn = 1;
    filter.minNormalAngle = 80;
    filter.maxNormalAngle = 100;
    EXPECT_FALSE(BodyComponent2D_TouchesFiltered(body, other, &filter)) << "the normal reads 270 from own";
    filter.minNormalAngle = 260;
    filter.maxNormalAngle = 280;
    EXPECT_TRUE(BodyComponent2D_TouchesFiltered(body, other, &filter));
    // The pair stays in the list; its state alone ends the touch.
    pair->state = kContactApart;
    EXPECT_FALSE(BodyComponent2D_Touches(body, other));
}

// Gaps along the upward sweep are 4, 7 and 11 from the box at 0 to 60, 62 and 64, and 2 and 9 from
// the box at 3 to 61 and 63. Sorted together they give 61, 60, 62, 63, 64, with hits of the two
// shapes interleaved.
TEST_F(BodyShapeQueries2DTest, CastsGatherTheHitsOfEveryAttachedShapeInCastOrder) {
    BodyComponent2D* body = BodyWithBoxes({{0, 0}, {3, 0}}, 1);
    body->space = world;
    // Above the box at 0: targets 60, 62, 64; above the box at 3: 61, 63.
    Box(60, {0, 5}, {{0.5f, 0.5f}});
    Box(61, {3, 3}, {{0.5f, 0.5f}});
    Box(62, {0, 8}, {{0.5f, 0.5f}});
    Box(63, {3, 10}, {{0.5f, 0.5f}});
    Box(64, {0, 12}, {{0.5f, 0.5f}});
    QueryFilter2D all{};
    all.rangeMin = all.rangeMax = 0;  // no range test
    const b2Vec2 up{0, 1};
    CastHit2D hits[5] = {};
    // With room for two, the first slot must go to 61, which is a hit of the second shape. Cutting
    // off before sorting would give 60 and 62.
    ASSERT_EQ(BodyComponent2D_CastFilteredToBuffer(body, &up, 20, false, &all, hits, 2), 2);
    EXPECT_EQ(hits[0].colliderId, 61);
    EXPECT_EQ(hits[1].colliderId, 60);
    EXPECT_EQ(hits[2].colliderId, 0) << "nothing past the length";
    ASSERT_EQ(BodyComponent2D_CastFilteredToBuffer(body, &up, 20, false, &all, hits, 5), 5);
    const int32_t order[] = {61, 60, 62, 63, 64};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(hits[i].colliderId, order[i]) << i;
    EXPECT_NEAR(hits[0].distance, 2.0f, 0.05f);

    EXPECT_EQ(BodyComponent2D_CastFilteredToBuffer(body, &up, 20, false, &all, hits, 0), 0);
    EXPECT_EQ(BodyComponent2D_CastFilteredToBuffer(body, &up, 20, false, &all, nullptr, 5), 0);
    body->space = nullptr;
    EXPECT_EQ(BodyComponent2D_CastFilteredToBuffer(body, &up, 20, false, &all, hits, 5), 0);
    body->space = world;

    // The list forms append at the body's pose or a given one; a shape never
    // meets the other shapes of its own body.
    LabeledArray<CastHit2D> list{};
    LabeledArray_Init(list, 1);
    const b2Vec2 right{1, 0};
    // Swept to the right, the box at 0 passes through the box at 3, and neither may report the
    // other. The list stays empty for the next call.
    EXPECT_EQ(BodyComponent2D_CastToList(body, &right, 10, false, &list), 0);
    const b2Vec2 lifted{0, 6.2f};
    // Lifted by 6.2, the box tops are at 6.7. The gap to 62 is 0.8 and to 63 is 2.8, both within
    // 3.5; 64 is 4.8 away, and 60 and 61 now lie below.
    EXPECT_EQ(BodyComponent2D_CastAtPose(body, &lifted, 0, &up, 3.5f, false, &list), 2);  // 62 and 63 only
    EXPECT_EQ(list.data[0].colliderId, 62);
    EXPECT_EQ(list.data[1].colliderId, 63);
    const b2Vec2 nan{std::nanf(""), 0};
    // The return value counts new hits only, so it is 0 although the list still holds two.
    EXPECT_EQ(BodyComponent2D_CastFilteredAtPose(body, &lifted, 0, &nan, 3, false, &all, &list), 0);
    LabeledArray_Free(list);
}

// Box 70 starts at 0.7 and overlaps only the body's second box, which ends at 1.1. Box 71 ends at
// -0.4 and overlaps only the first, which starts at -0.5. Box 72 is clear of both.
TEST_F(BodyShapeQueries2DTest, OverlapAndDistanceLeaveTheBodysOwnShapesOut) {
    BodyComponent2D* body = BodyWithBoxes({{0, 0}, {0.6f, 0}}, 1);  // its boxes overlap each other
    Box(70, {1.2f, 0}, {{0.5f, 0.5f}});
    Box(71, {-0.9f, 0}, {{0.5f, 0.5f}});
    Box(72, {0, 5}, {{0.5f, 0.5f}});
    QueryFilter2D all{};
    ShapeComponent2D* found[4] = {};
    ASSERT_EQ(BodyComponent2D_OverlapToBuffer(body, &all, found, 4), 2);
    // The order of overlaps is not promised, so either order passes.
    EXPECT_TRUE((found[0]->instanceId == 70 && found[1]->instanceId == 71) ||
                (found[0]->instanceId == 71 && found[1]->instanceId == 70));
    EXPECT_EQ(BodyComponent2D_OverlapToBuffer(body, &all, found, 1), 1);
    EXPECT_EQ(BodyComponent2D_OverlapToBuffer(body, &all, nullptr, 4), 0);

    SeparationResult2D r;
    // The last collider made is box 72, whose lower edge is at 4.5; the body's boxes end at 0.5,
    // hence 4.
    BodyComponent2D_DistanceToShape(body, colliders.back().get(), &r);
    EXPECT_EQ(r.valid, 1u);
    EXPECT_NEAR(r.distance, 4.0f, 0.05f);
}

TEST_F(BodyShapeQueries2DTest, AnyShapeTestsAskEveryAttachedShape) {
    BodyComponent2D* body = BodyWithBoxes({{0, 0}, {5, 0}}, 1);
    ShapeComponent2D* second = colliders.back().get();
    ShapeComponent2D* other = Bare(9, 3);
    // The pair belongs to the second box, so a test that asked only the first would answer false.
    PhysicsContacts2D_Add(&world->contacts, second, other, kContactTouching)->touching = 1;
    EXPECT_TRUE(BodyComponent2D_AnyShapeTestA(body, 1u << 3));
    EXPECT_FALSE(BodyComponent2D_AnyShapeTestA(body, 1u << 2));
    QueryFilter2D layerThree{};
    layerThree.layerTestOn = 1;
    layerThree.layerMask = 1u << 3;
    EXPECT_TRUE(BodyComponent2D_AnyShapeTestB(body, &layerThree));
    // Mask 1 selects layer 0 alone, while the other shape is on layer 3.
    layerThree.layerMask = 1u;
    EXPECT_FALSE(BodyComponent2D_AnyShapeTestB(body, &layerThree));
}

}  // namespace
}  // namespace orrery
