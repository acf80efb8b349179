/*
 * Hands out 64-bit ids for the bodies, shapes, chains, joints and touching contacts of registered
 * Box2D worlds, and turns those ids back into library objects. Creation makes the library object
 * and then a slot for it; destruction gives up the slot before the library frees the object, while
 * contact slots follow the world's contact callbacks. The state is one global table of world
 * slots, and a world has to be registered before anything can be created in it. A stale or zero id
 * is no error: getters answer null, zero or a default, and setters do nothing. Creating or
 * destroying objects is refused while the library has the world locked, as it does during a step.
 */
#include "physics2d/physics_ids.h"

#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace orrery {

float PhysicsLengthScale2D = 1.0f;

// Scales with PhysicsLengthScale2D: 0.005 at scale 1, 0.01 at scale 2. PhysicsIds_CreateChain
// measures against the library's own b2_linearSlop instead.
float PhysicsIds_LinearSlop() { return 0.005f * PhysicsLengthScale2D; }

namespace {

// The values index the per-kind arrays of WorldSlot and are also the first generation of each
// kind's slots, so their order matters twice.
enum Kind : uint32_t { kBody, kShape, kChain, kJoint, kContact, kKindCount };
// The public functions cast a PhysicsIdKind straight to Kind, which holds only while these values
// agree.
static_assert(kBody == static_cast<uint32_t>(PhysicsIdKind::Body) &&
              kShape == static_cast<uint32_t>(PhysicsIdKind::Shape) &&
              kChain == static_cast<uint32_t>(PhysicsIdKind::Chain) &&
              kJoint == static_cast<uint32_t>(PhysicsIdKind::Joint));

// The word is cleared before the routine runs, so a slot released again has nothing left to let
// go, and zero is never passed on.
void ReleaseReference(uint64_t& word) {
    const uint64_t held = word;
    word = 0;
    // Module tests run without the bridge: their ids hold no managed references.
    if (held != 0 && g_physicsReferenceHooks->release != nullptr) g_physicsReferenceHooks->release(held);
}

using SlotKey = PhysicsIdKey;

// Every kind keeps slot arrays of its own, so a body, a shape and a joint can
// share an index. Their generations tell them apart instead: a slot's
// generation starts at its kind and steps by kGenerationStep, so an id of
// one kind never carries a generation another kind's slot can hold.
constexpr uint16_t kGenerationStep = 8;
// Generations are 16 bits and wrap. Since 8 divides 65536, a slot keeps its remainder through the
// wrap: a shape slot runs 1, 9, 17 up to 65529 and then returns to 1, and never reaches a body's
// 0, 8, 16. Five kinds fit into the eight remainders.
static_assert(kKindCount <= kGenerationStep && 0x10000 % kGenerationStep == 0);

// What the table keeps for one object beside the library's own data. Release leaves most fields as
// they are; Allocate resets them when the slot is taken again.
struct ObjectSlot {
    // For a chain this is the body that carries it, as the library has no single object for the
    // chain.
    void* object = nullptr;  // the key's object
    uint64_t userData = 0;
    uint64_t scriptWord = 0;
    uint64_t managedReference = 0;  // released through the installed routine
    int32_t linkedObject = 0;       // instance id, 0 for none
    int32_t scriptOwner = 0;        // bodies: the owner a script named (instance id)
    PhysicsUserRecord2D userRecord{};
    // Shapes made as capsules: the library keeps their outline polygon, so
    // the capsule itself is kept here.
    b2Vec2 capsuleCenter1{0, 0}, capsuleCenter2{0, 0};
    float capsuleRadius = 0;
    // Tells whether the three capsule values above mean anything. Allocate clears just this flag,
    // so old centres and radius may linger in a reused slot.
    bool isCapsule = false;
    uint64_t chain = 0;              // shapes: the chain they are a segment of
    std::vector<uint64_t> segments;  // chains: their shapes
};

struct WorldSlot;

// Touching contacts get a slot when they begin and give it up when they end,
// so a contact id stays valid exactly while its shapes touch.
class ContactSlots final : public b2ContactListener {
public:
    // Set by PhysicsIds_RegisterWorld before the listener is installed; the callbacks use it
    // without a null test.
    WorldSlot* world = nullptr;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
};

// For each kind, slots and keys run in parallel under the same index, freeSlots lists the indices
// not in use, and byObject leads from a library pointer back to its index. Allocate and Release
// are the two places that change this bookkeeping and must keep all four in step.
struct WorldSlot {
    ContactSlots contacts;
    uint16_t ownIndex = 0;
    uint16_t generation = 0;
    bool inUse = false;
    bool option = false;
    b2World* world = nullptr;
    // The slot arrays outlive a world in the slot, so ids of an earlier
    // world never match objects of a later one.
    std::array<std::vector<ObjectSlot>, kKindCount> slots;
    // Holds the id and a second copy of the object pointer, so a lookup by id can be answered
    // without touching the much larger ObjectSlot.
    std::array<std::vector<SlotKey>, kKindCount> keys;  // one per slot
    std::array<std::vector<uint32_t>, kKindCount> freeSlots;
    // Stays empty for chains: several chains can hang on one body, so the body pointer would not
    // name one of them.
    std::array<std::unordered_map<const void*, uint32_t>, kKindCount> byObject;
};

// Each slot learns its own index when a world first takes it; a slot no
// world has taken is not in use, so nothing reads its index before that.
std::array<WorldSlot, kPhysicsMaxWorlds> g_worlds;

inline std::array<WorldSlot, kPhysicsMaxWorlds>& Worlds() { return g_worlds; }

// The number in a key is the slot index plus one, so number 1 means slot 0 and number 0 matches no
// world. The generation must agree too, which turns away keys of a world that has since left the
// slot.
WorldSlot* WorldOfKey(uint32_t key) {
    const uint32_t number = PhysicsWorldKey_Number(key);
    if (number == 0 || number > kPhysicsMaxWorlds) return nullptr;
    WorldSlot& slot = Worlds()[number - 1];
    if (!slot.inUse || slot.ownIndex != number - 1 || slot.generation != PhysicsWorldKey_Generation(key))
        return nullptr;
    return &slot;
}

// A slot's key while it is not in use: its id with the index part cleared.
uint64_t FreeKeyId(uint64_t id) { return id & ~uint64_t{0xFFFFFFFF}; }
// The index part is the slot index plus one, so it is non-zero for every id handed out, slot 0
// included.
bool KeyInUse(const SlotKey& key) { return PhysicsId_IndexPart(key.id) != 0; }

// The key of a live id's slot and its world, null otherwise.
const SlotKey* FindKey(uint64_t id, Kind kind, WorldSlot** worldOut) {
    const uint32_t index = PhysicsId_IndexPart(id);
    const uint32_t worldIndex = PhysicsId_World(id);
    if (index == 0 || worldIndex >= kPhysicsMaxWorlds) return nullptr;
    WorldSlot& world = Worlds()[worldIndex];
    if (!world.inUse || world.ownIndex != worldIndex) return nullptr;
    const std::vector<SlotKey>& keys = world.keys[kind];
    if (index - 1 >= keys.size()) return nullptr;
    const SlotKey& key = keys[index - 1];
    // One comparison covers index, world and generation, and through the generation also the kind:
    // a body id passed as a shape fails here even if a shape slot has the same index.
    if (key.id != id) return nullptr;  // a slot not in use has no id to match
    *worldOut = &world;
    return &key;
}

// The pointer leads into a vector that Allocate may grow, so it must not be kept across an
// Allocate of the same kind in the same world.
ObjectSlot* Find(uint64_t id, Kind kind, WorldSlot** worldOut = nullptr) {
    WorldSlot* world = nullptr;
    if (FindKey(id, kind, &world) == nullptr) return nullptr;
    if (worldOut != nullptr) *worldOut = world;
    return &world->slots[kind][PhysicsId_IndexPart(id) - 1];
}

// Takes the most recently freed slot, or appends one when none is free, and answers the new id.
// The caller must have created the library object already and must not pass one that still holds a
// slot of this kind.
uint64_t Allocate(WorldSlot& world, Kind kind, void* object) {
    uint32_t index;
    if (!world.freeSlots[kind].empty()) {
        index = world.freeSlots[kind].back();
        world.freeSlots[kind].pop_back();
    } else {
        index = static_cast<uint32_t>(world.slots[kind].size());
        world.slots[kind].emplace_back();
        // A new slot starts out as a free key whose generation is the kind itself, so both
        // branches leave a key the lines below can read the generation from.
        world.keys[kind].emplace_back().id = FreeKeyId(PhysicsId_Make(index, world.ownIndex, static_cast<uint16_t>(kind)));
    }
    SlotKey& key = world.keys[kind][index];
    key.object = object;
    key.id = PhysicsId_Make(index, world.ownIndex, PhysicsId_Generation(key.id));
    ObjectSlot& slot = world.slots[kind][index];
    slot.object = object;
    slot.userData = 0;
    slot.scriptWord = 0;
    // Overwritten without a release, because Release has already let the earlier reference go.
    slot.managedReference = 0;
    slot.linkedObject = 0;
    slot.scriptOwner = 0;
    slot.userRecord = PhysicsUserRecord2D{};
    slot.isCapsule = false;
    slot.chain = 0;
    slot.segments.clear();
    if (kind != kChain) world.byObject[kind][object] = index;
    return key.id;
}

// Makes the id stale and the slot reusable; the library object itself is left alone, so the caller
// destroys it. A slot not in use is skipped, which keeps an index from entering the free list
// twice.
void Release(WorldSlot& world, Kind kind, uint32_t index) {
    SlotKey& key = world.keys[kind][index];
    if (!KeyInUse(key)) return;
    ObjectSlot& slot = world.slots[kind][index];
    // Must come before slot.object is cleared, since that pointer is the map's key.
    if (kind != kChain) world.byObject[kind].erase(slot.object);
    key.object = nullptr;
    slot.object = nullptr;
    slot.segments.clear();
    ReleaseReference(slot.managedReference);
    // The generation moves on at release, not at reuse, so the free key already carries the next
    // id's generation. A body slot at generation 0 comes back with 8.
    const auto next = static_cast<uint16_t>(PhysicsId_Generation(key.id) + kGenerationStep);
    key.id = FreeKeyId(PhysicsId_Make(index, world.ownIndex, next));
    world.freeSlots[kind].push_back(index);
}

void ContactSlots::BeginContact(b2Contact* contact) { Allocate(*world, kContact, contact); }

// A contact without a slot is ignored, for instance one that was already touching when its world
// was registered and so had no begin call under this listener.
void ContactSlots::EndContact(b2Contact* contact) {
    auto it = world->byObject[kContact].find(contact);
    if (it != world->byObject[kContact].end()) Release(*world, kContact, it->second);
}

// Frees the slots of a body's fixtures, chains and joints, which the library
// destroys with the body.
void ReleaseBodyParts(WorldSlot& world, b2Body* body) {
    // Has to run while the body is alive, as it walks the library's own lists. Touching contacts
    // are not handled here: the library reports their end through EndContact while it destroys the
    // body.
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        auto it = world.byObject[kShape].find(f);
        if (it == world.byObject[kShape].end()) continue;
        const uint64_t chain = world.slots[kShape][it->second].chain;
        // Reached once for each segment of a chain. The first segment releases the chain, and for
        // the others Release finds the slot no longer in use and returns.
        if (chain != 0) Release(world, kChain, PhysicsId_IndexPart(chain) - 1);
        Release(world, kShape, it->second);
    }
    for (b2JointEdge* e = body->GetJointList(); e != nullptr; e = e->next) {
        auto it = world.byObject[kJoint].find(e->joint);
        if (it != world.byObject[kJoint].end()) Release(world, kJoint, it->second);
    }
}

