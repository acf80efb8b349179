/*
 * Gives handle-based access to Box2D fixtures and to chains of edge fixtures. Creation converts a
 * geometry record and a definition, then has the identifier layer make the fixture and hand back a
 * 64-bit id, with 0 for none. Later calls look the id up again: reads fall back to a fixed answer
 * when it names no fixture, while changes to a fixture pass through ChangeShape, which drops them
 * while the world is locked. Record results are written to the caller's area, whose pointer is
 * returned. Chain calls mostly apply the shape calls to the chain's segments.
 */
#include "physics2d/physics_shape_ops.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <box2d/b2_distance.h>

#include "physics2d/physics_ids.h"
#include "physics2d/physics_world_ops.h"

namespace orrery {
namespace {

// NaN and both infinities fail std::isfinite, so none of them can reach Box2D as a material value.
// Zero passes.
bool NonNegative(float value) { return std::isfinite(value) && value >= 0.0f; }

// The first word is the low half: {1, 2} becomes 0x0000000200000001. PhysicsShape_GetDefinition
// splits the word the same way, so the two must change together. The widening comes before the
// shift because a 32-bit value cannot be shifted by 32.
uint64_t UserWord(const uint32_t (&words)[2]) { return uint64_t{words[0]} | (uint64_t{words[1]} << 32); }

// The library's fixture definition, false for values it refuses. Its
// filter has 16-bit categories: the low 16 bits of the script's words.
template <class Definition>
bool ToFixture(const Definition& d, b2FixtureDef* out) {
    // The four values are checked before out is written, so a refused definition leaves it
    // untouched. Shape and chain definitions both fit, as the template relies just on the member
    // names they share.
    if (!NonNegative(d.friction) || !NonNegative(d.restitution) || !NonNegative(d.restitutionThreshold) ||
        !NonNegative(d.density))
        return false;
    out->friction = d.friction;
    out->restitution = d.restitution;
    out->restitutionThreshold = d.restitutionThreshold;
    out->density = d.density;
    out->isSensor = d.sensor != 0;
    // A category word of 0x00010003 is cut to 0x0003, so a category above bit 15 has no effect; a
    // mask of 0xFFFFFFFF becomes 0xFFFF.
    out->filter.categoryBits = static_cast<uint16>(d.categoryBits);
    out->filter.maskBits = static_cast<uint16>(d.maskBits);
    out->filter.groupIndex = d.groupIndex;
    return true;
}

// Shared path of the five shape creators. Shape is deduced from the converter passed in, which
// also judges the geometry by answering false. The area holds 0 from the start, so a refusal
// returns the id of no shape.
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
    // The definition holds just a pointer to this local shape. Box2D clones a shape when it makes
    // a fixture, so the local need not outlive the creation call.
    fixture.shape = &shape;
    *area = PhysicsIds_CreateShape(body, fixture);
    // The script's word is kept by the identifier layer under the shape's id, where
    // PhysicsShape_GetUserWord finds it.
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
    // The new id is read back from the area, so the returned pointer is not needed. Box2D has no
    // capsule shape, which is why the ends and radius are recorded beside the fixture:
    // PhysicsShape_GetCapsule answers from that record.
    Create(area, body, geometry, definition, &Capsule2D_ToShape);
    PhysicsIds_SetShapeCapsule(*area, ToB2(geometry->a), ToB2(geometry->b), geometry->radius);
    return area;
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
    // The count test also turns away negative counts, so the conversion to size_t below cannot
    // produce a huge vector.
    if (geometry->points == nullptr || geometry->count < 4 || !ToFixture(d, &fixture)) {
        PhysicsOps_Refuse("The chain needs at least four points and usable material values; no chain was made.",
                          __FILE__, __LINE__);
        return area;
    }
    std::vector<b2Vec2> points(static_cast<size_t>(geometry->count));
    for (int32_t i = 0; i < geometry->count; ++i) points[i] = ToB2(geometry->points[i]);
    // The identifier layer refuses non-finite and too-close points.
    *area = PhysicsIds_CreateChain(body, points.data(), geometry->count, d.loop != 0, fixture);
    // Each segment gets the chain's whole user word, so a hit on one segment leads a script to the
    // same data as a hit on another.
    for (int32_t i = 0; i < PhysicsIds_ChainSegmentCount(*area); ++i)
        PhysicsIds_SetShapeScriptWord(PhysicsIds_ChainSegment(*area, i), UserWord(d.userData));
    if (*area == 0)
        PhysicsOps_Refuse("No chain was made: its body is not valid, its world is stepping, or its points are "
                          "not finite or lie too close together.",
                          __FILE__, __LINE__);
    return area;
}

namespace {

// Lookup shared by most readers. An id that names no fixture gives the fallback, and f is not run.
// R comes from the fallback alone, so its type matters: uint64_t{0} or 0u keeps a wide or unsigned
// result from passing through int.
template <class R, class F>
R ReadShape(uint64_t id, R fallback, F&& f) {
    b2Fixture* fixture = PhysicsIds_Shape(id);
    return fixture != nullptr ? f(fixture) : fallback;
}
// Gate for changes to a fixture. Box2D locks the world while it steps, contact callbacks included,
// and must not have its fixtures or bodies altered then. A change asked for at that time is
// dropped without a report and is not queued.
template <class F>
void ChangeShape(uint64_t id, F&& f) {
    b2Fixture* fixture = PhysicsIds_Shape(id);
    if (fixture != nullptr && !fixture->GetBody()->GetWorld()->IsLocked()) f(fixture);
}
Vector2f ToVector(b2Vec2 v) { return {v.x, v.y}; }

}  // namespace

float PhysicsShape_GetDensity(uint64_t id) { return ReadShape(id, 0.0f, [](b2Fixture* f) { return f->GetDensity(); }); }
void PhysicsShape_SetDensity(uint64_t id, float density, uint8_t updateMass) {
    // Checked ahead of the lookup, so an unusable density skips the mass update as well.
    if (!NonNegative(density)) return;
    ChangeShape(id, [&](b2Fixture* f) {
        // Box2D's SetDensity leaves the body's mass alone. With updateMass at 0 the body keeps its
        // old mass until ResetMassData runs, which lets a caller change several shapes and
        // recompute once at the end.
        f->SetDensity(density);
        if (updateMass != 0) f->GetBody()->ResetMassData();
    });
}
float PhysicsShape_GetFriction(uint64_t id) { return ReadShape(id, 0.0f, [](b2Fixture* f) { return f->GetFriction(); }); }
// Box2D mixes the friction of two shapes when their contact is made, so a contact that exists
// already keeps its old value.
void PhysicsShape_SetFriction(uint64_t id, float friction) {
    if (NonNegative(friction)) ChangeShape(id, [&](b2Fixture* f) { f->SetFriction(friction); });
}
float PhysicsShape_GetRestitution(uint64_t id) {
    return ReadShape(id, 0.0f, [](b2Fixture* f) { return f->GetRestitution(); });
}
void PhysicsShape_SetRestitution(uint64_t id, float restitution) {
    if (NonNegative(restitution)) ChangeShape(id, [&](b2Fixture* f) { f->SetRestitution(restitution); });
}
namespace {
// Edits a copy and hands it back through SetFilterData, because that call also marks the existing
// contacts for filtering again. The fields that change does not touch keep their values.
template <class F>
void ChangeFilter(uint64_t id, F&& change) {
    ChangeShape(id, [&](b2Fixture* f) {
        b2Filter filter = f->GetFilterData();
        change(filter);
        f->SetFilterData(filter);
    });
}
}  // namespace
void PhysicsShape_SetCategoryBits(uint64_t id, uint32_t bits) {
    ChangeFilter(id, [&](b2Filter& filter) { filter.categoryBits = static_cast<uint16>(bits); });
}
void PhysicsShape_SetMaskBits(uint64_t id, uint32_t bits) {
    ChangeFilter(id, [&](b2Filter& filter) { filter.maskBits = static_cast<uint16>(bits); });
}
void PhysicsShape_SetMaterial(uint64_t id, float friction, float restitution, float density, uint8_t updateMass) {
    ChangeShape(id, [&](b2Fixture* f) {
        // Each value is judged by itself, and an unusable one leaves its property as it was.
        // Friction 0.4, restitution -1 and density 2 change the friction and the density but not
        // the restitution.
        if (NonNegative(friction)) f->SetFriction(friction);
        if (NonNegative(restitution)) f->SetRestitution(restitution);
        if (NonNegative(density)) f->SetDensity(density);
        // Runs last so that the new density counts. It does not depend on the density having been
        // accepted.
        if (updateMass != 0) f->GetBody()->ResetMassData();
    });
}
float PhysicsShape_GetRestitutionThreshold(uint64_t id) {
    return ReadShape(id, 0.0f, [](b2Fixture* f) { return f->GetRestitutionThreshold(); });
}
void PhysicsShape_SetRestitutionThreshold(uint64_t id, float threshold) {
    if (NonNegative(threshold)) ChangeShape(id, [&](b2Fixture* f) { f->SetRestitutionThreshold(threshold); });
}
bool PhysicsShape_IsSensor(uint64_t id) { return ReadShape(id, false, [](b2Fixture* f) { return f->IsSensor(); }); }
void PhysicsShape_SetSensor(uint64_t id, uint8_t on) { ChangeShape(id, [&](b2Fixture* f) { f->SetSensor(on != 0); }); }
// The numbers are those of b2Shape::Type. An unknown id answers 0, which is also the value of
// e_circle, so 0 alone does not prove a circle.
int32_t PhysicsShape_GetType(uint64_t id) {
    return ReadShape(id, 0, [](b2Fixture* f) { return static_cast<int32_t>(f->GetType()); });
}
// A body id is found from a world key and the body pointer; the key is taken from the shape's own
// id.
uint64_t PhysicsShape_GetBody(uint64_t id) {
    return ReadShape(id, uint64_t{0},
                     [id](b2Fixture* f) { return PhysicsIds_BodyIdOf(PhysicsIds_WorldKeyOf(id), f->GetBody()); });
}
uint64_t PhysicsShape_GetChain(uint64_t id) { return PhysicsIds_ShapeChain(id); }
ShapeFilter2D* PhysicsShape_GetFilter(ShapeFilter2D* area, uint64_t id) {
    *area = ReadShape(id, ShapeFilter2D{}, [](b2Fixture* f) {
        const b2Filter& filter = f->GetFilterData();
        return ShapeFilter2D{filter.categoryBits, filter.maskBits, filter.groupIndex, 0};
    });
    return area;
}
void PhysicsShape_SetFilter(uint64_t id, const ShapeFilter2D* filter) {
    const ShapeFilter2D copy = *filter;
    ChangeShape(id, [&](b2Fixture* f) {
        // Starts from a fresh filter and sets its three fields, so nothing of the old one remains,
        // unlike the single-field setters built on ChangeFilter.
        b2Filter library;
        library.categoryBits = copy.categoryBits;
        library.maskBits = copy.maskBits;
        library.groupIndex = copy.groupIndex;
        f->SetFilterData(library);
    });
}
Circle2D* PhysicsShape_GetCircle(Circle2D* area, uint64_t id) {
    *area = ReadShape(id, Circle2D{}, [](b2Fixture* f) {
        // The type must be tested before the downcast. Another kind of shape gives the same zero
        // record as an unknown id.
        if (f->GetType() != b2Shape::e_circle) return Circle2D{};
        const auto* circle = static_cast<const b2CircleShape*>(f->GetShape());
        return Circle2D{ToVector(circle->m_p), circle->m_radius};
    });
    return area;
}
Segment2D* PhysicsShape_GetSegment(Segment2D* area, uint64_t id) {
    *area = ReadShape(id, Segment2D{}, [](b2Fixture* f) {
        if (f->GetType() != b2Shape::e_edge) return Segment2D{};
        const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
        // Both ends are in the body's frame, as Box2D stores them; the body's transform is not
        // applied.
        return Segment2D{ToVector(edge->m_vertex1), ToVector(edge->m_vertex2)};
    });
    return area;
}
Polygon2D* PhysicsShape_GetPolygon(Polygon2D* area, uint64_t id) {
    *area = ReadShape(id, Polygon2D{}, [](b2Fixture* f) {
        Polygon2D result{};
        if (f->GetType() != b2Shape::e_polygon) return result;
        const auto* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
        // The count never exceeds b2_maxPolygonVertices, so the record's arrays need room for that
        // many. Entries past the count stay zero.
        for (int32 i = 0; i < polygon->m_count; ++i) {
            result.vertices[i] = ToVector(polygon->m_vertices[i]);
            result.normals[i] = ToVector(polygon->m_normals[i]);
        }
        result.centroid = ToVector(polygon->m_centroid);
        result.radius = polygon->m_radius;
        result.count = polygon->m_count;
        return result;
    });
    return area;
}
Bounds2D* PhysicsShape_GetBounds(Bounds2D* area, uint64_t id) {
    *area = ReadShape(id, Bounds2D{}, [](b2Fixture* f) {
        b2AABB box;
        // Computed from the body's current transform, in world coordinates, and not read from the
        // broad phase, so the box lacks the margin that Box2D adds there. Child 0 alone is
        // measured; PhysicsShape_GetPose joins all children.
        f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
        return Bounds2D{ToVector(box.lowerBound), ToVector(box.upperBound)};
    });
    return area;
}
MassData2D* PhysicsShape_GetMassData(MassData2D* area, uint64_t id) {
    *area = ReadShape(id, MassData2D{}, [](b2Fixture* f) {
        b2MassData mass;
        f->GetMassData(&mass);
        // Box2D gives the inertia about the body's origin. Subtracting mass times the squared
        // distance of the centre moves it to the shape's own centre of mass: mass 2, centre (3, 0)
        // and inertia 20 give 20 - 2 * 9 = 2.
        return MassData2D{mass.mass, ToVector(mass.center), mass.I - mass.mass * b2Dot(mass.center, mass.center)};
    });
    return area;
}
bool PhysicsShape_TestPoint(uint64_t id, Vector2f point) {
    if (!Vector2f_IsValid(point)) return false;
    // The point is in world coordinates, since Box2D applies the body's transform itself. An edge
    // has no inside and answers false.
    return ReadShape(id, false, [&](b2Fixture* f) { return f->TestPoint(ToB2(point)); });
}
CastOutput2D* PhysicsShape_RayCast(CastOutput2D* area, uint64_t id, const RayCastInput2D* ray) {
    *area = {};
    const RayCastInput2D r = *ray;
    // A zero translation has no direction to cast along, so it counts as a miss, as non-finite
    // input does.
    if (!Vector2f_IsValid(r.origin) || !Vector2f_IsValid(r.translation) || !std::isfinite(r.maxFraction) ||
        (r.translation.x == 0.0f && r.translation.y == 0.0f))
        return area;
    *area = ReadShape(id, CastOutput2D{}, [&](b2Fixture* f) {
        b2RayCastInput input{ToB2(r.origin), ToB2(r.origin) + ToB2(r.translation), r.maxFraction};
        b2RayCastOutput output;
        CastOutput2D result{};
        if (!f->RayCast(&output, input, 0)) return result;
        // The fraction is measured along the whole translation, not along the part that
        // maxFraction allows. Origin (0, 0), translation (10, 0) and fraction 0.3 give the point
        // (3, 0).
        const b2Vec2 point = input.p1 + output.fraction * (input.p2 - input.p1);
        result = {ToVector(output.normal), ToVector(point), output.fraction, 0, 1, {}};
        return result;
    });
    return area;
}

Capsule2D* PhysicsShape_GetCapsule(Capsule2D* area, uint64_t id) {
    // Left unset here because they are read just when PhysicsIds_ShapeCapsule answers true;
    // otherwise the result is a zero capsule.
    b2Vec2 a, b;
    float radius;
    *area = PhysicsIds_ShapeCapsule(id, &a, &b, &radius) ? Capsule2D{ToVector(a), ToVector(b), radius} : Capsule2D{};
    return area;
}
ShapePose2D* PhysicsShape_GetPose(ShapePose2D* area, uint64_t id) {
    *area = ReadShape(id, ShapePose2D{}, [](b2Fixture* f) {
        const b2Transform& t = f->GetBody()->GetTransform();
        ShapePose2D pose{{ToVector(t.p), {t.q.c, t.q.s}}, {}};
        for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, t, child);
            const Bounds2D one{ToVector(box.lowerBound), ToVector(box.upperBound)};
            // The first child replaces the zero box instead of being joined to it. Joined, a shape
            // spanning (5, 5) to (6, 6) would report bounds reaching back to (0, 0).
            pose.bounds = child == 0 ? one : Bounds2D_Union(pose.bounds, one);
        }
        return pose;
    });
    return area;
}
float* PhysicsShape_GetArea(float* area, uint64_t id) {
    *area = ReadShape(id, 0.0f, [](b2Fixture* f) {
        b2MassData mass;
        // At a density of 1 the mass equals the area, whatever density the fixture has. An edge
        // gives 0.
        f->GetShape()->ComputeMass(&mass, 1.0f);
        return mass.mass;
    });
    return area;
}
// For a circle this is its true radius. For a polygon or an edge, m_radius is the margin around
// the outline, not a size.
float* PhysicsShape_GetRadius(float* area, uint64_t id) {
    *area = ReadShape(id, 0.0f, [](b2Fixture* f) { return f->GetShape()->m_radius; });
    return area;
}
ShapeSettings2D* PhysicsShape_GetSettings(ShapeSettings2D* area, uint64_t id) {
    // Each part does its own lookup, so an unknown id collects the fallback of each reader.
    ShapeSettings2D settings{};
    PhysicsShape_GetMaterialRecord(&settings.material, id);
    PhysicsShape_GetFilter(&settings.filter, id);
    settings.type = PhysicsShape_GetType(id);
    settings.childCount = ReadShape(id, 0, [](b2Fixture* f) { return static_cast<int32_t>(f->GetShape()->GetChildCount()); });
    *area = settings;
    return area;
}
void PhysicsShape_SetSettings(uint64_t id, const ShapeSettings2D* settings) {
    const ShapeSettings2D copy = *settings;
    // The type and the child count in the record are ignored, as they describe the shape and
    // cannot be set.
    PhysicsShape_SetMaterialRecord(id, &copy.material);
    PhysicsShape_SetFilter(id, &copy.filter);
}

