// Scene queries of the external simulation (command family 0x14, scene
// values 0x08): checks, rays and shape casts, their hit records and the
// sinks through which the simulation writes hits into a caller's array.
// Each query finds the scene (unknown: false or 0, nothing sent), prepares
// when the settings ask for it, and sends one command to the scene's handle
// at {0, 0}. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/numeric/numeric_conversions.h"
#include "simulation/external_dispatch.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class EngineObject;
class SimShapeComponent;

#pragma pack(push, 1)
struct SimHit {
    Vector3f point;
    Vector3f normal;
    float distance;
    uint32_t faceIndex;
    uint64_t shapeHandle;
    uint32_t flags;  // preset to 0 by single-hit casts
};
struct SimGeometry {
    float parameters[6];  // sphere {radius}; box {half extents}; capsule {radius, half length}
    uint16_t kind;
    uint8_t reserved[6];
};
struct SimPose {
    Quaternionf rotation;
    Vector3f position;
    uint32_t one;
};
struct HitSink {
    uint64_t begin;
    uint64_t end;
    uint64_t writtenCount;
};
#pragma pack(pop)
static_assert(sizeof(SimHit) == 44);
static_assert(sizeof(SimGeometry) == 32);
static_assert(offsetof(SimGeometry, kind) == 24);
static_assert(sizeof(SimPose) == 32);
static_assert(sizeof(HitSink) == 24);

inline constexpr uint16_t kSimGeometrySphere = 1;
inline constexpr uint16_t kSimGeometryCapsule = 2;
inline constexpr uint16_t kSimGeometryBox = 4;

inline constexpr DispatchCommandId kSimQueryPenetration = 0x14000001;
inline constexpr DispatchCommandId kSimQueryRayAny = 0x14000003;
inline constexpr DispatchCommandId kSimQueryRayArray = 0x14000005;
inline constexpr DispatchCommandId kSimQueryCheck = 0x14000006;
inline constexpr DispatchCommandId kSimQueryOverlapArray = 0x14000007;
inline constexpr DispatchCommandId kSimQueryCast = 0x14000009;
inline constexpr DispatchCommandId kSimQueryCastArray = 0x1400000b;
inline constexpr DispatchCommandId kSimQuerySweep = 0x1400000c;
inline constexpr DispatchCommandId kSimSceneCounters = 0x08000007;

// The callbacks the simulation calls once per result: the hit is written at
// writtenCount and counted while it fits before end; answers whether it did.
using HitSinkCallback = bool (*)(HitSink* sink, const SimHit* hit);
bool SimQuery_HitSinkCallback(HitSink* sink, const SimHit* hit);

#pragma pack(push, 1)
struct CheckPayload {
    SimGeometry geometry;
    SimPose pose;
    uint32_t flags;
    uint32_t layerMask;
    uint64_t answer;
};
struct RayAnyPayload {
    uint8_t hitData[40];
    uint32_t zero;
    uint32_t flags;
    uint32_t layerMask;
    Vector3f origin;
    Vector3f direction;
    uint32_t answer;
    float maxDistance;
};
struct RayArrayPayload {
    uint64_t callback;
    uint64_t sink;
    uint32_t flags;
    uint32_t layerMask;
    Vector3f origin;
    Vector3f direction;
    float maxDistance;
};
struct CastPayload {
    SimGeometry geometry;
    SimPose pose;
    uint32_t flags;
    uint32_t layerMask;
    Vector3f direction;
    float maxDistance;
    SimHit hit;
    uint32_t hitFlag;
};
struct CastArrayPayload {
    SimGeometry geometry;
    SimPose pose;
    uint8_t one;
    uint8_t padding[3];
    uint32_t flags;
    uint32_t layerMask;
    Vector3f direction;
    float maxDistance;
    uint8_t padding2[4];
    uint64_t sink;
    uint64_t callback;
};
struct PenetrationPayload {
    uint64_t shapeA;
    uint64_t shapeB;
    SimPose poseA;
    SimPose poseB;
    Vector3f direction;
    float distance;
    uint8_t answer;
};
struct SceneCountersPayload {
    uint32_t counters[3];
};
#pragma pack(pop)
static_assert(sizeof(CheckPayload) == 80);
static_assert(sizeof(RayAnyPayload) == 84);
static_assert(sizeof(RayArrayPayload) == 52);
static_assert(sizeof(CastPayload) == 136);
static_assert(sizeof(CastArrayPayload) == 112);
static_assert(sizeof(PenetrationPayload) == 97);

#pragma pack(push, 1)
struct OverlapArrayPayload {
    SimGeometry geometry;
    SimPose pose;
    uint32_t flags;
    uint32_t layerMask;
    uint64_t sink;
    uint64_t callback;
};
#pragma pack(pop)
static_assert(sizeof(OverlapArrayPayload) == 88);

// The callback the simulation calls once per overlapping object with the
// sink and the object; the binding layer provides it, since it stores
// managed wrappers.
using ObjectSinkCallback = bool (*)(HitSink* sink, void* engineObject);

