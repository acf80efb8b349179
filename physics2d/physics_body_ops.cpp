/*
 * Creates, reads and changes Box2D bodies that callers name by a 64-bit id, writing struct results
 * into an area the caller supplies. Most readers go through Read or ReadInto, which look the body
 * up and fall back to a default value when the id names none. Changes to the body itself go
 * through Change, which also refuses while the world is stepping, after the float inputs have been
 * tested for finite values. Script words and script owners are kept beside the body by the
 * PhysicsIds functions and do not pass through Change. Indexed getters walk Box2D's own linked
 * lists, so an index holds only while the list stays unchanged.
 */
#include "physics2d/physics_body_ops.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "physics2d/physics_ids.h"
#include "physics2d/physics_world_ops.h"
#include "physics2d/physics_world_registry.h"

namespace orrery {
namespace {

// The comparison already turns away negatives and NaN; isfinite is needed for positive infinity.
// Zero passes, so undamped bodies and zero radii are accepted.
bool NonNegative(float value) { return std::isfinite(value) && value >= 0.0f; }

}  // namespace

// The area is zeroed before the checks, so a refused definition leaves id 0 there. The returned
// pointer is the area itself, not a sign of success; callers have to look at the id.
uint64_t* PhysicsBody_Create(uint64_t* area, uint32_t world, const BodyDefinition2D* definition) {
    *area = 0;
    const BodyDefinition2D& d = *definition;
    const b2Vec2 position{d.position[0], d.position[1]};
    const b2Vec2 velocity{d.linearVelocity[0], d.linearVelocity[1]};
    // Box2D asserts on non-finite positions and velocities and on negative damping when it
    // constructs a body, so these values have to be tested before the b2BodyDef is handed over.
    // The type is unsigned, so one upper bound covers its range.
    if (d.type >= kBodyDefinitionTypeCount || !PhysicsIds_VectorIsValid(position) ||
        !PhysicsIds_RotationIsValid(d.rotation[0], d.rotation[1]) || !PhysicsIds_VectorIsValid(velocity) ||
        !std::isfinite(d.angularVelocity) || !NonNegative(d.linearDamping) || !NonNegative(d.angularDamping) ||
        !std::isfinite(d.gravityScale)) {
        PhysicsOps_Refuse("The body definition holds a value 2D physics cannot use; no body was made.", __FILE__, __LINE__);
        return area;
    }
    b2BodyDef def;
    def.type = static_cast<b2BodyType>(d.type);
    def.position = position;
    // The rotation is stored as cosine then sine, while atan2 takes the sine first. A rotation of
    // (0, 1) gives about 1.571, a quarter turn. The result lies within half a turn either way, so
    // full turns are not carried over.
    def.angle = std::atan2(d.rotation[1], d.rotation[0]);
    def.linearVelocity = velocity;
    def.angularVelocity = d.angularVelocity;
    def.linearDamping = d.linearDamping;
    def.angularDamping = d.angularDamping;
    def.gravityScale = d.gravityScale;
    def.allowSleep = d.enableSleep != 0;
    def.awake = d.awake != 0;
    def.fixedRotation = d.fixedRotation != 0;
    def.bullet = d.bullet != 0;
    def.enabled = d.enabled != 0;
    *area = PhysicsIds_CreateBody(world, def);
    // The first word becomes the low half and the second the high half: {1, 2} packs to
    // 0x0000000200000001. The second is widened before the shift because shifting a 32-bit value
    // by 32 is undefined. PhysicsBody_GetDefinition splits the word in the same order.
    PhysicsIds_SetBodyScriptWord(*area, static_cast<uint64_t>(d.userData[0]) | (uint64_t{d.userData[1]} << 32));
    return area;
}

namespace {

Vector2f ToVector(b2Vec2 v) { return {v.x, v.y}; }

// f(body) for a valid handle, else the fallback.
template <class R, class F>
R Read(uint64_t id, R fallback, F&& f) {
    // There is no lock check, so reads also work during a step, for instance from a contact
    // callback. R is deduced from the fallback alone and f's result is converted to it, which is
    // why callers pass 0.0f or uint64_t{0} where the type matters.
    b2Body* body = PhysicsIds_Body(id);
    return body != nullptr ? f(body) : fallback;
}
// The area is written for an unknown id too, with a value-initialised R, so a caller does not go
// on to read what was there before.
template <class R, class F>
R* ReadInto(R* area, uint64_t id, F&& f) {
    *area = Read(id, R{}, std::forward<F>(f));
    return area;
}
// change(body) for a valid handle outside a step; false otherwise.
template <class F>
bool Change(uint64_t id, F&& change) {
    // Box2D does not allow bodies to be moved, retyped or disabled while its world is locked. True
    // means that the change was run, not that it had an effect: the callback may return early, and
    // Box2D ignores some calls depending on the body's type.
    b2Body* body = PhysicsIds_Body(id);
    if (body == nullptr || body->GetWorld()->IsLocked()) return false;
    change(body);
    return true;
}
// The same for a change of the body's velocities: false too when it would
// leave them non-finite, and then nothing changes.
template <class F>
bool ChangeKeepingFinite(uint64_t id, F&& change) {
    // The order of the operands matters: Change has to run first, since it is what sets kept. With
    // kept on the left, the && would stop at its initial false and the change would not run at
    // all.
    bool kept = false;
    return Change(id, [&](b2Body* b) { kept = PhysicsIds_KeepVelocityFinite(b, [&] { change(b); }); }) && kept;
}
bool Valid(Vector2f v) { return Vector2f_IsValid(v); }
bool NonNegativeValue(float v) { return std::isfinite(v) && v >= 0.0f; }
// The library keeps inertia about the body's origin.
float InertiaAboutCenter(b2Body* b) {
    // Parallel axis theorem: moving from the origin to the centre of mass takes off mass times
    // squared distance. With mass 2, centre (3, 0) and 20 about the origin, the result is 20 - 2 *
    // 9 = 2.
    return b->GetInertia() - b->GetMass() * b2Dot(b->GetLocalCenter(), b->GetLocalCenter());
}

}  // namespace

// This is the body's origin, which differs from PhysicsBody_GetWorldCenter once the centre of mass
// lies off the origin. The linear velocity below belongs to the centre of mass, not to this point.
Vector2f* PhysicsBody_GetPosition(Vector2f* area, uint64_t id) {
    return ReadInto(area, id, [](b2Body* b) { return ToVector(b->GetPosition()); });
}
Vector2f* PhysicsBody_GetLinearVelocity(Vector2f* area, uint64_t id) {
    return ReadInto(area, id, [](b2Body* b) { return ToVector(b->GetLinearVelocity()); });
}
// The cosine goes into the first component and the sine into the second, the order
// BodyDefinition2D uses, so a quarter turn reads as about (0, 1).
Vector2f* PhysicsBody_GetRotation(Vector2f* area, uint64_t id) {
    return ReadInto(area, id, [](b2Body* b) { return Vector2f{b->GetTransform().q.c, b->GetTransform().q.s}; });
}
Vector2f* PhysicsBody_GetWorldCenter(Vector2f* area, uint64_t id) {
    return ReadInto(area, id, [](b2Body* b) { return ToVector(b->GetWorldCenter()); });
}
Vector2f* PhysicsBody_GetLocalCenter(Vector2f* area, uint64_t id) {
    return ReadInto(area, id, [](b2Body* b) { return ToVector(b->GetLocalCenter()); });
}
Transform2D* PhysicsBody_GetTransform(Transform2D* area, uint64_t id) {
    return ReadInto(area, id, [](b2Body* b) {
        const b2Transform& t = b->GetTransform();
        return Transform2D{ToVector(t.p), {t.q.c, t.q.s}};
    });
}
// The inertia is given about the centre of mass, the form PhysicsBody_SetMassData takes, so a
// value read here can be passed back there.
MassData2D* PhysicsBody_GetMassData(MassData2D* area, uint64_t id) {
    return ReadInto(area, id, [](b2Body* b) {
        return MassData2D{b->GetMass(), ToVector(b->GetLocalCenter()), InertiaAboutCenter(b)};
    });
}

// Boxes are computed from the shapes at the current transform rather than taken from the broad
// phase. They therefore lack its extra margin and are also available for a disabled body, which
// has no proxies there. A body without fixtures gives the value-initialised bounds.
Bounds2D* PhysicsBody_GetBounds(Bounds2D* area, uint64_t id) {
    return ReadInto(area, id, [](b2Body* b) {
        Bounds2D bounds{};
        bool first = true;
        for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                b2AABB box;
                f->GetShape()->ComputeAABB(&box, b->GetTransform(), child);
                const Bounds2D one{ToVector(box.lowerBound), ToVector(box.upperBound)};
                // The first box replaces the initial bounds instead of being joined to them.
                // Otherwise a shape from (5, 5) to (6, 6) would be stretched to reach whatever the
                // empty bounds cover.
                bounds = first ? one : Bounds2D_Union(bounds, one);
                first = false;
            }
        }
        return bounds;
    });
}