// The arguments are cosine first, while atan2 takes the sine first: (0, 1) gives a quarter turn,
// about 1.571.
float Angle(float cosine, float sine) { return std::atan2(sine, cosine); }

// The library object, user-data word and its setter of any kind's id.
template <class T>
T* ObjectOf(uint64_t id, Kind kind) {
    WorldSlot* world;
    const SlotKey* key = FindKey(id, kind, &world);
    return key != nullptr ? static_cast<T*>(key->object) : nullptr;
}
uint64_t UserDataOf(uint64_t id, Kind kind) {
    ObjectSlot* slot = Find(id, kind);
    return slot != nullptr ? slot->userData : 0;
}
void SetUserDataOf(uint64_t id, Kind kind, uint64_t value) {
    if (ObjectSlot* slot = Find(id, kind)) slot->userData = value;
}
uint64_t ScriptWordOf(uint64_t id, Kind kind) {
    ObjectSlot* slot = Find(id, kind);
    return slot != nullptr ? slot->scriptWord : 0;
}
void SetScriptWordOf(uint64_t id, Kind kind, uint64_t value) {
    if (ObjectSlot* slot = Find(id, kind)) slot->scriptWord = value;
}

}  // namespace

ORRERY_HOOK_SLOT(PhysicsReferenceHooks, g_physicsReferenceHooks, PhysicsReference,
                 ORRERY_HOOK_FIELD(PhysicsReferenceHooks, release))

