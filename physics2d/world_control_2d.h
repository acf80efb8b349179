// Control of a 2D world as a whole and of collider pairs: stepping by hand,
// ignoring collisions between two colliders, contact tests with or without
// a filter, distances and closest points. Script thread only.
#pragma once

#include <cstdint>

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include "physics2d/physics_query_filter.h"
#include "physics2d/world_query_service_2d.h"

namespace orrery {

class ShapeComponent2D;

inline constexpr float DistanceDefaultVector = 0.0f;  // every lane of the three default vectors

bool PhysicsWorld2D_StepManually(const uint32_t* handle, float dt, int32_t iterations);
int32_t PhysicsWorldManager2D_Invoke();

void PhysicsWorld2D_SetPairIgnored(ShapeComponent2D* a, ShapeComponent2D* b, bool ignore);
bool PhysicsWorld2D_IsPairIgnored(ShapeComponent2D* a, ShapeComponent2D* b);

bool ShapeComponent2D_HasContactWith(ShapeComponent2D* a, ShapeComponent2D* b);
bool ShapeComponent2D_HasContactFiltered(ShapeComponent2D* a, ShapeComponent2D* b,
                                         const PhysicsQueryFilter* filter);
bool ShapeComponent2D_HasAnyContactFiltered(ShapeComponent2D* a, const PhysicsQueryFilter* filter);
bool ShapeComponent2D_HasContactInLayers(ShapeComponent2D* a, uint32_t layerMask);

// A null collider, or one without fixtures, gives the default result.
void ShapeComponent2D_Distance(const ShapeComponent2D* a, const ShapeComponent2D* b,
                               ColliderDistanceResult* out);
void ShapeComponent2D_DistanceAtPoses(const ShapeComponent2D* a, const b2Vec2* positionA, float angleA,
                                      const ShapeComponent2D* b, const b2Vec2* positionB, float angleB,
                                      ColliderDistanceResult* out);
void ShapeComponent2D_ClosestPoint(const b2Vec2* point, const ShapeComponent2D* collider, b2Vec2* out);

}  // namespace orrery