// Reads the live state back in the form PhysicsBody_Create accepts. An unknown id leaves the
// default definition in the area. Fixtures, joints and directly set mass are not part of the
// definition, so a body made from it starts without them.
BodyDefinition2D* PhysicsBody_GetDefinition(BodyDefinition2D* area, uint64_t id) {
    *area = BodyDefinition2D_Default();
    b2Body* b = PhysicsIds_Body(id);
    if (b == nullptr) return area;
    const b2Transform& t = b->GetTransform();
    area->type = static_cast<uint32_t>(b->GetType());
    area->position[0] = t.p.x;
    area->position[1] = t.p.y;
    area->rotation[0] = t.q.c;
    area->rotation[1] = t.q.s;
    area->linearVelocity[0] = b->GetLinearVelocity().x;
    area->linearVelocity[1] = b->GetLinearVelocity().y;
    area->angularVelocity = b->GetAngularVelocity();
    area->linearDamping = b->GetLinearDamping();
    area->angularDamping = b->GetAngularDamping();
    area->gravityScale = b->GetGravityScale();
    const uint64_t word = PhysicsIds_BodyScriptWord(id);
    area->userData[0] = static_cast<uint32_t>(word);
    area->userData[1] = static_cast<uint32_t>(word >> 32);
    area->enableSleep = b->IsSleepingAllowed() ? 1 : 0;
    area->awake = b->IsAwake() ? 1 : 0;
    area->fixedRotation = b->IsFixedRotation() ? 1 : 0;
    area->bullet = b->IsBullet() ? 1 : 0;
    area->enabled = b->IsEnabled() ? 1 : 0;
    return area;
}

