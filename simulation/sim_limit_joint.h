// Joints with two limit groups (spring pairs and limit vectors), a flag and
// a scalar-angle pair; and joints with a clamped range, pair and scalar.
// Both send through the base joint's handle while live.
#pragma once

#include "simulation/sim_joint.h"

namespace orrery {

// The limits shared by the joints.
inline constexpr float kSimJointCommonUpper = 1e30f;
inline constexpr float kSimJointScalarLimit = 1e30f;
inline constexpr float kSimJointAngleLimit = 180.0f;
inline constexpr float kSimRangeScalarLower = 0.0001f;

struct SpringPair {
    float first, second;
};

class SimLimitJointComponent : public SimJointComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit SimLimitJointComponent(uint16_t label) : SimJointComponent(label) {}

    Vector3f frameVector{};
    SpringPair limitSpringPair0{};
    Vector3f limitVectorA{}, limitVectorB{};
    SpringPair limitSpringPair3{};
    Vector3f limitVectorC{}, limitVectorD{};
    uint8_t jointFlag = 0;
    float limitScalar = 0.0f;
    float limitAngle = 0.0f;  // degrees
};
ClassRecord* SimLimitJointComponent_Class();

inline constexpr DispatchCommandId kSimJointSetSpringPair = 0x1800000f;
inline constexpr DispatchCommandId kSimJointSetScalarAngle = 0x18000016;

#pragma pack(push, 1)
struct SpringPairPayload {
    uint32_t group;
    float first;
    float second;
};
struct ScalarAnglePayload {
    float scalar;
    float angleRadians;
};
#pragma pack(pop)

void SimLimitJoint_SetFrameVector(SimLimitJointComponent* joint, const Vector3f* value);
// The limit vectors A..D (0..3; other numbers change nothing and read zero):
// the whole setter is the simulation side's.
Vector3f SimLimitJoint_GetLimitVector(const SimLimitJointComponent* joint, int32_t which);
void SimLimitJoint_SetLimitVector(SimLimitJointComponent* joint, int32_t which, const Vector3f* value);
void SimLimitJoint_SetLimitVectorA(SimLimitJointComponent* joint, const Vector3f* value);
void SimLimitJoint_SetLimitVectorB(SimLimitJointComponent* joint, const Vector3f* value);
void SimLimitJoint_SetLimitVectorC(SimLimitJointComponent* joint, const Vector3f* value);
void SimLimitJoint_SetLimitVectorD(SimLimitJointComponent* joint, const Vector3f* value);
// group 0 or 3; other groups change nothing.
void SimLimitJoint_SetSpringPair(SimLimitJointComponent* joint, int32_t group, const SpringPair* value);
void SimLimitJoint_SetJointFlag(SimLimitJointComponent* joint, bool value);
void SimLimitJoint_SetLimitScalar(SimLimitJointComponent* joint, float value);
void SimLimitJoint_SetLimitAngle(SimLimitJointComponent* joint, float degrees);

}  // namespace orrery
