#include "simulation/sim_kind_range_joints.h"

#include <algorithm>

#include "objects/change_notification.h"

namespace orrery {
namespace {

float ClampTo(float v, float lower, float upper) { return v < lower ? lower : std::min(v, upper); }

// Compared with the raw argument before clamping.
bool Set(SimRangeJointComponent* j, float& field, float raw, float lower) {
  if (field == raw) return false;
  field = ClampTo(raw, lower, kSimJointCommonUpper);
  ChangeNotify_Fire(j);
  return true;
}

void SendRange(SimRangeJointComponent* j) {
  SpringPairPayload payload{std::min(j->rangeLow, j->rangeHigh), std::max(j->rangeLow, j->rangeHigh)};
  if (SimJoint_Send(j, kSimJointSetRange, &payload)) SimJoint_Send(j, kSimJointCommit, nullptr);
}
void SendPair(SimRangeJointComponent* j) {
  SpringPairPayload payload{j->pairLow, j->pairHigh};
  SimJoint_Send(j, kSimJointSetRangePair, &payload);
}

}  // namespace

void SimRangeJoint_SetRangeLow(SimRangeJointComponent* j, float v) {
  if (Set(j, j->rangeLow, v, 0.0f)) SendRange(j);
}
void SimRangeJoint_SetRangeHigh(SimRangeJointComponent* j, float v) {
  if (Set(j, j->rangeHigh, v, 0.0f)) SendRange(j);
}
void SimRangeJoint_SetPairLow(SimRangeJointComponent* j, float v) {
  if (Set(j, j->pairLow, v, 0.0f)) SendPair(j);
}
void SimRangeJoint_SetPairHigh(SimRangeJointComponent* j, float v) {
  if (Set(j, j->pairHigh, v, 0.0f)) SendPair(j);
}
void SimRangeJoint_SetRangeScalar(SimRangeJointComponent* j, float v) {
  if (!Set(j, j->rangeScalar, v, kSimRangeScalarLower)) return;
  ScalarPayload payload{j->rangeScalar};
  if (SimJoint_Send(j, kSimJointSetRangeScalar, &payload)) SimJoint_Send(j, kSimJointCommit, nullptr);
}
Vector3f SimRangeJoint_GetReferenceVector(const SimRangeJointComponent* j) { return j->referenceVector; }

}  // namespace orrery
