#include "objects/identity/object_lifetime.h"

#include "objects/identity/engine_object.h"
#include "objects/entities/entity_hierarchy.h"
#include "objects/entities/game_entity.h"

namespace orrery {
namespace {

void DestroyEntityTree(GameEntity* entity) {
    if (Component* transform = Entity_Transform(entity);
        transform != nullptr && g_entityHierarchy->childCount != nullptr) {
        // A destroyed child leaves its parent's list, so the count falls each time.
        for (uint32_t n = g_entityHierarchy->childCount(transform); n > 0;
             n = g_entityHierarchy->childCount(transform)) {
            Component* child = g_entityHierarchy->childAt(transform, n - 1);
            if (child->owner != nullptr)
                DestroyEntityTree(child->owner);
            else
                Object_Destroy(child);
            if (g_entityHierarchy->childCount(transform) == n)
                break;  // the child did not leave: stop rather than loop
        }
    }
    for (uint64_t i = entity->components.count; i-- > 0;) {
        Component* component = entity->components[i].component;
        entity->components.count = i;
        component->owner = nullptr;
        Object_Destroy(component);
    }
    Object_Destroy(entity);
}

}  // namespace

bool Object_MayDestroy(EngineObject* object, int) { return object != nullptr; }

void Object_DestroyNow(EngineObject* object) {
    if (object != nullptr && ClassRecord_Contains(GameEntity_Class(), Object_ClassIndex(object)))
        DestroyEntityTree(static_cast<GameEntity*>(object));
    else
        Object_Destroy(object);
}

}  // namespace orrery
