/*
 * Keeps the settings of a rigid component and passes changes on to its object in the simulation.
 * Most setters skip an equal value, store, notify, and then, if the object is live, send a
 * command, rebuild or reapply shapes. Live values are not cached: getters ask the simulation
 * through a payload that it fills in, and fall back to a neutral value without a live object.
 * Components with the same group index influence each other, so shape visits and some rebuilds
 * extend to the group, whose members are found through the class's instance table.
 */
#include "simulation/sim_rigid.h"

#include "objects/types/class_declaration.h"
#include "objects/types/class_instance_table.h"

#include <algorithm>

#include "objects/identity/change_notification.h"
#include "objects/entities/game_entity.h"
#include "services/logging/log_report.h"
#include "simulation/sim_global_settings.h"
#include "simulation/sim_mover.h"
#include "simulation/sim_query_jobs.h"
#include "simulation/sim_shape.h"

namespace orrery {

ORRERY_HOOK_SLOT(SimRigidServices, g_simRigidServices, SimRigidServices,
                 ORRERY_STANDIN_HOOK_FIELD(SimRigidServices, rebuild),
                 ORRERY_STANDIN_HOOK_FIELD(SimRigidServices, pushVector),
                 ORRERY_STANDIN_HOOK_FIELD(SimRigidServices, prepareMove),
                 ORRERY_STANDIN_HOOK_FIELD(SimRigidServices, collectShapes),
                 ORRERY_STANDIN_HOOK_FIELD(SimRigidServices, modeEntry),
                 ORRERY_STANDIN_HOOK_FIELD(SimRigidServices, sweepEvery))
ORRERY_HOOK_SLOT(RigidGroupRegistryOperations, RigidGroupRegistry, RigidGroupRegistry,
                 ORRERY_HOOK_FIELD(RigidGroupRegistryOperations, groupChanged),
                 ORRERY_HOOK_FIELD(RigidGroupRegistryOperations, collectGroupShapes))

namespace {

constexpr int32_t kNegativeLaneLine = 612;

// Doesn't check the handles, so callers test SimRigid_IsLive first. The address names just the
// scene, since the target itself is the rigid object.
void Send(SimRigidComponent* r, DispatchCommandId command, void* payload) {
    const SimAddress address{r->sceneHandle, 0};
    ExternalDispatchFn->dispatch(r->rigidHandle, &address, command, payload);
}
void SimRigid_Rebuild(SimRigidComponent* r) { g_simRigidServices.Call(&SimRigidServices::rebuild, r); }
void SimRigid_CollectShapes(SimRigidComponent* r, LabeledArray<SimShapeComponent*>* out) {
    g_simRigidServices.Call(&SimRigidServices::collectShapes, r, out);
}
void SimRigid_PushVector(SimRigidComponent* r, const Vector3f* vector) {
    g_simRigidServices.Call(&SimRigidServices::pushVector, r, vector);
}
void SimRigid_PrepareMove(SimRigidComponent* r) {
    g_simRigidServices.Call(&SimRigidServices::prepareMove, r);
}
// Skipped while directFlag is set, even for a live object.
void Signal(SimRigidComponent* r) {
    if (SimRigid_IsLive(r) && !r->directFlag) Send(r, kSimRigidSignal, nullptr);
}
uint32_t Status(SimRigidComponent* r) {
    // The dispatch writes the answer into the payload. Starting from 0 means an unanswered query
    // reads as no bits set. The object must be live.
    uint32_t status = 0;
    Send(r, kSimRigidGetStatus, &status);
    return status;
}
void SendPair(SimRigidComponent* r) {
    if (!SimRigid_IsLive(r)) return;
    // The command carries both values, so changing one sends the other again as it is stored.
    ScalarPairPayload payload{r->unitPairFirst, r->unitPairSecond};
    Send(r, kSimRigidSetUnitPair, &payload);
}
void SetPair(SimRigidComponent* r, float& field, float value) {
    // Clamped before the comparison: -1 given to a field that already holds 0 changes nothing and
    // notifies nobody.
    const float clamped = std::min(std::max(value, 0.0f), kSimRigidPairLimit);
    if (field == clamped) return;
    field = clamped;
    ChangeNotify_Fire(r);
    SendPair(r);
}
// The attached shapes, then the group's when the object is in one.
template <class Visit>
void ForEachShape(SimRigidComponent* r, Visit visit) {
    LabeledArray<SimShapeComponent*> shapes;
    LabeledArray_Init(shapes, 1);
    // The shapes are gathered into a list of their own before the first visit, so the visitor
    // doesn't run while the service is still collecting.
    SimRigid_CollectShapes(r, &shapes);
    for (SimShapeComponent* shape : shapes) visit(shape);
    LabeledArray_Free(shapes);
    // A group index of -1 means no group. The hook is tested here because without it there is no
    // second list to visit.
    if (r->groupIndex == -1 || RigidGroupRegistry->collectGroupShapes == nullptr) return;
    LabeledArray<SimShapeComponent*> group;
    LabeledArray_Init(group, 1);
    RigidGroupRegistry->collectGroupShapes(r, &group);
    for (SimShapeComponent* shape : group) visit(shape);
    LabeledArray_Free(group);
}
void ApplyShapes(SimRigidComponent* r) {
    // Since the visit includes the group's shapes, a mask change on one member reapplies the
    // shapes of the others as well.
    ForEachShape(r, [](SimShapeComponent* shape) { shape->Apply(); });
}
// Reported as the line of the log entry for a zero scalar argument, whatever the real position.
constexpr int32_t kScalarQueryLine = 640;
template <class T>
T Live(SimRigidComponent* r, DispatchCommandId command, T fallback) {
    if (!SimRigid_IsLive(r)) return fallback;
    // The fallback is also the initial payload, so it survives if the dispatch writes nothing. T
    // must have the layout that the command fills in.
    T value = fallback;
    Send(r, command, &value);
    return value;
}
// Compares and stores the flag as 0 or 1. A live object is rebuilt even when directFlag is set,
// unlike in ResetAuto.
void SetAuto(SimRigidComponent* r, uint8_t& field, bool value) {
    if (field == (value ? 1 : 0)) return;
    field = value ? 1 : 0;
    ChangeNotify_Fire(r);
    if (SimRigid_IsLive(r)) SimRigid_Rebuild(r);
}
// Can only switch the flag on; one already set ends the call without a notification. The rebuild
// depends on directFlag and not on live handles, so the service can be called for an object that
// isn't live.
void ResetAuto(SimRigidComponent* r, uint8_t& field) {
    if (field) return;
    ChangeNotify_Fire(r);
    field = 1;
    if (!r->directFlag) SimRigid_Rebuild(r);
}
void SetMask(SimRigidComponent* r, uint32_t& field, uint32_t value) {
    if (field == value) return;
    field = value;
    ChangeNotify_Fire(r);
    // Without a live object the mask is just stored.
    if (SimRigid_IsLive(r)) ApplyShapes(r);
}
uint32_t AbsoluteWord(int32_t value) {
    // Subtracts as unsigned, because negating the smallest int32 would overflow. -5 gives 5, and
    // -2147483648 gives 2147483648, which fits the unsigned word.
    return value < 0 ? static_cast<uint32_t>(0) - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}
void SetCounter(SimRigidComponent* r, uint32_t CounterPayload::*word, int32_t value) {
    if (!SimRigid_IsLive(r)) return;
    // The set command takes both words, so the current pair is read first and one word replaced;
    // otherwise setting the first would wipe the second. The member pointer selects the word.
    CounterPayload counter{0, 0};
    Send(r, kSimRigidGetCounter, &counter);
    counter.*word = AbsoluteWord(value);
    Send(r, kSimRigidSetCounter, &counter);
}

// The live rigid components of the group, in instance-id order (the class's
// instance table keeps no order of its own).
void GroupMembers(int32_t group, LabeledArray<SimRigidComponent*>* out) {
    LabeledArray<EngineObject*> all;
    LabeledArray_Init(all, 1);
    ClassInstances_CollectAll(SimRigidComponent_Class(), all);
    for (EngineObject* object : all) {
        auto* rigid = static_cast<SimRigidComponent*>(object);
        // Members without live handles are left out, so callers can rebuild or collect without
        // checking again.
        if (rigid->groupIndex == group && SimRigid_IsLive(rigid)) LabeledArray_PushBack(*out, rigid);
    }
    LabeledArray_Free(all);
    // Sorting by id gives the same order on each call, whatever order the table returned.
    std::sort(out->begin(), out->end(),
              [](const SimRigidComponent* a, const SimRigidComponent* b) { return a->instanceId < b->instanceId; });
}
}  // namespace

// Both handles are needed: commands go to the rigid object, and their address contains the scene.
bool SimRigid_IsLive(const SimRigidComponent* r) { return r->rigidHandle != 0 && r->sceneHandle != 0; }

void SimRigid_SetModeByte(SimRigidComponent* r, int32_t value) {
    if (static_cast<int32_t>(r->modeByte) == value) return;
    r->modeByte = static_cast<uint8_t>(value);
    ChangeNotify_Fire(r);
    // The service gets no value, so the new mode must already be in the field when it is called.
    if (SimRigid_IsLive(r) && g_simRigidServices->modeEntry != nullptr) g_simRigidServices->modeEntry(r);
}
void SimRigid_SetAutoFlagA(SimRigidComponent* r, bool v) { SetAuto(r, r->autoFlagA, v); }
void SimRigid_SetAutoFlagB(SimRigidComponent* r, bool v) { SetAuto(r, r->autoFlagB, v); }
void SimRigid_ResetAutoFlagA(SimRigidComponent* r) { ResetAuto(r, r->autoFlagA); }
void SimRigid_ResetAutoFlagB(SimRigidComponent* r) { ResetAuto(r, r->autoFlagB); }

// No notification: the shapes are switched at once.
void SimRigid_SetShapesDisabled(SimRigidComponent* r, bool v) {
    if (r->shapesDisabled == (v ? 1 : 0)) return;
    r->shapesDisabled = v ? 1 : 0;
    if (!SimRigid_IsLive(r)) return;
    // Includes the shapes of the other group members. The lambda reads the flag just stored,
    // negated because the call expects the active state.
    ForEachShape(r, [r](SimShapeComponent* shape) { SimMover_SetActive(shape, !r->shapesDisabled); });
}

// which selects a read command from 0 to 3. Any other index, or an object that isn't live, gives
// the zero vector.
Vector3f SimRigid_GetLiveVector(SimRigidComponent* r, int32_t which) {
    static constexpr DispatchCommandId kCommands[] = {0x0c000013, 0x0c000015, 0x0c000021, 0x0c00001d};
    if (which < 0 || which > 3) return Vector3f{};
    return Live(r, kCommands[which], Vector3f{});
}
Quaternionf SimRigid_GetLiveRotation(SimRigidComponent* r) {
    // The fallback is the identity, because an all-zero quaternion would not be a rotation.
    return Live(r, 0x0c00001f, Quaternionf{0, 0, 0, 1});
}
float SimRigid_GetLiveScalar(SimRigidComponent* r, int32_t which) {
    // Parallel to the table in SimRigid_SetLiveScalar: index 0 reads with 0x0c00001b and writes
    // with 0x0c00001a. Keep the order of both the same.
    static constexpr DispatchCommandId kCommands[] = {0x0c00001b, 0x0c00002f, 0x0c000019, 0x0c000017};
    if (which < 0 || which > 3) return 0.0f;
    return Live(r, kCommands[which], 0.0f);
}
void SimRigid_SetLiveScalar(SimRigidComponent* r, int32_t which, float v) {
    static constexpr DispatchCommandId kCommands[] = {0x0c00001a, 0x0c00002e, 0x0c000018, 0x0c000016};
    // Nothing is stored in the component, so a value set without a live object is lost.
    if (which < 0 || which > 3 || !SimRigid_IsLive(r)) return;
    ScalarPayload payload{v};
    Send(r, kCommands[which], &payload);
}
Vector3f SimRigid_QueryByVector(SimRigidComponent* r, int32_t which, const Vector3f* v) {
    if ((which != 0 && which != 1) || !SimRigid_IsLive(r)) return Vector3f{};
    // The first vector is the question and the second receives the answer, which stays zero if
    // nothing is written.
    Vector3f payload[2] = {*v, Vector3f{}};
    Send(r, which == 0 ? 0x0c000026 : 0x0c000027, payload);
    return payload[1];
}
Vector3f SimRigid_QueryByScalar(SimRigidComponent* r, int32_t which, float t) {
    if ((which != 0 && which != 1) || !SimRigid_IsLive(r)) return Vector3f{};
    // Checked after liveness, so a zero argument is logged only for a live object. The comparison
    // catches -0 as well.
    if (t == 0.0f) {
        LogReport_Simple("The scalar argument must not be 0", __FILE__, kScalarQueryLine, 0);
        return Vector3f{};
    }
#pragma pack(push, 1)
    struct {
        float t;
        Vector3f out;
    } payload{t, {}};
#pragma pack(pop)
    // The argument and the answer share one payload, with the vector directly behind the scalar.
    Send(r, which == 0 ? 0x0c000024 : 0x0c000025, &payload);
    return payload.out;
}
bool SimRigid_GetStateByte(SimRigidComponent* r) { return Live<uint8_t>(r, 0x0c00002b, 0) != 0; }
void SimRigid_StateCommand(SimRigidComponent* r) {
    if (SimRigid_IsLive(r) && !r->directFlag) Send(r, 0x0c00002c, nullptr);
}

void SimRigid_SetLimitedScalar(SimRigidComponent* r, float value) {
    // Compares the value as given, before clamping: one beyond a limit notifies even if the stored
    // result stays at that limit.
    const bool same = value == r->limitedScalar;
    r->limitedScalar =
        value < kSimRigidScalarLower ? kSimRigidScalarLower : std::min(value, kSimRigidScalarUpper);
    if (!same) ChangeNotify_Fire(r);
    if (!SimRigid_IsLive(r)) return;
    ScalarPayload payload{r->limitedScalar};
    Send(r, kSimRigidSetLimitedScalar, &payload);
    // The command has gone out by now; directFlag suppresses just the follow-up work.
    if (r->directFlag) return;
    // A rebuild of this object takes precedence. The group is told only when autoFlagB is off and
    // there is a group.
    if (r->autoFlagB) {
        SimRigid_Rebuild(r);
    } else if (r->groupIndex != -1) {
        RigidGroupRegistry.Call(&RigidGroupRegistryOperations::groupChanged, r);
    }
}

void SimRigid_SetUnitPairFirst(SimRigidComponent* r, float v) { SetPair(r, r->unitPairFirst, v); }
void SimRigid_SetUnitPairSecond(SimRigidComponent* r, float v) { SetPair(r, r->unitPairSecond, v); }

void SimRigid_SetFlagWord(SimRigidComponent* r, uint32_t value) {
    if (r->flagWord == value) return;
    // Must be taken before the store. Going from binary 0110 to 0011 clears 0100, so a signal
    // follows the rebuild; going from 0010 to 0011 clears nothing and sends none.
    const uint32_t cleared = r->flagWord & ~value;
    r->flagWord = value;
    ChangeNotify_Fire(r);
    if (!SimRigid_IsLive(r)) return;
    SimRigid_Rebuild(r);
    if (cleared != 0) Signal(r);
}

void SimRigid_SetModeWord(SimRigidComponent* r, int32_t value) {
    if (r->modeWord == value) return;
    r->modeWord = value;
    ChangeNotify_Fire(r);
    if (!SimRigid_IsLive(r)) return;
    // Pending batches finish before the command changes the live object; the stored word alone
    // doesn't need the wait.
    SimQuery_CompletePending();
    WordPayload payload{static_cast<uint32_t>(value)};
    Send(r, kSimRigidSetModeWord, &payload);
}

void SimRigid_SetSignalFlag(SimRigidComponent* r, bool value) {
    if (r->signalFlag == (value ? 1 : 0)) return;
    r->signalFlag = value ? 1 : 0;
    ChangeNotify_Fire(r);
    if (!SimRigid_IsLive(r)) return;
    // Sent ahead of the flag command, and only when switching on. With directFlag set the signal
    // is skipped but the flag still goes out.
    if (value) Signal(r);
    FlagPayload payload{1, r->signalFlag};
    Send(r, kSimRigidSetFlag, &payload);
}

void SimRigid_SetNonNegativeVector(SimRigidComponent* r, const Vector3f* v) {
    // One negative lane rejects the whole vector: {1, -1, 2} is logged and leaves the field,
    // autoFlagB and the listeners alone.
    if (v->x < 0.0f || v->y < 0.0f || v->z < 0.0f) {
        LogReport_Simple("No component of the vector may be negative", __FILE__, kNegativeLaneLine,
                         r->instanceId);
        return;
    }
    // A vector given by hand ends the automatic state, which SimRigid_ResetAutoFlagB switches on
    // again. There is no equality test, so an unchanged vector notifies too.
    r->autoFlagB = 0;
    r->nonNegativeVector = *v;
    ChangeNotify_Fire(r);
    if (!SimRigid_IsLive(r)) return;
    // With autoFlagA still on, the object is rebuilt; otherwise sending the vector is enough.
    if (r->autoFlagA) {
        SimRigid_Rebuild(r);
    } else {
        SimRigid_PushVector(r, &r->nonNegativeVector);
    }
}

void SimRigid_SetShapeMaskFirst(SimRigidComponent* r, const uint32_t* v) {
    SetMask(r, r->shapeMaskFirst, *v);
}
void SimRigid_SetShapeMaskSecond(SimRigidComponent* r, const uint32_t* v) {
    SetMask(r, r->shapeMaskSecond, *v);
}

uint32_t SimRigid_GetCounterFirst(SimRigidComponent* r) {
    if (!SimRigid_IsLive(r)) return 0;
    CounterPayload counter{0, 0};
    Send(r, kSimRigidGetCounter, &counter);
    return counter.first;
}
void SimRigid_SetCounterFirst(SimRigidComponent* r, int32_t v) { SetCounter(r, &CounterPayload::first, v); }
void SimRigid_SetCounterSecond(SimRigidComponent* r, int32_t v) { SetCounter(r, &CounterPayload::second, v); }

void SimRigid_MoveToPose(SimRigidComponent* r, const Vector3f* position, const Quaternionf* rotation) {
    // The order of the tests matters: Status sends a command and needs a live object.
    if (!SimRigid_IsLive(r) || (Status(r) & kSimRigidMovable) == 0) return;
    // Rotation comes before position in the payload, the reverse of the parameters.
    MovePayload payload{*rotation, *position, 1, 1};
    // The direct path uses its own command, clears moveFlag and skips the prepare service, which
    // otherwise has to run before the move is sent.
    if (r->directFlag) {
        Send(r, kSimRigidMoveDirect, &payload);
        r->moveFlag = 0;
        return;
    }
    SimRigid_PrepareMove(r);
    Send(r, kSimRigidMove, &payload);
}

uint32_t SimRigid_LayerMask(const SimRigidComponent* r) {
    // A component without an owner asks for the mask of layer -1.
    return SimGlobalSettings_LayerMask(r->owner != nullptr ? r->owner->layer : -1);
}

void SimRigid_CollectSweepHits(SimRigidComponent* r, const Vector3f* direction, float distance, int32_t mode,
                               LabeledArray<SimHit>* out) {
    if (g_simRigidServices->sweepEvery == nullptr) return;
    // The handles are passed on without a liveness test, unlike in SimRigid_Sweep, so the service
    // can receive zeros. Without the service the list stays as it was.
    const uint64_t handles[2] = {r->rigidHandle, r->sceneHandle};
    g_simRigidServices->sweepEvery(out, handles, direction, distance, SimRigid_LayerMask(r), mode);
}

bool SimRigid_Sweep(SimRigidComponent* r, const Vector3f* direction, float distance, int32_t mode,
                    SimHit* out) {
    const uint32_t mask = SimRigid_LayerMask(r);
    if (!SimRigid_IsLive(r) || (Status(r) & kSimRigidMovable) == 0) return false;
    SimQuery_PrepareIfAsked();
    RigidSweepPayload payload{};
    payload.direction = *direction;
    payload.distance = distance;
    payload.flags = SimQuery_Flags(mode, SimQuery_CastBase());
    payload.layerMask = mask;
    payload.rigidHandle = r->rigidHandle;
    // Here the scene is the target and the address stays empty; the payload says which rigid
    // object is swept.
    const SimAddress address{0, 0};
    ExternalDispatchFn->dispatch(r->sceneHandle, &address, kSimQuerySweep, &payload);
    // On a miss *out isn't written, so callers must look at the result before reading it.
    if (payload.hitFlag == 0) return false;
    *out = payload.hit;
    return true;
}

ORRERY_HOOK_SLOT(SimRigidServiceAccessors, SimRigid_ServiceAccessors, SimRigidServiceAccessors,
                 ORRERY_STANDIN_HOOK_FIELD(SimRigidServiceAccessors, setDirectFlag),
                 ORRERY_STANDIN_HOOK_FIELD(SimRigidServiceAccessors, getVector),
                 ORRERY_STANDIN_HOOK_FIELD(SimRigidServiceAccessors, getQuad),
                 ORRERY_STANDIN_HOOK_FIELD(SimRigidServiceAccessors, setVector),
                 ORRERY_STANDIN_HOOK_FIELD(SimRigidServiceAccessors, setRotation),
                 ORRERY_STANDIN_HOOK_FIELD(SimRigidServiceAccessors, setAnsweredVector),
                 ORRERY_STANDIN_HOOK_FIELD(SimRigidServiceAccessors, setAnsweredQuad),
                 ORRERY_STANDIN_HOOK_FIELD(SimRigidServiceAccessors, operations))

bool SimRigid_GetDirectFlag(const SimRigidComponent* r) { return r->directFlag != 0; }
void SimRigid_SetDirectFlag(SimRigidComponent* r, uint8_t v) {
    // An installed hook replaces the store below and gets the value reduced to true or false.
    if (SimRigid_ServiceAccessors->setDirectFlag != nullptr)
        return SimRigid_ServiceAccessors->setDirectFlag(r, v != 0);
    r->directFlag = v != 0 ? 1 : 0;
}

Matrix4x4Rows SimRigid_GetMatrix(SimRigidComponent* r) {
    // No live object gives the default matrix; otherwise the nine floats that the command fills in
    // are expanded to four rows.
    if (!SimRigid_IsLive(r)) return kSimDefaultMatrix;
    float block[9] = {};
    Send(r, kSimRigidGetMatrix, block);
    return Matrix4x4Rows_FromBlock(block);
}

Vector3f SimRigid_GetServiceVector(SimRigidComponent* r, int32_t which) {
    if (which < 0 || which > 1 || SimRigid_ServiceAccessors->getVector[which] == nullptr) return Vector3f{};
    Vector3f scratch = Vector3f{};
    // The service answers with a pointer, which may lead to the scratch vector or elsewhere. It is
    // dereferenced at once, so it must not be null.
    return *SimRigid_ServiceAccessors->getVector[which](r, &scratch);
}
Quaternionf SimRigid_GetServiceQuad(SimRigidComponent* r) {
    // Serves as the identity answer without a service and as scratch space with one.
    Quaternionf scratch{0, 0, 0, 1};
    if (SimRigid_ServiceAccessors->getQuad == nullptr) return scratch;
    return *SimRigid_ServiceAccessors->getQuad(r, &scratch);
}
void SimRigid_SetServiceVector(SimRigidComponent* r, int32_t which, const Vector3f* v) {
    // Three setters, but two getters above: index 2 can be written here and not read back through
    // SimRigid_GetServiceVector.
    if (which < 0 || which > 2 || SimRigid_ServiceAccessors->setVector[which] == nullptr) return;
    SimRigid_ServiceAccessors->setVector[which](r, v);
}
void SimRigid_SetServiceRotation(SimRigidComponent* r, const Quaternionf* v) {
    SimRigid_ServiceAccessors.Call(&SimRigidServiceAccessors::setRotation, r, v);
}
void SimRigid_SetAnsweredVector(SimRigidComponent* r, const Vector3f* v) {
    SimRigid_ServiceAccessors.Call(&SimRigidServiceAccessors::setAnsweredVector, r, v);
}
void SimRigid_SetAnsweredQuad(SimRigidComponent* r, const Quaternionf* v) {
    SimRigid_ServiceAccessors.Call(&SimRigidServiceAccessors::setAnsweredQuad, r, v);
}
void SimRigid_RunOperation(SimRigidComponent* r, int32_t operation, const void* argument) {
    // Operations run from 0 to 9; an index outside or an empty entry does nothing. The argument is
    // untyped, so it must fit what the chosen operation expects.
    if (operation < 0 || operation > 9 || SimRigid_ServiceAccessors->operations[operation] == nullptr) return;
    SimRigid_ServiceAccessors->operations[operation](r, argument);
}

ORRERY_ENGINE_CLASS(SimRigidComponent, BaseComponent_Class(), 3043, kClassStored)

void RigidGroups_Changed(SimRigidComponent* rigid) {
    if (rigid->groupIndex == -1) return;
    LabeledArray<SimRigidComponent*> members;
    LabeledArray_Init(members, 1);
    // The given component is in this list too if it is live, so it is rebuilt along with the
    // others; members with directFlag set are passed over.
    GroupMembers(rigid->groupIndex, &members);
    for (SimRigidComponent* member : members)
        if (!member->directFlag) SimRigid_Rebuild(member);
    LabeledArray_Free(members);
}

void RigidGroups_CollectShapes(SimRigidComponent* rigid, LabeledArray<SimShapeComponent*>* out) {
    if (rigid->groupIndex == -1) return;
    LabeledArray<SimRigidComponent*> members;
    LabeledArray_Init(members, 1);
    // The component itself is skipped below, because ForEachShape has already visited its own
    // shapes and would otherwise visit them twice.
    GroupMembers(rigid->groupIndex, &members);
    for (SimRigidComponent* member : members)
        if (member != rigid) SimRigid_CollectShapes(member, out);
    LabeledArray_Free(members);
}

}  // namespace orrery