int32_t PhysicsIds_LinkedObject(PhysicsIdKind kind, uint64_t id) {
    ObjectSlot* slot = Find(id, static_cast<Kind>(kind));
    return slot != nullptr ? slot->linkedObject : 0;
}
void PhysicsIds_SetLinkedObject(PhysicsIdKind kind, uint64_t id, int32_t instanceId) {
    if (ObjectSlot* slot = Find(id, static_cast<Kind>(kind))) slot->linkedObject = instanceId;
}
uint64_t PhysicsIds_ManagedReference(PhysicsIdKind kind, uint64_t id) {
    ObjectSlot* slot = Find(id, static_cast<Kind>(kind));
    return slot != nullptr ? slot->managedReference : 0;
}
// On success the table holds the new word and releases it when the slot is given up or another
// word is set. On false the word was not taken, so it is still the caller's to release.
bool PhysicsIds_SetManagedReference(PhysicsIdKind kind, uint64_t id, uint64_t word) {
    ObjectSlot* slot = Find(id, static_cast<Kind>(kind));
    if (slot == nullptr) return false;
    ReleaseReference(slot->managedReference);
    slot->managedReference = word;
    return true;
}
PhysicsUserRecord2D PhysicsIds_UserRecord(PhysicsIdKind kind, uint64_t id) {
    ObjectSlot* slot = Find(id, static_cast<Kind>(kind));
    return slot != nullptr ? slot->userRecord : PhysicsUserRecord2D{};
}
void PhysicsIds_SetUserRecord(PhysicsIdKind kind, uint64_t id, const PhysicsUserRecord2D& record) {
    if (ObjectSlot* slot = Find(id, static_cast<Kind>(kind))) slot->userRecord = record;
}

