/*
 * Ties an entity's transform and settings to one Box2D body for as long as the component is in a
 * space. Joining creates the body, then its shapes, mass and waiting joints; leaving drops the
 * contacts and destroys the body. Immediate setters act on the body directly, while target moves,
 * force and torque wait in the component's record. Around each world step the order is
 * PhysicsWorld2D_ApplyBodyRecords, Box2D's own step, then PhysicsWorld2D_ClearBodyForces and
 * PhysicsWorld2D_WriteBackPoses. One transfer template serves all the stored forms.
 */
#include "physics2d/body_component_2d.h"

#include <cmath>

#include "math/transform_component.h"
#include "math/transform_ops.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "physics2d/joint_component_2d.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/shape_component_2d.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr int32_t kStaticAngularVelocityLine = 1259;
constexpr uint32_t kWarningMode = 0x200;

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const b2Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Rotation about z, in radians, of a unit quaternion (x, y, z, w).
float QuaternionAngleZ(float x, float y, float z, float w) {
    // A quarter turn about z is (0, 0, 0.7071, 0.7071): the first argument becomes 2 * 0.5 = 1,
    // the second 1 - 2 * 0.5 = 0, and atan2(1, 0) is pi/2.
    return std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (y * y + z * z));
}

// Asks the library body, not the component's mode. The mode is a plain field that can be
// overwritten while a body exists, so the two may differ and several setters test both.
bool LibraryStatic(const b2Body* body) { return body->GetType() == b2_staticBody; }

// A body that may be woken or put to sleep: present and not of the library's static type.
b2Body* Movable(b2Body* body) { return body != nullptr && !LibraryStatic(body) ? body : nullptr; }

// Store, then the change notification, then the setter's own follow-up.
template <class T, class Apply>
void StoreAndNotify(BodyComponent2D* component, T& field, T value, Apply apply) {
    // The field must hold the new value before anything else runs, because the follow-ups below
    // read it back from the component. There is no comparison with the old value, so storing an
    // equal one still notifies and runs the follow-up.
    field = value;
    ChangeNotify_Fire(component);
    apply();
}

void Wake(b2Body* body) { body->SetAwake(true); }  // awake flag set, sleep time 0

constexpr const char* kBodyComponent2DTypeName = "BodyComponent2D";

// A stored mode the body does not know reads as dynamic, the mode the
// library body would get for it anyway.
BodyMode2D BodyMode2D_FromStored(int32_t stored) {
    switch (stored) {
        case static_cast<int32_t>(BodyMode2D::Kinematic):
            return BodyMode2D::Kinematic;
        case static_cast<int32_t>(BodyMode2D::Static):
            return BodyMode2D::Static;
        default:
            return BodyMode2D::Dynamic;
    }
}

}  // namespace

b2BodyType BodyMode2D_LibraryType(BodyMode2D mode) {
    switch (mode) {
        case BodyMode2D::Kinematic:
            return b2_kinematicBody;
        case BodyMode2D::Static:
            return b2_staticBody;
        case BodyMode2D::Dynamic:
        default:
            return b2_dynamicBody;
    }
}

BodyComponent2D::~BodyComponent2D() {
    // A body still set lives in a live world: the world's destruction clears it.
    if (body == nullptr || Body_Component(body) != this) return;
    // Cleared before the destruction, so that a callback run by DestroyBody does not reach this
    // half-destroyed component through Body_Component.
    body->GetUserData().pointer = 0;
    body->GetWorld()->DestroyBody(body);
    body = nullptr;
}

Pose2D Transform_Pose2D(const TransformComponent* transform) {
    if (transform == nullptr || transform->transform.tree == nullptr) return {};
    Float4 position, q;
    TransformTree_WorldPosition(transform->transform, &position);
    TransformTree_WorldRotation(transform->transform, &q);
    const float angle = QuaternionAngleZ(q.x, q.y, q.z, q.w);
    // The angle travels as a sine and cosine pair; BodyComponent2D_JoinSpace gets it back with
    // atan2(s, c).
    return {position.x, position.y, std::sin(angle), std::cos(angle)};
}

