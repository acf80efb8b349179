// The range joint: a clamped range sent in order, a clamped pair and a
// clamped scalar, each with its own command. Setters compare the raw
// argument, so the same out-of-range value is clamped and sent again.
#pragma once

#include "simulation/sim_limit_joint.h"

namespace orrery {

class SimRangeJointComponent : public SimJointComponent {
public:
  explicit SimRangeJointComponent(uint16_t label) : SimJointComponent(label) {}

  float rangeLow = 0.0f;
  float rangeHigh = 0.0f;
  float pairLow = 0.0f;
  float pairHigh = 0.0f;
  float rangeScalar = 1.0f;
};

inline constexpr DispatchCommandId kSimJointSetRange = 0x18000017;
inline constexpr DispatchCommandId kSimJointSetRangePair = 0x18000018;
inline constexpr DispatchCommandId kSimJointSetRangeScalar = 0x18000019;

void SimRangeJoint_SetRangeLow(SimRangeJointComponent* joint, float value);
void SimRangeJoint_SetRangeHigh(SimRangeJointComponent* joint, float value);
void SimRangeJoint_SetPairLow(SimRangeJointComponent* joint, float value);
void SimRangeJoint_SetPairHigh(SimRangeJointComponent* joint, float value);
void SimRangeJoint_SetRangeScalar(SimRangeJointComponent* joint, float value);
Vector3f SimRangeJoint_GetReferenceVector(const SimRangeJointComponent* joint);

}  // namespace orrery
