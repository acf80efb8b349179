// The transform operations that the script bindings of the transform tree
// call: a transform of its own for a new entity, re-parenting that keeps
// every node of the moved subtree in its new parent's tree, and the local
// and world position reads and writes.
//
//   TransformComponent* t = TransformOps_CreateForEntity(entity, label);
//   TransformOps_SetParent(t, parent, kTransformParentKeepLocal);
//   TransformOps_SetLocalPosition(t, Float4{1, 2, 3, 0});
//
// Main thread; every call settles the trees it touches first.
#pragma once

#include <cstdint>

#include "math/renderer_type_table.h"
#include "math/transform_component.h"

namespace orrery {

// Re-parenting modes: 1 keeps the world pose (the local values change), 2
// keeps the local values (the world pose follows the new parent).
inline constexpr int32_t kTransformParentKeepWorld = 1;
inline constexpr int32_t kTransformParentKeepLocal = 2;

// A registered transform component bound to node 0 of a one-node tree that
// it owns, added to the entity as its first component.
TransformComponent* TransformOps_CreateForEntity(GameEntity* entity, uint16_t label);

// Moves the transform (and its subtree) under the parent (null: a root of a
// tree of its own). The subtree's nodes are copied into the parent's tree
// after the parent's last descendant; the nodes left behind are unbound and
// taken out of their old tree's sizes and order (a moved root node stays in
// its tree, which then holds nothing bound). A parent inside the moved subtree,
// the transform itself or the current parent change nothing.
void TransformOps_SetParent(TransformComponent* transform, TransformComponent* parent, int32_t mode);

void TransformOps_SetLocalPosition(TransformComponent* transform, const Float4& position);
// World position; the origin for a transform bound to no tree.
Float4 TransformOps_GetPosition(TransformComponent* transform);

// True when the access names a node of a tree: a node reference that is set,
// bound to a tree, at an index the tree holds.
bool TransformOps_IsValid(const TransformAccess* access);
// Local rotation and scale writes through an access; nothing for an access
// that is not valid.
void TransformOps_SetLocalRotation(const TransformAccess* access, const Float4& rotation);
void TransformOps_SetLocalScale(const TransformAccess* access, const Float4& scale);
// The local scale into out; (1, 1, 1) for a transform bound to no tree.
Float4* TransformOps_GetLocalScale(TransformComponent* transform, Float4* out);
// The world rotation of the node into out, not renormalised; the identity
// for a node reference bound to no tree.
Float4* TransformOps_GetRotation(TransformComponent* transform, Float4* out, const TransformHandle* node);

// What the access names: its node (null for an access that is not valid)
// and the component bound to that node (null when none is).
const TransformHandle* TransformOps_Node(const TransformAccess* access);
TransformComponent* TransformOps_ComponentOf(const TransformAccess* access);

// Local and world writes through an access; nothing for an access that is
// not valid. Positions and scales take x, y, z (the fourth lane is stored as
// 0); rotations are (x, y, z, w).
void TransformOps_SetLocalPosition(const TransformAccess* access, const Float4& position);
void TransformOps_SetPosition(const TransformAccess* access, const Float4& position);
void TransformOps_SetRotation(const TransformAccess* access, const Float4& rotation);
// The local position into out; the origin for a transform bound to no tree.
Float4* TransformOps_GetLocalPosition(TransformComponent* transform, Float4* out);
// World position and rotation through an access into out; the origin and the
// identity for an access that is not valid.
Float4* TransformOps_GetPositionByAccess(const TransformAccess* access, Float4* out);
Float4* TransformOps_GetRotationByAccess(const TransformAccess* access, Float4* out);

// The world axes of the transform: mode 0 the right (x), 1 the up (y), 2 the
// forward (z) axis, each of unit length; other modes give zero.
Float4* TransformOps_GetVectorByMode(TransformComponent* transform, Float4* out, int32_t mode);
// Turns the transform in world space by the shortest arc that carries the
// axis of the mode onto the direction; a zero direction or another mode
// changes nothing.
void TransformOps_SetVectorByMode(TransformComponent* transform, const Vector3f* direction, int32_t mode);
// The lengths of the node's three world axes: its world scale without signs.
Float4* TransformOps_GetVectorC(TransformComponent* transform, Float4* out);

// Turns the transform by the rotation: after its local rotation (about its
// own axes) or, with inWorld, before its world rotation.
void TransformOps_ComponentOp(TransformComponent* transform, const Quaternionf* rotation, bool inWorld);
// Makes every child a root of its own, keeping its world pose.
void TransformOps_ComponentOp2(TransformComponent* transform);
// Moves the transform by a world-space offset (A) or by an offset along its
// own world axes (B).
void TransformOps_PositionOpA(TransformComponent* transform, const Vector3f* offset);
void TransformOps_PositionOpB(TransformComponent* transform, const Vector3f* offset);
// Places the transform at a world position with a local scale.
void TransformOps_ApplyTwoVectors(TransformComponent* transform, const Vector3f& position, const Vector3f& scale);

// Re-parents the component the access names under the component the other
// access names (an all-zero other access: a root); keepWorld as mode 1.
void TransformOps_SetParentByAccess(const TransformAccess* access, const TransformAccess* parent, bool keepWorld);
// Moves the transform to the index among its parent's children. clamp true
// brings an index outside the list to its nearest end; clamp false ignores
// it. A root changes nothing.
void TransformOps_SetSiblingIndex(TransformComponent* transform, int32_t index, bool clamp);
// The descendant at the path of entity names separated by '/' ("" is the
// transform itself); with anyDepth a single name matches the first
// descendant of that name, depth first. Null when none matches.
TransformComponent* TransformOps_FindDescendant(TransformComponent* transform, const char* path, bool anyDepth);
// True when the access names the other's node or one of its descendants.
bool TransformOps_RelationTest(const TransformAccess* access, const TransformAccess* other);

// Nodes in use in the transform's tree and the nodes its arrays hold; 0 for a
// transform bound to no tree.
int32_t TransformOps_GetTreeCount(TransformComponent* transform);
int32_t TransformOps_GetTreeCapacity(TransformComponent* transform);
// Grows the tree of the access to room for capacity nodes (never shrinks).
void TransformOps_SetTreeCapacity(const TransformAccess* access, int64_t capacity);

// Small queries on the node an access names (0 for one that is not valid):
// its depth below the root (A), the number of its descendants (B), its index
// in its tree (C).
int32_t TransformOps_QueryA(const TransformAccess* access);
int32_t TransformOps_QueryB(const TransformAccess* access);
int32_t TransformOps_QueryC(const TransformAccess* access);

// Space conversions of the node an access names, single and batch: 1 points,
// 2 vectors (rotated and scaled) and 3 directions (rotated only) from the
// node's space into world space; 4, 5 and 6 the same from world space into
// the node's. An access that is not valid leaves the values as they are.
struct TransformVectorSpan {
    Vector3f* data;
    int32_t count;
};
static_assert(sizeof(TransformVectorSpan) == 16);
Vector3f* TransformOps_Convert1(const TransformAccess* access, Vector3f* out, const Vector3f* value);
Vector3f* TransformOps_Convert3(const TransformAccess* access, Vector3f* out, const Vector3f* value);
Vector3f* TransformOps_Convert4(const TransformAccess* access, Vector3f* out, const Vector3f* value);
Vector3f* TransformOps_Convert5(const TransformAccess* access, Vector3f* out, const Vector3f* value);
Vector3f* TransformOps_Convert6(const TransformAccess* access, Vector3f* out, const Vector3f* value);
// The first min(in.count, out.count) values; a negative count converts none.
void TransformOps_ConvertBatch1(const TransformAccess* access, TransformVectorSpan in, TransformVectorSpan out);
void TransformOps_ConvertBatch2(const TransformAccess* access, TransformVectorSpan in, TransformVectorSpan out);
void TransformOps_ConvertBatch3(const TransformAccess* access, TransformVectorSpan in, TransformVectorSpan out);
void TransformOps_ConvertBatch4(const TransformAccess* access, TransformVectorSpan in, TransformVectorSpan out);
void TransformOps_ConvertBatch5(const TransformAccess* access, TransformVectorSpan in, TransformVectorSpan out);
void TransformOps_ConvertBatch6(const TransformAccess* access, TransformVectorSpan in, TransformVectorSpan out);

// Operations on the node an access names: world (D) or local (E) position
// and rotation together, a world-space move (F), a world-space turn (G:
// the rotation goes before the world rotation), and the sibling index of
// its component (H, clamped into the parent's list).
void TransformOps_AccessOpD(const TransformAccess* access, const Vector3f* position, const Quaternionf* rotation);
void TransformOps_AccessOpE(const TransformAccess* access, const Vector3f* position, const Quaternionf* rotation);
void TransformOps_AccessOpF(const TransformAccess* access, const Vector3f* offset);
void TransformOps_AccessOpG(const TransformAccess* access, const Quaternionf* rotation);
void TransformOps_AccessOpH(const TransformAccess* access, int64_t index);

// The world position of a transform component into out (x, y, z), its tree
// settled first; the origin for a null or unbound transform. Returns out.
float* Transform_GetWorldPosition(TransformComponent* transform, float out[3]);
// Moves the transform to the world position, its tree settled first; true
// when the stored position changed. Nothing for a null or unbound transform.
bool Transform_SetWorldPosition(TransformComponent* transform, const float position[3]);

// Places the node at the pose {position x, y, z, w; rotation x, y, z, w} in
// world space. The caller has let any pending writer of the tree finish.
void TransformNode_SetPose(const float* pose8, const TransformNodeRef* node);

}  // namespace orrery
