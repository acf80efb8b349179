// BodyComponent2D: the component that makes an entity a body of the 2D
// simulation. It owns one Box2D body while it lives in a space and keeps the
// settings scripts give it (mode, drag, mass overrides, options, masks) in
// fields of its own.
//
//   GameEntity_AddComponent(entity, component);  // active: a body of the entity's space
//   component->TargetPosition({3, 4});      // the next step moves it there
//   float degrees = component->GetRotation();
//
// Angles are in degrees at this interface and in radians in the body. A
// getter that finds no body (or a body in static mode) answers a default; a
// setter that finds no body changes only the component's own fields. Values
// that would put a NaN or an infinity into the library body are ignored, so
// nothing non-finite reaches Box2D. Main thread, between simulation steps.
//
// Box2D keeps the accumulated force and torque private, and has no room for
// the move targets; those live in the BodyRecord2D inside the component, the
// one the body's user data reaches. The world's step applies the record's
// force and torque and consumes its pending moves.
#pragma once

#include <cstdint>

#include <box2d/box2d.h>

#include "core/containers/labeled_array.h"
#include "core/numeric/numeric_conversions.h"  // Quaternionf
#include "objects/entities/component.h"
#include "physics2d/physics_units_2d.h"

namespace orrery {

struct BinaryStreamReader;
struct BinaryStreamWriter;
struct CheckedFieldReader;
struct SchemaTreeWriter;
class EngineObject;
class ShapeComponent2D;
class TransformComponent;
struct PhysicsWorld2D;

// The component's mode; Box2D's own body type numbers the kinds the other way
// round (0 static, 1 kinematic, 2 dynamic).
enum class BodyMode2D : int32_t { Dynamic = 0, Kinematic = 1, Static = 2 };
b2BodyType BodyMode2D_LibraryType(BodyMode2D mode);

// Pending moves the world's step consumes.
inline constexpr uint32_t kBody2DMovePositionPending = 0x400;
inline constexpr uint32_t kBody2DMoveRotationPending = 0x800;
// Bit of optionBits with accessors of its own.
inline constexpr uint32_t kBody2DOptionBit = 4;

// What the engine keeps beside the library body.
struct BodyRecord2D {
    b2Vec2 force{0.0f, 0.0f};  // accumulated for the next step
    float torque = 0.0f;
    uint32_t pendingFlags = 0;  // kBody2DMovePositionPending | kBody2DMoveRotationPending
    b2Vec2 moveTargetPosition{0.0f, 0.0f};
    float moveTargetAngle = 0.0f;  // radians
};

// A record of the component whose flag byte the rotation setter clears.
struct BodyAuxRecord2D {
    uint8_t flag = 0;
};

class BodyComponent2D : public BaseComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit BodyComponent2D(uint16_t label) : BaseComponent(label) {}
    // Destroys its library body (with the fixtures and joints on it), so the
    // world keeps nothing that names a freed component.
    ~BodyComponent2D() override;

    // Active (enabled, on an active entity): a body of the owner's space
    // (BodyComponent2D_JoinSpace). Inactive: out of it (BodyComponent2D_LeaveSpace).
    void Activate() override;
    void Deactivate() override;

    float linearDamping = 0.0f;   // within 0 and kPhysicsValueMax
    float angularDamping = 0.0f;  // same bounds
    uint8_t massFlag = 0;
    uint8_t shapeRebuildFlag = 0;
    uint32_t optionBits = 0;
    int32_t intOption = 0;
    BodyMode2D mode = BodyMode2D::Dynamic;
    int32_t linkedObjectId = 0;  // 0: none
    uint32_t maskA = 0;          // layers added to the collision mask of every shape of the body
    uint32_t maskB = 0;          // layers removed from it
    uint8_t customCenterSet = 0;
    uint8_t customInertiaSet = 0;
    b2Vec2 customCenter{0.0f, 0.0f};  // local centre of mass
    float customInertia = 0.0f;
    b2Body* body = nullptr;
    BodyAuxRecord2D* auxRecord = nullptr;
    PhysicsWorld2D* space = nullptr;
    BodyRecord2D record;

    // Pose.
    b2Vec2 ReadPosition();
    void WritePosition(const b2Vec2& position);
    float GetRotation();  // degrees; without a body, the owner transform's rotation about z
    void WriteRotation(float degrees);
    void SetRotationFromQuaternion(const Quaternionf& rotation);
    void TargetPosition(const b2Vec2& position);
    void TargetRotation(float degrees);
    void TargetPose(const b2Vec2& position, float degrees);

    // Motion.
    b2Vec2 GetVelocity() const;
    void WriteVelocity(const b2Vec2& velocity);
    float GetAngularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    b2Vec2 GetTotalForce() const;
    void SetTotalForce(const b2Vec2& force);
    float GetTotalTorque() const;
    void SetTotalTorque(float torque);

    // Sleep.
    bool IsSleeping() const;
    bool IsAwake() const;
    void Sleep();
    void WakeUp();

