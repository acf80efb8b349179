/*
 * Checks the 2D body component against the Box2D body it drives: a test calls setters or getters
 * on the component, then reads the component's fields, the library body, or both. Step advances
 * the shared world by a sixtieth of a second, which is when pending move targets and accumulated
 * force reach the body. Some tests write mode straight into its field, so the component's mode and
 * the library body's type can differ on purpose. Tests that change global class ranges or tracking
 * switches save them first and put them back.
 */
#include "physics2d/body_component_2d.h"

#include <cmath>
#include <limits>

#include "math/transform_component.h"
#include "objects/entities/game_entity.h"
#include "physics2d/physics2d_test_support.h"
#include "objects/identity/change_notification.h"
#include "services/hooks/change_tracking.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

Quaternionf AboutZ(float degrees) {
    // A quaternion holds the half angle: 90 degrees gives a half of about 0.785 radians, so z and
    // w are both about 0.7071.
    const float half = degrees * kAngleUnitToRadians * 0.5f;
    return {0.0f, 0.0f, std::sin(half), std::cos(half)};
}

class BodyComponent2DTest : public Physics2DTest {
protected:
    BodyComponent2D* Body(b2BodyType type = b2_dynamicBody, b2Vec2 position = {0, 0}) {
        return BoxBody(type, position);
    }
    BodyComponent2D* Bodiless() {
        bodies.push_back(std::make_unique<BodyComponent2D>(1));
        return bodies.back().get();
    }
    void Step() { PhysicsWorldManager2D_StepWorld(manager, world, 1.0f / 60, 8); }
};

TEST_F(BodyComponent2DTest, RotationReadsTheBodyAngleElseTheOwnerTransformAboutZ) {
    BodyComponent2D* withBody = Body();
    withBody->body->SetTransform({0, 0}, 0.5f);
    // 0.5 radians times 180 / pi is 28.6478898: the getter answers in degrees while the library
    // stores radians.
    EXPECT_NEAR(withBody->GetRotation(), 28.6478898f, 1e-4f);

    // Without a body: the owner's transform, the first component of the
    // transform class range.
    const ClassRecord saved = *TransformComponent_Class();
    // The class record and the range are globals, so both are saved before index 5 is made the
    // whole transform range.
    const ClassIndexRange savedRange = TransformClassRange;
    TransformComponent_Class()->classIndex = 5;
    TransformClassRange = {5, 1};
    TransformTree* tree = TransformTree_Create(1, 1);
    {
        GameEntity entity(1);
        TransformComponent transform(1);
        BodyComponent2D bodiless(1);
        bodiless.enabled = 0;  // a disabled body component is in no space
        GameEntity_AddComponent(&entity, &bodiless);
        // The transform goes in second, so it has to be found by its class; taking the owner's
        // first component would give the body component.
        GameEntity_AddComponent(&entity, &transform);
        TransformComponent_BindNode(&transform, {tree, 0});
        const Quaternionf q = AboutZ(90);
        tree->localTransforms[0].rotation = Float4{q.x, q.y, q.z, q.w};
        EXPECT_NEAR(bodiless.GetRotation(), 90.0f, 1e-3f);
        // The binding is cleared while the tree still exists, and the tree is destroyed only after
        // the scope has ended the entity and its components. In another order the transform could
        // stay bound to freed nodes.
        TransformComponent_BindNode(&transform, {});
    }
    TransformTree_Destroy(tree);
    TransformClassRange = savedRange;
    *TransformComponent_Class() = saved;

    EXPECT_EQ(Bodiless()->GetRotation(), 0.0f) << "no body, no owner";
}

