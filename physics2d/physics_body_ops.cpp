#include "physics2d/physics_body_ops.h"

#include <cmath>
#include <utility>

#include "physics2d/physics_ids.h"
#include "physics2d/physics_world_ops.h"
#include "physics2d/physics_world_registry.h"

namespace orrery {
namespace {

bool NonNegative(float value) { return std::isfinite(value) && value >= 0.0f; }

}  // namespace

uint64_t* PhysicsBody_Create(uint64_t* area, uint32_t world, const BodyDefinition2D* definition) {
    *area = 0;
    const BodyDefinition2D& d = *definition;
    const b2Vec2 position{d.position[0], d.position[1]};
    const b2Vec2 velocity{d.linearVelocity[0], d.linearVelocity[1]};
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
    PhysicsIds_SetBodyScriptWord(*area, static_cast<uint64_t>(d.userData[0]) | (uint64_t{d.userData[1]} << 32));
    return area;
}

namespace {

Vector2f ToVector(b2Vec2 v) { return {v.x, v.y}; }

// f(body) for a valid handle, else the fallback.
template <class R, class F>
R Read(uint64_t id, R fallback, F&& f) {
    b2Body* body = PhysicsIds_Body(id);
    return body != nullptr ? f(body) : fallback;
}
template <class R, class F>
R* ReadInto(R* area, uint64_t id, F&& f) {
    *area = Read(id, R{}, std::forward<F>(f));
    return area;
}
// change(body) for a valid handle outside a step; false otherwise.
template <class F>
bool Change(uint64_t id, F&& change) {
    b2Body* body = PhysicsIds_Body(id);
    if (body == nullptr || body->GetWorld()->IsLocked()) return false;
    change(body);
    return true;
}
bool Valid(Vector2f v) { return Vector2f_IsValid(v); }
bool NonNegativeValue(float v) { return std::isfinite(v) && v >= 0.0f; }
// The library keeps inertia about the body's origin.
float InertiaAboutCenter(b2Body* b) {
    return b->GetInertia() - b->GetMass() * b2Dot(b->GetLocalCenter(), b->GetLocalCenter());
}

}  // namespace

Vector2f* PhysicsBody_GetPosition(Vector2f* area, uint64_t id) {
    return ReadInto(area, id, [](b2Body* b) { return ToVector(b->GetPosition()); });
}
Vector2f* PhysicsBody_GetLinearVelocity(Vector2f* area, uint64_t id) {
    return ReadInto(area, id, [](b2Body* b) { return ToVector(b->GetLinearVelocity()); });
}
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
MassData2D* PhysicsBody_GetMassData(MassData2D* area, uint64_t id) {
    return ReadInto(area, id, [](b2Body* b) {
        return MassData2D{b->GetMass(), ToVector(b->GetLocalCenter()), InertiaAboutCenter(b)};
    });
}

Bounds2D* PhysicsBody_GetBounds(Bounds2D* area, uint64_t id) {
    return ReadInto(area, id, [](b2Body* b) {
        Bounds2D bounds{};
        bool first = true;
        for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                b2AABB box;
                f->GetShape()->ComputeAABB(&box, b->GetTransform(), child);
                const Bounds2D one{ToVector(box.lowerBound), ToVector(box.upperBound)};
                bounds = first ? one : Bounds2D_Union(bounds, one);
                first = false;
            }
        }
        return bounds;
    });
}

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

int32_t PhysicsBody_GetType(uint64_t id) { return Read(id, 0, [](b2Body* b) { return static_cast<int32_t>(b->GetType()); }); }
void PhysicsBody_SetType(uint64_t id, int32_t type) {
    if (type < 0 || type >= static_cast<int32_t>(kBodyDefinitionTypeCount)) return;
    Change(id, [type](b2Body* b) { b->SetType(static_cast<b2BodyType>(type)); });
}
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
uint32_t PhysicsBody_GetWorld(uint64_t id) { return PhysicsIds_BodyIsValid(id) ? PhysicsIds_WorldKeyOf(id) : 0; }
void PhysicsBody_ResetMassData(uint64_t id) { Change(id, [](b2Body* b) { b->ResetMassData(); }); }
void PhysicsBody_SetAwake(uint64_t id, uint8_t on) { Change(id, [on](b2Body* b) { b->SetAwake(on != 0); }); }
void PhysicsBody_SetEnabled(uint64_t id, uint8_t on) { Change(id, [on](b2Body* b) { b->SetEnabled(on != 0); }); }
void PhysicsBody_SetBullet(uint64_t id, uint8_t on) { Change(id, [on](b2Body* b) { b->SetBullet(on != 0); }); }
void PhysicsBody_SetFixedRotation(uint64_t id, uint8_t on) {
    Change(id, [on](b2Body* b) { b->SetFixedRotation(on != 0); });
}
void PhysicsBody_SetSleepEnabled(uint64_t id, uint8_t on) {
    Change(id, [on](b2Body* b) { b->SetSleepingAllowed(on != 0); });
}
void PhysicsBody_ApplyTorque(uint64_t id, float torque, uint8_t wake) {
    if (std::isfinite(torque)) Change(id, [=](b2Body* b) { b->ApplyTorque(torque, wake != 0); });
}
void PhysicsBody_ApplyAngularImpulse(uint64_t id, float impulse, uint8_t wake) {
    if (std::isfinite(impulse)) Change(id, [=](b2Body* b) { b->ApplyAngularImpulse(impulse, wake != 0); });
}
void PhysicsBody_SetLinearVelocity(uint64_t id, Vector2f v) {
    if (Valid(v)) Change(id, [v](b2Body* b) { b->SetLinearVelocity(ToB2(v)); });
}
void PhysicsBody_SetPosition(uint64_t id, const Vector2f* position) {
    const Vector2f p = *position;
    if (Valid(p)) Change(id, [p](b2Body* b) { b->SetTransform(ToB2(p), b->GetAngle()); });
}
void PhysicsBody_SetTransform(uint64_t id, const Transform2D* transform) {
    const Transform2D t = *transform;
    if (Transform2D_IsValid(&t))
        Change(id, [&t](b2Body* b) {
            PhysicsIds_SetBodyTransform(b, ToB2(t.position), t.rotation.cosine, t.rotation.sine);
        });
}
void PhysicsBody_SetMassData(uint64_t id, const MassData2D* mass) {
    const MassData2D m = *mass;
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

template <b2Vec2 (b2Body::*Map)(const b2Vec2&) const>
Vector2f* MapVector(Vector2f* area, uint64_t id, const Vector2f* v) {
    *area = {0.0f, 0.0f};
    const Vector2f in = *v;
    if (!Valid(in)) return area;
    return ReadInto(area, id, [&in](b2Body* b) { return ToVector((b->*Map)(ToB2(in))); });
}

}  // namespace

