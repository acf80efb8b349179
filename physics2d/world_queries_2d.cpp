/*
 * Answers cast and overlap queries against a 2D world that callers name by a 32-bit handle. Casts
 * go through SingleForm or ArrayForm, which resolve the handle, run the cast into a local buffer
 * and then copy the hits out. Overlaps mostly take their world from PreparedWorld, fill a
 * WorldOverlap2DContext, run it, and return the first collider or a count; the circle collection
 * skips that preparation. The queries that start from a collider work differently: they walk the
 * bodies and fixtures of its world and test shape pairs directly.
 */
#include "physics2d/world_queries_2d.h"

#include <algorithm>
#include <cstring>

#include "physics2d/physics_world_2d.h"
#include "physics2d/shape_component_2d.h"
#include "physics2d/static_settings.h"

namespace orrery {
namespace {

constexpr MemoryLabel kQueryTempLabel = 1;

// The cast is offered room for one record and its return count is ignored, because the zeroed
// local already tells a hit from a miss. Writing the whole local back also clears what the
// caller's record held before, so a miss cannot leave an old hit in place. The handle is not
// checked here: an unknown one reaches the cast as a null world.
template <class Call>
void SingleForm(const uint32_t* handle, CastHitRecord* out, Call call) {
    CastHitRecord local{};
    call(PhysicsWorld2D_Resolve(handle), &local, 1);
    *out = local;  // all zero when nothing was hit
}

// With a count of 2 on a line that crosses four boxes, the cast is offered room for two, n ends as
// 2 and two records are copied; a third record in the caller's buffer keeps its bytes. The early
// return comes before the handle is resolved, so an empty view costs no query.
template <class Call>
int32_t ArrayForm(const HitArrayView* view, const uint32_t* handle, Call call) {
    // A negative count from a script is as empty as zero.
    if (view->count <= 0 || view->data == nullptr) return 0;
    LabeledArray<CastHitRecord> temporary;
    LabeledArray_Init(temporary, kQueryTempLabel);
    // The conversion to unsigned relies on the check above: a count of -1 would otherwise become
    // the largest 64-bit value.
    LabeledArray_SetCapacity(temporary, static_cast<uint64_t>(view->count));
    int32_t n = call(PhysicsWorld2D_Resolve(handle), temporary.data, view->count);
    // The lower bound protects the memcpy size, since a negative n would turn into a huge size_t.
    // The upper bound is both the room reserved here and the room the caller has.
    n = std::clamp(n, 0, view->count);
    std::memcpy(view->data, temporary.data, static_cast<size_t>(n) * sizeof(CastHitRecord));
    // The array is released by hand, so an early return added between its init and this line has
    // to free it as well.
    LabeledArray_Free(temporary);
    return n;
}

// Resolves, prepares, and answers null for a missing or empty world.
PhysicsWorld2D* PreparedWorld(const uint32_t* handle) {
    PhysicsWorld2D* world = PhysicsWorld2D_Resolve(handle);
    // Preparation runs even when the handle names no world, and it comes before the emptiness
    // test, so that test sees the world as preparation left it.
    if (PhysicsWorldManager2D* manager = PhysicsWorldManager2D_Get(); manager != nullptr)
        PhysicsWorldManager2D_PrepareQueries(manager);
    if (world == nullptr || PhysicsWorld2D_IsEmptyWorld(world)) return nullptr;
    return world;
}

// Reads the first pointer out before it frees the array that holds it. Because it frees
// context.results, it suits a list made for this one query and must not be given a list that an
// outside caller still owns. A count of zero or below gives null.
ShapeComponent2D* FirstOf(WorldOverlap2DContext& context) {
    const int32_t n = WorldOverlap2D_Run(&context);
    ShapeComponent2D* first = n > 0 ? context.results->data[0] : nullptr;
    LabeledArray_Free(*context.results);
    return first;
}

// Brings a context to the state the Add functions build on: identity transform and no shapes,
// which a point query keeps because it sets just context.point. The filter is copied before it is
// sanitised, so the caller's stays as given. The results list is initialised here, so do not pass
// one that already holds colliders.
void BeginContext(WorldOverlap2DContext& context, OverlapKind2D kind, PhysicsWorld2D* world,
                  const PhysicsQueryFilter* filter, LabeledArray<ShapeComponent2D*>* results) {
    context.kind = kind;
    context.world = world;
    context.filter = *filter;
    PhysicsQueryFilter_Sanitize(&context.filter);
    context.reserved[0] = context.reserved[1] = nullptr;
    LabeledArray_Init(*results, kQueryTempLabel);
    context.results = results;
    context.transform.SetIdentity();
    context.shapeCount = 0;
}

}  // namespace

// Asks for the current manager on each call instead of keeping it, so a replaced manager takes
// effect at the next query. A null result means that the handle names no world.
PhysicsWorld2D* PhysicsWorld2D_Resolve(const uint32_t* handle) {
    return PhysicsWorldManager2D_FindWorld(PhysicsWorldManager2D_Get(), *handle);
}
bool PhysicsWorld2D_IsValid(const uint32_t* handle) { return PhysicsWorld2D_Resolve(handle) != nullptr; }
// A missing world counts as empty, so this answer alone is enough to skip work;
// PhysicsWorld2D_IsValid tells the two cases apart.
bool PhysicsWorld2D_IsEmpty(const uint32_t* handle) {
    const PhysicsWorld2D* world = PhysicsWorld2D_Resolve(handle);
    return world == nullptr || PhysicsWorld2D_IsEmptyWorld(world);
}
// The 0 for a missing world cannot be told from a stored 0; check PhysicsWorld2D_IsValid where
// that matters.
int32_t PhysicsWorld2D_GetIntValue(const uint32_t* handle) {
    const PhysicsWorld2D* world = PhysicsWorld2D_Resolve(handle);
    return world != nullptr ? world->worldIntValue : 0;
}
float PhysicsWorld2D_GetFloatValue(const uint32_t* handle) {
    const PhysicsWorld2D* world = PhysicsWorld2D_Resolve(handle);
    return world != nullptr ? world->worldFloatValue : 0.0f;
}

// The single and array forms of a cast share the same buffer call and differ in the capacity c,
// which is 1 or the view's count. Capturing by reference is enough because the helpers call the
// lambda before they return.
void WorldQuery2D_LineSingle(const uint32_t* h, const b2Vec2* s, const b2Vec2* e, const PhysicsQueryFilter* f,
                             CastHitRecord* out) {
    SingleForm(h, out, [&](PhysicsWorld2D* w, CastHitRecord* r, int32_t c) {
        return WorldCast2D_Line_ToBuffer(w, s, e, f, r, c);
    });
}
int32_t WorldQuery2D_LineArray(const uint32_t* h, const b2Vec2* s, const b2Vec2* e,
                               const PhysicsQueryFilter* f, const HitArrayView* v) {
    return ArrayForm(v, h, [&](PhysicsWorld2D* w, CastHitRecord* r, int32_t c) {
        return WorldCast2D_Line_ToBuffer(w, s, e, f, r, c);
    });
}
// The two fixed arguments, nullptr and false, match those in WorldQuery2D_RayArray. Keep them in
// step, or the single hit and the array's hits would come from different casts.
void WorldQuery2D_RaySingle(const uint32_t* h, const b2Vec2* o, const b2Vec2* d, float dist,
                            const PhysicsQueryFilter* f, CastHitRecord* out) {
    SingleForm(h, out, [&](PhysicsWorld2D* w, CastHitRecord* r, int32_t c) {
        return WorldCast2D_Ray_ToBuffer(w, o, d, dist, f, nullptr, false, r, c);
    });
}
int32_t WorldQuery2D_RayArray(const uint32_t* h, const b2Vec2* o, const b2Vec2* d, float dist,
                              const PhysicsQueryFilter* f, const HitArrayView* v) {
    return ArrayForm(v, h, [&](PhysicsWorld2D* w, CastHitRecord* r, int32_t c) {
        return WorldCast2D_Ray_ToBuffer(w, o, d, dist, f, nullptr, false, r, c);
    });
}
void WorldQuery2D_CircleSingle(const uint32_t* h, const b2Vec2* o, float radius, const b2Vec2* d, float dist,
                               const PhysicsQueryFilter* f, CastHitRecord* out) {
    SingleForm(h, out, [&](PhysicsWorld2D* w, CastHitRecord* r, int32_t c) {
        return WorldCast2D_Circle_ToBuffer(w, o, radius, d, dist, f, r, c);
    });
}
int32_t WorldQuery2D_CircleArray(const uint32_t* h, const b2Vec2* o, float radius, const b2Vec2* d,
                                 float dist, const PhysicsQueryFilter* f, const HitArrayView* v) {
    return ArrayForm(v, h, [&](PhysicsWorld2D* w, CastHitRecord* r, int32_t c) {
        return WorldCast2D_Circle_ToBuffer(w, o, radius, d, dist, f, r, c);
    });
}
// The angle goes to the cast unchanged, whereas the box and capsule overlaps further down multiply
// theirs by kQueryDegToRad first.
void WorldQuery2D_BoxSingle(const uint32_t* h, const b2Vec2* o, const b2Vec2* size, float angle,
                            const b2Vec2* d, float dist, const PhysicsQueryFilter* f, CastHitRecord* out) {
    SingleForm(h, out, [&](PhysicsWorld2D* w, CastHitRecord* r, int32_t c) {
        return WorldCast2D_Box_ToBuffer(w, o, size, angle, d, dist, f, r, c);
    });
}
int32_t WorldQuery2D_BoxArray(const uint32_t* h, const b2Vec2* o, const b2Vec2* size, float angle,
                              const b2Vec2* d, float dist, const PhysicsQueryFilter* f,
                              const HitArrayView* v) {
    return ArrayForm(v, h, [&](PhysicsWorld2D* w, CastHitRecord* r, int32_t c) {
        return WorldCast2D_Box_ToBuffer(w, o, size, angle, d, dist, f, r, c);
    });
}
void WorldQuery2D_CapsuleSingle(const uint32_t* h, const b2Vec2* o, const b2Vec2* size, int32_t cd,
                                float angle, const b2Vec2* d, float dist, const PhysicsQueryFilter* f,
                                CastHitRecord* out) {
    SingleForm(h, out, [&](PhysicsWorld2D* w, CastHitRecord* r, int32_t c) {
        return WorldCast2D_Capsule_ToBuffer(w, o, size, cd, angle, d, dist, f, r, c);
    });
}
int32_t WorldQuery2D_CapsuleArray(const uint32_t* h, const b2Vec2* o, const b2Vec2* size, int32_t cd,
                                  float angle, const b2Vec2* d, float dist, const PhysicsQueryFilter* f,
                                  const HitArrayView* v) {
    return ArrayForm(v, h, [&](PhysicsWorld2D* w, CastHitRecord* r, int32_t c) {
        return WorldCast2D_Capsule_ToBuffer(w, o, size, cd, angle, d, dist, f, r, c);
    });
}

void WorldQuery2D_MaskedRaySingle(const uint32_t* h, const b2Vec2* o, const b2Vec2* d, float dist,
                                  int32_t mask, CastHitRecord* out) {
    CastHitRecord local{};
    if (PhysicsWorld2D* world = PreparedWorld(h); world != nullptr) {
        LabeledArray<CastHitRecord> hits;
        LabeledArray_Init(hits, kQueryTempLabel);
        // This cast fills a growing list and takes no capacity, so the limit of one record is
        // applied afterwards. A count of zero or below skips the copy and leaves local zeroed.
        const int32_t n = std::min(WorldCast2D_MaskedRay_ToList(world, o, d, dist, mask, &hits), 1);
        if (n > 0) std::memcpy(&local, hits.data, static_cast<size_t>(n) * sizeof(CastHitRecord));
        LabeledArray_Free(hits);
    }
    *out = local;
}
// Goes through ArrayForm and so does not call PreparedWorld as the single form does; an unknown
// handle reaches the cast as a null world.
int32_t WorldQuery2D_MaskedRayArray(const uint32_t* h, const b2Vec2* o, const b2Vec2* d, float dist,
                                    int32_t mask, const HitArrayView* v) {
    return ArrayForm(v, h, [&](PhysicsWorld2D* w, CastHitRecord* r, int32_t c) {
        return WorldCast2D_MaskedRay_ToBuffer(w, o, d, dist, mask, r, c);
    });
}

namespace {

// The shape of each overlap form, added to a context that BeginContext set up.
void AddPoint(WorldOverlap2DContext& context, const b2Vec2* point) { context.point = *point; }
// The stored shape pointer points into the context itself, so the context must not be copied or
// moved between this call and the run. The radius lives in the shape and the position in the
// transform.
void AddCircle(WorldOverlap2DContext& context, const b2Vec2* point, float radius) {
    context.circle.m_radius = radius;
    context.transform.Set(*point, 0.0f);
    context.shapes[0] = &context.circle;
    context.shapeCount = 1;
}
// SetAsBox takes half extents, so a size of 5 by 0.2 becomes 2.5 by 0.1. Each half is raised to at
// least b2_linearSlop, which turns a zero or negative size into a thin box instead of a polygon
// without area. As with the circle, the shape pointer refers to the context's own member.
void AddBox(WorldOverlap2DContext& context, const b2Vec2* point, const b2Vec2* size, float angleDegrees) {
    context.polygon.SetAsBox(std::max(size->x * 0.5f, b2_linearSlop),
                             std::max(size->y * 0.5f, b2_linearSlop));
    context.polygon.m_radius = kPolygonSkin2D;
    context.transform.Set(*point, angleDegrees * kQueryDegToRad);
    context.shapes[0] = &context.polygon;
    context.shapeCount = 1;
}

// Runs one overlap of the kind into the caller's results; the setup adds the shape.
template <class Setup>
int32_t OverlapInto(PhysicsWorld2D* world, OverlapKind2D kind, const PhysicsQueryFilter* filter,
                    LabeledArray<ShapeComponent2D*>* results, Setup setup) {
    // Returns before results is touched, so a missing or empty world leaves the caller's list as
    // it was.
    if (world == nullptr) return 0;
    WorldOverlap2DContext context{};
    // BeginContext initialises the list it is given, but the caller's list must keep what it
    // already holds. It therefore gets scratch, and the real list is put in its place before the
    // run.
    LabeledArray<ShapeComponent2D*> scratch;
    BeginContext(context, kind, world, filter, &scratch);
    context.results = results;
    setup(context);
    return std::max(WorldOverlap2D_Run(&context), 0);
}

template <class Setup>
ShapeComponent2D* FirstInto(const uint32_t* handle, OverlapKind2D kind, const PhysicsQueryFilter* filter,
                            Setup setup) {
    PhysicsWorld2D* world = PreparedWorld(handle);
    if (world == nullptr) return nullptr;
    WorldOverlap2DContext context{};
    LabeledArray<ShapeComponent2D*> results;
    BeginContext(context, kind, world, filter, &results);
    // The setup has to follow BeginContext, which resets the transform and sets shapeCount to 0
    // and would drop a shape added earlier.
    setup(context);
    return FirstOf(context);
}

}  // namespace

ShapeComponent2D* WorldOverlap2D_PointFirstCollider(const uint32_t* handle, const b2Vec2* point,
                                                    const PhysicsQueryFilter* filter) {
    return FirstInto(handle, OverlapKind2D::Point, filter, [&](auto& c) { AddPoint(c, point); });
}

ShapeComponent2D* WorldOverlap2D_CircleFirstCollider(const uint32_t* handle, const b2Vec2* point,
                                                     float radius, const PhysicsQueryFilter* filter) {
    return FirstInto(handle, OverlapKind2D::Shape, filter, [&](auto& c) { AddCircle(c, point, radius); });
}

ShapeComponent2D* WorldOverlap2D_BoxFirstCollider(const uint32_t* handle, const b2Vec2* point,
                                                  const b2Vec2* size, float angleDegrees,
                                                  const PhysicsQueryFilter* filter) {
    return FirstInto(handle, OverlapKind2D::Shape, filter,
                     [&](auto& c) { AddBox(c, point, size, angleDegrees); });
}

// Fills its context through WorldOverlap2D_PrepareKindFour instead of BeginContext, so the list is
// initialised here and the filter is handed on as given. FirstOf finds the list through
// context.results, so the prepare step must store the address of results there.
ShapeComponent2D* WorldOverlap2D_KindFourFirstCollider(const uint32_t* handle, const b2Vec2* point,
                                                       const b2Vec2* size, int32_t capsuleDirection,
                                                       float angleDegrees, const PhysicsQueryFilter* filter) {
    PhysicsWorld2D* world = PreparedWorld(handle);
    if (world == nullptr) return nullptr;
    WorldOverlap2DContext context{};
    LabeledArray<ShapeComponent2D*> results;
    LabeledArray_Init(results, kQueryTempLabel);
    WorldOverlap2D_PrepareKindFour(&context, world, point, size, capsuleDirection,
                                   angleDegrees * kQueryDegToRad, filter, &results);
    return FirstOf(context);
}

// Among the overlaps here, WorldOverlap2D_CapsuleAll is the one that goes through these slots, so
// replacing run does not affect the point, circle and box forms. The hook members start as null in
// the header, so both must be installed before the first capsule query.
ORRERY_HOOK_SLOT(CapsuleOverlap2DHooks, SimSpace2D_MakeCapsuleOverlapQuery, CapsuleOverlap2D,
                 ORRERY_HOOK_FIELD(CapsuleOverlap2DHooks, make))
ORRERY_HOOK_SLOT(OverlapRun2DHooks, SimSpace2D_OverlapRun, OverlapRun2D,
                 ORRERY_HOOK_FIELD(OverlapRun2DHooks, run))
OverlapRun2DHooks OverlapRun2D_Defaults() { return {&WorldOverlap2D_Run}; }

int32_t WorldOverlap2D_PointAll(uint32_t handle, const b2Vec2* point, const PhysicsQueryFilter* filter,
                                LabeledArray<ShapeComponent2D*>* results) {
    return OverlapInto(PreparedWorld(&handle), OverlapKind2D::Point, filter, results,
                       [&](auto& c) { AddPoint(c, point); });
}
int32_t WorldOverlap2D_CircleAll(uint32_t handle, const b2Vec2* point, float radius,
                                 const PhysicsQueryFilter* filter, LabeledArray<ShapeComponent2D*>* results) {
    return OverlapInto(PreparedWorld(&handle), OverlapKind2D::Shape, filter, results,
                       [&](auto& c) { AddCircle(c, point, radius); });
}
int32_t WorldOverlap2D_BoxAll(uint32_t handle, const b2Vec2* point, const b2Vec2* size, float angleDegrees,
                              const PhysicsQueryFilter* filter, LabeledArray<ShapeComponent2D*>* results) {
    return OverlapInto(PreparedWorld(&handle), OverlapKind2D::Shape, filter, results,
                       [&](auto& c) { AddBox(c, point, size, angleDegrees); });
}
// The make step receives the caller's own filter and list, with the angle already in radians: 45
// degrees arrives as about 0.785. It must fill the context completely, since the run step gets
// nothing else.
int32_t WorldOverlap2D_CapsuleAll(uint32_t handle, const b2Vec2* point, const b2Vec2* size,
                                  int32_t capsuleDirection, float angleDegrees,
                                  const PhysicsQueryFilter* filter,
                                  LabeledArray<ShapeComponent2D*>* results) {
    PhysicsWorld2D* world = PreparedWorld(&handle);
    if (world == nullptr) return 0;
    WorldOverlap2DContext context{};
    SimSpace2D_MakeCapsuleOverlapQuery->make(&context, world, point, size, capsuleDirection,
                                       angleDegrees * kQueryDegToRad, filter, results);
    return std::max(SimSpace2D_RunOverlapQuery(&context), 0);
}

int32_t WorldOverlap2D_CollectCircle(const uint32_t* handle, const b2Vec2* origin, float radius,
                                     const PhysicsQueryFilter* filter, int32_t capacity,
                                     LabeledArray<ShapeComponent2D*>* results) {
    // Leaves results untouched and also keeps the unsigned conversion and the bounds of the clamp
    // below valid.
    if (capacity <= 0) return 0;
    LabeledArray_SetCapacity(*results, static_cast<uint64_t>(capacity));
    const int32_t n =
        WorldOverlap2D_ToPointerArray(PhysicsWorld2D_Resolve(handle), origin, radius, filter, results);
    return std::clamp(n, 0, capacity);
}

// Include masks are joined first and excludes removed last, so an excluded layer wins. With body
// include 0b0001, collider include 0b0110 and owner mask 0b1000 the union is 0b1111; a body
// exclude of 0b0100 leaves 0b1011. Fields not set here stay zero, among them angleTestOn.
PhysicsQueryFilter ShapeComponent2D_DeriveFilter(const ShapeComponent2D* collider) {
    PhysicsQueryFilter filter{};
    filter.flaggedContactsOn = StaticSettings_TriggerDefault(g_staticSettingsObject);
    filter.layerTestOn = 1;
    filter.rangeMin = DefaultFilterRanges.rangeMin;
    filter.rangeMax = DefaultFilterRanges.rangeMax;
    filter.minNormalAngle = DefaultFilterRanges.minNormalAngle;
    filter.maxNormalAngle = DefaultFilterRanges.maxNormalAngle;
    uint32_t bodyInclude = 0;
    uint32_t bodyExclude = 0;
    // Without a body component both body masks stay 0, so they neither add nor remove layers.
    if (const BodyComponent2D* body = ShapeComponent2D_BodyComponent(collider); body != nullptr) {
        bodyInclude = body->maskA;
        bodyExclude = body->maskB;
    }
    const uint32_t ownerMask =
        StaticSettings_GetLayerMask(g_staticSettingsObject, ShapeComponent2D_OwnerLayer(collider));
    filter.layerMask =
        (bodyInclude | collider->includeMask | ownerMask) & ~(bodyExclude | collider->excludeMask);
    return filter;
}

namespace {

// Colliders that overlap the collider's shapes, each shape at the transform
// that placeAt gives for its fixture.
template <class Place>
int32_t OverlapOfCollider(const ShapeComponent2D* collider, const PhysicsQueryFilter* filter,
                          LabeledArray<ShapeComponent2D*>* results, Place placeAt) {
    // Pairs each own shape with each fixture in the world, so the cost grows with the product of
    // the two counts.
    PhysicsWorld2D* world = PhysicsWorld2D_OfCollider(collider);
    if (world == nullptr) return 0;
    PhysicsQueryFilter sanitized = *filter;
    PhysicsQueryFilter_Sanitize(&sanitized);
    int32_t found = 0;
    for (const b2Fixture* own : collider->shapes) {
        const b2Transform ownTransform = placeAt(own);
        for (b2Body* body = world->world->GetBodyList(); body != nullptr; body = body->GetNext()) {
            for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
                 fixture = fixture->GetNext()) {
                ShapeComponent2D* other = Fixture_Collider(fixture);
                // This leaves out the collider itself, but not other colliders attached to the
                // same body.
                if (other == nullptr || other == collider || !PhysicsQueryFilter_Accepts(&sanitized, other))
                    continue;
                if (fixture->IsSensor() && !sanitized.flaggedContactsOn) continue;
                // A collider may have several fixtures, or touch several of the own shapes, and is
                // still listed once. Entries already in results on entry are skipped too and not
                // counted, so found is the number added by this call.
                if (std::find(results->begin(), results->end(), other) != results->end()) continue;
                bool overlaps = false;
                // Box2D tests one child of a shape at a time, and a chain shape has one per edge,
                // so child pairs are tried until the first overlap.
                for (int32 a = 0; a < own->GetShape()->GetChildCount() && !overlaps; ++a) {
                    for (int32 b = 0; b < fixture->GetShape()->GetChildCount() && !overlaps; ++b) {
                        overlaps = b2TestOverlap(own->GetShape(), a, fixture->GetShape(), b, ownTransform,
                                                 body->GetTransform());
                    }
                }
                if (!overlaps) continue;
                LabeledArray_PushBack(*results, other);
                ++found;
            }
        }
    }
    return found;
}

}  // namespace

int32_t ShapeComponent2D_OverlapColliders(const ShapeComponent2D* collider, const PhysicsQueryFilter* filter,
                                          LabeledArray<ShapeComponent2D*>* results) {
    return OverlapOfCollider(collider, filter, results,
                             [](const b2Fixture* own) { return own->GetBody()->GetTransform(); });
}

int32_t ShapeComponent2D_OverlapCollidersAt(const ShapeComponent2D* collider, const b2Vec2* position,
                                            float angleDegrees, const PhysicsQueryFilter* filter,
                                            LabeledArray<ShapeComponent2D*>* results) {
    b2Transform pose;
    // The pose stands in for the body transform of each own fixture. Shapes therefore keep their
    // offsets from the body origin, and position says where that origin goes, not the centre of a
    // shape. No body in the world is moved.
    pose.Set(*position, angleDegrees * kQueryDegToRad);
    return OverlapOfCollider(collider, filter, results, [&](const b2Fixture*) { return pose; });
}

}  // namespace orrery
