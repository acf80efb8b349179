/*
 * Connects script names to the 2D joint components, mostly through one table and a few written-out
 * bodies. Each call arrives with the component pointer. Getters read a field through FieldGetter
 * or RecordGetter, or call an engine function through ForwardingStub; setters lead to an engine
 * setter. A function that already suits the script boundary needs only the stub, while bool
 * arguments go through FlagSetter or PlainFlagSetter, which accept a byte. Bodies are written out
 * where something must be translated or chosen, such as a body object into its id or a null anchor
 * into a default.
 */
#include "bindings/physics2d/joint_components_2d_script.h"

#include <cstdint>

#include "physics2d/body_component_2d.h"
#include "physics2d/joint_kinds_2d.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// Entry points receive the native component itself; bools arrive as a byte
// and reach the component as 0 or 1.

// The engine's flag setter, given the script's byte as a bool.
template <auto kSetter>
struct FlagArgument;
// Matches only setters of the form void (Kind*, bool) and deduces Kind from them, so the table
// need not spell out the component type. The primary template has no definition: a setter with
// another argument or a return value stops the build at its table entry instead of being called
// through the wrong signature.
template <class Kind, void (*kSetter)(Kind*, bool)>
struct FlagArgument<kSetter> {
    // The parameter is a byte because a C++ bool holding anything but 0 or 1 is undefined to read;
    // it becomes a proper bool before the setter sees it.
    static void Set(Kind* c, uint8_t value) { kSetter(c, Script_BoolArgument(value)); }
};
// A reference to the static function, so taking its address in the table yields an ordinary
// function pointer that accepts the component and a byte.
template <auto kSetter>
inline constexpr auto& FlagSetter = FlagArgument<kSetter>::Set;

// A flag byte of the kind stored and notified (the Plain setter), nothing
// rebuilt.
template <auto kField>
struct PlainFlag;
// Kind comes from the member pointer, which names the class that declares the field. Only uint8_t
// fields match, so a bool or a wider field fails to compile, and each field gets its own Set with
// the member fixed at compile time.
template <class Kind, uint8_t Kind::*kField>
struct PlainFlag<kField> {
    static void Set(Kind* c, uint8_t value) {
        // The field is not assigned directly, because the store and its notification belong
        // together in JointSetter_Plain. A flag that needs more than that takes FlagSetter with
        // its own engine setter. RebuildFlagJointComponent2D has one of each: plainFlag comes
        // here, rebuildFlag goes to RebuildFlagJoint2D_SetRebuildFlag.
        JointSetter_Plain(c, kField, JointFlag(Script_BoolArgument(value)));
    }
};
// The counterpart of FlagSetter, keyed by a field instead of a setter function.
template <auto kField>
inline constexpr auto& PlainFlagSetter = PlainFlag<kField>::Set;

// Every kind.
ScriptObject* JointComponent2D_GetOwnBody(JointComponent2D* c) {
    // OwnBody yields the engine's side of the body; ObjectResult turns it into the object a script
    // can hold.
    return ObjectResult(JointComponent2D_OwnBody(c));
}
void JointComponent2D_SetConnectedBody(JointComponent2D* c, EngineObject* body) {
    // The connected body is passed on as an instance id, not as a pointer. A null body becomes id
    // 0, so clearing the connection is an ordinary call and needs no separate path; a body whose
    // instanceId is 42 is passed as 42.
    const int32_t id = body != nullptr ? body->instanceId : 0;
    // The setter takes the id by address, and id is a local, so that pointer is good only until
    // this call returns.
    JointComponent2D_SetConnectedBodyEngine(c, &id);
}
void JointComponent2D_SetBaseValueA(JointComponent2D* c, float value) {
    // Both base values share one setter, and the member pointer says which field is meant. A
    // change to how a base value is stored is thus made once, in JointSetter_BaseValue.
    JointSetter_BaseValue(c, &JointComponent2D::baseValueA, value);
}
void JointComponent2D_SetBaseValueB(JointComponent2D* c, float value) {
    // The two setters differ in this member pointer alone. The compiler cannot catch a mix-up, as
    // either field fits the same parameter.
    JointSetter_BaseValue(c, &JointComponent2D::baseValueB, value);
}

