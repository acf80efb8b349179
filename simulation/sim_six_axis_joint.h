// The six-axis joint: a mode per axis (0, 1, 2 and 4, 5, 6), limit spring
// pairs, parameter blocks selected by paramMode, goals and a scalar-angle
// pair. Most changes end with the commit command.
#pragma once

#include "simulation/sim_limit_joint.h"

namespace orrery {

inline constexpr float kSimJointCommonLower = -1e30f;

class SimSixAxisJointComponent : public SimJointComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit SimSixAxisJointComponent(uint16_t label) : SimJointComponent(label) {}

    SpringPair limitSpringPair7{};
    Vector3f sharedLimitVector{};
    SpringPair limitSpringPair0{};
    Vector3f lowLimitVector0{}, highLimitVector0{};
    SpringPair limitSpringPair3{};
    Vector3f limitVector1{}, limitVector2{};
    ParamBlock paramBlock4{}, paramBlock5{}, paramBlock6{};
    ParamBlock paramBlock3{}, paramBlock0{}, paramBlock8{};
    Vector3f goalVectorA{};
    Quaternionf goalRotation{0, 0, 0, 1};
    Vector3f goalVectorB{}, goalVectorC{};
    Vector3f frameVector{};
    int32_t axisModes[7] = {};  // by the simulation's axis number; 3 unused
    int32_t flagMode = 0;
    float limitScalar = 0.0f;
    float limitAngle = 0.0f;
    int32_t paramMode = 0;
    uint8_t applyFlag = 0;
};
ClassRecord* SimSixAxisJointComponent_Class();

inline constexpr DispatchCommandId kSimJointSetAxisMode = 0x18000010;
inline constexpr DispatchCommandId kSimJointSetGoalA = 0x18000012;
inline constexpr DispatchCommandId kSimJointSetGoalRotation = 0x18000013;
inline constexpr DispatchCommandId kSimJointSetGoalB = 0x18000014;
inline constexpr DispatchCommandId kSimJointSetGoalC = 0x18000015;

#pragma pack(push, 1)
struct AxisModePayload {
    uint32_t axis;
    int32_t mode;
};
#pragma pack(pop)

// axis 0, 1, 2, 4, 5 or 6; others change nothing.
void SimSixAxisJoint_SetAxisMode(SimSixAxisJointComponent* joint, int32_t axis, int32_t mode);
// The limit vectors: 0 shared, 1 low of axis 0, 2 high of axis 0, 3 axis 1,
// 4 axis 2 (other numbers change nothing and read zero); the whole setter
// is the simulation side's.
Vector3f SimSixAxisJoint_GetLimitVector(const SimSixAxisJointComponent* joint, int32_t which);
void SimSixAxisJoint_SetLimitVector(SimSixAxisJointComponent* joint, int32_t which, const Vector3f* value);
void SimSixAxisJoint_SetSharedLimitVector(SimSixAxisJointComponent* joint, const Vector3f* value);
void SimSixAxisJoint_SetLowLimitVector0(SimSixAxisJointComponent* joint, const Vector3f* value);
void SimSixAxisJoint_SetHighLimitVector0(SimSixAxisJointComponent* joint, const Vector3f* value);
void SimSixAxisJoint_SetLimitVector1(SimSixAxisJointComponent* joint, const Vector3f* value);
void SimSixAxisJoint_SetLimitVector2(SimSixAxisJointComponent* joint, const Vector3f* value);
// group 7, 0 or 3.
void SimSixAxisJoint_SetSpringPair(SimSixAxisJointComponent* joint, int32_t group, const SpringPair* value);
// index 0, 3, 4, 5, 6 or 8.
void SimSixAxisJoint_SetParamBlock(SimSixAxisJointComponent* joint, int32_t index, const ParamBlock* value);
void SimSixAxisJoint_SetParamMode(SimSixAxisJointComponent* joint, int32_t value);
// which: 0 A, 1 B, 2 C.
void SimSixAxisJoint_SetGoalVector(SimSixAxisJointComponent* joint, int32_t which, const Vector3f* value);
void SimSixAxisJoint_SetGoalRotation(SimSixAxisJointComponent* joint, const Quaternionf* value);
void SimSixAxisJoint_SetFrameVector(SimSixAxisJointComponent* joint, const Vector3f* value);
void SimSixAxisJoint_SetApplyFlag(SimSixAxisJointComponent* joint, bool value);
void SimSixAxisJoint_SetFlagMode(SimSixAxisJointComponent* joint, int32_t value);
void SimSixAxisJoint_SetLimitScalar(SimSixAxisJointComponent* joint, float value);
void SimSixAxisJoint_SetLimitAngle(SimSixAxisJointComponent* joint, float degrees);

}  // namespace orrery
