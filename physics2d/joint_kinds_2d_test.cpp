/*
 * Checks the 2D joint components against a live Box2D world: what a component reports, caches and
 * forwards has to match what the library joint behind it holds. Each fixture test makes a static
 * connected body and a dynamic owner, then attaches a component, which builds the library joint at
 * once. From there it steps the world and compares measurements, or calls setters and reads the
 * outcome from the component's fields and the joint. Some setters replace the joint, so the
 * pointer is read from the component again after them. Component angles are in degrees, Box2D's in
 * radians.
 */
#include "physics2d/joint_kinds_2d.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "physics2d/joint_test_support.h"

namespace orrery {
namespace {

// The same length as one step of the fixture's Step, so the reactions asked for below belong to
// the step really taken.
constexpr float kStep = 1.0f / 60.0f;

// Equal within float rounding of values of the size of the larger one.
void ExpectClose(float ours, float library, const char* what) {
    // The floor of 1 stops the tolerance from shrinking to nothing near zero: values around 0.01
    // may differ by 4e-6, values around 180 by 7.2e-4.
    const float scale = std::fmax(1.0f, std::fmax(std::fabs(ours), std::fabs(library)));
    EXPECT_NEAR(ours, library, 4e-6f * scale) << what;
}

struct KindCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture the fixture and get it
    // as an argument instead.
    JointComponent2D* (*make)(JointTest* test);
};

// The fixture's helpers are protected; the table reaches them through this.
class JointKindsTest : public JointTest {
public:
    // The owner's dynamic body at the position, angle 0.3, joined to a
    // static body at the origin, angle 0.1.
    template <class Kind>
    Kind* Make(b2Vec2 position, const std::function<void(Kind*)>& setup) {
        // The id is taken before Body adds to the list. With two bodies already made it is -102,
        // and each call adds two more, so ids do not repeat within a test. Ids picked by hand
        // elsewhere must stay clear of this range.
        const int32_t id = -100 - static_cast<int32_t>(bodies.size());
        Body({0, 0}, 0.1f, b2_staticBody, id);
        // The static body has to be registered by now, because attaching builds the joint and that
        // needs the connected id to resolve. The owner gets no id of its own.
        return Attach<Kind>(Body(position, 0.3f), id, setup);
    }
    using JointTest::Step;
};

// Box2D's vector leaves its members unset when default-constructed; every
// vector a component keeps must still start at zero.
TEST(JointKinds2D, VectorFieldsStartAtZeroWhateverTheMemoryHeld) {
    // The argument is a null pointer used only for its type. Placement new constructs the
    // component over memory that was dirtied first, so a vector the constructor forgets keeps the
    // dirt.
    auto fresh = [](auto* tag) {
        using Kind = std::remove_pointer_t<decltype(tag)>;
        // The lambda is instantiated per type, so each kind has one static buffer of its own. Two
        // live objects of the same kind would overlap.
        alignas(Kind) static unsigned char memory[sizeof(Kind)];
        // Four such bytes read as a float give about -2.9e-16, tiny but not equal to zero, so the
        // exact comparison below catches them.
        std::memset(memory, 0xA5, sizeof(memory));
        // The deleter runs just the destructor. The storage is static and must not be passed to
        // delete.
        return std::unique_ptr<Kind, void (*)(Kind*)>(new (memory) Kind(1), [](Kind* k) { k->~Kind(); });
    };
    auto zero = [](const b2Vec2& v) { return v.x == 0.0f && v.y == 0.0f; };
    auto revolute = fresh(static_cast<RevoluteJointComponent2D*>(nullptr));
    EXPECT_TRUE(zero(revolute->pointA) && zero(revolute->pointB) && zero(revolute->firstPair) &&
                zero(revolute->secondPair));
    auto prismatic = fresh(static_cast<PrismaticJointComponent2D*>(nullptr));
    EXPECT_TRUE(zero(prismatic->firstPair) && zero(prismatic->secondPair));
    // The temporary owner lives until the end of the full expression, so the field is still valid
    // while it is compared.
    EXPECT_TRUE(zero(fresh(static_cast<MotorJointComponent2D*>(nullptr))->linearOffset));
    auto mouse = fresh(static_cast<MouseJointComponent2D*>(nullptr));
    EXPECT_TRUE(zero(mouse->point) && zero(mouse->target));
    EXPECT_TRUE(zero(fresh(static_cast<WheelJointComponent2D*>(nullptr))->motorPair));
}

// Driven joints under gravity, stepped a few times, then measured by us and
// by Box2D's own queries on the same joints.
TEST_F(JointKindsTest, MeasurementsAgreeWithTheLibrarysOwnQueriesAfterAFewSteps) {
    // Setup runs before the component is attached, so these values are already in the fields when
    // the joint is first built. The casts down to JointKindsTest hold because the running test
    // derives from it.
    const KindCase cases[] = {
        {"revolute",
         [](JointTest* t) -> JointComponent2D* {
             return static_cast<JointKindsTest*>(t)->Make<RevoluteJointComponent2D>({1, 0}, [](auto* j) {
                 j->pointA = {0.5f, 0.0f};
                 j->anchorFlag = 1;
                 j->secondFlag = 1;
                 j->mirroredFlag = 1;
                 j->secondPair = {90.0f, 50.0f};
             });
         }},
        {"prismatic",
         [](JointTest* t) -> JointComponent2D* {
             // The motor is switched on here because the test later demands a motor force other
             // than zero.
             return static_cast<JointKindsTest*>(t)->Make<PrismaticJointComponent2D>({2, 1}, [](auto* j) {
                 j->rebuildValue = 30.0f;
                 j->secondFlag = 1;
                 j->secondPair = {1.5f, 40.0f};
             });
         }},
        {"wheel",
         [](JointTest* t) -> JointComponent2D* {
             return static_cast<JointKindsTest*>(t)->Make<WheelJointComponent2D>({0.5f, -1}, [](auto* j) {
                 j->motorFlag = 1;
                 j->motorPair = {180.0f, 30.0f};
             });
         }},
        {"weld",
         [](JointTest* t) -> JointComponent2D* {
             return static_cast<JointKindsTest*>(t)->Make<WeldJointComponent2D>(
                 {1, 0}, [](auto* j) { j->frequency = 3.0f, j->dampingRatio = 0.5f; });
         }},
        {"spring distance",
         [](JointTest* t) -> JointComponent2D* {
             return static_cast<JointKindsTest*>(t)->Make<SpringDistanceJointComponent2D>(
                 {1.5f, 0}, [](auto* j) { j->length = 1.0f, j->frequency = 2.0f; });
         }},
        {"friction",
         [](JointTest* t) -> JointComponent2D* {
             return static_cast<JointKindsTest*>(t)->Make<FrictionJointComponent2D>(
                 {1, 0}, [](auto* j) { j->maxForce = 5.0f, j->maxTorque = 2.0f; });
         }},
        {"motor",
         [](JointTest* t) -> JointComponent2D* {
             return static_cast<JointKindsTest*>(t)->Make<MotorJointComponent2D>({1, 0}, [](auto* j) {
                 j->linearOffset = {0.5f, 0.25f}, j->angularOffset = 20.0f;
             });
         }},
        {"mouse",
         [](JointTest* t) -> JointComponent2D* {
             return static_cast<JointKindsTest*>(t)->Make<MouseJointComponent2D>({1, 0}, [](auto* j) {
                 j->target = {2.0f, 3.0f};
             });
         }},
        {"rope",
         [](JointTest* t) -> JointComponent2D* {
             return static_cast<JointKindsTest*>(t)->Make<RebuildFlagJointComponent2D>(
                 {1, -1}, [](auto* j) { j->rebuildFlag = 1; });
         }},
    };
    // Nothing is removed between cases: earlier bodies and joints stay in the same world and move
    // on with each later case. Ours and the library's readings still agree, as both are taken from
    // the same state.
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        JointComponent2D* component = c.make(this);
        // Attaching must have built the joint already. A failure here ends the whole test, not
        // just this case, since the joint is dereferenced below.
        ASSERT_NE(component->joint, nullptr);
        // Box2D's reactions come from impulses gathered while solving, so they are zero until the
        // world has stepped.
        Step(5);
        b2Joint* joint = component->joint;

        b2Vec2 force{0.0f, 0.0f};
        // The component functions take the step's length where Box2D takes its inverse. The
        // results are compared exactly, so even a different order of rounding in the division
        // would show.
        JointComponent2D_ReactionForceForStep(component, kStep, &force);
        const b2Vec2 libraryForce = joint->GetReactionForce(1.0f / kStep);
        EXPECT_EQ(force.x, libraryForce.x);
        EXPECT_EQ(force.y, libraryForce.y);
        // Keeps the two checks above from passing on zero against zero.
        EXPECT_TRUE(libraryForce.x != 0.0f || libraryForce.y != 0.0f);
        EXPECT_EQ(JointComponent2D_ReactionTorqueForStep(component, kStep),
                  joint->GetReactionTorque(1.0f / kStep));

        // The library's own type tag selects the cast. Kinds without a case here are covered by
        // the reaction checks alone.
        switch (joint->GetType()) {
            case e_revoluteJoint: {
                auto* revolute = static_cast<b2RevoluteJoint*>(joint);
                // The degree conversion may round differently on the two sides, hence a tolerance
                // here and exact equality for the torque, which has no unit to convert.
                ExpectClose(RevoluteJoint2D_Angle(component), revolute->GetJointAngle() * kRadiansToAngleUnit,
                            "angle");
                ExpectClose(RevoluteJoint2D_Speed(component), revolute->GetJointSpeed() * kRadiansToAngleUnit,
                            "speed");
                EXPECT_NE(revolute->GetJointSpeed(), 0.0f);
                EXPECT_EQ(RevoluteJoint2D_MotorTorque(component, kStep),
                          revolute->GetMotorTorque(1.0f / kStep));
                break;
            }
            case e_prismaticJoint: {
                auto* prismatic = static_cast<b2PrismaticJoint*>(joint);
                ExpectClose(PrismaticJoint2D_Translation(component), prismatic->GetJointTranslation(),
                            "translation");
                ExpectClose(PrismaticJoint2D_Speed(component),
                            prismatic->GetJointSpeed() * kRadiansToAngleUnit, "speed");
                EXPECT_EQ(PrismaticJoint2D_MotorForce(component, kStep),
                          prismatic->GetMotorForce(1.0f / kStep));
                EXPECT_NE(prismatic->GetMotorForce(1.0f / kStep), 0.0f);
                break;
            }
            case e_wheelJoint: {
                auto* wheel = static_cast<b2WheelJoint*>(joint);
                ExpectClose(WheelJoint2D_Translation(component), wheel->GetJointTranslation(), "translation");
                ExpectClose(WheelJoint2D_Angle(component), wheel->GetJointAngle() * kRadiansToAngleUnit,
                            "angle");
                EXPECT_EQ(WheelJoint2D_LinearSpeed(component), wheel->GetJointLinearSpeed());
                EXPECT_EQ(WheelJoint2D_MotorTorque(component, kStep), wheel->GetMotorTorque(1.0f / kStep));
                EXPECT_NE(wheel->GetMotorTorque(1.0f / kStep), 0.0f);
                break;
            }
            case e_weldJoint:
                ExpectClose(Joint2D_ReferenceAngle(component),
                            static_cast<b2WeldJoint*>(joint)->GetReferenceAngle() * kRadiansToAngleUnit,
                            "reference");
                break;
            default:
                break;
        }
    }
}

