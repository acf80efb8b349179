#include "physics2d/physics_joint_ops.h"

#include "physics2d/physics_joint_kinds_ops.h"

#include <cmath>
#include <initializer_list>

#include "physics2d/physics_ids.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/physics_world_ops.h"

namespace orrery {
namespace {

bool Finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}
bool NonNegative(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v) || v < 0.0f) return false;
    return true;
}
b2Vec2 Vec(const float (&v)[2]) { return {v[0], v[1]}; }

// The two bodies of the header in the library, both of the keyed world and
// distinct; false otherwise. A null body A takes the world's fixed body.
bool Bodies(uint32_t world, const JointDefinitionHeader2D& h, bool anchorOnWorld, b2JointDef* out) {
    b2Body* b = PhysicsIds_Body(h.bodyB);
    if (b == nullptr || PhysicsIds_WorldKeyOf(h.bodyB) != world) return false;
    b2Body* a = nullptr;
    if (anchorOnWorld) {
        const PhysicsWorld2D* owner = PhysicsWorldManager2D_FindWorld(PhysicsWorldManager2D_Get(), world);
        a = owner != nullptr && owner->world == b->GetWorld() ? owner->anchor : nullptr;
    } else if (PhysicsIds_WorldKeyOf(h.bodyA) == world) {
        a = PhysicsIds_Body(h.bodyA);
    }
    if (a == nullptr || a == b || !Finite({h.localAnchorA[0], h.localAnchorA[1], h.localAnchorB[0],
                                           h.localAnchorB[1]}))
        return false;
    out->bodyA = a;
    out->bodyB = b;
    return true;
}

template <class Definition, class LibraryDef, class Fill>
uint64_t* Create(uint64_t* area, uint32_t world, const Definition& d, bool anchorOnWorld, Fill&& fill) {
    *area = 0;
    LibraryDef def;
    if (!Bodies(world, d.header, anchorOnWorld, &def) || !fill(d, &def)) {
        PhysicsOps_Refuse("The joint definition names bodies or holds values 2D physics cannot use; no joint was "
                          "made.",
                          __FILE__, __LINE__);
        return area;
    }
    def.collideConnected = d.collideConnected != 0;
    *area = PhysicsIds_CreateJoint(world, def);
    PhysicsIds_SetJointScriptWord(*area, d.header.userData);
    return area;
}

bool FillDistance(const DistanceJointDefinition2D& d, b2DistanceJointDef* def) {
    if (!NonNegative({d.length, d.minLength, d.maxLength, d.hertz, d.dampingRatio}) || d.minLength > d.maxLength)
        return false;
    def->localAnchorA = Vec(d.header.localAnchorA);
    def->localAnchorB = Vec(d.header.localAnchorB);
    def->length = d.length;
    def->minLength = d.enableLimit != 0 ? d.minLength : def->length;
    def->maxLength = d.enableLimit != 0 ? d.maxLength : def->length;
    if (d.enableSpring != 0) {
        b2LinearStiffness(def->stiffness, def->damping, d.hertz, d.dampingRatio, def->bodyA, def->bodyB);
    }
    return true;
}

bool FillMotor(const MotorJointDefinition2D& d, b2MotorJointDef* def) {
    if (!Finite({d.linearOffset[0], d.linearOffset[1], d.angularOffset}) || !NonNegative({d.maxForce, d.maxTorque}) ||
        !(d.correctionFactor >= 0.0f && d.correctionFactor <= 1.0f))
        return false;
    def->linearOffset = Vec(d.linearOffset);
    def->angularOffset = d.angularOffset;
    def->maxForce = d.maxForce;
    def->maxTorque = d.maxTorque;
    def->correctionFactor = d.correctionFactor;
    return true;
}

