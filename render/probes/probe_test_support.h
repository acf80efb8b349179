// Probes on entities placed by a one-node transform tree, the transform
// class the entity lookups need, and a fresh probe manager around each test.
#pragma once

#include <gtest/gtest.h>

#include "math/math_module.h"
#include "math/transform_component.h"
#include "objects/identity/engine_object.h"
#include "render/probes/environment_probe.h"
#include "render/probes/environment_probe_manager.h"
#include "gfx/textures/texture_user_registry.h"

namespace orrery::testing {

// A probe whose owner stands at a position (a one-node transform tree).
struct PlacedProbe {
    explicit PlacedProbe(float x, float y = 0, float z = 0) : entity(310), transform(310), probe(310) {
        local.position = {x, y, z, 0};
        local.rotation = {0, 0, 0, 1};
        local.scale = {1, 1, 1, 0};
        tree.localTransforms = &local;
        tree.parentIndices = &parent;
        transform.transform = {&tree, 0};
        GameEntity_AddComponent(&entity, &transform);
        // Attached while the entity is inactive, so the probe is registered
        // only when a test enables it.
        entity.activeSelf = 0;
        entity.activeCache = kActiveCacheUnknown;
        GameEntity_AddComponent(&entity, &probe);
        entity.activeSelf = 1;
        entity.activeCache = kActiveCacheUnknown;
    }
    LocalTransform local{};
    int32_t parent = -1;
    TransformTree tree{};
    GameEntity entity;
    TransformComponent transform;
    EnvironmentProbe probe;
};

// The transform class that GameEntity_TransformComponent looks for.
class TransformClassFixture : public ::testing::Test {
protected:
    void SetUp() override {
        saved = *TransformComponent_Class();
        TransformComponent_Class()->classIndex = 9;
        TransformComponent_Class()->descendantCount = 1;
        Math_Install();
    }
    void TearDown() override {
        Math_Uninstall();
        *TransformComponent_Class() = saved;
    }
    ClassRecord saved{};
};

// Identity tables and a fresh manager.
class ProbeManagerFixture : public TransformClassFixture {
protected:
    void SetUp() override {
        TransformClassFixture::SetUp();
        IdentityTables_Init();
        EnvironmentProbeManager_Create();
        manager = EnvironmentProbeManager_Get();
    }
    void TearDown() override {
        EnvironmentProbeManager_Destroy();
        TextureUserRegistry_Get()->users.clear();
        IdentityTables_Shutdown();
        TransformClassFixture::TearDown();
    }
    // Registers the probe as a new instance and with the manager.
    void Enable(EnvironmentProbe& probe) {
        if (probe.instanceId == 0) Object_RegisterNewInstance(&probe);
        EnvironmentProbe_Register(&probe);
    }
    EnvironmentProbeManager* manager = nullptr;
};

}  // namespace orrery::testing
