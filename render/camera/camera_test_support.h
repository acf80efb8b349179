// A camera on an entity with a one-node transform, and the global records
// the camera reads put back to their defaults around each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "math/transform_component.h"
#include "math/transform_test_support.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera.h"
#include "render/camera/ordered_camera_list.h"
#include "render/camera/camera_rendered_registry.h"
#include "services/hooks/change_tracking.h"
#include "gfx/render_settings.h"
#include "gfx/stereo/xr_device.h"

namespace orrery::testing {

inline constexpr uint16_t kCameraTestLabel = 40;
inline constexpr uint32_t kCameraTestTransformClass = 100;

// Counts the change notifications of every object while it lives, and keeps
// the background red the camera held at the last one.
class CameraNotificationCounter {
public:
    CameraNotificationCounter() {
        count = 0;
        ChangeTrackingEnabled = 1;
    }
    ~CameraNotificationCounter() { ChangeTrackingEnabled = 0; }
    static inline int count = 0;
    static inline float redAtLast = 0;
    ScopedHooks<ChangeTrackingHooks> tracking_{g_changeTrackingHooks,
                                               ChangeTrackingHooks{Flags, MarkDirty, nullptr, nullptr, nullptr}};

private:
    static uint32_t* Flags(void*) {
        static uint32_t word = kChangeFlagTracked;
        return &word;
    }
    static void MarkDirty(void* object, uint32_t) {
        ++count;
        if (auto* camera = dynamic_cast<Camera*>(static_cast<EngineObject*>(object)))
            redAtLast = camera->backgroundColor[0];
    }
};

class CameraFixture : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        RenderSettings_ResetAll();
        g_xrDevice = nullptr;
        previousRange = TransformClassRange;
        TransformClassRange = {kCameraTestTransformClass, 1};
        entity = std::make_unique<GameEntity>(kCameraTestLabel);
        transform = std::make_unique<TransformComponent>(kCameraTestLabel);
        transform->transform = {&tree.tree, 0};
        transform->owner = entity.get();
        LabeledArray_PushBack(entity->components, ComponentEntry{kCameraTestTransformClass, transform.get()});
        camera = Camera_Create(kCameraTestLabel);
        Object_RegisterNewInstance(camera);
        camera->owner = entity.get();
        Camera_Reset(camera);
        LabeledArray_PushBack(entity->components, ComponentEntry{kCameraTestTransformClass + 1, camera});
    }
    void TearDown() override {
        g_xrDevice = nullptr;  // tests point it at a device of their own frame
        if (camera) {
            Object_UnregisterInstance(camera);
            Camera_Destroy(camera);
        }
        CameraList_Clear(&g_renderLoopRecord);
        g_cameraRenderedRegistry = {};
        transform->owner = nullptr;
        TransformClassRange = previousRange;
        RenderSettings_ResetAll();
        g_xrDevice = nullptr;
    }

    // Moves the camera's node.
    void Place(float x, float y, float z) { tree.local.position = {x, y, z, 0}; }

    SingleNodeTree tree;
    ClassIndexRange previousRange{};
    std::unique_ptr<GameEntity> entity;
    std::unique_ptr<TransformComponent> transform;
    Camera* camera = nullptr;
};

}  // namespace orrery::testing
