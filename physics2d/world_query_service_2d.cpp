/*
 * Answers casts, overlaps and distance questions by walking every fixture of the world and testing
 * it with Box2D's narrow-phase routines. Each public cast hands its arguments to a helper that
 * sanitises a copy of the filter and builds a ray or a swept shape. That goes through one shared
 * loop, which returns hits nearest first, and a last step copies them into a buffer or appends
 * them to a list. Overlaps use the same acceptance rules but run from a context that must be
 * filled first and then stay at its address, since it points into itself. Nothing is kept between
 * calls.
 */
#include "physics2d/world_query_service_2d.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "physics2d/physics_units_2d.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/shape_component_2d.h"

namespace orrery {
namespace {

// One cast in the form the shared loop takes. A ray uses start and translation and leaves proxy
// and transform unset, since its branch does not read them; a shape cast uses proxy, transform and
// translation.
struct CastInput {
    bool ray = false;
    b2DistanceProxy proxy;  // the cast shape, at transform
    b2Transform transform;
    b2Vec2 start{0, 0};
    // The whole motion, not a unit direction: a hit's fraction runs from 0 at the start to 1 at
    // the end of this vector.
    b2Vec2 translation{0, 0};
};

// Which colliders a query counts.
struct Acceptance {
    // Points at a sanitised filter held by the caller, which must outlive the cast.
    const PhysicsQueryFilter* filter = nullptr;  // null: the mask alone
    uint32_t layerMask = 0xFFFFFFFFu;
    const void* ignored = nullptr;        // a collider the query never reports
    const b2Body* ignoredBody = nullptr;  // a body whose colliders it never reports
    bool Accepts(const ShapeComponent2D* collider, const b2Fixture* fixture) const {
        // Both exclusions may stay null: the loops skip fixtures without a collider before calling
        // this, and a fixture in the world has a body, so null matches neither.
        if (collider == ignored || fixture->GetBody() == ignoredBody) return false;
        // Without a filter the layer bit alone decides, so sensors count too and no range or angle
        // test applies.
        if (filter == nullptr) {
            const int32_t layer = ShapeComponent2D_OwnerLayer(collider);
            // The range check comes first because shifting by a negative amount or by 32 and more
            // is undefined. With a mask of 5 (binary 101), layers 0 and 2 pass and layer 1 does
            // not.
            return layer >= 0 && layer < 32 && (layerMask & (1u << layer)) != 0;
        }
        // Sensors are dropped here, before the filter's own tests, unless the filter asks for
        // them.
        if (fixture->IsSensor() && !filter->flaggedContactsOn) return false;
        return PhysicsQueryFilter_Accepts(filter, collider);
    }
    // The filter's normal-angle test on a hit (the filter is sanitised by then).
    bool RejectsNormal(const CastHitRecord& hit) const {
        if (filter == nullptr || filter->angleTestOn == 0) return false;
        // The angle is that of the surface normal, not of the cast. atan2 gives -pi to pi, so a
        // normal of (0, 1) gives pi/2 before the conversion.
        const float degrees = std::atan2(hit.normalY, hit.normalX) * kRadiansToAngleUnit;
        return PhysicsQueryFilter_IsAngleFiltered(filter, degrees);
    }
};

// Turns a direction of any length and a distance into a translation. (3, 4) with distance 10 has
// length 5, so it is scaled by 2 to (6, 8). A negative distance sweeps backwards.
b2Vec2 Direction(const b2Vec2* direction, float distance) {
    b2Vec2 d = *direction;
    const float length = d.Length();
    // Written as a negated comparison so that a NaN length fails it as well. A direction too short
    // to normalise or a non-finite distance becomes a zero translation, with which a ray hits
    // nothing.
    if (!(length > b2_epsilon) || !std::isfinite(distance)) return {0, 0};
    d *= distance / length;
    return d;
}

int32_t BodyIdOf(const b2Fixture* fixture) {
    const BodyComponent2D* body = Body_Component(fixture->GetBody());
    return body != nullptr ? body->instanceId : 0;
}

// Tests every fixture in the world and returns at most one hit for each, its earliest accepted
// one, ordered by fraction. The cost grows with the number of fixtures, whatever the length of the
// cast.
std::vector<CastHitRecord> Cast(PhysicsWorld2D* world, const CastInput& input, const Acceptance& accept) {
    std::vector<CastHitRecord> hits;
    if (world == nullptr) return hits;
    // Room for a hit per fixture up to a bound, so long casts grow the list rarely.
    hits.reserve(static_cast<size_t>(std::min(world->world->GetProxyCount(), 1024)));
    // Both branches multiply a fraction by this to get the distance: a hit at fraction 0.25 of a
    // translation of length 10 lies at distance 2.5.
    const float length = input.translation.Length();
    for (b2Body* body = world->world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
            ShapeComponent2D* collider = Fixture_Collider(fixture);
            // Fixtures are filtered before any geometry is tested, so an excluded collider costs
            // no cast.
            if (collider == nullptr || !accept.Accepts(collider, fixture)) continue;
            bool found = false;
            CastHitRecord best{};
            // The count is asked once: it is a virtual call, and asking it again
            // after every child's cast put an indirect call on each fixture's path.
            const int32 childCount = fixture->GetShape()->GetChildCount();
            for (int32 child = 0; child < childCount; ++child) {
                CastHitRecord hit{};
                if (input.ray) {
                    // A maximum fraction of 1 ends the ray exactly at start plus translation.
                    b2RayCastInput ray{input.start, input.start + input.translation, 1.0f};
                    b2RayCastOutput out;
                    // A ray without length has no direction to report a hit along, so it finds
                    // nothing.
                    if (length <= 0.0f || !fixture->RayCast(&out, ray, child)) continue;
                    const b2Vec2 p = input.start + out.fraction * input.translation;
                    // The three trailing zeros are the ids and flags, filled in once the fixture's
                    // best child is known.
                    hit = {p.x, p.y, out.normal.x, out.normal.y, out.fraction * length, out.fraction, 0,
                           0,   0};
                } else {
                    b2ShapeCastInput cast;
                    // The fixture is the resting shape A at its body's transform, and the cast
                    // shape is B, the one that moves. Only B gets a translation, so fractions
                    // refer to the cast's own motion.
                    cast.proxyA.Set(fixture->GetShape(), child);
                    cast.proxyB = input.proxy;
                    cast.transformA = body->GetTransform();
                    cast.transformB = input.transform;
                    cast.translationB = input.translation;
                    b2ShapeCastOutput out;
                    if (!b2ShapeCast(&out, &cast)) continue;
                    b2Vec2 normal = out.normal;
                    // Keeps the normal facing against the motion, as the angle test and the caller
                    // read it. For a sweep along (10, 0), a normal of (1, 0) has a dot product of
                    // 10 and is turned into (-1, 0).
                    if (b2Dot(normal, input.translation) > 0.0f) normal = -normal;
                    hit = {out.point.x, out.point.y, normal.x, normal.y, out.lambda * length,
                           out.lambda,  0,           0,        0};
                }
                // The angle test comes before the choice of the best hit, so a rejected near child
                // cannot hide a farther accepted one: with 0.2 rejected and 0.5 accepted, the
                // fixture reports 0.5.
                if (accept.RejectsNormal(hit)) continue;
                // The strict comparison keeps the lower child index when two children are hit at
                // the same fraction.
                if (!found || hit.fraction < best.fraction) best = hit;
                found = true;
            }
            if (!found) continue;
            best.colliderId = collider->instanceId;
            best.bodyId = BodyIdOf(fixture);
            best.flags = fixture->IsSensor() ? 1u : 0u;
            hits.push_back(best);
        }
    }
    const auto byFraction = [](const CastHitRecord& a, const CastHitRecord& b) {
        return a.fraction < b.fraction;
    };
    // Box2D lists the newest body first, so a cast often meets the bodies in
    // exactly the list's order or its reverse: no sort is needed then (a
    // strictly falling run reversed is what the stable sort would give).
    if (std::is_sorted(hits.begin(), hits.end(), byFraction)) return hits;
    const auto notFalling = [](const CastHitRecord& a, const CastHitRecord& b) {
        return a.fraction <= b.fraction;
    };
    // Equal neighbours rule out the reversal, which would swap them. Fractions 0.9, 0.5, 0.2 are
    // simply reversed, while 0.5, 0.5, 0.2 go to the stable sort so that the equal pair keeps its
    // list order.
    if (std::adjacent_find(hits.begin(), hits.end(), notFalling) == hits.end()) {
        std::reverse(hits.begin(), hits.end());
        return hits;
    }
    std::stable_sort(hits.begin(), hits.end(), byFraction);
    return hits;
}

// Returns the number of records written, not the number of hits found. As the hits arrive sorted,
// a short buffer gets the nearest: 5 hits and a capacity of 3 write the first 3 and return 3.
int32_t ToBuffer(const std::vector<CastHitRecord>& hits, CastHitRecord* results, int32_t capacity) {
    // Must precede the cast to size_t below, which would turn a negative capacity into a huge one.
    if (capacity <= 0 || results == nullptr) return 0;
    const auto n = static_cast<int32_t>(std::min<size_t>(hits.size(), static_cast<size_t>(capacity)));
    std::copy_n(hits.begin(), n, results);
    return n;
}

// Appends behind whatever the list already holds and returns the number added, so only the new run
// is in fraction order.
int32_t ToList(const std::vector<CastHitRecord>& hits, LabeledArray<CastHitRecord>* results) {
    // With no hits the list is not touched at all, not even read.
    if (hits.empty()) return 0;
    const uint64_t needed = results->count + hits.size();
    // Grows once for the whole batch rather than during the pushes: 3 records held and 2 hits need
    // room for 5.
    if (needed > results->Capacity()) LabeledArray_Reserve(*results, needed, false);
    for (const CastHitRecord& hit : hits) LabeledArray_PushBack(*results, hit);
    return static_cast<int32_t>(hits.size());
}

// Works on a copy because the caller's filter is const and must stay as it was. The pointer is
// dereferenced at once, so it may not be null.
PhysicsQueryFilter Sanitized(const PhysicsQueryFilter* filter) {
    PhysicsQueryFilter copy = *filter;
    PhysicsQueryFilter_Sanitize(&copy);
    return copy;
}

CastInput Ray(const b2Vec2& start, const b2Vec2& translation) {
    CastInput input;
    input.ray = true;
    input.start = start;
    input.translation = translation;
    return input;
}

// Shape casts keep their shape alive beside the proxy that points into it.
struct ShapeCast {
    b2CircleShape circle;
    b2PolygonShape polygon;
    CastInput input;
};

void MakeCircle(ShapeCast& cast, const b2Vec2& origin, float radius, const b2Vec2& translation) {
    // A negative or NaN radius becomes 0, a swept point. It must be set before the proxy, which
    // copies the radius when it is set.
    cast.circle.m_radius = radius > 0.0f ? radius : 0.0f;
    cast.input.proxy.Set(&cast.circle, 0);
    // The circle's own centre stays at its default of zero, so the transform alone places it.
    cast.input.transform.Set(origin, 0.0f);
    cast.input.translation = translation;
}

void MakeBox(ShapeCast& cast, const b2Vec2& origin, const b2Vec2& size, float angleRadians, float roundRadius,
             const b2Vec2& translation) {
    // Sides are held to at least the linear slop, because a box of zero width or height would be a
    // degenerate polygon. Capsules depend on this, as their core has no width.
    const float hx = std::max(size.x * 0.5f, b2_linearSlop);
    const float hy = std::max(size.y * 0.5f, b2_linearSlop);
    cast.polygon.SetAsBox(hx, hy);
    // Replaces the polygon's default skin and must come before the proxy is set, which copies it.
    // The radius widens the box on every side, beyond hx and hy.
    cast.polygon.m_radius = roundRadius;
    cast.input.proxy.Set(&cast.polygon, 0);
    cast.input.transform.Set(origin, angleRadians);
    cast.input.translation = translation;
}

// A capsule as a box of the long side less the caps, rounded by the radius.
void MakeCapsule(ShapeCast& cast, const b2Vec2& origin, const b2Vec2& size, int32_t capsuleDirection,
                 float angleRadians, const b2Vec2& translation) {
    // Any value other than 1 counts as vertical.
    const bool horizontal = capsuleDirection == 1;
    const float radius = std::max(0.0f, (horizontal ? size.y : size.x) * 0.5f);
    // A vertical capsule of size (2, 6) gets radius 1 and half length 3 - 1 = 2, so a core 4 high
    // that reaches 3 each way once rounded. If the long side is shorter than the width, as in (4,
    // 2), the half length stops at 0 and the shape is practically a circle of radius 2.
    const float halfLength = std::max(0.0f, (horizontal ? size.x : size.y) * 0.5f - radius);
    const b2Vec2 core = horizontal ? b2Vec2(2 * halfLength, 0) : b2Vec2(0, 2 * halfLength);
    MakeBox(cast, origin, core, angleRadians, radius, translation);
}

std::vector<CastHitRecord> LineHits(PhysicsWorld2D* w, const b2Vec2* start, const b2Vec2* end,
                                    const PhysicsQueryFilter* filter) {
    // This check comes before any argument is dereferenced, here and in the helpers below, so with
    // a null world the other pointers are not read.
    if (w == nullptr) return {};
    const PhysicsQueryFilter f = Sanitized(filter);
    // The translation is the segment itself, so fraction 1 is the end point.
    return Cast(w, Ray(*start, *end - *start), {&f});
}
std::vector<CastHitRecord> RayHits(PhysicsWorld2D* w, const b2Vec2* origin, const b2Vec2* direction,
                                   float distance, const PhysicsQueryFilter* filter, const void* ignored) {
    if (w == nullptr) return {};
    const PhysicsQueryFilter f = Sanitized(filter);
    Acceptance accept{&f};
    accept.ignored = ignored;
    return Cast(w, Ray(*origin, Direction(direction, distance)), accept);
}
std::vector<CastHitRecord> CircleHits(PhysicsWorld2D* w, const b2Vec2* origin, float radius,
                                      const b2Vec2* direction, float distance,
                                      const PhysicsQueryFilter* filter) {
    if (w == nullptr) return {};
    const PhysicsQueryFilter f = Sanitized(filter);
    ShapeCast cast;
    MakeCircle(cast, *origin, radius, Direction(direction, distance));
    return Cast(w, cast.input, {&f});
}
std::vector<CastHitRecord> BoxHits(PhysicsWorld2D* w, const b2Vec2* origin, const b2Vec2* size, float angle,
                                   const b2Vec2* direction, float distance,
                                   const PhysicsQueryFilter* filter) {
    if (w == nullptr) return {};
    const PhysicsQueryFilter f = Sanitized(filter);
    ShapeCast cast;
    // Cast angles arrive in degrees and Box2D takes radians. The plain box keeps Box2D's usual
    // polygon skin.
    MakeBox(cast, *origin, *size, angle * kQueryDegToRad, b2_polygonRadius, Direction(direction, distance));
    return Cast(w, cast.input, {&f});
}
std::vector<CastHitRecord> CapsuleHits(PhysicsWorld2D* w, const b2Vec2* origin, const b2Vec2* size,
                                       int32_t dir, float angle, const b2Vec2* direction, float distance,
                                       const PhysicsQueryFilter* filter) {
    if (w == nullptr) return {};
    const PhysicsQueryFilter f = Sanitized(filter);
    ShapeCast cast;
    MakeCapsule(cast, *origin, *size, dir, angle * kQueryDegToRad, Direction(direction, distance));
    return Cast(w, cast.input, {&f});
}
// Each library shape of the collider swept on its own; a collider met by
// several keeps its earliest hit.
std::vector<CastHitRecord> ColliderHits(PhysicsWorld2D* w, const ShapeComponent2D* shape,
                                        const b2Transform& bodyTransform, const b2Vec2* direction, float distance,
                                        const PhysicsQueryFilter* filter) {
    // The count check also guards the read of the first fixture below.
    if (w == nullptr || shape == nullptr || shape->shapes.count == 0) return {};
    const PhysicsQueryFilter f = Sanitized(filter);
    Acceptance accept{&f};
    accept.ignored = shape;
    // Taken from the first fixture, for the whole collider. Without it, the sweep would report the
    // collider's neighbours on its own body.
    accept.ignoredBody = shape->shapes.data[0]->GetBody();
    CastInput input;
    // Fixture geometry is stored relative to its body, so one body transform places every shape of
    // the collider.
    input.transform = bodyTransform;
    input.translation = Direction(direction, distance);
    std::vector<CastHitRecord> hits;
    for (const b2Fixture* fixture : shape->shapes) {
        for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
            // For a chain the proxy holds the edge in its own buffer, and copies of it point back
            // there, so input has to stay in place while Cast runs.
            input.proxy.Set(fixture->GetShape(), child);
            // Each child starts a full pass over the world, so the cost is the collider's child
            // count times the world's fixtures.
            for (const CastHitRecord& hit : Cast(w, input, accept)) {
                auto same = std::find_if(hits.begin(), hits.end(), [&](const CastHitRecord& kept) {
                    return kept.colliderId == hit.colliderId;
                });
                // Merges by collider id across the passes and also across several fixtures of one
                // collider. If one shape meets it at 0.6 and a later one at 0.4, the record at 0.4
                // replaces the first in its slot.
                if (same == hits.end()) {
                    hits.push_back(hit);
                } else if (hit.fraction < same->fraction) {
                    *same = hit;
                }
            }
        }
    }
    // Each pass is sorted by itself, but joining passes and replacing records breaks the order, so
    // the merged list is sorted again.
    CastHits_SortByFraction(hits.data(), hits.data() + hits.size());
    return hits;
}

