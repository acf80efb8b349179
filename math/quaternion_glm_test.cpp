// The engine's rotation routines against an independent quaternion library
// over random unit and non-unit quaternions.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <random>
#include <vector>

#include "core/numeric/numeric_conversions.h"
#include "math/transform_tree.h"

namespace orrery {
namespace {

// glm's quaternion constructor takes w first.
glm::quat ToGlm(const Quaternionf& q) { return glm::quat(q.w, q.x, q.y, q.z); }

std::vector<Quaternionf> RandomQuaternions() {
    std::mt19937 rng(57);
    std::uniform_real_distribution<float> component(-2.0f, 2.0f);
    std::vector<Quaternionf> out;
    for (int i = 0; i < 200; ++i) {
        Quaternionf q{component(rng), component(rng), component(rng), component(rng)};
        if (i % 2 == 0) Quaternion_Normalize(&q, &q);  // half unit, half not
        out.push_back(q);
    }
    return out;
}

TEST(QuaternionAgainstGlm, RotateNormalizeAndCompose) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
    const std::vector<Quaternionf> table = RandomQuaternions();
    for (size_t i = 0; i < table.size(); ++i) {
        const Quaternionf& q = table[i];
        const glm::quat g = ToGlm(q);

        Quaternionf n{};
        Quaternion_Normalize(&n, &q);
        const glm::quat gn = glm::normalize(g);
        EXPECT_NEAR(n.x, gn.x, 1e-6f);
        EXPECT_NEAR(n.y, gn.y, 1e-6f);
        EXPECT_NEAR(n.z, gn.z, 1e-6f);
        EXPECT_NEAR(n.w, gn.w, 1e-6f);

        // glm rotates by the unit quaternion; ours uses the rows as given, so
        // compare on unit quaternions only.
        const Vector3f v{coordinate(rng), coordinate(rng), coordinate(rng)};
        Vector3f rotated{};
        Quaternion_RotateVector(&rotated, &n, &v);
        const glm::vec3 gr = gn * glm::vec3(v.x, v.y, v.z);
        EXPECT_NEAR(rotated.x, gr.x, 1e-4f);
        EXPECT_NEAR(rotated.y, gr.y, 1e-4f);
        EXPECT_NEAR(rotated.z, gr.z, 1e-4f);

        // A parent with unit scale composes by the plain Hamilton product.
        const Quaternionf& p = table[(i + 1) % table.size()];
        std::vector<LocalTransform> locals(2, LocalTransform{{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 0}});
        locals[0].rotation = {p.x, p.y, p.z, p.w};
        locals[1].rotation = {q.x, q.y, q.z, q.w};
        int32_t parents[2] = {-1, 0};
        TransformTree tree{};
        tree.localTransforms = locals.data();
        tree.parentIndices = parents;
        TransformTree* holder = &tree;
        const uint32_t child = 1;
        Quaternionf world{};
        TransformTree_WorldRotation2(&world, &child, &holder);
        const glm::quat gw = glm::normalize(ToGlm(p) * g);
        EXPECT_NEAR(world.x, gw.x, 1e-5f);
        EXPECT_NEAR(world.y, gw.y, 1e-5f);
        EXPECT_NEAR(world.z, gw.z, 1e-5f);
        EXPECT_NEAR(world.w, gw.w, 1e-5f);
    }
}

}  // namespace
}  // namespace orrery
