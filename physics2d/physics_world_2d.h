// 2D physics worlds over Box2D and the manager that names them by handle.
// A world owns its Box2D world (with one anchor body that joints to the
// world attach to), a registry count of the bodies the engine added, the
// list of contacts between colliders as of the last step, and the set of
// collider pairs whose collisions are ignored.
//
//   PhysicsWorld2D* world = PhysicsWorldManager2D_CreateWorld(manager, {0, -10});
//   ... add bodies and colliders ...
//   PhysicsWorldManager2D_StepWorld(manager, world, 1.0f / 60, 8);
//
// Script thread only; nothing here locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include <box2d/box2d.h>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "objects/identity/instance_id_ref.h"
#include "physics2d/physics_settings_2d.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class GameEntity;
class ShapeComponent2D;
struct PhysicsSettings2D;

// Two colliders, the one with the lower instance id first.
struct ColliderPair {
    ShapeComponent2D* first;
    ShapeComponent2D* second;
    bool operator==(const ColliderPair& other) const {
        return first == other.first && second == other.second;
    }
};
ColliderPair ColliderPair_Make(ShapeComponent2D* a, ShapeComponent2D* b);

struct ColliderPairHash {
    static uint32_t Hash(const ColliderPair& pair);
};
using IgnoredPairBucket = DenseMapBucket<ColliderPair, uint32_t>;
static_assert(sizeof(IgnoredPairBucket) == 32);
using IgnoredPairSet = DenseHashTable<DenseHashTraits<IgnoredPairBucket, 32, ColliderPairHash>>;
// The pair's bucket, the set's end when absent.
inline IgnoredPairBucket* IgnoredPairSet_Find(IgnoredPairSet& set, const ColliderPair& pair) {
    return set.Find(pair);
}
// The pair's value word, added when absent.
inline uint32_t* IgnoredPairSet_FindOrAdd(IgnoredPairSet& set, const ColliderPair& pair) {
    return set.GetOrAdd(pair);
}

class BodyComponent2D;
class JointComponent2D;

// One contact sample as the world keeps it, seen from the pair's shape A.
struct NativeContactSample2D {
    float pointX, pointY;  // world point
    float localPointAX, localPointAY;  // the point in body A's frame
    float localPointBX, localPointBY;  // in body B's frame
    float relativeVelocityX, relativeVelocityY;  // B's point velocity less A's
    float separation;  // negative while the shapes overlap
    float normalImpulse;
    float tangentImpulse;
    float friction;
    float restitution;
    float tangentSpeed;
    float normalX, normalY;  // from A towards B
    ShapeComponent2D* shapeA;
    ShapeComponent2D* shapeB;
    BodyComponent2D* bodyA;
    BodyComponent2D* bodyB;
    uint32_t featureKey;  // the library's contact feature of the point
    uint32_t enabled;
    uint8_t reserved[16];
};
static_assert(sizeof(NativeContactSample2D) == 120);
static_assert(offsetof(NativeContactSample2D, normalX) == 56);
// The same sample seen from shape B: sides swapped, normal and relative
// velocity negated.
NativeContactSample2D NativeContactSample2D_Mirror(const NativeContactSample2D& sample);

// Touching states; anything else is a contact whose shapes do not touch.
inline constexpr uint32_t kContactTouching = 1;
inline constexpr uint32_t kContactTouchingPersisted = 4;
inline constexpr uint32_t kContactApart = 2;

// One pair of colliders in contact as of the last step. The samples are the
// record's own; a record made by hand may carry a null or non-positive run,
// which reads as no samples.
struct ContactRecord2D {
    ShapeComponent2D* colliderA = nullptr;  // the normals point as seen from it
    ShapeComponent2D* colliderB = nullptr;
    BodyComponent2D* bodyA = nullptr;  // the colliders' body components
    BodyComponent2D* bodyB = nullptr;
    uint32_t state = kContactApart;
    uint32_t reportWord = 0;  // nonzero: the contact reports its samples
    uint8_t touching = 0;     // enabled and touching in the library
    uint8_t isTrigger = 0;    // a sensor takes part: overlap only, no usable samples
    NativeContactSample2D* samples = nullptr;
    int32_t sampleCount = 0;
    int32_t sampleCapacity = 0;
};
using ContactPair2D = ContactRecord2D;
inline bool Contact_IsTouching(const ContactRecord2D& contact) {
    return contact.state == kContactTouching || contact.state == kContactTouchingPersisted;
}
inline std::span<const NativeContactSample2D> ContactRecord2D_Samples(const ContactRecord2D& contact) {
    if (contact.samples == nullptr || contact.sampleCount <= 0) return {};
    return {contact.samples, static_cast<size_t>(contact.sampleCount)};
}
void ContactRecord2D_PushSample(ContactRecord2D* contact, const NativeContactSample2D& sample);
// A sample with only its normal (x, y) and point set, as seen from A.
NativeContactSample2D NativeContactSample2D_Make(float normalX, float normalY, float pointX, float pointY);

