#include "bindings/simulation/sim_scene_queries_script.h"

#include "scripting/native_object_wrapper.h"
#include "simulation/sim_rigid.h"
#include "simulation/sim_scene_registry.h"

namespace orrery {
namespace {

HitSink ArraySink(ScriptObject* array) {
    const uint32_t length = ManagedArray_CheckedLength(array, sizeof(ScriptObject*));
    return HitSink{reinterpret_cast<uint64_t>(array), length, 0};
}

void WriteBack(LabeledArray<SimHit>& hits, BindingArrayOut* out) {
    ScriptObject* result = nullptr;
    BindingArray_EndWrite44(&result, &hits, out);
    LabeledArray_Free(hits);
}

// Every hit that the service collects for a known scene, written back.
template <class Service, class... Args>
void HitsEvery(const int32_t* scene, BindingArrayOut* out, Service service, Args... args) {
    LabeledArray<SimHit> hits;
    LabeledArray_Init(hits, kBindingTempLabel);
    if (SimScene_Find(*scene) != nullptr) service(&hits, *scene, args...);
    WriteBack(hits, out);
}

// Every object that the service collects for a known scene, as a new
// managed array of wrappers.
template <class Service, class... Args>
ScriptObject* ObjectsEvery(const int32_t* scene, Service service, Args... args) {
    LabeledArray<EngineObject*> objects;
    LabeledArray_Init(objects, kBindingTempLabel);
    if (SimScene_Find(*scene) != nullptr) service(&objects, *scene, args...);
    ScriptObject* result = nullptr;
    NativeToManaged_Store(&result, &objects);
    LabeledArray_Free(objects);
    return result;
}

}  // namespace

bool SimQuery_ObjectSinkCallback(HitSink* sink, void* engineObject) {
    if (sink->writtenCount >= sink->end) return false;
    auto* array = reinterpret_cast<ScriptObject*>(sink->begin);
    auto** elements = reinterpret_cast<ScriptObject**>(ScriptArray_Data(array));
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, static_cast<EngineObject*>(engineObject));
    GcWriteBarrier(array, &elements[sink->writtenCount], wrapper);
    ++sink->writtenCount;
    return true;
}

int32_t SimScene_OverlapSphereIntoArray(const int32_t* scene, const Vector3f* position, float radius,
                                        ScriptObject* array, uint32_t layerMask, int32_t mode) {
    ScriptObject* rooted = nullptr;
    ScriptSlot_Store(&rooted, array);
    HitSink sink = ArraySink(rooted);
    return SimScene_OverlapSphereIntoSink(scene, position, radius, &sink, &SimQuery_ObjectSinkCallback,
                                          layerMask, mode);
}

int32_t SimScene_OverlapCapsuleIntoArray(const int32_t* scene, const Vector3f* a, const Vector3f* b,
                                         float radius, ScriptObject* array, uint32_t layerMask,
                                         int32_t mode) {
    ScriptObject* rooted = nullptr;
    ScriptSlot_Store(&rooted, array);
    HitSink sink = ArraySink(rooted);
    return SimScene_OverlapCapsuleIntoSink(scene, a, b, radius, &sink, &SimQuery_ObjectSinkCallback,
                                           layerMask, mode);
}

int32_t SimScene_OverlapBoxIntoArray(const int32_t* scene, const Vector3f* centre,
                                     const Vector3f* halfExtents, const Quaternionf* rotation,
                                     ScriptObject* array, uint32_t layerMask, int32_t mode) {
    ScriptObject* rooted = nullptr;
    ScriptSlot_Store(&rooted, array);
    HitSink sink = ArraySink(rooted);
    return SimScene_OverlapBoxIntoSink(scene, centre, halfExtents, rotation, &sink,
                                       &SimQuery_ObjectSinkCallback, layerMask, mode);
}

void SimScene_SphereCastEvery(const int32_t* scene, const Vector3f* position, float radius,
                              const Vector3f* direction, float maxDistance, uint32_t layerMask, int32_t mode,
                              BindingArrayOut* out) {
    HitsEvery(scene, out, &SimQuery_SphereSweepEvery, position, radius, direction, maxDistance, layerMask,
              mode);
}

void SimScene_CapsuleCastEvery(const int32_t* scene, const Vector3f* a, const Vector3f* b, float radius,
                               const Vector3f* direction, float maxDistance, uint32_t layerMask, int32_t mode,
                               BindingArrayOut* out) {
    HitsEvery(scene, out, &SimQuery_CapsuleSweepEvery, a, b, radius, direction, maxDistance, layerMask, mode);
}

void SimScene_BoxCastEvery(const int32_t* scene, const Vector3f* centre, const Vector3f* halfExtents,
                           const Quaternionf* rotation, const Vector3f* direction, float maxDistance,
                           uint32_t layerMask, int32_t mode, BindingArrayOut* out) {
    HitsEvery(scene, out, &SimQuery_BoxSweepEvery, centre, halfExtents, rotation, direction, maxDistance,
              layerMask, mode);
}

void SimScene_RayEvery(const int32_t* scene, const SimRay* ray, float maxDistance, uint32_t layerMask,
                       int32_t mode, BindingArrayOut* out) {
    HitsEvery(scene, out, &SimQuery_RayEvery, ray, maxDistance, layerMask, mode);
}

ScriptObject* SimScene_OverlapSphereEvery(const int32_t* scene, const Vector3f* position, float radius,
                                          uint32_t layerMask, int32_t mode) {
    return ObjectsEvery(scene, &SimQuery_SphereOverlapEvery, position, radius, layerMask, mode);
}

ScriptObject* SimScene_OverlapCapsuleEvery(const int32_t* scene, const Vector3f* a, const Vector3f* b,
                                           float radius, uint32_t layerMask, int32_t mode) {
    return ObjectsEvery(scene, &SimQuery_CapsuleOverlapEvery, a, b, radius, layerMask, mode);
}

ScriptObject* SimScene_OverlapBoxEvery(const int32_t* scene, const Vector3f* centre,
                                       const Vector3f* halfExtents, const Quaternionf* rotation,
                                       uint32_t layerMask, int32_t mode) {
    return ObjectsEvery(scene, &SimQuery_BoxOverlapEvery, centre, halfExtents, rotation, layerMask, mode);
}

void SimRigid_SweepEvery(SimRigidComponent* rigid, const Vector3f* direction, float distance, int32_t mode,
                         BindingArrayOut* out) {
    LabeledArray<SimHit> hits;
    LabeledArray_Init(hits, kBindingTempLabel);
    SimRigid_CollectSweepHits(rigid, direction, distance, mode, &hits);
    WriteBack(hits, out);
}

}  // namespace orrery