// An unknown id answers 0, which is also the value of b2_staticBody; a caller that must tell the
// two apart has to check the id separately.
int32_t PhysicsBody_GetType(uint64_t id) { return Read(id, 0, [](b2Body* b) { return static_cast<int32_t>(b->GetType()); }); }
void PhysicsBody_SetType(uint64_t id, int32_t type) {
    // The type is signed here, unlike in the definition, so negatives need their own test before
    // the cast to b2BodyType.
    if (type < 0 || type >= static_cast<int32_t>(kBodyDefinitionTypeCount)) return;
    Change(id, [type](b2Body* b) { b->SetType(static_cast<b2BodyType>(type)); });
}
// Box2D does not wrap this angle: after one and a half turns it reads about 9.42, while the cosine
// and sine from PhysicsBody_GetRotation describe just the half turn.
float PhysicsBody_GetAngle(uint64_t id) { return Read(id, 0.0f, [](b2Body* b) { return b->GetAngle(); }); }
float PhysicsBody_GetAngularVelocity(uint64_t id) {
    return Read(id, 0.0f, [](b2Body* b) { return b->GetAngularVelocity(); });
}
void PhysicsBody_SetAngularVelocity(uint64_t id, float v) {
    if (std::isfinite(v)) Change(id, [v](b2Body* b) { b->SetAngularVelocity(AngularValue_Convert(v)); });
}
float PhysicsBody_GetMass(uint64_t id) { return Read(id, 0.0f, [](b2Body* b) { return b->GetMass(); }); }
float PhysicsBody_GetRotationalInertia(uint64_t id) { return Read(id, 0.0f, &InertiaAboutCenter); }
float PhysicsBody_GetLinearDamping(uint64_t id) { return Read(id, 0.0f, [](b2Body* b) { return b->GetLinearDamping(); }); }
void PhysicsBody_SetLinearDamping(uint64_t id, float d) {
    if (NonNegativeValue(d)) Change(id, [d](b2Body* b) { b->SetLinearDamping(d); });
}
float PhysicsBody_GetAngularDamping(uint64_t id) {
    return Read(id, 0.0f, [](b2Body* b) { return b->GetAngularDamping(); });
}
void PhysicsBody_SetAngularDamping(uint64_t id, float d) {
    if (NonNegativeValue(d)) Change(id, [d](b2Body* b) { b->SetAngularDamping(d); });
}
float PhysicsBody_GetGravityScale(uint64_t id) { return Read(id, 0.0f, [](b2Body* b) { return b->GetGravityScale(); }); }
void PhysicsBody_SetGravityScale(uint64_t id, float s) {
    if (std::isfinite(s)) Change(id, [s](b2Body* b) { b->SetGravityScale(s); });
}
bool PhysicsBody_IsAwake(uint64_t id) { return Read(id, false, [](b2Body* b) { return b->IsAwake(); }); }
bool PhysicsBody_IsEnabled(uint64_t id) { return Read(id, false, [](b2Body* b) { return b->IsEnabled(); }); }
bool PhysicsBody_IsBullet(uint64_t id) { return Read(id, false, [](b2Body* b) { return b->IsBullet(); }); }
bool PhysicsBody_IsFixedRotation(uint64_t id) { return Read(id, false, [](b2Body* b) { return b->IsFixedRotation(); }); }
bool PhysicsBody_IsSleepEnabled(uint64_t id) { return Read(id, false, [](b2Body* b) { return b->IsSleepingAllowed(); }); }
// Counts fixtures, not their children, so a Box2D chain shape with many edges adds one.
int32_t PhysicsBody_GetShapeCount(uint64_t id) {
    return Read(id, 0, [](b2Body* b) {
        int32_t n = 0;
        for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) ++n;
        return n;
    });
}
int32_t PhysicsBody_GetJointCount(uint64_t id) {
    return Read(id, 0, [](b2Body* b) {
        int32_t n = 0;
        for (b2JointEdge* e = b->GetJointList(); e != nullptr; e = e->next) ++n;
        return n;
    });
}
// The id is tested first, so one that no longer names a body gives 0 rather than the world key
// derived from it.
uint32_t PhysicsBody_GetWorld(uint64_t id) { return PhysicsIds_BodyIsValid(id) ? PhysicsIds_WorldKeyOf(id) : 0; }
// Recomputes mass, centre and inertia from the fixtures' densities, which discards values set
// through PhysicsBody_SetMassData or PhysicsBody_SetLocalCenter.
void PhysicsBody_ResetMassData(uint64_t id) { Change(id, [](b2Body* b) { b->ResetMassData(); }); }
// Putting a body to sleep also clears its velocities and its accumulated force and torque in
// Box2D, so waking it later does not resume the old motion.
void PhysicsBody_SetAwake(uint64_t id, uint8_t on) { Change(id, [on](b2Body* b) { b->SetAwake(on != 0); }); }
void PhysicsBody_SetEnabled(uint64_t id, uint8_t on) { Change(id, [on](b2Body* b) { b->SetEnabled(on != 0); }); }
void PhysicsBody_SetBullet(uint64_t id, uint8_t on) { Change(id, [on](b2Body* b) { b->SetBullet(on != 0); }); }
// Changing this flag makes Box2D zero the angular velocity and recompute the mass from the
// fixtures, so mass data set by hand has to be set again afterwards.
void PhysicsBody_SetFixedRotation(uint64_t id, uint8_t on) {
    Change(id, [on](b2Body* b) { b->SetFixedRotation(on != 0); });
}
// Forbidding sleep also wakes the body at once.
void PhysicsBody_SetSleepEnabled(uint64_t id, uint8_t on) {
    Change(id, [on](b2Body* b) { b->SetSleepingAllowed(on != 0); });
}
void PhysicsBody_ApplyTorque(uint64_t id, float torque, uint8_t wake) {
    if (std::isfinite(torque)) Change(id, [=](b2Body* b) { b->ApplyTorque(torque, wake != 0); });
}
void PhysicsBody_ApplyAngularImpulse(uint64_t id, float impulse, uint8_t wake) {
    if (std::isfinite(impulse))
        Change(id, [=](b2Body* b) {
            // An impulse alters the velocity immediately, and a finite one can still overflow:
            // 1e30 times an inverse inertia of 1e10 exceeds the float range. A torque is merely
            // accumulated until the next step, so PhysicsBody_ApplyTorque goes without this guard.
            PhysicsIds_KeepVelocityFinite(b, [&] { b->ApplyAngularImpulse(impulse, wake != 0); });
        });
}
void PhysicsBody_SetLinearVelocity(uint64_t id, Vector2f v) {
    if (Valid(v)) Change(id, [v](b2Body* b) { b->SetLinearVelocity(ToB2(v)); });
}
void PhysicsBody_SetPosition(uint64_t id, const Vector2f* position) {
    const Vector2f p = *position;
    // Passing the current angle back keeps whole turns intact. The body is placed there directly,
    // with its velocities left as they were.
    if (Valid(p)) Change(id, [p](b2Body* b) { b->SetTransform(ToB2(p), b->GetAngle()); });
}
void PhysicsBody_SetTransform(uint64_t id, const Transform2D* transform) {
    const Transform2D t = *transform;
    // The lambda may hold t by reference because Change runs it before returning.
    if (Transform2D_IsValid(&t))
        Change(id, [&t](b2Body* b) {
            PhysicsIds_SetBodyTransform(b, ToB2(t.position), t.rotation.cosine, t.rotation.sine);
        });
}
void PhysicsBody_SetMassData(uint64_t id, const MassData2D* mass) {
    const MassData2D m = *mass;
    // Zero mass is refused because Box2D would silently replace it with 1. Writing the test as
    // !(mass > 0) rejects NaN as well.
    if (!std::isfinite(m.mass) || !(m.mass > 0.0f) || !Valid(m.center) || !std::isfinite(m.rotationalInertia) ||
        m.rotationalInertia < 0.0f)
        return;
    Change(id, [&m](b2Body* b) {
        if (b->GetType() != b2_dynamicBody) return;
        b2MassData data;
        data.mass = m.mass;
        data.center = ToB2(m.center);
        // Back about the body's origin; a fixed-rotation body ignores it.
        data.I = m.rotationalInertia + m.mass * b2Dot(data.center, data.center);
        if (data.I <= 0.0f && !b->IsFixedRotation()) return;
        b->SetMassData(&data);
    });
}