int32_t PhysicsIds_BodyScriptOwner(uint64_t body) {
    ObjectSlot* slot = Find(body, kBody);
    return slot != nullptr ? slot->scriptOwner : 0;
}
void PhysicsIds_SetBodyScriptOwner(uint64_t body, int32_t instanceId) {
    if (ObjectSlot* slot = Find(body, kBody)) slot->scriptOwner = instanceId;
}

// Meant to follow PhysicsIds_CreateShape, which leaves the capsule flag clear. The values are only
// recorded; the fixture's polygon does not change.
void PhysicsIds_SetShapeCapsule(uint64_t shape, b2Vec2 center1, b2Vec2 center2, float radius) {
    if (ObjectSlot* slot = Find(shape, kShape)) {
        slot->capsuleCenter1 = center1;
        slot->capsuleCenter2 = center2;
        slot->capsuleRadius = radius;
        slot->isCapsule = true;
    }
}
// The three outputs are written only when the answer is true.
bool PhysicsIds_ShapeCapsule(uint64_t shape, b2Vec2* center1, b2Vec2* center2, float* radius) {
    ObjectSlot* slot = Find(shape, kShape);
    if (slot == nullptr || !slot->isCapsule) return false;
    *center1 = slot->capsuleCenter1;
    *center2 = slot->capsuleCenter2;
    *radius = slot->capsuleRadius;
    return true;
}

bool PhysicsIds_WorldKeyIsValid(uint32_t key) { return WorldOfKey(key) != nullptr; }

// Built from the slot's present generation without checking that the id is live. Only the world
// index of the id counts, so an id from an earlier world in the slot yields the key of the present
// one.
uint32_t PhysicsIds_WorldKeyOf(uint64_t id) {
    const uint32_t worldIndex = PhysicsId_World(id);
    if (worldIndex >= kPhysicsMaxWorlds) return kPhysicsNoWorld;
    return PhysicsWorldKey_Make(worldIndex + 1, Worlds()[worldIndex].generation);
}

// For a slot whose world has left, this is already the generation the next world there will get.
uint16_t PhysicsIds_WorldGeneration(uint32_t worldIndex) {
    return worldIndex < kPhysicsMaxWorlds ? Worlds()[worldIndex].generation : 0;
}
uint16_t PhysicsIds_WorldOwnIndex(uint32_t worldIndex) {
    return worldIndex < kPhysicsMaxWorlds ? Worlds()[worldIndex].ownIndex : 0;
}

