// Test fixture of the joint tests: the physics fixture with gravity and the
// identity tables, dynamic bodies on entities of the world, joints attached
// to an owner (which builds them), a spy on the build and release calls, and
// a counter of change notifications.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"
#include "physics2d/joint_kinds_2d.h"
#include "physics2d/physics2d_test_support.h"
#include "services/hooks/change_tracking.h"

namespace orrery {

// Records ReleaseJoint and BuildJoint in order, then does them.
template <class Kind>
class JointSpy : public Kind {
public:
    using Kind::Kind;
    void ReleaseJoint(bool forgetSpace) override {
        calls += forgetSpace ? "release(true) " : "release(false) ";
        Kind::ReleaseJoint(forgetSpace);
    }
    void BuildJoint() override {
        calls += "build ";
        Kind::BuildJoint();
    }
    std::string calls;
};

struct NotificationCount {
    static inline int marked = 0;
    static inline uint32_t flags = kChangeFlagTracked;
    static uint32_t* Flags(void*) { return &flags; }
    static void MarkDirty(void*, uint32_t) { ++marked; }
};

class JointTest : public Physics2DTest {
protected:
    void SetUp() override {
        Physics2DTest::SetUp();
        IdentityTables_Init();
        world->world->SetGravity({0.0f, -10.0f});
    }
    void TearDown() override {
        StopCounting();
        joints.clear();
        IdentityTables_Shutdown();
        Physics2DTest::TearDown();
    }

    void CountNotifications() {
        NotificationCount::marked = 0;
        tracking_.emplace(g_changeTrackingHooks, ChangeTrackingHooks{&NotificationCount::Flags,
                                                                     &NotificationCount::MarkDirty, nullptr,
                                                                     nullptr, nullptr});
        ChangeTrackingEnabled = 1;
    }
    void StopCounting() {
        tracking_.reset();
        ChangeTrackingEnabled = 0;
    }

    // A body component with a unit box on a new entity of the world; a
    // nonzero id registers it.
    BodyComponent2D* Body(b2Vec2 position, float angle = 0.0f, b2BodyType type = b2_dynamicBody,
                          int32_t id = 0) {
        GameEntity* entity = Entity(0);
        bodies.push_back(std::make_unique<BodyComponent2D>(1));
        BodyComponent2D* component = bodies.back().get();
        b2BodyDef def;
        def.type = type;
        def.position = position;
        def.angle = angle;
        component->body = PhysicsWorld2D_AddBody(world, def, component);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        component->body->CreateFixture(&box, 1.0f);
        if (id != 0) {
            component->instanceId = id;
            InstanceIdMap_Insert(InstanceIdMap_Get(), id, component);
        }
        GameEntity_AddComponent(entity, component);
        return component;
    }

    // A joint of the kind on the owner's entity, connected to the id, set up
    // before it is attached (attaching an active owner builds the joint).
    template <class Kind>
    Kind* Attach(BodyComponent2D* owner, int32_t connected, const std::function<void(Kind*)>& setup = {}) {
        auto joint = std::make_unique<Kind>(1);
        Kind* component = joint.get();
        component->connectedBody = connected;
        if (setup) setup(component);
        joints.push_back(std::move(joint));
        GameEntity_AddComponent(owner->owner, component);
        return component;
    }

    // Owner body at (posA, angleA), connected body (id -100 - n) at (posB, angleB).
    template <class Kind>
    Kind* Joined(b2Vec2 posA, float angleA, b2Vec2 posB, float angleB,
                 const std::function<void(Kind*)>& setup = {}) {
        BodyComponent2D* a = Body(posA, angleA);
        const int32_t id = -100 - static_cast<int32_t>(bodies.size());
        Body(posB, angleB, b2_dynamicBody, id);
        return Attach<Kind>(a, id, setup);
    }

    void Step(int count) {
        for (int i = 0; i < count; ++i) world->world->Step(1.0f / 60.0f, 8, 3);
    }

    std::vector<std::unique_ptr<JointComponent2D>> joints;
    std::optional<ScopedHooks<ChangeTrackingHooks>> tracking_;
};

}  // namespace orrery