ShapeMaterial2D* PhysicsShape_GetMaterialRecord(ShapeMaterial2D* area, uint64_t id) {
    *area = ReadShape(id, ShapeMaterial2D{}, [](b2Fixture* f) {
        return ShapeMaterial2D{f->GetFriction(),          f->GetRestitution(),
                               f->GetRestitutionThreshold(), f->GetDensity(),
                               f->IsSensor() ? kShapeMaterialSensor : 0u, 0u};
    });
    return area;
}
void PhysicsShape_SetMaterialRecord(uint64_t id, const ShapeMaterial2D* material) {
    const ShapeMaterial2D m = *material;
    ChangeShape(id, [&](b2Fixture* f) {
        if (NonNegative(m.friction)) f->SetFriction(m.friction);
        if (NonNegative(m.restitution)) f->SetRestitution(m.restitution);
        if (NonNegative(m.restitutionThreshold)) f->SetRestitutionThreshold(m.restitutionThreshold);
        if (NonNegative(m.density)) f->SetDensity(m.density);
        // The sensor flag is applied without a condition, unlike the floats above. A record with
        // its flags at 0 therefore turns a sensor into a solid shape, so start from
        // PhysicsShape_GetMaterialRecord to change a single value.
        f->SetSensor((m.flags & kShapeMaterialSensor) != 0);
    });
}
ShapeChainSegment2D* PhysicsShape_GetChainSegment(ShapeChainSegment2D* area, uint64_t id) {
    *area = ReadShape(id, ShapeChainSegment2D{}, [&](b2Fixture* f) {
        ShapeChainSegment2D result{};
        if (f->GetType() != b2Shape::e_edge) return result;
        const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
        result.segment = {{ToVector(edge->m_vertex1), ToVector(edge->m_vertex2)},
                          ToVector(edge->m_vertex0),
                          ToVector(edge->m_vertex3)};
        // Stays -1 when no segment of the chain carries this id. The search below costs one step
        // for each segment.
        result.index = -1;
        const uint64_t chain = PhysicsIds_ShapeChain(id);
        for (int32_t i = 0; i < PhysicsIds_ChainSegmentCount(chain); ++i)
            if (PhysicsIds_ChainSegment(chain, i) == id) result.index = i;
        return result;
    });
    return area;
}
ShapeDefinition2D* PhysicsShape_GetDefinition(ShapeDefinition2D* area, uint64_t id) {
    // Starting from the built-in defaults fills the fields that a fixture does not keep, such as
    // rollingResistance and tangentSpeed. An unknown id gets the defaults unchanged.
    ShapeDefinition2D d = ShapeDefinition2D_Default();
    if (b2Fixture* f = PhysicsIds_Shape(id)) {
        d.friction = f->GetFriction();
        d.restitution = f->GetRestitution();
        d.restitutionThreshold = f->GetRestitutionThreshold();
        d.density = f->GetDensity();
        const uint64_t word = PhysicsIds_ShapeScriptWord(id);
        d.userData[0] = static_cast<uint32_t>(word);
        d.userData[1] = static_cast<uint32_t>(word >> 32);
        const b2Filter& filter = f->GetFilterData();
        // These come from the 16-bit filter, so a shape made with category 0x00010003 reads back
        // as 0x0003.
        d.categoryBits = filter.categoryBits;
        d.maskBits = filter.maskBits;
        d.groupIndex = filter.groupIndex;
        d.sensor = f->IsSensor() ? 1 : 0;
    }
    *area = d;
    return area;
}
Bounds2D* PhysicsShape_GetChildBounds(Bounds2D* area, uint64_t id, int32_t child) {
    *area = ReadShape(id, Bounds2D{}, [&](b2Fixture* f) {
        // Box2D expects a valid child index and does not report a bad one, so the range is checked
        // here.
        if (child < 0 || child >= f->GetShape()->GetChildCount()) return Bounds2D{};
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), child);
        return Bounds2D{ToVector(box.lowerBound), ToVector(box.upperBound)};
    });
    return area;
}
Segment2D* PhysicsShape_GetEdge(Segment2D* area, uint64_t id, int32_t index) {
    *area = ReadShape(id, Segment2D{}, [&](b2Fixture* f) {
        // An edge shape counts as one edge with index 0. The nested call writes the same area,
        // which the outer assignment then fills with an equal value.
        if (f->GetType() == b2Shape::e_edge) return index == 0 ? *PhysicsShape_GetSegment(area, id) : Segment2D{};
        if (f->GetType() != b2Shape::e_polygon) return Segment2D{};
        const auto* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
        if (index < 0 || index >= polygon->m_count) return Segment2D{};
        // The remainder closes the outline: with 4 vertices, edge 3 runs from vertex 3 to vertex
        // 0. The points stay in the body's frame.
        return Segment2D{ToVector(polygon->m_vertices[index]),
                         ToVector(polygon->m_vertices[(index + 1) % polygon->m_count])};
    });
    return area;
}
Vector2f* PhysicsShape_GetClosestPoint(Vector2f* area, uint64_t id, const Vector2f* point) {
    *area = {0.0f, 0.0f};
    // Child 0 alone is examined, at the body's current transform. An unknown id leaves (0, 0),
    // which can also be a real answer.
    if (b2Fixture* f = PhysicsIds_Shape(id))
        LibraryShape_ClosestPoint(area, *f->GetShape(), 0, f->GetBody()->GetTransform(), point);
    return area;
}
CastOutput2D* PhysicsShape_ShapeCast(CastOutput2D* area, uint64_t id, const ShapeCastInput2D* cast) {
    *area = {};
    const ShapeCastInput2D copy = *cast;
    if (b2Fixture* f = PhysicsIds_Shape(id))
        LibraryShape_ShapeCast(area, *f->GetShape(), 0, f->GetBody()->GetTransform(), &copy);
    return area;
}
Bounds2D* PhysicsShape_ComputeBoundsAt(Bounds2D* area, uint64_t id, const Transform2D* transform, int32_t child,
                                       const float* margin, int32_t relative) {
    *area = {};
    const Transform2D t = *transform;
    b2Fixture* f = PhysicsIds_Shape(id);
    if (f == nullptr || !Transform2D_IsValid(&t) || child < 0 || child >= f->GetShape()->GetChildCount())
        return area;
    b2Transform at;
    at.p = ToB2(t.position);
    at.q.c = t.rotation.cosine;
    at.q.s = t.rotation.sine;
    // The given transform is applied first and the body's after it. With an unrotated body at (10,
    // 0), a relative position of (1, 0) places the shape at (11, 0). Otherwise the transform
    // replaces the body's.
    if (relative != 0) at = b2Mul(f->GetBody()->GetTransform(), at);
    b2AABB box;
    f->GetShape()->ComputeAABB(&box, at, child);
    // A null, negative or non-finite margin counts as 0. A margin of 0.5 turns a box from (1, 1)
    // to (2, 3) into one from (0.5, 0.5) to (2.5, 3.5).
    const float grow = margin != nullptr && NonNegative(*margin) ? *margin : 0.0f;
    *area = {{box.lowerBound.x - grow, box.lowerBound.y - grow}, {box.upperBound.x + grow, box.upperBound.y + grow}};
    // Finite inputs can still overflow when added up, so the finished box is tested too and
    // cleared if it fails.
    if (!Bounds2D_IsValid(area)) *area = {};
    return area;
}

