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

// The world position of a transform component into out (x, y, z), its tree
// settled first; the origin for a null or unbound transform. Returns out.
float* Transform_GetWorldPosition(TransformComponent* transform, float out[3]);
// Moves the transform to the world position, its tree settled first; true
// when the stored position changed. Nothing for a null or unbound transform.
bool Transform_SetWorldPosition(TransformComponent* transform, const float position[3]);

}  // namespace orrery
