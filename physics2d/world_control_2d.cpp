/*
 * Steps a world by hand, keeps the set of collider pairs that ignore each other, and answers
 * contact and distance questions about colliders. Pair functions first find the one world both
 * colliders share and give up quietly if there is none. Contact tests read the contact records
 * that world already holds, so they do not compute new contacts. Distance and closest-point calls
 * work on the fixtures instead and fall back to a default result or the given point when a
 * collider has none.
 */
#include "physics2d/world_control_2d.h"

#include <cmath>

#include "physics2d/physics_world_2d.h"
#include "physics2d/shape_component_2d.h"
#include "physics2d/static_settings.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Fixed numbers passed to the log beside __FILE__, so they stay the same when the code around the
// calls moves.
constexpr int32_t kStepManagedLine = 120;
constexpr int32_t kStepMissingLine = 126;

// Both colliders present and different, in the same world: that world.
PhysicsWorld2D* PairWorld(const ShapeComponent2D* a, const ShapeComponent2D* b) {
    if (a == nullptr || b == nullptr || a == b) return nullptr;
    PhysicsWorld2D* world = PhysicsWorld2D_OfCollider(a);
    if (world == nullptr || world != PhysicsWorld2D_OfCollider(b)) return nullptr;
    return world;
}

// The result lies between -180 and 180 degrees: the normal (0, 1) gives 90 and (0, -1) gives -90.
float AngleDegrees(float x, float y) { return std::atan2(y, x) * (180.0f / 3.14159265358979323846f); }

// Whether any point's normal (seen from A) passes the angle test. The points
// of one contact usually share their normal, so a repeated normal reuses the
// answer of the one before.
bool AnyPointPasses(const ContactRecord2D& contact, const ShapeComponent2D* a, const ArcRangeSettings& arc) {
    // The stored normal is used as it is when a is the record's first collider and negated when a
    // is the second, so one contact gives opposite angles to its two sides.
    const float sign = contact.colliderB == a ? -1.0f : 1.0f;
    float lastX = 0.0f, lastY = 0.0f;
    // Without this flag a first normal of (0, 0) would equal the starting values and be skipped
    // untested.
    bool haveLast = false;
    for (const NativeContactSample2D& point : ContactRecord2D_Samples(contact)) {
        const float x = sign * point.normalX, y = sign * point.normalY;
        if (haveLast && x == lastX && y == lastY) continue;  // same normal: refused again
        if (!NormalAngle_IsFiltered(&arc, AngleDegrees(x, y))) return true;
        lastX = x;
        lastY = y;
        haveLast = true;
    }
    return false;
}

bool LayerAccepted(const PhysicsQueryFilter& filter, const ShapeComponent2D* other) {
    if (!filter.layerTestOn) return true;
    const int32_t layer = ShapeComponent2D_OwnerLayer(other);
    // The range check must precede the shift, since shifting a 32-bit value by a negative count or
    // by 32 and more is undefined. Layer 3 passes a mask of 8.
    return layer >= 0 && layer < 32 && (filter.layerMask & (1u << layer)) != 0;
}

void WriteDefault(ColliderDistanceResult* out) {
    const float v = DistanceDefaultVector;
    *out = {v, v, v, v, v, v, 0.0f, 0u};
}

// Guards BodyTransform, which reads the first fixture without checking that there is one.
bool HasFixtures(const ShapeComponent2D* collider) {
    return collider != nullptr && collider->shapes.count != 0;
}

// The first fixture's body stands for the whole collider.
b2Transform BodyTransform(const ShapeComponent2D* collider) {
    return collider->shapes.data[0]->GetBody()->GetTransform();
}

b2Transform PoseTransform(const b2Vec2* position, float angleDegrees) {
    b2Transform transform;
    transform.p = *position;
    // Box2D keeps a rotation as sine and cosine, so 90 degrees is stored as s = 1 and c close to
    // 0.
    const float radians = angleDegrees * kQueryDegToRad;
    transform.q.s = std::sin(radians);
    transform.q.c = std::cos(radians);
    return transform;
}

}  // namespace

