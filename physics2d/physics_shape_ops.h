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

// The properties of a shape by handle: getters answer zero for an invalid
// handle, setters do nothing for it, inside a step, or for refused values.
// The filter as the library keeps it: 16-bit category, mask and group.
struct ShapeFilter2D {
    uint16_t categoryBits;
    uint16_t maskBits;
    int16_t groupIndex;
    uint16_t reserved;
};
static_assert(sizeof(ShapeFilter2D) == 8);

float PhysicsShape_GetDensity(uint64_t shape);
// With updateMass set the body's mass follows at once.
void PhysicsShape_SetDensity(uint64_t shape, float density, uint8_t updateMass);
float PhysicsShape_GetFriction(uint64_t shape);
void PhysicsShape_SetFriction(uint64_t shape, float friction);
float PhysicsShape_GetRestitution(uint64_t shape);
void PhysicsShape_SetRestitution(uint64_t shape, float restitution);
// The filter's category and mask alone (the library keeps 16 bits).
void PhysicsShape_SetCategoryBits(uint64_t shape, uint32_t bits);
void PhysicsShape_SetMaskBits(uint64_t shape, uint32_t bits);
// Friction, restitution and density together, each kept only when usable
// (finite, not negative); with updateMass set the body's mass follows.
void PhysicsShape_SetMaterial(uint64_t shape, float friction, float restitution, float density, uint8_t updateMass);
float PhysicsShape_GetRestitutionThreshold(uint64_t shape);
void PhysicsShape_SetRestitutionThreshold(uint64_t shape, float threshold);
bool PhysicsShape_IsSensor(uint64_t shape);
void PhysicsShape_SetSensor(uint64_t shape, uint8_t on);
// The library's shape kind: 0 circle, 1 segment, 2 polygon (capsules too).
int32_t PhysicsShape_GetType(uint64_t shape);
uint64_t PhysicsShape_GetBody(uint64_t shape);
uint64_t PhysicsShape_GetChain(uint64_t shape);
ShapeFilter2D* PhysicsShape_GetFilter(ShapeFilter2D* area, uint64_t shape);
void PhysicsShape_SetFilter(uint64_t shape, const ShapeFilter2D* filter);
// The geometry in the body's frame; zero for a shape of another kind.
Circle2D* PhysicsShape_GetCircle(Circle2D* area, uint64_t shape);
Segment2D* PhysicsShape_GetSegment(Segment2D* area, uint64_t shape);
Polygon2D* PhysicsShape_GetPolygon(Polygon2D* area, uint64_t shape);
Bounds2D* PhysicsShape_GetBounds(Bounds2D* area, uint64_t shape);
MassData2D* PhysicsShape_GetMassData(MassData2D* area, uint64_t shape);
// A world point inside the shape.
// The material values as one record (flags bit 0: sensor); each value is
// kept only when usable, the rest left as they were.
struct ShapeMaterial2D {
    float friction;
    float restitution;
    float restitutionThreshold;
    float density;
    uint32_t flags;
    uint32_t reserved;
};
static_assert(sizeof(ShapeMaterial2D) == 24);
inline constexpr uint32_t kShapeMaterialSensor = 1;
ShapeMaterial2D* PhysicsShape_GetMaterialRecord(ShapeMaterial2D* area, uint64_t shape);
void PhysicsShape_SetMaterialRecord(uint64_t shape, const ShapeMaterial2D* material);
// A segment shape with the points before and after it, and its index in its
// chain (-1 for a segment of no chain; all zero for other shapes).
struct ShapeChainSegment2D {
    ChainSegment2D segment;
    int32_t index;
};
static_assert(sizeof(ShapeChainSegment2D) == 36);
ShapeChainSegment2D* PhysicsShape_GetChainSegment(ShapeChainSegment2D* area, uint64_t shape);
// The shape's definition as it stands (the default definition for an
// invalid handle).
ShapeDefinition2D* PhysicsShape_GetDefinition(ShapeDefinition2D* area, uint64_t shape);
// The bounds of one child of the shape (zero outside its children).
Bounds2D* PhysicsShape_GetChildBounds(Bounds2D* area, uint64_t shape, int32_t child);
// Edge i of a polygon (vertex i to i + 1), or edge 0 of a segment; zero
// otherwise.
Segment2D* PhysicsShape_GetEdge(Segment2D* area, uint64_t shape, int32_t index);
// The point of the shape nearest a world point (the point itself inside).
Vector2f* PhysicsShape_GetClosestPoint(Vector2f* area, uint64_t shape, const Vector2f* point);
// A convex shape cast against the shape where it stands.
CastOutput2D* PhysicsShape_ShapeCast(CastOutput2D* area, uint64_t shape, const ShapeCastInput2D* cast);
// The bounds the shape's child would have at the transform: in place of the
// body's (relative 0) or after it, in the body's frame (relative nonzero),
// grown by the margin (none for a null, negative or non-finite margin).
Bounds2D* PhysicsShape_ComputeBoundsAt(Bounds2D* area, uint64_t shape, const Transform2D* transform, int32_t child,
                                       const float* margin, int32_t relative);