BodyComponent2D* Body_Component(const b2Body* body) {
    // User data of 0 turns into a null component, which callers have to check. The const_cast is
    // there because GetUserData is not a const method.
    return reinterpret_cast<BodyComponent2D*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}

// The record is a member of the component, so the pointer is valid only as long as the component
// is.
BodyRecord2D* Body2D_Record(const b2Body* body) {
    BodyComponent2D* component = body != nullptr ? Body_Component(body) : nullptr;
    return component != nullptr ? &component->record : nullptr;
}

b2Body* BodyComponent2D_AttachBody(BodyComponent2D* component, PhysicsWorld2D* space,
                                   const b2BodyDef& definition) {
    // The caller's definition stays unchanged; whatever damping it carries is replaced by the
    // component's.
    b2BodyDef def = definition;
    // A NaN drag stays in the component; Box2D refuses it.
    def.linearDamping = Finite(component->linearDamping) ? component->linearDamping : 0.0f;
    def.angularDamping = Finite(component->angularDamping) ? component->angularDamping : 0.0f;
    component->body = PhysicsWorld2D_AddBody(space, def, component);
    component->space = space;
    return component->body;
}

void BodyComponent2D::Activate() { BodyComponent2D_JoinSpace(this); }

void BodyComponent2D::Deactivate() { BodyComponent2D_LeaveSpace(this); }

void BodyComponent2D_JoinSpace(BodyComponent2D* component) {
    // A component that already has a body is left alone, so a repeated activation cannot create a
    // second one.
    if (component->body != nullptr || component->owner == nullptr) return;
    PhysicsWorldManager2D* manager = PhysicsWorldManager2D_Get();
    PhysicsWorld2D* space = PhysicsService2D_SpaceOfEntity(manager, component->owner);
    if (space == nullptr || space->world == nullptr) return;
    const Pose2D pose = Transform_Pose2D(GameEntity_TransformComponent(component->owner));
    b2BodyDef def;
    def.type = BodyMode2D_LibraryType(component->mode);
    def.position = {pose.px, pose.py};
    def.angle = std::atan2(pose.s, pose.c);
    // One bad number discards the whole pose: a NaN in x alone still puts the body at the origin
    // with angle 0, since Box2D must not be given a non-finite value.
    if (!Finite(def.position) || !Finite(def.angle)) {
        def.position.SetZero();
        def.angle = 0.0f;
    }
    BodyComponent2D_AttachBody(component, space, def);
    LabeledArray<ShapeComponent2D*> shapes{};
    BodyComponent2D_CollectShapes(component, &shapes, true);
    for (ShapeComponent2D* shape : shapes) ShapeComponent2D_BuildShapes(shape);
    LabeledArray_Free(shapes);
    // Mass comes after the shapes because it is summed over the body's fixtures, and joints come
    // last, when the body is complete.
    Body2D_ResetMass(component->body);
    JointComponent2D_BuildWaiting(manager);
}

void BodyComponent2D_LeaveSpace(BodyComponent2D* component) {
    b2Body* body = component->body;
    if (body == nullptr) return;
    PhysicsWorld2D* space = component->space;
    if (space != nullptr) {
        // This has to happen while the component still knows its space, which is cleared below.
        // Triggers are included, as they were when the shapes were built.
        LabeledArray<ShapeComponent2D*> shapes{};
        BodyComponent2D_CollectShapes(component, &shapes, true);
        for (ShapeComponent2D* shape : shapes) PhysicsContacts2D_Forget(&space->contacts, shape);
        LabeledArray_Free(shapes);
    }
    // The body is detached before it is destroyed, so code reached from the destruction listener
    // already sees a component without one. Resetting the record keeps old forces and pending
    // moves from reaching the next body.
    component->body = nullptr;
    component->space = nullptr;
    component->record = BodyRecord2D{};
    // The destruction listener takes the fixtures out of their colliders and
    // the joints out of their components, which then wait for a body again.
    body->GetWorld()->DestroyBody(body);
}