TEST_F(BodyComponent2DTest, RotationFromAQuaternionWakesASleepingBodyAndDropsItsPendingTurn) {
    BodyComponent2D* c = Body();
    BodyAuxRecord2D aux{1};
    c->auxRecord = &aux;
    c->TargetPose({2, 3}, 45);
    ASSERT_EQ(c->record.pendingFlags, kBody2DMovePositionPending | kBody2DMoveRotationPending);
    c->Sleep();
    ASSERT_TRUE(c->IsSleeping());

    // The direct write replaces the pending turn; were that flag kept, the next step would turn
    // the body towards 45 degrees.
    c->SetRotationFromQuaternion(AboutZ(90));
    EXPECT_NEAR(c->body->GetAngle(), 1.5707963f, 1e-5f);
    EXPECT_TRUE(c->IsAwake());
    EXPECT_EQ(c->record.pendingFlags, kBody2DMovePositionPending) << "only the turn is dropped";
    EXPECT_EQ(aux.flag, 0);

    // A NaN quaternion passes the clamp and must stop short of the library.
    c->SetRotationFromQuaternion({kNaN, 0, 0, 1});
    EXPECT_NEAR(c->body->GetAngle(), 1.5707963f, 1e-5f);
}

TEST_F(BodyComponent2DTest, MoveTargetsWaitForTheStepExceptInStaticMode) {
    BodyComponent2D* dynamic = Body();
    dynamic->TargetPosition({3, 4});
    dynamic->TargetRotation(90);
    EXPECT_EQ(dynamic->body->GetPosition(), b2Vec2(0, 0)) << "nothing moves before the step";
    Step();
    EXPECT_NEAR(dynamic->body->GetPosition().x, 3.0f, 1e-3f);
    EXPECT_NEAR(dynamic->body->GetPosition().y, 4.0f, 1e-2f);  // one step of gravity-free drift at most
    EXPECT_NEAR(dynamic->body->GetAngle(), 1.5707963f, 1e-3f);
    EXPECT_EQ(dynamic->record.pendingFlags, 0u);

    BodyComponent2D* staticMode = Body();
    // Only the component's mode is static here; the library body is still dynamic. The setters
    // write the pose themselves instead of leaving a target for the step, 180 degrees becoming pi.
    staticMode->mode = BodyMode2D::Static;
    staticMode->TargetPosition({5, 6});
    staticMode->TargetRotation(180);
    EXPECT_EQ(staticMode->body->GetPosition(), b2Vec2(5, 6)) << "written at once";
    EXPECT_NEAR(staticMode->body->GetAngle(), 3.1415927f, 1e-5f);
    EXPECT_EQ(staticMode->record.pendingFlags, 0u);

    BodyComponent2D* spaceless = Body();
    // The immediate write of static mode also needs a space: with the pointer null the body
    // exists, but neither call moves it.
    spaceless->space = nullptr;
    spaceless->mode = BodyMode2D::Static;
    spaceless->TargetRotation(90);
    spaceless->TargetPosition({1, 1});
    EXPECT_EQ(spaceless->body->GetAngle(), 0.0f);
    EXPECT_EQ(spaceless->body->GetPosition(), b2Vec2(0, 0));

    BodyComponent2D* libraryStatic = Body(b2_staticBody);
    libraryStatic->TargetPosition({1, 1});
    EXPECT_EQ(libraryStatic->record.pendingFlags, 0u) << "a static library body takes no target";

    // The step above left the flags at 0, so they show whether a non-finite target was recorded
    // and would reach the body in the next step.
    dynamic->TargetPosition({kNaN, 0});
    dynamic->TargetRotation(kInf);
    EXPECT_EQ(dynamic->record.pendingFlags, 0u);
}

