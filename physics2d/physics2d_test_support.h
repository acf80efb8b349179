// Test fixture: the module installed, one world, and helpers that give an
// entity on a layer a collider with Box2D fixtures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "objects/entities/game_entity.h"
#include "physics2d/physics2d_module.h"
#include "physics2d/physics_world_2d.h"
#include "physics2d/shape_component_2d.h"
#include "physics2d/static_settings.h"

namespace orrery {

// A reported, touching pair of a and b with one sample per normal (as seen from a).
inline ContactPair2D* AddTouchingPair(PhysicsWorld2D* world, ShapeComponent2D* a, ShapeComponent2D* b,
                                      const std::vector<b2Vec2>& normals, BodyComponent2D* bodyA = nullptr,
                                      BodyComponent2D* bodyB = nullptr) {
    ContactPair2D* pair = PhysicsContacts2D_Add(&world->contacts, a, b, kContactTouching);
    pair->bodyA = bodyA;
    pair->bodyB = bodyB;
    for (const b2Vec2& n : normals) {
        NativeContactSample2D sample = NativeContactSample2D_Make(n.x, n.y, 0, 0);
        sample.shapeA = a;
        sample.shapeB = b;
        ContactRecord2D_PushSample(pair, sample);
    }
    return pair;
}

// Counts how often the queries ask for the simulation to be brought up to date.
class CountingService : public PhysicsWorldManager2D {
public:
    void PrepareQueries() override {
        ++syncs;
        PhysicsWorldManager2D::PrepareQueries();
    }
    int syncs = 0;
};

// A shape kind that counts its rebuilds and keeps the last option.
template <class Kind>
class Counted : public Kind {
public:
    using Kind::Kind;
    void RecreateShapes(bool option) override {
        ++rebuilds;
        lastOption = option;
    }
    int rebuilds = 0;
    bool lastOption = true;
};

class Physics2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        Physics2D_Install();
        manager = PhysicsWorldManager2D_Get();
        world = PhysicsWorldManager2D_CreateWorld(manager, {0, 0});
        handle = world->handle;
    }
    void TearDown() override {
        Physics2D_Uninstall();
        colliders.clear();
        bodies.clear();
        entities.clear();
    }

    GameEntity* Entity(int32_t layer, PhysicsWorld2D* in = nullptr) {
        entities.push_back(std::make_unique<GameEntity>(1));
        GameEntity* entity = entities.back().get();
        entity->layer = layer;
        PhysicsWorld2D_AttachEntity(manager, entity, (in != nullptr ? in : world)->handle);
        return entity;
    }

    // A static body at the position carrying a body component, and a collider
    // with one box fixture per half-extent pair.
    ShapeComponent2D* Box(int32_t id, b2Vec2 position, std::vector<b2Vec2> halfExtents, int32_t layer = 0,
                          PhysicsWorld2D* in = nullptr, bool sensor = false,
                          b2BodyType type = b2_staticBody) {
        PhysicsWorld2D* target = in != nullptr ? in : world;
        bodies.push_back(std::make_unique<BodyComponent2D>(1));
        BodyComponent2D* bodyComponent = bodies.back().get();
        b2BodyDef def;
        def.position = position;
        def.type = type;
        bodyComponent->body = PhysicsWorld2D_AddBody(target, def, bodyComponent);
        colliders.push_back(std::make_unique<ShapeComponent2D>(1));
        ShapeComponent2D* collider = colliders.back().get();
        collider->instanceId = id;
        collider->owner = Entity(layer, target);
        for (const b2Vec2& half : halfExtents) {
            b2PolygonShape box;
            box.SetAsBox(half.x, half.y);
            b2FixtureDef fixture;
            fixture.shape = &box;
            fixture.isSensor = sensor;
            PhysicsWorld2D_AddFixture(target, collider, bodyComponent->body, fixture);
        }
        return collider;
    }

    // A body component with a body of the library type at the position,
    // carrying a unit box of density 1 so a dynamic body has mass.
    BodyComponent2D* BoxBody(b2BodyType type = b2_dynamicBody, b2Vec2 position = {0, 0}) {
        bodies.push_back(std::make_unique<BodyComponent2D>(1));
        BodyComponent2D* component = bodies.back().get();
        component->instanceId = 40 + static_cast<int32_t>(bodies.size());
        b2BodyDef def;
        def.type = type;
        def.position = position;
        BodyComponent2D_AttachBody(component, world, def);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        component->body->CreateFixture(&box, 1.0f);
        return component;
    }

    // A collider on an entity of the world without any fixture.
    ShapeComponent2D* Bare(int32_t id, int32_t layer = 0, PhysicsWorld2D* in = nullptr) {
        colliders.push_back(std::make_unique<ShapeComponent2D>(1));
        ShapeComponent2D* collider = colliders.back().get();
        collider->instanceId = id;
        collider->owner = Entity(layer, in);
        return collider;
    }

    PhysicsWorldManager2D* manager = nullptr;
    PhysicsWorld2D* world = nullptr;
    uint32_t handle = 0;
    std::vector<std::unique_ptr<GameEntity>> entities;
    std::vector<std::unique_ptr<BodyComponent2D>> bodies;
    std::vector<std::unique_ptr<ShapeComponent2D>> colliders;
};

}  // namespace orrery
