// The component that stands for one body of the external simulation
// (command family 0x1c). It caches every setting, so values can be read and
// changed while no simulation object exists, and sends each change on while
// one does: to simHandle at {0, 0}, to the scene object sceneObjectHandle at
// {sceneHandle, 0}, or to the link object at {0, 0}. Main thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/numeric/numeric_conversions.h"
#include "objects/entities/component.h"
#include "simulation/external_dispatch.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class SimShapeComponent;

struct Quad4f {
    float x, y, z, w;
};
struct AxisBlock {
    float lower;
    float upper;
    uint32_t settings[5];
    uint32_t reserved;
};
static_assert(sizeof(AxisBlock) == 32);

class SimBodyComponent : public BaseComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit SimBodyComponent(uint16_t label) : BaseComponent(label) {}

    uint64_t sceneObjectHandle = 0;
    uint64_t sceneHandle = 0;
    uint64_t simHandle = 0;
    Quad4f quadA{0, 0, 0, 1};
    Quad4f quadB{0, 0, 0, 1};
    Vector3f vectorA{};
    Vector3f vectorB{};
    Vector3f positiveVector{1, 1, 1};
    Vector3f pointVector{};
    float clampedScalar = 0.05f;
    int32_t bufferMode = 0;
    uint32_t maskA = 0;
    uint32_t maskB = 0;
    int32_t axisMode = 0;
    int32_t axisSettings[6] = {};
    AxisBlock axisBlocks[3] = {};
    float pairFirst = 0.0f;
    float pairSecond = 0.0f;
    float linkObjectScalar = 0.0f;
    uint8_t refreshFlag = 0;
    uint8_t sceneObjectFlag = 0;
    uint8_t ownFlag = 0;
    uint8_t positiveVectorAuto = 1;
    uint8_t pointVectorAuto = 1;
};
ClassRecord* SimBodyComponent_Class();

// Commands of the family.
inline constexpr DispatchCommandId kSimBodyGetInt = 0x1c000001;
inline constexpr DispatchCommandId kSimBodyGetLinkHandle = 0x1c000002;
inline constexpr DispatchCommandId kSimBodySetOwnFlag = 0x1c000003;
inline constexpr DispatchCommandId kSimBodySetClampedScalar = 0x1c000005;
inline constexpr DispatchCommandId kSimBodySetPair = 0x1c000007;
inline constexpr DispatchCommandId kSimBodySetPose = 0x1c000009;
inline constexpr DispatchCommandId kSimBodyGetPose = 0x1c00000a;
inline constexpr DispatchCommandId kSimBodySetBufferMode = 0x1c000010;
inline constexpr DispatchCommandId kSimBodyApplyA = 0x1c000011;
inline constexpr DispatchCommandId kSimBodyApplyB = 0x1c000012;
inline constexpr DispatchCommandId kSimBodySetPositiveVector = 0x1c00001d;
inline constexpr DispatchCommandId kSimBodyGetPositiveVector = 0x1c00001e;
inline constexpr DispatchCommandId kSimBodySetPointVector = 0x1c000021;
inline constexpr DispatchCommandId kSimBodyGetPointVector = 0x1c000022;
inline constexpr DispatchCommandId kSimBodyQueryScalarA = 0x1c000025;
inline constexpr DispatchCommandId kSimBodyQueryScalarB = 0x1c000026;
inline constexpr DispatchCommandId kSimBodySetLinkScalar = 0x1c000030;
inline constexpr DispatchCommandId kSimBodyGetLinkCount = 0x1c00003d;
inline constexpr DispatchCommandId kSimBodySetSceneFlag = 0x1c000047;
inline constexpr DispatchCommandId kSimBodyGetSceneFlags = 0x1c000048;
inline constexpr DispatchCommandId kSimBodySceneAction2 = 0x1c00004c;
inline constexpr DispatchCommandId kSimBodySetCountPair = 0x1c00004f;
inline constexpr DispatchCommandId kSimBodyGetCountPair = 0x1c000050;

inline constexpr float kSimBodyScalarEpsilon = 1e-6f;
inline constexpr float kSimBodyVectorEpsilon = 1e-10f;
inline constexpr float kSimBodyQuadTolerance = 1e-6f;
inline constexpr float kSimBodyClampLower = 0.0f;
inline constexpr float kSimBodyClampUpper = 1.0f;
inline constexpr Vector3f kSimDefaultVector{0.0f, 0.0f, 0.0f};

