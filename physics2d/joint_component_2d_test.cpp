/*
 * Drives the joint components through their setters and measurement functions, then compares the
 * value cached in the component, the state of the Box2D joint and the answer returned. Setter
 * tests run rows of cases against real joints; where the order of releasing and building matters,
 * a spy logs those calls and a counter tracks change notifications. Measurement tests place bodies
 * at chosen positions and angles, or step the world so the joint carries load, and check against
 * hand-worked numbers or Box2D's own answer. The notification count, the apply counter and the
 * time service outlive a single call, so tests start, reset or restore them around the calls they
 * measure.
 */
#include "physics2d/joint_component_2d.h"

#include <cmath>
#include <limits>

#include "physics2d/joint_test_support.h"
#include "services/frame/time_service.h"

namespace orrery {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// --- setter shapes ---

struct ClampCase {
    const char* name;
    // Setter and field must name the same property: the loop writes through one and reads back
    // through the other.
    void (*set)(SpringDistanceJointComponent2D*, float);
    float SpringDistanceJointComponent2D::*field;
    float value;
    // The value expected in the cache after clamping; NaN here means the field must hold NaN.
    float stored;
};

TEST_F(JointTest, ClampedSettersKeepBoundsAndNaNAndMirrorIntoTheJoint) {
    const ClampCase cases[] = {
        {"length below the minimum", &SpringDistanceJoint2D_SetLength,
         &SpringDistanceJointComponent2D::length, 0.001f, kJointMinLength},
        {"length at the minimum", &SpringDistanceJoint2D_SetLength, &SpringDistanceJointComponent2D::length,
         kJointMinLength, kJointMinLength},
        {"length +inf", &SpringDistanceJoint2D_SetLength, &SpringDistanceJointComponent2D::length, kInf,
         kPhysicsValueMax},
        {"length -inf", &SpringDistanceJoint2D_SetLength, &SpringDistanceJointComponent2D::length, -kInf,
         kJointMinLength},
        {"ratio 1.5", &SpringDistanceJoint2D_SetDampingRatio, &SpringDistanceJointComponent2D::dampingRatio,
         1.5f, 1.0f},
        {"ratio -0.5", &SpringDistanceJoint2D_SetDampingRatio, &SpringDistanceJointComponent2D::dampingRatio,
         -0.5f, 0.0f},
        {"ratio at 1", &SpringDistanceJoint2D_SetDampingRatio, &SpringDistanceJointComponent2D::dampingRatio,
         1.0f, 1.0f},
        {"frequency NaN", &SpringDistanceJoint2D_SetFrequency, &SpringDistanceJointComponent2D::frequency,
         kNaN, kNaN},
        {"frequency 4", &SpringDistanceJoint2D_SetFrequency, &SpringDistanceJointComponent2D::frequency, 4.0f,
         4.0f},
    };
    auto* joint = Joined<SpringDistanceJointComponent2D>({0, 0}, 0, {2, 0}, 0);
    ASSERT_NE(joint->joint, nullptr);
    // One joint serves every row, so state carries over. The length check after the loop depends
    // on the -inf row being the last one to set a length.
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(joint, c.value);
        const float stored = joint->*c.field;
        // NaN compares unequal even to itself, so an equality check would fail on a correctly
        // stored NaN.
        if (std::isnan(c.stored))
            EXPECT_TRUE(std::isnan(stored));
        else
            EXPECT_EQ(stored, c.stored);
    }
    // The last length set was -inf, stored as the minimum and written into Box2D.
    EXPECT_EQ(static_cast<b2DistanceJoint*>(joint->joint)->GetLength(), kJointMinLength);
}

TEST_F(JointTest, MirrorsWithoutAJointOnlyStore) {
    auto* joint = Attach<SpringDistanceJointComponent2D>(Body({0, 0}), 0, [](auto* j) { j->enabled = 0; });
    ASSERT_EQ(joint->joint, nullptr);
    // Zero is below the minimum, so 0.005 is stored: the clamp runs even though there is no joint
    // to copy into.
    SpringDistanceJoint2D_SetLength(joint, 0.0f);
    EXPECT_EQ(joint->length, kJointMinLength);
    EXPECT_EQ(joint->joint, nullptr);
}