bool FillRevolute(const RevoluteJointDefinition2D& d, b2RevoluteJointDef* def) {
    if (!Finite({d.referenceAngle, d.lowerAngle, d.upperAngle, d.motorSpeed}) || !NonNegative({d.maxMotorTorque}) ||
        d.lowerAngle > d.upperAngle)
        return false;
    def->localAnchorA = Vec(d.header.localAnchorA);
    def->localAnchorB = Vec(d.header.localAnchorB);
    def->referenceAngle = d.referenceAngle;
    def->enableLimit = d.enableLimit != 0;
    def->lowerAngle = d.lowerAngle;
    def->upperAngle = d.upperAngle;
    def->enableMotor = d.enableMotor != 0;
    def->motorSpeed = d.motorSpeed;
    def->maxMotorTorque = d.maxMotorTorque;
    return true;
}

// A joint axis: finite and long enough to normalise.
bool AxisIsValid(const float (&axis)[2]) {
    return Finite({axis[0], axis[1]}) && axis[0] * axis[0] + axis[1] * axis[1] > b2_epsilon;
}

bool FillPrismatic(const PrismaticJointDefinition2D& d, b2PrismaticJointDef* def) {
    if (!AxisIsValid(d.localAxisA) || !Finite({d.referenceAngle, d.lowerTranslation, d.upperTranslation,
                                                d.motorSpeed}) ||
        !NonNegative({d.maxMotorForce}) || d.lowerTranslation > d.upperTranslation)
        return false;
    def->localAnchorA = Vec(d.header.localAnchorA);
    def->localAnchorB = Vec(d.header.localAnchorB);
    def->localAxisA = Vec(d.localAxisA);
    def->localAxisA.Normalize();
    def->referenceAngle = d.referenceAngle;
    def->enableLimit = d.enableLimit != 0;
    def->lowerTranslation = d.lowerTranslation;
    def->upperTranslation = d.upperTranslation;
    def->enableMotor = d.enableMotor != 0;
    def->motorSpeed = d.motorSpeed;
    def->maxMotorForce = d.maxMotorForce;
    return true;
}

bool FillMouse(const MouseJointDefinition2D& d, b2MouseJointDef* def) {
    if (!Finite({d.target[0], d.target[1]}) || !NonNegative({d.hertz, d.dampingRatio, d.maxForce})) return false;
    def->target = Vec(d.target);
    def->maxForce = d.maxForce;
    b2LinearStiffness(def->stiffness, def->damping, d.hertz, d.dampingRatio, def->bodyA, def->bodyB);
    return true;
}

bool FillWheel(const WheelJointDefinition2D& d, b2WheelJointDef* def) {
    if (!AxisIsValid(d.localAxisA) || !Finite({d.lowerTranslation, d.upperTranslation, d.motorSpeed}) ||
        !NonNegative({d.maxMotorTorque, d.hertz, d.dampingRatio}) || d.lowerTranslation > d.upperTranslation)
        return false;
    def->localAnchorA = Vec(d.header.localAnchorA);
    def->localAnchorB = Vec(d.header.localAnchorB);
    def->localAxisA = Vec(d.localAxisA);
    def->localAxisA.Normalize();
    def->enableLimit = d.enableLimit != 0;
    def->lowerTranslation = d.lowerTranslation;
    def->upperTranslation = d.upperTranslation;
    def->enableMotor = d.enableMotor != 0;
    def->motorSpeed = d.motorSpeed;
    def->maxMotorTorque = d.maxMotorTorque;
    if (d.enableSpring != 0) {
        b2LinearStiffness(def->stiffness, def->damping, d.hertz, d.dampingRatio, def->bodyA, def->bodyB);
    } else {
        def->stiffness = 0.0f;
        def->damping = 0.0f;
    }
    return true;
}

}  // namespace