void PhysicsWorld2D_WriteBackPoses(PhysicsWorld2D* world) {
    for (b2Body* body = world->world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        BodyComponent2D* component = Body_Component(body);
        // Sleeping bodies are passed over, so any code that moves a body must also wake it, or the
        // owner's transform keeps its old pose.
        if (component == nullptr || component->owner == nullptr || LibraryStatic(body) || !body->IsAwake())
            continue;
        TransformComponent* transform = GameEntity_TransformComponent(component->owner);
        if (transform == nullptr || transform->transform.tree == nullptr) continue;
        const TransformAccess access = TransformComponent_Access(transform);
        Float4 position;
        TransformTree_WorldPosition(transform->transform, &position);
        const b2Vec2& p = body->GetPosition();
        TransformOps_SetPosition(&access, Float4{p.x, p.y, position.z, 0.0f});
        // A rotation about z by angle a is the quaternion (0, 0, sin(a/2), cos(a/2)). For pi/2
        // that gives 0.7071 twice, which QuaternionAngleZ turns back into pi/2. The x and y parts
        // are 0, so no tilt out of the plane is written.
        const float half = 0.5f * body->GetAngle();
        TransformOps_SetRotation(&access, Float4{0.0f, 0.0f, std::sin(half), std::cos(half)});
    }
}

void Body2D_SetTransform(b2Body* body, const b2Vec2& position, float radians) {
    // Position and angle are accepted or refused together; on a refusal the body keeps its pose.
    if (body == nullptr || !Finite(position) || !Finite(radians)) return;
    body->SetTransform(position, radians);
}

void Body2D_SetType(b2Body* body, int32_t libraryType) {
    // The library numbers its types from 0 (static) to 2 (dynamic), both accepted; a 3 or a -1
    // leaves the type as it is.
    if (body == nullptr || libraryType < b2_staticBody || libraryType > b2_dynamicBody) return;
    body->SetType(static_cast<b2BodyType>(libraryType));
}

// ResetMassData throws away earlier overrides, so they are applied afresh on each call. They are
// skipped unless the library type is dynamic, since Box2D takes mass data for dynamic bodies
// alone.
void Body2D_ResetMass(b2Body* body) {
    if (body == nullptr) return;
    body->ResetMassData();
    const BodyComponent2D* component = Body_Component(body);
    if (component == nullptr || body->GetType() != b2_dynamicBody) return;
    const bool center = component->customCenterSet != 0 && Finite(component->customCenter);
    const bool inertia = component->customInertiaSet != 0;
    if (!center && !inertia) return;
    b2MassData mass;
    body->GetMassData(&mass);
    // Box2D's inertia is about the body origin; keep the one about the centre
    // when only the centre moves.
    const float aboutCenter = mass.I - mass.mass * b2Dot(mass.center, mass.center);
    // Moving the centre changes the inertia about the origin by mass times squared distance. With
    // mass 2, centre (1, 0) and I = 5, the part about the centre is 5 - 2 = 3; a custom centre of
    // (2, 0) gives a shift of 8 and I = 11.
    if (center) mass.center = component->customCenter;
    const float shift = mass.mass * b2Dot(mass.center, mass.center);
    mass.I = aboutCenter + shift;
    // The custom inertia is taken as one about the body origin, so it must exceed the shift. With
    // a shift of 8, a value of 10 is used, while 6 would leave -2 and the computed inertia stays.
    if (inertia && component->customInertia - shift > 0.0f && Finite(component->customInertia))
        mass.I = component->customInertia;
    // Box2D keeps I less the shift and refuses what is left at or below 0
    // (a body without shapes has no inertia to move): no rotational inertia then.
    const float bodyMass = mass.mass > 0.0f ? mass.mass : 1.0f;
    if (!(mass.I - bodyMass * b2Dot(mass.center, mass.center) > 0.0f)) mass.I = 0.0f;
    body->SetMassData(&mass);
}