// Box2D aborts on a NaN maximum force or torque: the cache keeps the NaN, the
// joint its last valid value.
TEST_F(JointTest, NaNReachesTheCacheButNotTheLibrarySettersThatAbortOnIt) {
    auto* friction = Joined<FrictionJointComponent2D>({0, 0}, 0, {1, 0}, 0);
    auto* motor = Joined<MotorJointComponent2D>({0, 5}, 0, {1, 5}, 0);
    // The last valid maximum force. The NaN on the next call replaces it in the cache only, so the
    // joint must still report 3 below.
    FrictionJoint2D_SetMaxForce(friction, 3.0f);
    FrictionJoint2D_SetMaxForce(friction, kNaN);
    FrictionJoint2D_SetMaxTorque(friction, kNaN);
    MotorJoint2D_SetMaxForce(motor, kNaN);
    MotorJoint2D_SetMaxTorque(motor, kNaN);
    MotorJoint2D_SetCorrectionFactor(motor, kNaN);
    auto* mouse = Joined<MouseJointComponent2D>({0, 10}, 0, {1, 10}, 0);
    MouseJoint2D_SetMaxForce(mouse, kNaN);
    MouseJoint2D_SetFrequency(mouse, kNaN);
    const b2Vec2 nowhere{kNaN, kNaN};
    MouseJoint2D_SetForwardedEngine(mouse, &nowhere);
    auto* revolute = Joined<RevoluteJointComponent2D>({0, 15}, 0, {1, 15}, 0);
    RevoluteJoint2D_SetFirstPairEngine(revolute, &nowhere);
    RevoluteJoint2D_SetSecondPairEngine(revolute, &nowhere);
    // The mouse joint is built anew from a cache that now holds NaN in the values set above, so
    // the build path has to cope with them as well as the setters.
    JointComponent2D_Rebuild(mouse, false);
    EXPECT_NE(mouse->joint, nullptr);
    EXPECT_TRUE(std::isnan(friction->maxForce));
    EXPECT_TRUE(std::isnan(motor->correctionFactor));
    EXPECT_EQ(static_cast<b2FrictionJoint*>(friction->joint)->GetMaxForce(), 3.0f);
    // No valid correction factor is set in this test, so 0.3 is what the joint was built with.
    EXPECT_EQ(static_cast<b2MotorJoint*>(motor->joint)->GetCorrectionFactor(), 0.3f);
    // Rebuilding from a cache holding NaN does not abort either.
    JointComponent2D_Rebuild(friction, false);
    JointComponent2D_Rebuild(motor, false);
    EXPECT_NE(friction->joint, nullptr);
    EXPECT_NE(motor->joint, nullptr);
}

TEST_F(JointTest, TheMirroredFlagNotifiesAndDrivesTheJointWithoutARebuild) {
    auto* revolute = Joined<RevoluteJointComponent2D>({0, 0}, 0, {1, 0}, 0);
    // Counting starts once the joint exists, so the total of 2 covers just the two flag changes
    // below.
    CountNotifications();
    RevoluteJoint2D_SetMirroredFlag(revolute, true);
    EXPECT_EQ(revolute->mirroredFlag, 1);
    EXPECT_TRUE(static_cast<b2RevoluteJoint*>(revolute->joint)->IsMotorEnabled());
    RevoluteJoint2D_SetMirroredFlag(revolute, false);
    EXPECT_FALSE(static_cast<b2RevoluteJoint*>(revolute->joint)->IsMotorEnabled());
    EXPECT_EQ(NotificationCount::marked, 2);
}

struct RebuildCase {
    const char* name;
    bool ownerActive;
    bool jointPresent;
    void (*set)(JointSpy<WheelJointComponent2D>*);
    // The spy's log in call order, each entry followed by a space; empty when the setter neither
    // releases nor builds.
    const char* calls;
    int notifications;
    bool jointAfter;
    // 45 where the row stores a record, and 90 where the setter leaves the wheel's axis as it was.
    float axisAngleAfter;
};

