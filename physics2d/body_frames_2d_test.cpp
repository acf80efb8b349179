/*
 * Tests the frame conversions, point velocities, pushes, pose matrix and closest point query in
 * two ways: against values worked out by hand, and against Box2D's own body functions on a twin
 * given the same state. Poses and velocities are set directly on the library bodies, so no step is
 * needed until the last test, where an accumulated force has to show as velocity.
 */
#include "physics2d/body_frames_2d.h"

#include <cmath>
#include <limits>

#include "physics2d/physics2d_test_support.h"

namespace orrery {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kPi = 3.14159265358979f;

using BodyFrames2DTest = Physics2DTest;

void ExpectNear(const b2Vec2& actual, const b2Vec2& expected, const char* what, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

TEST_F(BodyFrames2DTest, ForceAtAPointAddsItsMomentAndAnImpulseChangesTheVelocities) {
    BodyComponent2D* body = BoxBody();  // centre of mass at the origin
    // The arm from the centre is (1, 0), so the moment is 1 * 2 - 0 * 0 = 2. Kind 0 keeps both in
    // the record and the body stays at rest.
    const b2Vec2 force{0, 2}, point{1, 0};
    BodyComponent2D_ApplyForceAtPoint(body, &force, &point, 0);
    ExpectNear(body->record.force, {0, 2}, "force");
    EXPECT_FLOAT_EQ(body->record.torque, 2.0f);
    EXPECT_EQ(body->body->GetLinearVelocity(), b2Vec2(0, 0));

    BodyComponent2D_ApplyForceAtPoint(body, &force, &point, 1);
    const float mass = body->body->GetMass();  // unit box, density 1
    // GetInertia is about the body origin, which is also this box's centre of mass, so it needs no
    // shift: mass 1 and inertia 1/6 give a speed of 2 and a spin of 12.
    const float inertia = body->body->GetInertia();
    ExpectNear(body->body->GetLinearVelocity(), {0, 2 / mass}, "impulse, linear");
    EXPECT_NEAR(body->body->GetAngularVelocity(), 2 / inertia, 1e-5f);
    EXPECT_FLOAT_EQ(body->record.torque, 2.0f) << "an impulse leaves the accumulated torque";
}

TEST_F(BodyFrames2DTest, ForceAtAPointActsOnlyOnDynamicBodiesAndWakesASleepingOne) {
    const b2Vec2 force{1, 0}, point{0, 1};
    BodyComponent2D* kinematicMode = BoxBody();
    // The library body stays dynamic here, so it is the component's mode that must refuse the
    // push; the other body is static in the library itself.
    kinematicMode->mode = BodyMode2D::Kinematic;
    BodyComponent2D* staticBody = BoxBody(b2_staticBody);
    for (BodyComponent2D* body : {kinematicMode, staticBody}) {
        BodyComponent2D_ApplyForceAtPoint(body, &force, &point, 0);
        BodyComponent2D_ApplyForceAtPoint(body, &force, &point, 1);
        EXPECT_EQ(body->record.force, b2Vec2(0, 0));
        EXPECT_EQ(body->body->GetLinearVelocity(), b2Vec2(0, 0));
    }
    BodyComponent2D* sleeping = BoxBody();
    sleeping->body->SetAwake(false);
    BodyComponent2D_ApplyForceAtPoint(sleeping, &force, &point, 0);
    EXPECT_TRUE(sleeping->body->IsAwake());
    const b2Vec2 nan{kNaN, 0};
    // The velocity is still zero because the force above only went into the record, so a change
    // here would come from the NaN impulse.
    BodyComponent2D_ApplyForceAtPoint(sleeping, &nan, &point, 1);
    EXPECT_EQ(sleeping->body->GetLinearVelocity(), b2Vec2(0, 0)) << "a NaN impulse is ignored";
}

TEST_F(BodyFrames2DTest, FrameConversionsRoundTripAndPointVelocityIsZeroInStaticMode) {
    BodyComponent2D* body = BoxBody(b2_dynamicBody, {3, -2});
    body->body->SetTransform({3, -2}, 0.7f);
    body->body->SetAngularVelocity(1.5f);
    const b2Vec2 world{-1.25f, 4.5f};
    const b2Vec2 local = BodyComponent2D_WorldToLocalPoint(body, &world);
    ExpectNear(BodyComponent2D_LocalToWorldPoint(body, &local), world, "point round trip");
    const b2Vec2 direction{0.3f, -2};
    const b2Vec2 localDirection = BodyComponent2D_WorldToLocalVector(body, &direction);
    ExpectNear(BodyComponent2D_LocalToWorldVector(body, &localDirection), direction, "vector round trip");
    // local was computed from world, so both name one spot on the body and have to move alike.
    ExpectNear(BodyComponent2D_GetLocalPointVelocity(body, &local), BodyComponent2D_GetVelocityAtPoint(body, &world),
               "local and world point velocity");

    // Static mode silences the point velocities but not the conversions, which take the pose from
    // the body whatever the mode.
    body->mode = BodyMode2D::Static;
    EXPECT_EQ(BodyComponent2D_GetVelocityAtPoint(body, &world), DefaultVector2);
    ExpectNear(BodyComponent2D_WorldToLocalPoint(body, &world), local, "static mode keeps the body's pose");
}

TEST_F(BodyFrames2DTest, PoseMatrixPlacesTheRotationAndPosition) {
    BodyComponent2D* body = BoxBody();
    // A quarter turn at (3, 4) takes (1, 0) to (0, 1) and then to (3, 5). For that input the
    // matrix product is column 0 plus column 3, as summed below.
    body->body->SetTransform({3, 4}, kPi / 2);
    float m[16];
    BodyComponent2D_GetPoseMatrix(body, m);
    // (1, 0, 0, 1) through the column-major matrix.
    const float x = m[0] + m[12], y = m[1] + m[13], z = m[2] + m[14], w = m[3] + m[15];
    EXPECT_NEAR(x, 3, 1e-5f);
    EXPECT_NEAR(y, 5, 1e-5f);
    EXPECT_NEAR(z, 0, 1e-5f);
    EXPECT_NEAR(w, 1, 1e-5f);
    BodyComponent2D bodiless(1);
    BodyComponent2D_GetPoseMatrix(&bodiless, m);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], DefaultPoseMatrix2D[i]) << i;
}

