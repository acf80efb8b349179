#include "scripting/component_lookup.h"

#include "objects/game_entity.h"

namespace orrery {

Component* ComponentList_FindByClass(const Component* component) {
  if (component == nullptr || component->owner == nullptr) return nullptr;
  return GameEntity_FindComponentInClassRange(component->owner, TransformClassRange);
}

}  // namespace orrery
