// Identifiers of 2D physics objects: a table of 128 world slots over Box2D,
// each world with per-kind slot arrays, so that a world is named by a 32-bit
// key {number = slot index + 1 in bits 0-15; generation in bits 16-31} and
// a body, shape, chain or joint by a 64-bit id {bits 0-31 slot index + 1;
// 32-47 world slot index; 48-63 slot generation}. A freed slot's generation
// rises, so an id kept past its object's life no longer tests valid.
//
//   uint32_t key = PhysicsIds_RegisterWorld(b2World);
//   uint64_t body = PhysicsIds_CreateBody(key, definition);
//   if (PhysicsIds_BodyIsValid(body)) PhysicsIds_BodySetLinearVelocity(body, {1, 0});
//
// Values that Box2D would assert on (NaN, infinities) are refused by the
// callers through the validity tests below; the layer itself passes on what
// it is given. Callers serialise access to a world (its world lock).
#pragma once

#include <cmath>
#include <cstdint>

#include <box2d/box2d.h>

#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr uint32_t kPhysicsMaxWorlds = 128;

// The process-wide length-unit scale of 2D physics (1 by default).
extern float PhysicsLengthScale2D;
// The library's linear slop at the current length scale.
float PhysicsIds_LinearSlop();

// 64-bit ids.
inline uint64_t PhysicsId_Make(uint32_t index, uint32_t world, uint16_t generation) {
    return static_cast<uint64_t>(index + 1) | (static_cast<uint64_t>(world & 0xFFFF) << 32) |
           (static_cast<uint64_t>(generation) << 48);
}
inline uint32_t PhysicsId_IndexPart(uint64_t id) { return static_cast<uint32_t>(id); }
inline uint32_t PhysicsId_World(uint64_t id) { return static_cast<uint32_t>(id >> 32) & 0xFFFF; }
inline uint16_t PhysicsId_Generation(uint64_t id) { return static_cast<uint16_t>(id >> 48); }

// World keys.
inline constexpr uint32_t kPhysicsNoWorld = 0;
inline uint32_t PhysicsWorldKey_Make(uint32_t number, uint16_t generation) {
    return (number & 0xFFFF) | (static_cast<uint32_t>(generation) << 16);
}
inline uint32_t PhysicsWorldKey_Number(uint32_t key) { return key & 0xFFFF; }
inline uint16_t PhysicsWorldKey_Generation(uint32_t key) { return static_cast<uint16_t>(key >> 16); }
// Number 1..128, the slot's own index number - 1 and its generation equal.
bool PhysicsIds_WorldKeyIsValid(uint32_t key);
// The key of the world an id names: {world index + 1, that slot's current
// generation}; the none key for a world index of 128 or more.
uint32_t PhysicsIds_WorldKeyOf(uint64_t id);
// The world slot's stored generation and own index (for a slot below 128).
uint16_t PhysicsIds_WorldGeneration(uint32_t worldIndex);
uint16_t PhysicsIds_WorldOwnIndex(uint32_t worldIndex);

// Worlds: the table takes the Box2D world (not its ownership) into its
// lowest free slot and answers its key, the none key when all are in use.
uint32_t PhysicsIds_RegisterWorld(b2World* world);
// Frees the slot (its objects' slots with it); the Box2D world is the caller's.
void PhysicsIds_UnregisterWorld(uint32_t key);
b2World* PhysicsIds_World(uint32_t key);  // null for an invalid key
// Inside a step: the library refuses changes.
bool PhysicsIds_WorldIsLocked(uint32_t key);
// The boolean world option a script sets on the library's world.
bool PhysicsIds_WorldOption(uint32_t key);
void PhysicsIds_SetWorldOption(uint32_t key, bool value);