namespace {

// The Box2D member function is a template argument, so the mappings below share one input check.
// The area is cleared first, which gives a non-finite input the result (0, 0) without a body
// lookup.
template <b2Vec2 (b2Body::*Map)(const b2Vec2&) const>
Vector2f* MapVector(Vector2f* area, uint64_t id, const Vector2f* v) {
    *area = {0.0f, 0.0f};
    const Vector2f in = *v;
    if (!Valid(in)) return area;
    return ReadInto(area, id, [&in](b2Body* b) { return ToVector((b->*Map)(ToB2(in))); });
}

}  // namespace

// Points are rotated and then moved by the body's position: for a body at (5, 0) turned a quarter,
// local (1, 0) becomes (5, 1).
Vector2f* PhysicsBody_GetWorldPoint(Vector2f* area, uint64_t id, const Vector2f* v) {
    return MapVector<&b2Body::GetWorldPoint>(area, id, v);
}
Vector2f* PhysicsBody_GetLocalPoint(Vector2f* area, uint64_t id, const Vector2f* v) {
    return MapVector<&b2Body::GetLocalPoint>(area, id, v);
}
// Directions are rotated but not moved, so for that same body local (1, 0) becomes (0, 1).
Vector2f* PhysicsBody_GetWorldVector(Vector2f* area, uint64_t id, const Vector2f* v) {
    return MapVector<&b2Body::GetWorldVector>(area, id, v);
}
Vector2f* PhysicsBody_GetLocalVector(Vector2f* area, uint64_t id, const Vector2f* v) {
    return MapVector<&b2Body::GetLocalVector>(area, id, v);
}
// Adds the spin's share at the point to the centre's velocity. With the centre at (0, 0), velocity
// (1, 0) and angular velocity 2, the point (3, 0) moves at (1, 6). The point need not lie on a
// shape.
Vector2f* PhysicsBody_GetVelocityAtWorldPoint(Vector2f* area, uint64_t id, const Vector2f* v) {
    return MapVector<&b2Body::GetLinearVelocityFromWorldPoint>(area, id, v);
}
Vector2f* PhysicsBody_GetVelocityAtLocalPoint(Vector2f* area, uint64_t id, const Vector2f* v) {
    return MapVector<&b2Body::GetLinearVelocityFromLocalPoint>(area, id, v);
}

