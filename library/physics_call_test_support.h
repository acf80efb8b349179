// Test fixture for the 2D physics entry points: the started library's world
// manager and physics settings, and the settings put back after a test that
// took them away (to see the entry points without a settings object); the
// bodies the tests make by handle; and a world with components. Test-only.
#pragma once

#include <memory>
#include <vector>

#include "library/script_call_test_support.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/instance_id_map.h"
#include "physics2d/body_component_2d.h"
#include "physics2d/physics_ids.h"
#include "physics2d/physics_settings_2d.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/shape_component_2d.h"

namespace orrery {

// A body of the type at the point, by handle in the world, with one disc of
// the radius and density 1.
inline uint64_t DiscBody(uint32_t world, b2Vec2 at, b2BodyType type = b2_dynamicBody, float radius = 0.5f) {
    b2BodyDef def;
    def.type = type;
    def.position = at;
    const uint64_t id = PhysicsIds_CreateBody(world, def);
    b2CircleShape circle;
    circle.m_radius = radius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1;
    PhysicsIds_CreateShape(id, fixture);
    return id;
}

class PhysicsCallTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        manager = PhysicsWorldManager2D_Get();
        ASSERT_NE(manager, nullptr);
        settings = PhysicsHub2D_GetSettings();
        ASSERT_NE(settings, nullptr);
    }
    void TearDown() override {
        manager->settings = settings;
        ScriptCallTest::TearDown();
    }

    PhysicsWorldManager2D* manager = nullptr;
    PhysicsSettings2D* settings = nullptr;
};

// A 2D world of the started library and the entities and components a test
// puts in it, owned by the fixture; the components let go of their library
// objects while the world still exists, and shutting down destroys it.
class World2DCallTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        manager = PhysicsWorldManager2D_Get();
        ASSERT_NE(manager, nullptr);
        world = PhysicsWorldManager2D_CreateWorld(manager, {0.0f, 0.0f});
        handle = world->handle;
    }
    void TearDown() override {
        for (EngineObject* object : registered) Object_UnregisterInstance(object);
        colliders.clear();
        bodies.clear();
        entities.clear();
        ScriptCallTest::TearDown();
    }

    // A new entity in the world.
    GameEntity* Entity() {
        entities.push_back(std::make_unique<GameEntity>(1));
        PhysicsWorld2D_AttachEntity(manager, entities.back().get(), handle);
        return entities.back().get();
    }
    // A unit box on the body, as the collider's fixture.
    void AddUnitBox(ShapeComponent2D* collider, b2Body* body) {
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        b2FixtureDef fixture;
        fixture.shape = &box;
        PhysicsWorld2D_AddFixture(world, collider, body, fixture);
    }
    // The object under the id, until the test ends.
    void Register(EngineObject* object, int32_t id) {
        object->instanceId = id;
        InstanceIdMap_Insert(InstanceIdMap_Get(), id, object);
        registered.push_back(object);
    }

    PhysicsWorldManager2D* manager = nullptr;
    PhysicsWorld2D* world = nullptr;
    uint32_t handle = 0;
    std::vector<EngineObject*> registered;
    std::vector<std::unique_ptr<GameEntity>> entities;
    std::vector<std::unique_ptr<BodyComponent2D>> bodies;
    std::vector<std::unique_ptr<ShapeComponent2D>> colliders;
};

}  // namespace orrery
