/*
 * Setters of the six-axis joint, which store a value in the component and pass it on to the
 * simulation. The usual path is: return if nothing changes, clamp, store, fire the change
 * notification, send a command, and commit if SimJoint_Send reports success. Frame vector and
 * apply flag go through SimJoint_Apply instead, and limit vectors are handed to a service together
 * with the field they belong to. The component keeps values as the caller thinks of them, such as
 * degrees or the requested mode; conversions are made only in the payload.
 */
#include "simulation/sim_six_axis_joint.h"

#include "objects/types/class_declaration.h"

#include <algorithm>

#include "objects/identity/change_notification.h"
#include "simulation/sim_vector_settings.h"

namespace orrery {
namespace {

constexpr float kDegToRad = 0.017453292519943295f;

float ClampTo(float v, float lower, float upper) { return v < lower ? lower : std::min(v, upper); }
// The commit command to a live joint.
void SimJoint_Commit(SimSixAxisJointComponent* j) { SimJoint_Send(j, kSimJointCommit, nullptr); }
// Sends through a service hook and does nothing for a joint that is not live or while the hook is
// unset. It leaves the commit to the caller, so that several blocks can go out under one commit.
void SimJoint_SendParamBlock(SimSixAxisJointComponent* j, int32_t index, const ParamBlock& block) {
    if (!SimJoint_IsLive(j) || g_simJointServices->sendParamBlock == nullptr) return;
    // The hook reads the handles by position: joint first, then scene.
    const uint64_t handles[2] = {j->jointHandle, j->sceneHandle};
    g_simJointServices->sendParamBlock(handles, index, &block);
}
// Without a hook the rotation is used exactly as given, with no normalizing here.
Quaternionf SimJoint_PrepareRotation(const Quaternionf* rotation) {
    return g_simJointServices->prepareRotation != nullptr ? g_simJointServices->prepareRotation(rotation)
                                                          : *rotation;
}

// Block numbers have gaps: 1, 2 and 7 give null like any other unknown index, and SetParamBlock
// then changes nothing.
ParamBlock* BlockOf(SimSixAxisJointComponent* j, int32_t index) {
    switch (index) {
        case 0:
            return &j->paramBlock0;
        case 3:
            return &j->paramBlock3;
        case 4:
            return &j->paramBlock4;
        case 5:
            return &j->paramBlock5;
        case 6:
            return &j->paramBlock6;
        case 8:
            return &j->paramBlock8;
        default:
            return nullptr;
    }
}

// Mode 1 uses the axis's limit; without a limit to use it is sent as 0.
int32_t SentMode(const SimSixAxisJointComponent* j, int32_t axis, int32_t mode) {
    if (mode != 1) return mode;
    bool noLimit = false;
    // Axes 4, 5 and 6 share one limit vector, and only its x decides.
    if (axis >= 4) {
        noLimit = j->sharedLimitVector.x == 0.0f;
    } else if (axis == 0) {
        // Axis 0 has a low and a high limit, and equal values leave no range between them. Low 2
        // with high 2 therefore sends 0, while low -1 with high 1 sends 1.
        noLimit = j->lowLimitVector0.x == j->highLimitVector0.x;
    } else {
        noLimit = (axis == 1 ? j->limitVector1.x : j->limitVector2.x) == 0.0f;
    }
    return noLimit ? 0 : mode;
}

// Scalar and angle share one command, so a change to either sends both from the stored fields. The
// angle is stored in degrees and converted here: 90 is sent as about 1.5708.
void SendScalarAngle(SimSixAxisJointComponent* j) {
    ScalarAnglePayload payload{j->limitScalar, j->limitAngle * kDegToRad};
    if (SimJoint_Send(j, kSimJointSetScalarAngle, &payload)) SimJoint_Commit(j);
}

}  // namespace

void SimSixAxisJoint_SetAxisMode(SimSixAxisJointComponent* j, int32_t axis, int32_t mode) {
    // The range tests must stay ahead of the array access, since || stops at the first true one.
    // Slot 3 exists in the array but is refused.
    if (axis < 0 || axis > 6 || axis == 3 || j->axisModes[axis] == mode) return;
    j->axisModes[axis] = mode;
    ChangeNotify_Fire(j);
    // Only the payload carries the replaced mode. axisModes keeps the requested 1 even when 0 is
    // sent, so the early return compares requests, not what the simulation received.
    AxisModePayload payload{static_cast<uint32_t>(axis), SentMode(j, axis, mode)};
    if (SimJoint_Send(j, kSimJointSetAxisMode, &payload)) SimJoint_Commit(j);
}

void SimSixAxisJoint_SetSpringPair(SimSixAxisJointComponent* j, int32_t group, const SpringPair* v) {
    SpringPair* field = group == 7   ? &j->limitSpringPair7
                        : group == 0 ? &j->limitSpringPair0
                        : group == 3 ? &j->limitSpringPair3
                                     : nullptr;
    // The raw argument is compared with the clamped stored pair. With (0, 0) stored, an argument
    // of (-1, 0) counts as different, is stored as (0, 0) again, and still notifies and sends.
    if (field == nullptr || (field->first == v->first && field->second == v->second)) return;
    *field = {ClampTo(v->first, 0.0f, kSimJointCommonUpper), ClampTo(v->second, 0.0f, kSimJointCommonUpper)};
    ChangeNotify_Fire(j);
    SpringPairPayload payload{static_cast<uint32_t>(group), field->first, field->second};
    // This command is sent without a commit.
    SimJoint_Send(j, kSimJointSetSpringPair, &payload);
}

// Clamps and stores a block in every mode, but sends it only where the mode selects it. The fourth
// word, d, takes part in the comparison and is stored without a clamp.
void SimSixAxisJoint_SetParamBlock(SimSixAxisJointComponent* j, int32_t index, const ParamBlock* v) {
    ParamBlock* field = BlockOf(j, index);
    if (field == nullptr || (field->a == v->a && field->b == v->b && field->c == v->c && field->d == v->d))
        return;
    *field = {ClampTo(v->a, 0.0f, kSimJointCommonUpper), ClampTo(v->b, 0.0f, kSimJointCommonUpper),
              ClampTo(v->c, 0.0f, kSimJointCommonUpper), v->d};
    ChangeNotify_Fire(j);
    if (!SimJoint_IsLive(j)) return;
    // In mode 1 blocks 0 and 3 are stored only; SimSixAxisJoint_SetParamMode delivers them once
    // the mode changes to another value.
    const bool selected = index >= 4 || ((index == 0 || index == 3) ? j->paramMode != 1 : j->paramMode != 0);
    if (!selected) return;
    SimJoint_SendParamBlock(j, index, *field);
    SimJoint_Commit(j);
}

void SimSixAxisJoint_SetParamMode(SimSixAxisJointComponent* j, int32_t v) {
    if (j->paramMode == v) return;
    j->paramMode = v;
    ChangeNotify_Fire(j);
    if (!SimJoint_IsLive(j)) return;
    // Mode 1 uses block 8; any other value uses blocks 0 and 3, which are sent again even on a
    // change from 0 to 2. This is where edits stored while a block was not selected reach the
    // simulation.
    if (v == 1) {
        SimJoint_SendParamBlock(j, 8, j->paramBlock8);
    } else {
        SimJoint_SendParamBlock(j, 0, j->paramBlock0);
        SimJoint_SendParamBlock(j, 3, j->paramBlock3);
    }
    SimJoint_Commit(j);
}

void SimSixAxisJoint_SetGoalVector(SimSixAxisJointComponent* j, int32_t which, const Vector3f* v) {
    Vector3f* field = which == 0   ? &j->goalVectorA
                      : which == 1 ? &j->goalVectorB
                      : which == 2 ? &j->goalVectorC
                                   : nullptr;
    if (field == nullptr || Vector3_Equal(*field, *v)) return;
    *field = {ClampTo(v->x, kSimJointCommonLower, kSimJointCommonUpper),
              ClampTo(v->y, kSimJointCommonLower, kSimJointCommonUpper),
              ClampTo(v->z, kSimJointCommonLower, kSimJointCommonUpper)};
    ChangeNotify_Fire(j);
    // An unknown number has already returned through the null field, so the last branch can only
    // mean 2.
    const DispatchCommandId command = which == 0   ? kSimJointSetGoalA
                                      : which == 1 ? kSimJointSetGoalB
                                                   : kSimJointSetGoalC;
    VectorPayload payload{*field};
    if (SimJoint_Send(j, command, &payload)) SimJoint_Commit(j);
}

void SimSixAxisJoint_SetGoalRotation(SimSixAxisJointComponent* j, const Quaternionf* v) {
    const Quaternionf& g = j->goalRotation;
    // Compares component by component, so a quaternion and its negation count as different
    // although they describe the same turn.
    if (g.x == v->x && g.y == v->y && g.z == v->z && g.w == v->w) return;
    j->goalRotation = SimJoint_PrepareRotation(v);
    ChangeNotify_Fire(j);
    Quaternionf payload = j->goalRotation;
    if (SimJoint_Send(j, kSimJointSetGoalRotation, &payload)) SimJoint_Commit(j);
}

void SimSixAxisJoint_SetFrameVector(SimSixAxisJointComponent* j, const Vector3f* v) {
    if (Vector3_Equal(j->frameVector, *v)) return;
    j->frameVector = *v;
    ChangeNotify_Fire(j);
    // No single command is sent for this field; the change reaches the simulation through the
    // joint's general apply step.
    SimJoint_Apply(j);
}

void SimSixAxisJoint_SetApplyFlag(SimSixAxisJointComponent* j, bool v) {
    if (j->applyFlag == (v ? 1 : 0)) return;
    j->applyFlag = v ? 1 : 0;
    ChangeNotify_Fire(j);
    SimJoint_Apply(j);
}

void SimSixAxisJoint_SetFlagMode(SimSixAxisJointComponent* j, int32_t v) {
    if (j->flagMode == v) return;
    j->flagMode = v;
    ChangeNotify_Fire(j);
    // The simulation gets only whether the mode is 1. A change from 0 to 2 is stored and notified,
    // and sends 0.
    JointFlagPayload payload{2, static_cast<uint8_t>(v == 1 ? 1 : 0)};
    SimJoint_Send(j, kSimJointSetFlag, &payload);
}

// The scalar's setter alone runs no change notification.
void SimSixAxisJoint_SetLimitScalar(SimSixAxisJointComponent* j, float v) {
    // Clamping comes before the comparison here, so -4 on a stored 0 is no change and sends
    // nothing.
    const float clamped = ClampTo(v, 0.0f, kSimJointCommonUpper);
    if (j->limitScalar == clamped) return;
    j->limitScalar = clamped;
    SendScalarAngle(j);
}

void SimSixAxisJoint_SetLimitAngle(SimSixAxisJointComponent* j, float degrees) {
    const float clamped = ClampTo(degrees, 0.0f, kSimJointAngleLimit);
    if (j->limitAngle == clamped) return;
    j->limitAngle = clamped;
    ChangeNotify_Fire(j);
    SendScalarAngle(j);
}

namespace {
// The one place that ties limit numbers to fields. The same number also indexes the service table,
// so the two orders have to agree.
Vector3f* SixAxisLimitField(SimSixAxisJointComponent* j, int32_t which) {
    switch (which) {
        case 0:
            return &j->sharedLimitVector;
        case 1:
            return &j->lowLimitVector0;
        case 2:
            return &j->highLimitVector0;
        case 3:
            return &j->limitVector1;
        case 4:
            return &j->limitVector2;
        default:
            return nullptr;
    }
}
}  // namespace

Vector3f SimSixAxisJoint_GetLimitVector(const SimSixAxisJointComponent* j, int32_t which) {
    // The cast only lets the getter share the lookup; the field is read and copied, not written.
    const Vector3f* field = SixAxisLimitField(const_cast<SimSixAxisJointComponent*>(j), which);
    return field != nullptr ? *field : Vector3f{};
}
void SimSixAxisJoint_SetLimitVector(SimSixAxisJointComponent* j, int32_t which, const Vector3f* value) {
    Vector3f* field = SixAxisLimitField(j, which);
    if (field == nullptr) return;
    // The null check above keeps the table index within 0 to 4. No comparison, clamp or
    // notification is made at this level.
    SimJoint_SetLimitVectorThrough(g_simJointServices->setSixAxisLimitVector[which], j, field, value);
}
void SimSixAxisJoint_SetSharedLimitVector(SimSixAxisJointComponent* j, const Vector3f* v) {
    SimSixAxisJoint_SetLimitVector(j, 0, v);
}
void SimSixAxisJoint_SetLowLimitVector0(SimSixAxisJointComponent* j, const Vector3f* v) {
    SimSixAxisJoint_SetLimitVector(j, 1, v);
}
void SimSixAxisJoint_SetHighLimitVector0(SimSixAxisJointComponent* j, const Vector3f* v) {
    SimSixAxisJoint_SetLimitVector(j, 2, v);
}
void SimSixAxisJoint_SetLimitVector1(SimSixAxisJointComponent* j, const Vector3f* v) {
    SimSixAxisJoint_SetLimitVector(j, 3, v);
}
void SimSixAxisJoint_SetLimitVector2(SimSixAxisJointComponent* j, const Vector3f* v) {
    SimSixAxisJoint_SetLimitVector(j, 4, v);
}

ORRERY_ENGINE_CLASS(SimSixAxisJointComponent, SimJointComponent_Class(), 3052, kClassStored)

}  // namespace orrery