    // Mass.
    b2Vec2 GetLocalCenterOfMass() const;
    void SetLocalCenterOfMass(const b2Vec2& center);
    b2Vec2 GetWorldCenterOfMass() const;
    float GetInertia() const;
    void SetInertia(float inertia);
    void SetLinearDrag(float value);
    void SetAngularDrag(float value);

    // Settings.
    void SetMassFlag(bool value);
    void SetShapeRebuildFlag(bool value);
    bool GetOptionBit() const { return (optionBits & kBody2DOptionBit) != 0; }
    void SetOptionBit(bool value);
    void WriteOptions(uint32_t bits);
    void SetIntOption(int32_t value);
    void SetMaskA(uint32_t mask);
    void SetMaskB(uint32_t mask);
    void SetKinematicOverride(bool kinematic);
    // The linked object: stored as an instance id, resolved on reading (null
    // for id 0 or an id that names nothing live).
    EngineObject* GetLinkedObject() const;
    void WriteLinkedObject(const int32_t* instanceId);

    bool IsStaticMode() const { return mode == BodyMode2D::Static; }
};
ClassRecord* BodyComponent2D_Class();

// The body component's stored form: its owner, then the two layer masks. The
// Box2D body is made again from the settings and is never stored.
// The one transfer: the settings scripts give the body, in field order.
template <class T>
void BodyComponent2D_Transfer(BodyComponent2D& body, T& t);
void BodyComponent2D_SchemaTransfer(BodyComponent2D* body, SchemaTreeWriter* writer);
void BodyComponent2D_CheckedReadTransfer(BodyComponent2D* body, CheckedFieldReader* reader);
void BodyComponent2D_BinaryReadTransfer(BodyComponent2D* body, BinaryStreamReader* reader);
void BodyComponent2D_BinaryWriteTransfer(BodyComponent2D* body, BinaryStreamWriter* writer);

// A 2D pose: position and the rotation's sine and cosine.
struct Pose2D {
    float px = 0.0f, py = 0.0f;
    float s = 0.0f, c = 1.0f;
};
// The transform's world position and its rotation about z; the identity pose
// for a null transform or one not in a tree.
Pose2D Transform_Pose2D(const TransformComponent* transform);

// The body component a body's user data names (null for the world's anchor
// and other bodies without one), and the record kept beside that body.
BodyComponent2D* Body_Component(const b2Body* body);
BodyRecord2D* Body2D_Record(const b2Body* body);

// Creates the component's body in the space from the definition (its damping
// taken from the component), and records body and space in the component.
b2Body* BodyComponent2D_AttachBody(BodyComponent2D* component, PhysicsWorld2D* space,
                                   const b2BodyDef& definition);

// Makes the component's body in the owner's space (the scene's space unless
// the entity was given another): the component's mode, damping and mass
// overrides, at the owner transform's position and rotation about z. The
// owner's shape components build their shapes on it, and joints waiting for
// it are built. Nothing when the component already has a body or no space
// can be had.
void BodyComponent2D_JoinSpace(BodyComponent2D* component);
// Destroys the body with its shapes and joints; the joints wait for a body
// again, the shape components keep their settings.
void BodyComponent2D_LeaveSpace(BodyComponent2D* component);
// After a step: every awake body with a body component moves its owner's
// transform to the body's position (z kept) and rotation about z.
void PhysicsWorld2D_WriteBackPoses(PhysicsWorld2D* world);

// Box2D operations with the component's rules.
void Body2D_SetTransform(b2Body* body, const b2Vec2& position, float radians);
void Body2D_SetType(b2Body* body, int32_t libraryType);
// Mass, centre and inertia from the fixtures, then the component's custom
// centre and inertia where set (an inertia the centre makes impossible is
// left as computed).
void Body2D_ResetMass(b2Body* body);

// The body component an entity's shapes belong to: the entity's own, else
// the nearest ancestor entity's, so a child's colliders join its parent's
// body; null when no entity up the hierarchy has one.
BodyComponent2D* GameEntity_OwningBodyComponent2D(const GameEntity* entity);
// The shape components attached to the body: those on the component's owner
// in list order, then those of its descendants that have no body component
// of their own, depth first (triggers only when includeTriggers); returns
// how many were appended.
int32_t BodyComponent2D_CollectShapes(const BodyComponent2D* component,
                                      LabeledArray<ShapeComponent2D*>* shapes, bool includeTriggers);
// Re-applies the settings after a mask or flag change: drag into the body,
// the masks into every shape's filtering.
void BodyComponent2D_Refresh(BodyComponent2D* component);
// Before a body type change; nothing needs bringing up to date yet.
void BodyComponent2D_PrepareTypeChange(BodyComponent2D* component);
// The integer option's follow-up; the option has no effect on the body yet.
void BodyComponent2D_ApplyIntOption(BodyComponent2D* component);

// The world's step, before and after Box2D's: applies each body's
// accumulated force and torque and moves bodies with pending targets, then
// clears what the step consumed.
void PhysicsWorld2D_ApplyBodyRecords(PhysicsWorld2D* world);
void PhysicsWorld2D_ClearBodyForces(PhysicsWorld2D* world);

}  // namespace orrery