int32_t PhysicsShape_GetChildCount(uint64_t id) {
    return ReadShape(id, 0, [](b2Fixture* f) { return static_cast<int32_t>(f->GetShape()->GetChildCount()); });
}
uint64_t PhysicsShape_GetUserWord(uint64_t id) { return PhysicsIds_ShapeScriptWord(id); }
// Goes straight to the identifier layer, not through ChangeShape, so the check for a locked world
// is not made here.
void PhysicsShape_SetUserWord(uint64_t id, uint64_t word) { PhysicsIds_SetShapeScriptWord(id, word); }
uint32_t PhysicsShape_GetCategoryBits(uint64_t id) {
    return ReadShape(id, 0u, [](b2Fixture* f) { return static_cast<uint32_t>(f->GetFilterData().categoryBits); });
}
uint32_t PhysicsShape_GetMaskBits(uint64_t id) {
    return ReadShape(id, 0u, [](b2Fixture* f) { return static_cast<uint32_t>(f->GetFilterData().maskBits); });
}
int32_t PhysicsShape_GetGroupIndex(uint64_t id) {
    return ReadShape(id, 0, [](b2Fixture* f) { return static_cast<int32_t>(f->GetFilterData().groupIndex); });
}
void PhysicsShape_SetGroupIndex(uint64_t id, int32_t group) {
    // The narrowing cast would wrap a larger number and could flip its sign: 40000 would become
    // -25536, turning a group that collides into one that does not.
    if (group < INT16_MIN || group > INT16_MAX) return;
    ChangeFilter(id, [group](b2Filter& filter) { filter.groupIndex = static_cast<int16>(group); });
}
float PhysicsShape_GetMass(uint64_t id) {
    MassData2D mass;
    // The local needs no starting value, as PhysicsShape_GetMassData writes it for an unknown id
    // too, giving a mass of 0 in that case.
    return PhysicsShape_GetMassData(&mass, id)->mass;
}
float PhysicsShape_GetRotationalInertia(uint64_t id) {
    MassData2D mass;
    return PhysicsShape_GetMassData(&mass, id)->rotationalInertia;
}
// An unknown id answers 0, which is also the value of b2_staticBody.
int32_t PhysicsShape_GetBodyType(uint64_t id) {
    return ReadShape(id, 0, [](b2Fixture* f) { return static_cast<int32_t>(f->GetBody()->GetType()); });
}
uint32_t PhysicsShape_GetWorld(uint64_t id) { return PhysicsIds_ShapeIsValid(id) ? PhysicsIds_WorldKeyOf(id) : 0; }

