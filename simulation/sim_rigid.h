// The component that stands for one rigid object of the external
// simulation (command family 0x0c). Live while rigidHandle and sceneHandle
// are both set: property commands go to rigidHandle at {sceneHandle, 0},
// sweeps to sceneHandle at {0, 0}. Main thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/numeric/numeric_conversions.h"
#include "objects/entities/component.h"
#include "services/hooks/hook_registry.h"
#include "simulation/external_dispatch.h"
#include "simulation/sim_scene_queries.h"

namespace orrery {

class SimShapeComponent;

class SimRigidComponent : public BaseComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit SimRigidComponent(uint16_t label) : BaseComponent(label) {}

    uint64_t rigidHandle = 0;
    uint64_t sceneHandle = 0;
    uint32_t shapeMaskSecond = 0;
    uint32_t shapeMaskFirst = 0;
    Vector3f nonNegativeVector{1, 1, 1};
    float limitedScalar = 1.0f;
    float unitPairFirst = 0.0f;
    float unitPairSecond = 0.0f;
    int32_t groupIndex = -1;
    uint32_t flagWord = 0;
    int32_t modeWord = 0;
    uint8_t modeByte = 0;
    uint8_t moveFlag = 0;
    uint8_t autoFlagA = 0;
    uint8_t autoFlagB = 1;
    uint8_t signalFlag = 0;
    uint8_t directFlag = 0;
    uint8_t shapesDisabled = 0;
};
ClassRecord* SimRigidComponent_Class();

inline constexpr DispatchCommandId kSimRigidSetFlag = 0x0c000001;
inline constexpr DispatchCommandId kSimRigidGetMatrix = 0x0c000022;
inline constexpr DispatchCommandId kSimRigidGetStatus = 0x0c000002;
inline constexpr DispatchCommandId kSimRigidSetLimitedScalar = 0x0c000003;
inline constexpr DispatchCommandId kSimRigidSetUnitPair = 0x0c000005;
inline constexpr DispatchCommandId kSimRigidMove = 0x0c000007;
inline constexpr DispatchCommandId kSimRigidSetModeWord = 0x0c00000f;
inline constexpr DispatchCommandId kSimRigidMoveDirect = 0x0c000029;
inline constexpr DispatchCommandId kSimRigidSignal = 0x0c00002d;
inline constexpr DispatchCommandId kSimRigidSetCounter = 0x0c000030;
inline constexpr DispatchCommandId kSimRigidGetCounter = 0x0c000031;
inline constexpr uint32_t kSimRigidMovable = 0x4;  // status bit: movable by pose and sweepable

inline constexpr float kSimRigidScalarLower = 0.001f;
inline constexpr float kSimRigidScalarUpper = 1000.0f;
inline constexpr float kSimRigidPairLimit = 1.0f;

#pragma pack(push, 1)
struct FlagPayload {
    uint32_t number;
    uint8_t value;
};
struct MovePayload {
    Quaternionf rotation;
    Vector3f position;
    uint32_t one;
    uint8_t trailing;  // 1 for the prepared move; not sent with the direct one
};
struct CounterPayload {
    uint32_t first;
    uint32_t second;
};
struct RigidSweepPayload {
    Vector3f direction;
    float distance;
    uint32_t flags;
    uint32_t layerMask;
    uint64_t rigidHandle;
    SimHit hit;
    uint32_t hitFlag;
};
#pragma pack(pop)
static_assert(sizeof(RigidSweepPayload) == 80);

