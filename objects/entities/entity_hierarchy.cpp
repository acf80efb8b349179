/*
 * Moves through the entity tree by way of transforms: an entity's transform is looked up among its
 * components, the hook table names the parent or children, and a transform's owner leads back to
 * an entity. An entity without a transform, or a table without the needed entry, ends the walk
 * there. Nothing is cached, so each walk sees the hierarchy as it currently is.
 */
#include "objects/entities/entity_hierarchy.h"

namespace orrery {

ORRERY_HOOK_SLOT(EntityHierarchyAccess, g_entityHierarchy, EntityHierarchy,
                 ORRERY_HOOK_FIELD(EntityHierarchyAccess, childCount),
                 ORRERY_HOOK_FIELD(EntityHierarchyAccess, childAt),
                 ORRERY_HOOK_FIELD(EntityHierarchyAccess, parentTransform),
                 ORRERY_HOOK_FIELD(EntityHierarchyAccess, worldPosition),
                 ORRERY_HOOK_FIELD(EntityHierarchyAccess, setInterestBit),
                 ORRERY_HOOK_FIELD(EntityHierarchyAccess, setParent),
                 ORRERY_HOOK_FIELD(EntityHierarchyAccess, attachKeepingLocal),
                 ORRERY_HOOK_FIELD(EntityHierarchyAccess, worldPose),
                 ORRERY_HOOK_FIELD(EntityHierarchyAccess, setPose),
                 ORRERY_HOOK_FIELD(EntityHierarchyAccess, notifyParentChanged),
                 ORRERY_HOOK_FIELD(EntityHierarchyAccess, copyNodes),
                 ORRERY_HOOK_FIELD(EntityHierarchyAccess, hierarchyOf))

Component* Entity_Transform(GameEntity* entity) {
    return entity != nullptr ? GameEntity_FindComponentInClassRange(entity, TransformClassRange) : nullptr;
}

Component* Entity_ParentTransform(GameEntity* entity) {
    Component* transform = Entity_Transform(entity);
    return transform != nullptr && g_entityHierarchy->parentTransform != nullptr
               ? g_entityHierarchy->parentTransform(transform)
               : nullptr;
}

Component* Entity_FindComponentUpward(GameEntity* entity, ClassIndexRange range) {
    // The entity itself is tested before the step up, so its own component wins over an
    // ancestor's.
    while (entity != nullptr) {
        if (Component* found = GameEntity_FindComponentInClassRange(entity, range)) return found;
        Component* parent = Entity_ParentTransform(entity);
        entity = parent != nullptr ? parent->owner : nullptr;
    }
    return nullptr;
}

// Only appends, so results from several calls can share one array.
void Entity_CollectComponentsBelow(GameEntity* entity, ClassIndexRange range, LabeledArray<Component*>& out) {
    if (entity == nullptr) return;
    for (const ComponentEntry& entry : entity->components)
        if (ClassIndexRange_Contains(range, entry.classIndex)) LabeledArray_PushBack(out, entry.component);
    Component* transform = Entity_Transform(entity);
    if (transform == nullptr || g_entityHierarchy->childCount == nullptr) return;
    // childAt is called without a check of its own, so a table that sets childCount must set
    // childAt as well. A child without an owner ends in the null test above.
    for (uint32_t i = 0; i < g_entityHierarchy->childCount(transform); ++i)
        Entity_CollectComponentsBelow(g_entityHierarchy->childAt(transform, i)->owner, range, out);
}

}  // namespace orrery