uint64_t* PhysicsJoint_CreateDistance(uint64_t* area, uint32_t world, const DistanceJointDefinition2D* d) {
    return Create<DistanceJointDefinition2D, b2DistanceJointDef>(area, world, *d, false, &FillDistance);
}
uint64_t* PhysicsJoint_CreateMotor(uint64_t* area, uint32_t world, const MotorJointDefinition2D* d) {
    return Create<MotorJointDefinition2D, b2MotorJointDef>(area, world, *d, false, &FillMotor);
}
uint64_t* PhysicsJoint_CreateRevolute(uint64_t* area, uint32_t world, const RevoluteJointDefinition2D* d) {
    return Create<RevoluteJointDefinition2D, b2RevoluteJointDef>(area, world, *d, false, &FillRevolute);
}
uint64_t* PhysicsJoint_CreatePrismatic(uint64_t* area, uint32_t world, const PrismaticJointDefinition2D* d) {
    return Create<PrismaticJointDefinition2D, b2PrismaticJointDef>(area, world, *d, false, &FillPrismatic);
}
uint64_t* PhysicsJoint_CreateMouse(uint64_t* area, uint32_t world, const MouseJointDefinition2D* d) {
    return Create<MouseJointDefinition2D, b2MouseJointDef>(area, world, *d, false, &FillMouse);
}
uint64_t* PhysicsJoint_CreateMouseOnWorld(uint64_t* area, uint32_t world, const MouseJointDefinition2D* d) {
    return Create<MouseJointDefinition2D, b2MouseJointDef>(area, world, *d, true, &FillMouse);
}
uint64_t* PhysicsJoint_CreateWheel(uint64_t* area, uint32_t world, const WheelJointDefinition2D* d) {
    return Create<WheelJointDefinition2D, b2WheelJointDef>(area, world, *d, false, &FillWheel);
}

namespace {

template <class R, class F>
R ReadJoint(uint64_t id, R fallback, F&& f) {
    b2Joint* joint = PhysicsIds_Joint(id);
    return joint != nullptr ? f(joint) : fallback;
}
Vector2f ToVector(b2Vec2 v) { return {v.x, v.y}; }

}  // namespace