// The point is in world coordinates, and a force off the centre of mass adds torque. True means
// the call reached Box2D, which still drops the force for a sleeping body when wake is 0 and for
// one that is not dynamic.
bool PhysicsBody_ApplyForce(uint64_t id, const Vector2f* force, const Vector2f* point, uint8_t wake) {
    const Vector2f f = *force, p = *point;
    return Valid(f) && Valid(p) && Change(id, [&](b2Body* b) { b->ApplyForce(ToB2(f), ToB2(p), wake != 0); });
}
// Unlike a force, this changes the velocities at once, so it goes through the finite check and
// also answers false when the result would overflow.
bool PhysicsBody_ApplyLinearImpulse(uint64_t id, const Vector2f* impulse, const Vector2f* point, uint8_t wake) {
    const Vector2f i = *impulse, p = *point;
    return Valid(i) && Valid(p) && ChangeKeepingFinite(id, [&](b2Body* b) {
               b->ApplyLinearImpulse(ToB2(i), ToB2(p), wake != 0);
           });
}
bool PhysicsBody_ApplyForceToCenter(uint64_t id, const Vector2f* force, uint8_t wake) {
    const Vector2f f = *force;
    return Valid(f) && Change(id, [&](b2Body* b) { b->ApplyForceToCenter(ToB2(f), wake != 0); });
}
bool PhysicsBody_ApplyLinearImpulseToCenter(uint64_t id, const Vector2f* impulse, uint8_t wake) {
    const Vector2f i = *impulse;
    return Valid(i) &&
           ChangeKeepingFinite(id, [&](b2Body* b) { b->ApplyLinearImpulseToCenter(ToB2(i), wake != 0); });
}