bool PhysicsShape_TestPoint(uint64_t shape, Vector2f point);
// The capsule a shape was made from, in the body's frame (zero for a shape
// made otherwise: the library keeps a capsule as its outline polygon).
Capsule2D* PhysicsShape_GetCapsule(Capsule2D* area, uint64_t shape);
// Where the shape stands: its body's transform and its world bounds.
struct ShapePose2D {
    Transform2D transform;
    Bounds2D bounds;
};
static_assert(sizeof(ShapePose2D) == 32);
ShapePose2D* PhysicsShape_GetPose(ShapePose2D* area, uint64_t shape);
// The area its mass comes from (zero for segments) and its skin radius.
float* PhysicsShape_GetArea(float* area, uint64_t shape);
float* PhysicsShape_GetRadius(float* area, uint64_t shape);
// The material and filter as one record; setting it keeps each material
// value only when usable, as the material record does. Type and child count
// are read only.
struct ShapeSettings2D {
    ShapeMaterial2D material;
    ShapeFilter2D filter;
    int32_t type;
    int32_t childCount;
};
static_assert(sizeof(ShapeSettings2D) == 40);
ShapeSettings2D* PhysicsShape_GetSettings(ShapeSettings2D* area, uint64_t shape);
void PhysicsShape_SetSettings(uint64_t shape, const ShapeSettings2D* settings);
// A ray in world space against the shape.
CastOutput2D* PhysicsShape_RayCast(CastOutput2D* area, uint64_t shape, const RayCastInput2D* ray);

// More of a shape by handle (zero, false or nothing for an invalid handle;
// changes nothing inside a step).
int32_t PhysicsShape_GetChildCount(uint64_t shape);
// The word a script's definition gave the shape.
uint64_t PhysicsShape_GetUserWord(uint64_t shape);
void PhysicsShape_SetUserWord(uint64_t shape, uint64_t word);
uint32_t PhysicsShape_GetCategoryBits(uint64_t shape);
uint32_t PhysicsShape_GetMaskBits(uint64_t shape);
int32_t PhysicsShape_GetGroupIndex(uint64_t shape);
// Kept to the library's 16 bits; a value outside them is refused.
void PhysicsShape_SetGroupIndex(uint64_t shape, int32_t group);
// Its mass at its density, and its inertia about its own centroid.
float PhysicsShape_GetMass(uint64_t shape);
float PhysicsShape_GetRotationalInertia(uint64_t shape);
int32_t PhysicsShape_GetBodyType(uint64_t shape);
uint32_t PhysicsShape_GetWorld(uint64_t shape);
// Touching contacts: whether one joins it to the other shape, how many it
// has, their manifold points, and the shape across its contact i.
bool PhysicsShape_IsTouching(uint64_t shape, uint64_t other);
int32_t PhysicsShape_GetContactCount(uint64_t shape);
int32_t PhysicsShape_GetContactPointCount(uint64_t shape);
uint64_t PhysicsShape_GetTouchingShape(uint64_t shape, int32_t index);
// Polygon vertices (2 for a segment, 0 for a circle) and the outline's length.
int32_t PhysicsShape_GetVertexCount(uint64_t shape);
float PhysicsShape_GetPerimeter(uint64_t shape);
// Its place in its body's list, and in its chain (-1 for none).
int32_t PhysicsShape_GetIndexOnBody(uint64_t shape);
int32_t PhysicsShape_GetChainIndex(uint64_t shape);
// Whether the filters of the two let them collide (the library's rule:
// a shared nonzero group decides by its sign, else category against mask).
bool PhysicsShape_ShouldCollide(uint64_t shape, uint64_t other);
// The distance between the two shapes where they stand (0 touching or
// overlapping; -1 when either is not valid).
float PhysicsShape_GetDistanceTo(uint64_t shape, uint64_t other);
// Its contacts are found afresh at the next step (after a filter change).
void PhysicsShape_Refilter(uint64_t shape);
void PhysicsShape_WakeBody(uint64_t shape);
// A nonzero group's sign: on, its shapes always collide; off, never.
void PhysicsShape_SetCollideWithGroup(uint64_t shape, uint8_t on);
// The mask set to every category or to none.
void PhysicsShape_SetCollidesWithEverything(uint64_t shape, uint8_t on);
// Its body's switches.
void PhysicsShape_SetBodyAwake(uint64_t shape, uint8_t on);
void PhysicsShape_SetBodyBullet(uint64_t shape, uint8_t on);
void PhysicsShape_SetBodyFixedRotation(uint64_t shape, uint8_t on);
void PhysicsShape_SetBodyEnabled(uint64_t shape, uint8_t on);
// A circle's radius (finite, above zero); with updateMass set the body's
// mass follows at once.
void PhysicsShape_SetCircleRadius(uint64_t shape, float radius, uint8_t updateMass);
// Its centroid in world space and in its body's frame, and its body's
// velocity at the centroid.
Vector2f* PhysicsShape_GetCentroid(Vector2f* area, uint64_t shape);
Vector2f* PhysicsShape_GetLocalCentroid(Vector2f* area, uint64_t shape);
Vector2f* PhysicsShape_GetVelocity(Vector2f* area, uint64_t shape);

