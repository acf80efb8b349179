// Test fixture for the 2D physics entry points: the started library's world
// manager and physics settings, and the settings put back after a test that
// took them away (to see the entry points without a settings object).
// Test-only.
#pragma once

#include "library/script_call_test_support.h"
#include "physics2d/physics_settings_2d.h"
#include "physics2d/physics_world_2d.h"

namespace orrery {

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

}  // namespace orrery