// The rows follow the branches of JointComponent2D_Rebuild: an active owner gives a release and a
// build, an inactive one a release alone, and a missing joint neither. The value is stored and one
// notification sent in each case, because that happens before the rebuild. The anchor flag row
// stores the value already held and still rebuilds, since that setter makes no comparison.
TEST_F(JointTest, RebuildSettersReleaseAndBuildOnlyForAnActiveReadyOwner) {
    const RebuildCase cases[] = {
        {"record, active owner", true, true,
         [](auto* j) {
             const WheelSuspension2D record{3.0f, 0.5f, 45.0f};
             WheelJoint2D_SetRecord(j, &record);
         },
         "release(false) build ", 1, true, 45.0f},
        {"record, inactive owner", false, true,
         [](auto* j) {
             const WheelSuspension2D record{3.0f, 0.5f, 45.0f};
             WheelJoint2D_SetRecord(j, &record);
         },
         "release(false) ", 1, false, 45.0f},
        {"record, no joint", true, false,
         [](auto* j) {
             const WheelSuspension2D record{3.0f, 0.5f, 45.0f};
             WheelJoint2D_SetRecord(j, &record);
         },
         "", 1, false, 45.0f},
        {"anchor flag already stored", true, true, [](auto* j) { TwoAnchorJoint2D_SetAnchorFlag(j, false); },
         "release(false) build ", 1, true, 90.0f},
        {"point A", true, true,
         [](auto* j) {
             const b2Vec2 point{0.25f, 0.0f};
             JointComponent2D_SetPointA(j, &point);
         },
         "release(false) build ", 1, true, 90.0f},
    };
    for (const RebuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* wheel = Joined<JointSpy<WheelJointComponent2D>>({0, 0}, 0, {1, 0}, 0);
        ASSERT_NE(wheel->joint, nullptr);
        if (!c.jointPresent) wheel->ReleaseJoint(false);
        // Storing the flag leaves the joint in place: the inactive row still expects a release,
        // which Rebuild skips when there is no joint.
        if (!c.ownerActive) GameEntity_StoreActiveFlag(wheel->owner, false);
        // Cleared after the setup above, whose own ReleaseJoint call would otherwise appear in the
        // log.
        wheel->calls.clear();
        CountNotifications();
        c.set(wheel);
        StopCounting();
        EXPECT_EQ(wheel->calls, c.calls);
        EXPECT_EQ(NotificationCount::marked, c.notifications);
        EXPECT_EQ(wheel->joint != nullptr, c.jointAfter);
        EXPECT_EQ(wheel->record.axisAngle, c.axisAngleAfter);
    }
}

TEST_F(JointTest, TheRebuildFlagChangesNothingWhenAlreadyStoredAndThePrismaticValueReleasesWithTrue) {
    auto* rope = Joined<JointSpy<RebuildFlagJointComponent2D>>({0, 0}, 0, {1, 0}, 0);
    auto* prismatic = Joined<JointSpy<PrismaticJointComponent2D>>({0, 4}, 0, {1, 4}, 0);
    rope->calls.clear();
    prismatic->calls.clear();
    CountNotifications();
    // The stored flag is already 0, so the setter returns before storing, notifying or rebuilding.
    RebuildFlagJoint2D_SetRebuildFlag(rope, false);
    EXPECT_EQ(rope->calls, "");
    EXPECT_EQ(NotificationCount::marked, 0);
    RebuildFlagJoint2D_SetRebuildFlag(rope, true);
    EXPECT_EQ(rope->calls, "release(false) build ");
    EXPECT_EQ(rope->rebuildFlag, 1);
    PrismaticJoint2D_SetRebuildValue(prismatic, -kInf);
    // Releasing with true forgets the space, so this build has to look the owner's world up again;
    // the joint check at the end shows that it did.
    EXPECT_EQ(prismatic->calls, "release(true) build ");
    EXPECT_EQ(prismatic->rebuildValue, kPhysicsValueMin);
    // One notification from the rope's change to true and one from the prismatic value; the
    // ignored call added none.
    EXPECT_EQ(NotificationCount::marked, 2);
    EXPECT_NE(prismatic->joint, nullptr);
}

// The hook is a plain function pointer with no context argument, so the count lives in a global
// and is reset before use.
int g_applied = 0;
void CountApply(JointComponent2D*) { ++g_applied; }

TEST_F(JointTest, BaseSettersClampAndApplyEvenWithoutTrackingOrJoint) {
    auto* weld = Attach<WeldJointComponent2D>(Body({0, 0}), 0, [](auto* j) { j->enabled = 0; });
    g_applied = 0;
    {
        ScopedHooks<JointBaseValueHooks> apply(JointComponent2D_ApplyBaseValues, {&CountApply});
        // -3 clamps to 0, the +inf below clamps to kJointBaseValueMax, which means no limit, and
        // the mode -7 is stored unclamped. Each call applies once although no joint exists, hence
        // 3.
        JointSetter_BaseValue(weld, &JointComponent2D::baseValueA, -3.0f);
        JointSetter_BaseValue(weld, &JointComponent2D::baseValueB, kInf);
        JointSetter_BaseMode(weld, -7);
    }
    EXPECT_EQ(g_applied, 3);
    EXPECT_EQ(weld->baseValueA, 0.0f);
    EXPECT_EQ(weld->baseValueB, kJointBaseValueMax);
    EXPECT_EQ(weld->baseMode, -7);
}

