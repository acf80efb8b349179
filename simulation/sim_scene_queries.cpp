/*
 * Turns sphere, capsule, box and ray queries into packed payloads and dispatches them to a scene's
 * handle. The public wrappers build a geometry and a pose, then hand them to one shared helper for
 * checks, single casts, casts into an array or overlaps. Those helpers look up the scene, run the
 * optional preparation, fill the payload and read the answer back out of it after the dispatch.
 * Array results arrive through a sink whose address travels in the payload. The every-hit queries
 * take another path and only forward to installed services. Flags and preparation depend on the
 * shared global settings, read afresh per query.
 */
#include "simulation/sim_scene_queries.h"

#include <cmath>
#include <cstring>

#include "simulation/sim_global_settings.h"
#include "simulation/sim_scene_registry.h"
#include "simulation/sim_shape.h"

namespace orrery {

ORRERY_HOOK_SLOT(SimQueryHooks, SimQuery_Prepare, SimQuery,
                 ORRERY_STANDIN_HOOK_FIELD(SimQueryHooks, prepare),
                 ORRERY_STANDIN_HOOK_FIELD(SimQueryHooks, finish))
ORRERY_HOOK_SLOT(SimShapePoseHooks, SimShape_WorldPose, SimShapePose,
                 ORRERY_STANDIN_HOOK_FIELD(SimShapePoseHooks, worldPose))

namespace {

// Neither this bit nor kModeFlag is set in the two bases below, so OR-ing them in cannot disturb a
// base: 0x43 with both becomes 0x57.
constexpr uint32_t kExtraFlag = 0x10;
constexpr uint32_t kModeFlag = 0x4;
constexpr uint32_t kCheckBase = 0x43;
constexpr uint32_t kCastBase = 0x3;
// Component order is x, y, z, w, so the 1 is the scalar part.
constexpr Quaternionf kIdentity{0, 0, 0, 1};

// Missing settings count as the flag being off.
bool ExtraFlag() { return g_simGlobalSettings != nullptr && g_simGlobalSettings->queryExtraFlag != 0; }

// The payload is both input and output: callers keep it on their stack and read the answer fields
// as soon as this returns, so a dispatch that finished later would break them.
void SendToScene(uint64_t handle, DispatchCommandId command, void* payload) {
    const SimAddress address{0, 0};
    ExternalDispatchFn->dispatch(handle, &address, command, payload);
}

// Tests for contact at a fixed pose and reports only yes or no. The base is kCheckBase without the
// extra flag, whatever the settings say; among the 0x43 queries only SimScene_RayAny adds it.
bool Check(const int32_t* scene, const SimGeometry& geometry, const SimPose& pose, uint32_t mask,
           int32_t mode) {
    const SimSceneRecord* record = SimScene_Find(*scene);
    if (record == nullptr) return false;
    // Runs after the lookup, so an unknown scene triggers no preparation. The record's handle is
    // read after the hook returns, which means the hook must leave the record valid.
    SimQuery_PrepareIfAsked();
    // The answer starts at 0, so a dispatch that writes nothing reads as no contact.
    CheckPayload payload{geometry, pose, SimQuery_Flags(mode, kCheckBase), mask, 0};
    SendToScene(record->handle, kSimQueryCheck, &payload);
    return payload.answer != 0;
}

// Sweeps the geometry along direction for a single hit. The result is built in the payload and
// copied to out only on success, so a miss or an unknown scene leaves the caller's record
// untouched.
bool Cast(const int32_t* scene, const SimGeometry& geometry, const SimPose& pose, const Vector3f& direction,
          float maxDistance, SimHit* out, uint32_t mask, int32_t mode) {
    const SimSceneRecord* record = SimScene_Find(*scene);
    if (record == nullptr) return false;
    SimQuery_PrepareIfAsked();
    // Zeroing the whole payload also clears hitFlag, which makes "no hit" the default outcome.
    CastPayload payload{};
    payload.geometry = geometry;
    payload.pose = pose;
    payload.flags = SimQuery_Flags(mode, SimQuery_CastBase());
    payload.layerMask = mask;
    payload.direction = direction;
    payload.maxDistance = maxDistance;
    payload.hit.flags = 0;
    SendToScene(record->handle, kSimQueryCast, &payload);
    // hitFlag decides success, not the flags field inside the hit record, which is part of the
    // result itself.
    if (payload.hitFlag == 0) return false;
    *out = payload.hit;
    return true;
}

// A count <= 0 (or no storage) answers 0 without a query: a negative count
// would make a sink whose end lies before its begin.
int32_t CastIntoArray(const int32_t* scene, const SimGeometry& geometry, const SimPose& pose,
                      const Vector3f& direction, const SimHitArray* hits, float maxDistance, uint32_t mask,
                      int32_t mode) {
    // Past this point count is positive, so the conversions to uint64_t below keep its value.
    if (hits->count <= 0 || hits->data == nullptr) return 0;
    const SimSceneRecord* record = SimScene_Find(*scene);
    if (record == nullptr) return 0;
    SimQuery_PrepareIfAsked();
    const auto begin = reinterpret_cast<uint64_t>(hits->data);
    // end is a byte address one past the last slot: for count 3 it is begin + 3 * 44 = begin +
    // 132. The written count starts at 0, so hits overwrite the array from its first element.
    HitSink sink{begin, begin + static_cast<uint64_t>(hits->count) * sizeof(SimHit), 0};
    CastArrayPayload payload{};
    payload.geometry = geometry;
    payload.pose = pose;
    payload.one = 1;
    payload.flags = SimQuery_Flags(mode, SimQuery_CastBase());
    payload.layerMask = mask;
    payload.direction = direction;
    payload.maxDistance = maxDistance;
    // The sink lives in this stack frame and only its address is sent, so the simulation may use
    // it only until the dispatch returns.
    payload.sink = reinterpret_cast<uint64_t>(&sink);
    payload.callback = reinterpret_cast<uint64_t>(&SimQuery_HitSinkCallback);
    SendToScene(record->handle, kSimQueryCastArray, &payload);
    // SimQuery_HitSinkCallback never counts past the array's capacity; the clamp holds the
    // returned value to count in any case, so it also fits int32_t.
    return static_cast<int32_t>(sink.writtenCount < static_cast<uint64_t>(hits->count) ? sink.writtenCount
                                                                                       : hits->count);
}

}  // namespace

// Appends one hit, or refuses it without changing the sink. With begin 1000 and end 1088 there is
// room for two: hits go to 1000 and 1044, and a third would end at 1132, so it returns false and
// the count stays 2.
bool SimQuery_HitSinkCallback(HitSink* sink, const SimHit* hit) {
    const uint64_t at = sink->begin + sink->writtenCount * sizeof(SimHit);
    // The whole 44-byte record must fit, so space left over that is smaller than a hit stays
    // unused.
    if (sink->end < sink->begin || at + sizeof(SimHit) > sink->end) return false;
    std::memcpy(reinterpret_cast<void*>(at), hit, sizeof(SimHit));
    ++sink->writtenCount;
    return true;
}

// Resolves the mode into the final flag word. Mode 2 on base 0x43 gives 0x47; mode 0 on base 0x3
// gives 0x7 when the settings' default is on; mode 1 leaves 0x3.
uint32_t SimQuery_Flags(int32_t mode, uint32_t base) {
    bool include = false;
    if (mode == 0) {
        // Without settings, mode 0 behaves like a clear default.
        include = g_simGlobalSettings != nullptr && g_simGlobalSettings->queryIncludeDefault != 0;
    } else if (mode == 2) {
        include = true;
    }
    // The mode can only add the bit; a base that already carried 0x4 would keep it for all modes.
    return base | (include ? kModeFlag : 0u);
}

// Shared by the single casts, the shape casts into arrays and the ray into an array. Overlaps use
// kCastBase directly and so ignore the extra flag.
uint32_t SimQuery_CastBase() { return ExtraFlag() ? (kCastBase | kExtraFlag) : kCastBase; }

// Must come before the dispatch of the query it prepares. The setting is tested per call, so
// several queries in a row each ask for preparation again.
void SimQuery_PrepareIfAsked() {
    if (g_simGlobalSettings != nullptr && g_simGlobalSettings->prepareQueries)
        SimQuery_Prepare.Call(&SimQueryHooks::prepare);
}

// The braces zero the unused parameters and reserved bytes, so the packed struct is sent with no
// indeterminate content.
SimGeometry SimGeometry_Sphere(float radius) {
    SimGeometry g{};
    g.parameters[0] = radius;
    g.kind = kSimGeometrySphere;
    return g;
}

// Takes half sizes: a box measuring 2 by 1 by 4 is passed as {1, 0.5, 2}.
SimGeometry SimGeometry_Box(const Vector3f& halfExtents) {
    SimGeometry g{};
    g.parameters[0] = halfExtents.x;
    g.parameters[1] = halfExtents.y;
    g.parameters[2] = halfExtents.z;
    g.kind = kSimGeometryBox;
    return g;
}

// The packed pose stores rotation before position, the reverse of the parameter order here.
SimPose SimPose_At(const Vector3f& position, const Quaternionf& rotation) { return {rotation, position, 1}; }

// Converts a segment and radius into a local capsule plus the pose that places it: centred on the
// segment's midpoint, with x turned towards b. For a = (0, 0, 0) and b = (0, 4, 0) the half length
// is 2, the position (0, 2, 0) and the rotation a quarter turn about z.
void SimGeometry_FromCapsule(const Vector3f* a, const Vector3f* b, float radius, SimGeometry* geometry,
                             SimPose* pose) {
    const Vector3f d{b->x - a->x, b->y - a->y, b->z - a->z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    *geometry = {};
    geometry->parameters[0] = radius;
    // Half the distance between a and b alone; the radius is not added in.
    geometry->parameters[1] = length * 0.5f;
    geometry->kind = kSimGeometryCapsule;
    // The capsule lies along its local x axis: the shortest arc from x to d.
    Quaternionf rotation = kIdentity;
    // Points that nearly coincide give no direction to divide out, so the rotation stays identity
    // and the shape is practically a sphere.
    if (length > 1e-6f) {
        const Vector3f u{d.x / length, d.y / length, d.z / length};
        // One plus the cosine of the angle between x and u, which is the scalar part of the
        // unnormalised arc quaternion.
        const float w = 1.0f + u.x;
        // Close to the opposite direction the quaternion below would shrink to almost zero length
        // and could not be normalised reliably.
        if (w < 1e-6f) {
            rotation = {0, 0, 1, 0};  // opposite to x: half a turn about z
        } else {
            // The vector part is the cross product of x and u. For u = (0, 1, 0) this is {0, 0, 1,
            // 1}, which normalises to 90 degrees about z.
            const Quaternionf q{0, -u.z, u.y, w};
            Quaternion_Normalize(&rotation, &q);
        }
    }
    *pose = SimPose_At({(a->x + b->x) * 0.5f, (a->y + b->y) * 0.5f, (a->z + b->z) * 0.5f}, rotation);
}

// Rotation has no effect on a sphere, so identity serves here and in the other sphere queries.
bool SimScene_CheckSphere(const int32_t* s, const Vector3f* p, float r, uint32_t mask, int32_t mode) {
    return Check(s, SimGeometry_Sphere(r), SimPose_At(*p, kIdentity), mask, mode);
}
bool SimScene_CheckCapsule(const int32_t* s, const Vector3f* a, const Vector3f* b, float r, uint32_t mask,
                           int32_t mode) {
    // Left uninitialised because SimGeometry_FromCapsule assigns both outputs in full on every
    // path.
    SimGeometry geometry;
    SimPose pose;
    SimGeometry_FromCapsule(a, b, r, &geometry, &pose);
    return Check(s, geometry, pose, mask, mode);
}
// The rotation q goes into the pose as given; unlike the capsule's computed rotation, it is not
// normalised here.
bool SimScene_CheckBox(const int32_t* s, const Vector3f* c, const Vector3f* h, const Quaternionf* q,
                       uint32_t mask, int32_t mode) {
    return Check(s, SimGeometry_Box(*h), SimPose_At(*c, *q), mask, mode);
}

// Asks only whether the ray meets something; the payload's hitData is not passed on to the caller.
// The direction is sent as given, without normalising.
bool SimScene_RayAny(const int32_t* scene, const SimRay* ray, float maxDistance, uint32_t mask,
                     int32_t mode) {
    const SimSceneRecord* record = SimScene_Find(*scene);
    if (record == nullptr) return false;
    SimQuery_PrepareIfAsked();
    const uint32_t base = ExtraFlag() ? (kCheckBase | kExtraFlag) : kCheckBase;
    RayAnyPayload payload{};
    payload.flags = SimQuery_Flags(mode, base);
    payload.layerMask = mask;
    payload.origin = ray->origin;
    payload.direction = ray->direction;
    payload.maxDistance = maxDistance;
    SendToScene(record->handle, kSimQueryRayAny, &payload);
    return payload.answer != 0;
}

// Ray counterpart of CastIntoArray, with the same sink, callback and return value, but with an
// origin and direction in place of geometry and pose.
int32_t SimScene_RayIntoArray(const int32_t* scene, const SimRay* ray, const SimHitArray* hits,
                              float maxDistance, uint32_t mask, int32_t mode) {
    if (hits->count <= 0 || hits->data == nullptr) return 0;
    const SimSceneRecord* record = SimScene_Find(*scene);
    if (record == nullptr) return 0;
    SimQuery_PrepareIfAsked();
    const auto begin = reinterpret_cast<uint64_t>(hits->data);
    HitSink sink{begin, begin + static_cast<uint64_t>(hits->count) * sizeof(SimHit), 0};
    // Initialised by position: this payload puts the callback before the sink, while the cast and
    // overlap array payloads do the opposite. Both are uint64_t, so swapping them would still
    // compile.
    RayArrayPayload payload{reinterpret_cast<uint64_t>(&SimQuery_HitSinkCallback),
                            reinterpret_cast<uint64_t>(&sink),
                            SimQuery_Flags(mode, SimQuery_CastBase()),
                            mask,
                            ray->origin,
                            ray->direction,
                            maxDistance};
    SendToScene(record->handle, kSimQueryRayArray, &payload);
    return static_cast<int32_t>(sink.writtenCount < static_cast<uint64_t>(hits->count) ? sink.writtenCount
                                                                                       : hits->count);
}

bool SimScene_SphereCast(const int32_t* s, const Vector3f* p, float r, const Vector3f* d, float maxDistance,
                         SimHit* out, uint32_t mask, int32_t mode) {
    return Cast(s, SimGeometry_Sphere(r), SimPose_At(*p, kIdentity), *d, maxDistance, out, mask, mode);
}
bool SimScene_CapsuleCast(const int32_t* s, const Vector3f* a, const Vector3f* b, float r, const Vector3f* d,
                          float maxDistance, SimHit* out, uint32_t mask, int32_t mode) {
    SimGeometry geometry;
    SimPose pose;
    SimGeometry_FromCapsule(a, b, r, &geometry, &pose);
    return Cast(s, geometry, pose, *d, maxDistance, out, mask, mode);
}
bool SimScene_BoxCast(const int32_t* s, const Vector3f* c, const Vector3f* h, const Quaternionf* q,
                      const Vector3f* d, float maxDistance, SimHit* out, uint32_t mask, int32_t mode) {
    return Cast(s, SimGeometry_Box(*h), SimPose_At(*c, *q), *d, maxDistance, out, mask, mode);
}
// Answers how many elements at the front of hits were filled; elements beyond that number are not
// written by the sink callback.
int32_t SimScene_SphereCastIntoArray(const int32_t* s, const Vector3f* p, float r, const Vector3f* d,
                                     const SimHitArray* hits, float maxDistance, uint32_t mask,
                                     int32_t mode) {
    return CastIntoArray(s, SimGeometry_Sphere(r), SimPose_At(*p, kIdentity), *d, hits, maxDistance, mask,
                         mode);
}
int32_t SimScene_CapsuleCastIntoArray(const int32_t* s, const Vector3f* a, const Vector3f* b, float r,
                                      const Vector3f* d, const SimHitArray* hits, float maxDistance,
                                      uint32_t mask, int32_t mode) {
    SimGeometry geometry;
    SimPose pose;
    SimGeometry_FromCapsule(a, b, r, &geometry, &pose);
    return CastIntoArray(s, geometry, pose, *d, hits, maxDistance, mask, mode);
}
int32_t SimScene_BoxCastIntoArray(const int32_t* s, const Vector3f* c, const Vector3f* h,
                                  const Quaternionf* q, const Vector3f* d, const SimHitArray* hits,
                                  float maxDistance, uint32_t mask, int32_t mode) {
    return CastIntoArray(s, SimGeometry_Box(*h), SimPose_At(*c, *q), *d, hits, maxDistance, mask, mode);
}

ORRERY_HOOK_SLOT(SimQueryEveryServices, g_simQueryEveryServices, SimQueryEveryServices,
                 ORRERY_STANDIN_HOOK_FIELD(SimQueryEveryServices, sphereSweepEvery),
                 ORRERY_STANDIN_HOOK_FIELD(SimQueryEveryServices, rayEvery),
                 ORRERY_STANDIN_HOOK_FIELD(SimQueryEveryServices, sphereOverlapEvery),
                 ORRERY_STANDIN_HOOK_FIELD(SimQueryEveryServices, capsuleSweepEvery),
                 ORRERY_STANDIN_HOOK_FIELD(SimQueryEveryServices, boxSweepEvery),
                 ORRERY_STANDIN_HOOK_FIELD(SimQueryEveryServices, capsuleOverlapEvery),
                 ORRERY_STANDIN_HOOK_FIELD(SimQueryEveryServices, boxOverlapEvery))

namespace {
// An unset service is skipped quietly, leaving the caller's out array exactly as it was.
template <class Service, class... Args>
void RunEvery(Service service, Args... args) {
    if (service != nullptr) service(args...);
}
}  // namespace

// The scene id is forwarded by value with no registry lookup or preparation here; the same holds
// for the other every-hit queries below.
void SimQuery_SphereSweepEvery(LabeledArray<SimHit>* out, int32_t sceneId, const Vector3f* position,
                               float radius, const Vector3f* direction, float maxDistance, uint32_t layerMask,
                               int32_t mode) {
    RunEvery(g_simQueryEveryServices->sphereSweepEvery, out, sceneId, position, radius, direction,
             maxDistance, layerMask, mode);
}
void SimQuery_RayEvery(LabeledArray<SimHit>* out, int32_t sceneId, const SimRay* ray, float maxDistance,
                       uint32_t layerMask, int32_t mode) {
    RunEvery(g_simQueryEveryServices->rayEvery, out, sceneId, ray, maxDistance, layerMask, mode);
}
// The overlap variants collect object pointers instead of hit records, since a stationary test
// yields no distance or sweep result.
void SimQuery_SphereOverlapEvery(LabeledArray<EngineObject*>* out, int32_t sceneId, const Vector3f* position,
                                 float radius, uint32_t layerMask, int32_t mode) {
    RunEvery(g_simQueryEveryServices->sphereOverlapEvery, out, sceneId, position, radius, layerMask, mode);
}
void SimQuery_CapsuleSweepEvery(LabeledArray<SimHit>* out, int32_t sceneId, const Vector3f* a,
                                const Vector3f* b, float radius, const Vector3f* direction, float maxDistance,
                                uint32_t layerMask, int32_t mode) {
    RunEvery(g_simQueryEveryServices->capsuleSweepEvery, out, sceneId, a, b, radius, direction, maxDistance,
             layerMask, mode);
}
void SimQuery_BoxSweepEvery(LabeledArray<SimHit>* out, int32_t sceneId, const Vector3f* centre,
                            const Vector3f* halfExtents, const Quaternionf* rotation,
                            const Vector3f* direction, float maxDistance, uint32_t layerMask, int32_t mode) {
    RunEvery(g_simQueryEveryServices->boxSweepEvery, out, sceneId, centre, halfExtents, rotation, direction,
             maxDistance, layerMask, mode);
}
void SimQuery_CapsuleOverlapEvery(LabeledArray<EngineObject*>* out, int32_t sceneId, const Vector3f* a,
                                  const Vector3f* b, float radius, uint32_t layerMask, int32_t mode) {
    RunEvery(g_simQueryEveryServices->capsuleOverlapEvery, out, sceneId, a, b, radius, layerMask, mode);
}
void SimQuery_BoxOverlapEvery(LabeledArray<EngineObject*>* out, int32_t sceneId, const Vector3f* centre,
                              const Vector3f* halfExtents, const Quaternionf* rotation, uint32_t layerMask,
                              int32_t mode) {
    RunEvery(g_simQueryEveryServices->boxOverlapEvery, out, sceneId, centre, halfExtents, rotation, layerMask,
             mode);
}

namespace {
// Shared by the three overlap queries. The sink's count is not reset here, so the caller must set
// writtenCount to 0 beforehand or an earlier total would be included in the answer.
int32_t OverlapIntoSink(const int32_t* scene, const SimGeometry& geometry, const SimPose& pose, HitSink* sink,
                        ObjectSinkCallback callback, uint32_t mask, int32_t mode) {
    // In this sink end is a number of elements, not an address as in the hit arrays. Reading it as
    // signed makes a negative length stored in the word stop here too.
    if (static_cast<int64_t>(sink->end) <= 0) return 0;  // the capacity word
    const SimSceneRecord* record = SimScene_Find(*scene);
    if (record == nullptr) return 0;
    SimQuery_PrepareIfAsked();
    OverlapArrayPayload payload{geometry,
                                pose,
                                SimQuery_Flags(mode, kCastBase),
                                mask,
                                reinterpret_cast<uint64_t>(sink),
                                reinterpret_cast<uint64_t>(callback)};
    SendToScene(record->handle, kSimQueryOverlapArray, &payload);
    const auto capacity = static_cast<uint64_t>(sink->end);
    // The callback is the caller's and may count beyond the capacity, so the answer is limited: 11
    // counted with a capacity of 8 returns 8.
    return static_cast<int32_t>(sink->writtenCount < capacity ? sink->writtenCount : capacity);
}
}  // namespace

int32_t SimScene_OverlapSphereIntoSink(const int32_t* s, const Vector3f* p, float r, HitSink* sink,
                                       ObjectSinkCallback callback, uint32_t mask, int32_t mode) {
    return OverlapIntoSink(s, SimGeometry_Sphere(r), SimPose_At(*p, kIdentity), sink, callback, mask, mode);
}
int32_t SimScene_OverlapCapsuleIntoSink(const int32_t* s, const Vector3f* a, const Vector3f* b, float r,
                                        HitSink* sink, ObjectSinkCallback callback, uint32_t mask,
                                        int32_t mode) {
    SimGeometry geometry;
    SimPose pose;
    SimGeometry_FromCapsule(a, b, r, &geometry, &pose);
    return OverlapIntoSink(s, geometry, pose, sink, callback, mask, mode);
}
int32_t SimScene_OverlapBoxIntoSink(const int32_t* s, const Vector3f* c, const Vector3f* h,
                                    const Quaternionf* q, HitSink* sink, ObjectSinkCallback callback,
                                    uint32_t mask, int32_t mode) {
    return OverlapIntoSink(s, SimGeometry_Box(*h), SimPose_At(*c, *q), sink, callback, mask, mode);
}

// Computes into a local that starts at zero and assigns out last, so out may refer to the same
// vector as one of the inputs.
void SimScene_ClosestPoint(SimShapeComponent* shape, const Vector3f* worldPosition,
                           const SimShapeFrame* frame, const Vector3f* argument, Vector3f* out) {
    Vector3f point{};
    SimShape_WorldPoint(&point, shape, worldPosition, frame, argument);
    *out = point;
}

bool SimScene_Exists(const int32_t* scene) { return SimScene_Find(*scene) != nullptr; }

// An unknown scene counts as empty, but a known one whose handle is 0 does not, and neither case
// sends a command. Otherwise all three counters must be zero. No query preparation runs here.
bool SimScene_IsEmpty(const int32_t* scene) {
    const SimSceneRecord* record = SimScene_Find(*scene);
    if (record == nullptr) return true;
    if (record->handle == 0) return false;
    SceneCountersPayload counters{};
    SendToScene(record->handle, kSimSceneCounters, &counters);
    return counters.counters[0] == 0 && counters.counters[1] == 0 && counters.counters[2] == 0;
}

// Asks whether two shapes overlap at the given poses and, if so, in which direction and how far.
// It uses the shapes' own scene handle instead of looking up a registry record.
bool SimScene_Penetration(SimShapeComponent* a, const Vector3f* positionA, const Quaternionf* rotationA,
                          SimShapeComponent* b, const Vector3f* positionB, const Quaternionf* rotationB,
                          Vector3f* outDirection, float* outDistance) {
    // The null tests come first so that the liveness calls and member reads get real pointers.
    // Returning here leaves both outputs untouched.
    if (a == nullptr || b == nullptr || !SimShape_IsLive(a) || !SimShape_IsLive(b) ||
        a->sceneHandle != b->sceneHandle) {
        return false;
    }
    SimQuery_PrepareIfAsked();
    PenetrationPayload payload{};
    payload.shapeA = a->shapeHandle;
    payload.shapeB = b->shapeHandle;
    // Both poses come from the same source, hook or fallback, so the two shapes are compared on
    // equal terms.
    if (SimShape_WorldPose->worldPose != nullptr) {
        SimShape_WorldPose->worldPose(&payload.poseA, a, positionA, rotationA);
        SimShape_WorldPose->worldPose(&payload.poseB, b, positionB, rotationB);
    } else {
        payload.poseA = SimPose_At(*positionA, *rotationA);
        payload.poseB = SimPose_At(*positionB, *rotationB);
    }
    // Either shape's handle would do, since the guard above requires them to be equal.
    SendToScene(a->sceneHandle, kSimQueryPenetration, &payload);
    *outDirection = payload.direction;
    *outDistance = payload.distance;
    // Both outputs have been assigned by now even when the answer is false, so callers should use
    // them only on true.
    return payload.answer != 0;
}

}  // namespace orrery
