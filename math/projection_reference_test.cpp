// The projection builders and inverses checked against an independent
// implementation (GLM, test only) in the same clip-space convention: right
// handed, clip depth -w..w, column-major.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include "math/matrix_services.h"
#include "math/projection_services.h"

namespace orrery {
namespace {

// The tolerance scales with the reference element but never drops below its plain value, so
// elements that should be 0 still allow rounding. At 1e-5 an element of 2000 may be off by 0.02.
void ExpectNear(const float* ours, const glm::mat4& reference, float tolerance, const char* what) {
    const float* r = glm::value_ptr(reference);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(ours[i], r[i], tolerance * std::max(1.0f, std::fabs(r[i]))) << what << " element " << i;
}

// Angles are in degrees and are converted for GLM at each use. The far to near ratios run from 50
// to 10000.
struct Lens {
    float fieldOfView, aspect, nearClip, farClip;
} const kLenses[] = {
    {60, 16.0f / 9.0f, 0.3f, 1000}, {90, 1, 0.01f, 100},    {26.99f, 1.5f, 1, 50},
    {5, 0.5f, 10, 10000},           {170, 2.4f, 0.05f, 20},
};

TEST(ProjectionReference, PerspectiveMatchesGlm) {
    for (const Lens& l : kLenses) {
        float m[16];
        Matrix_Perspective(m, l.fieldOfView, l.aspect, l.nearClip, l.farClip);
        ExpectNear(m, glm::perspectiveRH_NO(glm::radians(l.fieldOfView), l.aspect, l.nearClip, l.farClip),
                   1e-5f, "perspective");
    }
}

TEST(ProjectionReference, OrthographicMatchesGlm) {
    // Some boxes are off-centre, which exercises the translation elements, and some have a
    // negative near plane, which an orthographic projection allows.
    struct Box {
        float left, right, bottom, top, nearClip, farClip;
    } const boxes[] = {{-8, 8, -4.5f, 4.5f, 0.3f, 1000}, {0, 1920, 0, 1080, -1, 1}, {-1, 3, -2, 5, 2, 9},
                       {0, 1, 0, 1, -1, 100}, {960, 1920, 270, 810, -1, 100}};
    for (const Box& b : boxes) {
        float m[16];
        Matrix_Ortho(m, b.left, b.right, b.bottom, b.top, b.nearClip, b.farClip);
        ExpectNear(m, glm::orthoRH_NO(b.left, b.right, b.bottom, b.top, b.nearClip, b.farClip), 1e-6f,
                   "orthographic");
    }
}

TEST(ProjectionReference, InverseMatchesGlm) {
    for (const Lens& l : kLenses) {
        const glm::mat4 view = glm::lookAtRH(glm::vec3(1, 2, 3), glm::vec3(-4, 0.5f, 7), glm::vec3(0, 1, 0));
        const glm::mat4 vp =
            glm::perspectiveRH_NO(glm::radians(l.fieldOfView), l.aspect, l.nearClip, l.farClip) * view;
        float inverse[16];
        // A false return ends the test before an unusable inverse is compared.
        ASSERT_TRUE(Matrix_Invert(glm::value_ptr(vp), inverse));
        // A large far to near ratio magnifies rounding in the inverse, so this tolerance is wider
        // than the affine one.
        ExpectNear(inverse, glm::inverse(vp), 2e-3f, "inverse");
        float affine[16];
        // lookAt gives a rotation and a translation, so its last row is (0, 0, 0, 1), as an affine
        // inverse requires.
        Matrix_InvertAffine(glm::value_ptr(view), affine);
        ExpectNear(affine, glm::inverse(view), 1e-5f, "affine inverse");
    }
}

TEST(ProjectionReference, SetNearFarRebuildsOnlyTheDepthRange) {
    float m[16];
    Matrix_Perspective(m, 50, 1.5f, 0.3f, 1000);
    // All 16 elements are compared, so a change to anything but the depth terms fails as well.
    Matrix_SetNearFar(m, 2, 40);
    ExpectNear(m, glm::perspectiveRH_NO(glm::radians(50.0f), 1.5f, 2.0f, 40.0f), 1e-5f,
               "perspective near/far");
    Matrix_Orthographic(m, -3, 3, -2, 2, 0.3f, 1000);
    // Here m[15] is 1, not 0, which takes the other branch of Matrix_SetNearFar.
    Matrix_SetNearFar(m, 2, 40);
    ExpectNear(m, glm::orthoRH_NO(-3.0f, 3.0f, -2.0f, 2.0f, 2.0f, 40.0f), 1e-6f, "orthographic near/far");
}

}  // namespace
}  // namespace orrery
