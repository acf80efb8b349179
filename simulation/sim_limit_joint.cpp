/*
 * Setters and getters for the limit joint's frame vector, spring pairs, limit vectors, flag,
 * scalar and angle. Most setters compare the raw argument with the stored value, store it (clamped
 * for the numeric limits), notify, and then send a payload built from the stored fields. The frame
 * vector goes through the base joint's apply step instead, and the limit vectors are handed to a
 * shared helper together with a per-vector service.
 */
#include "simulation/sim_limit_joint.h"

#include "objects/types/class_declaration.h"

#include <algorithm>

#include "objects/identity/change_notification.h"
#include "simulation/sim_vector_settings.h"

namespace orrery {
namespace {

constexpr float kDegToRad = 0.017453292519943295f;

float ClampTo(float v, float lower, float upper) { return v < lower ? lower : std::min(v, upper); }

// Scalar and angle share one command, so a change to either resends both. The angle is kept in
// degrees and converted only here: 90 goes out as about 1.5708.
void SendScalarAngle(SimLimitJointComponent* j) {
    ScalarAnglePayload payload{j->limitScalar, j->limitAngle * kDegToRad};
    SimJoint_Send(j, kSimJointSetScalarAngle, &payload);
}

}  // namespace

void SimLimitJoint_SetFrameVector(SimLimitJointComponent* j, const Vector3f* v) {
    if (Vector3_Equal(j->frameVector, *v)) return;
    j->frameVector = *v;
    ChangeNotify_Fire(j);
    SimJoint_Apply(j);
}

void SimLimitJoint_SetSpringPair(SimLimitJointComponent* j, int32_t group, const SpringPair* v) {
    // Has to come before the field is picked, because the next line treats every non-zero group as
    // 3.
    if (group != 0 && group != 3) return;
    SpringPair& field = group == 0 ? j->limitSpringPair0 : j->limitSpringPair3;
    if (field.first == v->first && field.second == v->second) return;
    field = {ClampTo(v->first, 0.0f, kSimJointCommonUpper), ClampTo(v->second, 0.0f, kSimJointCommonUpper)};
    ChangeNotify_Fire(j);
    // Filled from the clamped field, not from v: {-1, 5} is sent as {0, 5}.
    SpringPairPayload payload{static_cast<uint32_t>(group), field.first, field.second};
    SimJoint_Send(j, kSimJointSetSpringPair, &payload);
}

void SimLimitJoint_SetJointFlag(SimLimitJointComponent* j, bool v) {
    if (j->jointFlag == (v ? 1 : 0)) return;
    j->jointFlag = v ? 1 : 0;
    ChangeNotify_Fire(j);
    // The flag command is shared between joint types and told apart by number: 2 here, 0x10 on the
    // kind joint.
    JointFlagPayload payload{2, j->jointFlag};
    SimJoint_Send(j, kSimJointSetFlag, &payload);
}

void SimLimitJoint_SetLimitScalar(SimLimitJointComponent* j, float v) {
    if (j->limitScalar == v) return;
    j->limitScalar = ClampTo(v, 0.0f, kSimJointScalarLimit);
    ChangeNotify_Fire(j);
    SendScalarAngle(j);
}

void SimLimitJoint_SetLimitAngle(SimLimitJointComponent* j, float degrees) {
    if (j->limitAngle == degrees) return;
    // Clamped, not wrapped: 270 degrees becomes 180.
    j->limitAngle = ClampTo(degrees, 0.0f, kSimJointAngleLimit);
    ChangeNotify_Fire(j);
    SendScalarAngle(j);
}

namespace {
// Maps 0..3 to vectors A..D. The null result for other numbers serves as the range check of both
// the getter and the setter.
Vector3f* LimitVectorField(SimLimitJointComponent* j, int32_t which) {
    switch (which) {
        case 0:
            return &j->limitVectorA;
        case 1:
            return &j->limitVectorB;
        case 2:
            return &j->limitVectorC;
        case 3:
            return &j->limitVectorD;
        default:
            return nullptr;
    }
}
}  // namespace

Vector3f SimLimitJoint_GetLimitVector(const SimLimitJointComponent* j, int32_t which) {
    // The cast only lets the getter share the lookup; the field is read and never written through
    // it.
    const Vector3f* field = LimitVectorField(const_cast<SimLimitJointComponent*>(j), which);
    return field != nullptr ? *field : Vector3f{};
}
void SimLimitJoint_SetLimitVector(SimLimitJointComponent* j, int32_t which, const Vector3f* value) {
    Vector3f* field = LimitVectorField(j, which);
    // This return also guards the array access below, which uses the same number as its index.
    if (field == nullptr) return;
    // No comparison, store or notification happens here; the helper receives the service, the
    // field and the new value.
    SimJoint_SetLimitVectorThrough(g_simJointServices->setLimitVector[which], j, field, value);
}
void SimLimitJoint_SetLimitVectorA(SimLimitJointComponent* j, const Vector3f* v) {
    SimLimitJoint_SetLimitVector(j, 0, v);
}
void SimLimitJoint_SetLimitVectorB(SimLimitJointComponent* j, const Vector3f* v) {
    SimLimitJoint_SetLimitVector(j, 1, v);
}
void SimLimitJoint_SetLimitVectorC(SimLimitJointComponent* j, const Vector3f* v) {
    SimLimitJoint_SetLimitVector(j, 2, v);
}
void SimLimitJoint_SetLimitVectorD(SimLimitJointComponent* j, const Vector3f* v) {
    SimLimitJoint_SetLimitVector(j, 3, v);
}

ORRERY_ENGINE_CLASS(SimLimitJointComponent, SimJointComponent_Class(), 3051, kClassStored)

}  // namespace orrery