struct PhysicsContacts2D {
    LabeledArray<ContactRecord2D*> contacts{};
};
ContactRecord2D* PhysicsContacts2D_FindPair(const PhysicsContacts2D* list, ColliderPair pair);
// The pair of the two shapes under the ordered key (smaller instance id first).
inline ContactPair2D* SimSpace2D_FindPair(const PhysicsContacts2D* list, ShapeComponent2D* a, ShapeComponent2D* b) {
    return PhysicsContacts2D_FindPair(list, ColliderPair_Make(a, b));
}
// Adds a contact record (the list owns it).
ContactRecord2D* PhysicsContacts2D_Add(PhysicsContacts2D* list, ShapeComponent2D* a, ShapeComponent2D* b,
                                       uint32_t state);
void PhysicsContacts2D_Clear(PhysicsContacts2D* list);
// Removes the records that name the collider, keeping the others in order.
void PhysicsContacts2D_Forget(PhysicsContacts2D* list, const ShapeComponent2D* collider);

struct PhysicsWorld2D {
    uint32_t handle = 0;
    b2World* world = nullptr;
    b2Body* anchor = nullptr;
    // The world's own body registry: bodies the engine added, by kind.
    uint32_t registeredDynamic = 0;
    uint32_t registeredStatic = 0;
    int32_t worldIntValue = 0;
    float worldFloatValue = 0.0f;
    PhysicsContacts2D contacts;
    IgnoredPairSet ignoredPairs{1};
    bool queriesStale = false;  // bodies or fixtures added since the broad phase was brought up to date
    InstanceIdRef owner{0};     // the object a script named as the world's owner (0: none)
    // The 2D settings as last applied to the world (taken at creation and
    // by every apply of the settings object); a step asked for no iteration
    // count of its own runs with the two counts of this record.
    PhysicsSettingsRecord2D settings{};
    // The joints that break under a force or a torque (their base values A
    // and B below the largest value), tested after every step.
    LabeledArray<JointComponent2D*> breakableJoints{};
};

// Nothing a query could hit: a world holding only its anchor body, no joints,
// and an anchor without fixtures or joints. A missing Box2D world counts as empty.
bool PhysicsWorld2D_IsEmptyWorld(const PhysicsWorld2D* world);
// Rebuilds the contact list from Box2D's contacts.
void PhysicsWorld2D_CollectContacts(PhysicsWorld2D* world);

class PhysicsWorldManager2D {
public:
    virtual ~PhysicsWorldManager2D();
    // Brings every world's broad phase up to date before a query.
    virtual void PrepareQueries();
    // Handle of the world that holds the entity (0 when none).
    virtual uint32_t WorldOfEntity(const GameEntity* entity);
    // Whether the engine steps the world itself.
    virtual bool IsManagedWorld(uint32_t handle);
    // The operation a script reaches without arguments: the number of worlds.
    virtual int32_t Operation();
    // The settings object of the handle-based interface (null: none).
    virtual PhysicsSettings2D* GetSettings();

    std::map<uint32_t, std::unique_ptr<PhysicsWorld2D>> worlds;
    std::map<const GameEntity*, uint32_t> entityWorlds;
    uint32_t nextHandle = 1;
    uint32_t managedHandle = 0;  // the world the engine steps (0: none)
    PhysicsSettings2D* settings = nullptr;  // made and destroyed by the module
    // Active joint components that have no library joint yet because a body
    // they join is missing; a body that joins a space builds them.
    std::vector<JointComponent2D*> waitingJoints;
};
// The one global 2D physics service as the handle-based interface names it.
using PhysicsHub2D = PhysicsWorldManager2D;

// The manager's operations by name.
inline void PhysicsWorldManager2D_PrepareQueries(PhysicsWorldManager2D* manager) {
    manager->PrepareQueries();
}
inline uint32_t PhysicsWorldManager2D_WorldOfEntity(PhysicsWorldManager2D* manager,
                                                    const GameEntity* entity) {
    return manager->WorldOfEntity(entity);
}
inline bool PhysicsWorldManager2D_IsManagedWorld(PhysicsWorldManager2D* manager, uint32_t handle) {
    return manager->IsManagedWorld(handle);
}
inline int32_t PhysicsWorldManager2D_Operation(PhysicsWorldManager2D* manager) {
    return manager->Operation();
}