namespace {
// f(contact, the fixture across it) for each touching contact of the shape,
// until f answers true.
template <class F>
void ForTouchingShape(b2Fixture* fixture, F&& f) {
    // Box2D keeps contacts by body, so this list also holds those of the body's other fixtures,
    // and the test below must pick out this one's.
    for (b2ContactEdge* e = fixture->GetBody()->GetContactList(); e != nullptr; e = e->next) {
        b2Contact* c = e->contact;
        // A contact exists as soon as the broad-phase boxes overlap; IsTouching tells whether the
        // shapes really meet. Sensor overlaps count as touching.
        if (!c->IsTouching() || (c->GetFixtureA() != fixture && c->GetFixtureB() != fixture)) continue;
        if (f(c, c->GetFixtureA() == fixture ? c->GetFixtureB() : c->GetFixtureA())) return;
    }
}
}  // namespace

bool PhysicsShape_IsTouching(uint64_t id, uint64_t other) {
    const b2Fixture* o = PhysicsIds_Shape(other);
    return o != nullptr && ReadShape(id, false, [o](b2Fixture* f) {
               bool touching = false;
               ForTouchingShape(f, [&](b2Contact*, b2Fixture* across) {
                   // Overwritten at each contact, yet right at the end: a match stops the walk,
                   // and without one the last value is false.
                   touching = across == o;
                   return touching;
               });
               return touching;
           });
}
// Counts contacts and not distinct shapes: a neighbour with several children can be counted more
// than once.
int32_t PhysicsShape_GetContactCount(uint64_t id) {
    return ReadShape(id, 0, [](b2Fixture* f) {
        int32_t n = 0;
        ForTouchingShape(f, [&n](b2Contact*, b2Fixture*) {
            ++n;
            return false;
        });
        return n;
    });
}
int32_t PhysicsShape_GetContactPointCount(uint64_t id) {
    return ReadShape(id, 0, [](b2Fixture* f) {
        int32_t n = 0;
        ForTouchingShape(f, [&n](b2Contact* c, b2Fixture*) {
            // A manifold holds up to two points, so a box resting flat on the ground usually adds
            // 2. A sensor contact adds none.
            n += c->GetManifold()->pointCount;
            return false;
        });
        return n;
    });
}
uint64_t PhysicsShape_GetTouchingShape(uint64_t id, int32_t index) {
    return ReadShape(id, uint64_t{0}, [&](b2Fixture* f) {
        uint64_t found = 0;
        int32_t i = 0;
        ForTouchingShape(f, [&](b2Contact*, b2Fixture* across) {
            // Walks the contacts in the order PhysicsShape_GetContactCount counts them, so valid
            // indexes run from 0 to that count less one; others give 0. The order can change with
            // a step, so an index should not be kept across one.
            if (i++ != index) return false;
            found = PhysicsIds_ShapeIdOf(PhysicsIds_WorldKeyOf(id), across);
            return true;
        });
        return found;
    });
}
int32_t PhysicsShape_GetVertexCount(uint64_t id) {
    return ReadShape(id, 0, [](b2Fixture* f) {
        switch (f->GetType()) {
            case b2Shape::e_polygon: return static_cast<int32_t>(static_cast<const b2PolygonShape*>(f->GetShape())->m_count);
            // An edge reports its two ends but not the neighbouring vertices it may store. Circles
            // fall to the default and have none.
            case b2Shape::e_edge: return 2;
            default: return 0;
        }
    });
}
float PhysicsShape_GetPerimeter(uint64_t id) {
    return ReadShape(id, 0.0f, [](b2Fixture* f) {
        switch (f->GetType()) {
            case b2Shape::e_circle: return 2.0f * b2_pi * f->GetShape()->m_radius;
            case b2Shape::e_edge: {
                const auto* e = static_cast<const b2EdgeShape*>(f->GetShape());
                return b2Distance(e->m_vertex1, e->m_vertex2);
            }
            case b2Shape::e_polygon: {
                const auto* p = static_cast<const b2PolygonShape*>(f->GetShape());
                float length = 0.0f;
                // The remainder adds the closing side: a 2 by 1 box gives 2 + 1 + 2 + 1 = 6. The
                // polygon's radius is left out.
                for (int32 i = 0; i < p->m_count; ++i) length += b2Distance(p->m_vertices[i], p->m_vertices[(i + 1) % p->m_count]);
                return length;
            }
            default: return 0.0f;
        }
    });
}
int32_t PhysicsShape_GetIndexOnBody(uint64_t id) {
    return ReadShape(id, -1, [](b2Fixture* f) {
        int32_t i = 0;
        // Box2D puts a new fixture at the head of this list, so the newest shape has index 0 and
        // the older ones move up by one.
        for (b2Fixture* g = f->GetBody()->GetFixtureList(); g != nullptr; g = g->GetNext(), ++i)
            if (g == f) return i;
        return -1;
    });
}
int32_t PhysicsShape_GetChainIndex(uint64_t id) {
    const uint64_t chain = PhysicsIds_ShapeChain(id);
    for (int32_t i = 0; i < PhysicsIds_ChainSegmentCount(chain); ++i)
        if (PhysicsIds_ChainSegment(chain, i) == id) return i;
    return -1;
}
bool PhysicsShape_ShouldCollide(uint64_t id, uint64_t other) {
    const b2Fixture* a = PhysicsIds_Shape(id);
    const b2Fixture* b = PhysicsIds_Shape(other);
    if (a == nullptr || b == nullptr) return false;
    const b2Filter& fa = a->GetFilterData();
    const b2Filter& fb = b->GetFilterData();
    // A shared non-zero group settles the matter before any mask is read: positive collides,
    // negative does not.
    if (fa.groupIndex == fb.groupIndex && fa.groupIndex != 0) return fa.groupIndex > 0;
    // Both sides must agree. Category 1 with mask 2 accepts category 2, but if that shape's mask
    // is 4 it refuses category 1, and the answer is false. Joints and body types are not
    // considered here.
    return (fa.maskBits & fb.categoryBits) != 0 && (fa.categoryBits & fb.maskBits) != 0;
}
float PhysicsShape_GetDistanceTo(uint64_t id, uint64_t other) {
    const b2Fixture* a = PhysicsIds_Shape(id);
    const b2Fixture* b = PhysicsIds_Shape(other);
    if (a == nullptr || b == nullptr) return -1.0f;
    float best = -1.0f;
    for (int32 i = 0; i < a->GetShape()->GetChildCount(); ++i)
        for (int32 j = 0; j < b->GetShape()->GetChildCount(); ++j) {
            b2DistanceInput input;
            input.proxyA.Set(a->GetShape(), i);
            input.proxyB.Set(b->GetShape(), j);
            input.transformA = a->GetBody()->GetTransform();
            input.transformB = b->GetBody()->GetTransform();
            // Takes the shapes' radii into account, so circles are measured from their rims and
            // not from their centres.
            input.useRadii = true;
            b2SimplexCache cache;
            // An empty cache makes the distance search start afresh; without this it would read
            // indices that were never set.
            cache.count = 0;
            b2DistanceOutput output;
            b2Distance(&output, &cache, &input);
            // Box2D's distance is never below 0, and overlapping shapes give 0, so a negative best
            // can mean just that no pair has been measured yet.
            if (best < 0.0f || output.distance < best) best = output.distance;
        }
    return best;
}
// Marks the existing contacts for another filter test, which takes place when the world next
// updates its contacts.
void PhysicsShape_Refilter(uint64_t id) { ChangeShape(id, [](b2Fixture* f) { f->Refilter(); }); }
void PhysicsShape_WakeBody(uint64_t id) { ChangeShape(id, [](b2Fixture* f) { f->GetBody()->SetAwake(true); }); }
void PhysicsShape_SetCollideWithGroup(uint64_t id, uint8_t on) {
    ChangeFilter(id, [on](b2Filter& filter) {
        // Widened to int before std::abs, then brought back into 16 bits. Group -3 becomes 3 when
        // on and stays -3 when off; group 0 stays 0, so a shape without a group is unaffected.
        const int16 magnitude = static_cast<int16>(std::abs(static_cast<int32_t>(filter.groupIndex)) & 0x7FFF);
        filter.groupIndex = static_cast<int16>(on != 0 ? magnitude : -magnitude);
    });
}
void PhysicsShape_SetCollidesWithEverything(uint64_t id, uint8_t on) {
    // 0xFFFF covers all sixteen categories. The other shape's mask still has its say, and a shared
    // non-zero group overrides both.
    ChangeFilter(id, [on](b2Filter& filter) { filter.maskBits = on != 0 ? 0xFFFF : 0; });
}
// This and the next three setters act on the whole body, so its other shapes are affected too.
void PhysicsShape_SetBodyAwake(uint64_t id, uint8_t on) { ChangeShape(id, [on](b2Fixture* f) { f->GetBody()->SetAwake(on != 0); }); }
void PhysicsShape_SetBodyBullet(uint64_t id, uint8_t on) { ChangeShape(id, [on](b2Fixture* f) { f->GetBody()->SetBullet(on != 0); }); }
void PhysicsShape_SetBodyFixedRotation(uint64_t id, uint8_t on) {
    ChangeShape(id, [on](b2Fixture* f) { f->GetBody()->SetFixedRotation(on != 0); });
}
void PhysicsShape_SetBodyEnabled(uint64_t id, uint8_t on) {
    // Disabling takes the body's shapes out of the broad phase and destroys their contacts;
    // enabling puts the shapes back.
    ChangeShape(id, [on](b2Fixture* f) { f->GetBody()->SetEnabled(on != 0); });
}
void PhysicsShape_SetCircleRadius(uint64_t id, float radius, uint8_t updateMass) {
    if (!std::isfinite(radius) || !(radius > 0.0f)) return;
    ChangeShape(id, [=](b2Fixture* f) {
        if (f->GetType() != b2Shape::e_circle) return;
        f->GetShape()->m_radius = radius;
        // Setting the body where it stands moves the shape's bounds in the
        // broad phase.
        b2Body* body = f->GetBody();
        body->SetTransform(body->GetPosition(), body->GetAngle());
        // Mass follows the area, so doubling the radius gives four times this shape's mass. With
        // updateMass at 0 the body keeps the mass it had.
        if (updateMass != 0) body->ResetMassData();
    });
}
Vector2f* PhysicsShape_GetLocalCentroid(Vector2f* area, uint64_t id) {
    MassData2D mass;
    *area = PhysicsShape_GetMassData(&mass, id)->center;
    return area;
}
Vector2f* PhysicsShape_GetCentroid(Vector2f* area, uint64_t id) {
    *area = ReadShape(id, Vector2f{0.0f, 0.0f}, [](b2Fixture* f) {
        b2MassData mass;
        // The centre does not depend on the density, so 1 serves even for a fixture whose own
        // density is 0.
        f->GetShape()->ComputeMass(&mass, 1.0f);
        return ToVector(b2Mul(f->GetBody()->GetTransform(), mass.center));
    });
    return area;
}
Vector2f* PhysicsShape_GetVelocity(Vector2f* area, uint64_t id) {
    *area = ReadShape(id, Vector2f{0.0f, 0.0f}, [](b2Fixture* f) {
        b2MassData mass;
        f->GetShape()->ComputeMass(&mass, 1.0f);
        // Adds the part that comes from spinning. A body moving at (1, 0) and turning at 2 radians
        // a second, with the centroid at (0, 1) from its centre of mass, gives (1 - 2, 0) = (-1,
        // 0).
        return ToVector(f->GetBody()->GetLinearVelocityFromLocalPoint(mass.center));
    });
    return area;
}

