// Operations on 2D physics shapes and chains named by their handles, behind
// the script entry points of the handle-based interface.
#pragma once

#include <cstdint>

#include "physics2d/physics_geometry_ops.h"
#include "physics2d/physics_settings_2d.h"

namespace orrery {

// A shape of the body from the geometry and the definition; the new handle
// in the area, 0 when the body is not valid, its world is stepping, or the
// geometry or definition holds a value the library refuses (reported).
uint64_t* PhysicsShape_CreateCircle(uint64_t* area, uint64_t body, const Circle2D* geometry,
                                    const ShapeDefinition2D* definition);
uint64_t* PhysicsShape_CreateCapsule(uint64_t* area, uint64_t body, const Capsule2D* geometry,
                                     const ShapeDefinition2D* definition);
uint64_t* PhysicsShape_CreatePolygon(uint64_t* area, uint64_t body, const Polygon2D* geometry,
                                     const ShapeDefinition2D* definition);
uint64_t* PhysicsShape_CreateSegment(uint64_t* area, uint64_t body, const Segment2D* geometry,
                                     const ShapeDefinition2D* definition);
uint64_t* PhysicsShape_CreateChainSegment(uint64_t* area, uint64_t body, const ChainSegment2D* geometry,
                                          const ShapeDefinition2D* definition);
// A chain along the points (at least four; the loop switch joins the last
// to the first), one segment shape per pair of neighbouring points.
uint64_t* PhysicsChain_Create(uint64_t* area, uint64_t body, const PointChain2D* geometry,
                              const ChainDefinition2D* definition);

}  // namespace orrery