// Takes the lowest free slot and answers its key, or kPhysicsNoWorld when all are taken. The
// world's contact listener is replaced. The table does not own the world and never deletes it.
uint32_t PhysicsIds_RegisterWorld(b2World* b2world) {
    for (uint32_t i = 0; i < kPhysicsMaxWorlds; ++i) {
        WorldSlot& slot = Worlds()[i];
        if (slot.inUse) continue;
        slot.ownIndex = static_cast<uint16_t>(i);
        slot.inUse = true;
        slot.option = false;
        slot.world = b2world;
        slot.contacts.world = &slot;
        b2world->SetContactListener(&slot.contacts);
        return PhysicsWorldKey_Make(slot.ownIndex + 1u, slot.generation);
    }
    return kPhysicsNoWorld;
}

// The library world must still be alive here, because its contact manager is read. Every slot is
// released, which also lets go of managed references, but the bodies, fixtures and joints stay in
// the library world.
void PhysicsIds_UnregisterWorld(uint32_t key) {
    WorldSlot* world = WorldOfKey(key);
    if (world == nullptr) return;
    // The library world may step on after it leaves the table: its contacts
    // must not reach the slot's next world.
    if (world->world->GetContactManager().m_contactListener == &world->contacts)
        world->world->SetContactListener(nullptr);
    for (uint32_t kind = 0; kind < kKindCount; ++kind) {
        for (uint32_t i = 0; i < world->slots[kind].size(); ++i) Release(*world, static_cast<Kind>(kind), i);
    }
    world->inUse = false;
    world->world = nullptr;
    // Makes the old key stale before another world can take the slot. Object ids do not depend on
    // this number; their own generations moved on in the Release calls above.
    ++world->generation;
}

b2World* PhysicsIds_World(uint32_t key) {
    WorldSlot* world = WorldOfKey(key);
    return world != nullptr ? world->world : nullptr;
}

bool PhysicsIds_WorldIsLocked(uint32_t key) {
    b2World* world = PhysicsIds_World(key);
    return world != nullptr && world->IsLocked();
}

bool PhysicsIds_WorldOption(uint32_t key) {
    WorldSlot* world = WorldOfKey(key);
    return world != nullptr && world->option;
}
void PhysicsIds_SetWorldOption(uint32_t key, bool value) {
    if (WorldSlot* world = WorldOfKey(key)) world->option = value;
}


// Compares the squared length with 1, which needs no square root: (0.6, 0.8) gives 0.36 + 0.64 =
// 1. Finite values too large to square overflow to infinity and fail the comparison.
bool PhysicsIds_RotationIsValid(float cosine, float sine) {
    if (!std::isfinite(cosine) || !std::isfinite(sine)) return false;
    const float squared = cosine * cosine + sine * sine;
    return std::fabs(1.0f - squared) <= kPhysicsRotationTolerance;
}

uint64_t PhysicsIds_CreateBody(uint32_t worldKey, const b2BodyDef& definition) {
    WorldSlot* world = WorldOfKey(worldKey);
    if (world == nullptr || world->world->IsLocked()) return 0;
    b2Body* body = world->world->CreateBody(&definition);
    return Allocate(*world, kBody, body);
}

// The object pointer is read first because Release clears it, and all slots go before DestroyBody
// so that the maps hold no pointer to freed memory.
void PhysicsIds_DestroyBody(uint64_t id) {
    WorldSlot* world = nullptr;
    ObjectSlot* slot = Find(id, kBody, &world);
    if (slot == nullptr || world->world->IsLocked()) return;
    auto* body = static_cast<b2Body*>(slot->object);
    ReleaseBodyParts(*world, body);
    Release(*world, kBody, PhysicsId_IndexPart(id) - 1);
    world->world->DestroyBody(body);
}

bool PhysicsIds_BodyIsValid(uint64_t id) { return Find(id, kBody) != nullptr; }

b2Body* PhysicsIds_Body(uint64_t id) { return ObjectOf<b2Body>(id, kBody); }
// A direct view of the key array for reading many bodies. It includes slots not in use,
// recognisable by a zero index part, and its pointer holds only until creating a body makes the
// array grow.
PhysicsBodyKeys PhysicsIds_BodyKeys(uint32_t worldIndex) {
    if (worldIndex >= kPhysicsMaxWorlds) return PhysicsBodyKeys{};
    const WorldSlot& world = Worlds()[worldIndex];
    if (!world.inUse || world.ownIndex != worldIndex) return PhysicsBodyKeys{};
    const std::vector<SlotKey>& keys = world.keys[kBody];
    return PhysicsBodyKeys{keys.data(), static_cast<uint32_t>(keys.size()), worldIndex};
}

