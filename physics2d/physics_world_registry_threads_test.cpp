// World locks from several threads: changes to one world made under its
// write lock, taken per element or across a run, never overlap.
#include "physics2d/physics_world_registry.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "physics2d/physics2d_module.h"
#include "physics2d/physics_settings_2d.h"
#include "physics2d/physics_world_2d.h"

namespace orrery {
namespace {

class PhysicsWorldLockThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Physics2D_Install();
        manager = PhysicsWorldManager2D_Get();
        first = PhysicsWorldManager2D_CreateWorld(manager, {0, 0})->handle;
        second = PhysicsWorldManager2D_CreateWorld(manager, {0, 0})->handle;
        ASSERT_TRUE(PhysicsWorldLocking_IsOn());
    }
    void TearDown() override { Physics2D_Uninstall(); }

    PhysicsWorldManager2D* manager = nullptr;
    uint32_t first = 0, second = 0;
};

TEST_F(PhysicsWorldLockThreadsTest, RunsAndSingleElementsOfOneWorldDoNotOverlap) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = PhysicsIds_Body(PhysicsIds_CreateBody(first, def));
    int64_t counts[2] = {0, 0};  // plain: only ever changed under a world lock
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    // Runs that alternate between the two worlds, as a change batch does.
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            uint32_t held = PhysicsWorldLock_Switch(kPhysicsNoWorld, first);
            ++counts[0];
            body->SetLinearVelocity({static_cast<float>(i), 0});
            held = PhysicsWorldLock_Switch(held, second);
            ++counts[1];
            held = PhysicsWorldLock_Switch(held, second);  // the same world: kept
            PhysicsWorldLock_Release(held);
        }
    });
    // One element at a time, as a destroy batch does.
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            const PhysicsWorldLock lock = PhysicsWorldLock_Acquire(i % 2 == 0 ? first : second);
            ++counts[i % 2];
            if (i % 2 == 0) body->SetAngularVelocity(static_cast<float>(i));
        }
    });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(counts[0], kRounds + kRounds / 2);
    EXPECT_EQ(counts[1], kRounds + kRounds / 2);
    const PhysicsSettings2D* settings = PhysicsHub2D_GetSettings();
    EXPECT_EQ(PhysicsWorldRegistry_GetWorldLock(settings->registry, &first)->state.load(), 0u);
    EXPECT_EQ(PhysicsWorldRegistry_GetWorldLock(settings->registry, &second)->state.load(), 0u);
}

TEST_F(PhysicsWorldLockThreadsTest, WithLockingOffOrAnInvalidKeyNoLockIsHeld) {
    EXPECT_EQ(PhysicsWorldLock_Switch(kPhysicsNoWorld, PhysicsWorldKey_Make(100, 7)), kPhysicsNoWorld);
    PhysicsHub2D_GetSettings()->worldLocking = 0;
    EXPECT_EQ(PhysicsWorldLock_Switch(kPhysicsNoWorld, first), kPhysicsNoWorld);
    EXPECT_FALSE(PhysicsWorldLock_Acquire(first).Held());
    PhysicsHub2D_GetSettings()->worldLocking = 1;
    // An invalid key still has a lock to take: the fallback.
    const uint32_t none = kPhysicsNoWorld;
    EXPECT_EQ(PhysicsWorldRegistry_GetWorldLock(PhysicsHub2D_GetSettings()->registry, &none),
              &PhysicsHub2D_GetSettings()->registry->fallback);
    EXPECT_TRUE(PhysicsWorldLock_Acquire(none).Held());
}

}  // namespace
}  // namespace orrery
