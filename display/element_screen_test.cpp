// The ray-triangle test of the screen-point check against glm's.
#define GLM_ENABLE_EXPERIMENTAL
#include <gtest/gtest.h>

#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/intersect.hpp>

#include "display/element_geometry.h"

namespace orrery {
namespace {

// Column-major like glm: the product and inverse of the masked matrices
// against glm's, where a projective bottom row in either input is masked off.
TEST(ElementScreen, SnapMatricesAgreeWithGlm) {
    struct Case {
        const char* what;
        glm::mat4 rootWorldToLocal;
        glm::mat4 elementWorld;
    };
    glm::mat4 projective(1.0f);
    projective[0][3] = 0.3f;  // column 0, row 3
    projective[3][3] = 2.0f;
    const glm::mat4 turned = glm::mat4(glm::vec4(0.8f, 0.6f, 0, 0), glm::vec4(-0.6f, 0.8f, 0, 0),
                                       glm::vec4(0, 0, 1, 0), glm::vec4(3, -2, 1, 1));
    const glm::mat4 scaled = glm::mat4(glm::vec4(2, 0, 0, 0), glm::vec4(0, 0.5f, 0, 0), glm::vec4(0, 0, 4, 0),
                                       glm::vec4(-1, 7, 0.25f, 1));
    const Case cases[] = {
        {"identity", glm::mat4(1.0f), glm::mat4(1.0f)},
        {"turned and moved", glm::inverse(turned), scaled},
        {"projective rows", projective * turned, scaled * projective},
    };
    // Works on a copy of the matrix, so the case itself keeps its projective row for the call
    // under test.
    auto masked = [](glm::mat4 m) {
        for (int column = 0; column < 4; ++column) m[column][3] = column < 3 ? 0.0f : SnapOne;
        return m;
    };
    for (const Case& c : cases) {
        Matrix4x4f a, b, m, inverse;
        // Both types hold sixteen floats column after column, so a byte copy keeps each element in
        // its place.
        std::memcpy(a.m, glm::value_ptr(c.rootWorldToLocal), sizeof a.m);
        std::memcpy(b.m, glm::value_ptr(c.elementWorld), sizeof b.m);
        ASSERT_TRUE(ElementGeometry_SnapMatrices(a, b, &m, &inverse)) << c.what;
        // Each input is masked before the multiplication, because masking the product alone gives
        // another result. In scaled * projective, column 0 takes in 0.3 of the translation (-1, 7,
        // 0.25) and its top rows become 1.7, 2.1, 0.075 instead of 2, 0, 0; resetting row 3
        // afterwards would not undo that.
        const glm::mat4 product = masked(c.rootWorldToLocal) * masked(c.elementWorld);
        const glm::mat4 theirs = glm::inverse(product);
        const float* expectedProduct = glm::value_ptr(product);
        const float* expectedInverse = glm::value_ptr(theirs);
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(m.m[i], expectedProduct[i], 1e-5f) << c.what << " product " << i;
            // Inversion gathers more rounding than the product, so the tolerance is ten times
            // wider.
            EXPECT_NEAR(inverse.m[i], expectedInverse[i], 1e-4f) << c.what << " inverse " << i;
        }
    }
}

TEST(ElementScreen, RayTriangleAgreesWithGlm) {
    struct Case {
        float origin[3];
        float direction[3];
    };
    // The triangle lies in the plane z = 5 and covers the half of the square from -1 to 1 where y
    // >= x.
    const float a[3] = {-1, -1, 5}, b[3] = {-1, 1, 5}, c[3] = {1, 1, 5};
    // The ray from the origin along z meets the edge from a to c exactly, while (0.9, -0.9) falls
    // in the uncovered half. From z = 10 the plane is hit at distance 5 looking down and lies
    // behind looking up. Direction (1, 0, 0) runs parallel to the plane. The last ray reaches
    // (0.2, 0.48, 5) after 8 steps of its direction, which is not of unit length.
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
        // Distances are compared only when both report a hit, since a miss need not leave a
        // meaningful value.
        if (ours && ahead) {
            EXPECT_NEAR(distance, glmDistance, 1e-4f);
        }
    }
}

}  // namespace
}  // namespace orrery
