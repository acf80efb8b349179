// The nine 2D joint kinds: their cached fields, the setters over the shapes
// of joint_component_2d.h with their bounds, the engine operations the
// forwarded setters hand over to, and how each builds its Box2D 2.4 joint.
//
// Box2D 2.4 keeps stiffness and damping where the components keep frequency
// and damping ratio; the setters keep the script's values as given and
// write what b2LinearStiffness / b2AngularStiffness make of them. Angles the
// components keep (limits, offsets, axis angles, motor speeds) are degrees.
//
//   SpringDistanceJoint2D_SetLength(spring, 2.0f);   // cache, notify, joint
//   WheelJoint2D_SetRecord(wheel, &suspension);      // cache, notify, rebuild
#pragma once

#include <cstdint>
#include <span>

#include "physics2d/joint_component_2d.h"
#include "serialize/engine_classes.h"

namespace orrery {

// What every kind declares besides its fields: its class record (defined by
// ORRERY_ENGINE_CLASS), the constructor its factory calls, and how it makes
// its Box2D joint. The fields that follow are public.
#define ORRERY_JOINT_KIND_2D(Kind, Base)                              \
public:                                                               \
    const ClassRecord* ClassDescriptor() const override;              \
    explicit Kind(uint16_t label) : Base(label) {}                    \
                                                                      \
protected:                                                            \
    b2Joint* CreateLibraryJoint(b2Body* own, b2Body* other) override; \
                                                                      \
public:

// A distance joint with a spring: a frequency of 0 holds the length rigidly.
class SpringDistanceJointComponent2D : public TwoAnchorJointComponent2D {
    ORRERY_JOINT_KIND_2D(SpringDistanceJointComponent2D, TwoAnchorJointComponent2D)
    float length = 1.0f;        // [kJointMinLength, kPhysicsValueMax]
    float dampingRatio = 0.0f;  // [0, 1]
    float frequency = 0.0f;     // [0, kPhysicsValueMax], Hz
    uint8_t plainFlag = 0;
};
ClassRecord* SpringDistanceJointComponent2D_Class();

// A rope: a distance joint that only limits the largest distance (value).
// The rebuild flag measures that distance from the bodies when built.
class RebuildFlagJointComponent2D : public TwoAnchorJointComponent2D {
    ORRERY_JOINT_KIND_2D(RebuildFlagJointComponent2D, TwoAnchorJointComponent2D)
    uint8_t rebuildFlag = 0;
    uint8_t plainFlag = 0;
    float value = 1.0f;  // kept by RebuildFlagJoint2D_SetValueEngine
};
ClassRecord* RebuildFlagJointComponent2D_Class();

class FrictionJointComponent2D : public TwoAnchorJointComponent2D {
    ORRERY_JOINT_KIND_2D(FrictionJointComponent2D, TwoAnchorJointComponent2D)
    float maxForce = 0.0f;   // [0, kPhysicsValueMax]
    float maxTorque = 0.0f;  // [0, kPhysicsValueMax]
};
ClassRecord* FrictionJointComponent2D_Class();

// First flag: limits on; first pair: lower and upper limit. Second flag: the
// reference angle is the bodies' relative angle when built (else 0). Second
// pair: motor speed (degrees per second) and maximum torque. The mirrored
// flag switches the motor on.
class RevoluteJointComponent2D : public TwoAnchorJointComponent2D {
    ORRERY_JOINT_KIND_2D(RevoluteJointComponent2D, TwoAnchorJointComponent2D)
    b2Vec2 secondPair{0.0f, 0.0f};
    uint8_t mirroredFlag = 0;
    uint8_t firstFlag = 0;         // kept by RevoluteJoint2D_SetFirstFlagEngine
    uint8_t secondFlag = 0;        // kept by RevoluteJoint2D_SetSecondFlagEngine
    b2Vec2 firstPair{0.0f, 0.0f};  // kept by RevoluteJoint2D_SetFirstPairEngine
};
ClassRecord* RevoluteJointComponent2D_Class();

// Drives the owner's body toward the connected body's frame moved by the
// offsets (angular offset in degrees).
class MotorJointComponent2D : public JointComponent2D {
    ORRERY_JOINT_KIND_2D(MotorJointComponent2D, JointComponent2D)
    float maxForce = 1.0f;            // [0, kPhysicsValueMax]
    float maxTorque = 1.0f;           // [0, kPhysicsValueMax]
    float correctionFactor = 0.3f;    // [0, 1]
    b2Vec2 linearOffset{0.0f, 0.0f};  // kept by MotorJoint2D_SetLinearOffsetEngine
    float angularOffset = 0.0f;       // kept by MotorJoint2D_SetAngularOffsetEngine
    uint8_t plainFlag = 0;
};
ClassRecord* MotorJointComponent2D_Class();

// The rebuild value is the angle of the sliding axis in the owner's frame
// (degrees). First flag and pair: limits on, lower and upper translation.
// Second flag and pair: motor on, speed and maximum force.
class PrismaticJointComponent2D : public TwoAnchorJointComponent2D {
    ORRERY_JOINT_KIND_2D(PrismaticJointComponent2D, TwoAnchorJointComponent2D)
    float rebuildValue = 0.0f;  // [kPhysicsValueMin, kPhysicsValueMax]
    b2Vec2 firstPair{0.0f, 0.0f};
    b2Vec2 secondPair{0.0f, 0.0f};
    uint8_t firstFlag = 0;
    uint8_t secondFlag = 0;
    uint8_t thirdFlag = 0;
};
ClassRecord* PrismaticJointComponent2D_Class();

// Pulls the owner's point (in its frame) toward the target (world).
class MouseJointComponent2D : public JointComponent2D {
    ORRERY_JOINT_KIND_2D(MouseJointComponent2D, JointComponent2D)
    b2Vec2* PointA() override { return &point; }
    b2Vec2* PointB() override { return &target; }

