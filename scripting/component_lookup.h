// Component lookups the bindings share: the first component of an entity
// whose class lies in a fixed class family (an unsigned range test on the
// class index), starting from a sibling component or from the entity.
#pragma once

#include "objects/identity/change_notification.h"
#include "objects/entities/component.h"

namespace orrery {

class GameEntity;

// Family B's class range, filled at start-up by the class registry.
extern ClassIndexRange g_componentFamilyB;

// Family A is the transform class range. Null without an owner or without
// such a component.
Component* ComponentList_FindByClass(const Component* component);
Component* ComponentList_FindByClassB(const Component* component);
Component* EntityComponents_FindByClassB(GameEntity* entity);

}  // namespace orrery
