#include "math/transform_component.h"

namespace orrery {

TransformComponent* GameEntity_TransformComponent(GameEntity* entity) {
  return static_cast<TransformComponent*>(GameEntity_FindComponentInClassRange(entity, TransformClassRange));
}

ClassIndexRange FixedComponentClassRange = {0, 0};

Component* GameEntity_FindComponentOfFixedRange(GameEntity* entity) {
  const ClassIndexRange range = FixedComponentClassRange;
  for (const ComponentEntry& entry : entity->components) {
    if (entry.classIndex - range.first < range.count) return entry.component;
  }
  return nullptr;
}

uint64_t GameEntity_GetSceneMask(GameEntity* entity) {
  TransformComponent* transform = GameEntity_TransformComponent(entity);
  if (transform && transform->sceneMask != 0) return transform->sceneMask;
  return ~0ull;
}

}  // namespace orrery
