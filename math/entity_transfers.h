// The stored forms of the entity and its transform, the project's own,
// version 1: the entity's name, layer, tag and own active flag; the
// transform's local position, rotation and scale. The component list and the
// parent links are the hierarchy's structure, which a copy builds before any
// state is read, so neither form holds them.
#pragma once

#include <cstdint>

#include "math/transform_component.h"
#include "objects/entities/game_entity.h"

namespace orrery {

inline constexpr int16_t kGameEntityVersion = 1;
inline constexpr int16_t kTransformComponentVersion = 1;

template <class T>
void GameEntity_Transfer(GameEntity& entity, T& transfer);
// An unbound transform writes the identity; reading one keeps nothing.
template <class T>
void TransformComponent_Transfer(TransformComponent& transform, T& transfer);

}  // namespace orrery