std::vector<CastHitRecord> MaskedRayHits(PhysicsWorld2D* w, const b2Vec2* origin, const b2Vec2* direction,
                                         float distance, int32_t layerMask) {
    if (w == nullptr) return {};
    Acceptance accept;
    // The conversion keeps the bit pattern, so -1 selects all 32 layers.
    accept.layerMask = static_cast<uint32_t>(layerMask);
    return Cast(w, Ray(*origin, Direction(direction, distance)), accept);
}

}  // namespace

int32_t WorldCast2D_Line_ToBuffer(PhysicsWorld2D* w, const b2Vec2* s, const b2Vec2* e,
                                  const PhysicsQueryFilter* f, CastHitRecord* r, int32_t c) {
    // With no room for a result the cast is skipped altogether. The other buffer variants do the
    // same.
    return c <= 0 ? 0 : ToBuffer(LineHits(w, s, e, f), r, c);
}
int32_t WorldCast2D_Line_ToList(PhysicsWorld2D* w, const b2Vec2* s, const b2Vec2* e,
                                const PhysicsQueryFilter* f, LabeledArray<CastHitRecord>* r, bool) {
    return ToList(LineHits(w, s, e, f), r);
}
int32_t WorldCast2D_Ray_ToBuffer(PhysicsWorld2D* w, const b2Vec2* o, const b2Vec2* d, float dist,
                                 const PhysicsQueryFilter* f, const void* ignored, bool, CastHitRecord* r,
                                 int32_t c) {
    return c <= 0 ? 0 : ToBuffer(RayHits(w, o, d, dist, f, ignored), r, c);
}
int32_t WorldCast2D_Ray_ToList(PhysicsWorld2D* w, const b2Vec2* o, const b2Vec2* d, float dist,
                               const PhysicsQueryFilter* f, const void* ignored, bool,
                               LabeledArray<CastHitRecord>* r) {
    return ToList(RayHits(w, o, d, dist, f, ignored), r);
}
int32_t WorldCast2D_Circle_ToBuffer(PhysicsWorld2D* w, const b2Vec2* o, float radius, const b2Vec2* d,
                                    float dist, const PhysicsQueryFilter* f, CastHitRecord* r, int32_t c) {
    return c <= 0 ? 0 : ToBuffer(CircleHits(w, o, radius, d, dist, f), r, c);
}
int32_t WorldCast2D_Circle_ToList(PhysicsWorld2D* w, const b2Vec2* o, float radius, const b2Vec2* d,
                                  float dist, const PhysicsQueryFilter* f, LabeledArray<CastHitRecord>* r) {
    return ToList(CircleHits(w, o, radius, d, dist, f), r);
}
int32_t WorldCast2D_Box_ToBuffer(PhysicsWorld2D* w, const b2Vec2* o, const b2Vec2* size, float angle,
                                 const b2Vec2* d, float dist, const PhysicsQueryFilter* f, CastHitRecord* r,
                                 int32_t c) {
    return c <= 0 ? 0 : ToBuffer(BoxHits(w, o, size, angle, d, dist, f), r, c);
}
int32_t WorldCast2D_Box_ToList(PhysicsWorld2D* w, const b2Vec2* o, const b2Vec2* size, float angle,
                               const b2Vec2* d, float dist, const PhysicsQueryFilter* f,
                               LabeledArray<CastHitRecord>* r) {
    return ToList(BoxHits(w, o, size, angle, d, dist, f), r);
}
int32_t WorldCast2D_Capsule_ToBuffer(PhysicsWorld2D* w, const b2Vec2* o, const b2Vec2* size, int32_t cd,
                                     float angle, const b2Vec2* d, float dist, const PhysicsQueryFilter* f,
                                     CastHitRecord* r, int32_t c) {
    return c <= 0 ? 0 : ToBuffer(CapsuleHits(w, o, size, cd, angle, d, dist, f), r, c);
}
int32_t WorldCast2D_Capsule_ToList(PhysicsWorld2D* w, const b2Vec2* o, const b2Vec2* size, int32_t cd,
                                   float angle, const b2Vec2* d, float dist, const PhysicsQueryFilter* f,
                                   LabeledArray<CastHitRecord>* r) {
    return ToList(CapsuleHits(w, o, size, cd, angle, d, dist, f), r);
}
int32_t WorldCast2D_Collider_ToBuffer(PhysicsWorld2D* w, const ShapeComponent2D* shape, const b2Transform& t,
                                      const b2Vec2* d, float dist, const PhysicsQueryFilter* f, CastHitRecord* r,
                                      int32_t c) {
    return c <= 0 ? 0 : ToBuffer(ColliderHits(w, shape, t, d, dist, f), r, c);
}
int32_t WorldCast2D_Collider_ToList(PhysicsWorld2D* w, const ShapeComponent2D* shape, const b2Transform& t,
                                    const b2Vec2* d, float dist, const PhysicsQueryFilter* f,
                                    LabeledArray<CastHitRecord>* r) {
    return ToList(ColliderHits(w, shape, t, d, dist, f), r);
}