int32_t PhysicsJoint_GetType(uint64_t id) {
    return ReadJoint(id, 0, [](b2Joint* j) { return static_cast<int32_t>(j->GetType()); });
}
uint64_t PhysicsJoint_GetBodyA(uint64_t id) {
    return ReadJoint(id, uint64_t{0}, [id](b2Joint* j) { return PhysicsIds_BodyIdOf(PhysicsIds_WorldKeyOf(id), j->GetBodyA()); });
}
uint64_t PhysicsJoint_GetBodyB(uint64_t id) {
    return ReadJoint(id, uint64_t{0}, [id](b2Joint* j) { return PhysicsIds_BodyIdOf(PhysicsIds_WorldKeyOf(id), j->GetBodyB()); });
}
Vector2f* PhysicsJoint_GetAnchorA(Vector2f* area, uint64_t id) {
    *area = ReadJoint(id, Vector2f{}, [](b2Joint* j) { return ToVector(j->GetAnchorA()); });
    return area;
}
Vector2f* PhysicsJoint_GetAnchorB(Vector2f* area, uint64_t id) {
    *area = ReadJoint(id, Vector2f{}, [](b2Joint* j) { return ToVector(j->GetAnchorB()); });
    return area;
}
Vector2f* PhysicsJoint_GetReactionImpulse(Vector2f* area, uint64_t id) {
    *area = ReadJoint(id, Vector2f{}, [](b2Joint* j) { return ToVector(j->GetReactionForce(1.0f)); });
    return area;
}
float PhysicsJoint_GetReactionTorque(uint64_t id, float inverseStep) {
    if (!std::isfinite(inverseStep)) return 0.0f;
    return ReadJoint(id, 0.0f, [=](b2Joint* j) { return j->GetReactionTorque(inverseStep); });
}
bool PhysicsJoint_GetCollideConnected(uint64_t id) {
    return ReadJoint(id, false, [](b2Joint* j) { return j->GetCollideConnected(); });
}
void PhysicsJoint_WakeBodies(uint64_t id) {
    ReadJoint(id, 0, [](b2Joint* j) {
        j->GetBodyA()->SetAwake(true);
        j->GetBodyB()->SetAwake(true);
        return 0;
    });
}
uint32_t PhysicsJoint_GetWorld(uint64_t id) { return PhysicsIds_JointIsValid(id) ? PhysicsIds_WorldKeyOf(id) : 0; }
uint64_t PhysicsJoint_GetUserWord(uint64_t id) { return PhysicsIds_JointScriptWord(id); }
void PhysicsJoint_SetUserWord(uint64_t id, uint64_t word) { PhysicsIds_SetJointScriptWord(id, word); }
bool PhysicsJoint_IsEnabled(uint64_t id) { return ReadJoint(id, false, [](b2Joint* j) { return j->IsEnabled(); }); }
uint64_t PhysicsJoint_GetOtherBody(uint64_t id, uint64_t body) {
    const uint64_t a = PhysicsJoint_GetBodyA(id), b = PhysicsJoint_GetBodyB(id);
    if (body == 0 || !PhysicsIds_JointIsValid(id)) return 0;
    return body == a ? b : body == b ? a : 0;
}
bool PhysicsJoint_IsConnectedTo(uint64_t id, uint64_t body) {
    return body != 0 && PhysicsIds_JointIsValid(id) && (PhysicsJoint_GetBodyA(id) == body || PhysicsJoint_GetBodyB(id) == body);
}
bool PhysicsJoint_AreBodiesTouching(uint64_t id) {
    return ReadJoint(id, false, [](b2Joint* j) {
        for (b2ContactEdge* e = j->GetBodyA()->GetContactList(); e != nullptr; e = e->next)
            if (e->other == j->GetBodyB() && e->contact->IsTouching()) return true;
        return false;
    });
}
float PhysicsJoint_GetRelativeAngle(uint64_t id) {
    return ReadJoint(id, 0.0f, [](b2Joint* j) { return j->GetBodyB()->GetAngle() - j->GetBodyA()->GetAngle(); });
}
float PhysicsJoint_GetRelativeSpeed(uint64_t id) {
    return ReadJoint(id, 0.0f, [](b2Joint* j) {
        const b2Vec2 va = j->GetBodyA()->GetLinearVelocityFromWorldPoint(j->GetAnchorA());
        const b2Vec2 vb = j->GetBodyB()->GetLinearVelocityFromWorldPoint(j->GetAnchorB());
        return (vb - va).Length();
    });
}
float PhysicsJoint_GetReducedMass(uint64_t id) {
    return ReadJoint(id, 0.0f, [](b2Joint* j) {
        const float ma = j->GetBodyA()->GetMass(), mb = j->GetBodyB()->GetMass();
        if (ma == 0.0f || mb == 0.0f) return ma + mb;
        return ma * mb / (ma + mb);
    });
}
bool PhysicsJoint_HasFixedBody(uint64_t id) {
    return ReadJoint(id, false, [](b2Joint* j) {
        return j->GetBodyA()->GetType() == b2_staticBody || j->GetBodyB()->GetType() == b2_staticBody;
    });
}
float PhysicsJoint_GetReactionForceMagnitude(uint64_t id, float inverseStep) {
    if (!std::isfinite(inverseStep)) return 0.0f;
    return ReadJoint(id, 0.0f, [=](b2Joint* j) { return j->GetReactionForce(inverseStep).Length(); });
}
bool PhysicsJoint_IsMotorEnabled(uint64_t id) {
    JointSettings2D s;
    return (PhysicsJoint_GetSettings(&s, id)->flags & kJointSettingMotor) != 0;
}
bool PhysicsJoint_IsLimitEnabled(uint64_t id) {
    JointSettings2D s;
    return (PhysicsJoint_GetSettings(&s, id)->flags & kJointSettingLimit) != 0;
}
void PhysicsJoint_SetAwake(uint64_t id, uint8_t on) {
    ReadJoint(id, 0, [on](b2Joint* j) {
        if (j->GetBodyA()->GetWorld()->IsLocked()) return 0;
        j->GetBodyA()->SetAwake(on != 0);
        j->GetBodyB()->SetAwake(on != 0);
        return 0;
    });
}
float* PhysicsJoint_GetSeparation(float* area, uint64_t id) {
    *area = ReadJoint(id, 0.0f, [](b2Joint* j) { return b2Distance(j->GetAnchorA(), j->GetAnchorB()); });
    return area;
}
Segment2D* PhysicsJoint_GetAnchors(Segment2D* area, uint64_t id) {
    *area = ReadJoint(id, Segment2D{}, [](b2Joint* j) { return Segment2D{ToVector(j->GetAnchorA()), ToVector(j->GetAnchorB())}; });
    return area;
}
JointBodies2D* PhysicsJoint_GetBodies(JointBodies2D* area, uint64_t id) {
    *area = {PhysicsJoint_GetBodyA(id), PhysicsJoint_GetBodyB(id)};
    return area;
}