#pragma pack(push, 1)
struct FlagCommandPayload {
    uint32_t one;
    uint8_t flag;
};
struct SceneFlagPayload {
    uint64_t scene;
    uint32_t two;
    uint8_t flag;
};
struct CountPairPayload {
    int32_t first;
    int32_t second;
};
struct ScalarQueryPayload {
    float t;
    Vector3f result;
};
#pragma pack(pop)

// The engine services the body calls (Part of the simulation's engine
// side); unset ones do nothing.
struct SimBodyServices {
    void (*refreshPlacement)(SimBodyComponent* body) = nullptr;
    void (*refreshAxes)(SimBodyComponent* body, bool) = nullptr;
    void (*refreshAxis)(SimBodyComponent* body, int32_t axis, bool) = nullptr;
    void (*recomputeDerived)(SimBodyComponent* body) = nullptr;
    void (*collectShapes)(const uint64_t* simHandle, LabeledArray<SimShapeComponent*>* out) = nullptr;
    void (*setAxisBlock)(SimBodyComponent* body, int32_t axis, const AxisBlock* block, bool) = nullptr;
    void (*setAxisField)(SimBodyComponent* body, uint32_t* word, uint32_t value) = nullptr;
};
extern HookSlot<SimBodyServices> g_simBodyServices;
void SimBodyServices_InstallHooks(const SimBodyServices& hooks);
void SimBodyServices_UninstallHooks();

// Cached settings.
Quad4f SimBody_GetQuadA(const SimBodyComponent* body);
void SimBody_SetQuadA(SimBodyComponent* body, const Quad4f* value);
Quad4f SimBody_GetQuadB(const SimBodyComponent* body);
void SimBody_SetQuadB(SimBodyComponent* body, const Quad4f* value);
Vector3f SimBody_GetVectorA(const SimBodyComponent* body);
void SimBody_SetVectorA(SimBodyComponent* body, const Vector3f* value);
Vector3f SimBody_GetVectorB(const SimBodyComponent* body);
void SimBody_SetVectorB(SimBodyComponent* body, const Vector3f* value);
bool SimBody_GetRefreshFlag(const SimBodyComponent* body);
void SimBody_SetRefreshFlag(SimBodyComponent* body, bool value);
int32_t SimBody_GetAxisMode(const SimBodyComponent* body);
void SimBody_SetAxisMode(SimBodyComponent* body, int32_t value);
// number 1..6; other numbers read 0 and change nothing.
int32_t SimBody_GetAxisSetting(const SimBodyComponent* body, int32_t number);
void SimBody_SetAxisSetting(SimBodyComponent* body, int32_t number, int32_t value);
void SimBody_GetAxisBlock(const SimBodyComponent* body, int32_t axis, AxisBlock* out);
void SimBody_SetAxisBlock(SimBodyComponent* body, int32_t axis, const AxisBlock* value);
void SimBody_SetAxisField(SimBodyComponent* body, int32_t axis, int32_t word, uint32_t value);
void SimBody_SetAxisPair(SimBodyComponent* body, int32_t axis, float lower, float upper);
float SimBody_GetPairFirst(const SimBodyComponent* body);
void SimBody_SetPairFirst(SimBodyComponent* body, float value);
float SimBody_GetPairSecond(const SimBodyComponent* body);
void SimBody_SetPairSecond(SimBodyComponent* body, float value);
float SimBody_GetLinkObjectScalar(const SimBodyComponent* body);
void SimBody_SetLinkObjectScalar(SimBodyComponent* body, float value);
void SimBody_GetMaskA(const SimBodyComponent* body, uint32_t* out);
void SimBody_SetMaskA(SimBodyComponent* body, const uint32_t* value);
void SimBody_GetMaskB(const SimBodyComponent* body, uint32_t* out);
void SimBody_SetMaskB(SimBodyComponent* body, const uint32_t* value);
float SimBody_GetClampedScalar(const SimBodyComponent* body);
void SimBody_SetClampedScalar(SimBodyComponent* body, float value);
int32_t SimBody_GetBufferMode(const SimBodyComponent* body);
void SimBody_SetBufferMode(SimBodyComponent* body, int32_t value);
bool SimBody_GetOwnFlag(const SimBodyComponent* body);
void SimBody_SetOwnFlag(SimBodyComponent* body, bool value);
bool SimBody_GetSceneObjectFlag(const SimBodyComponent* body);
void SimBody_SetSceneObjectFlag(SimBodyComponent* body, bool value);
void SimBody_SetPositiveVector(SimBodyComponent* body, const Vector3f* value);
void SimBody_SetPointVector(SimBodyComponent* body, const Vector3f* value);
bool SimBody_GetPositiveVectorAuto(const SimBodyComponent* body);
void SimBody_SetPositiveVectorAuto(SimBodyComponent* body, bool value);
bool SimBody_GetPointVectorAuto(const SimBodyComponent* body);
void SimBody_SetPointVectorAuto(SimBodyComponent* body, bool value);
void SimBody_ResetPositiveVector(SimBodyComponent* body);
void SimBody_ResetPointVector(SimBodyComponent* body);