struct SimRay {
    Vector3f origin;
    Vector3f direction;
};
// A caller's array of hits.
struct SimHitArray {
    SimHit* data;
    int32_t count;
};

// Query flags: bit 0x4 from the mode (0: the settings' default, 2: set,
// otherwise clear) added to the base.
uint32_t SimQuery_Flags(int32_t mode, uint32_t base);
// The bases: checks and ray-any 0x43 (ray-any 0x53 with the extra flag);
// arrays, casts and sweeps 0x3 (0x13 with it); overlaps 0x3.
uint32_t SimQuery_CastBase();

// Run before a query when the global settings ask for it; installed by the
// simulation side.
// finish is its counterpart, run after the queries that a preparation
// served. Both optional.
struct SimQueryHooks {
    void (*prepare)() = nullptr;
    void (*finish)() = nullptr;
};
extern HookSlot<SimQueryHooks> SimQuery_Prepare;
void SimQuery_InstallHooks(const SimQueryHooks& hooks);
void SimQuery_UninstallHooks();
void SimQuery_PrepareIfAsked();

// Sphere and box geometry; the capsule's with its pose.
SimGeometry SimGeometry_Sphere(float radius);
SimGeometry SimGeometry_Box(const Vector3f& halfExtents);
void SimGeometry_FromCapsule(const Vector3f* a, const Vector3f* b, float radius, SimGeometry* geometry,
                             SimPose* pose);
SimPose SimPose_At(const Vector3f& position, const Quaternionf& rotation);

bool SimScene_CheckSphere(const int32_t* scene, const Vector3f* position, float radius, uint32_t layerMask,
                          int32_t mode);
bool SimScene_CheckCapsule(const int32_t* scene, const Vector3f* a, const Vector3f* b, float radius,
                           uint32_t layerMask, int32_t mode);
bool SimScene_CheckBox(const int32_t* scene, const Vector3f* centre, const Vector3f* halfExtents,
                       const Quaternionf* rotation, uint32_t layerMask, int32_t mode);
bool SimScene_RayAny(const int32_t* scene, const SimRay* ray, float maxDistance, uint32_t layerMask,
                     int32_t mode);
int32_t SimScene_RayIntoArray(const int32_t* scene, const SimRay* ray, const SimHitArray* hits,
                              float maxDistance, uint32_t layerMask, int32_t mode);
bool SimScene_SphereCast(const int32_t* scene, const Vector3f* position, float radius,
                         const Vector3f* direction, float maxDistance, SimHit* out, uint32_t layerMask,
                         int32_t mode);
bool SimScene_CapsuleCast(const int32_t* scene, const Vector3f* a, const Vector3f* b, float radius,
                          const Vector3f* direction, float maxDistance, SimHit* out, uint32_t layerMask,
                          int32_t mode);
bool SimScene_BoxCast(const int32_t* scene, const Vector3f* centre, const Vector3f* halfExtents,
                      const Quaternionf* rotation, const Vector3f* direction, float maxDistance, SimHit* out,
                      uint32_t layerMask, int32_t mode);
int32_t SimScene_SphereCastIntoArray(const int32_t* scene, const Vector3f* position, float radius,
                                     const Vector3f* direction, const SimHitArray* hits, float maxDistance,
                                     uint32_t layerMask, int32_t mode);
int32_t SimScene_CapsuleCastIntoArray(const int32_t* scene, const Vector3f* a, const Vector3f* b,
                                      float radius, const Vector3f* direction, const SimHitArray* hits,
                                      float maxDistance, uint32_t layerMask, int32_t mode);
int32_t SimScene_BoxCastIntoArray(const int32_t* scene, const Vector3f* centre, const Vector3f* halfExtents,
                                  const Quaternionf* rotation, const Vector3f* direction,
                                  const SimHitArray* hits, float maxDistance, uint32_t layerMask,
                                  int32_t mode);
// Overlaps into the sink {managed array; its length; written count}; answer
// the written count (0 for an unknown scene or a capacity <= 0, no query).
int32_t SimScene_OverlapSphereIntoSink(const int32_t* scene, const Vector3f* position, float radius,
                                       HitSink* sink, ObjectSinkCallback callback, uint32_t layerMask,
                                       int32_t mode);
int32_t SimScene_OverlapCapsuleIntoSink(const int32_t* scene, const Vector3f* a, const Vector3f* b,
                                        float radius, HitSink* sink, ObjectSinkCallback callback,
                                        uint32_t layerMask, int32_t mode);
int32_t SimScene_OverlapBoxIntoSink(const int32_t* scene, const Vector3f* centre, const Vector3f* halfExtents,
                                    const Quaternionf* rotation, HitSink* sink, ObjectSinkCallback callback,
                                    uint32_t layerMask, int32_t mode);

