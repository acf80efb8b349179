#include "scripting/component_lookup.h"

#include "objects/entities/game_entity.h"

namespace orrery {

ClassIndexRange g_componentFamilyB{0, 0};

Component* ComponentList_FindByClass(const Component* component) {
    if (component == nullptr || component->owner == nullptr) return nullptr;
    return GameEntity_FindComponentInClassRange(component->owner, TransformClassRange);
}

Component* ComponentList_FindByClassB(const Component* component) {
    if (component == nullptr) return nullptr;
    return EntityComponents_FindByClassB(component->owner);
}

Component* EntityComponents_FindByClassB(GameEntity* entity) {
    if (entity == nullptr) return nullptr;
    return GameEntity_FindComponentInClassRange(entity, g_componentFamilyB);
}

}  // namespace orrery
