/*
 * Keeps the settings of a mover component and mirrors them to its object in the simulation. A
 * typical setter completes pending query batches, corrects the value, fires a change notification
 * if it differs, stores it and sends a command. The component's fields are the lasting copy:
 * without a mover handle they are still updated and just the command is dropped. Moving, switching
 * shapes and converting to world space go through replaceable services, and the speed-driven move
 * builds its displacement here before handing it to the move service.
 */
#include "simulation/sim_mover.h"

#include "objects/types/class_declaration.h"

#include <algorithm>
#include <cmath>

#include "math/transform_component.h"
#include "objects/identity/change_notification.h"
#include "simulation/sim_global_settings.h"
#include "simulation/sim_log.h"
#include "simulation/sim_query_jobs.h"
#include "simulation/sim_vector_settings.h"

namespace orrery {

ORRERY_HOOK_SLOT(SimMoverServices, g_simMoverServices, SimMoverServices,
                 ORRERY_STANDIN_HOOK_FIELD(SimMoverServices, move),
                 ORRERY_STANDIN_HOOK_FIELD(SimMoverServices, setActive),
                 ORRERY_STANDIN_HOOK_FIELD(SimMoverServices, toWorld),
                 ORRERY_STANDIN_HOOK_FIELD(SimMoverServices, frameDelta),
                 ORRERY_STANDIN_HOOK_FIELD(SimMoverServices, setUpperScalar),
                 ORRERY_STANDIN_HOOK_FIELD(SimMoverServices, setScalarG))

namespace {

// These two are passed beside __FILE__ as the line of the log entry and don't follow the real
// position of the code.
constexpr int32_t kBelowZeroLine = 702;
constexpr int32_t kAboveUpperLine = 706;
constexpr float kDegToRad = 0.017453292519943295f;

// Drops the command when there is no mover object. Callers store the value first, so the field is
// right either way.
void Send(SimMoverComponent* m, DispatchCommandId command, void* payload) {
    if (m->moverHandle == 0) return;
    const SimAddress address = SimShape_Address(m);
    ExternalDispatchFn->dispatch(m->moverHandle, &address, command, payload);
}

// Logs a negative value against the component and replaces it with 0: -1 becomes 0 with one log
// entry, while 0 passes silently.
float NotBelowZero(SimMoverComponent* m, float value) {
    if (value < 0.0f) {
        SimLog_ObjectError("The value must not be negative", __FILE__, kBelowZeroLine, m->instanceId);
        return 0.0f;
    }
    return value;
}

}  // namespace

// Corrects silently, with no log, notification or command. The argument order matters for NaN:
// std::max keeps its first argument when the comparison fails, so NaN becomes 0.
void SimMover_SetNonNegativeScalar(SimMoverComponent* m, float v) {
    m->nonNegativeScalar = std::max(0.0f, v);
}

void SimMover_SetLowerBoundedScalar(SimMoverComponent* m, float v) {
    SimQuery_CompletePending();
    v = NotBelowZero(m, v);
    // The comparison needs the old value, so it precedes the store. The command below doesn't
    // depend on it: an unchanged value is sent again.
    if (v != m->lowerBoundedScalar) ChangeNotify_Fire(m);
    m->lowerBoundedScalar = v;
    ScalarPayload payload{v};
    Send(m, kSimMoverLowerBounded, &payload);
}

float SimMover_GetSlopeAngle(const SimMoverComponent* m) { return m->slopeAngle; }
void SimMover_SetSlopeAngle(SimMoverComponent* m, float degrees) {
    if (degrees != m->slopeAngle) ChangeNotify_Fire(m);
    m->slopeAngle = degrees;
    if (m->moverHandle == 0) return;
    // In float, 90 degrees is a hair past a quarter turn: its cosine clamps to 0.
    const float slope = std::max(0.0f, std::cos(degrees * kDegToRad));
    // The command carries the cosine, so 60 degrees goes out as 0.5 and 0 degrees as 1. From 90
    // degrees on, for instance 120 with its cosine of -0.5, the clamp gives 0 and the shape is
    // rebuilt instead, as it is whenever rebuildFlag is set.
    if (slope != 0.0f && !m->rebuildFlag) {
        ScalarPayload payload{slope};
        Send(m, kSimMoverSlope, &payload);
    } else {
        m->Rebuild(false);
    }
}

void SimMover_SetBoundedScalar(SimMoverComponent* m, float v) {
    SimQuery_CompletePending();
    v = NotBelowZero(m, v);
    // Checked against the upper bound as it is at this moment: with a bound of 0.5, a value of 2
    // is logged and becomes 0.5.
    if (v > m->upperScalar) {
        SimLog_ObjectError("The value must not exceed the upper bound", __FILE__, kAboveUpperLine,
                         m->instanceId);
        v = m->upperScalar;
    }
    if (v != m->boundedScalar) ChangeNotify_Fire(m);
    m->boundedScalar = v;
    ScalarPayload payload{v};
    Send(m, kSimMoverBoundedScalar, &payload);
}

void SimMover_SetOffsetVector(SimMoverComponent* m, const Vector3f* v) {
    SimQuery_CompletePending();
    // Decided before the store, since the notification is fired after it, with the new vector
    // already in place.
    const bool changed = !Vector3_Equal(m->offsetVector, *v);
    m->offsetVector = *v;
    if (changed) ChangeNotify_Fire(m);
    if (m->moverHandle == 0) return;
    // The field keeps the local vector and just the payload is converted. Without the service the
    // local vector goes out unchanged.
    VectorPayload payload{g_simMoverServices->toWorld != nullptr ? g_simMoverServices->toWorld(m, v) : *v};
    Send(m, kSimMoverOffset, &payload);
}

void SimMover_SetPassiveFlag(SimMoverComponent* m, bool v) {
    SimQuery_CompletePending();
    m->passiveFlag = v ? 1 : 0;
    // Passive means switched off, hence the negation. Without a live shape the flag is merely
    // stored.
    if (m->moverHandle != 0 && SimShape_IsLive(m)) SimMover_SetActive(m, !v);
}

void SimMover_SetCommandFlag(SimMoverComponent* m, bool v) {
    SimQuery_CompletePending();
    m->commandFlag = v ? 1 : 0;
    if (m->moverHandle == 0 || !SimShape_IsLive(m)) return;
    BytePayload payload{m->commandFlag};
    // Built by hand, because Send would use the shape's own address and this command takes the
    // scene with a second part of 0.
    const SimAddress address{m->sceneHandle, 0};
    ExternalDispatchFn->dispatch(m->moverHandle, &address, kSimMoverCommandFlag, &payload);
}

// Takes any shape, not just a mover: SimRigid_SetShapesDisabled switches its shapes through here
// too.
void SimMover_SetActive(SimShapeComponent* shape, bool active) {
    g_simMoverServices.Call(&SimMoverServices::setActive, shape, active);
}

bool SimMover_GetResultBit(const SimMoverComponent* m) {
    return (m->moveResultFlags & kSimMoverResultBit) != 0;
}

float SimMover_GetBoundedScalar(const SimMoverComponent* m) { return m->boundedScalar; }
float SimMover_GetUpperScalar(const SimMoverComponent* m) { return m->upperScalar; }
void SimMover_SetUpperScalar(SimMoverComponent* m, float v) {
    // An installed hook replaces the plain store, so it must write the field itself.
    // SimMover_SetScalarG follows the same rule.
    if (g_simMoverServices->setUpperScalar != nullptr) return g_simMoverServices->setUpperScalar(m, v);
    m->upperScalar = v;
}
float SimMover_GetScalarG(const SimMoverComponent* m) { return m->scalarG; }
void SimMover_SetScalarG(SimMoverComponent* m, float v) {
    if (g_simMoverServices->setScalarG != nullptr) return g_simMoverServices->setScalarG(m, v);
    m->scalarG = v;
}
Vector3f SimMover_GetOffsetVector(const SimMoverComponent* m) { return m->offsetVector; }
bool SimMover_GetPassiveFlag(const SimMoverComponent* m) { return m->passiveFlag != 0; }
bool SimMover_GetCommandFlag(const SimMoverComponent* m) { return m->commandFlag != 0; }
Vector3f SimMover_GetVelocity(const SimMoverComponent* m) { return m->velocity; }
uint32_t SimMover_GetMoveResultFlags(const SimMoverComponent* m) { return m->moveResultFlags; }

void SimMover_Move(SimMoverComponent* m, const Vector3f* displacement) {
    g_simMoverServices.Call(&SimMoverServices::move, m, displacement);
}

bool SimMover_MoveWithSpeed(SimMoverComponent* m, const Vector3f* speed) {
    SimQuery_CompletePending();
    const RationalTime delta =
        g_simMoverServices->frameDelta != nullptr ? g_simMoverServices->frameDelta() : RationalTime{};
    const auto dt = static_cast<float>(RationalTime_Seconds(delta));
    const float acceleration =
        g_simGlobalSettings != nullptr ? g_simGlobalSettings->accelerationVector.y : 0.0f;
    // The speed is advanced first and the new value is used for this frame. From 0, with a delta
    // of 1/60 s and an acceleration of -9.81, it becomes -0.1635 and the mover is displaced by
    // -0.1635 / 60. It keeps adding up over calls; nothing here resets it.
    m->verticalSpeed += dt * acceleration;
    Vector3f velocity;
    // The bit is read twice: here, before the move, it decides whether the caller steers, and the
    // return value reads it again after the move service has run. The y lane of the given speed is
    // ignored in both branches.
    if (SimMover_GetResultBit(m)) {
        m->moveVector = {speed->x, m->verticalSpeed, speed->z};
        velocity = m->moveVector;
    } else {
        // While the bit is clear, the horizontal lanes last stored with the bit set carry on and
        // the caller's speed has no effect.
        velocity = {m->moveVector.x, m->verticalSpeed, m->moveVector.z};
    }
    const Vector3f displacement{velocity.x * dt, velocity.y * dt, velocity.z * dt};
    SimMover_Move(m, &displacement);
    return SimMover_GetResultBit(m);
}

RationalTime SimMover_FrameDelta() { return TimeService_FromSeconds(g_frameDeltaSeconds); }

Vector3f SimMover_OffsetToWorld(SimMoverComponent* m, const Vector3f* local) {
    TransformComponent* transform = m->owner != nullptr ? GameEntity_TransformComponent(m->owner) : nullptr;
    // Reached both without an owner and with an owner that has no transform.
    if (transform == nullptr) return *local;
    const TransformAccess& access = TransformComponent_Access(transform);
    Vector3f world;
    TransformComponent_TransformPoint(&world, access.node, local);
    return world;
}

ORRERY_ENGINE_CLASS(SimMoverComponent, SimShapeComponent_Class(), 3045, kClassStored)

}  // namespace orrery
