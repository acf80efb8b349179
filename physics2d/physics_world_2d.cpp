/*
 * Runs Box2D worlds behind numeric handles and keeps engine colliders, bodies and joints in step
 * with the Box2D objects made for them. The manager owns the worlds and maps entities to them;
 * Box2D user data leads back from a fixture, body or joint to its component. A step pushes body
 * records into Box2D, solves, breaks overloaded joints, rebuilds the contact records and writes
 * poses back. Adding a body or fixture only marks the world stale, and PrepareQueries later brings
 * stale worlds up to date. During a step Box2D calls back into the pair filter here, and on body
 * destruction into the releaser that clears component pointers.
 */
#include "physics2d/physics_world_2d.h"

#include <cstring>

#include "core/hashing/hash_functions.h"
#include "physics2d/joint_component_2d.h"
#include "physics2d/physics_ids.h"
#include "physics2d/shape_component_2d.h"
#include "physics2d/settings_services_2d.h"
#include "physics2d/static_settings.h"
#include "scripting/binding_2d_values.h"

namespace orrery {
namespace {

// Only a pointer to the current manager: setting another one does not destroy the one before.
PhysicsWorldManager2D* g_manager = nullptr;

// Refilter only flags the fixture's existing contacts and touches its broad-phase proxies. The
// filter below is asked again at the world's next step, so contacts do not change during this
// call.
void RefilterFixtures(ShapeComponent2D* collider) {
    for (b2Fixture* fixture : collider->shapes) fixture->Refilter();
}

// Whether each collider's effective collision mask (the layer matrix's row
// for its owner's layer, with its own and its body's masks) takes the
// other's layer.
bool LayersCollide(const ShapeComponent2D* a, const ShapeComponent2D* b) {
    if (g_staticSettingsObject == nullptr) return true;  // no matrix: every layer collides
    // The range test must come before the shift, since shifting a 32-bit mask by a negative count
    // or by 32 or more is undefined. With mask 8, layer 3 is taken (8 >> 3 is 1) and layer 2 is
    // not (8 >> 2 is 2, whose low bit is 0).
    const auto takes = [](const ShapeComponent2D* collider, int32_t layer) {
        return layer >= 0 && layer < 32 && (ShapeComponent2D_GetEffectiveMask(collider) >> layer & 1u) != 0;
    };
    // Both sides must agree: if a's mask takes b's layer but b's mask leaves out a's, the pair
    // does not collide.
    return takes(a, ShapeComponent2D_OwnerLayer(b)) && takes(b, ShapeComponent2D_OwnerLayer(a));
}

// Box2D's own filtering first, then the layers' collision masks, then the
// world's ignored pairs.
class IgnoredPairFilter : public b2ContactFilter {
public:
    explicit IgnoredPairFilter(PhysicsWorld2D* world) : world_(world) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        if (!b2ContactFilter::ShouldCollide(a, b)) return false;
        ShapeComponent2D* ca = Fixture_Collider(a);
        ShapeComponent2D* cb = Fixture_Collider(b);
        // A fixture without a collider has no layer and cannot be in an ignored pair, so Box2D's
        // own answer stands.
        if (ca == nullptr || cb == nullptr) return true;
        if (!LayersCollide(ca, cb)) return false;
        // Box2D asks this for candidate pairs while it steps, so an empty set skips the hashing.
        if (world_->ignoredPairs.count == 0) return true;
        return IgnoredPairSet_Find(world_->ignoredPairs, ColliderPair_Make(ca, cb)) ==
               world_->ignoredPairs.End();
    }

private:
    PhysicsWorld2D* world_;
};

// Drops a fixture from its collider's list.
void ForgetFixture(b2Fixture* fixture) {
    ShapeComponent2D* collider = Fixture_Collider(fixture);
    if (collider == nullptr) return;
    LabeledArray<b2Fixture*>& shapes = collider->shapes;
    for (uint64_t i = 0; i < shapes.count; ++i) {
        if (shapes.data[i] != fixture) continue;
        for (uint64_t j = i + 1; j < shapes.count; ++j) shapes.data[j - 1] = shapes.data[j];
        --shapes.count;
        return;
    }
}

// Destroying a body takes its fixtures and joints with it: the components
// that hold them must not keep the pointers.
class ComponentReleaser : public b2DestructionListener {
public:
    void SayGoodbye(b2Joint* joint) override {
        if (auto* component = reinterpret_cast<JointComponent2D*>(joint->GetUserData().pointer))
            JointComponent2D_LostBody(component);
    }
    void SayGoodbye(b2Fixture* fixture) override { ForgetFixture(fixture); }
};

// What Box2D holds by raw pointer for one world. It has to outlive the b2World, and std::map never
// moves its elements, so the addresses given to Box2D stay valid while other worlds come and go.
struct WorldExtras {
    std::unique_ptr<IgnoredPairFilter> filter;
    ComponentReleaser releaser;
};

// Box2D frees everything in the world without telling anyone: clear what the
// components hold of it first.
void DetachComponents(PhysicsWorld2D* world) {
    if (world->world == nullptr) return;
    for (b2Joint* joint = world->world->GetJointList(); joint != nullptr; joint = joint->GetNext()) {
        auto* component = reinterpret_cast<JointComponent2D*>(joint->GetUserData().pointer);
        if (component == nullptr) continue;
        JointComponent2D_ForgetLibraryJoint(component, true);
    }
    for (b2Body* body = world->world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        // The fixtures themselves stay alive here; they are freed with the b2World afterwards, so
        // following GetNext is still valid.
        for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) ForgetFixture(f);
        if (BodyComponent2D* component = Body_Component(body)) {
            component->body = nullptr;
            component->space = nullptr;
        }
    }
}
std::map<const PhysicsWorld2D*, WorldExtras> g_extras;

}  // namespace

