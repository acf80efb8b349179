// Walks of the entity hierarchy for the object model. The hierarchy itself
// lives in the transform components, which belong to a later module; that
// module installs the access below at start-up (parents already go through
// TransformParentEntity of game_entity.h).
#pragma once

#include <cstdint>

#include "core/labeled_array.h"
#include "objects/change_notification.h"
#include "objects/game_entity.h"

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
};
extern EntityHierarchyAccess EntityHierarchy;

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