// The every-hit queries, run by the simulation side: every hit of the query
// appended to out. Unset: no hits.
struct SimQueryEveryServices {
    void (*sphereSweepEvery)(LabeledArray<SimHit>* out, int32_t sceneId, const Vector3f* position,
                             float radius, const Vector3f* direction, float maxDistance, uint32_t layerMask,
                             int32_t mode) = nullptr;
    void (*rayEvery)(LabeledArray<SimHit>* out, int32_t sceneId, const SimRay* ray, float maxDistance,
                     uint32_t layerMask, int32_t mode) = nullptr;
    void (*sphereOverlapEvery)(LabeledArray<EngineObject*>* out, int32_t sceneId, const Vector3f* position,
                               float radius, uint32_t layerMask, int32_t mode) = nullptr;
    void (*capsuleSweepEvery)(LabeledArray<SimHit>* out, int32_t sceneId, const Vector3f* a,
                              const Vector3f* b, float radius, const Vector3f* direction, float maxDistance,
                              uint32_t layerMask, int32_t mode) = nullptr;
    void (*boxSweepEvery)(LabeledArray<SimHit>* out, int32_t sceneId, const Vector3f* centre,
                          const Vector3f* halfExtents, const Quaternionf* rotation, const Vector3f* direction,
                          float maxDistance, uint32_t layerMask, int32_t mode) = nullptr;
    void (*capsuleOverlapEvery)(LabeledArray<EngineObject*>* out, int32_t sceneId, const Vector3f* a,
                                const Vector3f* b, float radius, uint32_t layerMask, int32_t mode) = nullptr;
    void (*boxOverlapEvery)(LabeledArray<EngineObject*>* out, int32_t sceneId, const Vector3f* centre,
                            const Vector3f* halfExtents, const Quaternionf* rotation, uint32_t layerMask,
                            int32_t mode) = nullptr;
};
extern HookSlot<SimQueryEveryServices> g_simQueryEveryServices;
void SimQueryEveryServices_InstallHooks(const SimQueryEveryServices& hooks);
void SimQueryEveryServices_UninstallHooks();
// The services by name: each appends what its query finds, nothing unset.
void SimQuery_SphereSweepEvery(LabeledArray<SimHit>* out, int32_t sceneId, const Vector3f* position,
                               float radius, const Vector3f* direction, float maxDistance, uint32_t layerMask,
                               int32_t mode);
void SimQuery_RayEvery(LabeledArray<SimHit>* out, int32_t sceneId, const SimRay* ray, float maxDistance,
                       uint32_t layerMask, int32_t mode);
void SimQuery_SphereOverlapEvery(LabeledArray<EngineObject*>* out, int32_t sceneId, const Vector3f* position,
                                 float radius, uint32_t layerMask, int32_t mode);
void SimQuery_CapsuleSweepEvery(LabeledArray<SimHit>* out, int32_t sceneId, const Vector3f* a,
                                const Vector3f* b, float radius, const Vector3f* direction, float maxDistance,
                                uint32_t layerMask, int32_t mode);
void SimQuery_BoxSweepEvery(LabeledArray<SimHit>* out, int32_t sceneId, const Vector3f* centre,
                            const Vector3f* halfExtents, const Quaternionf* rotation,
                            const Vector3f* direction, float maxDistance, uint32_t layerMask, int32_t mode);
void SimQuery_CapsuleOverlapEvery(LabeledArray<EngineObject*>* out, int32_t sceneId, const Vector3f* a,
                                  const Vector3f* b, float radius, uint32_t layerMask, int32_t mode);
void SimQuery_BoxOverlapEvery(LabeledArray<EngineObject*>* out, int32_t sceneId, const Vector3f* centre,
                              const Vector3f* halfExtents, const Quaternionf* rotation, uint32_t layerMask,
                              int32_t mode);

// The shape's closest point for the argument, from the world position and
// frame given (zero without the world-point service).
struct SimShapeFrame;
void SimScene_ClosestPoint(SimShapeComponent* shape, const Vector3f* worldPosition,
                           const SimShapeFrame* frame, const Vector3f* argument, Vector3f* out);

bool SimScene_Exists(const int32_t* scene);
bool SimScene_IsEmpty(const int32_t* scene);

// The world pose of a shape for the penetration query; installed by the
// simulation side (unset: the pose at the given position and rotation).
struct SimShapePoseHooks {
    void (*worldPose)(SimPose* out, SimShapeComponent* shape, const Vector3f* position,
                      const Quaternionf* rotation) = nullptr;
};
extern HookSlot<SimShapePoseHooks> SimShape_WorldPose;
void SimShapePose_InstallHooks(const SimShapePoseHooks& hooks);
void SimShapePose_UninstallHooks();
bool SimScene_Penetration(SimShapeComponent* a, const Vector3f* positionA, const Quaternionf* rotationA,
                          SimShapeComponent* b, const Vector3f* positionB, const Quaternionf* rotationB,
                          Vector3f* outDirection, float* outDistance);

}  // namespace orrery