namespace {

bool Usable(float v) { return std::isfinite(v) && v >= 0.0f; }
template <class J>
uint32_t LimitAndMotorFlags(const J* j) {
    return (j->IsLimitEnabled() ? kJointSettingLimit : 0u) | (j->IsMotorEnabled() ? kJointSettingMotor : 0u);
}
template <class J>
void ReadLimitsAndMotor(const J* j, JointSettings2D* s) {
    s->flags = LimitAndMotorFlags(j);
    s->lower = j->GetLowerLimit();
    s->upper = j->GetUpperLimit();
    s->motorSpeed = j->GetMotorSpeed();
}
template <class J>
void WriteLimitsAndMotor(J* j, const JointSettings2D& s) {
    j->EnableLimit((s.flags & kJointSettingLimit) != 0);
    j->EnableMotor((s.flags & kJointSettingMotor) != 0);
    if (std::isfinite(s.lower) && std::isfinite(s.upper) && s.lower <= s.upper) j->SetLimits(s.lower, s.upper);
    if (std::isfinite(s.motorSpeed)) j->SetMotorSpeed(s.motorSpeed);
}

}  // namespace

JointSettings2D* PhysicsJoint_GetSettings(JointSettings2D* area, uint64_t id) {
    JointSettings2D s{};
    b2Joint* j = PhysicsIds_Joint(id);
    switch (j != nullptr ? j->GetType() : e_unknownJoint) {
        case e_distanceJoint: {
            const auto* d = static_cast<b2DistanceJoint*>(j);
            s.lower = d->GetMinLength();
            s.upper = d->GetMaxLength();
            s.length = d->GetLength();
            s.stiffness = d->GetStiffness();
            s.damping = d->GetDamping();
            break;
        }
        case e_motorJoint: {
            const auto* m = static_cast<b2MotorJoint*>(j);
            s.maxForce = m->GetMaxForce();
            s.maxMotor = m->GetMaxTorque();
            s.correctionFactor = m->GetCorrectionFactor();
            break;
        }
        case e_revoluteJoint: {
            const auto* r = static_cast<b2RevoluteJoint*>(j);
            ReadLimitsAndMotor(r, &s);
            s.maxMotor = r->GetMaxMotorTorque();
            break;
        }
        case e_prismaticJoint: {
            const auto* p = static_cast<b2PrismaticJoint*>(j);
            ReadLimitsAndMotor(p, &s);
            s.maxMotor = p->GetMaxMotorForce();
            break;
        }
        case e_mouseJoint: {
            const auto* m = static_cast<b2MouseJoint*>(j);
            s.maxForce = m->GetMaxForce();
            s.stiffness = m->GetStiffness();
            s.damping = m->GetDamping();
            break;
        }
        case e_wheelJoint: {
            const auto* w = static_cast<b2WheelJoint*>(j);
            ReadLimitsAndMotor(w, &s);
            s.maxMotor = w->GetMaxMotorTorque();
            s.stiffness = w->GetStiffness();
            s.damping = w->GetDamping();
            break;
        }
        default: break;
    }
    *area = s;
    return area;
}