void CastHits_SortByFraction(CastHitRecord* begin, CastHitRecord* end) {
    std::stable_sort(begin, end, [](const CastHitRecord& a, const CastHitRecord& b) { return a.fraction < b.fraction; });
}

int32_t WorldCast2D_MaskedRay_ToBuffer(PhysicsWorld2D* w, const b2Vec2* o, const b2Vec2* d, float dist,
                                       int32_t mask, CastHitRecord* r, int32_t c) {
    return c <= 0 ? 0 : ToBuffer(MaskedRayHits(w, o, d, dist, mask), r, c);
}
int32_t WorldCast2D_MaskedRay_ToList(PhysicsWorld2D* w, const b2Vec2* o, const b2Vec2* d, float dist,
                                     int32_t mask, LabeledArray<CastHitRecord>* r) {
    return ToList(MaskedRayHits(w, o, d, dist, mask), r);
}

// Readies a context for WorldOverlap2D_Run, which does not sanitise the filter itself. Unlike the
// casts, it takes the angle in radians, and it reads the filter, origin and size even when the
// world is null.
void WorldOverlap2D_PrepareKindFour(WorldOverlap2DContext* context, PhysicsWorld2D* world,
                                    const b2Vec2* origin, const b2Vec2* size, int32_t capsuleDirection,
                                    float angleRadians, const PhysicsQueryFilter* filter,
                                    LabeledArray<ShapeComponent2D*>* results) {
    context->kind = OverlapKind2D::Shape;
    context->world = world;
    context->filter = *filter;
    PhysicsQueryFilter_Sanitize(&context->filter);
    context->reserved[0] = context->reserved[1] = nullptr;
    context->results = results;
    context->point = *origin;
    // Serves only to build the capsule's polygon and transform. It dies with this function, so
    // both are copied into the context and its proxy is left behind.
    ShapeCast cast;
    MakeCapsule(cast, *origin, *size, capsuleDirection, angleRadians, {0, 0});
    context->polygon = cast.polygon;
    context->transform = cast.input.transform;
    // Points into the context itself: a copy of the context would still refer to the polygon of
    // the first one.
    context->shapes[0] = &context->polygon;
    context->shapes[1] = nullptr;
    context->shapeCount = 1;
}

