#include "bindings/physics2d/joint_components_2d_script.h"

#include <cstdint>

#include "physics2d/body_component_2d.h"
#include "physics2d/joint_kinds_2d.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// Entry points receive the native component itself; bools arrive as a byte
// and reach the component as 0 or 1.

// Every kind.
ScriptObject* JointComponent2D_GetOwnBody(JointComponent2D* c) {
    return ObjectResult(JointComponent2D_OwnBody(c));
}
void JointComponent2D_SetConnectedBody(JointComponent2D* c, EngineObject* body) {
    const int32_t id = body != nullptr ? body->instanceId : 0;
    JointComponent2D_SetConnectedBodyEngine(c, &id);
}
void JointComponent2D_SetFlag(JointComponent2D* c, uint8_t value) {
    JointComponent2D_SetFlagEngine(c, Script_BoolArgument(value));
}
void JointComponent2D_SetBaseValueA(JointComponent2D* c, float value) {
    JointSetter_BaseValue(c, &JointComponent2D::baseValueA, value);
}
void JointComponent2D_SetBaseValueB(JointComponent2D* c, float value) {
    JointSetter_BaseValue(c, &JointComponent2D::baseValueB, value);
}
inline constexpr auto& JointComponent2D_SetBaseMode = ForwardingStub<&JointSetter_BaseMode>::Call;
inline constexpr auto& JointComponent2D_GetReactionForce =
    ForwardingStub<&JointComponent2D_ReactionForce>::Call;
inline constexpr auto& JointComponent2D_GetReactionTorque =
    ForwardingStub<&JointComponent2D_ReactionTorque>::Call;
inline constexpr auto& JointComponent2D_GetReactionForceForStep =
    ForwardingStub<&JointComponent2D_ReactionForceForStep>::Call;
inline constexpr auto& JointComponent2D_GetReactionTorqueForStep =
    ForwardingStub<&JointComponent2D_ReactionTorqueForStep>::Call;

// Two anchors, and the mouse joint's point and target through the same
// accessors.
void TwoAnchorJointComponent2D_GetPointA(JointComponent2D* c, b2Vec2* out) {
    const b2Vec2* point = c->PointA();
    *out = point != nullptr ? *point : DefaultVector2;
}
inline constexpr auto& TwoAnchorJointComponent2D_SetPointA =
    ForwardingStub<&JointComponent2D_SetPointA>::Call;
void TwoAnchorJointComponent2D_GetPointB(JointComponent2D* c, b2Vec2* out) {
    const b2Vec2* point = c->PointB();
    *out = point != nullptr ? *point : DefaultVector2;
}
inline constexpr auto& TwoAnchorJointComponent2D_GetAnchorFlag =
    FieldGetter<&TwoAnchorJointComponent2D::anchorFlag, bool>;
void TwoAnchorJointComponent2D_SetAnchorFlag(TwoAnchorJointComponent2D* c, uint8_t value) {
    TwoAnchorJoint2D_SetAnchorFlag(c, Script_BoolArgument(value));
}

// The Plain setter of a flag byte.
template <class Kind>
void SetPlainFlag(Kind* c, uint8_t Kind::*field, uint8_t value) {
    JointSetter_Plain(c, field, JointFlag(Script_BoolArgument(value)));
}

// Spring distance.
inline constexpr auto& SpringDistanceJointComponent2D_SetLength =
    ForwardingStub<&SpringDistanceJoint2D_SetLength>::Call;
inline constexpr auto& SpringDistanceJointComponent2D_SetDampingRatio =
    ForwardingStub<&SpringDistanceJoint2D_SetDampingRatio>::Call;
inline constexpr auto& SpringDistanceJointComponent2D_GetFrequency =
    FieldGetter<&SpringDistanceJointComponent2D::frequency>;
inline constexpr auto& SpringDistanceJointComponent2D_SetFrequency =
    ForwardingStub<&SpringDistanceJoint2D_SetFrequency>::Call;
inline constexpr auto& SpringDistanceJointComponent2D_GetPlainFlag =
    FieldGetter<&SpringDistanceJointComponent2D::plainFlag, bool>;
void SpringDistanceJointComponent2D_SetPlainFlag(SpringDistanceJointComponent2D* c, uint8_t value) {
    SetPlainFlag(c, &SpringDistanceJointComponent2D::plainFlag, value);
}

