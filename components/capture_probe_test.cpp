/*
 * Checks the blend order with probes placed on the x axis, and the defaults of a fresh probe. The
 * centres depend on finding a transform on each owner, so the fixture numbers the transform class
 * and installs the math module before the test, then resets that shared state.
 */
#include "components/capture_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "math/transform_component.h"
#include "math/math_module.h"

namespace orrery {
namespace {

// A probe whose owner stands at a position (a one-node transform tree).
struct PlacedProbe {
    explicit PlacedProbe(float x) : entity(310), transform(310), probe(310) {
        local.position = {x, 0, 0, 0};
        local.rotation = {0, 0, 0, 1};
        local.scale = {1, 1, 1, 0};
        // The tree points at local and parent inside this same object, so a PlacedProbe has to
        // stay where it was built while its tree is in use.
        tree.localTransforms = &local;
        tree.parentIndices = &parent;
        transform.transform = {&tree, 0};
        GameEntity_AddComponent(&entity, &transform);
        GameEntity_AddComponent(&entity, &probe);
    }
    LocalTransform local{};
    // -1 makes the single node a root, so its world position is its local one.
    int32_t parent = -1;
    TransformTree tree{};
    GameEntity entity;
    TransformComponent transform;
    CaptureProbe probe;
};

class CaptureProbeBlendOrder : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the numbering below, because the record outlives the fixture and TearDown
        // puts it back.
        saved = *TransformComponent_Class();
        TransformComponent_Class()->classIndex = 9;
        TransformComponent_Class()->descendantCount = 1;
        Math_Install();
    }
    void TearDown() override {
        *TransformComponent_Class() = saved;
        TransformClassRange = {0, 0};
        TransformParentEntity = nullptr;
    }
    ClassRecord saved{};
};

TEST_F(CaptureProbeBlendOrder, ImportanceThenWeightThenDistance) {
    PlacedProbe near(1.0f), far(5.0f);
    const float q[3] = {0, 0, 0};
    near.probe.importance = 1;
    far.probe.importance = 2;
    // Importance 2 wins although this probe has the smaller weight and the farther centre.
    EXPECT_TRUE(CaptureProbe_BlendOrderLess(q, {&far.probe, 0.1f, 0}, {&near.probe, 0.9f, 0}));
    EXPECT_FALSE(CaptureProbe_BlendOrderLess(q, {&near.probe, 0.9f, 0}, {&far.probe, 0.1f, 0}));

    far.probe.importance = 1;
    // With importance equal, the squared weight gap of 0.16 is far over the tolerance, so 0.9
    // leads despite its centre at 5 against 1.
    EXPECT_TRUE(CaptureProbe_BlendOrderLess(q, {&far.probe, 0.9f, 0}, {&near.probe, 0.5f, 0}));
    EXPECT_FALSE(CaptureProbe_BlendOrderLess(q, {&near.probe, 0.5f, 0}, {&far.probe, 0.9f, 0}));

    // Equal importance and weight: the nearer centre, owner position + boxOffset.
    EXPECT_TRUE(CaptureProbe_BlendOrderLess(q, {&near.probe, 0.5f, 0}, {&far.probe, 0.5f, 0}));
    far.probe.boxOffset[0] = -4.5f;  // centre at 0.5, nearer than 1
    EXPECT_TRUE(CaptureProbe_BlendOrderLess(q, {&far.probe, 0.5f, 0}, {&near.probe, 0.5f, 0}));
    // Weights closer than the tolerance count as equal.
    EXPECT_TRUE(CaptureProbe_BlendOrderLess(q, {&far.probe, 0.5f, 0}, {&near.probe, 0.501f, 0}));
    // Equal distance: neither first.
    far.probe.boxOffset[0] = -4.0f;
    // Both centres lie at x = 1 (5 - 4 and 1 + 0). The strict comparison is false both ways, which
    // is how std::sort recognises equal elements.
    EXPECT_FALSE(CaptureProbe_BlendOrderLess(q, {&far.probe, 0.5f, 0}, {&near.probe, 0.5f, 0}));
    EXPECT_FALSE(CaptureProbe_BlendOrderLess(q, {&near.probe, 0.5f, 0}, {&far.probe, 0.5f, 0}));

    // Importance is signed: -1 with full weight still sorts after 0 with no weight.
    near.probe.importance = -1;
    far.probe.importance = 0;
    std::vector<CaptureProbeCandidate> list = {{&near.probe, 1.0f, 0}, {&far.probe, 0.0f, 0}};
    std::sort(list.begin(), list.end(), [&](const CaptureProbeCandidate& a, const CaptureProbeCandidate& b) {
        return CaptureProbe_BlendOrderLess(q, a, b);
    });
    EXPECT_EQ(list[0].probe, &far.probe);
}

TEST(CaptureProbeDefaults, StoredDefaults) {
    CaptureProbe probe(310);
    EXPECT_EQ(probe.intA, 128);
    EXPECT_EQ(probe.cullingMask, 0xFFFFFFFFu);
    EXPECT_EQ(probe.importance, 1);
    // 49 / 255, and below it 121 / 255.
    EXPECT_FLOAT_EQ(probe.backgroundColor[0], 0.19215687f);
    EXPECT_FLOAT_EQ(probe.backgroundColor[2], 0.4745098f);
    EXPECT_EQ(probe.nearClip, 0.3f);
    EXPECT_TRUE(probe.flagA && probe.flagD && !probe.flagB && !probe.flagC);
    EXPECT_EQ(probe.runtimeValue, -1);
}

}  // namespace
}  // namespace orrery