// Box2D adds new fixtures at the head of the list, so index 0 is the newest one and older fixtures
// move up by one with each addition. A negative or too large index gives value-initialised bounds.
Bounds2D* PhysicsBody_GetShapeBounds(Bounds2D* area, uint64_t id, int32_t index) {
    return ReadInto(area, id, [&](b2Body* b) {
        int32_t i = 0;
        for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext(), ++i) {
            if (i != index) continue;
            Bounds2D all{};
            for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                b2AABB box;
                f->GetShape()->ComputeAABB(&box, b->GetTransform(), child);
                const Bounds2D one{ToVector(box.lowerBound), ToVector(box.upperBound)};
                all = child == 0 ? one : Bounds2D_Union(all, one);
            }
            return all;
        }
        return Bounds2D{};
    });
}
// Gives the joint and the body at its other end. New joints also enter at the head of the list, so
// indices shift when one is added.
BodyJointLink2D* PhysicsBody_GetJointLink(BodyJointLink2D* area, uint64_t id, int32_t index) {
    return ReadInto(area, id, [&](b2Body* b) {
        const uint32_t world = PhysicsIds_WorldKeyOf(id);
        int32_t i = 0;
        for (b2JointEdge* e = b->GetJointList(); e != nullptr; e = e->next, ++i)
            if (i == index)
                return BodyJointLink2D{PhysicsIds_JointIdOf(world, e->joint), PhysicsIds_BodyIdOf(world, e->other)};
        return BodyJointLink2D{};
    });
}
// One pass both counts the matching bodies and picks the one at the index, so a caller can go from
// index 0 up to count. An index outside that range still yields the count, with no body chosen.
// Sensors and disabled bodies are not filtered out.
BodyQueryResult2D* PhysicsBody_FindAtPoint(BodyQueryResult2D* area, uint32_t world, const BodyPointQuery2D* query,
                                           int32_t typeMask, int32_t index) {
    *area = {};
    const BodyPointQuery2D q = *query;
    b2World* library = PhysicsIds_World(world);
    if (library == nullptr || !Valid(q.point) || !NonNegative(q.radius)) return area;
    b2CircleShape disc;
    disc.m_p = ToB2(q.point);
    disc.m_radius = q.radius;
    // The disc's centre already holds the world position, so its own transform has to be the
    // identity or the point would be moved twice.
    b2Transform identity;
    identity.SetIdentity();
    for (b2Body* b = library->GetBodyList(); b != nullptr; b = b->GetNext()) {
        // One bit per body type: static is 1, kinematic 2 and dynamic 4, so a mask of 5 selects
        // static and dynamic bodies.
        if ((typeMask & (1 << b->GetType())) == 0) continue;
        bool touches = false;
        // Both loops stop at the first overlap, so a body with several shapes under the disc is
        // counted once.
        for (b2Fixture* f = b->GetFixtureList(); f != nullptr && !touches; f = f->GetNext())
            for (int32 child = 0; child < f->GetShape()->GetChildCount() && !touches; ++child)
                touches = b2TestOverlap(&disc, 0, f->GetShape(), child, identity, b->GetTransform());
        if (!touches) continue;
        const uint64_t body = PhysicsIds_BodyIdOf(world, b);
        // Bodies without an id are skipped before counting, which keeps count in step with the
        // indices that yield a body.
        if (body == 0) continue;
        if (area->count == index) area->body = body;
        ++area->count;
    }
    return area;
}

InstanceIdRef* PhysicsBody_GetOwner(InstanceIdRef* area, uint64_t id) {
    // A nonzero user data word takes precedence and leads to an owner record; the script owner is
    // consulted when the word is 0. PhysicsBody_SetOwner tests the same word, so it does not store
    // an owner that this function would ignore.
    const uint64_t word = PhysicsIds_BodyUserData(id);
    area->instanceId = word != 0 ? BodyHandle_GetOwnerRecord(word, &id)->owner.instanceId
                                 : PhysicsIds_BodyScriptOwner(id);
    return area;
}
void PhysicsBody_SetOwner(uint64_t id, const InstanceIdRef* owner) {
    if (PhysicsIds_BodyUserData(id) == 0) PhysicsIds_SetBodyScriptOwner(id, owner->instanceId);
}

void PhysicsBody_SetAngle(uint64_t id, float angle) {
    if (std::isfinite(angle)) Change(id, [angle](b2Body* b) { b->SetTransform(b->GetPosition(), angle); });
}
// Inertia about the body's origin, as Box2D reports it. PhysicsBody_GetRotationalInertia gives it
// about the centre of mass, which is smaller when the two points differ and the body has mass.
float PhysicsBody_GetInertia(uint64_t id) { return Read(id, 0.0f, [](b2Body* b) { return b->GetInertia(); }); }
// The same 64-bit word that PhysicsBody_Create packs from the definition's userData.
uint64_t PhysicsBody_GetUserWord(uint64_t id) { return PhysicsIds_BodyScriptWord(id); }
void PhysicsBody_SetUserWord(uint64_t id, uint64_t word) { PhysicsIds_SetBodyScriptWord(id, word); }
uint64_t PhysicsBody_GetShape(uint64_t id, int32_t index) {
    return Read(id, uint64_t{0}, [&](b2Body* b) {
        int32_t i = 0;
        for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext(), ++i)
            if (i == index) return PhysicsIds_ShapeIdOf(PhysicsIds_WorldKeyOf(id), f);
        // The explicit type keeps the lambda's return statements in agreement; a plain 0 would
        // deduce int.
        return uint64_t{0};
    });
}
uint64_t PhysicsBody_GetJoint(uint64_t id, int32_t index) {
    // Left uninitialised because PhysicsBody_GetJointLink fills it for an unknown id or index as
    // well.
    BodyJointLink2D link;
    return PhysicsBody_GetJointLink(&link, id, index)->joint;
}

