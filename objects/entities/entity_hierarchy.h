// Walks of the entity hierarchy for the object model. The hierarchy itself
// lives in the transform components, which belong to a later module; that
// module installs the access below at start-up (parents already go through
// g_transformParentEntity of game_entity.h).
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/identity/change_notification.h"
#include "objects/entities/game_entity.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

struct EntityHierarchyAccess {
    // Child transforms of a transform, in child order.
    uint32_t (*childCount)(Component* transform) = nullptr;
    Component* (*childAt)(Component* transform, uint32_t index) = nullptr;
    // The parent transform, null at a root.
    Component* (*parentTransform)(Component* transform) = nullptr;
    // World position of the transform.
    void (*worldPosition)(Component* transform, float out[3]) = nullptr;
    // Sets or clears interest bit `bit` of the transform for change dispatch.
    void (*setInterestBit)(Component* transform, uint32_t bit, bool set) = nullptr;
    // Re-parents the transform (null parent: a root), at the end of the
    // parent's children.
    void (*setParent)(Component* transform, Component* parent) = nullptr;
    // Moves the transform with its subtree under the parent (null: a root of
    // its own) keeping its local pose, as a script's re-parenting does: its
    // nodes go to the parent's hierarchy and the change is reported.
    void (*attachKeepingLocal)(Component* transform, Component* parent) = nullptr;
    // World position and rotation (quaternion x, y, z, w) of the transform.
    void (*worldPose)(Component* transform, float position[4], float rotation[4]) = nullptr;
    // Sets the pose in the parent's space or, with `world`, in world space.
    void (*setPose)(Component* transform, const float position[4], const float rotation[4],
                    bool world) = nullptr;
    // Tells the hierarchy's watchers that the entity's parent changed (old: null when it had none).
    void (*notifyParentChanged)(GameEntity* entity, Component* newParent, Component* oldParent) = nullptr;
    // Gives copied transforms their nodes: clones[i] is the copy of
    // sources[i], both in depth-first pre-order from the copied root, which
    // goes under `parent` (null: a new root).
    void (*copyNodes)(Component* const* sources, Component* const* clones, uint32_t count,
                      Component* parent) = nullptr;
    // The hierarchy the transform lives in, as the transform system knows it.
    void* (*hierarchyOf)(Component* transform) = nullptr;
};
// The math module installs the transforms' access once; callers still
// check each entry, since the object model's own tests run without it.
extern HookSlot<EntityHierarchyAccess> g_entityHierarchy;
void EntityHierarchy_InstallHooks(const EntityHierarchyAccess& hooks);
void EntityHierarchy_UninstallHooks();

// The entity's transform (its first component in TransformClassRange), or null.
Component* Entity_Transform(GameEntity* entity);
// The parent transform of the entity's transform, or null.
Component* Entity_ParentTransform(GameEntity* entity);
// The component in the class range on the entity or, failing that, on the
// nearest ancestor entity; null when none.
Component* Entity_FindComponentUpward(GameEntity* entity, ClassIndexRange range);
// Appends every component in the class range on the entity and all its
// descendants (pre-order).
void Entity_CollectComponentsBelow(GameEntity* entity, ClassIndexRange range, LabeledArray<Component*>& out);

}  // namespace orrery