uint64_t PhysicsIds_BodyUserData(uint64_t id) { return UserDataOf(id, kBody); }
void PhysicsIds_SetBodyUserData(uint64_t id, uint64_t value) { SetUserDataOf(id, kBody, value); }
uint64_t PhysicsIds_BodyScriptWord(uint64_t id) { return ScriptWordOf(id, kBody); }
void PhysicsIds_SetBodyScriptWord(uint64_t id, uint64_t value) { SetScriptWordOf(id, kBody, value); }

PhysicsTransform2D PhysicsIds_BodyTransform(uint64_t id) {
    b2Body* body = PhysicsIds_Body(id);
    // A stale id answers the identity: origin and no turn.
    if (body == nullptr) return {{0.0f, 0.0f}, 1.0f, 0.0f};
    const b2Transform& t = body->GetTransform();
    return {t.p, t.q.c, t.q.s};
}

void PhysicsIds_BodySetTransform(uint64_t id, b2Vec2 position, float cosine, float sine) {
    if (b2Body* body = PhysicsIds_Body(id)) PhysicsIds_SetBodyTransform(body, position, cosine, sine);
}
// The library takes an angle and rebuilds cosine and sine from it, so the pair need not have unit
// length and may read back slightly different. Nothing happens while the world is locked.
void PhysicsIds_SetBodyTransform(b2Body* body, b2Vec2 position, float cosine, float sine) {
    if (body->GetWorld()->IsLocked()) return;
    body->SetTransform(position, Angle(cosine, sine));
}
void PhysicsIds_BodySetLinearVelocity(uint64_t id, b2Vec2 velocity) {
    if (b2Body* body = PhysicsIds_Body(id)) body->SetLinearVelocity(velocity);
}
void PhysicsIds_BodySetAngularVelocity(uint64_t id, float velocity) {
    if (b2Body* body = PhysicsIds_Body(id)) body->SetAngularVelocity(velocity);
}
// The library gathers forces and torques until the next step, and with wake false a sleeping body
// ignores them. The impulse calls further down change the velocity at once and run inside
// PhysicsIds_KeepVelocityFinite.
void PhysicsIds_BodyApplyForce(uint64_t id, b2Vec2 force, b2Vec2 point, bool wake) {
    if (b2Body* body = PhysicsIds_Body(id)) body->ApplyForce(force, point, wake);
}
void PhysicsIds_BodyApplyForceToCenter(uint64_t id, b2Vec2 force, bool wake) {
    if (b2Body* body = PhysicsIds_Body(id)) body->ApplyForceToCenter(force, wake);
}
void PhysicsIds_BodyApplyTorque(uint64_t id, float torque, bool wake) {
    if (b2Body* body = PhysicsIds_Body(id)) body->ApplyTorque(torque, wake);
}
void PhysicsIds_BodyApplyLinearImpulse(uint64_t id, b2Vec2 impulse, b2Vec2 point, bool wake) {
    if (b2Body* body = PhysicsIds_Body(id))
        PhysicsIds_KeepVelocityFinite(body, [&] { body->ApplyLinearImpulse(impulse, point, wake); });
}
void PhysicsIds_BodyApplyLinearImpulseToCenter(uint64_t id, b2Vec2 impulse, bool wake) {
    if (b2Body* body = PhysicsIds_Body(id))
        PhysicsIds_KeepVelocityFinite(body, [&] { body->ApplyLinearImpulseToCenter(impulse, wake); });
}
void PhysicsIds_BodyApplyAngularImpulse(uint64_t id, float impulse, bool wake) {
    if (b2Body* body = PhysicsIds_Body(id))
        PhysicsIds_KeepVelocityFinite(body, [&] { body->ApplyAngularImpulse(impulse, wake); });
}

// The library clones the definition's shape, so the caller's shape need not outlive the call.
uint64_t PhysicsIds_CreateShape(uint64_t bodyId, const b2FixtureDef& definition) {
    WorldSlot* world = nullptr;
    ObjectSlot* slot = Find(bodyId, kBody, &world);
    if (slot == nullptr || definition.shape == nullptr || world->world->IsLocked()) return 0;
    b2Fixture* fixture = static_cast<b2Body*>(slot->object)->CreateFixture(&definition);
    return Allocate(*world, kShape, fixture);
}