// Validity of values before they reach the library.
inline bool PhysicsIds_VectorIsValid(b2Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// Runs change, which moves the body's velocities, and takes it back when it
// leaves them non-finite (a huge impulse on a light body): a finite input can
// still overflow. False when it was taken back.
template <class Change>
bool PhysicsIds_KeepVelocityFinite(b2Body* body, Change&& change) {
    const b2Vec2 linear = body->GetLinearVelocity();
    const float angular = body->GetAngularVelocity();
    change();
    const b2Vec2 v = body->GetLinearVelocity();
    if (PhysicsIds_VectorIsValid(v) && std::isfinite(body->GetAngularVelocity())) return true;
    body->SetLinearVelocity(linear);
    body->SetAngularVelocity(angular);
    return false;
}
// Finite with a squared length within the layer's tolerance of 1.
bool PhysicsIds_RotationIsValid(float cosine, float sine);
inline constexpr float kPhysicsRotationTolerance = 6.0e-4f;

// Bodies.
uint64_t PhysicsIds_CreateBody(uint32_t worldKey, const b2BodyDef& definition);
// Destroys the body with its shapes, chains and joints (and their slots).
void PhysicsIds_DestroyBody(uint64_t body);
bool PhysicsIds_BodyIsValid(uint64_t body);
b2Body* PhysicsIds_Body(uint64_t body);  // null for an invalid id
// What a lookup tests of an object's slot (the layer keeps these in an array
// of their own, 16 bytes per object).
struct PhysicsIdKey {
    void* object = nullptr;  // b2Body, b2Fixture or b2Joint; a chain's body; null while not in use
    // The slot's id while in use; while not, the same with an index part of 0
    // (which no id has), keeping the world and the generation of the next use.
    uint64_t id = 0;
};
static_assert(sizeof(PhysicsIdKey) == 16);
// The body keys of one world, for a run of lookups in it that creates and
// destroys nothing (a batch under the world's lock): each lookup is then a
// test of the key, inline. No keys for a world slot not in use.
struct PhysicsBodyKeys {
    const PhysicsIdKey* keys = nullptr;
    uint32_t count = 0;
    uint32_t world = kPhysicsMaxWorlds;
};
PhysicsBodyKeys PhysicsIds_BodyKeys(uint32_t worldIndex);
// The same answer as PhysicsIds_Body for an id of the keys' world, and null
// for an id of any other: the key's id names its world.
inline b2Body* PhysicsBodyKeys_Find(const PhysicsBodyKeys& keys, uint64_t body) {
    const uint32_t slot = PhysicsId_IndexPart(body) - 1;  // index part 0 wraps past every count
    if (slot >= keys.count) return nullptr;
    const PhysicsIdKey& key = keys.keys[slot];
    return key.id == body ? static_cast<b2Body*>(key.object) : nullptr;
}
uint64_t PhysicsIds_BodyUserData(uint64_t body);
void PhysicsIds_SetBodyUserData(uint64_t body, uint64_t value);
// The word a script's definition gave the object, kept apart from the
// engine's user-data word and from the library's own user data (which name
// the engine's records and components). 0 for an invalid id.
uint64_t PhysicsIds_BodyScriptWord(uint64_t body);
void PhysicsIds_SetBodyScriptWord(uint64_t body, uint64_t value);

struct PhysicsTransform2D {
    b2Vec2 position;
    float cosine, sine;
};
PhysicsTransform2D PhysicsIds_BodyTransform(uint64_t body);
void PhysicsIds_BodySetTransform(uint64_t body, b2Vec2 position, float cosine, float sine);
// The same on a body already looked up (nothing inside a step).
void PhysicsIds_SetBodyTransform(b2Body* body, b2Vec2 position, float cosine, float sine);
void PhysicsIds_BodySetLinearVelocity(uint64_t body, b2Vec2 velocity);
void PhysicsIds_BodySetAngularVelocity(uint64_t body, float velocity);
void PhysicsIds_BodyApplyForce(uint64_t body, b2Vec2 force, b2Vec2 point, bool wake);
void PhysicsIds_BodyApplyForceToCenter(uint64_t body, b2Vec2 force, bool wake);
void PhysicsIds_BodyApplyTorque(uint64_t body, float torque, bool wake);
void PhysicsIds_BodyApplyLinearImpulse(uint64_t body, b2Vec2 impulse, b2Vec2 point, bool wake);
void PhysicsIds_BodyApplyLinearImpulseToCenter(uint64_t body, b2Vec2 impulse, bool wake);
void PhysicsIds_BodyApplyAngularImpulse(uint64_t body, float impulse, bool wake);

// Shapes: one fixture of the body built from the definition (its shape
// pointer names the geometry).
uint64_t PhysicsIds_CreateShape(uint64_t body, const b2FixtureDef& definition);
// With updateMass clear the body keeps the mass it had before.
void PhysicsIds_DestroyShape(uint64_t shape, bool updateMass);
bool PhysicsIds_ShapeIsValid(uint64_t shape);
b2Fixture* PhysicsIds_Shape(uint64_t shape);
// The chain the shape is a segment of (0 for none or an invalid id).
uint64_t PhysicsIds_ShapeChain(uint64_t shape);
uint64_t PhysicsIds_ShapeUserData(uint64_t shape);
void PhysicsIds_SetShapeUserData(uint64_t shape, uint64_t value);
uint64_t PhysicsIds_ShapeScriptWord(uint64_t shape);
void PhysicsIds_SetShapeScriptWord(uint64_t shape, uint64_t value);

// Chains: one edge shape per segment of the point run (count >= 2; loop
// joins the last point to the first), each naming the chain.
uint64_t PhysicsIds_CreateChain(uint64_t body, const b2Vec2* points, int32_t count, bool loop,
                                const b2FixtureDef& definition);
void PhysicsIds_DestroyChain(uint64_t chain);
bool PhysicsIds_ChainIsValid(uint64_t chain);
int32_t PhysicsIds_ChainSegmentCount(uint64_t chain);
// The shape of the segment (0 outside 0 .. count - 1 or for an invalid chain).
uint64_t PhysicsIds_ChainSegment(uint64_t chain, int32_t segment);

// Joints.
uint64_t PhysicsIds_CreateJoint(uint32_t worldKey, const b2JointDef& definition);
// Does nothing while the world is locked inside a step.
void PhysicsIds_DestroyJoint(uint64_t joint);
bool PhysicsIds_JointIsValid(uint64_t joint);
b2Joint* PhysicsIds_Joint(uint64_t joint);
uint64_t PhysicsIds_JointUserData(uint64_t joint);
void PhysicsIds_SetJointUserData(uint64_t joint, uint64_t value);
uint64_t PhysicsIds_JointScriptWord(uint64_t joint);
void PhysicsIds_SetJointScriptWord(uint64_t joint, uint64_t value);

// The id of a library body of the world (0 for one the layer did not make,
// such as the world's own fixed body).
uint64_t PhysicsIds_BodyIdOf(uint32_t worldKey, const b2Body* body);

// What every body, shape, chain and joint keeps for scripts besides its
// user words: an object it is linked to (an instance id, 0 for none), a
// managed reference (an opaque word the script layer makes and releases:
// the routine installed below is called with it when it is replaced or its
// object's slot is freed) and a 40-byte record of the script's own values.
enum class PhysicsIdKind : uint32_t { Body, Shape, Chain, Joint };
struct PhysicsUserRecord2D {
    uint64_t words[2];
    uint64_t mask;
    int32_t integer;
    float value;
    uint32_t flags;
    uint32_t reserved;
};
static_assert(sizeof(PhysicsUserRecord2D) == 40);
// How the managed reference word an id holds is let go when the id or its
// reference is replaced: the script bridge's release of a held reference.
struct PhysicsReferenceHooks {
    void (*release)(uint64_t word);
};
extern HookSlot<PhysicsReferenceHooks> g_physicsReferenceHooks;
void PhysicsReference_InstallHooks(const PhysicsReferenceHooks& hooks);
void PhysicsReference_UninstallHooks();
int32_t PhysicsIds_LinkedObject(PhysicsIdKind kind, uint64_t id);  // 0 for an invalid id
void PhysicsIds_SetLinkedObject(PhysicsIdKind kind, uint64_t id, int32_t instanceId);
uint64_t PhysicsIds_ManagedReference(PhysicsIdKind kind, uint64_t id);  // 0 for an invalid id
// False (the word not taken) for an invalid id.
bool PhysicsIds_SetManagedReference(PhysicsIdKind kind, uint64_t id, uint64_t word);
PhysicsUserRecord2D PhysicsIds_UserRecord(PhysicsIdKind kind, uint64_t id);  // zero for an invalid id
void PhysicsIds_SetUserRecord(PhysicsIdKind kind, uint64_t id, const PhysicsUserRecord2D& record);
// The owner a script named for a body (an instance id, 0 for none or an
// invalid id); bodies the engine's components made keep their owner in the
// engine's own record instead.
int32_t PhysicsIds_BodyScriptOwner(uint64_t body);
void PhysicsIds_SetBodyScriptOwner(uint64_t body, int32_t instanceId);
// The capsule a shape was made from (the library keeps only its outline
// polygon): false for a shape made otherwise or an invalid id.
void PhysicsIds_SetShapeCapsule(uint64_t shape, b2Vec2 center1, b2Vec2 center2, float radius);
bool PhysicsIds_ShapeCapsule(uint64_t shape, b2Vec2* center1, b2Vec2* center2, float* radius);
// The id of a library fixture of the world (0 for one the layer did not make).
uint64_t PhysicsIds_ShapeIdOf(uint32_t worldKey, const b2Fixture* shape);
// The id of a library joint of the world (0 for one the layer did not make).
uint64_t PhysicsIds_JointIdOf(uint32_t worldKey, const b2Joint* joint);
// Contacts: a touching pair of shapes has an id from the step its touching
// begins until the step it ends (the layer listens to the world's contacts).
bool PhysicsIds_ContactIsValid(uint64_t contact);
// The id of a touching contact of the world, 0 for none.
uint64_t PhysicsIds_ContactOf(uint32_t worldKey, const b2Contact* contact);

}  // namespace orrery
