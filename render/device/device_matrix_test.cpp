/*
 * Runs the matrix functions against a recording device and compares both the calls it received and
 * the engine-side state. The fixture makes that device the global one and resets the state around
 * each test, so no matrices or planes carry over. The ScreenPointToWorld tests need no device:
 * they build a camera's matrices and check points whose world position can be worked out by hand.
 */
#include "render/device/device_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gfx/device/recording_device_testing.h"
#include "math/matrix_services.h"
#include "math/projection_services.h"
#include "gfx/render_settings.h"

namespace orrery {
namespace {

class DeviceMatrixTest : public ::testing::Test {
protected:
    void SetUp() override {
        RenderDeviceState_Reset();
        previous = SetGraphicsDevice(&device);
    }
    void TearDown() override {
        SetGraphicsDevice(previous);
        RenderDeviceState_Reset();
    }
    // Keeps names that start with "Set" and contain "Matrix", in call order, so viewport and
    // constant block calls do not disturb the order checks.
    std::vector<std::string> MatrixCallNames() const {
        std::vector<std::string> names;
        for (const std::string& name : CallNames(device))
            if (name.rfind("Set", 0) == 0 && name.find("Matrix") != std::string::npos) names.push_back(name);
        return names;
    }
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
};

TEST_F(DeviceMatrixTest, ViewportRoundsNearEdgesDownAndSharesFarEdges) {
    struct Case {
        RectF rect;
        RectInt viewport;
    };
    // Both edges are rounded and the size is their difference, not a rounded size. In the second
    // case the left edge 10.4 becomes 10 and the right edge 10.4 + 100.2 = 110.6 becomes 111, so
    // the width is 101 although 100.2 alone would round to 100.
    const Case cases[] = {
        {{-0.7f, 5.5f, 10.0f, 2.0f}, {-1, 6, 10, 2}},
        {{10.4f, 20.6f, 100.2f, 50.5f}, {10, 21, 101, 50}},
        {{-1.7f, 0.0f, 1.0f, 1.0f}, {-2, 0, 2, 1}},  // far edge -0.7 truncates to 0
    };
    for (const Case& c : cases) {
        Device_SetViewportFromRect(c.rect);
        const auto r = ExpectLastCall<device_call::SetViewport>(device).viewport;
        EXPECT_EQ(r.x, c.viewport.x);
        EXPECT_EQ(r.y, c.viewport.y);
        EXPECT_EQ(r.width, c.viewport.width);
        EXPECT_EQ(r.height, c.viewport.height);
        EXPECT_EQ(device.Viewport().width, c.viewport.width);
        EXPECT_EQ(RenderDeviceState_Get()->viewport.x, c.viewport.x);
    }
}

TEST_F(DeviceMatrixTest, OrthoProjection01LoadsTheUnitMappingThenTheIdentityView) {
    Device_SetOrthoProjection01(0.0f, 100.0f, &device);
    EXPECT_EQ(MatrixCallNames(), (std::vector<std::string>{"SetProjectionMatrix", "SetViewMatrix"}));
    const auto projection = ExpectCall<device_call::SetProjectionMatrix>(device);
    float expected[16] = {};
    expected[0] = expected[5] = 2.0f;
    expected[12] = expected[13] = -1.0f;
    // Near 0 and far 100 give -2 / 100 = -0.02 here and -(100 + 0) / 100 = -1 in element 14.
    expected[10] = kOrthoDepthFactor / 100.0f;
    expected[14] = -1.0f;
    expected[15] = 1.0f;
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(projection.matrix[i], expected[i]) << i;
    const auto view = ExpectCall<device_call::SetViewMatrix>(device);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(view.matrix[i], kIdentityMatrix16[i]) << i;
}

TEST_F(DeviceMatrixTest, ScreenSpaceOrthoCoversTheDisplayAndItsPlanesBoundIt) {
    g_screenState.width = 100;
    g_screenState.height = 50;
    Device_SetupScreenSpaceOrtho(-3);  // outside the display table: the main screen
    const auto viewport = ExpectLastCall<device_call::SetViewport>(device).viewport;
    EXPECT_EQ(viewport.width, 100);
    EXPECT_EQ(viewport.height, 50);
    // The projection is already loaded, so the screen size can be put back before the planes are
    // derived from it.
    g_screenState = ScreenState{};

    Device_CombineViewProjection(&device);
    const DeviceGlobalConstants& globals = RenderDeviceState_Get()->globals;
    EXPECT_EQ(globals.changed, 1);
    // Left x >= 0, right x <= 100, bottom y >= 0, top y <= 50, unit normals.
    const float expected[4][4] = {{1, 0, 0, 0}, {-1, 0, 0, 100}, {0, 1, 0, 0}, {0, -1, 0, 50}};
    // A plane (a, b, c, d) holds the points with ax + by + cz + d >= 0. The right plane (-1, 0, 0,
    // 100) therefore reads x <= 100.
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(globals.frustumPlanes[p][k], expected[p][k], 1e-4f) << p << k;
    // For the near and far planes only the unit length of the normal is checked.
    for (int p = 4; p < 6; ++p) {
        const float* n = globals.frustumPlanes[p];
        EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0f, 1e-5f);
    }
}

TEST_F(DeviceMatrixTest, ScopesRestoreInOrderAndRecombineThePlanes) {
    float world[16], view[16], projection[16];
    for (int i = 0; i < 16; ++i) world[i] = view[i] = kIdentityMatrix16[i];
    // The world and view matrices each get one telltale translation, so a restore that mixed them
    // up would show in elements 12 and 14.
    world[12] = 3.0f;
    view[14] = -5.0f;
    Matrix_Perspective(projection, 60.0f, 1.5f, 0.3f, 1000.0f);
    RenderDevice_SetWorldMatrix(world, 0);
    RenderDevice_SetViewMatrix(view);
    RenderDevice_SetProjectionMatrix(projection);

    DeviceMatrixScope scope;
    DeviceMatrixScope_Begin(&scope, &device);
    Device_SetOrthoForRect({0, 0, 640, 480}, &device);
    RenderDevice_SetWorldMatrix(kIdentityMatrix16, 0);
    // Clearing the records and the changed mark after the replacement loads means that what is
    // checked below can come only from the restore.
    device.ClearRecords();
    RenderDeviceState_Get()->globals.changed = 0;
    DeviceMatrixScope_Restore(&scope);

    EXPECT_EQ(MatrixCallNames(),
              (std::vector<std::string>{"SetProjectionMatrix", "SetViewMatrix", "SetWorldMatrix"}));
    float current[16];
    Device_GetWorldMatrix(current);
    EXPECT_EQ(current[12], 3.0f);
    Device_GetViewMatrix(current);
    EXPECT_EQ(current[14], -5.0f);
    Device_GetProjectionMatrix(current);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(current[i], projection[i]);
    EXPECT_EQ(RenderDeviceState_Get()->globals.changed, 1);
    // Near plane of the restored camera (at z = 5): z <= 4.7 in world space.
    const float* nearPlane = RenderDeviceState_Get()->globals.frustumPlanes[4];
    // The view translation of -5 places the camera at z = 5 looking down -z, and the near distance
    // of 0.3 puts the plane at 5 - 0.3 = 4.7. The orthographic matrices loaded in between would
    // give another plane, so this shows the planes were derived after the restore.
    EXPECT_NEAR(nearPlane[2], -1.0f, 1e-4f);
    EXPECT_NEAR(nearPlane[3], 4.7f, 1e-3f);

    DeviceViewProjScope viewProj;
    DeviceViewProjScope_Begin(&viewProj, &device);
    Device_SetOrthoProjection01(0.0f, 10.0f, &device);
    device.ClearRecords();
    DeviceViewProjScope_Restore(&viewProj);
    // No SetWorldMatrix appears, since this scope neither saves nor restores the world matrix.
    EXPECT_EQ(MatrixCallNames(), (std::vector<std::string>{"SetProjectionMatrix", "SetViewMatrix"}));
}

TEST_F(DeviceMatrixTest, GlobalConstantsAreForwardedAsOneBlock) {
    // Marks the constants changed, so the forwarded block has a nonzero first byte to check for.
    Device_CombineViewProjection(&device);
    Device_ForwardGlobalConstants(&device, kGlobalConstantsBlockId);
    const auto block = ExpectCall<device_call::UpdateConstantBlock>(device);
    EXPECT_EQ(block.id, kGlobalConstantsBlockId);
    ASSERT_EQ(block.bytes.size(), sizeof(DeviceGlobalConstants));
    EXPECT_EQ(block.bytes[0], 1);
}

struct Camera {
    float cameraToWorld[16];
    float inverseViewProjection[16];
};

// Camera at (1, 2, 3) looking down -z.
Camera MakeCamera(bool orthographic) {
    Camera c;
    for (int i = 0; i < 16; ++i) c.cameraToWorld[i] = kIdentityMatrix16[i];
    c.cameraToWorld[12] = 1.0f;
    c.cameraToWorld[13] = 2.0f;
    c.cameraToWorld[14] = 3.0f;
    float view[16], projection[16], viewProjection[16];
    // The view is the inverse of the camera's placement, and inverting projection times view gives
    // the clip-to-world matrix that ScreenPointToWorld expects.
    Matrix_InvertAffine(c.cameraToWorld, view);
    if (orthographic)
        Matrix_Orthographic(projection, -4, 4, -3, 3, 0.3f, 100.0f);
    else
        Matrix_Perspective(projection, 60.0f, 4.0f / 3.0f, 0.3f, 100.0f);
    Matrix4x4_Multiply(projection, view, viewProjection);
    Matrix_Invert(viewProjection, c.inverseViewProjection);
    return c;
}

TEST(ScreenPointToWorldTest, ViewportCentreLandsOnTheCameraAxisAtDepthZ) {
    const RectF viewport{0, 0, 800, 600};
    // The centre pixel lies on the camera's axis for both projections, so x and y stay 1 and 2,
    // and 7 units in front of z = 3 is z = -4.
    const float screen[3] = {400, 300, 7};
    for (bool orthographic : {true, false}) {
        const Camera c = MakeCamera(orthographic);
        float out[3];
        ASSERT_TRUE(ScreenPointToWorld(screen, c.cameraToWorld, c.inverseViewProjection, viewport, out));
        EXPECT_NEAR(out[0], 1.0f, 1e-3f) << orthographic;
        EXPECT_NEAR(out[1], 2.0f, 1e-3f) << orthographic;
        EXPECT_NEAR(out[2], -4.0f, 1e-3f) << orthographic;
    }
    // An orthographic corner pixel keeps its offset; a perspective one spreads with depth.
    const float corner[3] = {800, 600, 7};
    float out[3];
    const Camera ortho = MakeCamera(true);
    ASSERT_TRUE(ScreenPointToWorld(corner, ortho.cameraToWorld, ortho.inverseViewProjection, viewport, out));
    // The corner adds half the box to the camera's position: 1 + 4 = 5 and 2 + 3 = 5, whatever the
    // depth.
    EXPECT_NEAR(out[0], 5.0f, 1e-3f);
    EXPECT_NEAR(out[1], 5.0f, 1e-3f);
    EXPECT_NEAR(out[2], -4.0f, 1e-3f);
}

TEST(ScreenPointToWorldTest, DegenerateInputsAnswerFalseAndTheOrigin) {
    const Camera c = MakeCamera(false);
    const float screen[3] = {400, 300, 7};
    for (const RectF viewport : {RectF{0, 0, 0, 600}, RectF{0, 0, 800, 0}}) {
        // Filled with 9 so that the zeros expected below prove the function wrote them.
        float out[3] = {9, 9, 9};
        EXPECT_FALSE(ScreenPointToWorld(screen, c.cameraToWorld, c.inverseViewProjection, viewport, out));
        EXPECT_EQ(out[0], 0.0f);
        EXPECT_EQ(out[1], 0.0f);
        EXPECT_EQ(out[2], 0.0f);
    }
    // An all-zero inverse makes the homogeneous w 0, which reaches the refusal after the viewport
    // check has passed.
    const float zero[16] = {};
    float out[3] = {9, 9, 9};
    EXPECT_FALSE(ScreenPointToWorld(screen, c.cameraToWorld, zero, RectF{0, 0, 800, 600}, out));
    EXPECT_EQ(out[2], 0.0f);
}

}  // namespace
}  // namespace orrery
