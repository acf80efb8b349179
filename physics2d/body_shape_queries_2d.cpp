/*
 * Answers questions about a 2D body by asking its attached shapes in turn and merging the answers.
 * The walks gather the shapes afresh into an AttachedShapes list that lives only for that call, so
 * no shape list is cached between queries. Casts funnel into CastAttached, which appends and
 * sorts; distance queries funnel into NearestOfAttached, which keeps one minimum; yes-or-no tests
 * stop at the first shape that agrees. Cast and overlap forms without a pose argument take it from
 * the Box2D body and answer 0 when there is none. Requests and exchanges go through a hook slot
 * instead.
 */
#include "physics2d/body_shape_queries_2d.h"

#include <algorithm>
#include <cmath>

#include "physics2d/body_frames_2d.h"
#include "physics2d/contact_queries_2d.h"
#include "physics2d/shape_component_2d.h"
#include "physics2d/shape_component_queries_2d.h"
#include "physics2d/static_settings.h"
#include "physics2d/world_control_2d.h"

namespace orrery {
namespace {

// The attached shapes, freed when the walk ends.
struct AttachedShapes {
    // Only the list is owned here, not the shapes it points to. Constructor and destructor pair
    // the init with the free, so a walk may return from the middle of its loop without leaking.
    LabeledArray<ShapeComponent2D*> shapes{};
    AttachedShapes(const BodyComponent2D* body, bool includeTriggers) {
        LabeledArray_Init(shapes, 1);
        // A null body leaves an empty list, so callers that do not test for null simply loop zero
        // times.
        if (body != nullptr) BodyComponent2D_CollectShapes(body, &shapes, includeTriggers);
    }
    ~AttachedShapes() { LabeledArray_Free(shapes); }
    // The destructor frees the array by hand, so a copy sharing that array would free it a second
    // time.
    AttachedShapes(const AttachedShapes&) = delete;
    AttachedShapes& operator=(const AttachedShapes&) = delete;
};

// The position is dereferenced at once and must not be null. Box2D wants radians, hence the
// conversion from the degrees used by the callers.
b2Transform PoseTransform(const b2Vec2* position, float angleDegrees) {
    b2Transform transform;
    transform.Set(*position, angleDegrees * kAngleUnitToRadians);
    return transform;
}

// Every attached shape with library shapes cast at the transform, the hits
// gathered in one list and put in cast order; null filter: each shape's own
// default filter.
int32_t CastAttached(const BodyComponent2D* body, const b2Transform& transform, const b2Vec2* direction,
                     float distance, bool flag, const QueryFilter2D* filter, LabeledArray<CastHit2D>* hits) {
    if (body == nullptr) return 0;
    // With a filter, its own trigger switch decides which shapes are gathered; without one, the
    // global setting does.
    const bool triggers = filter != nullptr ? filter->flaggedContactsOn != 0
                                            : StaticSettings_TriggerDefault(g_staticSettingsObject) != 0;
    const AttachedShapes attached(body, triggers);
    // The list may already hold hits from earlier calls. Remembering the old count lets the sort
    // and the returned number cover just the new ones.
    const uint64_t before = hits->count;
    for (const ShapeComponent2D* c : attached.shapes) {
        if (c == nullptr || ShapeComponent2D_ShapeCount(c) == 0) continue;
        // Taken by value because the default differs from shape to shape; the pointer passed below
        // is needed only during the cast.
        const QueryFilter2D own = filter != nullptr ? *filter : ShapeComponent2D_DefaultFilter(c);
        ShapeComponent2D_CastInSpace(body->space, &transform, c, direction, distance, &own, true, flag, hits);
    }
    // Each shape's cast appends its own run of hits, so the runs have to be merged. Hits at 4 and
    // 7 from one shape and 2 and 9 from the next come out as 2, 4, 7, 9. Entries before the old
    // count keep their places.
    CastHits_SortByFraction(hits->data + before, hits->data + hits->count);
    return static_cast<int32_t>(hits->count - before);
}

// The smallest valid separation of the attached shapes (the trigger default
// says whether triggers take part) from the other shape; ties keep the
// earlier shape. Against a shape without library shapes: the default result.
template <class Separation>
void NearestOfAttached(const BodyComponent2D* body, const ShapeComponent2D* other, SeparationResult2D* out,
                       Separation separation) {
    const float v = DistanceDefaultVector;
    if (other == nullptr || ShapeComponent2D_ShapeCount(other) == 0) {
        *out = {v, v, v, v, v, v, 0.0f, 0u};
        return;
    }
    const AttachedShapes attached(body, StaticSettings_TriggerDefault(g_staticSettingsObject) != 0);
    // Starts as an invalid result at the largest distance, which is what the caller receives if no
    // shape improves on it.
    SeparationResult2D best{v, v, v, v, v, v, kLargeDistance2D, 0u};
    for (const ShapeComponent2D* c : attached.shapes) {
        if (c == nullptr || ShapeComponent2D_ShapeCount(c) == 0) continue;
        const SeparationResult2D r = separation(c);
        // Invalid results are passed over before their distance is compared, since a distance of 0
        // in one would otherwise win. The strict comparison is what keeps the earlier shape on a
        // tie: 5, 2, 2 ends with the second shape.
        if (r.valid != 0 && r.distance < best.distance) best = r;
    }
    *out = best;
}

// Clears the caller's result and hands the same pointer back, so the result must not be null.
BodyRequestResult2D* NoRequest(BodyComponent2D*, BodyRequestResult2D* result, const b2Vec2*, float,
                               const NativeBodyRequest2D*) {
    *result = {};
    return result;
}
int32_t NoExchange(BodyComponent2D*, BodyExchangeRecord2D*) { return 0; }

}  // namespace

// The header's inline wrappers call through the fields of this slot directly, so an installed set
// should fill both; the defaults do.
ORRERY_HOOK_SLOT(BodyExchange2DHooks, BodyComponent2D_ExchangeSteps, BodyExchange2D,
                 ORRERY_HOOK_FIELD(BodyExchange2DHooks, request),
                 ORRERY_HOOK_FIELD(BodyExchange2DHooks, exchange))
BodyExchange2DHooks BodyExchange2D_Defaults() { return {&NoRequest, &NoExchange}; }

int32_t BodyComponent2D_GetShapeCount(const BodyComponent2D* body, bool includeTriggers) {
    // The temporary list lives until the end of the full expression, so the count is read before
    // the array is freed.
    return static_cast<int32_t>(AttachedShapes(body, includeTriggers).shapes.count);
}

bool BodyComponent2D_Touches(const BodyComponent2D* body, ShapeComponent2D* shape) {
    if (shape == nullptr) return false;
    // Triggers are gathered too, so a trigger shape on the body counts as touching.
    const AttachedShapes attached(body, true);
    for (ShapeComponent2D* c : attached.shapes)
        if (ShapeComponent2D_Touches(c, shape)) return true;
    return false;
}

bool BodyComponent2D_TouchesFiltered(const BodyComponent2D* body, ShapeComponent2D* shape,
                                     const QueryFilter2D* filter) {
    if (shape == nullptr || filter == nullptr) return false;
    // Gathers triggers whatever the filter says; accepting or refusing a trigger pair is left to
    // the test made on each shape.
    const AttachedShapes attached(body, true);
    for (ShapeComponent2D* c : attached.shapes)
        if (ShapeComponent2D_TouchesFiltered(c, shape, filter)) return true;
    return false;
}

bool BodyComponent2D_AnyShapeTestA(const BodyComponent2D* body, uint32_t layerMask) {
    const AttachedShapes attached(body, true);
    for (ShapeComponent2D* c : attached.shapes)
        if (c != nullptr && ShapeComponent2D_TouchTestA(c, layerMask)) return true;
    return false;
}

bool BodyComponent2D_AnyShapeTestB(const BodyComponent2D* body, const QueryFilter2D* filter) {
    if (filter == nullptr) return false;
    // Unlike the layer test above, the global trigger default picks the shapes here, not the
    // filter's own trigger switch.
    const AttachedShapes attached(body, StaticSettings_TriggerDefault(g_staticSettingsObject) != 0);
    for (ShapeComponent2D* c : attached.shapes)
        if (c != nullptr && ShapeComponent2D_TouchTestB(c, filter)) return true;
    return false;
}

bool BodyComponent2D_CurrentPose(const BodyComponent2D* body, b2Vec2* position, float* angleDegrees) {
    if (body == nullptr || body->body == nullptr) return false;
    // Nothing is written on the false path, so callers must test the result before they use the
    // pose. The angle comes back between -180 and 180: a body turned by 270 degrees reads as -90.
    const b2Transform& t = body->body->GetTransform();
    *position = t.p;
    *angleDegrees = std::atan2(t.q.s, t.q.c) * kRadiansToAngleUnit;
    return true;
}

int32_t BodyComponent2D_CastAtPose(const BodyComponent2D* body, const b2Vec2* position, float angleDegrees,
                                   const b2Vec2* direction, float distance, bool flag,
                                   LabeledArray<CastHit2D>* hits) {
    // The null filter is the signal to CastAttached to use each shape's default filter.
    return CastAttached(body, PoseTransform(position, angleDegrees), direction, distance, flag, nullptr, hits);
}

int32_t BodyComponent2D_CastFilteredAtPose(const BodyComponent2D* body, const b2Vec2* position,
                                           float angleDegrees, const b2Vec2* direction, float distance, bool flag,
                                           const QueryFilter2D* filter, LabeledArray<CastHit2D>* hits) {
    // A null filter must stop here, because CastAttached would take it as a request for the
    // default filters and return hits the caller never asked for.
    if (filter == nullptr) return 0;
    return CastAttached(body, PoseTransform(position, angleDegrees), direction, distance, flag, filter, hits);
}

int32_t BodyComponent2D_CastToList(const BodyComponent2D* body, const b2Vec2* direction, float distance, bool flag,
                                   LabeledArray<CastHit2D>* hits) {
    b2Vec2 position;
    float angle;
    // A body without a space needs no test here: ShapeComponent2D_CastInSpace finds no hits in a
    // null space.
    if (!BodyComponent2D_CurrentPose(body, &position, &angle)) return 0;
    return BodyComponent2D_CastAtPose(body, &position, angle, direction, distance, flag, hits);
}

int32_t BodyComponent2D_CastFilteredToList(const BodyComponent2D* body, const b2Vec2* direction, float distance,
                                           bool flag, const QueryFilter2D* filter, LabeledArray<CastHit2D>* hits) {
    b2Vec2 position;
    float angle;
    if (!BodyComponent2D_CurrentPose(body, &position, &angle)) return 0;
    return BodyComponent2D_CastFilteredAtPose(body, &position, angle, direction, distance, flag, filter, hits);
}

int32_t BodyComponent2D_CastFilteredToBuffer(const BodyComponent2D* body, const b2Vec2* direction, float distance,
                                             bool flag, const QueryFilter2D* filter, CastHit2D* elements,
                                             int32_t length) {
    // Rejecting a length of zero or less also keeps the later conversion to an unsigned number
    // from turning a negative length into a huge one.
    if (body == nullptr || elements == nullptr || length <= 0 || body->space == nullptr || filter == nullptr)
        return 0;
    if (body->body == nullptr) return 0;
    // All hits are collected in a temporary list before any are cut off. Filling the buffer shape
    // by shape could use it up with far hits of the first shape and lose nearer hits of a later
    // one.
    LabeledArray<CastHit2D> hits{};
    LabeledArray_Init(hits, 1);
    CastAttached(body, body->body->GetTransform(), direction, distance, flag, filter, &hits);
    // The minimum is taken in 64 bits and is at most length, so it fits the 32-bit result.
    const auto n = static_cast<int32_t>(std::min<uint64_t>(hits.count, static_cast<uint64_t>(length)));
    std::copy_n(hits.data, n, elements);
    LabeledArray_Free(hits);
    return n;
}

int32_t BodyComponent2D_OverlapAtPose(const BodyComponent2D* body, const b2Transform* transform,
                                      const QueryFilter2D* filter, ShapeComponent2D** results, int32_t capacity) {
    if (body == nullptr || filter == nullptr || results == nullptr || capacity <= 0) return 0;
    const AttachedShapes attached(body, filter->flaggedContactsOn != 0);
    // The list is not limited to capacity, because the body's own shapes can be among the finds
    // and would take up room meant for others.
    LabeledArray<ShapeComponent2D*> found{};
    LabeledArray_Init(found, 1);
    // The overlap call takes an angle in degrees, while the transform stores sine and cosine.
    const float degrees = std::atan2(transform->q.s, transform->q.c) * kRadiansToAngleUnit;
    for (const ShapeComponent2D* c : attached.shapes) {
        if (c == nullptr || ShapeComponent2D_ShapeCount(c) == 0) continue;
        ShapeComponent2D_OverlapCollidersAt(c, &transform->p, degrees, filter, &found);
    }
    // The body's own shapes overlap one another; they are not what it overlaps.
    int32_t n = 0;
    for (ShapeComponent2D* other : found) {
        // Own shapes are dropped before the capacity test, so they never use a slot in results.
        if (std::find(attached.shapes.begin(), attached.shapes.end(), other) != attached.shapes.end()) continue;
        if (n == capacity) break;
        results[n++] = other;
    }
    LabeledArray_Free(found);
    return n;
}

int32_t BodyComponent2D_OverlapToBuffer(const BodyComponent2D* body, const QueryFilter2D* filter,
                                        ShapeComponent2D** results, int32_t length) {
    if (body == nullptr || body->body == nullptr) return 0;
    return BodyComponent2D_OverlapAtPose(body, &body->body->GetTransform(), filter, results, length);
}

void BodyComponent2D_DistanceToShape(const BodyComponent2D* body, const ShapeComponent2D* other,
                                     SeparationResult2D* out) {
    // The lambda captures by reference, which is fine because NearestOfAttached calls it only
    // before returning.
    NearestOfAttached(body, other, out, [&](const ShapeComponent2D* c) {
        SeparationResult2D r;
        ShapeComponent2D_Distance(c, other, &r);
        return r;
    });
}

// Turns the out-parameter form into a returned value, so that the lambda in
// BodyComponent2D_DistanceAtPoses can hand it straight back.
SeparationResult2D ShapeComponent2D_SeparationAtPoses(const ShapeComponent2D* shape, const b2Vec2* position,
                                                      float angle, const ShapeComponent2D* other,
                                                      const b2Vec2* otherPosition, float otherAngle) {
    SeparationResult2D result;
    ShapeComponent2D_DistanceAtPoses(shape, position, angle, other, otherPosition, otherAngle, &result);
    return result;
}

void BodyComponent2D_DistanceAtPoses(const BodyComponent2D* body, const b2Vec2* position, float angle,
                                     const ShapeComponent2D* other, const b2Vec2* otherPosition,
                                     float otherAngle, SeparationResult2D* out) {
    // One pose serves every attached shape, as it stands for the body. With boxes centred at 0 and
    // 3 on the body, a position of (0, 0) leaves them at 0 and 3.
    NearestOfAttached(body, other, out, [&](const ShapeComponent2D* c) {
        return ShapeComponent2D_SeparationAtPoses(c, position, angle, other, otherPosition, otherAngle);
    });
}

}  // namespace orrery