// Rebuild flag.
inline constexpr auto& RebuildFlagJointComponent2D_GetPlainFlag =
    FieldGetter<&RebuildFlagJointComponent2D::plainFlag, bool>;
void RebuildFlagJointComponent2D_SetPlainFlag(RebuildFlagJointComponent2D* c, uint8_t value) {
    SetPlainFlag(c, &RebuildFlagJointComponent2D::plainFlag, value);
}
inline constexpr auto& RebuildFlagJointComponent2D_SetValue =
    ForwardingStub<&RebuildFlagJoint2D_SetValueEngine>::Call;
inline constexpr auto& RebuildFlagJointComponent2D_GetRebuildFlag =
    FieldGetter<&RebuildFlagJointComponent2D::rebuildFlag, bool>;
void RebuildFlagJointComponent2D_SetRebuildFlag(RebuildFlagJointComponent2D* c, uint8_t value) {
    RebuildFlagJoint2D_SetRebuildFlag(c, Script_BoolArgument(value));
}

// Friction.
inline constexpr auto& FrictionJointComponent2D_SetMaxForce =
    ForwardingStub<&FrictionJoint2D_SetMaxForce>::Call;
inline constexpr auto& FrictionJointComponent2D_SetMaxTorque =
    ForwardingStub<&FrictionJoint2D_SetMaxTorque>::Call;

// Revolute.
void RevoluteJointComponent2D_SetFirstFlag(RevoluteJointComponent2D* c, uint8_t value) {
    RevoluteJoint2D_SetFirstFlagEngine(c, Script_BoolArgument(value));
}
void RevoluteJointComponent2D_SetSecondFlag(RevoluteJointComponent2D* c, uint8_t value) {
    RevoluteJoint2D_SetSecondFlagEngine(c, Script_BoolArgument(value));
}
void RevoluteJointComponent2D_SetMirroredFlag(RevoluteJointComponent2D* c, uint8_t value) {
    RevoluteJoint2D_SetMirroredFlag(c, Script_BoolArgument(value));
}
inline constexpr auto& RevoluteJointComponent2D_SetFirstPair =
    ForwardingStub<&RevoluteJoint2D_SetFirstPairEngine>::Call;
inline constexpr auto& RevoluteJointComponent2D_GetSecondPair =
    RecordGetter<&RevoluteJointComponent2D::secondPair>;
inline constexpr auto& RevoluteJointComponent2D_SetSecondPair =
    ForwardingStub<&RevoluteJoint2D_SetSecondPairEngine>::Call;
inline constexpr auto& RevoluteJointComponent2D_GetLimitState =
    ForwardingStub<&RevoluteJoint2D_LimitState>::Call;
inline constexpr auto& RevoluteJointComponent2D_GetReferenceAngle =
    ForwardingStub<&Joint2D_ReferenceAngle>::Call;
inline constexpr auto& JointComponent2D_GetJointAngle = ForwardingStub<&RevoluteJoint2D_Angle>::Call;
inline constexpr auto& JointComponent2D_GetJointSpeed = ForwardingStub<&RevoluteJoint2D_Speed>::Call;
inline constexpr auto& RevoluteJointComponent2D_GetMotorTorque =
    ForwardingStub<&RevoluteJoint2D_MotorTorque>::Call;

// Motor.
inline constexpr auto& MotorJointComponent2D_SetMaxForce = ForwardingStub<&MotorJoint2D_SetMaxForce>::Call;
inline constexpr auto& MotorJointComponent2D_SetMaxTorque = ForwardingStub<&MotorJoint2D_SetMaxTorque>::Call;
inline constexpr auto& MotorJointComponent2D_SetCorrectionFactor =
    ForwardingStub<&MotorJoint2D_SetCorrectionFactor>::Call;
void MotorJointComponent2D_SetPlainFlag(MotorJointComponent2D* c, uint8_t value) {
    SetPlainFlag(c, &MotorJointComponent2D::plainFlag, value);
}
inline constexpr auto& MotorJointComponent2D_GetLinearOffset =
    ForwardingStub<&MotorJoint2D_LinearOffset>::Call;
inline constexpr auto& MotorJointComponent2D_SetLinearOffset =
    ForwardingStub<&MotorJoint2D_SetLinearOffsetEngine>::Call;
inline constexpr auto& MotorJointComponent2D_GetAngularOffset =
    ForwardingStub<&MotorJoint2D_AngularOffset>::Call;