TEST_F(BodyComponent2DTest, AngularVelocityRespectsModeFixedRotationAndSleep) {
    BodyComponent2D* c = Body();
    c->SetAngularVelocity(90);
    EXPECT_NEAR(c->body->GetAngularVelocity(), 1.5707963f, 1e-5f);
    EXPECT_NEAR(c->GetAngularVelocity(), 90.0f, 1e-3f);

    c->Sleep();
    c->SetAngularVelocity(0);
    EXPECT_TRUE(c->IsSleeping()) << "zero leaves it asleep";
    c->SetAngularVelocity(10);
    EXPECT_TRUE(c->IsAwake()) << "nonzero wakes it";

    // Box2D zeroes the angular velocity when rotation becomes fixed, so the 10 set above is gone,
    // and reading 0 afterwards shows that the 45 was not applied.
    c->body->SetFixedRotation(true);
    c->SetAngularVelocity(45);
    EXPECT_NEAR(c->GetAngularVelocity(), 0.0f, 1e-4f) << "fixed rotation: unchanged";

    BodyComponent2D* s = Body();
    // The spin goes straight to the library body before the mode changes. The 1.0 that remains
    // shows the setter refused its write, and the getter's 0 shows that it answers by mode, not
    // from the body.
    s->body->SetAngularVelocity(1.0f);
    s->mode = BodyMode2D::Static;
    LogCapture log;
    s->SetAngularVelocity(30);
    EXPECT_EQ(s->body->GetAngularVelocity(), 1.0f);
    EXPECT_EQ(s->GetAngularVelocity(), 0.0f) << "static mode reads 0";
    ASSERT_EQ(log.Count(), 1u);
    const LogCapture::Entry entry = log.Entries()[0];
    EXPECT_EQ(entry.line, 1259);
    EXPECT_EQ(entry.mode, 0x200u);
    EXPECT_EQ(entry.instanceId, s->instanceId);
}

TEST_F(BodyComponent2DTest, GettersWithoutABodyOrInStaticModeAnswerTheDefaults) {
    BodyComponent2D* none = Bodiless();
    EXPECT_TRUE(none->IsAwake());
    EXPECT_FALSE(none->IsSleeping());
    EXPECT_EQ(none->GetVelocity(), DefaultVector2);
    EXPECT_EQ(none->GetTotalForce(), DefaultForceVector2);
    EXPECT_EQ(none->GetTotalTorque(), 0.0f);
    EXPECT_EQ(none->GetInertia(), 0.0f);
    // Refused as a whole: neither the value nor the flag that marks it as custom is stored.
    none->SetInertia(5);
    EXPECT_EQ(none->customInertiaSet, 0) << "mass overrides need a body";
    EXPECT_EQ(none->customInertia, 0.0f);
    none->SetLocalCenterOfMass({1, 1});
    EXPECT_EQ(none->customCenterSet, 0);

    BodyComponent2D* moving = Body();
    // The library body keeps this velocity; the getters below answer by the component's mode
    // instead.
    moving->body->SetLinearVelocity({2, 0});
    moving->mode = BodyMode2D::Static;
    EXPECT_EQ(moving->GetVelocity(), DefaultVector2);
    EXPECT_EQ(moving->GetLocalCenterOfMass(), DefaultVector2);
    EXPECT_EQ(moving->GetWorldCenterOfMass(), DefaultVector2);
    EXPECT_EQ(moving->GetInertia(), 0.0f);
}

TEST_F(BodyComponent2DTest, SleepZeroesMotionAndTheAccumulatedForceAndTorque) {
    BodyComponent2D* c = Body();
    c->WriteVelocity({1, 2});
    c->SetAngularVelocity(30);
    c->SetTotalForce({5, 0});
    c->SetTotalTorque(2);
    EXPECT_EQ(c->GetTotalForce(), b2Vec2(5, 0));
    EXPECT_EQ(c->GetTotalTorque(), 2.0f);
    // Box2D clears the velocities and its own forces when a body is put to sleep. The component's
    // totals must go as well, or a later wake would release an old push.
    c->Sleep();
    EXPECT_TRUE(c->IsSleeping());
    EXPECT_EQ(c->body->GetLinearVelocity(), b2Vec2(0, 0));
    EXPECT_EQ(c->body->GetAngularVelocity(), 0.0f);
    EXPECT_EQ(c->GetTotalForce(), b2Vec2(0, 0));
    EXPECT_EQ(c->GetTotalTorque(), 0.0f);
    c->WakeUp();
    EXPECT_TRUE(c->IsAwake());
}