void PhysicsJoint_SetSettings(uint64_t id, const JointSettings2D* settings) {
    const JointSettings2D s = *settings;
    b2Joint* j = PhysicsIds_Joint(id);
    if (j == nullptr || j->GetBodyA()->GetWorld()->IsLocked()) return;
    switch (j->GetType()) {
        case e_distanceJoint: {
            auto* d = static_cast<b2DistanceJoint*>(j);
            if (Usable(s.lower) && Usable(s.upper) && s.lower <= s.upper) {
                // The library clamps each bound against the other: open the
                // range first so the new bounds are taken as they are.
                d->SetMinLength(0.0f);
                d->SetMaxLength(s.upper);
                d->SetMinLength(s.lower);
            }
            if (Usable(s.length)) d->SetLength(s.length);
            if (Usable(s.stiffness)) d->SetStiffness(s.stiffness);
            if (Usable(s.damping)) d->SetDamping(s.damping);
            break;
        }
        case e_motorJoint: {
            auto* m = static_cast<b2MotorJoint*>(j);
            if (Usable(s.maxForce)) m->SetMaxForce(s.maxForce);
            if (Usable(s.maxMotor)) m->SetMaxTorque(s.maxMotor);
            if (s.correctionFactor >= 0.0f && s.correctionFactor <= 1.0f) m->SetCorrectionFactor(s.correctionFactor);
            break;
        }
        case e_revoluteJoint: {
            auto* r = static_cast<b2RevoluteJoint*>(j);
            WriteLimitsAndMotor(r, s);
            if (Usable(s.maxMotor)) r->SetMaxMotorTorque(s.maxMotor);
            break;
        }
        case e_prismaticJoint: {
            auto* p = static_cast<b2PrismaticJoint*>(j);
            WriteLimitsAndMotor(p, s);
            if (Usable(s.maxMotor)) p->SetMaxMotorForce(s.maxMotor);
            break;
        }
        case e_mouseJoint: {
            auto* m = static_cast<b2MouseJoint*>(j);
            if (Usable(s.maxForce)) m->SetMaxForce(s.maxForce);
            if (Usable(s.stiffness)) m->SetStiffness(s.stiffness);
            if (Usable(s.damping)) m->SetDamping(s.damping);
            break;
        }
        case e_wheelJoint: {
            auto* w = static_cast<b2WheelJoint*>(j);
            WriteLimitsAndMotor(w, s);
            if (Usable(s.maxMotor)) w->SetMaxMotorTorque(s.maxMotor);
            if (Usable(s.stiffness)) w->SetStiffness(s.stiffness);
            if (Usable(s.damping)) w->SetDamping(s.damping);
            break;
        }
        default: break;
    }
}

namespace {

using Distance = b2DistanceJoint;
Distance* DistanceOf(uint64_t id) { return PhysicsJoint_As<Distance, e_distanceJoint>(id); }
// The reduced mass of the bodies (0 when neither has mass).
float ReducedMass(b2Joint* j) {
    const float ma = j->GetBodyA()->GetMass(), mb = j->GetBodyB()->GetMass();
    if (ma > 0.0f && mb > 0.0f) return ma * mb / (ma + mb);
    return ma > 0.0f ? ma : mb;
}
// The unit axis from anchor A to anchor B and the current length.
b2Vec2 Axis(const Distance* d, float* length) {
    b2Vec2 axis = d->GetAnchorB() - d->GetAnchorA();
    *length = axis.Normalize();
    return axis;
}
void SetSpring(uint64_t id, float hertz, float ratio) {
    if (!Usable(hertz) || !Usable(ratio)) return;
    Distance* d = PhysicsJoint_AsChangeable<Distance, e_distanceJoint>(id);
    if (d == nullptr) return;
    float stiffness, damping;
    b2LinearStiffness(stiffness, damping, hertz, ratio, d->GetBodyA(), d->GetBodyB());
    d->SetStiffness(stiffness);
    d->SetDamping(damping);
}

}  // namespace

