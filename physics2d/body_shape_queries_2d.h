// What a 2D body answers about the shape components attached to it: how
// many and which, whether one touches a given shape, and how far its shapes
// are from another shape at given poses.
//
//   bool touching = BodyComponent2D_Touches(body, other);
//   SeparationResult2D r;
//   BodyComponent2D_DistanceAtPoses(body, &at, 30, other, &there, 0, &r);
//
// Main thread, between simulation steps.
#pragma once

#include <cstdint>

#include <box2d/b2_math.h>

#include "core/containers/labeled_array.h"
#include "physics2d/cast_queries_2d.h"
#include "physics2d/world_query_service_2d.h"

namespace orrery {

class BodyComponent2D;
class ShapeComponent2D;

using SeparationResult2D = ColliderDistanceResult;

// The attached shapes, triggers only when includeTriggers.
int32_t BodyComponent2D_GetShapeCount(const BodyComponent2D* body, bool includeTriggers);
// True when an attached shape other than the shape itself, in the same
// space, has a touching pair with it in state 1 or 4.
bool BodyComponent2D_Touches(const BodyComponent2D* body, ShapeComponent2D* shape);
// The same pairs through the filter: layer and shape tests on the shape, a
// trigger pair only with acceptTriggers, and with the angle test on, a
// sample whose normal (seen from the attached shape) passes.
bool BodyComponent2D_TouchesFiltered(const BodyComponent2D* body, ShapeComponent2D* shape,
                                     const QueryFilter2D* filter);
// One attached shape's separation from the other shape, each at its pose
// (position, angle in degrees).
SeparationResult2D ShapeComponent2D_SeparationAtPoses(const ShapeComponent2D* shape, const b2Vec2* position,
                                                      float angle, const ShapeComponent2D* other,
                                                      const b2Vec2* otherPosition, float otherAngle);
// The smallest valid separation of the attached shapes (the trigger default
// says whether triggers take part; ties keep the earlier shape). Against a
// shape without library shapes: three DefaultVector2, distance 0, valid 0;
// when no attached shape gives a valid result: distance kLargeDistance2D.
void BodyComponent2D_DistanceAtPoses(const BodyComponent2D* body, const b2Vec2* position, float angle,
                                     const ShapeComponent2D* other, const b2Vec2* otherPosition,
                                     float otherAngle, SeparationResult2D* out);

}  // namespace orrery