ORRERY_HOOK_SLOT(ShapeContactHooks, g_shapeContactHooks, ShapeContacts,
                 ORRERY_HOOK_FIELD(ShapeContactHooks, refreshContacts))

ShapeContactHooks ShapeContacts_Box2DHooks() { return {&RefilterFixtures}; }

// Goes through the hook slot rather than straight to Box2D, so what a refresh does depends on the
// hooks in place.
void ShapeComponent2D_RefreshContacts(ShapeComponent2D* collider) {
    g_shapeContactHooks->refreshContacts(collider);
}

// Gives a pair one key whichever way round it is named: colliders with ids 7 and 3 yield {3, 7}
// from either order. Both pointers must be non-null, as their ids are read. Lookups in the ignored
// set and the contact list rely on this order.
ColliderPair ColliderPair_Make(ShapeComponent2D* a, ShapeComponent2D* b) {
    return b->instanceId < a->instanceId ? ColliderPair{b, a} : ColliderPair{a, b};
}

// Depends on the order of the two pointers, so keys must come from ColliderPair_Make; {a, b} and
// {b, a} would in general land in different buckets. The last step folds the upper half into the
// lower, so the high bits still count after the cut to 32 bits.
uint32_t ColliderPairHash::Hash(const ColliderPair& pair) {
    const auto a = reinterpret_cast<uintptr_t>(pair.first);
    const auto b = reinterpret_cast<uintptr_t>(pair.second);
    const uint64_t mixed = (a * 0x9E3779B97F4A7C15ull) ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
    return static_cast<uint32_t>(mixed ^ (mixed >> 32));
}

ContactRecord2D* PhysicsContacts2D_FindPair(const PhysicsContacts2D* list, ColliderPair pair) {
    for (ContactRecord2D* contact : list->contacts) {
        // A record keeps its colliders in the order they were added, not in key order, so the key
        // is made anew for each comparison.
        if (ColliderPair_Make(contact->colliderA, contact->colliderB) == pair) return contact;
    }
    return nullptr;
}

NativeContactSample2D NativeContactSample2D_Mirror(const NativeContactSample2D& s) {
    // Starting from a full copy carries over what does not depend on the side, such as the world
    // point, separation and impulses. The swaps read from s and not from m, so no value is
    // overwritten before it is used.
    NativeContactSample2D m = s;
    m.localPointAX = s.localPointBX;
    m.localPointAY = s.localPointBY;
    m.localPointBX = s.localPointAX;
    m.localPointBY = s.localPointAY;
    m.relativeVelocityX = -s.relativeVelocityX;
    m.relativeVelocityY = -s.relativeVelocityY;
    m.normalX = -s.normalX;
    m.normalY = -s.normalY;
    m.shapeA = s.shapeB;
    m.shapeB = s.shapeA;
    m.bodyA = s.bodyB;
    m.bodyB = s.bodyA;
    return m;
}

NativeContactSample2D NativeContactSample2D_Make(float normalX, float normalY, float pointX, float pointY) {
    NativeContactSample2D sample{};
    sample.normalX = normalX;
    sample.normalY = normalY;
    sample.pointX = pointX;
    sample.pointY = pointY;
    sample.enabled = 1;
    return sample;
}

