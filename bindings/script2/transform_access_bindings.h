// Script entry points on a TransformAccess, the small value scripts hold to
// name one transform component: {address of the component's node reference,
// its instance id}. They run on the main thread and settle the tree's pending
// job group before they read its records. An access that is reset (all
// zero), or whose component is gone or no longer names that node, raises the
// null-reference error instead of being followed.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "math/transform_component.h"
#include "scripting/binding_table.h"

namespace orrery {

inline constexpr const char kTransformAccessNoneMessage[] = "The transform access names no transform";

bool TransformAccess_IsValid(const TransformAccess* access);
// Stores the all-zero access.
void TransformAccess_Reset(TransformAccess* access);
bool TransformAccess_HasParent(const TransformAccess* access);
// The access of the parent node's component, true; at node 0 the all-zero
// access and false.
bool TransformAccess_GetParent(const TransformAccess* access, TransformAccess* out);
// The access of the component of node 0.
void TransformAccess_GetRoot(const TransformAccess* access, TransformAccess* out);
void TransformAccess_GetLocalPosition(const TransformAccess* access, Vector3f* out);
void TransformAccess_SetLocalPosition(const TransformAccess* access, const Vector3f* value);
void TransformAccess_GetLocalRotation(const TransformAccess* access, Quaternionf* out);
void TransformAccess_SetLocalRotation(const TransformAccess* access, const Quaternionf* value);
void TransformAccess_GetLocalScale(const TransformAccess* access, Vector3f* out);
void TransformAccess_SetLocalScale(const TransformAccess* access, const Vector3f* value);
void TransformAccess_GetLocalPositionAndRotation(const TransformAccess* access, Vector3f* position,
                                                 Quaternionf* rotation);
void TransformAccess_GetPositionAndRotation(const TransformAccess* access, Vector3f* position,
                                            Quaternionf* rotation);
void TransformAccess_GetLocalToWorldMatrix(const TransformAccess* access, Matrix4x4f* out);
void TransformAccess_GetWorldToLocalMatrix(const TransformAccess* access, Matrix4x4f* out);

BindingTable TransformAccessBindings();

}  // namespace orrery