// Two anchors, and the mouse joint's point and target through the same
// accessors.
void TwoAnchorJointComponent2D_GetPointA(JointComponent2D* c, b2Vec2* out) {
    // PointA may answer null, and the default vector is written then. Both paths therefore set
    // out, which matters because b2Vec2's default constructor leaves its members unset. The point
    // is copied at once and the pointer is not kept.
    const b2Vec2* point = c->PointA();
    *out = point != nullptr ? *point : DefaultVector2;
}
void TwoAnchorJointComponent2D_GetPointB(JointComponent2D* c, b2Vec2* out) {
    // Point B has its own null test, so one missing point does not affect the other. The table
    // pairs the point A getter with a setter, but has no SetPointB entry.
    const b2Vec2* point = c->PointB();
    *out = point != nullptr ? *point : DefaultVector2;
}

// Each entry point in the table, over its shape, unless it has a body above.
const BindingEntry kBindings[] = {
    // Every kind.
    ORRERY_ENTRY_POINT(JointComponent2D_GetOwnBody),
    ORRERY_ENTRY_POINT(JointComponent2D_SetConnectedBody),
    Binding("JointComponent2D_SetFlag", &FlagSetter<&JointComponent2D_SetFlagEngine>),
    ORRERY_ENTRY_POINT(JointComponent2D_SetBaseValueA),
    ORRERY_ENTRY_POINT(JointComponent2D_SetBaseValueB),
    Binding("JointComponent2D_SetBaseMode", &ForwardingStub<&JointSetter_BaseMode>::Call),
    Binding("JointComponent2D_GetReactionForce", &ForwardingStub<&JointComponent2D_ReactionForce>::Call),
    Binding("JointComponent2D_GetReactionTorque", &ForwardingStub<&JointComponent2D_ReactionTorque>::Call),
    Binding("JointComponent2D_GetReactionForceForStep",
            &ForwardingStub<&JointComponent2D_ReactionForceForStep>::Call),
    Binding("JointComponent2D_GetReactionTorqueForStep",
            &ForwardingStub<&JointComponent2D_ReactionTorqueForStep>::Call),
    // Two anchors.
    ORRERY_ENTRY_POINT(TwoAnchorJointComponent2D_GetPointA),
    Binding("TwoAnchorJointComponent2D_SetPointA", &ForwardingStub<&JointComponent2D_SetPointA>::Call),
    ORRERY_ENTRY_POINT(TwoAnchorJointComponent2D_GetPointB),
    Binding("TwoAnchorJointComponent2D_GetAnchorFlag",
            &FieldGetter<&TwoAnchorJointComponent2D::anchorFlag, bool>),
    Binding("TwoAnchorJointComponent2D_SetAnchorFlag", &FlagSetter<&TwoAnchorJoint2D_SetAnchorFlag>),
    // Spring distance.
    Binding("SpringDistanceJointComponent2D_SetLength",
            &ForwardingStub<&SpringDistanceJoint2D_SetLength>::Call),
    Binding("SpringDistanceJointComponent2D_SetDampingRatio",
            &ForwardingStub<&SpringDistanceJoint2D_SetDampingRatio>::Call),
    Binding("SpringDistanceJointComponent2D_GetFrequency",
            &FieldGetter<&SpringDistanceJointComponent2D::frequency>),
    Binding("SpringDistanceJointComponent2D_SetFrequency",
            &ForwardingStub<&SpringDistanceJoint2D_SetFrequency>::Call),
    Binding("SpringDistanceJointComponent2D_GetPlainFlag",
            &FieldGetter<&SpringDistanceJointComponent2D::plainFlag, bool>),
    Binding("SpringDistanceJointComponent2D_SetPlainFlag",
            &PlainFlagSetter<&SpringDistanceJointComponent2D::plainFlag>),
    // Rebuild flag.
    Binding("RebuildFlagJointComponent2D_GetPlainFlag",
            &FieldGetter<&RebuildFlagJointComponent2D::plainFlag, bool>),
    Binding("RebuildFlagJointComponent2D_SetPlainFlag",
            &PlainFlagSetter<&RebuildFlagJointComponent2D::plainFlag>),
    Binding("RebuildFlagJointComponent2D_SetValue",
            &ForwardingStub<&RebuildFlagJoint2D_SetValueEngine>::Call),
    Binding("RebuildFlagJointComponent2D_GetRebuildFlag",
            &FieldGetter<&RebuildFlagJointComponent2D::rebuildFlag, bool>),
    Binding("RebuildFlagJointComponent2D_SetRebuildFlag", &FlagSetter<&RebuildFlagJoint2D_SetRebuildFlag>),
    // Friction.
    Binding("FrictionJointComponent2D_SetMaxForce", &ForwardingStub<&FrictionJoint2D_SetMaxForce>::Call),
    Binding("FrictionJointComponent2D_SetMaxTorque", &ForwardingStub<&FrictionJoint2D_SetMaxTorque>::Call),
    // Revolute.
    Binding("RevoluteJointComponent2D_SetFirstFlag", &FlagSetter<&RevoluteJoint2D_SetFirstFlagEngine>),
    Binding("RevoluteJointComponent2D_SetSecondFlag", &FlagSetter<&RevoluteJoint2D_SetSecondFlagEngine>),
    Binding("RevoluteJointComponent2D_SetMirroredFlag", &FlagSetter<&RevoluteJoint2D_SetMirroredFlag>),
    Binding("RevoluteJointComponent2D_SetFirstPair",
            &ForwardingStub<&RevoluteJoint2D_SetFirstPairEngine>::Call),
    Binding("RevoluteJointComponent2D_GetSecondPair", &RecordGetter<&RevoluteJointComponent2D::secondPair>),
    Binding("RevoluteJointComponent2D_SetSecondPair",
            &ForwardingStub<&RevoluteJoint2D_SetSecondPairEngine>::Call),
    Binding("RevoluteJointComponent2D_GetLimitState", &ForwardingStub<&RevoluteJoint2D_LimitState>::Call),
    Binding("RevoluteJointComponent2D_GetReferenceAngle", &ForwardingStub<&Joint2D_ReferenceAngle>::Call),
    Binding("JointComponent2D_GetJointAngle", &ForwardingStub<&RevoluteJoint2D_Angle>::Call),
    Binding("JointComponent2D_GetJointSpeed", &ForwardingStub<&RevoluteJoint2D_Speed>::Call),
    Binding("RevoluteJointComponent2D_GetMotorTorque", &ForwardingStub<&RevoluteJoint2D_MotorTorque>::Call),
    // Motor.
    Binding("MotorJointComponent2D_SetMaxForce", &ForwardingStub<&MotorJoint2D_SetMaxForce>::Call),
    Binding("MotorJointComponent2D_SetMaxTorque", &ForwardingStub<&MotorJoint2D_SetMaxTorque>::Call),
    Binding("MotorJointComponent2D_SetCorrectionFactor",
            &ForwardingStub<&MotorJoint2D_SetCorrectionFactor>::Call),
    Binding("MotorJointComponent2D_SetPlainFlag", &PlainFlagSetter<&MotorJointComponent2D::plainFlag>),
    Binding("MotorJointComponent2D_GetLinearOffset", &ForwardingStub<&MotorJoint2D_LinearOffset>::Call),
    Binding("MotorJointComponent2D_SetLinearOffset",
            &ForwardingStub<&MotorJoint2D_SetLinearOffsetEngine>::Call),
    Binding("MotorJointComponent2D_GetAngularOffset", &ForwardingStub<&MotorJoint2D_AngularOffset>::Call),
    Binding("MotorJointComponent2D_SetAngularOffset",
            &ForwardingStub<&MotorJoint2D_SetAngularOffsetEngine>::Call),
    Binding("MotorJointComponent2D_GetTarget", &ForwardingStub<&MotorJoint2D_Target>::Call),
    // Prismatic.
    Binding("PrismaticJointComponent2D_GetThirdFlag",
            &FieldGetter<&PrismaticJointComponent2D::thirdFlag, bool>),
    Binding("PrismaticJointComponent2D_SetThirdFlag",
            &PlainFlagSetter<&PrismaticJointComponent2D::thirdFlag>),
    Binding("PrismaticJointComponent2D_SetRebuildValue",
            &ForwardingStub<&PrismaticJoint2D_SetRebuildValue>::Call),
    Binding("PrismaticJointComponent2D_GetFirstFlag",
            &FieldGetter<&PrismaticJointComponent2D::firstFlag, bool>),
    Binding("PrismaticJointComponent2D_SetFirstFlag", &FlagSetter<&PrismaticJoint2D_SetFirstFlagEngine>),
    Binding("PrismaticJointComponent2D_GetSecondFlag",
            &FieldGetter<&PrismaticJointComponent2D::secondFlag, bool>),
    Binding("PrismaticJointComponent2D_SetSecondFlag", &FlagSetter<&PrismaticJoint2D_SetSecondFlagEngine>),
    Binding("PrismaticJointComponent2D_GetFirstPair", &RecordGetter<&PrismaticJointComponent2D::firstPair>),
    Binding("PrismaticJointComponent2D_SetFirstPair",
            &ForwardingStub<&PrismaticJoint2D_SetFirstPairEngine>::Call),
    Binding("PrismaticJointComponent2D_GetSecondPair", &RecordGetter<&PrismaticJointComponent2D::secondPair>),
    Binding("PrismaticJointComponent2D_SetSecondPair",
            &ForwardingStub<&PrismaticJoint2D_SetSecondPairEngine>::Call),
    Binding("PrismaticJointComponent2D_GetLimitState", &ForwardingStub<&PrismaticJoint2D_LimitState>::Call),
    Binding("PrismaticJointComponent2D_GetReferenceAngle", &ForwardingStub<&Joint2D_ReferenceAngle>::Call),
    Binding("JointComponent2D_GetJointTranslation", &ForwardingStub<&PrismaticJoint2D_Translation>::Call),
    Binding("PrismaticJointComponent2D_GetJointSpeed", &ForwardingStub<&PrismaticJoint2D_Speed>::Call),
    Binding("PrismaticJointComponent2D_GetMotorForce", &ForwardingStub<&PrismaticJoint2D_MotorForce>::Call),
    // Mouse.
    Binding("MouseJointComponent2D_SetForwarded", &ForwardingStub<&MouseJoint2D_SetForwardedEngine>::Call),
    Binding("MouseJointComponent2D_SetPlainFlag", &PlainFlagSetter<&MouseJointComponent2D::plainFlag>),
    Binding("MouseJointComponent2D_SetMaxForce", &ForwardingStub<&MouseJoint2D_SetMaxForce>::Call),
    Binding("MouseJointComponent2D_SetDampingRatio", &ForwardingStub<&MouseJoint2D_SetDampingRatio>::Call),
    Binding("MouseJointComponent2D_SetFrequency", &ForwardingStub<&MouseJoint2D_SetFrequency>::Call),
    // Weld.
    Binding("WeldJointComponent2D_SetDampingRatio", &ForwardingStub<&WeldJoint2D_SetDampingRatio>::Call),
    Binding("WeldJointComponent2D_SetFrequency", &ForwardingStub<&WeldJoint2D_SetFrequency>::Call),
    Binding("WeldJointComponent2D_GetReferenceAngle", &ForwardingStub<&Joint2D_ReferenceAngle>::Call),
    // Wheel.
    Binding("WheelJointComponent2D_GetRecord", &RecordGetter<&WheelJointComponent2D::record>),
    Binding("WheelJointComponent2D_SetRecord", &ForwardingStub<&WheelJoint2D_SetRecord>::Call),
    Binding("WheelJointComponent2D_SetFlag", &FlagSetter<&WheelJoint2D_SetFlagEngine>),
    Binding("WheelJointComponent2D_SetPair", &ForwardingStub<&WheelJoint2D_SetPairEngine>::Call),
    Binding("WheelJointComponent2D_GetJointTranslation", &ForwardingStub<&WheelJoint2D_Translation>::Call),
    Binding("WheelJointComponent2D_GetLinearSpeed", &ForwardingStub<&WheelJoint2D_LinearSpeed>::Call),
    Binding("WheelJointComponent2D_GetJointAngle", &ForwardingStub<&WheelJoint2D_Angle>::Call),
    Binding("WheelJointComponent2D_GetMotorTorque", &ForwardingStub<&WheelJoint2D_MotorTorque>::Call),
};

}  // namespace

// The array has static storage, so a table that refers to it stays valid for the whole run. Script
// names and engine functions do not match one to one: the revolute, prismatic and weld
// GetReferenceAngle entries share Joint2D_ReferenceAngle. Under the general JointComponent2D
// prefix, GetJointAngle and GetJointSpeed lead to revolute functions and GetJointTranslation to
// the prismatic one, so those three do not serve every kind.
BindingTable JointComponents2DScript_Bindings() { return kBindings; }

// Registers the same array that JointComponents2DScript_Bindings returns, so a new entry reaches
// both callers that walk the table and the registered set.
void JointComponents2DScript_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
