#include "physics2d/body_shape_queries_2d.h"

#include "physics2d/body_frames_2d.h"
#include "physics2d/joint_test_support.h"
#include "physics2d/static_settings.h"
#include "physics2d/world_control_2d.h"

namespace orrery {
namespace {

class BodyShapeQueries2DTest : public JointTest {
protected:
    // A body component on its own entity carrying one box collider per
    // centre (half extent 0.5), the colliders listed on the entity.
    BodyComponent2D* BodyWithBoxes(std::vector<b2Vec2> centres, int32_t firstId) {
        BodyComponent2D* body = Body({0, 0}, 0, b2_staticBody);
        body->body->DestroyFixture(body->body->GetFixtureList());
        for (const b2Vec2& centre : centres) {
            colliders.push_back(std::make_unique<ShapeComponent2D>(1));
            ShapeComponent2D* collider = colliders.back().get();
            collider->instanceId = firstId++;
            b2PolygonShape box;
            box.SetAsBox(0.5f, 0.5f, centre, 0);
            b2FixtureDef def;
            def.shape = &box;
            PhysicsWorld2D_AddFixture(world, collider, body->body, def);
            GameEntity_AddComponent(body->owner, collider);
        }
        return body;
    }
};

TEST_F(BodyShapeQueries2DTest, DistanceAtPosesKeepsTheNearestShapeOrAnswersTheDefaults) {
    BodyComponent2D* body = BodyWithBoxes({{0, 0}, {3, 0}}, 1);
    ShapeComponent2D* target = Box(50, {0, 0}, {{0.5f, 0.5f}});
    const b2Vec2 here{0, 0}, there{6, 0};
    SeparationResult2D r;
    BodyComponent2D_DistanceAtPoses(body, &here, 0, target, &there, 0, &r);
    EXPECT_EQ(r.valid, 1u);
    EXPECT_NEAR(r.distance, 2.0f, 0.05f) << "the box at 3 is the nearer one";

    ShapeComponent2D* empty = Bare(51);
    BodyComponent2D_DistanceAtPoses(body, &here, 0, empty, &there, 0, &r);
    EXPECT_EQ(r.distance, 0.0f);
    EXPECT_EQ(r.valid, 0u);
    EXPECT_EQ(r.pointAX, DefaultVector2.x);
    EXPECT_EQ(r.normalY, DefaultVector2.y);

    BodyComponent2D* bare = Body({9, 9}, 0, b2_staticBody);  // no colliders on its entity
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
    ContactPair2D* pair = PhysicsContacts2D_Add(&world->contacts, other, own, kContactTouching);
    ContactRecord2D_PushSample(pair, NativeContactSample2D_Make(0, 1, 0, 0));  // seen from own: down
    PhysicsContacts2D_Add(&world->contacts, own, sensor, kContactTouching)->isTrigger = 1;
    PhysicsContacts2D_Add(&world->contacts, own, away, kContactTouching);

    EXPECT_EQ(BodyComponent2D_GetShapeCount(body, true), 1);
    EXPECT_TRUE(BodyComponent2D_Touches(body, other));
    EXPECT_FALSE(BodyComponent2D_Touches(body, own)) << "its own shape is skipped";
    EXPECT_FALSE(BodyComponent2D_Touches(body, away)) << "another space";
    EXPECT_FALSE(BodyComponent2D_Touches(body, nullptr));

    QueryFilter2D filter{};
    EXPECT_FALSE(BodyComponent2D_TouchesFiltered(body, sensor, &filter));
    filter.flaggedContactsOn = 1;
    EXPECT_TRUE(BodyComponent2D_TouchesFiltered(body, sensor, &filter));
    EXPECT_TRUE(BodyComponent2D_TouchesFiltered(body, other, &filter)) << "no angle test";
    filter.angleTestOn = 1;
    filter.minNormalAngle = 80;
    filter.maxNormalAngle = 100;
    EXPECT_FALSE(BodyComponent2D_TouchesFiltered(body, other, &filter)) << "the normal reads 270 from own";
    filter.minNormalAngle = 260;
    filter.maxNormalAngle = 280;
    EXPECT_TRUE(BodyComponent2D_TouchesFiltered(body, other, &filter));
    pair->state = kContactApart;
    EXPECT_FALSE(BodyComponent2D_Touches(body, other));
}

}  // namespace
}  // namespace orrery
