// Scene queries whose results go to managed storage: overlaps into a
// managed object array through the object sink, and the every-hit forms
// written back into the caller's managed-array record.
#pragma once

#include <cstdint>

#include "scripting/managed_arrays.h"
#include "simulation/sim_scene_queries.h"

namespace orrery {

// Stores the object's wrapper at the written count while it fits.
bool SimQuery_ObjectSinkCallback(HitSink* sink, void* engineObject);

// A null or empty array answers 0 without a query.
int32_t SimScene_OverlapSphereIntoArray(const int32_t* scene, const Vector3f* position, float radius,
                                        ScriptObject* array, uint32_t layerMask, int32_t mode);
int32_t SimScene_OverlapCapsuleIntoArray(const int32_t* scene, const Vector3f* a, const Vector3f* b,
                                         float radius, ScriptObject* array, uint32_t layerMask, int32_t mode);
int32_t SimScene_OverlapBoxIntoArray(const int32_t* scene, const Vector3f* centre,
                                     const Vector3f* halfExtents, const Quaternionf* rotation,
                                     ScriptObject* array, uint32_t layerMask, int32_t mode);
void SimScene_SphereCastEvery(const int32_t* scene, const Vector3f* position, float radius,
                              const Vector3f* direction, float maxDistance, uint32_t layerMask, int32_t mode,
                              BindingArrayOut* out);
void SimScene_CapsuleCastEvery(const int32_t* scene, const Vector3f* a, const Vector3f* b, float radius,
                               const Vector3f* direction, float maxDistance, uint32_t layerMask, int32_t mode,
                               BindingArrayOut* out);
void SimScene_BoxCastEvery(const int32_t* scene, const Vector3f* centre, const Vector3f* halfExtents,
                           const Quaternionf* rotation, const Vector3f* direction, float maxDistance,
                           uint32_t layerMask, int32_t mode, BindingArrayOut* out);
void SimScene_RayEvery(const int32_t* scene, const SimRay* ray, float maxDistance, uint32_t layerMask,
                       int32_t mode, BindingArrayOut* out);

// Every object overlapping the sphere as a new managed array of wrappers.
ScriptObject* SimScene_OverlapSphereEvery(const int32_t* scene, const Vector3f* position, float radius,
                                          uint32_t layerMask, int32_t mode);
ScriptObject* SimScene_OverlapCapsuleEvery(const int32_t* scene, const Vector3f* a, const Vector3f* b,
                                           float radius, uint32_t layerMask, int32_t mode);
ScriptObject* SimScene_OverlapBoxEvery(const int32_t* scene, const Vector3f* centre,
                                       const Vector3f* halfExtents, const Quaternionf* rotation,
                                       uint32_t layerMask, int32_t mode);

class SimRigidComponent;
// Every hit of the rigid object's sweep into the caller's record.
void SimRigid_SweepEvery(SimRigidComponent* rigid, const Vector3f* direction, float distance, int32_t mode,
                         BindingArrayOut* out);

}  // namespace orrery
