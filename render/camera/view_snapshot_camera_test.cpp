/*
 * Checks that a snapshot taken from a camera carries the camera's own values. The test gives a
 * fixture camera a target, viewport, clip distances, velocity and rotation that differ from plain
 * defaults, takes one snapshot and compares it field by field.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gfx/render_target_texture.h"
#include "math/transform_tree.h"
#include "render/camera/camera_test_support.h"
#include "render/camera/view_snapshot.h"

namespace orrery {
namespace {

class ViewSnapshotFromCamera : public testing::CameraFixture {};

TEST_F(ViewSnapshotFromCamera, TakesTheCameraMatricesRotationAndClipDistances) {
    RenderTargetTexture texture(testing::kCameraTestLabel);
    Object_RegisterNewInstance(&texture);
    texture.desc.width = 800;
    texture.desc.height = 600;
    // The camera refers to its target by instance id, so the texture is registered before its id
    // is handed over.
    camera->targetTextureId = texture.instanceId;
    // Half the height of a 600-pixel target, which is where the expected pixel value of 300 comes
    // from.
    const float viewport[4] = {0.0f, 0.0f, 1.0f, 0.5f};
    std::memcpy(camera->normalizedViewport, viewport, sizeof(viewport));
    camera->nearClip = 0.5f;
    camera->farClip = 200.0f;
    camera->cameraKind = kCameraKindCapture;
    camera->velocity[0] = 3.0f;
    // The sine and cosine of 45 degrees, which make the quaternion below a quarter turn about z.
    const float s = std::sqrt(0.5f);
    ASSERT_TRUE(TransformTree_SetWorldRotation(transform->transform, Float4{0.0f, 0.0f, s, s}));
    camera->viewIsImplicit = 1;

    Matrix4x4f given{};
    // Not a real view matrix: sixteen distinct numbers show that the argument, not the camera's
    // own matrix, reaches viewMatrix.
    for (int i = 0; i < 16; ++i) given.m[i] = static_cast<float>(i);
    ViewSnapshot snapshot;
    ViewSnapshot_FromCamera(&snapshot, camera, given);
    EXPECT_EQ(snapshot.kind, kCameraKindCapture);
    EXPECT_EQ(std::memcmp(snapshot.viewMatrix.m, given.m, 64), 0);
    EXPECT_EQ(std::memcmp(snapshot.cameraViewMatrix.m, Camera_GetWorldToCamera(camera), 64), 0);
    EXPECT_EQ(std::memcmp(snapshot.cullingViewProjection.m, Camera_GetCullViewProjection(camera), 64), 0);
    EXPECT_NEAR(snapshot.rotation.z, s, 1e-6f);
    EXPECT_NEAR(snapshot.rotation.w, s, 1e-6f);
    EXPECT_EQ(snapshot.cameraVector[0], 3.0f);
    EXPECT_EQ(snapshot.pixelValue, 300.0f);
    EXPECT_EQ(snapshot.nearDistance, 0.5f);
    EXPECT_EQ(snapshot.farDistance, 200.0f);
    EXPECT_EQ(snapshot.orthographic, 0);
    EXPECT_EQ(snapshot.secondFlag, 0);
    // The texture is a local, so both its registration and the camera's id for it are withdrawn
    // before it is destroyed.
    Object_UnregisterInstance(&texture);
    camera->targetTextureId = 0;
}

}  // namespace
}  // namespace orrery