// Collects colliders in the order of the body and fixture lists, not by distance. The filter's
// angle test plays no part, as an overlap has no normal.
int32_t WorldOverlap2D_Run(WorldOverlap2DContext* context) {
    PhysicsWorld2D* world = context->world;
    // Returns before the result list is read.
    if (world == nullptr) return 0;
    Acceptance accept{&context->filter};
    int32_t found = 0;
    for (b2Body* body = world->world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
            ShapeComponent2D* collider = Fixture_Collider(fixture);
            if (collider == nullptr || !accept.Accepts(collider, fixture)) continue;
            bool overlaps = false;
            if (context->kind == OverlapKind2D::Point) {
                overlaps = fixture->TestPoint(context->point);
            } else {
                // Stops at the first child and query shape that touch, as one contact is enough to
                // count the collider.
                for (int32 child = 0; child < fixture->GetShape()->GetChildCount() && !overlaps; ++child) {
                    for (int32_t s = 0; s < context->shapeCount && !overlaps; ++s) {
                        // Child index 0 is used for the query shapes, which suits the single-child
                        // circle and polygon the context holds.
                        overlaps = b2TestOverlap(fixture->GetShape(), child, context->shapes[s], 0,
                                                 body->GetTransform(), context->transform);
                    }
                }
            }
            if (!overlaps) continue;
            auto& results = *context->results;
            // A collider of one fixture cannot be in the results yet; only
            // colliders of several are looked for (the search is linear).
            if (collider->shapes.count > 1 && std::find(results.begin(), results.end(), collider) != results.end())
                continue;
            LabeledArray_PushBack(results, collider);
            // Counts what this run appended, not the length of the list.
            ++found;
        }
    }
    return found;
}