TEST_F(BodyComponent2DTest, TheStepAppliesTheAccumulatedForceOnceToDynamicBodiesOnly) {
    BodyComponent2D* c = Body();
    const float mass = c->body->GetMass();
    c->SetTotalForce({60.0f * mass, 0});  // one step of 1/60 s: +1 in velocity
    Step();
    EXPECT_NEAR(c->body->GetLinearVelocity().x, 1.0f, 1e-4f);
    EXPECT_EQ(c->GetTotalForce(), b2Vec2(0, 0)) << "consumed by the step";
    // A second step with no new force must add nothing: had the total been kept, the velocity
    // would read 2 here.
    Step();
    EXPECT_NEAR(c->body->GetLinearVelocity().x, 1.0f, 1e-4f);

    BodyComponent2D* kinematic = Body(b2_kinematicBody);
    kinematic->SetTotalForce({1, 1});
    kinematic->SetTotalTorque(1);
    EXPECT_EQ(kinematic->GetTotalForce(), b2Vec2(0, 0));
    EXPECT_EQ(kinematic->GetTotalTorque(), 0.0f);
}

TEST_F(BodyComponent2DTest, KinematicOverrideAppliesToDynamicModeOnly) {
    BodyComponent2D* c = Body();
    c->SetKinematicOverride(true);
    EXPECT_EQ(c->body->GetType(), b2_kinematicBody);
    c->SetKinematicOverride(false);
    EXPECT_EQ(c->body->GetType(), b2_dynamicBody);

    BodyComponent2D* k = Body();
    // Writing the field leaves the library body dynamic. Had the override been applied, the type
    // would have become kinematic, so an unchanged type shows the call did nothing.
    k->mode = BodyMode2D::Kinematic;
    k->SetKinematicOverride(true);
    EXPECT_EQ(k->body->GetType(), b2_dynamicBody) << "not dynamic mode: nothing happens";

    struct Case {
        BodyMode2D mode;
        b2BodyType type;
    } cases[] = {{BodyMode2D::Dynamic, b2_dynamicBody},
                 {BodyMode2D::Kinematic, b2_kinematicBody},
                 {BodyMode2D::Static, b2_staticBody}};
    for (const Case& m : cases) EXPECT_EQ(BodyMode2D_LibraryType(m.mode), m.type);
}

TEST_F(BodyComponent2DTest, DragAndInertiaAreClampedWithNaNStoredButKeptFromTheBody) {
    BodyComponent2D* c = Body();
    // One value below the range, one inside and one above. The last case leaves the body at
    // kPhysicsValueMax, which the NaN check after the loop relies on.
    struct Case {
        float given, stored;
    } drags[] = {{-1, 0}, {2.5f, 2.5f}, {1e9f, kPhysicsValueMax}};
    for (const Case& d : drags) {
        c->SetLinearDrag(d.given);
        c->SetAngularDrag(d.given);
        EXPECT_EQ(c->linearDamping, d.stored) << d.given;
        EXPECT_EQ(c->body->GetLinearDamping(), d.stored) << d.given;
        EXPECT_EQ(c->body->GetAngularDamping(), d.stored) << d.given;
    }
    c->SetLinearDrag(kNaN);
    EXPECT_TRUE(std::isnan(c->linearDamping)) << "the clamp lets NaN through";
    EXPECT_EQ(c->body->GetLinearDamping(), kPhysicsValueMax) << "but the body keeps its value";

    c->SetInertia(0.0f);
    EXPECT_EQ(c->customInertia, kMinTimeStep);
    // Compared while the centre of mass is still at the origin: Box2D reports inertia about the
    // body origin, so an offset centre would add mass times the squared offset.
    c->SetInertia(2.0f);
    EXPECT_EQ(c->GetInertia(), 2.0f);
    EXPECT_NEAR(c->body->GetInertia(), 2.0f, 1e-5f);
    c->SetLocalCenterOfMass({0.25f, 0});
    EXPECT_EQ(c->GetLocalCenterOfMass(), b2Vec2(0.25f, 0));
    c->SetLocalCenterOfMass({kNaN, 0});
    EXPECT_EQ(c->GetLocalCenterOfMass(), b2Vec2(0, 0)) << "a NaN centre leaves the computed one";
}