void ContactRecord2D_PushSample(ContactRecord2D* contact, const NativeContactSample2D& sample) {
    // A record made by hand may have no samples but a leftover count, or a negative count; either
    // way it starts again from zero.
    if (contact->samples == nullptr || contact->sampleCount < 0) contact->sampleCount = 0;
    if (contact->samples == nullptr || contact->sampleCount == contact->sampleCapacity) {
        // Capacity goes 2, 4, 8 and so on: a third sample on a full run of 2 moves the run to room
        // for 4. Growth frees the old array, so spans taken earlier from ContactRecord2D_Samples
        // are then invalid. The run must come from new[], because it is released with delete[].
        const int32_t capacity = contact->sampleCapacity > 0 ? 2 * contact->sampleCapacity : 2;
        auto* grown = new NativeContactSample2D[static_cast<size_t>(capacity)];
        for (int32_t i = 0; i < contact->sampleCount; ++i) grown[i] = contact->samples[i];
        delete[] contact->samples;
        contact->samples = grown;
        contact->sampleCapacity = capacity;
    }
    contact->samples[contact->sampleCount++] = sample;
}

namespace {
void DeleteContact(ContactRecord2D* contact) {
    delete[] contact->samples;
    delete contact;
}
}  // namespace

// Does not look for an existing record of the pair; a caller that wants one record per pair
// searches first, as PhysicsWorld2D_CollectContacts does. The record starts as touching and
// reporting its samples whatever the state passed, and the caller adjusts it.
ContactRecord2D* PhysicsContacts2D_Add(PhysicsContacts2D* list, ShapeComponent2D* a, ShapeComponent2D* b,
                                       uint32_t state) {
    if (list->contacts.label == 0) LabeledArray_Init(list->contacts, 1);
    auto* contact = new ContactRecord2D;
    contact->colliderA = a;
    contact->colliderB = b;
    contact->bodyA = ShapeComponent2D_BodyComponent(a);
    contact->bodyB = ShapeComponent2D_BodyComponent(b);
    contact->state = state;
    contact->reportWord = 1;
    contact->touching = 1;
    LabeledArray_PushBack(list->contacts, contact);
    return contact;
}

// Frees the records but keeps the list's storage for the next step. Record pointers taken before
// this call are dead after it, and so are those taken before a step, which rebuilds the list
// through here.
void PhysicsContacts2D_Clear(PhysicsContacts2D* list) {
    for (ContactRecord2D* contact : list->contacts) DeleteContact(contact);
    list->contacts.count = 0;
}

void PhysicsContacts2D_Forget(PhysicsContacts2D* list, const ShapeComponent2D* collider) {
    uint64_t kept = 0;
    for (ContactRecord2D* contact : list->contacts) {
        if (contact->colliderA == collider || contact->colliderB == collider) {
            DeleteContact(contact);
            continue;
        }
        // Compacts in place: kept never runs ahead of the entry being read, so no unread record is
        // overwritten. Dropping X from [X, Y, Z] moves Y to 0 and Z to 1 and leaves count 2.
        list->contacts.data[kept++] = contact;
    }
    list->contacts.count = kept;
}

bool PhysicsWorld2D_IsEmptyWorld(const PhysicsWorld2D* world) {
    if (world->world == nullptr) return true;
    const b2Body* ground = world->anchor;
    // The one body allowed is the anchor. It is checked separately because a fixture added to it
    // would leave the body count at 1 and still be something to hit.
    return world->world->GetBodyCount() == 1 && world->world->GetJointCount() == 0 &&
           (ground == nullptr || (ground->GetFixtureList() == nullptr && ground->GetJointList() == nullptr));
}

