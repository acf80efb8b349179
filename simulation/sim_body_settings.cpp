/*
 * Holds the stored settings of a body and carries each change over to the simulation. A setter
 * typically compares the new value with the stored one, returns if nothing changed, stores it,
 * fires the change notification, and then sends a command or calls a refresh hook. Storing comes
 * before the hooks and commands because they take the body or its fields as input. Many settings
 * can be changed while the body has no simulation handle: the value is kept and only the sending
 * is skipped. Two vectors also have an automatic mode, in which a hook recomputes them instead of
 * a value being sent.
 */
#include <algorithm>

#include "objects/types/class_declaration.h"
#include <cmath>

#include "objects/identity/change_notification.h"
#include "services/logging/log_report.h"
#include "simulation/sim_body.h"
#include "simulation/sim_query_jobs.h"
#include "simulation/sim_shape.h"

namespace orrery {

// Refreshing, recomputing and shape collection are reached through this table, so the setters
// below depend on its entries being installed to have an effect beyond the stored field.
ORRERY_HOOK_SLOT(SimBodyServices, g_simBodyServices, SimBodyServices,
                 ORRERY_STANDIN_HOOK_FIELD(SimBodyServices, refreshPlacement),
                 ORRERY_STANDIN_HOOK_FIELD(SimBodyServices, refreshAxes),
                 ORRERY_STANDIN_HOOK_FIELD(SimBodyServices, refreshAxis),
                 ORRERY_STANDIN_HOOK_FIELD(SimBodyServices, recomputeDerived),
                 ORRERY_STANDIN_HOOK_FIELD(SimBodyServices, collectShapes),
                 ORRERY_STANDIN_HOOK_FIELD(SimBodyServices, setAxisBlock),
                 ORRERY_STANDIN_HOOK_FIELD(SimBodyServices, setAxisField))

namespace {

// Fixed numbers for the log reports, used in place of __LINE__ so that they stay the same when the
// code moves.
constexpr int32_t kPositiveVectorLine = 310;
constexpr int32_t kLinkBodyFlagLine = 318;
constexpr int32_t kAxisIndexLine = 326;

void Own(SimBodyComponent* body, DispatchCommandId command, void* payload) {
    Sim_Send(body->simHandle, {0, 0}, command, payload);
}
// Checks both handles itself, so callers here can send without a test; a body outside a scene
// sends nothing.
void SceneObject(SimBodyComponent* body, DispatchCommandId command, void* payload) {
    if (body->sceneObjectHandle == 0 || body->sceneHandle == 0) return;
    Sim_Send(body->sceneObjectHandle, {body->sceneHandle, 0}, command, payload);
}

void SimBody_RefreshPlacement(SimBodyComponent* body) {
    g_simBodyServices.Call(&SimBodyServices::refreshPlacement, body);
}
void SimBody_RefreshAxes(SimBodyComponent* body) {
    g_simBodyServices.Call(&SimBodyServices::refreshAxes, body, true);
}
void SimBody_RefreshAxis(SimBodyComponent* body, int32_t axis) {
    g_simBodyServices.Call(&SimBodyServices::refreshAxis, body, axis, true);
}
void SimBody_RecomputeDerived(SimBodyComponent* body) {
    g_simBodyServices.Call(&SimBodyServices::recomputeDerived, body);
}
void SimBody_CollectShapes(const uint64_t* simHandle, LabeledArray<SimShapeComponent*>* out) {
    g_simBodyServices.Call(&SimBodyServices::collectShapes, simHandle, out);
}

// The limit applies to each component separately and is inclusive. A NaN makes the result false,
// so the setter treats it as a change.
bool Vector4_ApproxEqual(const Quad4f& a, const Quad4f& b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
           std::fabs(a.z - b.z) <= tolerance && std::fabs(a.w - b.w) <= tolerance;
}
// Compares the squared distance and so needs no square root. The constant is therefore a limit on
// the square: the distance let through is its square root.
bool VectorClose(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz <= kSimBodyVectorEpsilon;
}

// field must be a member of body, since the refresh hook is given only the body. A change within
// the tolerance is not stored, so a series of tiny steps is measured against the last stored value
// and takes effect once their sum exceeds the tolerance.
void SetQuad(SimBodyComponent* body, Quad4f& field, const Quad4f& value) {
    if (Vector4_ApproxEqual(value, field, kSimBodyQuadTolerance)) return;
    field = value;
    SimBody_RefreshPlacement(body);
    ChangeNotify_Fire(body);
}
void SetVector(SimBodyComponent* body, Vector3f& field, const Vector3f& value) {
    if (VectorClose(value, field)) return;
    field = value;
    SimBody_RefreshPlacement(body);
    ChangeNotify_Fire(body);
}

// Stores the mask, then has each shape of the body apply itself again, as the shapes must pick up
// the new value. Without a simulation handle the mask is only stored and announced.
void SetMask(SimBodyComponent* body, uint32_t& field, uint32_t value) {
    if (field == value) return;
    field = value;
    ChangeNotify_Fire(body);
    if (body->simHandle == 0) return;
    LabeledArray<SimShapeComponent*> shapes;
    LabeledArray_Init(shapes, 1);
    // Fills a temporary list of pointers, which is freed after the loop; the shapes themselves are
    // not released.
    SimBody_CollectShapes(&body->simHandle, &shapes);
    for (SimShapeComponent* shape : shapes) shape->Apply();
    LabeledArray_Free(shapes);
}

// Recomputes on switching off as well as on. The value is reduced to 0 or 1 first, so the
// comparison with the stored byte is exact.
void SetAuto(SimBodyComponent* body, uint8_t& field, bool value) {
    const uint8_t flag = value ? 1 : 0;
    if (field == flag) return;
    field = flag;
    ChangeNotify_Fire(body);
    SimBody_RecomputeDerived(body);
}

// Sends a command each time it is called, so test cheaper conditions first.
bool IsLinkBody(SimBodyComponent* body) { return SimBody_LinkHandle(body) != 0; }

}  // namespace

Quad4f SimBody_GetQuadA(const SimBodyComponent* b) { return b->quadA; }
void SimBody_SetQuadA(SimBodyComponent* b, const Quad4f* v) { SetQuad(b, b->quadA, *v); }
Quad4f SimBody_GetQuadB(const SimBodyComponent* b) { return b->quadB; }
void SimBody_SetQuadB(SimBodyComponent* b, const Quad4f* v) { SetQuad(b, b->quadB, *v); }
Vector3f SimBody_GetVectorA(const SimBodyComponent* b) { return b->vectorA; }
void SimBody_SetVectorA(SimBodyComponent* b, const Vector3f* v) { SetVector(b, b->vectorA, *v); }
Vector3f SimBody_GetVectorB(const SimBodyComponent* b) { return b->vectorB; }
void SimBody_SetVectorB(SimBodyComponent* b, const Vector3f* v) { SetVector(b, b->vectorB, *v); }

bool SimBody_GetRefreshFlag(const SimBodyComponent* b) { return b->refreshFlag != 0; }
void SimBody_SetRefreshFlag(SimBodyComponent* b, bool v) {
    if (b->refreshFlag == (v ? 1 : 0)) return;
    b->refreshFlag = v ? 1 : 0;
    if (!v) return;  // clearing only stores
    SimBody_RefreshPlacement(b);
    ChangeNotify_Fire(b);
}

int32_t SimBody_GetAxisMode(const SimBodyComponent* b) { return b->axisMode; }
void SimBody_SetAxisMode(SimBodyComponent* b, int32_t v) {
    if (b->axisMode == v) return;
    b->axisMode = v;
    // Each axis is refreshed on its own before the combined refresh, because the mode affects all
    // three; a single axis setting below needs only the combined one.
    for (int32_t axis = 0; axis < 3; ++axis) SimBody_RefreshAxis(b, axis);
    SimBody_RefreshAxes(b);
    ChangeNotify_Fire(b);
}
// Settings are numbered from 1 to 6 and stored from 0 to 5, so number 6 reads axisSettings[5]. A
// number outside the range reads as 0 and is ignored by the setter.
int32_t SimBody_GetAxisSetting(const SimBodyComponent* b, int32_t number) {
    return number >= 1 && number <= 6 ? b->axisSettings[number - 1] : 0;
}
void SimBody_SetAxisSetting(SimBodyComponent* b, int32_t number, int32_t v) {
    if (number < 1 || number > 6 || b->axisSettings[number - 1] == v) return;
    b->axisSettings[number - 1] = v;
    SimBody_RefreshAxes(b);
    ChangeNotify_Fire(b);
}

void SimBody_GetAxisBlock(const SimBodyComponent* b, int32_t axis, AxisBlock* out) {
    *out = axis >= 0 && axis < 3 ? b->axisBlocks[axis] : AxisBlock{};
}
// Leaves storing and announcing the block to the hook; without the hook, or with an axis outside 0
// to 2, the call does nothing.
void SimBody_SetAxisBlock(SimBodyComponent* b, int32_t axis, const AxisBlock* v) {
    if (axis < 0 || axis > 2 || g_simBodyServices->setAxisBlock == nullptr) return;
    g_simBodyServices->setAxisBlock(b, axis, v, true);
}
// Words 2 to 6 map to settings[0] to settings[4], so word 5 reaches settings[3]; words 0 and 1 are
// refused. The hook receives the address of the entry and the new value, and nothing is written
// here.
void SimBody_SetAxisField(SimBodyComponent* b, int32_t axis, int32_t word, uint32_t v) {
    if (axis < 0 || axis > 2 || word < 2 || word > 6 || g_simBodyServices->setAxisField == nullptr) return;
    g_simBodyServices->setAxisField(b, &b->axisBlocks[axis].settings[word - 2], v);
}

// Unlike many setters here, this one stores nothing while the body has no simulation handle. The
// handle is tested first, so a bad index is logged only for a body that has one.
void SimBody_SetAxisPair(SimBodyComponent* b, int32_t axis, float lower, float upper) {
    if (b->simHandle == 0) return;
    if (axis < 0 || axis > 2) {
        LogReport_Simple("The axis index must be 0, 1 or 2", __FILE__, kAxisIndexLine, b->instanceId);
        return;
    }
    AxisBlock& block = b->axisBlocks[axis];
    // Returns only when both ends are close to the stored ones. If one has moved, both are
    // written, including a tiny change in the other.
    if (std::fabs(lower - block.lower) < kSimBodyScalarEpsilon &&
        std::fabs(upper - block.upper) < kSimBodyScalarEpsilon) {
        return;
    }
    block.lower = lower;
    block.upper = upper;
    // The changed axis is refreshed first, then all axes together, in the same order as in
    // SimBody_SetAxisMode.
    SimBody_RefreshAxis(b, axis);
    SimBody_RefreshAxes(b);
    ChangeNotify_Fire(b);
}

namespace {
void SetPair(SimBodyComponent* b, float& field, float v) {
    if (field == v) return;
    field = v;
    ChangeNotify_Fire(b);
    // Built after the field is stored, because the command always carries both values: with (1, 2)
    // stored, setting the second to 5 sends (1, 5).
    ScalarPairPayload payload{b->pairFirst, b->pairSecond};
    Own(b, kSimBodySetPair, &payload);
}
}  // namespace

float SimBody_GetPairFirst(const SimBodyComponent* b) { return b->pairFirst; }
void SimBody_SetPairFirst(SimBodyComponent* b, float v) { SetPair(b, b->pairFirst, v); }
float SimBody_GetPairSecond(const SimBodyComponent* b) { return b->pairSecond; }
void SimBody_SetPairSecond(SimBodyComponent* b, float v) { SetPair(b, b->pairSecond, v); }

float SimBody_GetLinkObjectScalar(const SimBodyComponent* b) { return b->linkObjectScalar; }
void SimBody_SetLinkObjectScalar(SimBodyComponent* b, float v) {
    if (std::fabs(v - b->linkObjectScalar) <= kSimBodyScalarEpsilon) return;
    b->linkObjectScalar = v;
    ChangeNotify_Fire(b);
    if (b->simHandle == 0) return;
    ScalarPayload payload{v};
    // Goes to the link handle, which is looked up at this point, and not to the body's own handle.
    Sim_Send(SimBody_LinkHandle(b), {0, 0}, kSimBodySetLinkScalar, &payload);
}

void SimBody_GetMaskA(const SimBodyComponent* b, uint32_t* out) { *out = b->maskA; }
void SimBody_SetMaskA(SimBodyComponent* b, const uint32_t* v) { SetMask(b, b->maskA, *v); }
void SimBody_GetMaskB(const SimBodyComponent* b, uint32_t* out) { *out = b->maskB; }
void SimBody_SetMaskB(SimBodyComponent* b, const uint32_t* v) { SetMask(b, b->maskB, *v); }

float SimBody_GetClampedScalar(const SimBodyComponent* b) { return b->clampedScalar; }
void SimBody_SetClampedScalar(SimBodyComponent* b, float v) {
    // The test uses the value as passed in and clamping follows, so what is stored always lies
    // between the two limits for an ordinary number.
    if (std::fabs(v - b->clampedScalar) <= kSimBodyScalarEpsilon) return;
    b->clampedScalar = std::clamp(v, kSimBodyClampLower, kSimBodyClampUpper);
    ChangeNotify_Fire(b);
    if (b->simHandle == 0) return;
    // Sends the stored field and not v, since v may lie outside the limits.
    ScalarPayload payload{b->clampedScalar};
    Own(b, kSimBodySetClampedScalar, &payload);
    // Runs after the command, so the simulation already has the new scalar when the hook starts.
    // With a positive vector set by hand, nothing is recomputed.
    if (b->positiveVectorAuto) SimBody_RecomputeDerived(b);
}

int32_t SimBody_GetBufferMode(const SimBodyComponent* b) { return b->bufferMode; }
void SimBody_SetBufferMode(SimBodyComponent* b, int32_t v) {
    if (b->bufferMode == v) return;
    b->bufferMode = v;
    ChangeNotify_Fire(b);
    if (b->simHandle == 0) return;
    // Pending queries must finish before the mode changes, so that none is still running when the
    // command is sent.
    SimQuery_CompletePending();
    WordPayload payload{static_cast<uint32_t>(v)};
    Own(b, kSimBodySetBufferMode, &payload);
}

bool SimBody_GetOwnFlag(const SimBodyComponent* b) { return b->ownFlag != 0; }
void SimBody_SetOwnFlag(SimBodyComponent* b, bool v) {
    if (b->ownFlag == (v ? 1 : 0)) return;
    b->ownFlag = v ? 1 : 0;
    ChangeNotify_Fire(b);
    if (b->simHandle == 0) return;
    // Sent only when the flag is switched on, and before the flag command itself.
    // SimBody_SetSceneObjectFlag sends the same action when its flag is switched off, after its
    // command.
    if (v) SceneObject(b, kSimBodySceneAction2, nullptr);
    FlagCommandPayload payload{1, b->ownFlag};
    Own(b, kSimBodySetOwnFlag, &payload);
}

bool SimBody_GetSceneObjectFlag(const SimBodyComponent* b) { return b->sceneObjectFlag != 0; }
// Without a simulation handle the flag is not even stored, because the link test needs the
// simulation to answer. An unchanged value returns before that test, so a link body logs only on a
// real change.
void SimBody_SetSceneObjectFlag(SimBodyComponent* b, bool v) {
    if (b->sceneObjectFlag == (v ? 1 : 0) || b->simHandle == 0) return;
    if (IsLinkBody(b)) {
        LogReport_Simple("A link body's scene-object flag cannot be set", __FILE__, kLinkBodyFlagLine,
                         b->instanceId);
        return;
    }
    b->sceneObjectFlag = v ? 1 : 0;
    ChangeNotify_Fire(b);
    SceneFlagPayload payload{b->sceneHandle, 2, b->sceneObjectFlag};
    SceneObject(b, kSimBodySetSceneFlag, &payload);
    // Follows the flag command, so the flag is already cleared when the action arrives.
    if (!v) SceneObject(b, kSimBodySceneAction2, nullptr);
}

void SimBody_SetPositiveVector(SimBodyComponent* b, const Vector3f* v) {
    // Written as a negated "all greater than 0" so that NaN is refused along with zero and
    // negative values; a test for <= 0 would let NaN through.
    if (!(v->x > 0.0f && v->y > 0.0f && v->z > 0.0f)) {
        LogReport_Simple("Every component of the vector must be greater than 0", __FILE__,
                         kPositiveVectorLine, b->instanceId);
        return;
    }
    b->positiveVector = *v;
    // A value set by hand ends automatic mode; otherwise the next recomputation could replace it.
    b->positiveVectorAuto = 0;
    ChangeNotify_Fire(b);
    if (b->simHandle == 0) return;
    // While the point vector is still automatic, the hook runs and no direct command is sent. Only
    // when both vectors are set by hand does this one go straight to the simulation.
    if (b->pointVectorAuto) {
        SimBody_RecomputeDerived(b);
    } else {
        VectorPayload payload{*v};
        Own(b, kSimBodySetPositiveVector, &payload);
    }
}

// Mirrors SimBody_SetPositiveVector with the roles of the two vectors swapped, but accepts any
// components, zero and negative included.
void SimBody_SetPointVector(SimBodyComponent* b, const Vector3f* v) {
    b->pointVector = *v;
    b->pointVectorAuto = 0;
    ChangeNotify_Fire(b);
    if (b->simHandle == 0) return;
    if (b->positiveVectorAuto) {
        SimBody_RecomputeDerived(b);
    } else {
        VectorPayload payload{*v};
        Own(b, kSimBodySetPointVector, &payload);
    }
}

bool SimBody_GetPositiveVectorAuto(const SimBodyComponent* b) { return b->positiveVectorAuto != 0; }
void SimBody_SetPositiveVectorAuto(SimBodyComponent* b, bool v) { SetAuto(b, b->positiveVectorAuto, v); }
bool SimBody_GetPointVectorAuto(const SimBodyComponent* b) { return b->pointVectorAuto != 0; }
void SimBody_SetPointVectorAuto(SimBodyComponent* b, bool v) { SetAuto(b, b->pointVectorAuto, v); }
// A reset only switches automatic mode back on and lets the hook recompute; if the mode is already
// on, nothing happens.
void SimBody_ResetPositiveVector(SimBodyComponent* b) { SetAuto(b, b->positiveVectorAuto, true); }
void SimBody_ResetPointVector(SimBodyComponent* b) { SetAuto(b, b->pointVectorAuto, true); }

ORRERY_ENGINE_CLASS(SimBodyComponent, BaseComponent_Class(), 3040, kClassStored)

}  // namespace orrery
