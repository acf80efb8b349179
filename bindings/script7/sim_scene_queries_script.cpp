/*
 * Runs 3D scene queries for scripts and returns their hits in one of two ways. The IntoArray
 * functions wrap the caller's array in a HitSink, and the engine calls SimQuery_ObjectSinkCallback
 * for the hits, so the array's length limits what is stored. The Every functions collect into a
 * temporary native list, convert it for the script and then free it, so the caller sets no limit.
 */
#include "bindings/script7/sim_scene_queries_script.h"

#include "scripting/native_object_wrapper.h"
#include "simulation/sim_rigid.h"
#include "simulation/sim_scene_registry.h"

namespace orrery {
namespace {

// The sink's fields hold the managed array object itself, its element count and the number
// written, not a range of element addresses. An array of 4 gives begin = array, end = 4,
// writtenCount = 0. A zero length makes the callback refuse the first hit.
HitSink ArraySink(ScriptObject* array) {
    const uint32_t length = ManagedArray_CheckedLength(array, sizeof(ScriptObject*));
    return HitSink{reinterpret_cast<uint64_t>(array), length, 0};
}

// Shared end of the hit list queries: the hits go out through the record before the native list is
// freed, so callers must not use hits afterwards.
void WriteBack(LabeledArray<SimHit>& hits, BindingArrayOut* out) {
    ScriptObject* result = nullptr;
    BindingArray_EndWrite44(&result, &hits, out);
    LabeledArray_Free(hits);
}

}  // namespace

// Stores one hit per call at index writtenCount and answers false once the array is full. With end
// = 4, the fourth hit goes to index 3 and a fifth is refused before its wrapper is made.
bool SimQuery_ObjectSinkCallback(HitSink* sink, void* engineObject) {
    if (sink->writtenCount >= sink->end) return false;
    // Undoes the cast in ArraySink; begin has to be a managed array of object references, or the
    // element addresses below are wrong.
    auto* array = reinterpret_cast<ScriptObject*>(sink->begin);
    auto** elements = reinterpret_cast<ScriptObject**>(ScriptArray_Data(array));
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, static_cast<EngineObject*>(engineObject));
    GcWriteBarrier(array, &elements[sink->writtenCount], wrapper);
    // Advanced only after the store, so writtenCount is both the next free index and the number of
    // valid elements.
    ++sink->writtenCount;
    return true;
}

int32_t SimScene_OverlapSphereIntoArray(const int32_t* scene, const Vector3f* position, float radius,
                                        ScriptObject* array, uint32_t layerMask, int32_t mode) {
    // The sink carries the array only as an integer, so this local slot holds a real reference to
    // it while the query runs and wrappers are created.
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
    LabeledArray<SimHit> hits;
    LabeledArray_Init(hits, kBindingTempLabel);
    // Without the service or with an unknown scene the query is skipped and hits stays empty. The
    // write-back still runs, so the script's record is updated on this path too.
    if (simQueryEveryServices.sphereSweepEvery != nullptr && SimScene_Find(*scene) != nullptr) {
        simQueryEveryServices.sphereSweepEvery(&hits, *scene, position, radius, direction, maxDistance,
                                               layerMask, mode);
    }
    WriteBack(hits, out);
}

void SimScene_RayEvery(const int32_t* scene, const SimRay* ray, float maxDistance, uint32_t layerMask,
                       int32_t mode, BindingArrayOut* out) {
    LabeledArray<SimHit> hits;
    LabeledArray_Init(hits, kBindingTempLabel);
    if (simQueryEveryServices.rayEvery != nullptr && SimScene_Find(*scene) != nullptr) {
        simQueryEveryServices.rayEvery(&hits, *scene, ray, maxDistance, layerMask, mode);
    }
    WriteBack(hits, out);
}

ScriptObject* SimScene_OverlapSphereEvery(const int32_t* scene, const Vector3f* position, float radius,
                                          uint32_t layerMask, int32_t mode) {
    LabeledArray<EngineObject*> objects;
    LabeledArray_Init(objects, kBindingTempLabel);
    if (simQueryEveryServices.sphereOverlapEvery != nullptr && SimScene_Find(*scene) != nullptr) {
        simQueryEveryServices.sphereOverlapEvery(&objects, *scene, position, radius, layerMask, mode);
    }
    // The managed result is built while the native list is still alive; only then is the list
    // freed. It is also built when the query was skipped, from an empty list.
    ScriptObject* result = nullptr;
    NativeToManaged_Store(&result, &objects);
    LabeledArray_Free(objects);
    return result;
}

void SimRigid_SweepEvery(SimRigidComponent* rigid, const Vector3f* direction, float distance, int32_t mode,
                         BindingArrayOut* out) {
    LabeledArray<SimHit> hits;
    LabeledArray_Init(hits, kBindingTempLabel);
    // Works from the rigid component itself, so there is no scene lookup or service test here; an
    // empty result goes through the same write-back.
    SimRigid_CollectSweepHits(rigid, direction, distance, mode, &hits);
    WriteBack(hits, out);
}

}  // namespace orrery