TEST_F(BodyFrames2DTest, ClosestPointOnBody) {
    BodyComponent2D* body = BoxBody(b2_staticBody, {0, 0});  // box from -0.5 to 0.5
    // A second fixture further right: a point to the left stays closest to the first.
    b2PolygonShape far;
    // This box covers x from 4.5 to 5.5. Box2D puts it at the head of the fixture list, so the
    // points nearer the first box need the walk to go on past the fixture it meets first.
    far.SetAsBox(0.5f, 0.5f, {5, 0}, 0);
    body->body->CreateFixture(&far, 1.0f);
    BodyComponent2D bodiless(1);
    BodyComponent2D* empty = BoxBody(b2_staticBody, {20, 0});
    // The body still exists after this but has no shape to measure, which is a separate case from
    // having no body.
    empty->body->DestroyFixture(empty->body->GetFixtureList());
    // Expected points include b2_polygonRadius, the skin Box2D keeps around polygons. At x = 1.5
    // the first box is 1 away and the second 3, before the skin, so the answer lies on the first.
    const struct Case {
        const char* what;
        const BodyComponent2D* body;
        b2Vec2 q, expected;
    } cases[] = {
        {"inside: the point itself", body, {0.1f, 0.2f}, {0.1f, 0.2f}},
        {"left of the first box", body, {-3, 0}, {-0.5f - b2_polygonRadius, 0}},
        {"right of the second box", body, {8, 0.25f}, {5.5f + b2_polygonRadius, 0.25f}},
        {"between: nearer the first", body, {1.5f, 0}, {0.5f + b2_polygonRadius, 0}},
        {"no component", nullptr, {1, 2}, {1, 2}},
        {"no body", &bodiless, {1, 2}, {1, 2}},
        {"no fixtures", empty, {1, 2}, {1, 2}},
    };
    for (const Case& c : cases) ExpectNear(Query2D_ClosestPointOnBody(&c.q, c.body), c.expected, c.what, 1e-4f);
    const b2Vec2 nan{kNaN, 0};
    const b2Vec2 answer = Query2D_ClosestPointOnBody(&nan, body);
    // The point comes back as given, and NaN never equals itself, so the check needs isnan.
    EXPECT_TRUE(std::isnan(answer.x));
    EXPECT_EQ(answer.y, 0.0f);
}

