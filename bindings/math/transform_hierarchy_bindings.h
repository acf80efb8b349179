// Script entry points of the transform hierarchy, on the managed wrapper of a
// transform component: parent and children, local and world positions.
// Vectors cross as three floats.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "math/transform_ops.h"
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

// World position and rotation, local position, through the transform's access.
void Transform_SetPosition(ScriptObject* transform, const Vector3f* value);
void Transform_SetRotation(ScriptObject* transform, const Quaternionf* value);
// Turns the transform by a rotation about its own axes, or before its world
// rotation with inWorld.
void Transform_Forward(ScriptObject* transform, const Quaternionf* rotation, bool inWorld);
// A world axis (mode 0 right, 1 up, 2 forward) and the turn that points it.
void Transform_GetVectorByMode(ScriptObject* transform, int32_t mode, Vector3f* out);
void Transform_SetVectorByMode(ScriptObject* transform, const Vector3f* direction, int32_t mode);
// The lengths of the transform's world axes.
void Transform_GetVectorC(ScriptObject* transform, Vector3f* out);
// Depth below the root, descendant count, index in the tree.
int32_t Transform_QueryA(ScriptObject* transform);
int32_t Transform_QueryB(ScriptObject* transform);
int32_t Transform_QueryC(ScriptObject* transform);
// Moves by a world offset (A) or an offset along the transform's axes (B).
void Transform_ForwardPositionOpA(ScriptObject* transform, const Vector3f* offset);
void Transform_ForwardPositionOpB(ScriptObject* transform, const Vector3f* offset);
// A world position and a local scale at once.
void Transform_ApplyTwoVectors(ScriptObject* transform, const Vector3f* position, const Vector3f* scale);
// Points, vectors and directions from the transform's space into world space
// (1, 2, 3) and back (4, 5, 6), one value or a span of them.
void Transform_Convert1(ScriptObject* transform, const Vector3f* value, Vector3f* out);
void Transform_Convert2(ScriptObject* transform, const Vector3f* value, Vector3f* out);
void Transform_Convert3(ScriptObject* transform, const Vector3f* value, Vector3f* out);
void Transform_Convert4(ScriptObject* transform, const Vector3f* value, Vector3f* out);
void Transform_Convert5(ScriptObject* transform, const Vector3f* value, Vector3f* out);
void Transform_Convert6(ScriptObject* transform, const Vector3f* value, Vector3f* out);
void Transform_ConvertBatch1(ScriptObject* transform, TransformVectorSpan in, TransformVectorSpan out);
void Transform_ConvertBatch2(ScriptObject* transform, TransformVectorSpan in, TransformVectorSpan out);
void Transform_ConvertBatch3(ScriptObject* transform, TransformVectorSpan in, TransformVectorSpan out);
void Transform_ConvertBatch4(ScriptObject* transform, TransformVectorSpan in, TransformVectorSpan out);
void Transform_ConvertBatch5(ScriptObject* transform, TransformVectorSpan in, TransformVectorSpan out);
void Transform_ConvertBatch6(ScriptObject* transform, TransformVectorSpan in, TransformVectorSpan out);
// Makes every child a root, keeping its world pose.
void Transform_DetachOp(ScriptObject* transform);
// Sibling order: first, last (2147483647, clamped), an index (clamped), or
// directly after another child of the same parent (null: first).
void Transform_SetAsFirstSibling(ScriptObject* transform);
void Transform_SetAsLastSibling(ScriptObject* transform);
void Transform_SetSiblingIndex(ScriptObject* transform, int32_t index);
void Transform_MoveAfterSibling(ScriptObject* transform, ScriptObject* other, bool flag);
// The descendant at a '/'-separated path of entity names, or null.
ScriptObject* Transform_FindDescendant(ScriptObject* transform, const ScriptStringView* path, bool anyDepth);
// True when the transform is the other or lies below it.
bool Transform_RelationTest(ScriptObject* transform, ScriptObject* other);
// Nodes in use in the transform's tree and the nodes its arrays hold; a
// capacity below the count is logged and raised to the count.
int32_t Transform_GetTreeCapacity(ScriptObject* transform);
void Transform_SetTreeCapacity(ScriptObject* transform, int32_t capacity);
int32_t Transform_GetTreeCount(ScriptObject* transform);

inline constexpr const char kTransformTreeCapacityMessage[] =
    "A transform tree capacity of %d is below the %d nodes the tree holds; the node count is used";
inline constexpr int32_t kTransformTreeCapacityLine = 1251;

// Axis lengths squared at or below this give no rotation; half of the
// degrees-to-radians factor turns an angle into the quaternion's half angle.
inline constexpr float kRotateLocalAxisThreshold = 1e-12f;
inline constexpr float kRotateLocalHalfAngleFactor = 0.5f * 3.14159265358979323846f / 180.0f;

BindingTable TransformHierarchyBindings();

}  // namespace orrery