float PhysicsDistanceJoint_GetSpringHertz(uint64_t id) {
    Distance* d = DistanceOf(id);
    if (d == nullptr) return 0.0f;
    const float m = ReducedMass(d);
    return m > 0.0f && d->GetStiffness() > 0.0f ? std::sqrt(d->GetStiffness() / m) / (2.0f * b2_pi) : 0.0f;
}
float PhysicsDistanceJoint_GetSpringDampingRatio(uint64_t id) {
    Distance* d = DistanceOf(id);
    if (d == nullptr) return 0.0f;
    const float m = ReducedMass(d), k = d->GetStiffness();
    return m > 0.0f && k > 0.0f ? d->GetDamping() / (2.0f * std::sqrt(k * m)) : 0.0f;
}
void PhysicsDistanceJoint_SetSpringHertz(uint64_t id, float hertz) {
    SetSpring(id, hertz, PhysicsDistanceJoint_GetSpringDampingRatio(id));
}
void PhysicsDistanceJoint_SetSpringDampingRatio(uint64_t id, float ratio) {
    SetSpring(id, PhysicsDistanceJoint_GetSpringHertz(id), ratio);
}
bool PhysicsDistanceJoint_IsSpringEnabled(uint64_t id) {
    Distance* d = DistanceOf(id);
    return d != nullptr && d->GetStiffness() > 0.0f;
}
void PhysicsDistanceJoint_SetLengthRange(uint64_t id, float minLength, float maxLength) {
    if (!Usable(minLength) || !Usable(maxLength) || minLength > maxLength) return;
    if (Distance* d = PhysicsJoint_AsChangeable<Distance, e_distanceJoint>(id)) {
        // The library clamps each bound against the other: open the range first.
        d->SetMinLength(0.0f);
        d->SetMaxLength(maxLength);
        d->SetMinLength(minLength);
    }
}
float PhysicsDistanceJoint_GetLengthRange(uint64_t id) {
    Distance* d = DistanceOf(id);
    return d != nullptr ? d->GetMaxLength() - d->GetMinLength() : 0.0f;
}
float PhysicsDistanceJoint_GetLengthError(uint64_t id) {
    Distance* d = DistanceOf(id);
    return d != nullptr ? d->GetCurrentLength() - d->GetLength() : 0.0f;
}
float PhysicsDistanceJoint_GetStretch(uint64_t id) {
    Distance* d = DistanceOf(id);
    return d != nullptr && d->GetLength() > 0.0f ? d->GetCurrentLength() / d->GetLength() : 0.0f;
}
float PhysicsDistanceJoint_GetSpeed(uint64_t id) {
    Distance* d = DistanceOf(id);
    if (d == nullptr) return 0.0f;
    float length;
    const b2Vec2 axis = Axis(d, &length);
    const b2Vec2 va = d->GetBodyA()->GetLinearVelocityFromWorldPoint(d->GetAnchorA());
    const b2Vec2 vb = d->GetBodyB()->GetLinearVelocityFromWorldPoint(d->GetAnchorB());
    return length > 0.0f ? b2Dot(vb - va, axis) : 0.0f;
}
float PhysicsDistanceJoint_GetTension(uint64_t id, float inverseStep) {
    Distance* d = DistanceOf(id);
    if (d == nullptr || !std::isfinite(inverseStep)) return 0.0f;
    float length;
    const b2Vec2 axis = Axis(d, &length);
    // The library's reaction is the force on body B.
    return length > 0.0f ? -b2Dot(d->GetReactionForce(inverseStep), axis) : 0.0f;
}
bool PhysicsDistanceJoint_IsAtMinLength(uint64_t id) {
    Distance* d = DistanceOf(id);
    return d != nullptr && d->GetCurrentLength() <= d->GetMinLength() + PhysicsIds_LinearSlop();
}
bool PhysicsDistanceJoint_IsAtMaxLength(uint64_t id) {
    Distance* d = DistanceOf(id);
    return d != nullptr && d->GetCurrentLength() >= d->GetMaxLength() - PhysicsIds_LinearSlop();
}

