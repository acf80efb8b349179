/*
 * Checks the matrices a camera derives from its fields (view, projection, non-oblique projection,
 * view-projection and culling) together with the clip planes and the rendering path that depend on
 * them. Camera fields are written directly here, which raises no dirty flag, so a test sets the
 * flag by hand where a cached matrix should be rebuilt. Matrices are flat arrays of 16 floats with
 * the translation in elements 12 to 14. The gate-fit table and the device adjustment exercise the
 * projection services without reading the camera.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "gfx/device/recording_device.h"
#include "math/projection_services.h"
#include "render/camera/camera.h"
#include "render/camera/camera_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr double kDeg = M_PI / 180.0;

// The expected numbers rest on the fixture's camera: field of view 60, aspect 1, orthographic
// half-height 5, far plane 1000 and a 36 by 24 sensor.
class CameraMatrices : public testing::CameraFixture {};

TEST_F(CameraMatrices, WorldToCameraNegatesTheDepthRow) {
    Place(1, 2, 3);
    const float* v = Camera_GetWorldToCamera(camera);
    // With no rotation the view subtracts the position and then flips z, so position (1, 2, 3)
    // gives -1, -2 and +3 in elements 12 to 14 and -1 in element 10.
    const float expect[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, -1, -2, 3, 1};
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(v[i], expect[i]) << i;
    // An explicit view is returned as stored.
    camera->viewIsImplicit = 0;
    camera->worldToCamera[12] = 42;
    EXPECT_EQ(Camera_GetWorldToCamera(camera)[12], 42.0f);
}

TEST_F(CameraMatrices, ProjectionRebuildsOnlyWhenDirty) {
    camera->aspect = 2;
    const float* p = Camera_GetProjection(camera);
    // Half of 60 degrees gives cot 30 = 1.732 for the y scale; dividing by the aspect of 2 gives
    // 0.866 for x.
    EXPECT_NEAR(p[5], 1.0 / std::tan(30 * kDeg), 1e-5);
    EXPECT_NEAR(p[0], p[5] / 2, 1e-5);
    EXPECT_EQ(camera->projectionDirty, 0);
    // The direct write leaves projectionDirty at 0, so the getter returns the cached matrix; once
    // the flag is raised, 90 degrees shows as cot 45 = 1.
    camera->fieldOfView = 90;
    EXPECT_NEAR(Camera_GetProjection(camera)[5], 1.0 / std::tan(30 * kDeg), 1e-5) << "not dirty: kept";
    camera->projectionDirty = 1;
    EXPECT_NEAR(Camera_GetProjection(camera)[5], 1.0, 1e-5);
    // Orthographic: -s*a .. s*a, -s .. s.
    camera->orthographic = 1;
    camera->projectionDirty = 1;
    p = Camera_GetProjection(camera);
    // Half-height 5 and aspect 2 give a half-width of 10, and the scales are the reciprocals.
    EXPECT_FLOAT_EQ(p[0], 1.0f / 10.0f);
    EXPECT_FLOAT_EQ(p[5], 1.0f / 5.0f);
    EXPECT_EQ(p[15], 1.0f);
}

TEST_F(CameraMatrices, PhysicalProjection) {
    camera->projectionMode = kProjectionPhysical;
    camera->aspect = 1.5f;
    camera->focalLength = 50;
    camera->projectionDirty = 1;
    const float* p = Camera_GetProjection(camera);
    // Half the sensor height over the focal length, 12 / 50 = 0.24, is the tangent of the
    // half-angle, so p[5] is about 4.167. The aspect of 1.5 equals 36 / 24, so the gate fit
    // changes nothing here.
    const double fov = 2 * std::atan(12.0 / 50.0);
    EXPECT_NEAR(fov / kDeg, 26.99, 0.01);
    EXPECT_NEAR(p[5], 1.0 / std::tan(fov / 2), 1e-4);
    EXPECT_NEAR(p[5] / p[0], 1.5, 1e-5);
    camera->lensShift[0] = 0.1f;
    camera->lensShift[1] = 0.2f;
    camera->projectionDirty = 1;
    p = Camera_GetProjection(camera);
    EXPECT_FLOAT_EQ(p[8], 0.2f);
    EXPECT_FLOAT_EQ(p[9], 0.4f);
    EXPECT_EQ(camera->lensShift[0], 0.1f);
    EXPECT_EQ(camera->lensShift[1], 0.2f);
}

// With r = aspect * 24 / 36, aspect 1.5 gives r = 1 and aspect 3 gives r = 2. A vertical fit keeps
// the gate height of 24 and divides the x shift by r, 0.1 to 0.05; a horizontal fit takes the
// height 36 / 3 = 12 and multiplies the y shift by r, 0.1 to 0.2. Gate 0 keeps the sensor's own
// aspect and both shifts, whereas Camera_ApplyLensFit treats 0 as a vertical fit.
TEST(PhysicalCameraProjection, GateFitTable) {
    const float sensor[2] = {36, 24};
    struct Case {
        const char* name;
        float aspect;
        int32_t gateFit;
        float shiftX, shiftY;  // expected matrix terms / 2
        float gateHeight;
        float usedAspect;
    } cases[] = {
        {"r = 1 ignores the gate fit", 1.5f, 1, 0.1f, 0.1f, 24, 1.5f},
        {"vertical, r = 2", 3.0f, 1, 0.05f, 0.1f, 24, 3.0f},
        {"horizontal, r = 2", 3.0f, 2, 0.1f, 0.2f, 12, 3.0f},
        {"gate 3, r > 1 horizontal", 3.0f, 3, 0.1f, 0.2f, 12, 3.0f},
        {"gate 4, r > 1 vertical", 3.0f, 4, 0.05f, 0.1f, 24, 3.0f},
        {"gate 0 is a sensor fit", 3.0f, 0, 0.1f, 0.1f, 24, 1.5f},
    };
    for (const Case& k : cases) {
        float shift[2] = {0.1f, 0.1f};
        float m[16];
        Matrix_PhysicalCameraProjection(m, 50, sensor, shift, 1, 100, k.aspect, k.gateFit);
        EXPECT_NEAR(m[8], 2 * k.shiftX, 1e-6) << k.name;
        EXPECT_NEAR(m[9], 2 * k.shiftY, 1e-6) << k.name;
        const double cot = 1.0 / std::tan(std::atan(0.5 * k.gateHeight / 50));
        EXPECT_NEAR(m[5], cot, 1e-4) << k.name;
        EXPECT_NEAR(m[5] / m[0], k.usedAspect, 1e-4) << k.name;
    }
}

TEST_F(CameraMatrices, CustomProjection) {
    float m[16];
    Matrix_Perspective(m, 50, 1, 0.5f, 200);
    // Raised beforehand so that a rebuild would show: the custom matrix must come back byte for
    // byte and the flag must end at 0.
    camera->projectionDirty = 1;
    Camera_SetCustomProjection(camera, m);
    EXPECT_EQ(camera->projectionMode, kProjectionCustom);
    EXPECT_EQ(std::memcmp(Camera_GetProjection(camera), m, sizeof(m)), 0) << "never rebuilt";
    EXPECT_EQ(camera->projectionDirty, 0);
    EXPECT_EQ(camera->nonObliqueIsImplicit, 0) << "no oblique terms: also the non-oblique projection";
    // Near and far are recovered from the custom matrix itself; the far plane gets the wider
    // tolerance.
    EXPECT_NEAR(Camera_GetEffectiveNearClip(camera), 0.5f, 1e-4);
    EXPECT_NEAR(Camera_GetEffectiveFarClip(camera), 200.0f, 0.05f);

    // The first custom matrix made the non-oblique projection explicit. It is put back to derived
    // so the oblique matrix below can show that it leaves the flag alone.
    camera->nonObliqueIsImplicit = 1;
    camera->nonObliqueDirty = 1;
    m[2] = 0.1f;
    Camera_SetCustomProjection(camera, m);
    EXPECT_EQ(camera->nonObliqueIsImplicit, 1) << "oblique: stays derived";
    float nonOblique[16];
    Camera_GetNonObliqueProjectionWithNear(camera, 0.3f, nonOblique);
    EXPECT_NEAR(nonOblique[5], 1.0 / std::tan(30 * kDeg), 1e-5) << "from the field of view";
    EXPECT_EQ(nonOblique[2], 0.0f);
    EXPECT_EQ(camera->nonObliqueDirty, 0);
    EXPECT_FLOAT_EQ(Camera_GetEffectiveNearClip(camera), camera->nearClip) << "oblique: stored value";
}

TEST_F(CameraMatrices, EffectiveClipOfAStandardCameraIsStored) {
    camera->nearClip = 0.7f;
    camera->farClip = 70;
    float m[16];
    Matrix_Perspective(m, 50, 1, 0.5f, 200);
    // The planted matrix encodes 0.5 and 200, so reading the planes out of it in standard mode
    // would fail the checks for 0.7 and 70.
    std::memcpy(camera->projection, m, sizeof(m));
    camera->projectionDirty = 0;
    EXPECT_EQ(Camera_GetEffectiveNearClip(camera), 0.7f);
    EXPECT_EQ(Camera_GetEffectiveFarClip(camera), 70.0f);
}

TEST_F(CameraMatrices, NonObliqueWithNearResetsTheDepthRange) {
    float a[16], b[16];
    Camera_GetNonObliqueProjectionWithNear(camera, 2.0f, a);
    // The near argument of 2 replaces the camera's own near plane, while its far plane of 1000 is
    // kept.
    Matrix_Perspective(b, 60, 1, 2.0f, 1000);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], 1e-5) << i;
    camera->orthographic = 1;
    camera->nonObliqueDirty = 1;
    Camera_GetNonObliqueProjectionWithNear(camera, 2.0f, a);
    Matrix_Orthographic(b, -5, 5, -5, 5, 2.0f, 1000);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], 1e-5) << i;
}

TEST_F(CameraMatrices, ViewProjectionAndCulling) {
    Place(0, 0, 5);
    const float* vp = Camera_GetViewProjection(camera);
    float expect[16];
    // Multiplied after the getter has brought both cached fields up to date, with the projection
    // on the left.
    Matrix4x4_Multiply(camera->projection, camera->worldToCamera, expect);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(vp[i], expect[i]);
    EXPECT_EQ(std::memcmp(Camera_GetCullViewProjection(camera), expect, sizeof(expect)), 0);
    camera->cullingIsImplicit = 0;
    camera->cullingMatrix[0] = 9;
    // The move would change element 14 if the view-projection were refreshed, so the old value
    // proves that an explicit culling matrix is returned without that work.
    Place(0, 0, 50);
    EXPECT_EQ(Camera_GetCullViewProjection(camera)[0], 9.0f);
    EXPECT_FLOAT_EQ(camera->viewProjection[14], expect[14]) << "the view-projection was not recomputed";
}

TEST_F(CameraMatrices, RenderingPath) {
    struct Case {
        int32_t path;
        uint8_t deferred;
        uint8_t ortho;
        float oblique;
        int32_t expect;
    } cases[] = {
        {-1, 1, 0, 0, 1}, {0, 1, 0, 0, 0}, {2, 1, 0, 0, 1},    {3, 1, 0, 0, 3},
        {3, 0, 0, 0, 1},  {3, 1, 1, 0, 1}, {3, 1, 0, 0.2f, 1},
    };
    for (const Case& k : cases) {
        camera->renderingPath = k.path;
        g_capabilityRecord.supportsDeferred = k.deferred;
        camera->orthographic = k.ortho;
        camera->projectionDirty = 1;
        Camera_GetProjection(camera);
        // Written after the getter has cleared the dirty flag, so no rebuild wipes it. Raising the
        // flag for each case also removes the term a previous case left.
        camera->projection[6] = k.oblique;
        EXPECT_EQ(Camera_ResolveMode(camera), k.expect) << k.path;
    }
}

TEST_F(CameraMatrices, DeviceProjectionGoesThroughTheDevice) {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    float m[16];
    Matrix_Perspective(m, 60, 1, 1, 10);
    float adjusted[16];
    std::memcpy(adjusted, m, sizeof(m));
    device.AdjustProjection(adjusted);
    GraphicsDevice_ToDeviceProjection(m);
    // The previous device goes back before the check, so a failed comparison cannot leave the
    // global pointing at this local device.
    SetGraphicsDevice(previous);
    EXPECT_EQ(std::memcmp(m, adjusted, sizeof(m)), 0);
}

}  // namespace
}  // namespace orrery
