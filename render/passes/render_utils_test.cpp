#include "render/passes/render_utils.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <random>

#include "core/numeric_conversions.h"
#include "services/global_settings.h"

namespace orrery {
namespace {

// Against GLM's column-major mat4, element by element on random inputs.
TEST(RenderUtils, MatrixProductAndTransformsAgreeWithGlm) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> value(-4.0f, 4.0f);
    for (int round = 0; round < 200; ++round) {
        glm::mat4 a, b;
        for (int i = 0; i < 16; ++i) {
            glm::value_ptr(a)[i] = value(random);
            glm::value_ptr(b)[i] = value(random);
        }
        float product[16];
        Matrix4_Multiply(glm::value_ptr(a), glm::value_ptr(b), product);
        const glm::mat4 expected = a * b;
        for (int i = 0; i < 16; ++i) ASSERT_NEAR(product[i], glm::value_ptr(expected)[i], 1e-4f) << i;

        const glm::vec4 v(value(random), value(random), value(random), value(random));
        float out[4];
        Matrix4_TransformVector4(glm::value_ptr(a), glm::value_ptr(v), out);
        const glm::vec4 av = a * v;
        for (int i = 0; i < 4; ++i) ASSERT_NEAR(out[i], av[i], 1e-4f);

        const glm::vec4 p = a * glm::vec4(v.x, v.y, v.z, 1.0f);
        float point[3];
        ASSERT_EQ(Matrix4_TransformPoint(glm::value_ptr(a), v.x, v.y, v.z, point),
                  std::fabs(p.w) > kTransformPointMinW);
        if (std::fabs(p.w) > 1e-3f) {
            for (int i = 0; i < 3; ++i) {
                ASSERT_NEAR(point[i], p[i] / p.w, 1e-2f * std::fabs(p[i] / p.w) + 1e-3f);
            }
        }
    }
}

TEST(RenderUtils, APointAtInfinityIsZeroAndFalse) {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};  // w = 0 for every point
    float p[3] = {7, 7, 7};
    EXPECT_FALSE(Matrix4_TransformPoint(m, 1, 2, 3, p));
    EXPECT_EQ(p[0] + p[1] + p[2], 0.0f);
    m[15] = 2;
    EXPECT_TRUE(Matrix4_TransformPoint(m, 1, 2, 3, p));
    EXPECT_EQ(p[2], 1.5f);
}

TEST(RenderUtils, ColoursFollowTheProjectColourSpace) {
    GlobalSettingsObject* previous = GlobalSettings_Get();
    GlobalSettingsObject settings;
    GlobalSettings_Install(&settings);
    const float in[4] = {0.5f, 0.25f, 1.0f, 0.5f};
    float out[4];
    settings.colorSpace = 0;
    Color_ToActiveSpace(in, out);
    EXPECT_EQ(std::vector<float>(out, out + 4), std::vector<float>(in, in + 4));
    settings.colorSpace = kColorSpaceLinear;
    Color_ToActiveSpace(in, out);
    EXPECT_FLOAT_EQ(out[0], Srgb_ToLinear(0.5f));
    EXPECT_FLOAT_EQ(out[1], Srgb_ToLinear(0.25f));
    EXPECT_EQ(out[3], 0.5f);
    GlobalSettings_Install(previous);
}

TEST(RenderUtils, InsertRangeMovesTheTailUp) {
    LabeledArray<uint32_t> a;
    LabeledArray_Init(a, 1);
    const uint32_t first[] = {1, 2, 3};
    const uint32_t more[] = {8, 9};
    LabeledArray_InsertRange(a, 0, first, first + 3);
    LabeledArray_InsertRange(a, 1, more, more + 2);
    LabeledArray_InsertRange(a, 99, more, more + 1);  // past the end: appended
    EXPECT_EQ(std::vector<uint32_t>(a.begin(), a.end()), (std::vector<uint32_t>{1, 8, 9, 2, 3, 8}));
    LabeledArray_FreeAndReset(a);
    float box[6] = {0, 0, 0, 1, 1, 1};
    Box_Grow(box, 0.5f);
    EXPECT_EQ(box[0], -0.5f);
    EXPECT_EQ(box[5], 1.5f);
}

}  // namespace
}  // namespace orrery
