// The 2D joint kinds' stored forms over the round-trip suite: the joint's
// shared fields, the anchors and each kind's own settings survive every back
// end, the same bytes are written again, and a cut stream fails cleanly.
#include "physics2d/joint_transfers_2d.h"

#include "serialize/transfer/transfer_round_trip_suite.h"

namespace orrery {
namespace {

// Shared by the create and destroy helpers of each kind, which must be given the same value.
constexpr uint16_t kLabel = 58;

// Sets the shared fields to values other than zero, so that a field the transfer drops shows up as
// a difference. The fractions are exact in binary, which lets the results be compared with plain
// equality.
void FillJoint(JointComponent2D& j) {
    j.connectedBody = 41;
    j.baseValueA = 2.5f;
    j.baseValueB = 0.125f;
    j.baseMode = 3;
    j.collideConnected = 1;
    // The accessors return null for a kind that lacks the point. For the mouse joint they lead to
    // its own point and target, which is why its FillOwn leaves those two out.
    if (b2Vec2* a = j.PointA()) *a = {1.5f, -0.5f};
    if (b2Vec2* b = j.PointB()) *b = {-3.0f, 4.0f};
    // The anchor flag exists only in kinds derived from the two-anchor class. For the others the
    // cast gives null and the step is skipped.
    if (auto* two = dynamic_cast<TwoAnchorJointComponent2D*>(&j)) two->anchorFlag = 1;
}

void ExpectSameJoint(const JointComponent2D& a, const JointComponent2D& b) {
    testing::ExpectSameMembers(a, b, &JointComponent2D::owner, &JointComponent2D::connectedBody,
                               &JointComponent2D::baseValueA, &JointComponent2D::baseValueB,
                               &JointComponent2D::baseMode, &JointComponent2D::collideConnected);
    // The point accessors are not const, so the const is cast away to call them. The objects are
    // only read.
    auto& x = const_cast<JointComponent2D&>(a);
    auto& y = const_cast<JointComponent2D&>(b);
    // Both accessors go through the same checks by way of pointers to member functions.
    for (auto point : {&JointComponent2D::PointA, &JointComponent2D::PointB}) {
        const b2Vec2* p = (x.*point)();
        const b2Vec2* q = (y.*point)();
        // Either both objects have the point or neither does. The assertion has to stop the
        // function here, since q is dereferenced below after testing p alone.
        ASSERT_EQ(p == nullptr, q == nullptr);
        if (p != nullptr) {
            EXPECT_EQ(p->x, q->x);
            EXPECT_EQ(p->y, q->y);
        }
    }
    if (auto* two = dynamic_cast<const TwoAnchorJointComponent2D*>(&a)) {
        // The pointer cast on a may fail quietly, but the reference cast on b throws if b is of
        // another kind, so a mismatch cannot pass unnoticed.
        EXPECT_EQ(two->anchorFlag, dynamic_cast<const TwoAnchorJointComponent2D&>(b).anchorFlag);
    }
}

// Makes the suite's adapter for one kind. The transfer is a function template and cannot be passed
// by its bare name, so a lambda without captures wraps it and its type is passed. Fill and
// ExpectEqual do the shared joint part first, then call FillOwn and ExpectOwn, which are only
// declared here and must be defined below for each kind.
#define JOINT_ROUND_TRIP(Kind, padding)                                                                          \
    const char* const k##Kind##Name = #Kind;                                                              \
    struct Kind##RoundTrip                                                                                \
        : testing::OneTransferMembers<Kind, k##Kind##Name,                                                \
                                      decltype([](auto& o, auto& t) { Kind##_Transfer(o, t); })> {        \
        static Object* Create() { return testing::RoundTripPlacedObject<Kind, kLabel>::Create(); }        \
        static void Destroy(Object* o) { testing::RoundTripPlacedObject<Kind, kLabel>::Destroy(o); }      \
        static void Fill(Object& o) {                                                                     \
            FillJoint(o);                                                                                 \
            FillOwn(o);                                                                                   \
        }                                                                                                 \
        static void ExpectEqual(const Object& a, const Object& b) {                                       \
            ExpectSameJoint(a, b);                                                                        \
            ExpectOwn(a, b);                                                                              \
        }                                                                                                 \
        static void FillOwn(Object& o);                                                                   \
        static void ExpectOwn(const Object& a, const Object& b);                                          \
        static constexpr size_t kTrailingPadding = padding;  /* after a closing flag byte */             \
    };

// The number is the padding at the very end of the stored form. One closing flag leaves 3 bytes
// and the prismatic joint's three flags leave 1. It is 0 where another field follows the flags, as
// in the revolute joint, or where the form ends in floats, as in the weld joint. Changing a kind's
// last fields means changing its number.
JOINT_ROUND_TRIP(SpringDistanceJointComponent2D, 3)
JOINT_ROUND_TRIP(RebuildFlagJointComponent2D, 0)
JOINT_ROUND_TRIP(FrictionJointComponent2D, 0)
JOINT_ROUND_TRIP(RevoluteJointComponent2D, 0)
JOINT_ROUND_TRIP(MotorJointComponent2D, 3)
JOINT_ROUND_TRIP(PrismaticJointComponent2D, 1)
JOINT_ROUND_TRIP(MouseJointComponent2D, 3)
JOINT_ROUND_TRIP(WeldJointComponent2D, 0)
JOINT_ROUND_TRIP(WheelJointComponent2D, 0)
#undef JOINT_ROUND_TRIP

using testing::ExpectSameMembers;

// The three floats all differ, so two fields swapped between writing and reading would be noticed.
void SpringDistanceJointComponent2DRoundTrip::FillOwn(Object& o) {
    o.length = 2.0f;
    o.dampingRatio = 0.5f;
    o.frequency = 3.0f;
    o.plainFlag = 1;
}
void SpringDistanceJointComponent2DRoundTrip::ExpectOwn(const Object& a, const Object& b) {
    ExpectSameMembers(a, b, &Object::length, &Object::dampingRatio, &Object::frequency, &Object::plainFlag);
}
void RebuildFlagJointComponent2DRoundTrip::FillOwn(Object& o) {
    o.rebuildFlag = 1;
    o.plainFlag = 1;
    // Follows the two flags and their padding, so a wrong alignment would read this value from the
    // wrong bytes.
    o.value = 0.25f;
}
void RebuildFlagJointComponent2DRoundTrip::ExpectOwn(const Object& a, const Object& b) {
    ExpectSameMembers(a, b, &Object::rebuildFlag, &Object::plainFlag, &Object::value);
}
void FrictionJointComponent2DRoundTrip::FillOwn(Object& o) {
    o.maxForce = 7.0f;
    o.maxTorque = 9.5f;
}
void FrictionJointComponent2DRoundTrip::ExpectOwn(const Object& a, const Object& b) {
    ExpectSameMembers(a, b, &Object::maxForce, &Object::maxTorque);
}
void RevoluteJointComponent2DRoundTrip::FillOwn(Object& o) {
    o.secondPair = {10.0f, 20.0f};
    o.mirroredFlag = 1;
    o.firstFlag = 1;
    o.secondFlag = 1;
    // Stored after the flags, so it also shows whether their padding was skipped properly. The
    // negative half checks that the sign survives.
    o.firstPair = {-45.0f, 45.0f};
}
void RevoluteJointComponent2DRoundTrip::ExpectOwn(const Object& a, const Object& b) {
    ExpectSameMembers(a, b, &Object::secondPair, &Object::mirroredFlag, &Object::firstFlag, &Object::secondFlag,
                      &Object::firstPair);
}
void MotorJointComponent2DRoundTrip::FillOwn(Object& o) {
    o.maxForce = 4.0f;
    o.maxTorque = 6.0f;
    o.correctionFactor = 0.75f;
    o.linearOffset = {0.5f, 1.5f};
    o.angularOffset = 30.0f;
    o.plainFlag = 1;
}
void MotorJointComponent2DRoundTrip::ExpectOwn(const Object& a, const Object& b) {
    ExpectSameMembers(a, b, &Object::maxForce, &Object::maxTorque, &Object::correctionFactor, &Object::linearOffset,
                      &Object::angularOffset, &Object::plainFlag);
}
void PrismaticJointComponent2DRoundTrip::FillOwn(Object& o) {
    o.rebuildValue = 12.0f;
    // Four different numbers across the two pairs expose swapped pairs as well as swapped
    // components.
    o.firstPair = {1.0f, 2.0f};
    o.secondPair = {3.0f, 4.0f};
    o.firstFlag = 1;
    o.secondFlag = 1;
    o.thirdFlag = 1;
}
void PrismaticJointComponent2DRoundTrip::ExpectOwn(const Object& a, const Object& b) {
    ExpectSameMembers(a, b, &Object::rebuildValue, &Object::firstPair, &Object::secondPair, &Object::firstFlag,
                      &Object::secondFlag, &Object::thirdFlag);
}
// Point and target were already filled by FillJoint through the accessors, and ExpectSameJoint
// compares them.
void MouseJointComponent2DRoundTrip::FillOwn(Object& o) {
    o.maxForce = 250.0f;
    o.dampingRatio = 0.25f;
    o.frequency = 8.0f;
    o.plainFlag = 1;
}
void MouseJointComponent2DRoundTrip::ExpectOwn(const Object& a, const Object& b) {
    ExpectSameMembers(a, b, &Object::maxForce, &Object::dampingRatio, &Object::frequency, &Object::plainFlag);
}
void WeldJointComponent2DRoundTrip::FillOwn(Object& o) {
    o.dampingRatio = 0.125f;
    o.frequency = 2.0f;
}
void WeldJointComponent2DRoundTrip::ExpectOwn(const Object& a, const Object& b) {
    ExpectSameMembers(a, b, &Object::dampingRatio, &Object::frequency);
}
void WheelJointComponent2DRoundTrip::FillOwn(Object& o) {
    // Three different values, so a mix-up inside the nested struct is visible.
    o.record = {4.0f, 0.5f, 45.0f};
    o.motorFlag = 1;
    o.motorPair = {100.0f, 5.0f};
}
void WheelJointComponent2DRoundTrip::ExpectOwn(const Object& a, const Object& b) {
    // The suspension record is compared as a single member, not field by field.
    ExpectSameMembers(a, b, &Object::record, &Object::motorFlag, &Object::motorPair);
}

}  // namespace
}  // namespace orrery

namespace orrery::testing {
using JointRoundTrips2D =
    ::testing::Types<SpringDistanceJointComponent2DRoundTrip, RebuildFlagJointComponent2DRoundTrip,
                     FrictionJointComponent2DRoundTrip, RevoluteJointComponent2DRoundTrip,
                     MotorJointComponent2DRoundTrip, PrismaticJointComponent2DRoundTrip,
                     MouseJointComponent2DRoundTrip, WeldJointComponent2DRoundTrip, WheelJointComponent2DRoundTrip>;
// Runs the whole round-trip suite once for each type in the list. An adapter missing from the list
// compiles but is never tested, so a new kind needs its macro line, its two functions and an entry
// above.
INSTANTIATE_TYPED_TEST_SUITE_P(Joints2D, TransferRoundTrip, JointRoundTrips2D);
}  // namespace orrery::testing