namespace {

BodyComponent2D* OwnBodyComponent(const GameEntity* entity) {
    // The first match in list order wins; a second body component on the same entity is not seen
    // here.
    for (const ComponentEntry& entry : entity->components)
        if (auto* body = dynamic_cast<BodyComponent2D*>(entry.component)) return body;
    return nullptr;
}

// Appends the entity's own shapes, then recurses into its children. A child with a body component
// of its own is skipped with everything beneath it, because those shapes belong to that body. This
// is the downward counterpart of GameEntity_OwningBodyComponent2D, and the two must keep agreeing
// on who owns a shape.
int32_t CollectEntityShapes(const GameEntity* entity, LabeledArray<ShapeComponent2D*>* shapes, bool includeTriggers) {
    int32_t found = 0;
    for (const ComponentEntry& entry : entity->components) {
        auto* shape = dynamic_cast<ShapeComponent2D*>(entry.component);
        if (shape == nullptr || (!includeTriggers && shape->shapeFlag != 0)) continue;
        LabeledArray_PushBack(*shapes, shape);
        ++found;
    }
    const TransformComponent* transform = GameEntity_TransformComponent(const_cast<GameEntity*>(entity));
    if (transform == nullptr) return found;
    for (const TransformComponent* child : transform->children)
        if (child->owner != nullptr && OwnBodyComponent(child->owner) == nullptr)
            found += CollectEntityShapes(child->owner, shapes, includeTriggers);
    return found;
}

}  // namespace

BodyComponent2D* GameEntity_OwningBodyComponent2D(const GameEntity* entity) {
    while (entity != nullptr) {
        if (BodyComponent2D* body = OwnBodyComponent(entity)) return body;
        const TransformComponent* transform = GameEntity_TransformComponent(const_cast<GameEntity*>(entity));
        // The climb ends at an entity without a transform, at a root, or at a parent transform
        // that has no owner.
        entity = transform != nullptr && transform->parent != nullptr ? transform->parent->owner : nullptr;
    }
    return nullptr;
}

int32_t BodyComponent2D_CollectShapes(const BodyComponent2D* component,
                                      LabeledArray<ShapeComponent2D*>* shapes, bool includeTriggers) {
    if (component->owner == nullptr) return 0;
    // A label of 0 marks an array that has not been set up yet. One that is already set up keeps
    // its entries and the shapes are added behind them, so the returned count can be smaller than
    // the array.
    if (shapes->label == 0) LabeledArray_Init(*shapes, 1);
    return CollectEntityShapes(component->owner, shapes, includeTriggers);
}

void BodyComponent2D_Refresh(BodyComponent2D* component) {
    if (component->body != nullptr) {
        component->body->SetLinearDamping(component->linearDamping);
        component->body->SetAngularDamping(component->angularDamping);
    }
    LabeledArray<ShapeComponent2D*> shapes{};
    BodyComponent2D_CollectShapes(component, &shapes, true);
    // The shapes are refreshed even when there is no body.
    for (ShapeComponent2D* shape : shapes) ShapeComponent2D_RefreshContacts(shape);
    LabeledArray_Free(shapes);
}

void BodyComponent2D_PrepareTypeChange(BodyComponent2D*) {}

void BodyComponent2D_ApplyIntOption(BodyComponent2D*) {}

// Pose.

b2Vec2 BodyComponent2D::ReadPosition() {
    // The sync precedes the read, so the answer reflects the state after it. Unlike the velocity
    // getters, this one also reads the body in static mode.
    PhysicsService2D_SyncBeforeQuery(PhysicsWorldManager2D_Get());
    if (body != nullptr) return body->GetPosition();
    TransformComponent* transform = owner != nullptr ? GameEntity_TransformComponent(owner) : nullptr;
    if (transform == nullptr || transform->transform.tree == nullptr) return DefaultVector2;
    Float4 position;
    TransformTree_WorldPosition(transform->transform, &position);
    return {position.x, position.y};
}

void BodyComponent2D::WritePosition(const b2Vec2& position) {
    if (body == nullptr) return;
    Body2D_SetTransform(body, position, body->GetAngle());
    // SetTransform does not wake a body, and PhysicsWorld2D_WriteBackPoses ignores sleeping ones,
    // so without this a sleeping body's new position would not reach the transform.
    if (b2Body* movable = Movable(body)) Wake(movable);
}