namespace {
// f(contact, other body) for each touching contact of the body, until f
// answers true.
template <class F>
void ForTouching(b2Body* b, F&& f) {
    // Box2D creates a contact as soon as two fixtures' enlarged boxes overlap, so the list also
    // holds pairs that do not meet; IsTouching filters those out before f is called.
    for (b2ContactEdge* e = b->GetContactList(); e != nullptr; e = e->next)
        if (e->contact->IsTouching() && f(e->contact, e->other)) return;
}
}  // namespace

// Counts contacts, not bodies: two fixtures resting on the same neighbour count as two.
int32_t PhysicsBody_GetContactCount(uint64_t id) {
    return Read(id, 0, [](b2Body* b) {
        int32_t n = 0;
        ForTouching(b, [&n](b2Contact*, b2Body*) {
            ++n;
            return false;
        });
        return n;
    });
}
// The other body is resolved first, so an id that names none answers false. The search ends at the
// first match, which keeps a later contact from overwriting the result.
bool PhysicsBody_IsTouching(uint64_t id, uint64_t other) {
    const b2Body* o = PhysicsIds_Body(other);
    return o != nullptr && Read(id, false, [o](b2Body* b) {
               bool touching = false;
               ForTouching(b, [&](b2Contact*, b2Body* with) {
                   touching = with == o;
                   return touching;
               });
               return touching;
           });
}
// Several fixtures can belong to one chain, so chain ids are gathered without repeats, and 0 marks
// a shape outside a chain. Fixtures with chain ids 7, 7, 0 and 9 give 2.
int32_t PhysicsBody_GetChainCount(uint64_t id) {
    return Read(id, 0, [id](b2Body* b) {
        const uint32_t world = PhysicsIds_WorldKeyOf(id);
        std::vector<uint64_t> chains;
        for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            const uint64_t chain = PhysicsIds_ShapeChain(PhysicsIds_ShapeIdOf(world, f));
            if (chain != 0 && std::find(chains.begin(), chains.end(), chain) == chains.end()) chains.push_back(chain);
        }
        return static_cast<int32_t>(chains.size());
    });
}
// The linear velocity is that of the centre of mass, so the spin term needs the inertia about that
// centre; inertia about the origin would count the offset twice. Mass 2, speed 3, inertia 4 and
// spin 1 give 9 + 2 = 11.
float PhysicsBody_GetKineticEnergy(uint64_t id) {
    return Read(id, 0.0f, [](b2Body* b) {
        const float w = b->GetAngularVelocity();
        return 0.5f * b->GetMass() * b->GetLinearVelocity().LengthSquared() + 0.5f * InertiaAboutCenter(b) * w * w;
    });
}
float PhysicsBody_GetSpeed(uint64_t id) {
    return Read(id, 0.0f, [](b2Body* b) { return b->GetLinearVelocity().Length(); });
}
// Spin about the body's own centre of mass; its motion around the world origin is not included.
float PhysicsBody_GetAngularMomentum(uint64_t id) {
    return Read(id, 0.0f, [](b2Body* b) { return InertiaAboutCenter(b) * b->GetAngularVelocity(); });
}
// Affects the fixtures present now; one added later keeps the flag from its own definition.
void PhysicsBody_SetSensor(uint64_t id, uint8_t on) {
    Change(id, [on](b2Body* b) {
        for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) f->SetSensor(on != 0);
    });
}
// Reaches bodies one joint away and does not follow their joints further.
void PhysicsBody_SetJoinedAwake(uint64_t id, uint8_t on) {
    Change(id, [on](b2Body* b) {
        b->SetAwake(on != 0);
        for (b2JointEdge* e = b->GetJointList(); e != nullptr; e = e->next) e->other->SetAwake(on != 0);
    });
}
// Box2D does not update the mass when a density changes. With updateMass 0 the old mass stays
// until PhysicsBody_ResetMassData, which lets several changes share one recalculation.
void PhysicsBody_SetDensity(uint64_t id, float density, uint8_t updateMass) {
    if (!NonNegativeValue(density)) return;
    Change(id, [=](b2Body* b) {
        for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) f->SetDensity(density);
        if (updateMass != 0) b->ResetMassData();
    });
}
void PhysicsBody_Translate(uint64_t id, const Vector2f* offset) {
    const Vector2f o = *offset;
    if (!Valid(o)) return;
    Change(id, [o](b2Body* b) {
        const b2Vec2 p = b->GetPosition() + ToB2(o);
        // Two finite values can still add up to infinity, such as 3e38 + 3e38, so the sum is
        // tested again before the move.
        if (PhysicsIds_VectorIsValid(p)) b->SetTransform(p, b->GetAngle());
    });
}
void PhysicsBody_SetLocalCenter(uint64_t id, const Vector2f* center) {
    const Vector2f c = *center;
    if (!Valid(c)) return;
    Change(id, [c](b2Body* b) {
        if (b->GetType() != b2_dynamicBody || !(b->GetMass() > 0.0f)) return;
        b2MassData data;
        data.mass = b->GetMass();
        data.center = ToB2(c);
        // Keeps the inertia about the centre of mass and restates it about the origin for the new
        // centre, as Box2D expects. Mass 2, inertia 2 and a new centre of (1, 0) give 2 + 2 * 1 =
        // 4.
        data.I = InertiaAboutCenter(b) + data.mass * b2Dot(data.center, data.center);
        b->SetMassData(&data);
    });
}
// A non-finite part rejects the whole request, so linear and angular velocity change together or
// not at all. Box2D's setters already wake the body for a nonzero velocity, so the wake flag
// matters when both are zero.
void PhysicsBody_SetVelocity(uint64_t id, const BodyVelocity2D* velocity) {
    const BodyVelocity2D v = *velocity;
    if (!Valid(v.linear) || !std::isfinite(v.angular)) return;
    Change(id, [&v](b2Body* b) {
        if (v.wake != 0) b->SetAwake(true);
        b->SetLinearVelocity(ToB2(v.linear));
        b->SetAngularVelocity(AngularValue_Convert(v.angular));
    });
}
uint32_t* PhysicsBody_GetFlags(uint32_t* area, uint64_t id) {
    return ReadInto(area, id, [](b2Body* b) {
        return (b->IsAwake() ? kBodyFlagAwake : 0u) | (b->IsEnabled() ? kBodyFlagEnabled : 0u) |
               (b->IsBullet() ? kBodyFlagBullet : 0u) | (b->IsFixedRotation() ? kBodyFlagFixedRotation : 0u) |
               (b->IsSleepingAllowed() ? kBodyFlagSleepAllowed : 0u);
    });
}
// The index counts touching contacts in the order PhysicsBody_GetContactCount sees them. For index
// 1 the first touching contact is passed over and the second fills the link. Contacts come and go
// with stepping, so an index should not be kept across steps.
BodyContactLink2D* PhysicsBody_GetContactLink(BodyContactLink2D* area, uint64_t id, int32_t index) {
    return ReadInto(area, id, [&](b2Body* b) {
        const uint32_t world = PhysicsIds_WorldKeyOf(id);
        BodyContactLink2D link{};
        int32_t i = 0;
        ForTouching(b, [&](b2Contact* contact, b2Body* other) {
            if (i++ != index) return false;
            link = {PhysicsIds_ContactOf(world, contact), PhysicsIds_BodyIdOf(world, other)};
            return true;
        });
        return link;
    });
}
BodyMotion2D* PhysicsBody_GetMotion(BodyMotion2D* area, uint64_t id) {
    return ReadInto(area, id, [](b2Body* b) {
        const b2Transform& t = b->GetTransform();
        return BodyMotion2D{{ToVector(t.p), {t.q.c, t.q.s}}, ToVector(b->GetLinearVelocity()),
                            b->GetAngularVelocity(),       b->GetLinearDamping(),
                            b->GetAngularDamping(),        b->GetGravityScale()};
    });
}
// Each field is tested on its own, unlike in PhysicsBody_SetVelocity: an invalid one leaves that
// property as it was while the others are still applied. A NaN gravity scale, for example, does
// not stop the transform from being set.
void PhysicsBody_SetMotion(uint64_t id, const BodyMotion2D* motion) {
    const BodyMotion2D m = *motion;
    Change(id, [&m](b2Body* b) {
        if (Transform2D_IsValid(&m.transform))
            PhysicsIds_SetBodyTransform(b, ToB2(m.transform.position), m.transform.rotation.cosine,
                                        m.transform.rotation.sine);
        if (Valid(m.linearVelocity)) b->SetLinearVelocity(ToB2(m.linearVelocity));
        if (std::isfinite(m.angularVelocity)) b->SetAngularVelocity(AngularValue_Convert(m.angularVelocity));
        if (NonNegativeValue(m.linearDamping)) b->SetLinearDamping(m.linearDamping);
        if (NonNegativeValue(m.angularDamping)) b->SetAngularDamping(m.angularDamping);
        if (std::isfinite(m.gravityScale)) b->SetGravityScale(m.gravityScale);
    });
}

}  // namespace orrery