bool PhysicsWorld2D_StepManually(const uint32_t* handle, float dt, int32_t iterations) {
    PhysicsWorldManager2D* manager = PhysicsWorldManager2D_Get();
    if (manager == nullptr) return false;
    // The mode is checked before the lookup, so a managed handle outside manual mode gets this
    // message whether or not its world can be found.
    if (PhysicsWorldManager2D_IsManagedWorld(manager, *handle) &&
        g_staticSettingsObject->simulationMode != kSimulationModeManual) {
        LogReport_Simple("A world the engine steps can only be stepped by hand in the manual simulation mode",
                         __FILE__, kStepManagedLine, -1);
        return false;
    }
    PhysicsWorld2D* world = PhysicsWorldManager2D_FindWorld(manager, *handle);
    if (world == nullptr) {
        LogReport_Simple("No 2D physics world has this handle", __FILE__, kStepMissingLine, -1);
        return false;
    }
    // A refusal by the step itself comes back as false with no message added here.
    return PhysicsWorldManager2D_StepWorld(manager, world, dt, iterations);
}

int32_t PhysicsWorldManager2D_Invoke() {
    PhysicsWorldManager2D* manager = PhysicsWorldManager2D_Get();
    return manager != nullptr ? PhysicsWorldManager2D_Operation(manager) : 0;
}

void PhysicsWorld2D_SetPairIgnored(ShapeComponent2D* a, ShapeComponent2D* b, bool ignore) {
    PhysicsWorld2D* world = PairWorld(a, b);
    if (world == nullptr) return;
    // The key orders the pair by instance id, so (a, b) and (b, a) reach the same entry. Ids 10
    // and 4 give 4 first.
    const ColliderPair key = ColliderPair_Make(a, b);
    IgnoredPairSet& set = world->ignoredPairs;
    if (ignore) {
        *IgnoredPairSet_FindOrAdd(set, key) = 1;
    } else {
        IgnoredPairBucket* bucket = IgnoredPairSet_Find(set, key);
        // A pair that was not ignored leaves the set as it was, so neither collider needs a
        // refresh.
        if (bucket == set.End()) return;
        set.EraseBucket(bucket);
    }
    // The refresh follows the change to the set, so whatever it triggers sees the new state.
    // Ignoring a pair a second time adds no entry but still refreshes both colliders.
    ShapeComponent2D_RefreshContacts(key.first);
    ShapeComponent2D_RefreshContacts(key.second);
}

bool PhysicsWorld2D_IsPairIgnored(ShapeComponent2D* a, ShapeComponent2D* b) {
    PhysicsWorld2D* world = PairWorld(a, b);
    if (world == nullptr) return false;
    return IgnoredPairSet_Find(world->ignoredPairs, ColliderPair_Make(a, b)) != world->ignoredPairs.End();
}

bool ShapeComponent2D_HasContactWith(ShapeComponent2D* a, ShapeComponent2D* b) {
    PhysicsWorld2D* world = PairWorld(a, b);
    if (world == nullptr) return false;
    const ContactRecord2D* contact = PhysicsContacts2D_FindPair(&world->contacts, ColliderPair_Make(a, b));
    // Both the record's own flag and its contact state must say touching; either one alone is not
    // enough.
    return contact != nullptr && contact->touching && Contact_IsTouching(*contact);
}

bool ShapeComponent2D_HasContactFiltered(ShapeComponent2D* a, ShapeComponent2D* b,
                                         const PhysicsQueryFilter* f) {
    PhysicsWorld2D* world = PairWorld(a, b);
    if (world == nullptr) return false;
    // Sanitizing works on a copy, so the caller's filter keeps its reversed or NaN bounds.
    PhysicsQueryFilter filter = *f;
    PhysicsQueryFilter_Sanitize(&filter);
    const ContactRecord2D* contact = PhysicsContacts2D_FindPair(&world->contacts, ColliderPair_Make(a, b));
    if (contact == nullptr || !contact->touching || !Contact_IsTouching(*contact)) return false;
    // The layer and range tests look at b only, so swapping the arguments can change the answer.
    if (!LayerAccepted(filter, b)) return false;
    if (PhysicsQueryFilter_RejectsByRange(&filter, b)) return false;
    // A trigger contact is decided here by the filter's flag and skips the angle test. The layer
    // and range tests above still apply to it.
    if (contact->isTrigger) return filter.flaggedContactsOn != 0;
    if (!filter.angleTestOn) return true;
    const ArcRangeSettings arc = PhysicsQueryFilter_Arc(&filter);
    return AnyPointPasses(*contact, a, arc);
}