// A chain by handle: its segments and their shared material (zero for an
// invalid handle; changes do nothing for it or inside a step).
int32_t PhysicsChain_GetSegmentCount(uint64_t chain);
// The shape of the segment (0 outside 0 .. count - 1).
uint64_t PhysicsChain_GetSegment(uint64_t chain, int32_t index);
uint64_t PhysicsChain_GetBody(uint64_t chain);
uint32_t PhysicsChain_GetWorld(uint64_t chain);
float PhysicsChain_GetFriction(uint64_t chain);
void PhysicsChain_SetFriction(uint64_t chain, float friction);
float PhysicsChain_GetRestitution(uint64_t chain);
void PhysicsChain_SetRestitution(uint64_t chain, float restitution);
Bounds2D* PhysicsChain_GetBounds(Bounds2D* area, uint64_t chain);
// The segment nearest the point (-1 for none or an unusable point).
int32_t PhysicsChain_FindNearestSegment(uint64_t chain, Vector2f point);
Bounds2D* PhysicsChain_GetSegmentBounds(Bounds2D* area, uint64_t chain, int32_t segment);
// The first crossing of the chain along origin + translation; its iterations
// word holds the segment's index.
CastOutput2D* PhysicsChain_RayCast(CastOutput2D* area, uint64_t chain, const Vector2f* origin,
                                   const Vector2f* translation);
// Where the way from one point to another first meets the chain; the end
// point when it meets nothing.
Vector2f* PhysicsChain_FirstContact(Vector2f* area, uint64_t chain, const Vector2f* from, const Vector2f* to);
void PhysicsChain_Destroy(uint64_t chain);
// The restitution threshold its segments share.
float PhysicsChain_GetRestitutionThreshold(uint64_t chain);
void PhysicsChain_SetRestitutionThreshold(uint64_t chain, float threshold);
// The length along its segments.
float* PhysicsChain_GetLength(float* area, uint64_t chain);
// Where it starts in world space: its first segment's first point.
Vector2f* PhysicsChain_GetStartPoint(Vector2f* area, uint64_t chain);
// A circle (world centre and radius) moved along the translation: the first
// touch on the chain; its iterations word holds the segment's index.
CastOutput2D* PhysicsChain_CircleCast(CastOutput2D* area, uint64_t chain, const Circle2D* circle,
                                      const Vector2f* translation);
// The material and filter its segments share as one record, applied to every
// segment (each material value only when usable); the segment count is
// read only.
struct ChainSettings2D {
    ShapeMaterial2D material;
    ShapeFilter2D filter;
    int32_t segmentCount;
    uint32_t reserved;
};
static_assert(sizeof(ChainSettings2D) == 40);
ChainSettings2D* PhysicsChain_GetSettings(ChainSettings2D* area, uint64_t chain);
void PhysicsChain_SetSettings(uint64_t chain, const ChainSettings2D* settings);

}  // namespace orrery
