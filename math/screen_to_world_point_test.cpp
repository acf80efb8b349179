/*
 * Runs the conversion with matrices built by the projection helpers and compares with points
 * worked out by hand, then feeds it input that must fail.
 */
#include "math/screen_to_world_point.h"

#include <gtest/gtest.h>

#include <cmath>

#include "math/matrix_services.h"
#include "math/projection_services.h"

namespace orrery {
namespace {

// A camera at the origin looking down world -z (identity camera-to-world).
struct LookingDownZ {
    float cameraToWorld[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float inverseViewProjection[16];
    // Both projections have aspect 2, like the 200 by 100 rectangle. With the camera at the origin
    // the view matrix is the identity, so inverting the projection alone gives the inverse
    // view-projection.
    explicit LookingDownZ(bool orthographic) {
        float p[16];
        if (orthographic)
            Matrix_Orthographic(p, -4, 4, -2, 2, 0.1f, 100);
        else
            Matrix_Perspective(p, 90, 2, 0.1f, 100);
        Matrix_Invert(p, inverseViewProjection);
    }
};

TEST(ScreenToWorldPointTest, PerspectiveAndOrthographic) {
    const RectInt rect{0, 0, 200, 100};
    struct Case {
        bool orthographic;
        float pixel[3];
        float expect[3];
    } cases[] = {
        {false, {100, 50, 5}, {0, 0, -5}},
        {false, {200, 100, 5}, {10, 5, -5}},  // tan 45° = 1, aspect 2
        {true, {100, 50, 5}, {0, 0, -5}},
        {true, {200, 0, 7}, {4, -2, -7}},
    };
    // Pixel (200, 100) is the upper right corner, (1, 1): at depth 5 the half height is 5 and the
    // half width 10. In the orthographic case (200, 0) is (1, -1), which gives (4, -2) at any
    // depth.
    for (const Case& k : cases) {
        LookingDownZ s(k.orthographic);
        float out[3];
        ASSERT_TRUE(ScreenToWorldPoint(k.pixel, s.cameraToWorld, s.inverseViewProjection, rect, out));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], k.expect[i], 1e-3) << i;
    }
}

TEST(ScreenToWorldPointTest, DegenerateInputsFailWithTheZeroPoint) {
    LookingDownZ s(false);
    // Starts at 9 so that the zero check proves a write.
    float out[3] = {9, 9, 9};
    const float pixel[3] = {10, 10, 5};
    EXPECT_FALSE(
        ScreenToWorldPoint(pixel, s.cameraToWorld, s.inverseViewProjection, RectInt{0, 0, 0, 0}, out));
    EXPECT_EQ(out[0], 0.0f);
    // A zero matrix sends each point to w = 0, so the unprojection has nothing to divide by.
    const float zero[16] = {};
    EXPECT_FALSE(ScreenToWorldPoint(pixel, s.cameraToWorld, zero, RectInt{0, 0, 10, 10}, out));
    // NaN passes the rectangle check, so a later test has to stop it.
    const float nan[3] = {NAN, 1, 1};
    EXPECT_FALSE(
        ScreenToWorldPoint(nan, s.cameraToWorld, s.inverseViewProjection, RectInt{0, 0, 10, 10}, out));
    EXPECT_EQ(out[2], 0.0f);
}

}  // namespace
}  // namespace orrery