float BodyComponent2D::GetRotation() {
    PhysicsService2D_SyncBeforeQuery(PhysicsWorldManager2D_Get());
    if (body != nullptr) return body->GetAngle() * kRadiansToAngleUnit;
    TransformComponent* transform = owner != nullptr ? GameEntity_TransformComponent(owner) : nullptr;
    if (transform == nullptr || transform->transform.tree == nullptr) return 0.0f;
    Float4 q;
    TransformTree_WorldRotation(transform->transform, &q);
    return QuaternionAngleZ(q.x, q.y, q.z, q.w) * kRadiansToAngleUnit;
}

void BodyComponent2D::WriteRotation(float degrees) {
    if (body == nullptr || !Finite(degrees)) return;
    // The limits apply to the converted value, so they are bounds in radians, not degrees.
    const float radians = Physics2D_Clamp(degrees * kAngleUnitToRadians, kPhysicsValueMin, kPhysicsValueMax);
    Body2D_SetTransform(body, body->GetPosition(), radians);
    if (b2Body* movable = Movable(body)) Wake(movable);
}

void BodyComponent2D::SetRotationFromQuaternion(const Quaternionf& rotation) {
    if (body == nullptr) return;
    const float angle = Physics2D_Clamp(QuaternionAngleZ(rotation.x, rotation.y, rotation.z, rotation.w),
                                        kPhysicsValueMin, kPhysicsValueMax);
    Body2D_SetTransform(body, body->GetPosition(), angle);
    if (b2Body* movable = Movable(body)) Wake(movable);
    // A rotation target still waiting from TargetRotation is cancelled; otherwise the next step
    // would overwrite the angle just set. A waiting position target is kept.
    record.pendingFlags &= ~kBody2DMoveRotationPending;
    if (auxRecord != nullptr) auxRecord->flag = 0;
}

void BodyComponent2D::TargetPosition(const b2Vec2& position) {
    if (body == nullptr || space == nullptr) return;
    // PhysicsWorld2D_ApplyBodyRecords skips static bodies, so a target stored for one would never
    // be consumed; the move is made at once instead.
    if (IsStaticMode()) {
        WritePosition(position);
        return;
    }
    if (LibraryStatic(body) || !Finite(position)) return;
    // Until the step only the last target counts. The flag, not the value, says that a target is
    // waiting, since (0, 0) is a valid destination.
    record.moveTargetPosition = position;
    record.pendingFlags |= kBody2DMovePositionPending;
}

void BodyComponent2D::TargetRotation(float degrees) {
    const float radians = degrees * kAngleUnitToRadians;
    if (body == nullptr || space == nullptr) return;
    if (IsStaticMode()) {
        // Converted back because WriteRotation expects degrees; it also does its own check for
        // non-finite values.
        WriteRotation(radians * kRadiansToAngleUnit);
        return;
    }
    if (LibraryStatic(body) || !Finite(radians)) return;
    record.moveTargetAngle = radians;
    record.pendingFlags |= kBody2DMoveRotationPending;
}

void BodyComponent2D::TargetPose(const b2Vec2& position, float degrees) {
    // The halves are checked separately: a NaN position is dropped while a valid rotation is still
    // queued. When both are queued, the step applies them in a single move.
    TargetPosition(position);
    TargetRotation(degrees);
}

// Motion.

b2Vec2 BodyComponent2D::GetVelocity() const {
    if (body == nullptr || IsStaticMode()) return DefaultVector2;
    return body->GetLinearVelocity();
}

void BodyComponent2D::WriteVelocity(const b2Vec2& velocity) {
    if (body == nullptr || IsStaticMode() || !Finite(velocity)) return;
    body->SetLinearVelocity(velocity);  // wakes the body for a nonzero velocity
}

float BodyComponent2D::GetAngularVelocity() const {
    if (body == nullptr || IsStaticMode()) return 0.0f;
    return body->GetAngularVelocity() * kRadiansToAngleUnit;
}