// --- measurements ---

TEST_F(JointTest, EveryMeasurementAnswersTheDefaultWithoutAJoint) {
    // A revolute component can be passed to the wheel and prismatic functions here because they
    // take the base type and the joint is null.
    auto* revolute = Attach<RevoluteJointComponent2D>(Body({0, 0}), 0, [](auto* j) { j->enabled = 0; });
    ASSERT_EQ(revolute->joint, nullptr);
    const float scalars[] = {
        RevoluteJoint2D_Angle(revolute),
        RevoluteJoint2D_Speed(revolute),
        WheelJoint2D_Angle(revolute),
        Joint2D_ReferenceAngle(revolute),
        PrismaticJoint2D_Translation(revolute),
        WheelJoint2D_Translation(revolute),
        PrismaticJoint2D_Speed(revolute),
        WheelJoint2D_LinearSpeed(revolute),
        RevoluteJoint2D_MotorTorque(revolute, 1),
        WheelJoint2D_MotorTorque(revolute, 1),
        PrismaticJoint2D_MotorForce(revolute, 1),
        JointComponent2D_ReactionTorqueForStep(revolute, 1),
    };
    for (float value : scalars) EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(RevoluteJoint2D_LimitState(revolute), 0);
    EXPECT_EQ(PrismaticJoint2D_LimitState(revolute), 0);
    // Starts at 7 so that a call leaving the output untouched would not pass for the default.
    b2Vec2 force{7, 7};
    JointComponent2D_ReactionForceForStep(revolute, 1.0f / 60, &force);
    EXPECT_EQ(force.x, DefaultVector2.x);
    EXPECT_EQ(force.y, DefaultVector2.y);
}

TEST_F(JointTest, RevoluteAngleSubtractsTheReferenceAngle) {
    // Built with the bodies 0.25 rad apart and the reference taken from them.
    auto* revolute =
        Joined<RevoluteJointComponent2D>({0, 0}, 0.5f, {0, 0}, 0.75f, [](auto* j) { j->secondFlag = 1; });
    EXPECT_NEAR(RevoluteJoint2D_Angle(revolute), 0.0f, 1e-5f);
    // The second flag makes the build take the reference from the bodies: 0.75 - 0.5 = 0.25 rad.
    EXPECT_NEAR(Joint2D_ReferenceAngle(revolute), 0.25f * kRadiansToAngleUnit, 1e-4f);
    b2Body* b = revolute->joint->GetBodyB();
    b->SetTransform(b->GetPosition(), 1.5f);
    // 1.5 - 0.5 - 0.25 = 0.75 rad, about 42.97 degrees.
    EXPECT_NEAR(RevoluteJoint2D_Angle(revolute), 42.97f, 0.005f);
    // Equal sweep angles: minus the reference angle.
    b->SetTransform(b->GetPosition(), 0.5f);
    EXPECT_NEAR(RevoluteJoint2D_Angle(revolute), -0.25f * kRadiansToAngleUnit, 1e-4f);
}

TEST_F(JointTest, PrismaticTranslationIsTheAnchorDistanceAlongTheAxis) {
    auto* prismatic = Joined<PrismaticJointComponent2D>({0, 0}, 0, {3, 4}, 0);
    // Both anchors sit at their bodies' origins, so the offset is (3, 4) and its part along the
    // unturned x axis is 3.
    EXPECT_EQ(PrismaticJoint2D_Translation(prismatic), 3.0f);
    // Axis at 90 degrees: the distance along y.
    PrismaticJoint2D_SetRebuildValue(prismatic, 90.0f);
    EXPECT_NEAR(PrismaticJoint2D_Translation(prismatic), 4.0f, 1e-5f);
}

