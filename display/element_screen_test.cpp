// The ray-triangle test of the screen-point check against glm's.
#define GLM_ENABLE_EXPERIMENTAL
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtx/intersect.hpp>

#include "display/element_geometry.h"

namespace orrery {
namespace {

TEST(ElementScreen, RayTriangleAgreesWithGlm) {
    struct Case {
        float origin[3];
        float direction[3];
    };
    const float a[3] = {-1, -1, 5}, b[3] = {-1, 1, 5}, c[3] = {1, 1, 5};
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}},        {{-0.5f, 0.5f, 0}, {0, 0, 1}},  {{0.9f, -0.9f, 0}, {0, 0, 1}},
        {{0, 0, 0}, {0.3f, 0.1f, 1}},  {{0, 0, 10}, {0, 0, -1}},       {{0, 0, 10}, {0, 0, 1}},
        {{5, 5, 0}, {0, 0, 1}},        {{0, 0, 0}, {1, 0, 0}},         {{-0.99f, 0.98f, 2}, {0, 0, 1}},
        {{0.2f, 0.4f, -3}, {0, 0.01f, 1}},
    };
    for (const Case& k : cases) {
        float distance = 0;
        const bool ours = ElementGeometry_RayHitsTriangle(k.origin, k.direction, a, b, c, &distance);
        glm::vec2 barycentric;
        float glmDistance = 0;
        const bool theirs = glm::intersectRayTriangle(
            glm::vec3(k.origin[0], k.origin[1], k.origin[2]), glm::vec3(k.direction[0], k.direction[1], k.direction[2]),
            glm::vec3(a[0], a[1], a[2]), glm::vec3(b[0], b[1], b[2]), glm::vec3(c[0], c[1], c[2]), barycentric,
            glmDistance);
        // This glm answers for the whole line; a screen ray only looks ahead.
        const bool ahead = theirs && glmDistance >= 0.0f;
        EXPECT_EQ(ours, ahead) << k.origin[0] << "," << k.origin[1] << "," << k.origin[2];
        if (ours && ahead) {
            EXPECT_NEAR(distance, glmDistance, 1e-4f);
        }
    }
}

}  // namespace
}  // namespace orrery