void BodyComponent2D::SetAngularVelocity(float degreesPerSecond) {
    // Tested before the body, so a component in static mode logs the warning even when it has no
    // body.
    if (IsStaticMode()) {
        LogRecord log;
        log.message = "Cannot set the angular velocity of a body in static mode";
        log.file = __FILE__;
        log.line = kStaticAngularVelocityLine;
        log.mode = kWarningMode;
        log.kind = kLogKindWarning;
        log.instanceId = instanceId;
        LogReport(log);
        return;
    }
    if (body == nullptr || LibraryStatic(body) || body->IsFixedRotation()) return;
    const float omega = degreesPerSecond * kAngleUnitToRadians;
    if (!Finite(omega)) return;
    // Setting a speed of 0 leaves a sleeping body asleep.
    if (omega * omega > 0.0f) Wake(body);
    body->SetAngularVelocity(omega);
}

b2Vec2 BodyComponent2D::GetTotalForce() const { return body != nullptr ? record.force : DefaultForceVector2; }

void BodyComponent2D::SetTotalForce(const b2Vec2& force) {
    // Replaces the force gathered so far instead of adding to it, and does not wake the body.
    if (body == nullptr || body->GetType() != b2_dynamicBody || !Finite(force)) return;
    record.force = force;
}

float BodyComponent2D::GetTotalTorque() const { return body != nullptr ? record.torque : 0.0f; }

void BodyComponent2D::SetTotalTorque(float torque) {
    if (body == nullptr || body->GetType() != b2_dynamicBody || !Finite(torque)) return;
    record.torque = torque;
}

// Sleep.

bool BodyComponent2D::IsSleeping() const { return body != nullptr && !body->IsAwake(); }
// The exact opposite of IsSleeping in every case: a component without a body counts as awake and
// not sleeping.
bool BodyComponent2D::IsAwake() const { return body == nullptr || body->IsAwake(); }

void BodyComponent2D::Sleep() {
    b2Body* movable = Movable(body);
    if (movable == nullptr) return;
    movable->SetAwake(false);  // also zeroes velocities, force, torque and the sleep time
    // Box2D knows nothing of the record, so its force and torque are cleared separately. Pending
    // moves survive, and the next PhysicsWorld2D_ApplyBodyRecords wakes the body to carry them
    // out.
    record.force.SetZero();
    record.torque = 0.0f;
}

void BodyComponent2D::WakeUp() {
    if (b2Body* movable = Movable(body)) Wake(movable);
}

// Mass.

b2Vec2 BodyComponent2D::GetLocalCenterOfMass() const {
    if (body == nullptr || IsStaticMode()) return DefaultVector2;
    return body->GetLocalCenter();
}

void BodyComponent2D::SetLocalCenterOfMass(const b2Vec2& center) {
    if (body == nullptr) return;
    customCenter = center;
    // The flag stays set, so each later Body2D_ResetMass, for example after a rejoin, applies the
    // centre again. Without a body the call returns before storing anything.
    customCenterSet = 1;
    Body2D_ResetMass(body);
}

b2Vec2 BodyComponent2D::GetWorldCenterOfMass() const {
    if (body == nullptr || IsStaticMode()) return DefaultVector2;
    return body->GetWorldCenter();
}

float BodyComponent2D::GetInertia() const {
    if (body == nullptr || IsStaticMode()) return 0.0f;
    // The override is answered as stored, which can differ from the library's value when
    // Body2D_ResetMass did not use it.
    if (customInertiaSet != 0) return customInertia;
    return body->GetInertia();
}

void BodyComponent2D::SetInertia(float inertia) {
    if (body == nullptr) return;
    customInertia = Physics2D_Clamp(inertia, kMinTimeStep, kPhysicsValueMax);
    customInertiaSet = 1;
    Body2D_ResetMass(body);
}

void BodyComponent2D::SetLinearDrag(float value) {
    // The value is clamped before it is stored, and the lambda passes on the stored field. Without
    // a body the value waits there until BodyComponent2D_AttachBody uses it. The finite check
    // keeps a NaN in the component and out of Box2D.
    StoreAndNotify(this, linearDamping, Physics2D_Clamp(value, 0.0f, kPhysicsValueMax), [this] {
        if (body != nullptr && Finite(linearDamping)) body->SetLinearDamping(linearDamping);
    });
}