namespace {

// The library's manifold point as a sample seen from the record's collider
// A (sign -1 when the library's fixture A is the record's B).
NativeContactSample2D LibrarySample(const b2Contact* c, const b2WorldManifold& manifold, int32 i, float sign,
                                    const ContactRecord2D& record) {
    // Bodies are chosen by the record's side and not by Box2D's fixture order. Local points and
    // the relative velocity (b less a) therefore come out right without a sign; only the normal
    // has to be turned.
    const b2Body* a = Fixture_Collider(c->GetFixtureA()) == record.colliderA ? c->GetFixtureA()->GetBody()
                                                                              : c->GetFixtureB()->GetBody();
    const b2Body* b = a == c->GetFixtureA()->GetBody() ? c->GetFixtureB()->GetBody() : c->GetFixtureA()->GetBody();
    const b2Vec2 p = manifold.points[i];
    const b2Vec2 localA = a->GetLocalPoint(p), localB = b->GetLocalPoint(p);
    const b2Vec2 velocity = b->GetLinearVelocityFromWorldPoint(p) - a->GetLinearVelocityFromWorldPoint(p);
    // The world manifold has points and separations but no impulses or feature ids, which come
    // from the contact's own manifold at the same index. The index must be below that manifold's
    // pointCount.
    const b2ManifoldPoint& point = const_cast<b2Contact*>(c)->GetManifold()->points[i];
    NativeContactSample2D sample = NativeContactSample2D_Make(sign * manifold.normal.x, sign * manifold.normal.y,
                                                              p.x, p.y);
    sample.localPointAX = localA.x;
    sample.localPointAY = localA.y;
    sample.localPointBX = localB.x;
    sample.localPointBY = localB.y;
    sample.relativeVelocityX = velocity.x;
    sample.relativeVelocityY = velocity.y;
    sample.separation = manifold.separations[i];
    sample.normalImpulse = point.normalImpulse;
    sample.tangentImpulse = point.tangentImpulse;
    sample.friction = c->GetFriction();
    sample.restitution = c->GetRestitution();
    sample.tangentSpeed = c->GetTangentSpeed();
    sample.shapeA = record.colliderA;
    sample.shapeB = record.colliderB;
    sample.bodyA = record.bodyA;
    sample.bodyB = record.bodyB;
    sample.featureKey = point.id.key;
    sample.enabled = c->IsEnabled() ? 1u : 0u;
    return sample;
}

}  // namespace

// Colliders may own several fixtures, so several Box2D contacts can fold into one record that
// gathers the samples of them all. The old records are freed first, and the b2World must exist.
void PhysicsWorld2D_CollectContacts(PhysicsWorld2D* world) {
    PhysicsContacts2D_Clear(&world->contacts);
    for (b2Contact* c = world->world->GetContactList(); c != nullptr; c = c->GetNext()) {
        ShapeComponent2D* a = Fixture_Collider(c->GetFixtureA());
        ShapeComponent2D* b = Fixture_Collider(c->GetFixtureB());
        if (a == nullptr || b == nullptr || a == b) continue;
        ContactRecord2D* contact = PhysicsContacts2D_FindPair(&world->contacts, ColliderPair_Make(a, b));
        // Box2D also keeps contacts for fixtures whose bounding boxes merely overlap, so records
        // of pairs that do not touch are normal here.
        const uint32_t state = c->IsTouching() ? kContactTouching : kContactApart;
        const bool sensor = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
        if (contact == nullptr) {
            contact = PhysicsContacts2D_Add(&world->contacts, a, b, state);
            contact->touching = c->IsEnabled() && c->IsTouching() ? 1 : 0;
            contact->isTrigger = sensor ? 1 : 0;
        } else if (state == kContactTouching) {
            contact->state = kContactTouching;
            if (c->IsEnabled()) contact->touching = 1;
        }
        if (!c->IsTouching()) continue;
        b2WorldManifold manifold;
        c->GetWorldManifold(&manifold);
        // Box2D's normal points from fixture A to B; keep it as seen from the record's A.
        const float sign = Fixture_Collider(c->GetFixtureA()) == contact->colliderA ? 1.0f : -1.0f;
        for (int32 i = 0; i < c->GetManifold()->pointCount; ++i)
            ContactRecord2D_PushSample(contact, LibrarySample(c, manifold, i, sign, *contact));
    }
}

PhysicsWorldManager2D::~PhysicsWorldManager2D() {
    while (!worlds.empty()) PhysicsWorldManager2D_DestroyWorld(this, worlds.begin()->first);
}
void PhysicsWorldManager2D::PrepareQueries() {
    // Comes before the loop, so a world that the sync marks stale is still refreshed in this same
    // pass.
    if (g_globalModuleState.settings.flag != 0) Physics2D_SyncTransforms(&g_globalModuleState.settings);
    for (auto& [handle, world] : worlds) {
        (void)handle;
        if (!world->queriesStale || world->world == nullptr) continue;
        // A zero step updates the broad phase without moving anything.
        world->world->Step(0.0f, 0, 0);
        world->queriesStale = false;
    }
}
uint32_t PhysicsWorldManager2D::WorldOfEntity(const GameEntity* entity) {
    // Uses find because operator[] would add an entry for every entity merely asked about.
    auto it = entityWorlds.find(entity);
    return it == entityWorlds.end() ? 0 : it->second;
}
// The test for 0 matters before the scene's space exists: managedHandle is then 0, and the handle
// meaning "no world" would otherwise match it.
bool PhysicsWorldManager2D::IsManagedWorld(uint32_t handle) { return handle != 0 && handle == managedHandle; }
int32_t PhysicsWorldManager2D::Operation() { return static_cast<int32_t>(worlds.size()); }
PhysicsSettings2D* PhysicsWorldManager2D::GetSettings() { return settings; }