// Frequency and damping ratio reach Box2D as the stiffness and damping that
// b2LinearStiffness / b2AngularStiffness make of them; the cache keeps them.
TEST_F(JointKindsTest, SpringsReachTheLibraryAsStiffnessAndDamping) {
    // An empty setup is skipped by Attach, so both joints are built from the constructor's values
    // before the setters run.
    auto* spring = Make<SpringDistanceJointComponent2D>({2, 0}, {});
    auto* weld = Make<WeldJointComponent2D>({1, 0}, {});
    SpringDistanceJoint2D_SetFrequency(spring, 4.0f);
    SpringDistanceJoint2D_SetDampingRatio(spring, 0.25f);
    WeldJoint2D_SetFrequency(weld, 6.0f);
    WeldJoint2D_SetDampingRatio(weld, 0.75f);
    EXPECT_EQ(spring->frequency, 4.0f);
    EXPECT_EQ(weld->dampingRatio, 0.75f);
    float stiffness = 0, damping = 0;
    b2Joint* j = spring->joint;
    // The unit box of density 1 has mass 1 and the static body counts as none. So 4 Hz gives a
    // stiffness of (8π)², about 632, and ratio 0.25 a damping of 2 · 0.25 · 8π, about 12.6.
    b2LinearStiffness(stiffness, damping, 4.0f, 0.25f, j->GetBodyA(), j->GetBodyB());
    EXPECT_EQ(static_cast<b2DistanceJoint*>(j)->GetStiffness(), stiffness);
    EXPECT_EQ(static_cast<b2DistanceJoint*>(j)->GetDamping(), damping);
    // Box2D treats a distance joint as a spring only while its minimum and maximum lengths differ,
    // so a spring needs room beyond its rest length.
    EXPECT_GT(static_cast<b2DistanceJoint*>(j)->GetMaxLength(), spring->length);
    j = weld->joint;
    // The angular form uses rotational inertia in place of mass, 1/6 for the unit box: stiffness
    // is (12π)² / 6, about 237, and damping about 9.4.
    b2AngularStiffness(stiffness, damping, 6.0f, 0.75f, j->GetBodyA(), j->GetBodyB());
    EXPECT_EQ(static_cast<b2WeldJoint*>(j)->GetStiffness(), stiffness);
    EXPECT_EQ(static_cast<b2WeldJoint*>(j)->GetDamping(), damping);
    // Frequency 0 holds the length rigidly.
    SpringDistanceJoint2D_SetFrequency(spring, 0.0f);
    EXPECT_EQ(static_cast<b2DistanceJoint*>(spring->joint)->GetMaxLength(), spring->length);
    EXPECT_EQ(static_cast<b2DistanceJoint*>(spring->joint)->GetMinLength(), spring->length);
}