int32_t PhysicsChain_GetSegmentCount(uint64_t chain) { return PhysicsIds_ChainSegmentCount(chain); }
uint64_t PhysicsChain_GetSegment(uint64_t chain, int32_t index) { return PhysicsIds_ChainSegment(chain, index); }
// All segments of a chain are made on one body, so the first one can answer.
uint64_t PhysicsChain_GetBody(uint64_t chain) { return PhysicsShape_GetBody(PhysicsIds_ChainSegment(chain, 0)); }
uint32_t PhysicsChain_GetWorld(uint64_t chain) { return PhysicsIds_ChainIsValid(chain) ? PhysicsIds_WorldKeyOf(chain) : 0; }
// The segments share their material: the first one answers for the chain.
float PhysicsChain_GetFriction(uint64_t chain) { return PhysicsShape_GetFriction(PhysicsIds_ChainSegment(chain, 0)); }
void PhysicsChain_SetFriction(uint64_t chain, float friction) {
    // The segments are separate fixtures and must each be set, or the first one's answer would no
    // longer hold for the chain.
    for (int32_t i = 0; i < PhysicsIds_ChainSegmentCount(chain); ++i)
        PhysicsShape_SetFriction(PhysicsIds_ChainSegment(chain, i), friction);
}
float PhysicsChain_GetRestitution(uint64_t chain) {
    return PhysicsShape_GetRestitution(PhysicsIds_ChainSegment(chain, 0));
}
void PhysicsChain_SetRestitution(uint64_t chain, float restitution) {
    for (int32_t i = 0; i < PhysicsIds_ChainSegmentCount(chain); ++i)
        PhysicsShape_SetRestitution(PhysicsIds_ChainSegment(chain, i), restitution);
}
Bounds2D* PhysicsChain_GetBounds(Bounds2D* area, uint64_t chain) {
    Bounds2D all{};
    for (int32_t i = 0; i < PhysicsIds_ChainSegmentCount(chain); ++i) {
        Bounds2D one;
        PhysicsShape_GetBounds(&one, PhysicsIds_ChainSegment(chain, i));
        // The first box is taken as it is, so the zero start value does not pull the origin into
        // the bounds. A chain without segments keeps the zero box.
        all = i == 0 ? one : Bounds2D_Union(all, one);
    }
    *area = all;
    return area;
}
int32_t PhysicsChain_FindNearestSegment(uint64_t chain, Vector2f point) {
    if (!Vector2f_IsValid(point)) return -1;
    int32_t nearest = -1;
    float best = 0.0f;
    for (int32_t i = 0; i < PhysicsIds_ChainSegmentCount(chain); ++i) {
        Vector2f on;
        PhysicsShape_GetClosestPoint(&on, PhysicsIds_ChainSegment(chain, i), &point);
        const float dx = on.x - point.x, dy = on.y - point.y;
        const float distance = dx * dx + dy * dy;
        // Squared distances order the same way as real ones, so no root is needed. The strict
        // comparison keeps the lower index on a tie: a point nearest to the corner shared by
        // segments 2 and 3 answers 2.
        if (nearest < 0 || distance < best) {
            nearest = i;
            best = distance;
        }
    }
    return nearest;
}
Bounds2D* PhysicsChain_GetSegmentBounds(Bounds2D* area, uint64_t chain, int32_t segment) {
    return PhysicsShape_GetBounds(area, PhysicsIds_ChainSegment(chain, segment));
}
namespace {
// The nearest hit of castOne(output, segment shape) over the chain's
// segments, its iterations word holding the segment's index.
template <class CastOne>
CastOutput2D* FirstSegmentHit(CastOutput2D* area, uint64_t chain, CastOne&& castOne) {
    CastOutput2D best{};
    for (int32_t i = 0; i < PhysicsIds_ChainSegmentCount(chain); ++i) {
        CastOutput2D one;
        castOne(&one, PhysicsIds_ChainSegment(chain, i));
        // The first hit is taken whatever its fraction, later ones just when strictly nearer.
        // Fractions 0.7, 0.4 and 0.4 leave segment 1 as the winner.
        if (one.hit == 0 || (best.hit != 0 && one.fraction >= best.fraction)) continue;
        best = one;
        // Replaces what the single cast stored there, so a caller must not read this word as an
        // iteration count.
        best.iterations = i;
    }
    *area = best;
    return area;
}
}  // namespace

