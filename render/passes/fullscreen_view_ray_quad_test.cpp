/*
 * Checks the quad's fixed projection and its far-plane rays against glm and hand-worked numbers,
 * then checks the drawing through the calls a RecordingGraphicsDevice captures. The drawing tests
 * and the ray test share one camera whose two eyes have different fields of view. DrawSequence
 * reduces the recorded calls to begins, ends and eye changes, so a stereo mode can be compared as
 * a short list of strings.
 */
#include "render/passes/fullscreen_view_ray_quad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "gfx/device/device_use_state.h"
#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"

namespace orrery {
namespace {

ViewRayCamera PerspectiveCamera() {
    ViewRayCamera camera{};
    camera.farDistance = 50.0f;
    camera.aspect = 2.0f;
    // The eyes get 90 and 60 degrees so that rays taken from the wrong eye show up: at depth 50
    // the half height is 50 for the left eye and about 28.9 for the right.
    const glm::mat4 left = glm::perspective(glm::radians(90.0f), 2.0f, 0.5f, 50.0f);
    const glm::mat4 right = glm::perspective(glm::radians(60.0f), 2.0f, 0.5f, 50.0f);
    // 64 bytes are the sixteen floats of one matrix, in glm's column-major order.
    std::memcpy(camera.projection[0], glm::value_ptr(left), 64);
    std::memcpy(camera.projection[1], glm::value_ptr(right), 64);
    camera.eyeTextureShift = 0.5f;
    return camera;
}

// The kinds of the recorded immediate and eye calls, in order.
std::vector<std::string> DrawSequence(const RecordingGraphicsDevice& device) {
    std::vector<std::string> kinds;
    for (const DeviceRecordEntry& entry : device.Records()) {
        if (std::holds_alternative<device_call::ImmBegin>(entry.call) ||
            std::holds_alternative<device_call::ImmEnd>(entry.call))
            kinds.push_back(DeviceRecord_Name(entry.call));
        if (const auto* eye = std::get_if<device_call::SetStereoEye>(&entry.call))
            kinds.push_back("eye " + std::to_string(eye->eye));
    }
    return kinds;
}

TEST(FullScreenViewRayQuadTest, QuadProjectionIsTheUnitSquareOrthographic) {
    const glm::mat4 reference = glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(kViewRayQuadProjection[i], glm::value_ptr(reference)[i], 1e-6f) << i;
}

TEST(FullScreenViewRayQuadTest, PerspectiveAndOrthographicRaysReachTheFarPlane) {
    ViewRayCamera camera = PerspectiveCamera();
    float rays[4][3];
    ViewRayQuad_Rays(camera, 0, rays);
    // 90 degrees vertical, aspect 2: at depth 50, half height 50 and half width 100.
    const float expected[4][3] = {{-100, -50, 50}, {100, -50, 50}, {100, 50, 50}, {-100, 50, 50}};
    for (int c = 0; c < 4; ++c)
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(rays[c][a], expected[c][a], 1e-2f) << c << "/" << a;

    // The size is per unit of distance, so the half height is 0.1 * 50 = 5 and the half width 5 *
    // 2 = 10. The perspective matrices stay in the camera, so the expected rays cannot come from
    // them.
    camera.orthographic = true;
    camera.orthographicSize = 0.1f;
    ViewRayQuad_Rays(camera, 0, rays);
    const float ortho[4][3] = {{-10, -5, 50}, {10, -5, 50}, {10, 5, 50}, {-10, 5, 50}};
    for (int c = 0; c < 4; ++c)
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(rays[c][a], ortho[c][a], 1e-4f) << c << "/" << a;
}

TEST(FullScreenViewRayQuadTest, StereoModesDrawPerEyeOrBothEyesAtOnce) {
    const struct {
        int32_t mode;
        std::vector<std::string> sequence;
        // Four corners times two units is 8, two such draws make 16, and four corners times three
        // units is 12.
        size_t texCoords;  // per draw: units 0, 1 (and 2) at four corners
    } cases[] = {
        {0, {"ImmBegin", "ImmEnd"}, 8},
        {1, {"eye 1", "ImmBegin", "ImmEnd", "eye 2", "ImmBegin", "ImmEnd", "eye 7"}, 16},
        {2, {"ImmBegin", "ImmEnd"}, 12},
        {3, {"ImmBegin", "ImmEnd"}, 12},
    };
    for (const auto& c : cases) {
        RecordingGraphicsDevice device;
        device.SetStereoMode(c.mode);
        // Eye 7 is neither of the drawn eyes, so seeing it last in the sequence shows that the
        // earlier eye was put back. Clearing the records afterwards keeps this set-up call out of
        // the comparison.
        if (c.mode == 1) GfxDevice_SetStereoEye(&device, 7);
        device.ClearRecords();
        EXPECT_TRUE(FullScreenViewRayQuad_Draw(PerspectiveCamera(), &device, 0));
        EXPECT_EQ(DrawSequence(device), c.sequence) << "mode " << c.mode;
        EXPECT_EQ(device.Calls<device_call::ImmTexCoord3>().size(), c.texCoords) << "mode " << c.mode;
        EXPECT_EQ(device.Calls<device_call::ImmVertex3>().size(), c.mode == 1 ? 8u : 4u);
        if (c.mode == 0) {
            ExpectCallCount<device_call::SetEyeMatrix>(device, 0);
            const auto projection = ExpectLastCall<device_call::SetProjectionMatrix>(device);
            EXPECT_EQ(std::memcmp(projection.matrix, kViewRayQuadProjection, 64), 0);
        } else {
            ExpectCallCount<device_call::SetEyeMatrix>(device, 4);
        }
    }
}

TEST(FullScreenViewRayQuadTest, SecondEyeDrawUsesItsOwnRaysAndShiftedTextureCoordinates) {
    RecordingGraphicsDevice device;
    device.SetStereoMode(1);
    FullScreenViewRayQuad_Draw(PerspectiveCamera(), &device, 0);
    const auto coords = device.Calls<device_call::ImmTexCoord3>();
    // Each draw records eight coordinates, two per corner, so index 8 is where the second eye's
    // draw starts.
    ASSERT_EQ(coords.size(), 16u);
    float rightRays[4][3];
    ViewRayQuad_Rays(PerspectiveCamera(), 1, rightRays);
    // Second draw, first corner: unit 0 shifted by half, unit 1 the right eye's ray.
    EXPECT_EQ(coords[8].unit, 0);
    EXPECT_FLOAT_EQ(coords[8].coord[0], 0.5f);
    EXPECT_EQ(coords[9].unit, 1);
    for (int a = 0; a < 3; ++a) EXPECT_FLOAT_EQ(coords[9].coord[a], rightRays[0][a]);
}

}  // namespace
}  // namespace orrery