// The expected target is the connected body's position plus the negated linear offset, turned by
// that body's angle less the angular offset. The owner at (3, 1) has no part in it.
TEST_F(JointKindsTest, MotorTargetComesFromTheConnectedBodyOrTheGround) {
    auto* motor = Make<MotorJointComponent2D>({3, 1}, [](auto* j) {
        j->linearOffset = {1.0f, 0.0f};
        j->angularOffset = 90.0f;
    });
    // Connected body at the origin, angle 0.1: θ = 0.1 − π/2, v = (−1, 0).
    const float theta = 0.1f - 90.0f * kAngleUnitToRadians;
    b2Vec2 target{0.0f, 0.0f};
    MotorJoint2D_Target(motor, &target);
    // θ is about -1.471, which puts the target near (-0.0998, 0.995).
    EXPECT_NEAR(target.x, -std::cos(theta), 1e-5f);
    EXPECT_NEAR(target.y, -std::sin(theta), 1e-5f);
    // With the connected body's angle left out, x would be 0, so this bound proves that the 0.1
    // was counted.
    EXPECT_LT(target.x, -0.09f);
    // The offsets read back from the joint, in degrees.
    EXPECT_NEAR(MotorJoint2D_AngularOffset(motor), 90.0f, 1e-4f);
    // An id naming nothing: the ground body at the origin, angle 0.
    motor->connectedBody = -999;
    // The id was written straight to the field, with no setter and no rebuild. The answer still
    // changes, so the body is looked up on each call.
    MotorJoint2D_Target(motor, &target);
    EXPECT_NEAR(target.x, 0.0f, 1e-5f);
    EXPECT_NEAR(target.y, 1.0f, 1e-5f);
}

