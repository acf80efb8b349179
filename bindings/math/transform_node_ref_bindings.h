// Script entry points on a transform node reference {tree, node index}, for
// script code that runs inside jobs: they read and write the tree directly
// and never wait for the tree's pending job group, whose owner the job
// already is. Vectors cross as three floats, quaternions as (x, y, z, w),
// matrices as 16 floats column after column with the fourth row (0, 0, 0, 1).
//
// A reference without a tree raises the null-reference error and one whose
// index names no node of its tree raises the index-range error, so a stale
// reference never reads outside the tree's arrays.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "math/transform_tree.h"
#include "scripting/binding_table.h"

namespace orrery {

inline constexpr const char kTransformNodeRefTreeMessage[] = "The transform node reference names no tree";
inline constexpr const char kTransformNodeRefIndexMessage[] = "The transform node reference names no node of its tree";

// World position and rotation; at the root they are the local values, below
// it they are first taken into the parent's space.
void TransformNodeRef_SetPositionAndRotation(const TransformHandle* ref, const Vector3f* position,
                                             const Quaternionf* rotation);
void TransformNodeRef_SetLocalPositionAndRotation(const TransformHandle* ref, const Vector3f* position,
                                                  const Quaternionf* rotation);
void TransformNodeRef_GetPositionAndRotation(const TransformHandle* ref, Vector3f* position, Quaternionf* rotation);
void TransformNodeRef_GetLocalPositionAndRotation(const TransformHandle* ref, Vector3f* position,
                                                  Quaternionf* rotation);
void TransformNodeRef_GetPosition(const TransformHandle* ref, Vector3f* out);
void TransformNodeRef_SetPosition(const TransformHandle* ref, const Vector3f* value);
// Published to scripts as "TransformTree_WorldRotation": the world rotation,
// not renormalised.
void TransformNodeRef_GetRotation(const TransformHandle* ref, Quaternionf* out);
void TransformNodeRef_SetRotation(const TransformHandle* ref, const Quaternionf* value);
void TransformNodeRef_GetLocalPosition(const TransformHandle* ref, Vector3f* out);
void TransformNodeRef_SetLocalPosition(const TransformHandle* ref, const Vector3f* value);
void TransformNodeRef_GetLocalRotation(const TransformHandle* ref, Quaternionf* out);
void TransformNodeRef_SetLocalRotation(const TransformHandle* ref, const Quaternionf* value);
void TransformNodeRef_GetLocalScale(const TransformHandle* ref, Vector3f* out);
void TransformNodeRef_SetLocalScale(const TransformHandle* ref, const Vector3f* value);
void TransformNodeRef_GetLocalToWorldMatrix(const TransformHandle* ref, Matrix4x4f* out);
void TransformNodeRef_GetWorldToLocalMatrix(const TransformHandle* ref, Matrix4x4f* out);

BindingTable TransformNodeRefBindings();

}  // namespace orrery
