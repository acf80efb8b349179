// Operations on 2D physics bodies named by their handles, behind the script
// entry points of the handle-based interface.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "physics2d/physics_settings_2d.h"

namespace orrery {

// A body of the world made from the definition; the new handle in the
// area, 0 when the key names no world, the world is stepping, or the
// definition holds a value the library refuses (reported).
uint64_t* PhysicsBody_Create(uint64_t* area, uint32_t world, const BodyDefinition2D* definition);

// The body's origin in the world ((0, 0) for an invalid handle).
Vector2f* PhysicsBody_GetPosition(Vector2f* area, uint64_t body);

}  // namespace orrery