void BodyComponent2D::SetAngularDrag(float value) {
    StoreAndNotify(this, angularDamping, Physics2D_Clamp(value, 0.0f, kPhysicsValueMax), [this] {
        if (body != nullptr && Finite(angularDamping)) body->SetAngularDamping(angularDamping);
    });
}

// Settings.

void BodyComponent2D::SetMassFlag(bool value) {
    StoreAndNotify(this, massFlag, uint8_t{value ? uint8_t{1} : uint8_t{0}}, [this] {
        if (body != nullptr) Body2D_ResetMass(body);
    });
}

void BodyComponent2D::SetShapeRebuildFlag(bool value) {
    StoreAndNotify(this, shapeRebuildFlag, uint8_t{value ? uint8_t{1} : uint8_t{0}}, [this] {
        LabeledArray<ShapeComponent2D*> shapes{};
        BodyComponent2D_CollectShapes(this, &shapes, true);
        // The shapes are recreated before the refresh, so that it works on the new ones.
        for (ShapeComponent2D* shape : shapes) shape->RecreateShapes(false);
        LabeledArray_Free(shapes);
        BodyComponent2D_Refresh(this);
    });
}

void BodyComponent2D::SetOptionBit(bool value) {
    // The bit has the value 4 and the others are preserved: options 3 become 7 when it is set and
    // 3 again when it is cleared.
    WriteOptions(value ? (optionBits | kBody2DOptionBit) : (optionBits & ~kBody2DOptionBit));
}

void BodyComponent2D::WriteOptions(uint32_t bits) {
    StoreAndNotify(this, optionBits, bits, [this] { BodyComponent2D_Refresh(this); });
}

void BodyComponent2D::SetIntOption(int32_t value) {
    StoreAndNotify(this, intOption, value, [this] { BodyComponent2D_ApplyIntOption(this); });
}

void BodyComponent2D::SetMaskA(uint32_t mask) {
    StoreAndNotify(this, maskA, mask, [this] { BodyComponent2D_Refresh(this); });
}

void BodyComponent2D::SetMaskB(uint32_t mask) {
    StoreAndNotify(this, maskB, mask, [this] { BodyComponent2D_Refresh(this); });
}

void BodyComponent2D::SetKinematicOverride(bool kinematic) {
    // Only the library body changes type; mode stays Dynamic. That is how a later call with false
    // finds its way back, and why a body created by a new join starts out dynamic again.
    if (body == nullptr || mode != BodyMode2D::Dynamic) return;
    BodyComponent2D_PrepareTypeChange(this);
    Body2D_SetType(body, kinematic ? b2_kinematicBody : BodyMode2D_LibraryType(mode));
}

EngineObject* BodyComponent2D::GetLinkedObject() const {
    if (linkedObjectId == 0) return nullptr;
    return ResolveInstanceId(&linkedObjectId);
}

void BodyComponent2D::WriteLinkedObject(const int32_t* instanceId) {
    // A null pointer unlinks, because id 0 stands for no object. Nothing on the body depends on
    // the link, hence the empty follow-up.
    StoreAndNotify(this, linkedObjectId, instanceId != nullptr ? *instanceId : 0, [] {});
}

// The world's step.

void PhysicsWorld2D_ApplyBodyRecords(PhysicsWorld2D* world) {
    for (b2Body* body = world->world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        BodyRecord2D* r = Body2D_Record(body);
        if (r == nullptr || LibraryStatic(body)) continue;
        if ((r->pendingFlags & (kBody2DMovePositionPending | kBody2DMoveRotationPending)) != 0) {
            // The half that is not pending comes from the body itself: with only the position flag
            // set, the current angle is passed back unchanged.
            const b2Vec2 position = (r->pendingFlags & kBody2DMovePositionPending) != 0
                                        ? r->moveTargetPosition
                                        : body->GetPosition();
            const float angle =
                (r->pendingFlags & kBody2DMoveRotationPending) != 0 ? r->moveTargetAngle : body->GetAngle();
            Body2D_SetTransform(body, position, angle);
            // The step then simulates the body, and the write-back after it carries the new pose
            // to the transform.
            Wake(body);
            r->pendingFlags &= ~(kBody2DMovePositionPending | kBody2DMoveRotationPending);
        }
        // Kinematic bodies take the pending moves above but no force or torque.
        if (body->GetType() != b2_dynamicBody) continue;
        // Passing false leaves a sleeping body asleep, and Box2D adds no force to a sleeping body.
        if (r->force.x != 0.0f || r->force.y != 0.0f) body->ApplyForceToCenter(r->force, false);
        if (r->torque != 0.0f) body->ApplyTorque(r->torque, false);
    }
}