    b2Vec2 point{0.0f, 0.0f};
    b2Vec2 target{0.0f, 0.0f};  // kept by MouseJoint2D_SetForwardedEngine
    float maxForce = 1000.0f;   // [0, kPhysicsValueMax]
    float dampingRatio = 0.7f;  // [0, 1]
    float frequency = 5.0f;     // [0, kPhysicsValueMax]
    uint8_t plainFlag = 0;
};
ClassRecord* MouseJointComponent2D_Class();

class WeldJointComponent2D : public TwoAnchorJointComponent2D {
    ORRERY_JOINT_KIND_2D(WeldJointComponent2D, TwoAnchorJointComponent2D)
    float dampingRatio = 0.0f;  // [0, 1]
    float frequency = 0.0f;     // [0, kPhysicsValueMax]; 0 welds rigidly
};
ClassRecord* WeldJointComponent2D_Class();

// The suspension: frequency, damping ratio, axis angle in the owner's frame.
struct WheelSuspension2D {
    float frequency;
    float dampingRatio;
    float axisAngle;
};
static_assert(sizeof(WheelSuspension2D) == 12);

// The flag switches the motor on; the pair is its speed and maximum torque.
class WheelJointComponent2D : public TwoAnchorJointComponent2D {
    ORRERY_JOINT_KIND_2D(WheelJointComponent2D, TwoAnchorJointComponent2D)
    WheelSuspension2D record{2.0f, 0.7f, 90.0f};
    uint8_t motorFlag = 0;         // kept by WheelJoint2D_SetFlagEngine
    b2Vec2 motorPair{0.0f, 0.0f};  // kept by WheelJoint2D_SetPairEngine
};
ClassRecord* WheelJointComponent2D_Class();

#undef ORRERY_JOINT_KIND_2D

// The module's list of joint classes.
std::span<const EngineClass> JointComponents2D_Classes();

// Every kind: the connected body by instance id (0: the ground) and the
// collide-connected flag; both rebuild the joint.
void JointComponent2D_SetConnectedBodyEngine(JointComponent2D* component, const int32_t* instanceId);
void JointComponent2D_SetFlagEngine(JointComponent2D* component, bool value);

void SpringDistanceJoint2D_SetLength(SpringDistanceJointComponent2D* component, float value);
void SpringDistanceJoint2D_SetDampingRatio(SpringDistanceJointComponent2D* component, float value);
void SpringDistanceJoint2D_SetFrequency(SpringDistanceJointComponent2D* component, float value);

void RebuildFlagJoint2D_SetRebuildFlag(RebuildFlagJointComponent2D* component, bool value);
void RebuildFlagJoint2D_SetValueEngine(RebuildFlagJointComponent2D* component, float value);

void FrictionJoint2D_SetMaxForce(FrictionJointComponent2D* component, float value);
void FrictionJoint2D_SetMaxTorque(FrictionJointComponent2D* component, float value);

void RevoluteJoint2D_SetMirroredFlag(RevoluteJointComponent2D* component, bool value);
void RevoluteJoint2D_SetFirstFlagEngine(RevoluteJointComponent2D* component, bool value);
void RevoluteJoint2D_SetSecondFlagEngine(RevoluteJointComponent2D* component, bool value);
void RevoluteJoint2D_SetFirstPairEngine(RevoluteJointComponent2D* component, const b2Vec2* pair);
void RevoluteJoint2D_SetSecondPairEngine(RevoluteJointComponent2D* component, const b2Vec2* pair);

void MotorJoint2D_SetMaxForce(MotorJointComponent2D* component, float value);
void MotorJoint2D_SetMaxTorque(MotorJointComponent2D* component, float value);
void MotorJoint2D_SetCorrectionFactor(MotorJointComponent2D* component, float value);
void MotorJoint2D_SetLinearOffsetEngine(MotorJointComponent2D* component, const b2Vec2* offset);
void MotorJoint2D_SetAngularOffsetEngine(MotorJointComponent2D* component, float degrees);
// The joint's offsets while it exists, else the cached ones.
void MotorJoint2D_LinearOffset(const MotorJointComponent2D* component, b2Vec2* out);
float MotorJoint2D_AngularOffset(const MotorJointComponent2D* component);
// Where the joint drives the owner's body: the connected body's (or the
// ground's) frame moved back by the offsets; DefaultVector2 without a joint.
void MotorJoint2D_Target(const MotorJointComponent2D* component, b2Vec2* out);

void PrismaticJoint2D_SetRebuildValue(PrismaticJointComponent2D* component, float value);
void PrismaticJoint2D_SetFirstFlagEngine(PrismaticJointComponent2D* component, bool value);
void PrismaticJoint2D_SetSecondFlagEngine(PrismaticJointComponent2D* component, bool value);
void PrismaticJoint2D_SetFirstPairEngine(PrismaticJointComponent2D* component, const b2Vec2* pair);
void PrismaticJoint2D_SetSecondPairEngine(PrismaticJointComponent2D* component, const b2Vec2* pair);

void MouseJoint2D_SetForwardedEngine(MouseJointComponent2D* component, const b2Vec2* target);
void MouseJoint2D_SetMaxForce(MouseJointComponent2D* component, float value);
void MouseJoint2D_SetDampingRatio(MouseJointComponent2D* component, float value);
void MouseJoint2D_SetFrequency(MouseJointComponent2D* component, float value);

void WeldJoint2D_SetDampingRatio(WeldJointComponent2D* component, float value);
void WeldJoint2D_SetFrequency(WeldJointComponent2D* component, float value);

void WheelJoint2D_SetRecord(WheelJointComponent2D* component, const WheelSuspension2D* record);
void WheelJoint2D_SetFlagEngine(WheelJointComponent2D* component, bool value);
void WheelJoint2D_SetPairEngine(WheelJointComponent2D* component, const b2Vec2* pair);

}  // namespace orrery