TEST_F(JointKindsTest, ConnectingTheGroundOrANewBodyRebuildsTheJoint) {
    auto* weld = Make<WeldJointComponent2D>({1, 0}, {});
    const int32_t none = 0;
    // Id 0 names no body, which connects the joint to the world's anchor body. The owner stays
    // body A and the connected side is body B.
    JointComponent2D_SetConnectedBodyEngine(weld, &none);
    ASSERT_NE(weld->joint, nullptr);
    EXPECT_EQ(weld->joint->GetBodyB(), world->anchor);
    BodyComponent2D* other = Body({4, 0}, 0, b2_dynamicBody, -500);
    JointComponent2D_SetConnectedBodyEngine(weld, &other->instanceId);
    // The setter replaced the joint, so a pointer kept from before the call would dangle.
    ASSERT_NE(weld->joint, nullptr);
    EXPECT_EQ(weld->joint->GetBodyB(), other->body);
    // Box2D fixes this flag when a joint is created and offers no setter for it, so a change takes
    // a new joint.
    JointComponent2D_SetFlagEngine(weld, true);
    EXPECT_TRUE(weld->joint->GetCollideConnected());
    // The owner's own body cannot be the other one.
    JointComponent2D_SetConnectedBodyEngine(weld, &none);
    BodyComponent2D* own = JointComponent2D_OwnBody(weld);
    // Make left the owner without an id, so it is registered by hand before the joint can be
    // pointed at it.
    own->instanceId = -600;
    InstanceIdMap_Insert(InstanceIdMap_Get(), own->instanceId, own);
    JointComponent2D_SetConnectedBodyEngine(weld, &own->instanceId);
    // The joint to the ground is gone as well: a refused body leaves the component with no joint
    // at all.
    EXPECT_EQ(weld->joint, nullptr);
}

