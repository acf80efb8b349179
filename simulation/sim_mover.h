// A shape that the simulation moves on request (command family 0x20 to its
// mover object, at the shape's address; the command flag at {scene, 0}).
// Main thread.
#pragma once

#include <cstdint>

#include "services/frame/time_service.h"
#include "simulation/sim_shape.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class SimMoverComponent : public SimShapeComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit SimMoverComponent(uint16_t label) : SimShapeComponent(label) {}

    uint64_t moverHandle = 0;
    float nonNegativeScalar = 0.0f;
    float lowerBoundedScalar = 0.0f;
    float slopeAngle = 45.0f;
    float boundedScalar = 0.0f;
    float upperScalar = 1.0f;
    float scalarG = 0.0f;
    Vector3f offsetVector{};
    uint8_t passiveFlag = 0;
    uint8_t rebuildFlag = 0;
    float verticalSpeed = 0.0f;
    Vector3f velocity{};
    Vector3f moveVector{};
    uint32_t moveResultFlags = 0;
    uint8_t commandFlag = 0;
};
ClassRecord* SimMoverComponent_Class();

inline constexpr DispatchCommandId kSimMoverCommandFlag = 0x20000002;
inline constexpr DispatchCommandId kSimMoverBoundedScalar = 0x20000006;
inline constexpr DispatchCommandId kSimMoverSlope = 0x20000007;
inline constexpr DispatchCommandId kSimMoverLowerBounded = 0x20000008;
inline constexpr DispatchCommandId kSimMoverOffset = 0x2000000a;
inline constexpr uint32_t kSimMoverResultBit = 0x4;

// Engine services of the mover; unset ones do nothing (the frame delta: 0).
struct SimMoverServices {
    void (*move)(SimMoverComponent* mover, const Vector3f* displacement) = nullptr;
    void (*setActive)(SimShapeComponent* shape, bool active) = nullptr;
    // Local to world for the owner's transform.
    Vector3f (*toWorld)(SimMoverComponent* mover, const Vector3f* local) = nullptr;
    RationalTime (*frameDelta)() = nullptr;
    // Store the value and push it to the mover; unset, the value is stored.
    void (*setUpperScalar)(SimMoverComponent* mover, float value) = nullptr;
    void (*setScalarG)(SimMoverComponent* mover, float value) = nullptr;
};
extern HookSlot<SimMoverServices> g_simMoverServices;
void SimMoverServices_InstallHooks(const SimMoverServices& hooks);
void SimMoverServices_UninstallHooks();
// Switches a shape's object in the simulation on or off (the mover passes
// its negated passive flag); nothing unset.
void SimMover_SetActive(SimShapeComponent* shape, bool active);

void SimMover_SetNonNegativeScalar(SimMoverComponent* mover, float value);
void SimMover_SetLowerBoundedScalar(SimMoverComponent* mover, float value);
float SimMover_GetSlopeAngle(const SimMoverComponent* mover);
void SimMover_SetSlopeAngle(SimMoverComponent* mover, float degrees);
void SimMover_SetBoundedScalar(SimMoverComponent* mover, float value);
void SimMover_SetOffsetVector(SimMoverComponent* mover, const Vector3f* value);
void SimMover_SetPassiveFlag(SimMoverComponent* mover, bool value);
void SimMover_SetCommandFlag(SimMoverComponent* mover, bool value);
bool SimMover_GetResultBit(const SimMoverComponent* mover);
float SimMover_GetBoundedScalar(const SimMoverComponent* mover);
float SimMover_GetUpperScalar(const SimMoverComponent* mover);
void SimMover_SetUpperScalar(SimMoverComponent* mover, float value);
float SimMover_GetScalarG(const SimMoverComponent* mover);
void SimMover_SetScalarG(SimMoverComponent* mover, float value);
Vector3f SimMover_GetOffsetVector(const SimMoverComponent* mover);
bool SimMover_GetPassiveFlag(const SimMoverComponent* mover);
bool SimMover_GetCommandFlag(const SimMoverComponent* mover);
Vector3f SimMover_GetVelocity(const SimMoverComponent* mover);
uint32_t SimMover_GetMoveResultFlags(const SimMoverComponent* mover);
void SimMover_Move(SimMoverComponent* mover, const Vector3f* displacement);
// Moves with the speed over the frame's delta time; answers the result bit.
bool SimMover_MoveWithSpeed(SimMoverComponent* mover, const Vector3f* speed);

// The engine's sides of the services a simulation installs: the last
// frame's delta time, and a point of the owner's frame in world space (as
// given without an owner transform).
RationalTime SimMover_FrameDelta();
Vector3f SimMover_OffsetToWorld(SimMoverComponent* mover, const Vector3f* local);

}  // namespace orrery
