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

#include <cstdint>
#include <map>
#include <memory>

#include <box2d/box2d.h>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"

namespace orrery {

class GameEntity;
class ShapeComponent2D;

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

struct ContactPoint2D {
    float normalX, normalY;  // as seen from the contact's collider A
    float pointX, pointY;
};

// Touching states; anything else is a contact whose shapes do not touch.
inline constexpr uint32_t kContactTouching = 1;
inline constexpr uint32_t kContactTouchingPersisted = 4;
inline constexpr uint32_t kContactApart = 2;

struct ContactRecord2D {
    ShapeComponent2D* colliderA;
    ShapeComponent2D* colliderB;
    uint32_t state;
    uint8_t enabled;
    uint8_t flagged;  // a sensor contact
    LabeledArray<ContactPoint2D> points;
};
inline bool Contact_IsTouching(const ContactRecord2D& contact) {
    return contact.state == kContactTouching || contact.state == kContactTouchingPersisted;
}

struct PhysicsContacts2D {
    LabeledArray<ContactRecord2D*> contacts{};
};
ContactRecord2D* PhysicsContacts2D_FindPair(const PhysicsContacts2D* list, ColliderPair pair);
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

    std::map<uint32_t, std::unique_ptr<PhysicsWorld2D>> worlds;
    std::map<const GameEntity*, uint32_t> entityWorlds;
    uint32_t nextHandle = 1;
    uint32_t managedHandle = 0;  // the world the engine steps (0: none)
};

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

PhysicsWorld2D* PhysicsWorldManager2D_FindWorld(PhysicsWorldManager2D* manager, uint32_t handle);
PhysicsWorld2D* PhysicsWorldManager2D_CreateWorld(PhysicsWorldManager2D* manager, b2Vec2 gravity);
void PhysicsWorldManager2D_DestroyWorld(PhysicsWorldManager2D* manager, uint32_t handle);
// Steps the world by dt with the iteration count, then collects its contacts.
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

// Re-evaluates the collider's contacts (after its ignored pairs changed).
extern void (*ShapeComponent2D_RefreshContacts)(ShapeComponent2D* collider);

}  // namespace orrery