void PhysicsIds_DestroyShape(uint64_t id, bool updateMass) {
    WorldSlot* world = nullptr;
    ObjectSlot* slot = Find(id, kShape, &world);
    if (slot == nullptr || world->world->IsLocked()) return;
    auto* fixture = static_cast<b2Fixture*>(slot->object);
    b2Body* body = fixture->GetBody();
    // The library always recomputes the mass when a fixture goes: keep the
    // previous mass when the caller asked for that.
    b2MassData previous;
    // Must be read before the fixture is destroyed, since the library replaces these values during
    // that call.
    body->GetMassData(&previous);
    Release(*world, kShape, PhysicsId_IndexPart(id) - 1);
    body->DestroyFixture(fixture);
    if (!updateMass && body->GetType() == b2_dynamicBody) body->SetMassData(&previous);
}

bool PhysicsIds_ShapeIsValid(uint64_t id) { return Find(id, kShape) != nullptr; }

b2Fixture* PhysicsIds_Shape(uint64_t id) { return ObjectOf<b2Fixture>(id, kShape); }

uint64_t PhysicsIds_ShapeChain(uint64_t id) {
    ObjectSlot* slot = Find(id, kShape);
    return slot != nullptr ? slot->chain : 0;
}
uint64_t PhysicsIds_ShapeUserData(uint64_t id) { return UserDataOf(id, kShape); }
void PhysicsIds_SetShapeUserData(uint64_t id, uint64_t value) { SetUserDataOf(id, kShape, value); }

uint64_t PhysicsIds_CreateChain(uint64_t bodyId, const b2Vec2* points, int32_t count, bool loop,
                                const b2FixtureDef& definition) {
    WorldSlot* world = nullptr;
    ObjectSlot* bodySlot = Find(bodyId, kBody, &world);
    // A loop needs three points and an open chain two. Later checks also refuse non-finite points
    // and neighbours too close together, before anything is created, so a refusal leaves no
    // partial chain behind.
    if (bodySlot == nullptr || points == nullptr || count < (loop ? 3 : 2) || world->world->IsLocked())
        return 0;
    // The library asserts on points closer than its slop.
    const float slop = b2_linearSlop;
    for (int32_t i = 0; i < count; ++i) {
        if (!PhysicsIds_VectorIsValid(points[i])) return 0;
        // Squared distances avoid a root. With a slop of 0.005 the limit is 0.000025, so points
        // 0.004 apart (0.000016) are refused.
        if (i > 0 && b2DistanceSquared(points[i - 1], points[i]) <= slop * slop) return 0;
    }
    // A loop adds a segment from the last point back to the first, which the pass above did not
    // measure.
    if (loop && b2DistanceSquared(points[count - 1], points[0]) <= slop * slop) return 0;
    b2ChainShape chain;
    if (loop) {
        chain.CreateLoop(points, count);
    } else {
        // An open chain has no neighbours beyond its ends, so the end points themselves serve as
        // the ghost points.
        chain.CreateChain(points, count, points[0], points[count - 1]);
    }
    auto* body = static_cast<b2Body*>(bodySlot->object);
    const uint64_t chainId = Allocate(*world, kChain, body);
    const uint32_t chainIndex = PhysicsId_IndexPart(chainId) - 1;
    // The chain shape serves only to work out the edges with their neighbouring points; each edge
    // becomes a fixture of its own. Four points give four segments as a loop and three as an open
    // chain.
    for (int32 i = 0; i < chain.GetChildCount(); ++i) {
        b2EdgeShape edge;
        chain.GetChildEdge(&edge, i);
        b2FixtureDef segment = definition;
        // A local edge is enough, because CreateFixture clones it before the loop moves on.
        segment.shape = &edge;
        const uint64_t shape = Allocate(*world, kShape, body->CreateFixture(&segment));
        // Both slots are looked up by index on every turn, because the Allocate just above may
        // have moved the shape array.
        world->slots[kShape][PhysicsId_IndexPart(shape) - 1].chain = chainId;
        world->slots[kChain][chainIndex].segments.push_back(shape);
    }
    return chainId;
}

void PhysicsIds_DestroyChain(uint64_t id) {
    WorldSlot* world = nullptr;
    ObjectSlot* slot = Find(id, kChain, &world);
    if (slot == nullptr || world->world->IsLocked()) return;
    const std::vector<uint64_t> segments = slot->segments;
    for (uint64_t shape : segments) {
        // A segment may have been destroyed singly through PhysicsIds_DestroyShape; its id is then
        // stale and is passed over.
        if (ObjectSlot* s = Find(shape, kShape)) {
            auto* fixture = static_cast<b2Fixture*>(s->object);
            Release(*world, kShape, PhysicsId_IndexPart(shape) - 1);
            fixture->GetBody()->DestroyFixture(fixture);
        }
    }
    Release(*world, kChain, PhysicsId_IndexPart(id) - 1);
}

