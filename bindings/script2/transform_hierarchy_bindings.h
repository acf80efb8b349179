// Script entry points of the transform hierarchy, on the managed wrapper of a
// transform component: parent and children, local and world positions.
// Vectors cross as three floats.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "math/vector_types.h"
#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

inline constexpr const char kTransformChildOutOfRangeMessage[] = "Transform child index %d is out of range";

// Re-parents (null parent: a root); keepWorld keeps the world pose, else the
// local values.
void Transform_SetParent(ScriptObject* transform, ScriptObject* parent, bool keepWorld);
ScriptObject* Transform_GetParent(ScriptObject* transform);
void Transform_SetLocalPosition(ScriptObject* transform, const Vector3f* value);
void Transform_GetLocalPosition(ScriptObject* transform, Vector3f* out);
void Transform_GetPosition(ScriptObject* transform, Vector3f* out);
int32_t Transform_GetChildCount(ScriptObject* transform);
// The child at the index; an index outside 0 .. count - 1 raises.
ScriptObject* Transform_GetChild(ScriptObject* transform, int32_t index);

// Rotations cross as (x, y, z, w); world rotations are not renormalised.
void Transform_GetRotation(ScriptObject* transform, Quaternionf* out);
void Transform_GetLocalRotation(ScriptObject* transform, Quaternionf* out);
void Transform_SetLocalRotation(ScriptObject* transform, const Quaternionf* value);
void Transform_GetLocalScale(ScriptObject* transform, Vector3f* out);
void Transform_SetLocalScale(ScriptObject* transform, const Vector3f* value);
// 16 floats, column after column, fourth row (0, 0, 0, 1); the identity for
// a transform bound to no tree.
void Transform_GetLocalToWorldMatrix(ScriptObject* transform, Matrix4x4f* out);
void Transform_GetWorldToLocalMatrix(ScriptObject* transform, Matrix4x4f* out);
// The root of the transform's tree (itself at a root).
ScriptObject* Transform_GetRoot(ScriptObject* transform);
// The position among the parent's children: 0 without a parent, the child
// count when the parent does not list it.
int32_t Transform_GetSiblingIndex(ScriptObject* transform);
// The node's script-facing changed flag; clearing it touches only the node.
bool Transform_GetHasChanged(ScriptObject* transform);
void Transform_SetHasChanged(ScriptObject* transform, bool value);
// Rotates about an axis of the transform's own frame by an angle in degrees;
// an axis too short to give a direction changes nothing.
void Transform_RotateLocal(ScriptObject* transform, const Vector3f* axis, float angle);

// Axis lengths squared at or below this give no rotation; half of the
// degrees-to-radians factor turns an angle into the quaternion's half angle.
inline constexpr float kRotateLocalAxisThreshold = 1e-12f;
inline constexpr float kRotateLocalHalfAngleFactor = 0.5f * 3.14159265358979323846f / 180.0f;

BindingTable TransformHierarchyBindings();

}  // namespace orrery