CastOutput2D* PhysicsChain_RayCast(CastOutput2D* area, uint64_t chain, const Vector2f* origin,
                                   const Vector2f* translation) {
    // A limit of 1 lets the ray run exactly the length of the translation.
    const RayCastInput2D ray{*origin, *translation, 1.0f};
    return FirstSegmentHit(area, chain,
                           [&ray](CastOutput2D* out, uint64_t segment) { PhysicsShape_RayCast(out, segment, &ray); });
}
Vector2f* PhysicsChain_FirstContact(Vector2f* area, uint64_t chain, const Vector2f* from, const Vector2f* to) {
    const Vector2f a = *from, b = *to;
    const Vector2f translation{b.x - a.x, b.y - a.y};
    CastOutput2D hit;
    // A miss gives the end point itself, and so does a path of no length, which the ray cast
    // refuses. From (0, 5) to (0, -5), a hit at fraction 0.5 gives (0, 0).
    PhysicsChain_RayCast(&hit, chain, &a, &translation);
    *area = hit.hit != 0 ? hit.point : b;
    return area;
}
void PhysicsChain_Destroy(uint64_t chain) { PhysicsIds_DestroyChain(chain); }
float PhysicsChain_GetRestitutionThreshold(uint64_t chain) {
    return PhysicsShape_GetRestitutionThreshold(PhysicsIds_ChainSegment(chain, 0));
}
void PhysicsChain_SetRestitutionThreshold(uint64_t chain, float threshold) {
    for (int32_t i = 0; i < PhysicsIds_ChainSegmentCount(chain); ++i)
        PhysicsShape_SetRestitutionThreshold(PhysicsIds_ChainSegment(chain, i), threshold);
}
float* PhysicsChain_GetLength(float* area, uint64_t chain) {
    float length = 0.0f;
    for (int32_t i = 0; i < PhysicsIds_ChainSegmentCount(chain); ++i) {
        Segment2D s;
        PhysicsShape_GetSegment(&s, PhysicsIds_ChainSegment(chain, i));
        // The ends are in the body's frame, which does no harm here: moving and turning a body
        // does not change lengths.
        length += std::hypot(s.point2.x - s.point1.x, s.point2.y - s.point1.y);
    }
    *area = length;
    return area;
}
Vector2f* PhysicsChain_GetStartPoint(Vector2f* area, uint64_t chain) {
    const uint64_t first = PhysicsIds_ChainSegment(chain, 0);
    *area = ReadShape(first, Vector2f{0.0f, 0.0f}, [](b2Fixture* f) {
        // The cast has no type test before it and relies on chain segments being edge shapes. The
        // transform then takes the vertex from the body's frame to the world.
        const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
        return ToVector(b2Mul(f->GetBody()->GetTransform(), edge->m_vertex1));
    });
    return area;
}
CastOutput2D* PhysicsChain_CircleCast(CastOutput2D* area, uint64_t chain, const Circle2D* circle,
                                      const Vector2f* translation) {
    ShapeCastInput2D cast{};
    // A circle is passed as a single point with a radius around it, which is enough for the
    // general shape cast.
    cast.points[0] = circle->center;
    cast.count = 1;
    cast.radius = circle->radius;
    cast.translation = *translation;
    cast.maxFraction = 1.0f;
    return FirstSegmentHit(area, chain,
                           [&cast](CastOutput2D* out, uint64_t segment) { PhysicsShape_ShapeCast(out, segment, &cast); });
}
ChainSettings2D* PhysicsChain_GetSettings(ChainSettings2D* area, uint64_t chain) {
    ChainSettings2D settings{};
    // The material and the filter are read from the first segment, which speaks for the rest as
    // long as they are changed together.
    const uint64_t first = PhysicsIds_ChainSegment(chain, 0);
    PhysicsShape_GetMaterialRecord(&settings.material, first);
    PhysicsShape_GetFilter(&settings.filter, first);
    settings.segmentCount = PhysicsIds_ChainSegmentCount(chain);
    *area = settings;
    return area;
}
void PhysicsChain_SetSettings(uint64_t chain, const ChainSettings2D* settings) {
    const ChainSettings2D copy = *settings;
    // Material and filter go to each segment in turn. The record's segment count is not used, so
    // it cannot resize the chain.
    for (int32_t i = 0; i < PhysicsIds_ChainSegmentCount(chain); ++i) {
        const uint64_t segment = PhysicsIds_ChainSegment(chain, i);
        PhysicsShape_SetMaterialRecord(segment, &copy.material);
        PhysicsShape_SetFilter(segment, &copy.filter);
    }
}

}  // namespace orrery
