/*
 * Exercises the camera setters, the automatic aspect, copying between cameras and the
 * configuration warnings on a fixture camera. A notification counter shows when a setter reports a
 * change, and fields are often given a planted value first, so that a recomputation or its absence
 * becomes visible. The copy test builds a second entity with its own one-node tree and also
 * watches the transform change service, whose queue it resets before each copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gfx/render_target_texture.h"
#include "math/transform_change_service.h"
#include "render/camera/camera.h"
#include "render/camera/camera_test_support.h"

namespace orrery {
namespace {

class CameraSetters : public testing::CameraFixture {};

TEST_F(CameraSetters, ClipAndSizeSetters) {
    struct Case {
        const char* name;
        void (*set)(Camera*, float);
        // Must equal the value the fixture's camera starts with, or the first set would count as a
        // change.
        float current;
    } cases[] = {
        {"near", Camera_StoreNearPlane, 0.3f},
        {"far", Camera_StoreFarPlane, 1000},
        {"orthographic size", Camera_StoreOrthographicSize, 5},
    };
    for (const Case& k : cases) {
        testing::CameraNotificationCounter notifications;
        // Cleared so that the check after the equal set proves the setter raised them without a
        // change.
        camera->projectionDirty = camera->nonObliqueDirty = 0;
        k.set(camera, k.current);
        EXPECT_EQ(notifications.count, 0) << k.name;
        EXPECT_TRUE(camera->projectionDirty && camera->nonObliqueDirty) << k.name;
        k.set(camera, k.current + 1);
        EXPECT_EQ(notifications.count, 1) << k.name;
        // The first NaN replaces a number and the second replaces a NaN. As NaN equals nothing,
        // both notify, taking the count from 1 to 3.
        k.set(camera, NAN);
        k.set(camera, NAN);
        EXPECT_EQ(notifications.count, 3) << k.name << ": NaN always counts as a change";
    }
}

// The two setters share one counter, so 2 means one notification from each.
TEST_F(CameraSetters, ClearFlagsAndCullingMaskNotifyOnlyOnAChange) {
    testing::CameraNotificationCounter notifications;
    Camera_SetClearFlags(camera, camera->clearFlags);
    Camera_SetCullingMask(camera, camera->cullingMask);
    EXPECT_EQ(notifications.count, 0);
    Camera_SetClearFlags(camera, 3);
    Camera_SetCullingMask(camera, 0x10u);
    EXPECT_EQ(notifications.count, 2);
    EXPECT_EQ(camera->clearFlags, 3);
    EXPECT_EQ(camera->cullingMask, 0x10u);
}

TEST_F(CameraSetters, OrthographicLeavesPhysicalModeOnlyOnAChange) {
    testing::CameraNotificationCounter notifications;
    camera->projectionMode = kProjectionPhysical;
    // Passes the value the camera already has, so the setter returns early and the physical mode
    // survives.
    Camera_SetOrthographic(camera, false);
    EXPECT_EQ(camera->projectionMode, kProjectionPhysical);
    EXPECT_EQ(notifications.count, 0);
    Camera_SetOrthographic(camera, true);
    EXPECT_EQ(camera->projectionMode, kProjectionStandard);
    EXPECT_EQ(camera->orthographic, 1);
    EXPECT_EQ(notifications.count, 1);
}

TEST_F(CameraSetters, BackgroundColourIsStoredBeforeTheNotification) {
    testing::CameraNotificationCounter notifications;
    const float same[4] = {camera->backgroundColor[0], camera->backgroundColor[1], camera->backgroundColor[2],
                           camera->backgroundColor[3]};
    Camera_StoreBackgroundColor(camera, same);
    EXPECT_EQ(notifications.count, 0);
    const float red[4] = {1, 0, 0, 1};
    // Lowered to show that a colour change does not make the projection stale.
    camera->projectionDirty = 0;
    Camera_StoreBackgroundColor(camera, red);
    EXPECT_EQ(notifications.count, 1);
    // The counter noted the red channel during the notification; reading 1 there proves the store
    // came first.
    EXPECT_EQ(notifications.redAtLast, 1.0f);
    EXPECT_EQ(camera->projectionDirty, 0);
}

TEST_F(CameraSetters, ViewportAndAutomaticAspect) {
    g_screenState.width = 1920;
    g_screenState.height = 1080;
    // The left half of the 1920 by 1080 screen, 960 pixels wide and 1080 high.
    const float half[4] = {0, 0, 0.5f, 1};
    Camera_StoreNormalizedViewport(camera, half);
    EXPECT_FLOAT_EQ(camera->aspect, 960.0f / 1080.0f);
    // A wrong aspect is planted so that storing the same rectangle again has something to correct.
    camera->aspect = 3;
    Camera_StoreNormalizedViewport(camera, half);
    EXPECT_FLOAT_EQ(camera->aspect, 960.0f / 1080.0f) << "an equal viewport still recomputes";
    // No height at all, which takes the fallback of 1 in Camera_RefreshAutomaticAspect.
    const float flat[4] = {0, 0, 1, 0};
    Camera_StoreNormalizedViewport(camera, flat);
    EXPECT_EQ(camera->aspect, 1.0f);
    // With the automatic flag off, the viewport setter must leave the hand-set 3 alone.
    camera->aspectIsAutomatic = 0;
    camera->aspect = 3;
    Camera_StoreNormalizedViewport(camera, half);
    EXPECT_EQ(camera->aspect, 3.0f);
    // The explicit call recomputes regardless of the flag and turns it back on.
    Camera_RefreshAutomaticAspect(camera);
    EXPECT_FLOAT_EQ(camera->aspect, 960.0f / 1080.0f);
    EXPECT_EQ(camera->aspectIsAutomatic, 1);
}

TEST_F(CameraSetters, CopyFromTakesPlaceLayerAndSettings) {
    // The source sits at (7, 8, 9), is turned a quarter circle about z and is scaled by 2, so each
    // part of the copied transform can be told apart.
    testing::SingleNodeTree otherTree(7, 8, 9);
    otherTree.local.rotation = {0, 0, 0.7071068f, 0.7071068f};
    otherTree.local.scale = {2, 2, 2, 0};
    GameEntity otherEntity(testing::kCameraTestLabel);
    otherEntity.layer = 5;
    TransformComponent otherTransform(testing::kCameraTestLabel);
    otherTransform.transform = {&otherTree.tree, 0};
    LabeledArray_PushBack(otherEntity.components,
                          ComponentEntry{testing::kCameraTestTransformClass, &otherTransform});
    Camera source(testing::kCameraTestLabel);
    Camera_Reset(&source);
    source.owner = &otherEntity;
    source.fieldOfView = 20;
    ShortString_Assign(source.replacementShaderTag, "RenderType", 10);
    testing::CameraNotificationCounter notifications;
    TransformChangeService* dispatcher = TransformChangeService_Get();
    // Emptied so that the one queued tree below can come only from this copy.
    TransformChangeService_Reset(dispatcher);
    Camera_CopySettings(camera, &source);
    ASSERT_EQ(dispatcher->queued.count, 1u) << "the turned hierarchy goes to the change dispatcher";
    EXPECT_EQ(dispatcher->queued[0], &tree.tree);
    EXPECT_EQ(tree.local.position.x, 7.0f);
    EXPECT_EQ(tree.local.scale.x, 2.0f);
    EXPECT_NEAR(tree.local.rotation.z, 0.7071068f, 1e-6);
    EXPECT_EQ(entity->layer, 5);
    EXPECT_EQ(camera->fieldOfView, 20.0f);
    EXPECT_STREQ(ShortString_CStr(camera->replacementShaderTag), "RenderType");
    EXPECT_GE(notifications.count, 1);
    // The second copy is measured against this count, since the first only promises at least one
    // notification.
    const int before = notifications.count;
    TransformChangeService_Reset(dispatcher);
    Camera_CopySettings(camera, camera);
    EXPECT_EQ(notifications.count, before + 1) << "a copy onto itself still notifies";
    EXPECT_EQ(dispatcher->queued.count, 0u) << "an unchanged rotation tells the dispatcher nothing";
    EXPECT_EQ(camera->fieldOfView, 20.0f);
    // Detached before the locals are destroyed, so the camera is destroyed without an owner.
    source.owner = nullptr;
}

// The numbers in the messages follow the order of the checks in Camera_ListStateEntries. The first
// half provokes 1 to 3, the second 3 and 5.
TEST_F(CameraSetters, Warnings) {
    g_qualityLevels.levels[0].multisampleCount = 0;
    // Path 3 is the one the deferred warning tests for.
    camera->renderingPath = 3;
    LabeledArray<ShortString> out;
    Camera_ListStateEntries(camera, &out);
    EXPECT_EQ(out.label, 77);
    ASSERT_EQ(out.count, 3u) << "1, 2 and 3 (the default colour format is not HDR)";
    EXPECT_NE(std::string(ShortString_CStr(out[1])).find("deferred"), std::string::npos);
    OwningArray_Destroy(out);
    // A level with 4 samples removes the first warning, and path 1 removes the second.
    g_qualityLevels.levels[0].multisampleCount = 4;
    camera->renderingPath = 1;
    RenderTargetTexture texture(testing::kCameraTestLabel);
    // The camera refers to its target by instance id, so the texture has to be registered before
    // it can be resolved.
    Object_RegisterNewInstance(&texture);
    texture.desc.flags |= 1u << 11;
    camera->targetTextureId = texture.instanceId;
    // Rules out warning 4, which needs multisampling allowed, and brings on warning 5.
    camera->allowMultisampling = 0;
    LabeledArray<ShortString> second;
    Camera_ListStateEntries(camera, &second);
    ASSERT_EQ(second.count, 2u) << "3 and 5";
    EXPECT_NE(std::string(ShortString_CStr(second[1])).find("does not allow"), std::string::npos);
    EXPECT_EQ(second[1].label, 77);
    OwningArray_Destroy(second);
    // Unregistered while the texture still exists, so the id cannot lead to a destroyed local.
    Object_UnregisterInstance(&texture);
}

}  // namespace
}  // namespace orrery