// Engine services of the rigid component; unset ones do nothing.
struct SimRigidServices {
    void (*rebuild)(SimRigidComponent* rigid) = nullptr;
    void (*pushVector)(SimRigidComponent* rigid, const Vector3f* vector) = nullptr;
    void (*prepareMove)(SimRigidComponent* rigid) = nullptr;
    void (*collectShapes)(SimRigidComponent* rigid, LabeledArray<SimShapeComponent*>* out) = nullptr;
    void (*modeEntry)(SimRigidComponent* rigid) = nullptr;
    void (*sweepEvery)(LabeledArray<SimHit>* out, const uint64_t* handles, const Vector3f* direction,
                       float distance, uint32_t layerMask, int32_t mode) = nullptr;
};
extern HookSlot<SimRigidServices> g_simRigidServices;
void SimRigidServices_InstallHooks(const SimRigidServices& hooks);
void SimRigidServices_UninstallHooks();

// The registry of rigid groups, as far as the component calls it. A group
// is the live rigid components whose groupIndex names it (the index is
// stored with the component); the simulation module installs
// RigidGroups_Changed and RigidGroups_CollectShapes.
struct RigidGroupRegistryOperations {
    void (*groupChanged)(SimRigidComponent* rigid) = nullptr;
    void (*collectGroupShapes)(SimRigidComponent* rigid, LabeledArray<SimShapeComponent*>* out) = nullptr;
};
extern HookSlot<RigidGroupRegistryOperations> RigidGroupRegistry;
void RigidGroupRegistry_InstallHooks(const RigidGroupRegistryOperations& hooks);
void RigidGroupRegistry_UninstallHooks();
// A member's change re-applies its group: every live member not moved
// directly is rebuilt, in instance-id order, the changed one among them.
void RigidGroups_Changed(SimRigidComponent* rigid);
// The attached shapes of the group's other live members, member by member
// in instance-id order, appended to out.
void RigidGroups_CollectShapes(SimRigidComponent* rigid, LabeledArray<SimShapeComponent*>* out);

// The accessors of values the rigid component does not cache, carried out
// wholly by the simulation side with the raw arguments. Unset getters
// answer the default vector / identity, unset setters do nothing.
struct SimRigidServiceAccessors {
    void (*setDirectFlag)(SimRigidComponent* rigid, bool value) = nullptr;  // unset: store only
    const Vector3f* (*getVector[2])(SimRigidComponent* rigid, Vector3f* scratch) = {};
    const Quaternionf* (*getQuad)(SimRigidComponent* rigid, Quaternionf* scratch) = nullptr;
    // Vectors A, B, C.
    void (*setVector[3])(SimRigidComponent* rigid, const Vector3f* value) = {};
    void (*setRotation)(SimRigidComponent* rigid, const Quaternionf* value) = nullptr;
    // The setters of the first answered vector and of the answered quad.
    void (*setAnsweredVector)(SimRigidComponent* rigid, const Vector3f* value) = nullptr;
    void (*setAnsweredQuad)(SimRigidComponent* rigid, const Quaternionf* value) = nullptr;
    void (*operations[10])(SimRigidComponent* rigid, const void* argument) = {};
};
extern HookSlot<SimRigidServiceAccessors> SimRigid_ServiceAccessors;
void SimRigidServiceAccessors_InstallHooks(const SimRigidServiceAccessors& hooks);
void SimRigidServiceAccessors_UninstallHooks();

bool SimRigid_GetDirectFlag(const SimRigidComponent* rigid);
void SimRigid_SetDirectFlag(SimRigidComponent* rigid, uint8_t value);
// 0x0c000022 as a 4 x 4 matrix; the default matrix when not live.
Matrix4x4Rows SimRigid_GetMatrix(SimRigidComponent* rigid);
// which 0 or 1 (other numbers: the default vector).
Vector3f SimRigid_GetServiceVector(SimRigidComponent* rigid, int32_t which);
Quaternionf SimRigid_GetServiceQuad(SimRigidComponent* rigid);
// which 0 A, 1 B, 2 C (other numbers: nothing).
void SimRigid_SetServiceVector(SimRigidComponent* rigid, int32_t which, const Vector3f* value);
void SimRigid_SetServiceRotation(SimRigidComponent* rigid, const Quaternionf* value);
void SimRigid_SetAnsweredVector(SimRigidComponent* rigid, const Vector3f* value);
void SimRigid_SetAnsweredQuad(SimRigidComponent* rigid, const Quaternionf* value);
// Operation 0 .. 9 (other numbers: nothing).
void SimRigid_RunOperation(SimRigidComponent* rigid, int32_t operation, const void* argument);