#pragma pack(push, 1)
// An array the simulation answers or is given: 4-byte elements.
struct ArrayView {
    uint64_t data;
    uint64_t count;
    uint8_t ownedBySimulation;
};
#pragma pack(pop)
static_assert(sizeof(ArrayView) == 17);
inline constexpr DispatchCommandId kSimBodyArrayHandBack = 0x1c00005e;

// The engine services of link bodies; unset: no links.
struct SimBodyLinkServices {
    void (*collectLinks)(const uint64_t* sceneObject, LabeledArray<SimBodyComponent*>* out) = nullptr;
    // The arrays of kind 0 or 1 of the scene object {sceneObjectHandle, sceneHandle}.
    int32_t (*getLinkArray)(const uint64_t* sceneObject, int32_t kind, LabeledArray<int32_t>* out) = nullptr;
    void (*setLinkArray)(const uint64_t* sceneObject, int32_t kind,
                         const LabeledArray<int32_t>* in) = nullptr;
};
extern HookSlot<SimBodyLinkServices> g_simBodyLinkServices;
void SimBodyLinkServices_InstallHooks(const SimBodyLinkServices& hooks);
void SimBodyLinkServices_UninstallHooks();
// The link bodies of the scene object {sceneObjectHandle, sceneHandle}, in
// link order; none unset.
void SimBody_CollectLinks(const uint64_t* sceneObject, LabeledArray<SimBodyComponent*>* out);

struct LinkRecord {
    uint64_t first;
    uint32_t second;
    uint32_t stamp;  // must match the body's record stamp in a query
};
static_assert(sizeof(LinkRecord) == 16);

// Commands and queries.
uint64_t SimBody_LinkHandle(SimBodyComponent* body);
int32_t SimBody_GetIntProperty(SimBodyComponent* body);
// Live vectors (1, 2) and scalars (1, 2, 3): the default without an object.
void SimBody_SetLiveVector(SimBodyComponent* body, int32_t which, const Vector3f* value);
Vector3f SimBody_GetLiveVector(SimBodyComponent* body, int32_t which);
void SimBody_SetLiveScalar(SimBodyComponent* body, int32_t which, float value);
float SimBody_GetLiveScalar(SimBodyComponent* body, int32_t which);
Quaternionf SimBody_GetLiveQuad(SimBodyComponent* body);
// Rows {m0 m1 m2 0} {m3 m4 m5 0} {m6 m7 m8 0} {0 0 0 1}; the identity without an object.
Matrix4x4Rows SimBody_GetMatrix(SimBodyComponent* body);
Vector3f SimBody_QueryByVectorA(SimBodyComponent* body, const Vector3f* value);
Vector3f SimBody_QueryByVectorB(SimBodyComponent* body, const Vector3f* value);
// Refused for link bodies (logged); needs all three handles.
void SimBody_SetPose(SimBodyComponent* body, const Vector3f* position, const Quaternionf* rotation);
// Link records 1..4 (set and get), 5 (get only); the query checks the stamp.
void SimBody_SetLinkRecord(SimBodyComponent* body, int32_t which, const LinkRecord* value);
LinkRecord SimBody_GetLinkRecord(SimBodyComponent* body, int32_t which);
LinkRecord SimBody_QueryLinkRecord(SimBodyComponent* body, const LinkRecord* value);
// The stamp a link record query must carry; installed by the simulation side.
// Optional: the stamp is 0 without it.
struct SimBodyStampHooks {
    int32_t (*recordStamp)(SimBodyComponent* body) = nullptr;
};
extern HookSlot<SimBodyStampHooks> SimBody_GetRecordStamp;
void SimBodyStamp_InstallHooks(const SimBodyStampHooks& hooks);
void SimBodyStamp_UninstallHooks();
uint8_t SimBody_GetSceneObjectFlags(SimBodyComponent* body);
bool SimBody_GetSceneObjectState(SimBodyComponent* body);
void SimBody_SceneObjectAction1(SimBodyComponent* body);
void SimBody_SceneObjectAction2(SimBodyComponent* body);
void SimBody_SetSceneObjectScalar(SimBodyComponent* body, float value);
float SimBody_GetSceneObjectScalar(SimBodyComponent* body);
void SimBody_SetLinkScalar2(SimBodyComponent* body, float value);
float SimBody_GetLinkScalar2(SimBodyComponent* body);