TEST_F(JointTest, LimitStateFollowsTheJointValueAndItsLimits) {
    auto* prismatic =
        Joined<PrismaticJointComponent2D>({0, 0}, 0, {3, 4}, 0, [](auto* j) { j->firstFlag = 1; });
    // The translation stays 3 because the world is never stepped. Limits 0 to 5 enclose it, so the
    // state is 0; 3 to 5 touches the lower limit, -1 to 3 the upper, and 3 to 3 gives the equal
    // state. The pair 5, 4 is in reverse order, yet 3 lies below both numbers, so it counts as
    // lower. With 10 to 12 the value is well under the lower limit, which also gives 1.
    struct {
        b2Vec2 limits;
        int32_t state;
    } const cases[] = {{{0, 5}, 0}, {{3, 5}, 1}, {{5, 4}, 1}, {{-1, 3}, 2}, {{3, 3}, 3}, {{10, 12}, 1}};
    for (const auto& c : cases) {
        PrismaticJoint2D_SetFirstPairEngine(prismatic, &c.limits);
        EXPECT_EQ(PrismaticJoint2D_LimitState(prismatic), c.state) << c.limits.x << " " << c.limits.y;
    }
    // The last limits, 10 to 12, would still give state 1, so the 0 comes from the limit being
    // off.
    PrismaticJoint2D_SetFirstFlagEngine(prismatic, false);
    EXPECT_EQ(PrismaticJoint2D_LimitState(prismatic), 0);
}

TEST_F(JointTest, InverseStepQueriesRunFromTheMinimumStepAndForANaNStep) {
    auto* weld = Attach<WeldJointComponent2D>(Body({1, 0}), 0);
    // The weld holds the body to the ground. Stepping gives it an impulse to report; before any
    // step the force would be zero and the comparisons would prove little.
    Step(3);
    b2Vec2 force{0.0f, 0.0f};
    JointComponent2D_ReactionForceForStep(weld, kMinTimeStep, &force);
    const b2Vec2 expected = weld->joint->GetReactionForce(1.0f / kMinTimeStep);
    EXPECT_EQ(force.x, expected.x);
    EXPECT_EQ(force.y, expected.y);
    EXPECT_NE(force.y, 0.0f);
    // The largest float below the minimum step already gets the default, while the minimum itself
    // ran above: the bound is inclusive.
    JointComponent2D_ReactionForceForStep(weld, std::nextafter(kMinTimeStep, 0.0f), &force);
    EXPECT_EQ(force.y, DefaultVector2.y);
    EXPECT_EQ(JointComponent2D_ReactionTorqueForStep(weld, kMinTimeStep / 2), 0.0f);
    // kMinTimeStep > NaN is false, so the query runs and the NaN inverse step carries into the
    // force.
    JointComponent2D_ReactionForceForStep(weld, kNaN, &force);
    EXPECT_TRUE(std::isnan(force.y));
}

TEST_F(JointTest, FixedStepQueriesUseTheSinglePrecisionInverseOfTheTimeServiceStep) {
    // Held to the ground at an offset: a force and a torque.
    auto* weld = Attach<WeldJointComponent2D>(Body({1, 0}), 0, [](auto* j) { j->pointA = {-1.0f, 0.0f}; });
    Step(3);
    TimeService* time = TimeService_Get();
    const RationalTime previous = time->fixedStep;
    // 60 ticks at a rate of 3600 per second make a step of 1/60 s.
    time->fixedStep = {60, 3600, 1};
    b2Vec2 force{0.0f, 0.0f};
    JointComponent2D_ReactionForce(weld, &force);
    const float torque = JointComponent2D_ReactionTorque(weld);
    // Rate 0: a step of 0, below the minimum.
    time->fixedStep = {60, 0, 1};
    b2Vec2 rateZero{7.0f, 7.0f};
    JointComponent2D_ReactionForce(weld, &rateZero);
    const float rateZeroTorque = JointComponent2D_ReactionTorque(weld);
    // The time service is shared, so its step is put back before the checks, and later tests see
    // the earlier value whatever their outcome.
    time->fixedStep = previous;

    // 1 / (float)(1/60 s) is 59.999996 in single precision, not 60.
    const b2Vec2 expected = weld->joint->GetReactionForce(59.999996f);
    EXPECT_EQ(force.x, expected.x);
    EXPECT_EQ(force.y, expected.y);
    EXPECT_NE(force.y, 0.0f);
    EXPECT_EQ(torque, weld->joint->GetReactionTorque(59.999996f));
    // The anchor at (-1, 0) lies one unit from the body's origin, so its weight also turns it
    // about the anchor; without that offset the torque comparison could pass on two zeros.
    EXPECT_NE(torque, 0.0f);
    EXPECT_EQ(rateZero.x, DefaultVector2.x);
    EXPECT_EQ(rateZero.y, DefaultVector2.y);
    EXPECT_EQ(rateZeroTorque, 0.0f);
}

}  // namespace
}  // namespace orrery
