#include "physics2d/physics_shape_ops.h"

#include <cmath>
#include <vector>

#include "physics2d/physics_ids.h"
#include "physics2d/physics_world_ops.h"

namespace orrery {
namespace {

bool NonNegative(float value) { return std::isfinite(value) && value >= 0.0f; }

uint64_t UserWord(const uint32_t (&words)[2]) { return uint64_t{words[0]} | (uint64_t{words[1]} << 32); }

// The library's fixture definition, false for values it refuses. Its
// filter has 16-bit categories: the low 16 bits of the script's words.
template <class Definition>
bool ToFixture(const Definition& d, b2FixtureDef* out) {
    if (!NonNegative(d.friction) || !NonNegative(d.restitution) || !NonNegative(d.restitutionThreshold) ||
        !NonNegative(d.density))
        return false;
    out->friction = d.friction;
    out->restitution = d.restitution;
    out->restitutionThreshold = d.restitutionThreshold;
    out->density = d.density;
    out->isSensor = d.sensor != 0;
    out->filter.categoryBits = static_cast<uint16>(d.categoryBits);
    out->filter.maskBits = static_cast<uint16>(d.maskBits);
    out->filter.groupIndex = d.groupIndex;
    return true;
}

template <class Geometry, class Shape>
uint64_t* Create(uint64_t* area, uint64_t body, const Geometry* geometry, const ShapeDefinition2D* definition,
                 bool (*toShape)(const Geometry&, Shape*)) {
    *area = 0;
    Shape shape;
    b2FixtureDef fixture;
    if (!toShape(*geometry, &shape) || !ToFixture(*definition, &fixture)) {
        PhysicsOps_Refuse("The shape's geometry or definition holds a value 2D physics cannot use; no shape was "
                          "made.",
                          __FILE__, __LINE__);
        return area;
    }
    fixture.shape = &shape;
    *area = PhysicsIds_CreateShape(body, fixture);
    PhysicsIds_SetShapeScriptWord(*area, UserWord(definition->userData));
    return area;
}

}  // namespace

uint64_t* PhysicsShape_CreateCircle(uint64_t* area, uint64_t body, const Circle2D* geometry,
                                    const ShapeDefinition2D* definition) {
    return Create(area, body, geometry, definition, &Circle2D_ToShape);
}
uint64_t* PhysicsShape_CreateCapsule(uint64_t* area, uint64_t body, const Capsule2D* geometry,
                                     const ShapeDefinition2D* definition) {
    return Create(area, body, geometry, definition, &Capsule2D_ToShape);
}
uint64_t* PhysicsShape_CreatePolygon(uint64_t* area, uint64_t body, const Polygon2D* geometry,
                                     const ShapeDefinition2D* definition) {
    return Create(area, body, geometry, definition, &Polygon2D_ToShape);
}
uint64_t* PhysicsShape_CreateSegment(uint64_t* area, uint64_t body, const Segment2D* geometry,
                                     const ShapeDefinition2D* definition) {
    return Create(area, body, geometry, definition, &Segment2D_ToShape);
}
uint64_t* PhysicsShape_CreateChainSegment(uint64_t* area, uint64_t body, const ChainSegment2D* geometry,
                                          const ShapeDefinition2D* definition) {
    return Create(area, body, geometry, definition, &ChainSegment2D_ToShape);
}

uint64_t* PhysicsChain_Create(uint64_t* area, uint64_t body, const PointChain2D* geometry,
                              const ChainDefinition2D* definition) {
    *area = 0;
    const ChainDefinition2D& d = *definition;
    b2FixtureDef fixture;
    if (geometry->points == nullptr || geometry->count < 4 || !ToFixture(d, &fixture)) {
        PhysicsOps_Refuse("The chain needs at least four points and usable material values; no chain was made.",
                          __FILE__, __LINE__);
        return area;
    }
    std::vector<b2Vec2> points(static_cast<size_t>(geometry->count));
    for (int32_t i = 0; i < geometry->count; ++i) points[i] = ToB2(geometry->points[i]);
    // The identifier layer refuses non-finite and too-close points.
    *area = PhysicsIds_CreateChain(body, points.data(), geometry->count, d.loop != 0, fixture);
    for (int32_t i = 0; i < PhysicsIds_ChainSegmentCount(*area); ++i)
        PhysicsIds_SetShapeScriptWord(PhysicsIds_ChainSegment(*area, i), UserWord(d.userData));
    if (*area == 0)
        PhysicsOps_Refuse("No chain was made: its body is not valid, its world is stepping, or its points are "
                          "not finite or lie too close together.",
                          __FILE__, __LINE__);
    return area;
}

}  // namespace orrery