PhysicsWorldManager2D* PhysicsWorldManager2D_Get() { return g_manager; }
void PhysicsWorldManager2D_Set(PhysicsWorldManager2D* value) { g_manager = value; }

PhysicsWorld2D* PhysicsWorldManager2D_FindWorld(PhysicsWorldManager2D* m, uint32_t handle) {
    if (m == nullptr) return nullptr;
    auto it = m->worlds.find(handle);
    return it == m->worlds.end() ? nullptr : it->second.get();
}

PhysicsWorld2D* PhysicsWorldManager2D_CreateWorld(PhysicsWorldManager2D* m, b2Vec2 gravity) {
    auto world = std::make_unique<PhysicsWorld2D>();
    world->world = new b2World(gravity);
    world->handle = PhysicsIds_RegisterWorld(world->world);
    if (world->handle == kPhysicsNoWorld) {
        // The unique_ptr frees only the PhysicsWorld2D, so the b2World it points to is deleted by
        // hand.
        delete world->world;
        return nullptr;
    }
    ++m->nextHandle;
    PhysicsSettings2D_FromObject(g_staticSettingsObject, &world->settings);
    LabeledArray_Init(world->breakableJoints, 1);
    b2BodyDef anchor;
    // Made directly rather than through PhysicsWorld2D_AddBody, so it carries no component and is
    // not counted among the registered bodies. A default definition gives a static body at the
    // origin.
    world->anchor = world->world->CreateBody(&anchor);
    LabeledArray_Init(world->contacts.contacts, 1);
    WorldExtras& extra = g_extras[world.get()];
    extra.filter = std::make_unique<IgnoredPairFilter>(world.get());
    world->world->SetContactFilter(extra.filter.get());
    world->world->SetDestructionListener(&extra.releaser);
    PhysicsWorld2D* result = world.get();
    m->worlds[result->handle] = std::move(world);
    return result;
}

// The order matters. Components are detached while Box2D's lists can still be walked, the b2World
// goes before the filter and listener it points to, and the map entry goes last because it owns
// the world used until then. An unknown handle does nothing.
void PhysicsWorldManager2D_DestroyWorld(PhysicsWorldManager2D* m, uint32_t handle) {
    auto it = m->worlds.find(handle);
    if (it == m->worlds.end()) return;
    PhysicsWorld2D* world = it->second.get();
    PhysicsContacts2D_Clear(&world->contacts);
    LabeledArray_Free(world->contacts.contacts);
    DetachComponents(world);
    LabeledArray_Free(world->breakableJoints);
    PhysicsIds_UnregisterWorld(handle);
    delete world->world;
    g_extras.erase(world);
    for (auto e = m->entityWorlds.begin(); e != m->entityWorlds.end();) {
        // erase returns the following iterator, so removing entries does not break the walk.
        e = e->second == handle ? m->entityWorlds.erase(e) : std::next(e);
    }
    m->worlds.erase(it);
}

bool PhysicsWorldManager2D_StepWorld(PhysicsWorldManager2D*, PhysicsWorld2D* world, float dt,
                                     int32_t iterations) {
    // Written as a negated test so that a NaN dt is refused along with negative ones; a dt of 0 is
    // accepted.
    if (world == nullptr || !(dt >= 0.0f)) return false;
    int32 velocity = iterations;
    // Position iterations are half the velocity ones but at least 1: 8 gives 8 and 4, and 1 gives
    // 1 and 1. For zero or less both counts are replaced from the settings record, whose words are
    // copied bit for bit into integers.
    int32 position = iterations / 2 > 0 ? iterations / 2 : 1;
    if (iterations <= 0) {
        std::memcpy(&velocity, &world->settings.words[0], sizeof velocity);
        std::memcpy(&position, &world->settings.words[1], sizeof position);
    }
    PhysicsWorld2D_ApplyBodyRecords(world);
    world->world->Step(dt, velocity, position);
    PhysicsWorld2D_ClearBodyForces(world);
    JointComponent2D_BreakOverloaded(world, dt);
    // The step has already updated the broad phase, so the next query needs no extra zero step.
    world->queriesStale = false;
    PhysicsWorld2D_CollectContacts(world);
    PhysicsWorld2D_WriteBackPoses(world);
    return true;
}