Vector2f* PhysicsBody_GetWorldPoint(Vector2f* area, uint64_t id, const Vector2f* v) {
    return MapVector<&b2Body::GetWorldPoint>(area, id, v);
}
Vector2f* PhysicsBody_GetLocalPoint(Vector2f* area, uint64_t id, const Vector2f* v) {
    return MapVector<&b2Body::GetLocalPoint>(area, id, v);
}
Vector2f* PhysicsBody_GetWorldVector(Vector2f* area, uint64_t id, const Vector2f* v) {
    return MapVector<&b2Body::GetWorldVector>(area, id, v);
}
Vector2f* PhysicsBody_GetLocalVector(Vector2f* area, uint64_t id, const Vector2f* v) {
    return MapVector<&b2Body::GetLocalVector>(area, id, v);
}
Vector2f* PhysicsBody_GetVelocityAtWorldPoint(Vector2f* area, uint64_t id, const Vector2f* v) {
    return MapVector<&b2Body::GetLinearVelocityFromWorldPoint>(area, id, v);
}
Vector2f* PhysicsBody_GetVelocityAtLocalPoint(Vector2f* area, uint64_t id, const Vector2f* v) {
    return MapVector<&b2Body::GetLinearVelocityFromLocalPoint>(area, id, v);
}

bool PhysicsBody_ApplyForce(uint64_t id, const Vector2f* force, const Vector2f* point, uint8_t wake) {
    const Vector2f f = *force, p = *point;
    return Valid(f) && Valid(p) && Change(id, [&](b2Body* b) { b->ApplyForce(ToB2(f), ToB2(p), wake != 0); });
}
bool PhysicsBody_ApplyLinearImpulse(uint64_t id, const Vector2f* impulse, const Vector2f* point, uint8_t wake) {
    const Vector2f i = *impulse, p = *point;
    return Valid(i) && Valid(p) &&
           Change(id, [&](b2Body* b) { b->ApplyLinearImpulse(ToB2(i), ToB2(p), wake != 0); });
}
bool PhysicsBody_ApplyForceToCenter(uint64_t id, const Vector2f* force, uint8_t wake) {
    const Vector2f f = *force;
    return Valid(f) && Change(id, [&](b2Body* b) { b->ApplyForceToCenter(ToB2(f), wake != 0); });
}
bool PhysicsBody_ApplyLinearImpulseToCenter(uint64_t id, const Vector2f* impulse, uint8_t wake) {
    const Vector2f i = *impulse;
    return Valid(i) && Change(id, [&](b2Body* b) { b->ApplyLinearImpulseToCenter(ToB2(i), wake != 0); });
}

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
BodyQueryResult2D* PhysicsBody_FindAtPoint(BodyQueryResult2D* area, uint32_t world, const BodyPointQuery2D* query,
                                           int32_t typeMask, int32_t index) {
    *area = {};
    const BodyPointQuery2D q = *query;
    b2World* library = PhysicsIds_World(world);
    if (library == nullptr || !Valid(q.point) || !NonNegative(q.radius)) return area;
    b2CircleShape disc;
    disc.m_p = ToB2(q.point);
    disc.m_radius = q.radius;
    b2Transform identity;
    identity.SetIdentity();
    for (b2Body* b = library->GetBodyList(); b != nullptr; b = b->GetNext()) {
        if ((typeMask & (1 << b->GetType())) == 0) continue;
        bool touches = false;
        for (b2Fixture* f = b->GetFixtureList(); f != nullptr && !touches; f = f->GetNext())
            for (int32 child = 0; child < f->GetShape()->GetChildCount() && !touches; ++child)
                touches = b2TestOverlap(&disc, 0, f->GetShape(), child, identity, b->GetTransform());
        if (!touches) continue;
        const uint64_t body = PhysicsIds_BodyIdOf(world, b);
        if (body == 0) continue;
        if (area->count == index) area->body = body;
        ++area->count;
    }
    return area;
}

InstanceIdRef* PhysicsBody_GetOwner(InstanceIdRef* area, uint64_t id) {
    area->instanceId = 0;
    const uint64_t word = PhysicsIds_BodyUserData(id);
    if (word != 0) area->instanceId = BodyHandle_GetOwnerRecord(word, &id)->owner.instanceId;
    return area;
}

}  // namespace orrery