inline constexpr auto& MotorJointComponent2D_SetAngularOffset =
    ForwardingStub<&MotorJoint2D_SetAngularOffsetEngine>::Call;
inline constexpr auto& MotorJointComponent2D_GetTarget = ForwardingStub<&MotorJoint2D_Target>::Call;

// Prismatic.
inline constexpr auto& PrismaticJointComponent2D_GetThirdFlag =
    FieldGetter<&PrismaticJointComponent2D::thirdFlag, bool>;
void PrismaticJointComponent2D_SetThirdFlag(PrismaticJointComponent2D* c, uint8_t value) {
    SetPlainFlag(c, &PrismaticJointComponent2D::thirdFlag, value);
}
inline constexpr auto& PrismaticJointComponent2D_SetRebuildValue =
    ForwardingStub<&PrismaticJoint2D_SetRebuildValue>::Call;
inline constexpr auto& PrismaticJointComponent2D_GetFirstFlag =
    FieldGetter<&PrismaticJointComponent2D::firstFlag, bool>;
void PrismaticJointComponent2D_SetFirstFlag(PrismaticJointComponent2D* c, uint8_t value) {
    PrismaticJoint2D_SetFirstFlagEngine(c, Script_BoolArgument(value));
}
inline constexpr auto& PrismaticJointComponent2D_GetSecondFlag =
    FieldGetter<&PrismaticJointComponent2D::secondFlag, bool>;
void PrismaticJointComponent2D_SetSecondFlag(PrismaticJointComponent2D* c, uint8_t value) {
    PrismaticJoint2D_SetSecondFlagEngine(c, Script_BoolArgument(value));
}
inline constexpr auto& PrismaticJointComponent2D_GetFirstPair =
    RecordGetter<&PrismaticJointComponent2D::firstPair>;
inline constexpr auto& PrismaticJointComponent2D_SetFirstPair =
    ForwardingStub<&PrismaticJoint2D_SetFirstPairEngine>::Call;
inline constexpr auto& PrismaticJointComponent2D_GetSecondPair =
    RecordGetter<&PrismaticJointComponent2D::secondPair>;
inline constexpr auto& PrismaticJointComponent2D_SetSecondPair =
    ForwardingStub<&PrismaticJoint2D_SetSecondPairEngine>::Call;
inline constexpr auto& PrismaticJointComponent2D_GetLimitState =
    ForwardingStub<&PrismaticJoint2D_LimitState>::Call;
inline constexpr auto& PrismaticJointComponent2D_GetReferenceAngle =
    ForwardingStub<&Joint2D_ReferenceAngle>::Call;
inline constexpr auto& JointComponent2D_GetJointTranslation =
    ForwardingStub<&PrismaticJoint2D_Translation>::Call;
inline constexpr auto& PrismaticJointComponent2D_GetJointSpeed =
    ForwardingStub<&PrismaticJoint2D_Speed>::Call;
inline constexpr auto& PrismaticJointComponent2D_GetMotorForce =
    ForwardingStub<&PrismaticJoint2D_MotorForce>::Call;

// Mouse.
inline constexpr auto& MouseJointComponent2D_SetForwarded =
    ForwardingStub<&MouseJoint2D_SetForwardedEngine>::Call;
void MouseJointComponent2D_SetPlainFlag(MouseJointComponent2D* c, uint8_t value) {
    SetPlainFlag(c, &MouseJointComponent2D::plainFlag, value);
}
inline constexpr auto& MouseJointComponent2D_SetMaxForce = ForwardingStub<&MouseJoint2D_SetMaxForce>::Call;
inline constexpr auto& MouseJointComponent2D_SetDampingRatio =
    ForwardingStub<&MouseJoint2D_SetDampingRatio>::Call;
inline constexpr auto& MouseJointComponent2D_SetFrequency = ForwardingStub<&MouseJoint2D_SetFrequency>::Call;

// Weld.
inline constexpr auto& WeldJointComponent2D_SetDampingRatio =
    ForwardingStub<&WeldJoint2D_SetDampingRatio>::Call;
inline constexpr auto& WeldJointComponent2D_SetFrequency = ForwardingStub<&WeldJoint2D_SetFrequency>::Call;
inline constexpr auto& WeldJointComponent2D_GetReferenceAngle = ForwardingStub<&Joint2D_ReferenceAngle>::Call;

