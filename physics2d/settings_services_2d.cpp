/*
 * Carries settings changes into the live 2D worlds and pulls entity transforms into their bodies.
 * The apply functions and the layer-pair setter walk the manager's worlds through one helper, so
 * without a manager they reach no world, though the layer matrix is still written. The transform
 * sync moves bodies first and then refreshes the broad phase of each stale world, adding the moves
 * to the global module state.
 */
#include "physics2d/settings_services_2d.h"

#include <cmath>

#include <box2d/box2d.h>

#include "math/transform_component.h"
#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "physics2d/body_component_2d.h"
#include "physics2d/physics_settings_2d.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/static_settings.h"
#include "scripting/binding_2d_values.h"

namespace orrery {
namespace {

constexpr int32_t kLayerCount = 32;
constexpr uint32_t kJobOptionWords = 16;

bool InRange(int32_t layer) { return layer >= 0 && layer < kLayerCount; }

// Entries without a Box2D world are skipped. The visitor must not add or remove worlds, because
// the loop is walking the manager's own map.
template <class Visit>
void ForEachWorld(Visit visit) {
    PhysicsWorldManager2D* manager = PhysicsWorldManager2D_Get();
    if (manager == nullptr) return;
    for (auto& [handle, world] : manager->worlds) {
        (void)handle;
        if (world != nullptr && world->world != nullptr) visit(world.get());
    }
}

// Moves the world's bodies to their entities' transforms; the number moved.
uint64_t SyncWorldBodies(PhysicsWorld2D* world) {
    uint64_t moved = 0;
    for (b2Body* body = world->world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        BodyComponent2D* component = Body_Component(body);
        if (component == nullptr || component->owner == nullptr) continue;
        const TransformComponent* transform = GameEntity_TransformComponent(component->owner);
        if (transform == nullptr || transform->transform.tree == nullptr) continue;
        const Pose2D pose = Transform_Pose2D(transform);
        const b2Vec2 position{pose.px, pose.py};
        const float angle = std::atan2(pose.s, pose.c);
        // The comparison is exact. A body already at its entity's pose is neither counted nor a
        // reason to mark the queries stale.
        if (body->GetPosition() == position && body->GetAngle() == angle) continue;
        Body2D_SetTransform(body, position, angle);
        ++moved;
    }
    if (moved != 0) world->queriesStale = true;
    return moved;
}

}  // namespace

void StaticSettings2D_ApplyToWorlds(StaticSettingsObject* settings) {
    ForEachWorld([settings](PhysicsWorld2D* world) { PhysicsSettings2D_FromObject(settings, &world->settings); });
}

void StaticSettings2D_ApplyGravity(StaticSettingsObject* settings) {
    const b2Vec2 gravity{settings->vectorSetting.x, settings->vectorSetting.y};
    ForEachWorld([gravity](PhysicsWorld2D* world) { world->world->SetGravity(gravity); });
}

// Any nonzero bit in a switch byte turns that switch on: 0x00030200 has byte 0 clear and byte 1
// set, so it becomes 0x00000100 and the upper bytes are dropped.
void StaticSettings2D_NormalizeJobOptions(StaticSettingsBlock* block) {
    uint32_t& switches = block->words[0];
    const uint32_t first = (switches & 0xFFu) != 0 ? 1u : 0u;
    const uint32_t second = (switches & 0xFF00u) != 0 ? 1u : 0u;
    switches = first | (second << 8);
    for (uint32_t i = 1; i < kJobOptionWords; ++i) {
        // The counts are signed on the script side: zero and below become 1.
        if (static_cast<int32_t>(block->words[i]) < 1) block->words[i] = 1;
    }
}

void StaticSettings2D_SetLayerPair(StaticSettingsObject* settings, int32_t a, int32_t b, bool ignore) {
    if (!InRange(a) || !InRange(b)) return;
    uint32_t* rows = settings->layerCollisionMatrix;
    // Both rows change together so the matrix stays symmetric: ignoring layers 3 and 5 clears bit
    // 5 in row 3 and bit 3 in row 5. When a equals b, both lines touch the same bit.
    if (ignore) {
        rows[a] &= ~(1u << b);
        rows[b] &= ~(1u << a);
    } else {
        rows[a] |= 1u << b;
        rows[b] |= 1u << a;
    }
    // Pairs already in a space are filtered again at the next step.
    ForEachWorld([](PhysicsWorld2D* world) {
        for (b2Body* body = world->world->GetBodyList(); body != nullptr; body = body->GetNext())
            for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
                fixture->Refilter();
    });
}

void StaticSettings2D_IgnoreLayerPair(StaticSettingsObject* settings, int32_t a, int32_t b) {
    StaticSettings2D_SetLayerPair(settings, a, b, true);
}

bool World2D_HandleOfObject(int32_t id, int32_t* handle) {
    PhysicsWorldManager2D* manager = PhysicsWorldManager2D_Get();
    if (manager == nullptr || id == 0) return false;
    EngineObject* object = ResolveInstanceId(&id);
    if (object == nullptr) return false;
    const GameEntity* entity = dynamic_cast<const GameEntity*>(object);
    if (entity == nullptr)
        if (const auto* component = dynamic_cast<const Component*>(object)) entity = component->owner;
    // Reached with null both for an object that is neither entity nor component and for a
    // component without an owner. The output handle is written only on success.
    if (entity == nullptr) return false;
    const uint32_t world = PhysicsWorldManager2D_WorldOfEntity(manager, entity);
    if (world == 0) return false;
    *handle = static_cast<int32_t>(world);
    return true;
}

void Physics2D_SyncTransforms(GlobalModuleSettings*) {
    uint64_t moved = 0;
    ForEachWorld([&moved](PhysicsWorld2D* world) {
        moved += SyncWorldBodies(world);
        // The flag is read after the bodies are moved, since a move raises it. It may also have
        // been raised earlier, so a world where nothing moved can still need the step.
        if (!world->queriesStale) return;
        // A zero step updates the broad phase without moving anything.
        world->world->Step(0.0f, 0, 0);
        world->queriesStale = false;
    });
    // Adds to the running total in the global state; the settings argument plays no part.
    g_globalModuleState.value += moved;
}

void Physics2D_ApplyAutoSync(GlobalModuleSettings* settings) {
    if (settings->flag != 0) Physics2D_SyncTransforms(settings);
}

}  // namespace orrery
