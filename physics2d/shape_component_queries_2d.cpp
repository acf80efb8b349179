/*
 * Answers sweeps, rays and shape listings for a 2D shape component by gathering a start transform
 * or origin, a simulation space and a filter, then passing them to the space-level queries. Sweeps
 * start from the transform of the body that holds the shapes, while rays start from the owner's
 * transform and the component's offset, so the two can begin at different places. Bounds and shape
 * records are read straight from the Box2D fixtures. Four further operations go through a
 * replaceable hook slot whose defaults give empty results.
 */
#include "physics2d/shape_component_queries_2d.h"

#include <algorithm>
#include <cstring>

#include <box2d/box2d.h>

#include "math/transform_component.h"
#include "objects/entities/game_entity.h"
#include "physics2d/contact_queries_2d.h"
#include "physics2d/shape_component_2d.h"

namespace orrery {
namespace {

// Takes the body of the first shape to stand for the whole component, and reads data[0] unchecked,
// so callers must have passed HasShapes first.
b2Transform BodyTransformOf(const ShapeComponent2D* component) {
    return component->shapes.data[0]->GetBody()->GetTransform();
}

bool HasShapes(const ShapeComponent2D* component) {
    return component != nullptr && component->shapes.count != 0;
}

int32_t NoQuery(const ShapeComponent2D*, const b2Vec2*, float, int32_t, float, const QueryFilter2D*, bool, bool,
                LabeledArray<CastHit2D>*) {
    return 0;
}
// Hands back the caller's scratch record, zeroed, so the result can be read without a null test;
// the elements list is left as it was.
ShapeRecord24_2D* NoCompute(const ShapeComponent2D*, ShapeRecord24_2D* scratch, LabeledArray<ShapeRecord24_2D>*,
                            bool, bool) {
    *scratch = {};
    return scratch;
}
void NoRecord24(const ShapeComponent2D*, ShapeRecord24_2D* out) { *out = {}; }
ShapeLookupEntry2D* NoLookup(const ShapeComponent2D*, void*, bool, bool, bool) { return nullptr; }

}  // namespace

// The inline wrappers call through these pointers without testing them, and a default-constructed
// ShapeQuerySteps2DHooks holds four nulls, so a set installed here needs each field filled. The
// defaults are given by position and must follow the field order query, compute, readRecord24,
// lookup.
ORRERY_HOOK_SLOT(ShapeQuerySteps2DHooks, ShapeComponent2D_QuerySteps, ShapeQuerySteps2D,
                 ORRERY_HOOK_FIELD(ShapeQuerySteps2DHooks, query),
                 ORRERY_HOOK_FIELD(ShapeQuerySteps2DHooks, compute),
                 ORRERY_HOOK_FIELD(ShapeQuerySteps2DHooks, readRecord24),
                 ORRERY_HOOK_FIELD(ShapeQuerySteps2DHooks, lookup))
ShapeQuerySteps2DHooks ShapeQuerySteps2D_Defaults() { return {&NoQuery, &NoCompute, &NoRecord24, &NoLookup}; }

int32_t ShapeComponent2D_CastToBuffer(const ShapeComponent2D* c, const b2Vec2* direction, float distance,
                                      const QueryFilter2D* filter, bool flag1, bool flag2, CastHit2D* elements,
                                      int32_t length) {
    if (elements == nullptr || length <= 0 || !HasShapes(c)) return 0;
    SimSpace2D* space = Contacts2D_SpaceOfShape(c);
    if (space == nullptr) return 0;
    const b2Transform transform = BodyTransformOf(c);
    return ShapeComponent2D_CastInSpaceLimited(space, &transform, c, direction, distance, filter, flag1, flag2,
                                               elements, length);
}

int32_t ShapeComponent2D_CastFilteredToList(const ShapeComponent2D* c, const b2Vec2* direction, float distance,
                                            const QueryFilter2D* filter, LabeledArray<CastHit2D>* hits, bool flag1,
                                            bool flag2) {
    if (!HasShapes(c)) return 0;
    const b2Transform transform = BodyTransformOf(c);
    return ShapeComponent2D_CastInSpace(Contacts2D_SpaceOfShape(c), &transform, c, direction, distance, filter,
                                        flag1, flag2, hits);
}

int32_t ShapeComponent2D_CastToList(const ShapeComponent2D* c, const b2Vec2* direction, float distance,
                                    bool flag1, bool flag2, LabeledArray<CastHit2D>* hits) {
    // Checked before the filter is derived, so that a null component returns 0 without being
    // passed on.
    if (!HasShapes(c)) return 0;
    const QueryFilter2D filter = ShapeComponent2D_DefaultFilter(c);
    return ShapeComponent2D_CastFilteredToList(c, direction, distance, &filter, hits, flag1, flag2);
}

b2Vec2 ShapeComponent2D_RayOrigin(const ShapeComponent2D* c) {
    TransformComponent* transform = c->owner != nullptr ? GameEntity_TransformComponent(c->owner) : nullptr;
    // The offset is a point in the owner's local space with z 0, and the z of the transformed
    // point is dropped.
    const Vector3f local{c->offset.x, c->offset.y, 0.0f};
    Vector3f world = local;
    if (transform != nullptr) TransformComponent_TransformPoint(&world, &transform->transform, &local);
    return {world.x, world.y};
}

int32_t ShapeComponent2D_RayToBuffer(const ShapeComponent2D* c, const b2Vec2* direction, float distance,
                                     const QueryFilter2D* filter, CastHit2D* elements, int32_t length) {
    if (c == nullptr || elements == nullptr || length <= 0) return 0;
    SimSpace2D* space = Contacts2D_SpaceOfShape(c);
    if (space == nullptr) return 0;
    const b2Vec2 origin = ShapeComponent2D_RayOrigin(c);
    return SimSpace2D_RayQueryLimited(space, &origin, direction, distance, filter, c, true, elements, length);
}

int32_t ShapeComponent2D_RayToList(const ShapeComponent2D* c, const b2Vec2* direction, float distance,
                                   const QueryFilter2D* filter, LabeledArray<CastHit2D>* hits) {
    if (c == nullptr) return 0;
    SimSpace2D* space = Contacts2D_SpaceOfShape(c);
    if (space == nullptr) return 0;
    const b2Vec2 origin = ShapeComponent2D_RayOrigin(c);
    return SimSpace2D_RayQueryAll(space, &origin, direction, distance, filter, c, true, hits);
}

void ShapeComponent2D_ReadRecord64Engine(const ShapeComponent2D* c, ShapeRecord64_2D* out) {
    *out = {};
    out->offsetX = c->offset.x;
    out->offsetY = c->offset.y;
    out->shapeCount = static_cast<int32_t>(c->shapes.count);
    // The first box is copied, not merged with the zeroed record: starting from 0 would stretch
    // the bounds to the world origin, so a shape spanning x 3 to 4 would report lowerX 0.
    bool first = true;
    for (const b2Fixture* fixture : c->shapes) {
        const b2Shape* shape = fixture->GetShape();
        const b2Transform transform = fixture->GetBody()->GetTransform();
        // A chain has one child per edge and the other Box2D shape types have one, so childCount
        // can exceed shapeCount.
        for (int32 child = 0; child < shape->GetChildCount(); ++child) {
            b2AABB box;
            shape->ComputeAABB(&box, transform, child);
            if (first) {
                out->lowerX = box.lowerBound.x;
                out->lowerY = box.lowerBound.y;
                out->upperX = box.upperBound.x;
                out->upperY = box.upperBound.y;
                first = false;
            } else {
                out->lowerX = std::min(out->lowerX, box.lowerBound.x);
                out->lowerY = std::min(out->lowerY, box.lowerBound.y);
                out->upperX = std::max(out->upperX, box.upperBound.x);
                out->upperY = std::max(out->upperY, box.upperBound.y);
            }
            ++out->childCount;
        }
    }
}

int32_t ShapeComponent2D_ReadShapesEngine(const ShapeComponent2D* c, LabeledArray<ShapeRecord2D>* shapes,
                                          LabeledArray<b2Vec2>* points, int32_t first, int32_t most) {
    // Clamped before the cast to unsigned below, where -1 would turn into a huge index and nothing
    // would be read.
    if (first < 0) first = 0;
    int32_t added = 0;
    for (uint64_t i = static_cast<uint64_t>(first); i < c->shapes.count; ++i) {
        if (most > 0 && added == most) break;
        const b2Shape* shape = c->shapes.data[i]->GetShape();
        ShapeRecord2D record{};
        record.radius = shape->m_radius;
        // Indexes the caller's list as it stands now, including points from earlier calls: with 4
        // points already there, a box gets firstPoint 4 and pointCount 4. A circle pushes no
        // points and keeps pointCount 0.
        record.firstPoint = static_cast<int32_t>(points->count);
        const auto push = [&](const b2Vec2& p) {
            LabeledArray_PushBack(*points, p);
            ++record.pointCount;
        };
        switch (shape->GetType()) {
            case b2Shape::e_circle: {
                const auto* circle = static_cast<const b2CircleShape*>(shape);
                record.kind = 0;
                record.centerX = circle->m_p.x;
                record.centerY = circle->m_p.y;
                break;
            }
            case b2Shape::e_polygon: {
                const auto* polygon = static_cast<const b2PolygonShape*>(shape);
                record.kind = 3;
                for (int32 k = 0; k < polygon->m_count; ++k) push(polygon->m_vertices[k]);
                break;
            }
            case b2Shape::e_edge: {
                const auto* edge = static_cast<const b2EdgeShape*>(shape);
                record.kind = 3;
                push(edge->m_vertex1);
                push(edge->m_vertex2);
                break;
            }
            case b2Shape::e_chain: {
                const auto* chain = static_cast<const b2ChainShape*>(shape);
                record.kind = 3;
                for (int32 k = 0; k < chain->m_count; ++k) push(chain->m_vertices[k]);
                break;
            }
            default:
                // Goes on with the next fixture, so a type not listed is neither appended nor
                // counted towards most.
                continue;
        }
        LabeledArray_PushBack(*shapes, record);
        ++added;
    }
    return added;
}

BodyComponent2D* ShapeComponent2D_FindBodyEngine(const ShapeComponent2D* c, bool flag) {
    // The body found through the component itself wins. Otherwise, and only with flag set, the
    // owner's components are walked in order and the first BodyComponent2D among them is returned.
    if (BodyComponent2D* body = ShapeComponent2D_BodyComponent(c); body != nullptr) return body;
    if (!flag || c->owner == nullptr) return nullptr;
    for (const ComponentEntry& entry : c->owner->components) {
        if (auto* body = dynamic_cast<BodyComponent2D*>(entry.component); body != nullptr) return body;
    }
    return nullptr;
}

}  // namespace orrery
