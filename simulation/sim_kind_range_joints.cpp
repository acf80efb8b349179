/*
 * Stores new property values on the kind joint and the range joint and passes the changes on to
 * the simulation. Apart from the joint kind, a setter returns early when the new value compares
 * equal to the stored one; otherwise it clamps or normalizes, stores, fires the change
 * notification and only then reaches the simulation. The range joint does that last step by
 * sending command payloads built from its stored fields. The kind joint mostly calls the hooks in
 * g_simKindJointServices, and jointKind together with the flags decides which of them run.
 */
#include "simulation/sim_kind_range_joints.h"

#include "objects/types/class_declaration.h"

#include <algorithm>
#include <iterator>

#include "objects/identity/change_notification.h"

namespace orrery {
namespace {

// The bounds are inclusive: ClampTo(-3, 0, 1e30) gives 0, and a value equal to a bound comes back
// unchanged.
float ClampTo(float v, float lower, float upper) { return v < lower ? lower : std::min(v, upper); }

// Compared with the raw argument before clamping.
bool Set(SimRangeJointComponent* j, float& field, float raw, float lower) {
    if (field == raw) return false;
    field = ClampTo(raw, lower, kSimJointCommonUpper);
    ChangeNotify_Fire(j);
    // True means the caller has to send, even when clamping has put the old value back: with 0
    // stored, a raw -3 stores 0 again, notifies and returns true.
    return true;
}

// Low and high are set one at a time and may cross, so they are ordered here in the payload only.
// With rangeLow 5 and rangeHigh 2 the payload is {2, 5}, while the fields keep 5 and 2.
void SendRange(SimRangeJointComponent* j) {
    ScalarPairPayload payload{std::min(j->rangeLow, j->rangeHigh), std::max(j->rangeLow, j->rangeHigh)};
    // The commit follows only when the range command itself reports success.
    if (SimJoint_Send(j, kSimJointSetRange, &payload)) SimJoint_Send(j, kSimJointCommit, nullptr);
}
// Unlike the range, the pair goes out in stored order, even if low exceeds high, and no commit
// follows it.
void SendPair(SimRangeJointComponent* j) {
    ScalarPairPayload payload{j->pairLow, j->pairHigh};
    SimJoint_Send(j, kSimJointSetRangePair, &payload);
}

// The result combines two conditions: the flag changed and the joint is live. On false a caller
// cannot tell which one failed, but a changed flag has been stored and notified in either case.
bool SetFlag(SimKindJointComponent* j, uint8_t& field, bool value) {
    const uint8_t flag = value ? 1 : 0;
    if (field == flag) return false;
    field = flag;
    ChangeNotify_Fire(j);
    return SimJoint_IsLive(j);
}

}  // namespace

ORRERY_HOOK_SLOT(SimKindJointServices, g_simKindJointServices, SimKindJointServices,
                 ORRERY_STANDIN_HOOK_FIELD(SimKindJointServices, rebuild),
                 ORRERY_STANDIN_HOOK_FIELD(SimKindJointServices, applyKind2),
                 ORRERY_STANDIN_HOOK_FIELD(SimKindJointServices, applyKind6),
                 ORRERY_STANDIN_HOOK_FIELD(SimKindJointServices, applyBlock),
                 ORRERY_STANDIN_HOOK_FIELD(SimKindJointServices, normalizeBlock))

ORRERY_HOOK_SLOT(SimKindJointServiceSetters, SimKindJoint_ServiceSetters, SimKindJointServiceSetters,
                 ORRERY_STANDIN_HOOK_FIELD(SimKindJointServiceSetters, setJointKind))

// The kind joint's services; unset ones do nothing (the block is stored as
// given).
void SimKindJoint_Rebuild(SimKindJointComponent* j) {
    g_simKindJointServices.Call(&SimKindJointServices::rebuild, j);
}
void SimKindJoint_ApplyKind2(SimKindJointComponent* j) {
    g_simKindJointServices.Call(&SimKindJointServices::applyKind2, j);
}
void SimKindJoint_ApplyKind6(SimKindJointComponent* j) {
    g_simKindJointServices.Call(&SimKindJointServices::applyKind6, j);
}
void SimKindJoint_ApplyBlock(SimKindJointComponent* j) {
    g_simKindJointServices.Call(&SimKindJointServices::applyBlock, j);
}
DriveBlock SimKindJoint_NormalizeBlock(const DriveBlock* block) {
    return g_simKindJointServices->normalizeBlock != nullptr ? g_simKindJointServices->normalizeBlock(block)
                                                            : *block;
}

void SimKindJoint_SetJointKind(SimKindJointComponent* j, int32_t kind) {
    // An installed hook replaces the whole setter, so the field is then not written here. Without
    // one the kind is stored with no notification and no apply step.
    if (SimKindJoint_ServiceSetters->setJointKind != nullptr) {
        return SimKindJoint_ServiceSetters->setJointKind(j, kind);
    }
    j->jointKind = kind;
}

void SimKindJoint_SetDriveBlock(SimKindJointComponent* j, const DriveBlock* v) {
    // Equality is decided by the five floats, with the raw block against the stored, normalized
    // one. Where normalizing alters a block, passing that same raw block again counts as a change.
    if (std::equal(std::begin(v->values), std::end(v->values), std::begin(j->driveBlock.values))) return;
    j->driveBlock = SimKindJoint_NormalizeBlock(v);
    ChangeNotify_Fire(j);
    if (SimJoint_IsLive(j)) SimKindJoint_ApplyBlock(j);
}

void SimKindJoint_SetClampedVector(SimKindJointComponent* j, const Vector3f* v) {
    const Vector3f& f = j->clampedVector;
    if (f.x == v->x && f.y == v->y && f.z == v->z) return;
    // The first two lanes stop at 0, but the third may go negative: {-1, 2, -3} is stored as {0,
    // 2, -3}.
    j->clampedVector = {ClampTo(v->x, 0.0f, kSimJointCommonUpper), ClampTo(v->y, 0.0f, kSimJointCommonUpper),
                        ClampTo(v->z, kSimKindLane2Lower, kSimKindLane2Upper)};
    ChangeNotify_Fire(j);
    // The vector is stored and notified for any kind, but only a live joint of kind 6 applies it
    // at once.
    if (SimJoint_IsLive(j) && j->jointKind == 6) SimKindJoint_ApplyKind6(j);
}

void SimKindJoint_SetRangeRecord(SimKindJointComponent* j, const RangeRecord* v) {
    const RangeRecord& f = j->rangeRecord;
    if (f.first == v->first && f.second == v->second && f.third == v->third) return;
    // Each member has its own rule: first may be negative, second stops at 0 and third is stored
    // as given, so {-5, -5, -5} becomes {-5, 0, -5}.
    j->rangeRecord = {ClampTo(v->first, kSimKindRangeFirstLower, kSimJointCommonUpper),
                      ClampTo(v->second, 0.0f, kSimJointCommonUpper), v->third};
    ChangeNotify_Fire(j);
    if (SimJoint_IsLive(j) && j->jointKind == 2) SimKindJoint_ApplyKind2(j);
}

void SimKindJoint_SetBlockFlag(SimKindJointComponent* j, bool v) {
    if (SetFlag(j, j->blockFlag, v)) SimKindJoint_ApplyBlock(j);
}

void SimKindJoint_SetSimFlag16Off(SimKindJointComponent* j, bool v) {
    if (!SetFlag(j, j->simFlag16Off, v)) return;
    // The field holds the "off" state while the command carries the "on" state, hence the
    // inversion: setting the field to 1 sends value 0 for flag 0x10.
    JointFlagPayload payload{0x10, static_cast<uint8_t>(v ? 0 : 1)};
    if (SimJoint_Send(j, kSimJointSetFlag, &payload)) SimJoint_Send(j, kSimJointCommit, nullptr);
}

void SimKindJoint_SetKindFlagA(SimKindJointComponent* j, bool v) {
    if (!SetFlag(j, j->kindFlagA, v)) return;
    // For kind 6 only switching A on rebuilds; switching it off is stored and notified without a
    // further step.
    if (j->jointKind == 6 && j->kindFlagA) SimKindJoint_Rebuild(j);
    if (j->jointKind == 2) {
        // Clearing A while B is set rebuilds before the kind-2 step. Setting A, or clearing it
        // with B clear, runs the kind-2 step alone.
        if (!j->kindFlagA && j->kindFlagB) SimKindJoint_Rebuild(j);
        SimKindJoint_ApplyKind2(j);
    }
}

void SimKindJoint_SetKindFlagB(SimKindJointComponent* j, bool v) {
    if (!SetFlag(j, j->kindFlagB, v)) return;
    // Kind 2 rebuilds only when B goes on while A is clear, and does not run its apply step here.
    // Kind 6 applies on either change of B.
    if (j->jointKind == 2 && !j->kindFlagA && j->kindFlagB) SimKindJoint_Rebuild(j);
    if (j->jointKind == 6) SimKindJoint_ApplyKind6(j);
}

void SimKindJoint_SetKindFlagC(SimKindJointComponent* j, bool v) {
    // SetFlag has to stay on the left of the && because it does the storing; with the kind test
    // first, other kinds would never store the flag.
    if (SetFlag(j, j->kindFlagC, v) && j->jointKind == 6) SimKindJoint_ApplyKind6(j);
}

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
    // The floor is kSimRangeScalarLower, not 0, so an argument of 0 is stored and sent as 0.0001.
    if (!Set(j, j->rangeScalar, v, kSimRangeScalarLower)) return;
    ScalarPayload payload{j->rangeScalar};
    if (SimJoint_Send(j, kSimJointSetRangeScalar, &payload)) SimJoint_Send(j, kSimJointCommit, nullptr);
}
Vector3f SimRangeJoint_GetReferenceVector(const SimRangeJointComponent* j) { return j->referenceVector; }

ORRERY_ENGINE_CLASS(SimKindJointComponent, SimJointComponent_Class(), 3049, kClassStored)

ORRERY_ENGINE_CLASS(SimRangeJointComponent, SimJointComponent_Class(), 3050, kClassStored)

}  // namespace orrery