// Applies the rules of the pair test to each contact of the collider. A contact that fails moves
// the search on instead of ending it, and the first one that passes gives true.
bool ShapeComponent2D_HasAnyContactFiltered(ShapeComponent2D* a, const PhysicsQueryFilter* f) {
    PhysicsWorld2D* world = PhysicsWorld2D_OfCollider(a);
    if (world == nullptr) return false;
    PhysicsQueryFilter filter = *f;
    PhysicsQueryFilter_Sanitize(&filter);
    // The arc depends only on the filter, so it is built once before the loop.
    const ArcRangeSettings arc = PhysicsQueryFilter_Arc(&filter);
    for (const ContactRecord2D* contact : world->contacts.contacts) {
        if (contact->isTrigger && !filter.flaggedContactsOn) continue;
        if (contact->colliderA != a && contact->colliderB != a) continue;
        if (!contact->touching || !Contact_IsTouching(*contact)) continue;
        // The collider may sit on either side of the record; the filter is asked about the one
        // opposite.
        const ShapeComponent2D* other = contact->colliderA == a ? contact->colliderB : contact->colliderA;
        if (!LayerAccepted(filter, other)) continue;
        if (PhysicsQueryFilter_RejectsByRange(&filter, other)) continue;
        if (contact->isTrigger || !filter.angleTestOn) return true;
        if (AnyPointPasses(*contact, a, arc)) return true;
    }
    return false;
}

// Trigger contacts count here as well, since no filter is involved and only the touching state and
// the other collider's layer matter.
bool ShapeComponent2D_HasContactInLayers(ShapeComponent2D* a, uint32_t layerMask) {
    PhysicsWorld2D* world = PhysicsWorld2D_OfCollider(a);
    if (world == nullptr) return false;
    for (const ContactRecord2D* contact : world->contacts.contacts) {
        if (!contact->touching || !Contact_IsTouching(*contact)) continue;
        if (contact->colliderA != a && contact->colliderB != a) continue;
        const ShapeComponent2D* other = contact->colliderA == a ? contact->colliderB : contact->colliderA;
        const int32_t layer = ShapeComponent2D_OwnerLayer(other);
        if (layer >= 0 && layer < 32 && (layerMask & (1u << layer)) != 0) return true;
    }
    return false;
}

void ShapeComponent2D_Distance(const ShapeComponent2D* a, const ShapeComponent2D* b,
                               ColliderDistanceResult* out) {
    if (!HasFixtures(a) || !HasFixtures(b)) {
        WriteDefault(out);
        return;
    }
    ColliderDistanceResult result;
    ColliderDistance_Compute(&result, a, BodyTransform(a), b, BodyTransform(b));
    *out = result;
}

// Uses the poses passed in and ignores where the bodies are now. Both colliders still need
// fixtures, and the positions are read only once that is established.
void ShapeComponent2D_DistanceAtPoses(const ShapeComponent2D* a, const b2Vec2* positionA, float angleA,
                                      const ShapeComponent2D* b, const b2Vec2* positionB, float angleB,
                                      ColliderDistanceResult* out) {
    if (!HasFixtures(a) || !HasFixtures(b)) {
        WriteDefault(out);
        return;
    }
    ColliderDistanceResult result;
    ColliderDistance_Compute(&result, a, PoseTransform(positionA, angleA), b,
                             PoseTransform(positionB, angleB));
    *out = result;
}

void ShapeComponent2D_ClosestPoint(const b2Vec2* point, const ShapeComponent2D* collider, b2Vec2* out) {
    if (PhysicsWorldManager2D* manager = PhysicsWorldManager2D_Get(); manager != nullptr)
        PhysicsWorldManager2D_PrepareQueries(manager);
    // The point is copied before anything is written, so out may be the same vector as point.
    const b2Vec2 p = *point;
    if (!HasFixtures(collider) || !std::isfinite(p.x) || !std::isfinite(p.y)) {
        *out = p;
        return;
    }
    *out = ClosestPoint_OfShapes(p, BodyTransform(collider), [collider](auto visit) {
        // A visitor that returns false ends the walk over the fixtures early.
        for (const b2Fixture* fixture : collider->shapes)
            if (!visit(fixture->GetShape())) return;
    });
}

}  // namespace orrery