void PhysicsWorld2D_ClearBodyForces(PhysicsWorld2D* world) {
    for (b2Body* body = world->world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        // Forces stay in the record after they are applied, so GetTotalForce keeps answering them
        // until this runs. Sleeping bodies are cleared as well.
        if (BodyRecord2D* r = Body2D_Record(body)) {
            r->force.SetZero();
            r->torque = 0.0f;
        }
    }
}

// The settings scripts give the body, in field order; the library body,
// its record and the space it lives in are made again when the copy joins
// a space.
template <class T>
void BodyComponent2D_Transfer(BodyComponent2D& body, T& t) {
    // The same lines read and write, so their order is the stored layout; moving, adding or
    // removing one changes what existing data means.
    BaseComponent_Transfer(body, t);
    t.Field("linearDamping", body.linearDamping);
    t.Field("angularDamping", body.angularDamping);
    t.Bool("massFlag", body.massFlag);
    t.Bool("shapeRebuildFlag", body.shapeRebuildFlag);
    t.Align();
    t.Field("optionBits", body.optionBits);
    t.Field("intOption", body.intOption);
    // The mode passes through a plain integer because stored data can hold any number: a 7 is read
    // as Dynamic. When writing, the assignment below just puts the same mode back.
    int32_t mode = static_cast<int32_t>(body.mode);
    t.Field("mode", mode);
    body.mode = BodyMode2D_FromStored(mode);
    t.Field("linkedObjectId", body.linkedObjectId);
    t.Field("maskA", body.maskA);
    t.Field("maskB", body.maskB);
    // The flags and all three values are transferred whether or not an override is set, so the
    // layout does not depend on the contents.
    t.Bool("customCenterSet", body.customCenterSet);
    t.Bool("customInertiaSet", body.customInertiaSet);
    t.Align();
    t.Field("customCenterX", body.customCenter.x);
    t.Field("customCenterY", body.customCenter.y);
    t.Field("customInertia", body.customInertia);
}


void BodyComponent2D_SchemaTransfer(BodyComponent2D* body, SchemaTreeWriter* writer) {
    SchemaTree_ClassRoot(writer, kBodyComponent2DTypeName, body, [&] {
        SchemaTransfer t{writer};
        BodyComponent2D_Transfer(*body, t);
    });
}

void BodyComponent2D_CheckedReadTransfer(BodyComponent2D* body, CheckedFieldReader* reader) {
    CheckedFieldReader_ClassRoot(reader, kBodyComponent2DTypeName, body, [&] {
        CheckedReadTransfer t{reader};
        BodyComponent2D_Transfer(*body, t);
    });
}

// The binary pair opens no class root, unlike the two transfers above. Reader and writer match
// because both run BodyComponent2D_Transfer.
void BodyComponent2D_BinaryReadTransfer(BodyComponent2D* body, BinaryStreamReader* reader) {
    BinaryReadTransfer t{reader};
    BodyComponent2D_Transfer(*body, t);
}

void BodyComponent2D_BinaryWriteTransfer(BodyComponent2D* body, BinaryStreamWriter* writer) {
    BinaryWriteTransfer t{writer};
    BodyComponent2D_Transfer(*body, t);
}

ORRERY_ENGINE_CLASS(BodyComponent2D, BaseComponent_Class(), 3020, kClassStored)

ORRERY_INSTANTIATE_TRANSFER(BodyComponent2D, BodyComponent2D_Transfer);

}  // namespace orrery