namespace {
using Motor = b2MotorJoint;
// Body B's pose relative to body A: position in A's frame and angle.
b2Vec2 RelativePosition(b2Joint* j) { return j->GetBodyA()->GetLocalPoint(j->GetBodyB()->GetPosition()); }
float RelativeAngle(b2Joint* j) { return j->GetBodyB()->GetAngle() - j->GetBodyA()->GetAngle(); }
}  // namespace

Vector2f PhysicsMotorJoint_GetLinearError(uint64_t id) {
    Motor* m = PhysicsJoint_As<Motor, e_motorJoint>(id);
    return m != nullptr ? ToVector(RelativePosition(m) - m->GetLinearOffset()) : Vector2f{0.0f, 0.0f};
}
float PhysicsMotorJoint_GetLinearErrorLength(uint64_t id) {
    const Vector2f e = PhysicsMotorJoint_GetLinearError(id);
    return std::hypot(e.x, e.y);
}
float PhysicsMotorJoint_GetAngularError(uint64_t id) {
    Motor* m = PhysicsJoint_As<Motor, e_motorJoint>(id);
    return m != nullptr ? RelativeAngle(m) - m->GetAngularOffset() : 0.0f;
}
bool PhysicsMotorJoint_IsAtTarget(uint64_t id, float tolerance) {
    return Usable(tolerance) && PhysicsJoint_As<Motor, e_motorJoint>(id) != nullptr &&
           PhysicsMotorJoint_GetLinearErrorLength(id) <= tolerance &&
           std::fabs(PhysicsMotorJoint_GetAngularError(id)) <= tolerance;
}
void PhysicsMotorJoint_SetOffsets(uint64_t id, const Vector2f* linear, float angular) {
    const Vector2f l = *linear;
    if (!std::isfinite(l.x) || !std::isfinite(l.y) || !std::isfinite(angular)) return;
    if (Motor* m = PhysicsJoint_AsChangeable<Motor, e_motorJoint>(id)) {
        m->SetLinearOffset({l.x, l.y});
        m->SetAngularOffset(angular);
    }
}
void PhysicsMotorJoint_SetOffsetsToCurrent(uint64_t id) {
    if (Motor* m = PhysicsJoint_AsChangeable<Motor, e_motorJoint>(id)) {
        m->SetLinearOffset(RelativePosition(m));
        m->SetAngularOffset(RelativeAngle(m));
    }
}
void PhysicsMotorJoint_ResetOffsets(uint64_t id) {
    if (Motor* m = PhysicsJoint_AsChangeable<Motor, e_motorJoint>(id)) {
        m->SetLinearOffset(b2Vec2_zero);
        m->SetAngularOffset(0.0f);
    }
}
void PhysicsMotorJoint_SetMaxForceAndTorque(uint64_t id, float force, float torque) {
    if (!Usable(force) || !Usable(torque)) return;
    if (Motor* m = PhysicsJoint_AsChangeable<Motor, e_motorJoint>(id)) {
        m->SetMaxForce(force);
        m->SetMaxTorque(torque);
    }
}
bool PhysicsMotorJoint_IsCorrectionEnabled(uint64_t id) {
    Motor* m = PhysicsJoint_As<Motor, e_motorJoint>(id);
    return m != nullptr && m->GetCorrectionFactor() > 0.0f;
}
void PhysicsMotorJoint_SetCorrectionEnabled(uint64_t id, uint8_t on) {
    if (Motor* m = PhysicsJoint_AsChangeable<Motor, e_motorJoint>(id)) {
        if (on == 0) m->SetCorrectionFactor(0.0f);
        else if (m->GetCorrectionFactor() == 0.0f) m->SetCorrectionFactor(0.3f);
    }
}

}  // namespace orrery