// Only looks the world up: an owner not yet attached gives null, whereas
// PhysicsService2D_SpaceOfEntity would attach it to the scene's space.
PhysicsWorld2D* PhysicsWorld2D_OfCollider(const ShapeComponent2D* collider) {
    PhysicsWorldManager2D* m = PhysicsWorldManager2D_Get();
    if (m == nullptr || collider == nullptr || collider->owner == nullptr) return nullptr;
    return PhysicsWorldManager2D_FindWorld(m, PhysicsWorldManager2D_WorldOfEntity(m, collider->owner));
}

b2Body* PhysicsWorld2D_AddBody(PhysicsWorld2D* world, const b2BodyDef& definition, void* bodyComponent) {
    // Works on a copy because the user data is overwritten; a pointer the caller put in the
    // definition is not used. Kinematic bodies are counted with the dynamic ones, as only static
    // bodies are told apart.
    b2BodyDef def = definition;
    def.userData.pointer = reinterpret_cast<uintptr_t>(bodyComponent);
    b2Body* body = world->world->CreateBody(&def);
    world->queriesStale = true;
    if (def.type == b2_staticBody) {
        ++world->registeredStatic;
    } else {
        ++world->registeredDynamic;
    }
    return body;
}

b2Fixture* PhysicsWorld2D_AddFixture(PhysicsWorld2D* world, ShapeComponent2D* collider, b2Body* body,
                                     const b2FixtureDef& definition) {
    b2FixtureDef def = definition;
    def.userData.pointer = reinterpret_cast<uintptr_t>(collider);
    b2Fixture* fixture = body->CreateFixture(&def);
    world->queriesStale = true;
    // The list is set up on the collider's first fixture. Each fixture is entered once, which is
    // why ForgetFixture can stop at its first match.
    if (collider->shapes.label == 0) LabeledArray_Init(collider->shapes, 1);
    LabeledArray_PushBack(collider->shapes, fixture);
    return fixture;
}

// Replaces any earlier world of the entity and does not check that the handle names a live world.
void PhysicsWorld2D_AttachEntity(PhysicsWorldManager2D* m, const GameEntity* entity, uint32_t handle) {
    m->entityWorlds[entity] = handle;
}

PhysicsWorld2D* PhysicsService2D_SceneSpace(PhysicsWorldManager2D* m) {
    if (m == nullptr) return nullptr;
    if (PhysicsWorld2D* existing = PhysicsWorldManager2D_FindWorld(m, m->managedHandle)) return existing;
    b2Vec2 gravity{0.0f, 0.0f};
    if (g_staticSettingsObject != nullptr)
        gravity = {g_staticSettingsObject->vectorSetting.x, g_staticSettingsObject->vectorSetting.y};
    PhysicsWorld2D* world =
        PhysicsWorldManager2D_CreateWorld(m, gravity.IsValid() ? gravity : b2Vec2{0.0f, 0.0f});
    if (world != nullptr) m->managedHandle = world->handle;
    return world;
}

PhysicsWorld2D* PhysicsService2D_SpaceOfEntity(PhysicsWorldManager2D* m, const GameEntity* entity) {
    if (m == nullptr || entity == nullptr) return nullptr;
    if (PhysicsWorld2D* attached = PhysicsWorldManager2D_FindWorld(m, m->WorldOfEntity(entity)))
        return attached;
    PhysicsWorld2D* scene = PhysicsService2D_SceneSpace(m);
    // Remembering the choice lets later lookups by entity or collider find the same world.
    if (scene != nullptr) PhysicsWorld2D_AttachEntity(m, entity, scene->handle);
    return scene;
}

void PhysicsService2D_StepScene(PhysicsWorldManager2D* m, float dt) {
    if (m == nullptr || g_staticSettingsObject == nullptr ||
        g_staticSettingsObject->simulationMode == kSimulationModeManual)
        return;
    // Looks the space up without making it, so a scene that has not used 2D physics costs no
    // world. The 0 passed below selects the iteration counts of the world's settings.
    PhysicsWorld2D* scene = PhysicsWorldManager2D_FindWorld(m, m->managedHandle);
    if (scene == nullptr || scene->world == nullptr) return;
    PhysicsWorldManager2D_StepWorld(m, scene, dt, 0);
}

}  // namespace orrery
