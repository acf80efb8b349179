/*
 * Keeps a joint's values on the engine side and passes changes on to the external simulation. Most
 * value setters compare and store through SetVector or SetField, which fire the change
 * notification, and only a real change then goes on, as a command through SimJoint_Send or as a
 * call of the apply service. Both routes stop unless the joint is live, so earlier values are
 * stored but not sent. Linked objects, the base flag, the numbered operations and the limit
 * vectors go to installed services instead, with no notification from here.
 */
#include "simulation/sim_joint.h"

#include "objects/types/class_declaration.h"

#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "simulation/sim_vector_settings.h"

namespace orrery {

ORRERY_HOOK_SLOT(SimJointServices, g_simJointServices, SimJointServices,
                 ORRERY_STANDIN_HOOK_FIELD(SimJointServices, apply),
                 ORRERY_STANDIN_HOOK_FIELD(SimJointServices, sendParamBlock),
                 ORRERY_STANDIN_HOOK_FIELD(SimJointServices, prepareRotation),
                 ORRERY_STANDIN_HOOK_FIELD(SimJointServices, setLinkedObjectA),
                 ORRERY_STANDIN_HOOK_FIELD(SimJointServices, setLinkedObjectB),
                 ORRERY_STANDIN_HOOK_FIELD(SimJointServices, setFlag),
                 ORRERY_STANDIN_HOOK_FIELD(SimJointServices, operations),
                 ORRERY_STANDIN_HOOK_FIELD(SimJointServices, setLimitVector),
                 ORRERY_STANDIN_HOOK_FIELD(SimJointServices, setSixAxisLimitVector))

namespace {

// Answers whether the value changed, which callers use to decide on sending. The notification
// fires after the store but before the caller sends, so a listener reads the new value while the
// simulation still has the old one.
bool SetVector(SimJointComponent* j, Vector3f& field, const Vector3f& value) {
    if (Vector3_Equal(field, value)) return false;
    field = value;
    ChangeNotify_Fire(j);
    return true;
}

// The comparison is exact, and a NaN differs from itself, so setting NaN twice notifies and sends
// twice. The flag setters name uint8_t explicitly because their 1 or 0 is an int and deduction of
// T would conflict.
template <class T>
bool SetField(SimJointComponent* j, T& field, T value) {
    if (field == value) return false;
    field = value;
    ChangeNotify_Fire(j);
    return true;
}

// One command carries both scalars, so changing either also sends the other: with 2 stored first,
// setting the second to 3 sends {2, 3}.
void SendPair(SimJointComponent* j) {
    ScalarPairPayload payload{j->pairScalarFirst, j->pairScalarSecond};
    SimJoint_Send(j, kSimJointSetPair, &payload);
}

}  // namespace

void SimJoint_Apply(SimJointComponent* j) {
    if (SimJoint_IsLive(j) && g_simJointServices->apply != nullptr) g_simJointServices->apply(j);
}

bool SimJoint_IsLive(const SimJointComponent* j) { return j->jointHandle != 0 && j->sceneHandle != 0; }

// The payload can carry an answer back, as SimJoint_GetLiveFrame needs. Callers pass stack
// objects, so dispatch must not keep the pointer. True means only that the joint was live and the
// command was dispatched.
bool SimJoint_Send(SimJointComponent* j, DispatchCommandId command, void* payload) {
    if (!SimJoint_IsLive(j)) return false;
    const SimAddress address{j->sceneHandle, 0};
    ExternalDispatchFn->dispatch(j->jointHandle, &address, command, payload);
    return true;
}

Vector3f SimJoint_GetVectorA(const SimJointComponent* j) { return j->jointVectorA; }
void SimJoint_SetVectorA(SimJointComponent* j, const Vector3f* v) {
    if (SetVector(j, j->jointVectorA, *v)) SimJoint_Apply(j);
}
Vector3f SimJoint_GetVectorB(const SimJointComponent* j) {
    return j->jointVectorBAuto ? j->jointVectorBComputed : j->jointVectorB;
}
// While the computed vector is in effect, the given one is stored and notified but not applied; it
// takes effect when SimJoint_SetVectorBAuto turns the flag off and applies the joint.
void SimJoint_SetVectorB(SimJointComponent* j, const Vector3f* v) {
    if (SetVector(j, j->jointVectorB, *v) && !j->jointVectorBAuto) SimJoint_Apply(j);
}
Vector3f SimJoint_GetVectorC(const SimJointComponent* j) { return j->jointVectorC; }
void SimJoint_SetVectorC(SimJointComponent* j, const Vector3f* v) {
    if (SetVector(j, j->jointVectorC, *v)) SimJoint_Apply(j);
}
void SimJoint_SetVectorBAuto(SimJointComponent* j, bool v) {
    if (SetField<uint8_t>(j, j->jointVectorBAuto, v ? 1 : 0)) SimJoint_Apply(j);
}
void SimJoint_SetPairScalarFirst(SimJointComponent* j, float v) {
    if (SetField(j, j->pairScalarFirst, v)) SendPair(j);
}
void SimJoint_SetPairScalarSecond(SimJointComponent* j, float v) {
    if (SetField(j, j->pairScalarSecond, v)) SendPair(j);
}
void SimJoint_SetIndexedScalar(SimJointComponent* j, int32_t index, float v) {
    // Must come before the field is chosen, since the choice below would take 2 or -1 as the
    // second scalar.
    if (index != 0 && index != 1) return;
    float& field = index == 0 ? j->indexedScalar0 : j->indexedScalar1;
    if (!SetField(j, field, v)) return;
    IndexedScalarPayload payload{static_cast<uint32_t>(index), v};
    SimJoint_Send(j, kSimJointSetIndexed, &payload);
}
// This flag needs a commit command after it, sent only if the flag itself went out; the flag with
// number 1 is sent without one.
void SimJoint_SetFlagBit4(SimJointComponent* j, bool v) {
    if (!SetField<uint8_t>(j, j->jointFlagBit4, v ? 1 : 0)) return;
    JointFlagPayload payload{4, j->jointFlagBit4};
    if (SimJoint_Send(j, kSimJointSetFlag, &payload)) SimJoint_Send(j, kSimJointCommit, nullptr);
}
void SimJoint_SetFlagBit1(SimJointComponent* j, bool v) {
    if (!SetField<uint8_t>(j, j->jointFlagBit1, v ? 1 : 0)) return;
    JointFlagPayload payload{1, j->jointFlagBit1};
    SimJoint_Send(j, kSimJointSetFlag, &payload);
}

namespace {
EngineObject* Resolve(int32_t id) { return id != 0 ? ResolveInstanceId(&id) : nullptr; }
// Neither stores the id nor notifies: that is left to the service, and without one the link stays
// as it was. The id is a local, so the service must copy it before returning.
void SetLinked(SimJointComponent* j, void (*service)(SimJointComponent*, const int32_t*),
               EngineObject* object) {
    const int32_t id = object != nullptr ? object->instanceId : 0;
    if (service != nullptr) service(j, &id);
}
}  // namespace

EngineObject* SimJoint_LinkedObjectA(const SimJointComponent* j) { return Resolve(j->linkedObjectIdA); }
EngineObject* SimJoint_LinkedObjectB(const SimJointComponent* j) { return Resolve(j->linkedObjectIdB); }
void SimJoint_SetLinkedObjectA(SimJointComponent* j, EngineObject* o) {
    SetLinked(j, g_simJointServices->setLinkedObjectA, o);
}
void SimJoint_SetLinkedObjectB(SimJointComponent* j, EngineObject* o) {
    SetLinked(j, g_simJointServices->setLinkedObjectB, o);
}

void SimJoint_GetLiveFrame(SimJointComponent* j, Vector3f* first, Vector3f* second) {
    // Zeroed first and copied out whatever the send answers, so a joint that is not live yields
    // zeros and not the caller's old values.
    JointFramePayload frame{};
    SimJoint_Send(j, kSimJointGetFrame, &frame);
    *first = frame.first;
    *second = frame.second;
}

bool SimJoint_GetFlag(const SimJointComponent* j) { return j->baseJointFlag != 0; }
// Makes no comparison and fires no notification. With a service installed the field is not written
// here; without one, 7 is stored as 1.
void SimJoint_SetFlag(SimJointComponent* j, uint8_t v) {
    if (g_simJointServices->setFlag != nullptr) return g_simJointServices->setFlag(j, v != 0);
    j->baseJointFlag = v != 0 ? 1 : 0;
}

void SimJoint_ServiceOperations(SimJointComponent* j, int32_t operation, const void* argument) {
    // The range test comes first because it guards the index into the three-entry array.
    if (operation < 0 || operation > 2 || g_simJointServices->operations[operation] == nullptr) return;
    g_simJointServices->operations[operation](j, argument);
}

// The caller passes the service entry that belongs to its field, so several vectors can share this
// choice. The store does not compare or notify.
void SimJoint_SetLimitVectorThrough(void (*service)(SimJointComponent*, const Vector3f*),
                                    SimJointComponent* j, Vector3f* field, const Vector3f* value) {
    if (service != nullptr) return service(j, value);
    *field = *value;
}

ORRERY_ENGINE_CLASS(SimJointComponent, BaseComponent_Class(), 3042, kClassStored)

}  // namespace orrery
