// The base of every joint of the external simulation (command family 0x18):
// handles, two linked engine objects, the frame vectors, two scalar pairs
// and the simulation flags. Live while jointHandle and sceneHandle are both
// set; commands go to jointHandle at {sceneHandle, 0}. Main thread.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "objects/entities/component.h"
#include "simulation/external_dispatch.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class SimJointComponent : public BaseComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit SimJointComponent(uint16_t label) : BaseComponent(label) {}

    uint64_t jointHandle = 0;
    uint64_t sceneHandle = 0;
    int32_t linkedObjectIdA = 0;
    int32_t linkedObjectIdB = 0;
    Vector3f referenceVector{};
    Vector3f jointVectorA{};
    Vector3f jointVectorB{};
    Vector3f jointVectorBComputed{};
    Vector3f jointVectorC{};
    float pairScalarFirst = 0.0f;
    float pairScalarSecond = 0.0f;
    float indexedScalar0 = 0.0f;
    float indexedScalar1 = 0.0f;
    uint8_t jointFlagBit4 = 0;
    uint8_t jointFlagBit1 = 0;
    uint8_t jointVectorBAuto = 1;
    uint8_t baseJointFlag = 0;
};
ClassRecord* SimJointComponent_Class();

inline constexpr DispatchCommandId kSimJointSetFlag = 0x18000001;
inline constexpr DispatchCommandId kSimJointSetPair = 0x18000006;
inline constexpr DispatchCommandId kSimJointGetFrame = 0x18000008;
inline constexpr DispatchCommandId kSimJointSetIndexed = 0x18000009;
inline constexpr DispatchCommandId kSimJointCommit = 0x1800000c;

#pragma pack(push, 1)
struct JointFlagPayload {
    uint32_t number;
    uint8_t value;
};
struct IndexedScalarPayload {
    uint32_t index;
    float value;
};
struct JointFramePayload {
    Vector3f first;
    Vector3f second;
};
#pragma pack(pop)

// Engine services of the joints; unset ones do nothing.
struct ParamBlock {
    float a, b, c;
    uint32_t d;
};
static_assert(sizeof(ParamBlock) == 16);

struct SimJointServices {
    void (*apply)(SimJointComponent* joint) = nullptr;  // re-sends the frame
    void (*sendParamBlock)(const uint64_t* handles, int32_t index, const ParamBlock* block) = nullptr;
    // The rotation a goal rotation is stored as (unset: the rotation itself).
    Quaternionf (*prepareRotation)(const Quaternionf* rotation) = nullptr;
    // Store and push a linked object (pointer to its instance id, 0: none).
    void (*setLinkedObjectA)(SimJointComponent* joint, const int32_t* instanceId) = nullptr;
    void (*setLinkedObjectB)(SimJointComponent* joint, const int32_t* instanceId) = nullptr;
    // Setter of the base joint flag (unset: store only).
    void (*setFlag)(SimJointComponent* joint, bool value) = nullptr;
    // The three joint operations carried out wholly by the simulation side,
    // each given the script's argument as it came.
    void (*operations[3])(SimJointComponent* joint, const void* argument) = {};
    // The limit vectors' setters, one per vector (unset: store only):
    // the limit joint's A, B, C, D, and the six-axis joint's shared, low 0,
    // high 0, 1 and 2.
    void (*setLimitVector[4])(SimJointComponent* joint, const Vector3f* value) = {};
    void (*setSixAxisLimitVector[5])(SimJointComponent* joint, const Vector3f* value) = {};
};
extern HookSlot<SimJointServices> g_simJointServices;
void SimJointServices_InstallHooks(const SimJointServices& hooks);
void SimJointServices_UninstallHooks();

bool SimJoint_IsLive(const SimJointComponent* joint);
// Re-sends the frame of a live joint; nothing unset.
void SimJoint_Apply(SimJointComponent* joint);
// Sends to the joint when live; answers whether it did.
bool SimJoint_Send(SimJointComponent* joint, DispatchCommandId command, void* payload);

Vector3f SimJoint_GetVectorA(const SimJointComponent* joint);
void SimJoint_SetVectorA(SimJointComponent* joint, const Vector3f* value);
// The computed vector while jointVectorBAuto is set, else the given one.
Vector3f SimJoint_GetVectorB(const SimJointComponent* joint);
void SimJoint_SetVectorB(SimJointComponent* joint, const Vector3f* value);
Vector3f SimJoint_GetVectorC(const SimJointComponent* joint);
void SimJoint_SetVectorC(SimJointComponent* joint, const Vector3f* value);
void SimJoint_SetVectorBAuto(SimJointComponent* joint, bool value);
void SimJoint_SetPairScalarFirst(SimJointComponent* joint, float value);
void SimJoint_SetPairScalarSecond(SimJointComponent* joint, float value);
// index 0 or 1; other indices change nothing.
void SimJoint_SetIndexedScalar(SimJointComponent* joint, int32_t index, float value);
void SimJoint_SetFlagBit4(SimJointComponent* joint, bool value);
void SimJoint_SetFlagBit1(SimJointComponent* joint, bool value);
// The linked objects: null for id 0 or an id that no longer resolves.
EngineObject* SimJoint_LinkedObjectA(const SimJointComponent* joint);
EngineObject* SimJoint_LinkedObjectB(const SimJointComponent* joint);
void SimJoint_SetLinkedObjectA(SimJointComponent* joint, EngineObject* object);
void SimJoint_SetLinkedObjectB(SimJointComponent* joint, EngineObject* object);

bool SimJoint_GetFlag(const SimJointComponent* joint);
void SimJoint_SetFlag(SimJointComponent* joint, uint8_t value);
// Operation 0, 1 or 2 of the simulation side; other numbers do nothing.
void SimJoint_ServiceOperations(SimJointComponent* joint, int32_t operation, const void* argument);

// A limit vector's setter: the service when installed, else the store.
void SimJoint_SetLimitVectorThrough(void (*service)(SimJointComponent*, const Vector3f*),
                                    SimJointComponent* joint, Vector3f* field, const Vector3f* value);

// The simulation's frame, or zeros when not live.
void SimJoint_GetLiveFrame(SimJointComponent* joint, Vector3f* first, Vector3f* second);

}  // namespace orrery