void SimBody_ApplyVectorA(SimBodyComponent* body, const Vector3f* vector, uint32_t mode);
void SimBody_ApplyVectorB(SimBodyComponent* body, const Vector3f* vector, uint32_t mode);
void SimBody_ApplyVectorBInBodySpace(SimBodyComponent* body, const Vector3f* vector, uint32_t mode);
Vector3f SimBody_GetLivePositiveVector(SimBodyComponent* body);
Vector3f SimBody_GetLivePointVector(SimBodyComponent* body);
Vector3f SimBody_QueryByScalarA(SimBodyComponent* body, float t);
Vector3f SimBody_QueryByScalarB(SimBodyComponent* body, float t);
int32_t SimBody_GetCountFirst(SimBodyComponent* body);
int32_t SimBody_GetCountSecond(SimBodyComponent* body);
void SimBody_SetCountFirst(SimBodyComponent* body, int32_t value);
void SimBody_SetCountSecond(SimBodyComponent* body, int32_t value);

// The array a getter command answers (0x1c000053, 55, 57, 59 ... 5d), copied
// into out (grown to the count); an array the simulation owns is handed back.
// Answers the count; 0 without a simulation object or for a count no
// managed array can hold.
int32_t SimBody_GetArray(SimBodyComponent* body, DispatchCommandId command, LabeledArray<int32_t>* out);
// Sends the elements as an array the simulation does not own.
void SimBody_SetArray(SimBodyComponent* body, DispatchCommandId command, const int32_t* data, int32_t count);
uint32_t SimBody_GetLinkCount(SimBodyComponent* body);
// The link arrays of kind 0 or 1 through the services; 0 / nothing without
// both scene-object handles.
int32_t SimBody_GetLinkArray(SimBodyComponent* body, int32_t kind, LabeledArray<int32_t>* out);
void SimBody_SetLinkArray(SimBodyComponent* body, int32_t kind, const LabeledArray<int32_t>* in);

inline constexpr DispatchCommandId kSimBodyQueryAtWorldPoint = 0x1c000029;
#pragma pack(push, 1)
struct WorldPointQueryPayload {
    Quaternionf rotation;
    Vector3f position;
    uint32_t one;
    Vector3f point;
    Vector3f result;
};
#pragma pack(pop)
static_assert(sizeof(WorldPointQueryPayload) == 56);
// The body's answer for a point, asked with the owner's world position and
// rotation (its transform's pending jobs completed first); the point itself
// without a simulation object.
Vector3f SimBody_QueryAtWorldPoint(SimBodyComponent* body, const Vector3f* point);

// The record a record query fills: two words and an object reference.
struct SimBodyRecordQuery {
    int32_t first;
    int32_t second;
    void* object;  // the managed reference, as the binding layer carries it
    uint8_t filled;
};
// Operations carried out wholly by the simulation side (unset: the defaults
// noted).
struct SimBodyQueryServices {
    const Vector3f* (*computeVector)(SimBodyComponent* body,
                                     Vector3f* scratch) = nullptr;  // unset: default vector
    bool (*queryRecord)(SimBodyComponent* body, SimBodyRecordQuery* record) = nullptr;      // unset: false
    const void* (*findAttachment)(SimBodyComponent* body, const void* argument) = nullptr;  // unset: none
    // Four accessors whose whole work is the simulation side's: each is
    // given the script's argument (in or out) as it came.
    void (*accessors[4])(SimBodyComponent* body, void* argument) = {};
};
extern HookSlot<SimBodyQueryServices> g_simBodyQueryServices;
void SimBodyQueryServices_InstallHooks(const SimBodyQueryServices& hooks);
void SimBodyQueryServices_UninstallHooks();
Vector3f SimBody_ComputeVector(SimBodyComponent* body);
// The services themselves: false and null when unset.
bool SimBody_QueryRecord(SimBodyComponent* body, SimBodyRecordQuery* record);
const void* SimBody_FindAttachment(SimBodyComponent* body, const void* argument);
// True when the body has no attachment for the argument.
bool SimBody_HasNoAttachment(SimBodyComponent* body, const void* argument);
// Accessor 0 .. 3 of the simulation side (other numbers: nothing).
void SimBody_RunAccessor(SimBodyComponent* body, int32_t accessor, void* argument);
// The record stamp, the service itself (0 unset).
int32_t SimBody_RecordStamp(SimBodyComponent* body);
// One offset per link body of the scene object into out; answers the total.
uint32_t SimBody_LinkOffsets(SimBodyComponent* body, LabeledArray<uint32_t>* out);

}  // namespace orrery