bool SimRigid_IsLive(const SimRigidComponent* rigid);
void SimRigid_SetModeByte(SimRigidComponent* rigid, int32_t value);
void SimRigid_SetAutoFlagA(SimRigidComponent* rigid, bool value);
void SimRigid_SetAutoFlagB(SimRigidComponent* rigid, bool value);
// Set the flag when clear: notification, store and, unless direct, rebuild.
void SimRigid_ResetAutoFlagA(SimRigidComponent* rigid);
void SimRigid_ResetAutoFlagB(SimRigidComponent* rigid);
void SimRigid_SetShapesDisabled(SimRigidComponent* rigid, bool value);

// Live values: the fallback (default vector, identity, 0, false) when not live.
// which: 0 A (0x0c000013), 1 B (0x0c000015), 2 C (0x0c000021), 3 D (0x0c00001d).
Vector3f SimRigid_GetLiveVector(SimRigidComponent* rigid, int32_t which);
Quaternionf SimRigid_GetLiveRotation(SimRigidComponent* rigid);
// which: 0 A, 1 B, 2 C, 3 D.
float SimRigid_GetLiveScalar(SimRigidComponent* rigid, int32_t which);
void SimRigid_SetLiveScalar(SimRigidComponent* rigid, int32_t which, float value);
Vector3f SimRigid_QueryByVector(SimRigidComponent* rigid, int32_t which, const Vector3f* value);
// t = 0 is logged and answers the default vector.
Vector3f SimRigid_QueryByScalar(SimRigidComponent* rigid, int32_t which, float t);
bool SimRigid_GetStateByte(SimRigidComponent* rigid);
void SimRigid_StateCommand(SimRigidComponent* rigid);
void SimRigid_SetLimitedScalar(SimRigidComponent* rigid, float value);
void SimRigid_SetUnitPairFirst(SimRigidComponent* rigid, float value);
void SimRigid_SetUnitPairSecond(SimRigidComponent* rigid, float value);
void SimRigid_SetFlagWord(SimRigidComponent* rigid, uint32_t value);
void SimRigid_SetModeWord(SimRigidComponent* rigid, int32_t value);
void SimRigid_SetSignalFlag(SimRigidComponent* rigid, bool value);
void SimRigid_SetNonNegativeVector(SimRigidComponent* rigid, const Vector3f* value);
void SimRigid_SetShapeMaskFirst(SimRigidComponent* rigid, const uint32_t* value);
void SimRigid_SetShapeMaskSecond(SimRigidComponent* rigid, const uint32_t* value);
uint32_t SimRigid_GetCounterFirst(SimRigidComponent* rigid);
void SimRigid_SetCounterFirst(SimRigidComponent* rigid, int32_t value);
void SimRigid_SetCounterSecond(SimRigidComponent* rigid, int32_t value);
void SimRigid_MoveToPose(SimRigidComponent* rigid, const Vector3f* position, const Quaternionf* rotation);
// Sweeps the object's shapes; true and the hit when something is hit.
bool SimRigid_Sweep(SimRigidComponent* rigid, const Vector3f* direction, float distance, int32_t mode,
                    SimHit* out);
// Every hit of the sweep appended to out (the layer mask as for the sweep).
void SimRigid_CollectSweepHits(SimRigidComponent* rigid, const Vector3f* direction, float distance,
                               int32_t mode, LabeledArray<SimHit>* out);
// The owner's layer mask from the settings table.
uint32_t SimRigid_LayerMask(const SimRigidComponent* rigid);

}  // namespace orrery