bool PhysicsIds_ChainIsValid(uint64_t id) { return Find(id, kChain) != nullptr; }

// Counts the segments the chain was created with. Destroying one singly does not shorten the list,
// so PhysicsIds_ChainSegment can answer an id that is no longer valid.
int32_t PhysicsIds_ChainSegmentCount(uint64_t id) {
    ObjectSlot* slot = Find(id, kChain);
    return slot != nullptr ? static_cast<int32_t>(slot->segments.size()) : 0;
}

uint64_t PhysicsIds_ChainSegment(uint64_t id, int32_t segment) {
    ObjectSlot* slot = Find(id, kChain);
    if (slot == nullptr || segment < 0 || static_cast<size_t>(segment) >= slot->segments.size()) return 0;
    return slot->segments[static_cast<size_t>(segment)];
}

// Both bodies must belong to the world of the key; only null bodies are tested for here.
uint64_t PhysicsIds_CreateJoint(uint32_t worldKey, const b2JointDef& definition) {
    WorldSlot* world = WorldOfKey(worldKey);
    if (world == nullptr || world->world->IsLocked() || definition.bodyA == nullptr ||
        definition.bodyB == nullptr)
        return 0;
    return Allocate(*world, kJoint, world->world->CreateJoint(&definition));
}

void PhysicsIds_DestroyJoint(uint64_t id) {
    WorldSlot* world = nullptr;
    ObjectSlot* slot = Find(id, kJoint, &world);
    if (slot == nullptr || world->world->IsLocked()) return;
    auto* joint = static_cast<b2Joint*>(slot->object);
    Release(*world, kJoint, PhysicsId_IndexPart(id) - 1);
    world->world->DestroyJoint(joint);
}

bool PhysicsIds_JointIsValid(uint64_t id) { return Find(id, kJoint) != nullptr; }

namespace {
// The way back from a library pointer to its id. Zero for a stale world key, a null object, or an
// object that has no slot in this world, such as one created directly through the library.
uint64_t IdOf(uint32_t worldKey, Kind kind, const void* object) {
    WorldSlot* world = WorldOfKey(worldKey);
    if (world == nullptr || object == nullptr) return 0;
    auto it = world->byObject[kind].find(object);
    if (it == world->byObject[kind].end()) return 0;
    return world->keys[kind][it->second].id;
}
}  // namespace

uint64_t PhysicsIds_BodyIdOf(uint32_t worldKey, const b2Body* body) { return IdOf(worldKey, kBody, body); }
uint64_t PhysicsIds_ShapeIdOf(uint32_t worldKey, const b2Fixture* shape) { return IdOf(worldKey, kShape, shape); }
uint64_t PhysicsIds_JointIdOf(uint32_t worldKey, const b2Joint* joint) { return IdOf(worldKey, kJoint, joint); }

bool PhysicsIds_ContactIsValid(uint64_t id) { return Find(id, kContact) != nullptr; }

// Zero for a contact that is not touching, since its slot exists only between the begin and end
// calls.
uint64_t PhysicsIds_ContactOf(uint32_t worldKey, const b2Contact* contact) {
    WorldSlot* world = WorldOfKey(worldKey);
    if (world == nullptr) return 0;
    auto it = world->byObject[kContact].find(contact);
    if (it == world->byObject[kContact].end()) return 0;
    return world->keys[kContact][it->second].id;
}

b2Joint* PhysicsIds_Joint(uint64_t id) { return ObjectOf<b2Joint>(id, kJoint); }
uint64_t PhysicsIds_JointUserData(uint64_t id) { return UserDataOf(id, kJoint); }
void PhysicsIds_SetJointUserData(uint64_t id, uint64_t value) { SetUserDataOf(id, kJoint, value); }
uint64_t PhysicsIds_JointScriptWord(uint64_t id) { return ScriptWordOf(id, kJoint); }
void PhysicsIds_SetJointScriptWord(uint64_t id, uint64_t value) { SetScriptWordOf(id, kJoint, value); }
uint64_t PhysicsIds_ShapeScriptWord(uint64_t id) { return ScriptWordOf(id, kShape); }
void PhysicsIds_SetShapeScriptWord(uint64_t id, uint64_t value) { SetScriptWordOf(id, kShape, value); }

}  // namespace orrery
