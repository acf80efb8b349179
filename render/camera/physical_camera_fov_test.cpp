/*
 * Checks that physical mode computes the angle from sensor height and focal length and ignores the
 * setter, while standard mode stores and returns the value set.
 */
#include "render/camera/physical_camera_fov.h"

#include <gtest/gtest.h>

#include "render/camera/camera_test_support.h"

namespace orrery {
namespace {

using PhysicalCameraFov = testing::CameraFixture;

TEST_F(PhysicalCameraFov, PhysicalModeDerivesTheAngleAndIgnoresTheSetter) {
    camera->projectionMode = kProjectionPhysical;
    camera->sensorSize[1] = 24.0f;
    camera->focalLength = 12.0f;
    // Half the sensor height equals the focal length, 12 and 12, so the half angle is 45 degrees.
    EXPECT_NEAR(PhysicalCamera_GetFieldOfView(camera), 90.0f, 1e-3f);
    const float before = camera->fieldOfView;
    PhysicalCamera_SetFieldOfView(camera, 30.0f);
    EXPECT_EQ(camera->fieldOfView, before);

    camera->projectionMode = kProjectionStandard;
    PhysicalCamera_SetFieldOfView(camera, 30.0f);
    EXPECT_FLOAT_EQ(PhysicalCamera_GetFieldOfView(camera), 30.0f);
}

}  // namespace
}  // namespace orrery
