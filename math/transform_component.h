// The component that places an entity in a transform tree, as the code here
// reads it: its tree handle and the mask of the scene it belongs to.
#pragma once

#include <cstdint>

#include "math/transform_tree.h"
#include "objects/component.h"
#include "objects/game_entity.h"

namespace orrery {

class TransformComponent : public Component {
 public:
  explicit TransformComponent(uint16_t label) : Component(label) {}
  TransformHandle transform{};
  uint64_t sceneMask = 0;  // 0: in no scene
};

// The entity's first component in the transform class range, or null.
TransformComponent* GameEntity_TransformComponent(GameEntity* entity);

// The class range GameEntity_FindComponentOfFixedRange looks in; set by the
// class registry at start-up.
extern ClassIndexRange FixedComponentClassRange;

// The first component (in list order) whose class lies in the fixed range,
// or null.
Component* GameEntity_FindComponentOfFixedRange(GameEntity* entity);

// Scene mask of the entity's transform, else all bits (no scene known).
uint64_t GameEntity_GetSceneMask(GameEntity* entity);

}  // namespace orrery
