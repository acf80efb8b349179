#include "math/transform_component.h"

namespace orrery {

TransformComponent* GameEntity_TransformComponent(GameEntity* entity) {
  return static_cast<TransformComponent*>(GameEntity_FindComponentInClassRange(entity, TransformClassRange));
}

uint64_t GameEntity_GetSceneMask(GameEntity* entity) {
  TransformComponent* transform = GameEntity_TransformComponent(entity);
  if (transform && transform->sceneMask != 0) return transform->sceneMask;
  return ~0ull;
}

}  // namespace orrery