int32_t WorldOverlap2D_ToPointerArray(PhysicsWorld2D* world, const b2Vec2* origin, float radius,
                                      const PhysicsQueryFilter* filter,
                                      LabeledArray<ShapeComponent2D*>* results) {
    if (world == nullptr) return 0;
    // Value initialisation clears the second shape slot and the reserved words. The context stays
    // in this frame until the run ends, so the pointer to its circle remains good.
    WorldOverlap2DContext context{};
    context.kind = OverlapKind2D::Shape;
    context.world = world;
    context.filter = *filter;
    PhysicsQueryFilter_Sanitize(&context.filter);
    context.results = results;
    // A radius that is not positive leaves a point, which can still overlap colliders.
    context.circle.m_radius = radius > 0.0f ? radius : 0.0f;
    context.transform.Set(*origin, 0.0f);
    context.shapes[0] = &context.circle;
    context.shapeCount = 1;
    return WorldOverlap2D_Run(&context);
}

// Tries every pair of children from the two colliders and keeps the closest, so the cost is the
// product of their child counts. Both colliders must be non-null.
void ColliderDistance_Compute(ColliderDistanceResult* out, const ShapeComponent2D* a,
                              const b2Transform& transformA, const ShapeComponent2D* b,
                              const b2Transform& transformB) {
    bool found = false;
    b2DistanceOutput best{};
    for (const b2Fixture* fa : a->shapes) {
        for (const b2Fixture* fb : b->shapes) {
            for (int32 ca = 0; ca < fa->GetShape()->GetChildCount(); ++ca) {
                for (int32 cb = 0; cb < fb->GetShape()->GetChildCount(); ++cb) {
                    b2DistanceInput input;
                    input.proxyA.Set(fa->GetShape(), ca);
                    input.proxyB.Set(fb->GetShape(), cb);
                    input.transformA = transformA;
                    input.transformB = transformB;
                    // Measures between the rounded surfaces rather than the cores, so circles and
                    // polygon skins count with their radius, and shapes that overlap give distance
                    // 0.
                    input.useRadii = true;
                    b2SimplexCache cache;
                    // An empty cache makes each pair start afresh. The field must be set, because
                    // b2Distance reads it.
                    cache.count = 0;
                    b2DistanceOutput output;
                    b2Distance(&output, &cache, &input);
                    // On equal distances the first pair found stays. The found flag is needed
                    // because best starts with distance 0, which no real distance could beat.
                    if (!found || output.distance < best.distance) best = output;
                    found = true;
                }
            }
        }
    }
    // Reached when either collider has no shapes. The cleared record has valid 0, which sets it
    // apart from touching colliders, whose distance is 0 but valid is 1.
    if (!found) {
        *out = {};
        return;
    }
    b2Vec2 normal = best.pointB - best.pointA;
    // Normalize leaves a vector below epsilon unscaled and returns 0, so coinciding points get a
    // zero normal instead of a tiny leftover. Points (1, 0) and (4, 0) give normal (1, 0) and
    // distance 3.
    if (normal.Normalize() < b2_epsilon) normal.SetZero();
    *out = {best.pointA.x, best.pointA.y, best.pointB.x, best.pointB.y,
            normal.x,      normal.y,      best.distance, 1u};
}

}  // namespace orrery