TEST_F(JointKindsTest, ForwardedSettersKeepTheCacheAndDriveTheJoint) {
    auto* revolute = Make<RevoluteJointComponent2D>({1, 0}, {});
    auto* wheel = Make<WheelJointComponent2D>({0, -1}, {});
    auto* mouse = Make<MouseJointComponent2D>({1, 0}, {});
    // Given high value first on purpose. Box2D requires lower <= upper, so it must receive -30 and
    // 45 in that order, while the cached pair keeps the order it was given in.
    const b2Vec2 limits{45.0f, -30.0f};
    JointSetter_Forward(&RevoluteJoint2D_SetFirstFlagEngine, revolute, true);
    JointSetter_Forward(&RevoluteJoint2D_SetFirstPairEngine, revolute, &limits);
    auto* r = static_cast<b2RevoluteJoint*>(revolute->joint);
    EXPECT_TRUE(r->IsLimitEnabled());
    EXPECT_NEAR(r->GetLowerLimit(), -30.0f * kAngleUnitToRadians, 1e-6f);
    EXPECT_NEAR(r->GetUpperLimit(), 45.0f * kAngleUnitToRadians, 1e-6f);
    EXPECT_EQ(revolute->firstPair.x, 45.0f);
    // x is a speed in degrees per second and y the largest torque: 360 becomes 2π radians per
    // second, and 12 passes through unchanged.
    const b2Vec2 motor{360.0f, 12.0f};
    JointSetter_Forward(&WheelJoint2D_SetFlagEngine, wheel, true);
    JointSetter_Forward(&WheelJoint2D_SetPairEngine, wheel, &motor);
    auto* w = static_cast<b2WheelJoint*>(wheel->joint);
    EXPECT_TRUE(w->IsMotorEnabled());
    EXPECT_NEAR(w->GetMotorSpeed(), 2.0f * b2_pi, 1e-5f);
    EXPECT_EQ(w->GetMaxMotorTorque(), 12.0f);
    const b2Vec2 target{5.0f, 6.0f};
    JointSetter_Forward(&MouseJoint2D_SetForwardedEngine, mouse, &target);
    EXPECT_EQ(static_cast<b2MouseJoint*>(mouse->joint)->GetTarget().x, 5.0f);
    EXPECT_EQ(mouse->target.y, 6.0f);
    // The mouse joint's point is set as point A is; the rebuilt joint keeps the target.
    const b2Vec2 grip{0.25f, 0.25f};
    JointComponent2D_SetPointA(mouse, &grip);
    EXPECT_EQ(mouse->point.x, 0.25f);
    ASSERT_NE(mouse->joint, nullptr);
    EXPECT_EQ(static_cast<b2MouseJoint*>(mouse->joint)->GetTarget().x, 5.0f);
    // Code that works on point B through the shared accessor reads and writes the mouse joint's
    // target.
    EXPECT_EQ(mouse->PointB(), &mouse->target);
}

}  // namespace
}  // namespace orrery