// The process-wide manager (created by the module's install routine).
PhysicsWorldManager2D* PhysicsWorldManager2D_Get();
void PhysicsWorldManager2D_Set(PhysicsWorldManager2D* manager);

// Worlds are named by their key in the identifier table (physics_ids.h);
// creation fails (null) when its 128 slots are in use.
PhysicsWorld2D* PhysicsWorldManager2D_FindWorld(PhysicsWorldManager2D* manager, uint32_t handle);
PhysicsWorld2D* PhysicsWorldManager2D_CreateWorld(PhysicsWorldManager2D* manager, b2Vec2 gravity);
void PhysicsWorldManager2D_DestroyWorld(PhysicsWorldManager2D* manager, uint32_t handle);
// Steps the world by dt with the iteration count (zero or less: the counts
// of the world's settings record), breaks the joints whose reaction exceeds
// their limits, collects its contacts, then writes the poses of its bodies
// back to their entities' transforms.
bool PhysicsWorldManager2D_StepWorld(PhysicsWorldManager2D* manager, PhysicsWorld2D* world, float dt,
                                     int32_t iterations);
// The world of the collider's owner, or null.
PhysicsWorld2D* PhysicsWorld2D_OfCollider(const ShapeComponent2D* collider);

// Building blocks for the engine's components: a Box2D body carrying the
// body component (may be null) in the world, and a fixture of a collider.
b2Body* PhysicsWorld2D_AddBody(PhysicsWorld2D* world, const b2BodyDef& definition, void* bodyComponent);
b2Fixture* PhysicsWorld2D_AddFixture(PhysicsWorld2D* world, ShapeComponent2D* collider, b2Body* body,
                                     const b2FixtureDef& definition);
void PhysicsWorld2D_AttachEntity(PhysicsWorldManager2D* manager, const GameEntity* entity, uint32_t handle);

// The scene's space: the world the engine steps, made on first use with the
// settings object's gravity. Null without a manager or when no world can be made.
PhysicsWorld2D* PhysicsService2D_SceneSpace(PhysicsWorldManager2D* manager);
// The space of the entity's bodies and shapes: the world it was attached to,
// or else the scene's space, to which it is then attached.
PhysicsWorld2D* PhysicsService2D_SpaceOfEntity(PhysicsWorldManager2D* manager, const GameEntity* entity);
// One fixed step of the scene's space (the settings' iteration counts). Nothing while
// the settings ask for stepping by hand or before the space exists.
void PhysicsService2D_StepScene(PhysicsWorldManager2D* manager, float dt);

// The names the script-facing queries and components use: a world is a
// space, the manager the service that finds spaces by handle and brings
// them up to date before a query or a pose read.
using SimSpace2D = PhysicsWorld2D;
using PhysicsService2D = PhysicsWorldManager2D;
inline void PhysicsService2D_SyncBeforeQuery(PhysicsService2D* service) {
    if (service != nullptr) service->PrepareQueries();
}
inline SimSpace2D* PhysicsService2D_FindSpace(PhysicsService2D* service, uint32_t handle) {
    return PhysicsWorldManager2D_FindWorld(service, handle);
}
inline uint32_t PhysicsService2D_SpaceHandleOf(PhysicsService2D* service, const GameEntity* entity) {
    return service != nullptr ? service->WorldOfEntity(entity) : 0;
}
inline bool SimSpace2D_IsEmpty(const SimSpace2D* space) { return PhysicsWorld2D_IsEmptyWorld(space); }

// How a collider's contacts are re-evaluated; the module installs Box2D's
// refilter, tests watch the calls instead.
struct ShapeContactHooks {
    void (*refreshContacts)(ShapeComponent2D* collider);
};
extern HookSlot<ShapeContactHooks> g_shapeContactHooks;
void ShapeContacts_InstallHooks(const ShapeContactHooks& hooks);
void ShapeContacts_UninstallHooks();
// The hooks the module installs.
ShapeContactHooks ShapeContacts_Box2DHooks();

// Re-evaluates the collider's contacts (after its ignored pairs changed).
void ShapeComponent2D_RefreshContacts(ShapeComponent2D* collider);

}  // namespace orrery