TEST_F(BodyComponent2DTest, NonFiniteWritesLeaveTheBodyAsItWas) {
    BodyComponent2D* c = Body(b2_dynamicBody, {1, 2});
    // A finite velocity and a position off the origin come first, so that values left untouched
    // can be told from values reset to zero.
    c->WriteVelocity({1, 0});
    c->WritePosition({kNaN, 0});
    c->WriteRotation(kInf);
    c->WriteVelocity({0, kInf});
    c->SetAngularVelocity(kNaN);
    c->SetTotalForce({kNaN, 0});
    c->SetTotalTorque(kInf);
    EXPECT_EQ(c->body->GetPosition(), b2Vec2(1, 2));
    EXPECT_EQ(c->body->GetAngle(), 0.0f);
    EXPECT_EQ(c->body->GetLinearVelocity(), b2Vec2(1, 0));
    EXPECT_EQ(c->body->GetAngularVelocity(), 0.0f);
    EXPECT_EQ(c->GetTotalForce(), b2Vec2(0, 0));
    EXPECT_EQ(c->GetTotalTorque(), 0.0f);
    Step();
    EXPECT_TRUE(std::isfinite(c->body->GetPosition().x));
}

TEST_F(BodyComponent2DTest, SettersStoreThenNotifyThenApply) {
    BodyComponent2D* c = Body();
    // The hook lambdas capture nothing, so what they touch must have static storage. Statics keep
    // their values between runs, hence the reset below.
    static int marks;
    static int dispatches;
    static uint32_t flags;
    marks = dispatches = 0;
    flags = kChangeFlagTracked;
    ChangeTrackingHooks hooks;
    hooks.flags = [](void*) { return &flags; };
    hooks.markDirty = [](void*, uint32_t) { ++marks; };
    hooks.dispatch = [](void*, uint32_t) { ++dispatches; };
    ScopedHooks tracking(g_changeTrackingHooks, hooks);
    const uint8_t savedEnabled = ChangeTrackingEnabled;
    const ClassIndexRange savedRange = ChangeTrackedClassRange;
    ChangeTrackingEnabled = 1;
    ChangeTrackedClassRange = {0, 0xFFFFFFFFu};

    // Six setters run before the counters are read, and the totals match one mark and one dispatch
    // apiece; the later WriteLinkedObject(nullptr) falls outside the count.
    c->SetMaskA(0x6);
    c->SetMaskB(0x2);
    c->SetOptionBit(true);
    c->SetIntOption(7);
    c->SetMassFlag(true);
    // The id is read through the pointer, so 99 is stored and not the address.
    const int32_t linked = 99;
    c->WriteLinkedObject(&linked);
    EXPECT_EQ(marks, 6);
    EXPECT_EQ(dispatches, 6);
    EXPECT_EQ(c->maskA, 0x6u);
    EXPECT_EQ(c->maskB, 0x2u);
    EXPECT_TRUE(c->GetOptionBit());
    EXPECT_EQ(c->optionBits, kBody2DOptionBit);
    EXPECT_EQ(c->intOption, 7);
    EXPECT_EQ(c->massFlag, 1);
    EXPECT_EQ(c->linkedObjectId, 99);
    EXPECT_EQ(c->GetLinkedObject(), nullptr) << "an id that names nothing reads as null";
    c->WriteLinkedObject(nullptr);
    EXPECT_EQ(c->linkedObjectId, 0);

    ChangeTrackingEnabled = savedEnabled;
    ChangeTrackedClassRange = savedRange;
}

}  // namespace
}  // namespace orrery
