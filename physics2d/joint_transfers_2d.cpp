/*
 * Lists, once per joint kind, the fields that are stored and their order, for whatever transfer
 * type T is plugged in. A kind's function first calls the shared one below it, so the data runs
 * from base component to joint, then to the anchors where the kind has them, then to its own
 * settings. The order of the calls is the stored layout, so moving, adding or dropping one changes
 * the format. These functions only move fields and build no library joint.
 */
#include "physics2d/joint_transfers_2d.h"

#include "physics2d/vector_transfer_2d.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

// The version is written once, here, and the kinds add none of their own. A change to one kind's
// layout therefore shares this number with the others.
template <class T>
void JointComponent2D_Transfer(JointComponent2D& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kJointComponent2DVersion);
    // Marked as an object reference rather than a plain integer, so a back end can tell the id
    // from ordinary numbers.
    t.template FieldOf<ValueKind::ObjectRef>("connectedBody", c.connectedBody);
    t.Field("baseValueA", c.baseValueA);
    t.Field("baseValueB", c.baseValueB);
    t.Field("baseMode", c.baseMode);
    t.Bool("collideConnected", c.collideConnected);
    // Flags take one byte each, and Align pads to a multiple of four: one flag is followed by
    // three bytes of padding, three flags by one.
    t.Align();
}

template <class T>
void TwoAnchorJointComponent2D_Transfer(TwoAnchorJointComponent2D& c, T& t) {
    JointComponent2D_Transfer(c, t);
    Vector2_Field(t, "pointA", c.pointA);
    Vector2_Field(t, "pointB", c.pointB);
    t.Bool("anchorFlag", c.anchorFlag);
    t.Align();
}

template <class T>
void SpringDistanceJointComponent2D_Transfer(SpringDistanceJointComponent2D& c, T& t) {
    TwoAnchorJointComponent2D_Transfer(c, t);
    t.Field("length", c.length);
    t.Field("dampingRatio", c.dampingRatio);
    t.Field("frequency", c.frequency);
    t.Bool("plainFlag", c.plainFlag);
    t.Align();
}

template <class T>
void RebuildFlagJointComponent2D_Transfer(RebuildFlagJointComponent2D& c, T& t) {
    TwoAnchorJointComponent2D_Transfer(c, t);
    // Adjacent flags share one padded group, here two flag bytes and two of padding, so that value
    // starts aligned.
    t.Bool("rebuildFlag", c.rebuildFlag);
    t.Bool("plainFlag", c.plainFlag);
    t.Align();
    t.Field("value", c.value);
}

template <class T>
void FrictionJointComponent2D_Transfer(FrictionJointComponent2D& c, T& t) {
    TwoAnchorJointComponent2D_Transfer(c, t);
    t.Field("maxForce", c.maxForce);
    t.Field("maxTorque", c.maxTorque);
}

template <class T>
void RevoluteJointComponent2D_Transfer(RevoluteJointComponent2D& c, T& t) {
    TwoAnchorJointComponent2D_Transfer(c, t);
    // The second pair comes before the flags and the first pair after them. The stored order
    // counts, not the names.
    Vector2_Field(t, "secondPair", c.secondPair);
    t.Bool("mirroredFlag", c.mirroredFlag);
    t.Bool("firstFlag", c.firstFlag);
    t.Bool("secondFlag", c.secondFlag);
    t.Align();
    Vector2_Field(t, "firstPair", c.firstPair);
}

template <class T>
void MotorJointComponent2D_Transfer(MotorJointComponent2D& c, T& t) {
    // This kind stores no anchors, so it goes straight to the joint's shared fields.
    JointComponent2D_Transfer(c, t);
    t.Field("maxForce", c.maxForce);
    t.Field("maxTorque", c.maxTorque);
    t.Field("correctionFactor", c.correctionFactor);
    Vector2_Field(t, "linearOffset", c.linearOffset);
    t.Field("angularOffset", c.angularOffset);
    t.Bool("plainFlag", c.plainFlag);
    t.Align();
}

template <class T>
void PrismaticJointComponent2D_Transfer(PrismaticJointComponent2D& c, T& t) {
    TwoAnchorJointComponent2D_Transfer(c, t);
    t.Field("rebuildValue", c.rebuildValue);
    Vector2_Field(t, "firstPair", c.firstPair);
    Vector2_Field(t, "secondPair", c.secondPair);
    t.Bool("firstFlag", c.firstFlag);
    t.Bool("secondFlag", c.secondFlag);
    t.Bool("thirdFlag", c.thirdFlag);
    t.Align();
}

template <class T>
void MouseJointComponent2D_Transfer(MouseJointComponent2D& c, T& t) {
    JointComponent2D_Transfer(c, t);
    // The mouse joint skips the anchor function too and stores its two points under names of their
    // own.
    Vector2_Field(t, "point", c.point);
    Vector2_Field(t, "target", c.target);
    t.Field("maxForce", c.maxForce);
    t.Field("dampingRatio", c.dampingRatio);
    t.Field("frequency", c.frequency);
    t.Bool("plainFlag", c.plainFlag);
    t.Align();
}

template <class T>
void WeldJointComponent2D_Transfer(WeldJointComponent2D& c, T& t) {
    TwoAnchorJointComponent2D_Transfer(c, t);
    t.Field("dampingRatio", c.dampingRatio);
    t.Field("frequency", c.frequency);
}

template <class T>
void WheelJointComponent2D_Transfer(WheelJointComponent2D& c, T& t) {
    TwoAnchorJointComponent2D_Transfer(c, t);
    WheelSuspension2D& r = c.record;
    // The suspension settings are stored as a nested struct, so a back end that keeps names can
    // group the three fields under "record".
    t.Struct("record", "WheelSuspension2D", r, [&] {
        t.Field("frequency", r.frequency);
        t.Field("dampingRatio", r.dampingRatio);
        t.Field("axisAngle", r.axisAngle);
    });
    t.Bool("motorFlag", c.motorFlag);
    t.Align();
    Vector2_Field(t, "motorPair", c.motorPair);
}

// The templates are defined in this file alone, so other files can link just the kinds
// instantiated here. A new kind needs its own line.
ORRERY_INSTANTIATE_TRANSFER(SpringDistanceJointComponent2D, SpringDistanceJointComponent2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(RebuildFlagJointComponent2D, RebuildFlagJointComponent2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(FrictionJointComponent2D, FrictionJointComponent2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(RevoluteJointComponent2D, RevoluteJointComponent2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(MotorJointComponent2D, MotorJointComponent2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(PrismaticJointComponent2D, PrismaticJointComponent2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(MouseJointComponent2D, MouseJointComponent2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(WeldJointComponent2D, WeldJointComponent2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(WheelJointComponent2D, WheelJointComponent2D_Transfer);

}  // namespace orrery