// The same conversions and pushes as the library's own body operations, on
// twin bodies.
TEST_F(BodyFrames2DTest, AgreesWithTheLibrarysBodyOperations) {
    BodyComponent2D* ours = BoxBody(b2_dynamicBody, {1, 2});
    BodyComponent2D* twin = BoxBody(b2_dynamicBody, {1, 2});
    b2PolygonShape offCentre;
    // The extra fixture pulls the centre of mass off the body origin, so taking the arm or the
    // inertia about the wrong one would give results that differ from the library's.
    offCentre.SetAsBox(0.25f, 0.75f, {0.8f, -0.3f}, 0.4f);
    for (BodyComponent2D* b : {ours, twin}) {
        b->body->CreateFixture(&offCentre, 2.0f);
        b->body->SetTransform({1, 2}, -1.1f);
        b->body->SetLinearVelocity({0.5f, -0.25f});
        b->body->SetAngularVelocity(0.8f);
        b->body->GetFixtureList()->SetSensor(true);  // the twins overlap: keep them apart
    }
    b2Body* lib = twin->body;
    const b2Vec2 p{2.5f, -0.75f};
    ExpectNear(BodyComponent2D_WorldToLocalPoint(ours, &p), lib->GetLocalPoint(p), "local point");
    ExpectNear(BodyComponent2D_LocalToWorldPoint(ours, &p), lib->GetWorldPoint(p), "world point");
    ExpectNear(BodyComponent2D_WorldToLocalVector(ours, &p), lib->GetLocalVector(p), "local vector");
    ExpectNear(BodyComponent2D_LocalToWorldVector(ours, &p), lib->GetWorldVector(p), "world vector");
    ExpectNear(BodyComponent2D_GetVelocityAtPoint(ours, &p), lib->GetLinearVelocityFromWorldPoint(p),
               "point velocity");
    ExpectNear(BodyComponent2D_GetLocalPointVelocity(ours, &p), lib->GetLinearVelocityFromLocalPoint(p),
               "local point velocity");

    const b2Vec2 impulse{-0.6f, 1.3f};
    BodyComponent2D_ApplyForceAtPoint(ours, &impulse, &p, 1);
    lib->ApplyLinearImpulse(impulse, p, true);
    ExpectNear(ours->body->GetLinearVelocity(), lib->GetLinearVelocity(), "impulse, linear");
    EXPECT_NEAR(ours->body->GetAngularVelocity(), lib->GetAngularVelocity(), 1e-5f);

    // A force shows in the velocities the step gives.
    const b2Vec2 force{3, -1};
    // Ours goes into the component's record, the twin's into Box2D's own accumulator. One step of
    // the shared world then turns each into velocity over the same time.
    BodyComponent2D_ApplyForceAtPoint(ours, &force, &p, 0);
    lib->ApplyForce(force, p, true);
    PhysicsWorldManager2D_StepWorld(manager, world, 1.0f / 60, 8);
    ExpectNear(ours->body->GetLinearVelocity(), lib->GetLinearVelocity(), "force, linear");
    EXPECT_NEAR(ours->body->GetAngularVelocity(), lib->GetAngularVelocity(), 1e-5f);
}

}  // namespace
}  // namespace orrery