// Wheel.
inline constexpr auto& WheelJointComponent2D_GetRecord = RecordGetter<&WheelJointComponent2D::record>;
inline constexpr auto& WheelJointComponent2D_SetRecord = ForwardingStub<&WheelJoint2D_SetRecord>::Call;
void WheelJointComponent2D_SetFlag(WheelJointComponent2D* c, uint8_t value) {
    WheelJoint2D_SetFlagEngine(c, Script_BoolArgument(value));
}
inline constexpr auto& WheelJointComponent2D_SetPair = ForwardingStub<&WheelJoint2D_SetPairEngine>::Call;
inline constexpr auto& WheelJointComponent2D_GetJointTranslation =
    ForwardingStub<&WheelJoint2D_Translation>::Call;
inline constexpr auto& WheelJointComponent2D_GetLinearSpeed = ForwardingStub<&WheelJoint2D_LinearSpeed>::Call;
inline constexpr auto& WheelJointComponent2D_GetJointAngle = ForwardingStub<&WheelJoint2D_Angle>::Call;
inline constexpr auto& WheelJointComponent2D_GetMotorTorque = ForwardingStub<&WheelJoint2D_MotorTorque>::Call;

const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(JointComponent2D_GetOwnBody),
    ORRERY_ENTRY_POINT(JointComponent2D_SetConnectedBody),
    ORRERY_ENTRY_POINT(JointComponent2D_SetFlag),
    ORRERY_ENTRY_POINT(JointComponent2D_SetBaseValueA),
    ORRERY_ENTRY_POINT(JointComponent2D_SetBaseValueB),
    ORRERY_ENTRY_POINT(JointComponent2D_SetBaseMode),
    ORRERY_ENTRY_POINT(JointComponent2D_GetReactionForce),
    ORRERY_ENTRY_POINT(JointComponent2D_GetReactionTorque),
    ORRERY_ENTRY_POINT(JointComponent2D_GetReactionForceForStep),
    ORRERY_ENTRY_POINT(JointComponent2D_GetReactionTorqueForStep),
    ORRERY_ENTRY_POINT(TwoAnchorJointComponent2D_GetPointA),
    ORRERY_ENTRY_POINT(TwoAnchorJointComponent2D_SetPointA),
    ORRERY_ENTRY_POINT(TwoAnchorJointComponent2D_GetPointB),
    ORRERY_ENTRY_POINT(TwoAnchorJointComponent2D_GetAnchorFlag),
    ORRERY_ENTRY_POINT(TwoAnchorJointComponent2D_SetAnchorFlag),
    ORRERY_ENTRY_POINT(SpringDistanceJointComponent2D_SetLength),
    ORRERY_ENTRY_POINT(SpringDistanceJointComponent2D_SetDampingRatio),
    ORRERY_ENTRY_POINT(SpringDistanceJointComponent2D_GetFrequency),
    ORRERY_ENTRY_POINT(SpringDistanceJointComponent2D_SetFrequency),
    ORRERY_ENTRY_POINT(SpringDistanceJointComponent2D_GetPlainFlag),
    ORRERY_ENTRY_POINT(SpringDistanceJointComponent2D_SetPlainFlag),
    ORRERY_ENTRY_POINT(RebuildFlagJointComponent2D_GetPlainFlag),
    ORRERY_ENTRY_POINT(RebuildFlagJointComponent2D_SetPlainFlag),
    ORRERY_ENTRY_POINT(RebuildFlagJointComponent2D_SetValue),
    ORRERY_ENTRY_POINT(RebuildFlagJointComponent2D_GetRebuildFlag),
    ORRERY_ENTRY_POINT(RebuildFlagJointComponent2D_SetRebuildFlag),
    ORRERY_ENTRY_POINT(FrictionJointComponent2D_SetMaxForce),
    ORRERY_ENTRY_POINT(FrictionJointComponent2D_SetMaxTorque),
    ORRERY_ENTRY_POINT(RevoluteJointComponent2D_SetFirstFlag),
    ORRERY_ENTRY_POINT(RevoluteJointComponent2D_SetSecondFlag),
    ORRERY_ENTRY_POINT(RevoluteJointComponent2D_SetMirroredFlag),
    ORRERY_ENTRY_POINT(RevoluteJointComponent2D_SetFirstPair),
    ORRERY_ENTRY_POINT(RevoluteJointComponent2D_GetSecondPair),
    ORRERY_ENTRY_POINT(RevoluteJointComponent2D_SetSecondPair),
    ORRERY_ENTRY_POINT(RevoluteJointComponent2D_GetLimitState),
    ORRERY_ENTRY_POINT(RevoluteJointComponent2D_GetReferenceAngle),
    ORRERY_ENTRY_POINT(JointComponent2D_GetJointAngle),
    ORRERY_ENTRY_POINT(JointComponent2D_GetJointSpeed),
    ORRERY_ENTRY_POINT(RevoluteJointComponent2D_GetMotorTorque),
    ORRERY_ENTRY_POINT(MotorJointComponent2D_SetMaxForce),
    ORRERY_ENTRY_POINT(MotorJointComponent2D_SetMaxTorque),
    ORRERY_ENTRY_POINT(MotorJointComponent2D_SetCorrectionFactor),
    ORRERY_ENTRY_POINT(MotorJointComponent2D_SetPlainFlag),
    ORRERY_ENTRY_POINT(MotorJointComponent2D_GetLinearOffset),
    ORRERY_ENTRY_POINT(MotorJointComponent2D_SetLinearOffset),
    ORRERY_ENTRY_POINT(MotorJointComponent2D_GetAngularOffset),
    ORRERY_ENTRY_POINT(MotorJointComponent2D_SetAngularOffset),
    ORRERY_ENTRY_POINT(MotorJointComponent2D_GetTarget),
    ORRERY_ENTRY_POINT(PrismaticJointComponent2D_GetThirdFlag),
    ORRERY_ENTRY_POINT(PrismaticJointComponent2D_SetThirdFlag),
    ORRERY_ENTRY_POINT(PrismaticJointComponent2D_SetRebuildValue),
    ORRERY_ENTRY_POINT(PrismaticJointComponent2D_GetFirstFlag),
    ORRERY_ENTRY_POINT(PrismaticJointComponent2D_SetFirstFlag),
    ORRERY_ENTRY_POINT(PrismaticJointComponent2D_GetSecondFlag),
    ORRERY_ENTRY_POINT(PrismaticJointComponent2D_SetSecondFlag),
    ORRERY_ENTRY_POINT(PrismaticJointComponent2D_GetFirstPair),
    ORRERY_ENTRY_POINT(PrismaticJointComponent2D_SetFirstPair),
    ORRERY_ENTRY_POINT(PrismaticJointComponent2D_GetSecondPair),
    ORRERY_ENTRY_POINT(PrismaticJointComponent2D_SetSecondPair),
    ORRERY_ENTRY_POINT(PrismaticJointComponent2D_GetLimitState),
    ORRERY_ENTRY_POINT(PrismaticJointComponent2D_GetReferenceAngle),
    ORRERY_ENTRY_POINT(JointComponent2D_GetJointTranslation),
    ORRERY_ENTRY_POINT(PrismaticJointComponent2D_GetJointSpeed),
    ORRERY_ENTRY_POINT(PrismaticJointComponent2D_GetMotorForce),
    ORRERY_ENTRY_POINT(MouseJointComponent2D_SetForwarded),
    ORRERY_ENTRY_POINT(MouseJointComponent2D_SetPlainFlag),
    ORRERY_ENTRY_POINT(MouseJointComponent2D_SetMaxForce),
    ORRERY_ENTRY_POINT(MouseJointComponent2D_SetDampingRatio),
    ORRERY_ENTRY_POINT(MouseJointComponent2D_SetFrequency),
    ORRERY_ENTRY_POINT(WeldJointComponent2D_SetDampingRatio),
    ORRERY_ENTRY_POINT(WeldJointComponent2D_SetFrequency),
    ORRERY_ENTRY_POINT(WeldJointComponent2D_GetReferenceAngle),
    ORRERY_ENTRY_POINT(WheelJointComponent2D_GetRecord),
    ORRERY_ENTRY_POINT(WheelJointComponent2D_SetRecord),
    ORRERY_ENTRY_POINT(WheelJointComponent2D_SetFlag),
    ORRERY_ENTRY_POINT(WheelJointComponent2D_SetPair),
    ORRERY_ENTRY_POINT(WheelJointComponent2D_GetJointTranslation),
    ORRERY_ENTRY_POINT(WheelJointComponent2D_GetLinearSpeed),
    ORRERY_ENTRY_POINT(WheelJointComponent2D_GetJointAngle),
    ORRERY_ENTRY_POINT(WheelJointComponent2D_GetMotorTorque),
};

}  // namespace

BindingTable JointComponents2DScript_Bindings() { return kBindings; }

void JointComponents2DScript_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
