/*
 * Checks both bounds functions against hand-computed boxes, and a component lookup by class range.
 * The point tests cover the identity path, the empty input and the grouped loop with its tail. The
 * later tests build small entities by hand and set global class ranges, which they put back or
 * clear before ending so that other tests do not see them.
 */
#include "math/bounds.h"

#include <gtest/gtest.h>

#include <vector>

#include "math/geometry_constants.h"

namespace orrery {
namespace {

const Matrix4x4f kIdentity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

TEST(BoundsFromPoints, OnePointWithIdentityGivesThePointAndZeroExtent) {
    const Vector3f p{1.5f, -2.0f, 3.25f};
    AABB box{};
    EXPECT_EQ(Bounds_FromPoints(&box, kIdentity, &p, 1), &box);
    EXPECT_EQ(box.center.x, p.x);
    EXPECT_EQ(box.center.y, p.y);
    EXPECT_EQ(box.center.z, p.z);
    EXPECT_EQ(box.extent.x, 0.0f);
    EXPECT_EQ(box.extent.y, 0.0f);
    EXPECT_EQ(box.extent.z, 0.0f);
}

TEST(BoundsFromPoints, NoPointsGiveFallbackCentreAndSentinelExtent) {
    const Vector3f p{1, 2, 3};
    // Covers both halves of the guard: a valid pointer with count 0, and a null pointer with count
    // 5.
    for (uint32_t count : {0u, 5u}) {
        AABB box{};
        Bounds_FromPoints(&box, kIdentity, count == 0 ? &p : nullptr, count);
        EXPECT_EQ(box.center.x, fallbackVector.x);
        EXPECT_EQ(box.center.z, fallbackVector.z);
        EXPECT_EQ(box.extent.x, emptyBoxSentinel.x);
        EXPECT_EQ(box.extent.y, emptyBoxSentinel.y);
    }
}

TEST(BoundsFromPoints, TransformedPointsIncludingTheRemainderAfterGroupsOfFour) {
    // Scale x by 2, translate by (10, 20, 30); seven points exercise the
    // groups of four and the tail.
    const Matrix4x4f m{{2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}};
    // The last three points form the tail, and each holds an extreme: lowest x, lowest y and
    // highest z. Losing the tail would therefore change the box on every axis.
    std::vector<Vector3f> pts = {{0, 0, 0},  {1, 0, 0},  {0, 1, 0}, {0, 0, 1},
                                 {-1, 0, 0}, {0, -3, 0}, {0, 0, 5}};
    AABB box{};
    Bounds_FromPoints(&box, m, pts.data(), static_cast<uint32_t>(pts.size()));
    // x spans 10 - 2 to 10 + 2, y spans 20 - 3 to 20 + 1, and z spans 30 to 35, which gives
    // centres 10, 19 and 32.5.
    EXPECT_FLOAT_EQ(box.center.x, 10.0f);
    EXPECT_FLOAT_EQ(box.extent.x, 2.0f);
    EXPECT_FLOAT_EQ(box.center.y, 19.0f);
    EXPECT_FLOAT_EQ(box.extent.y, 2.0f);
    EXPECT_FLOAT_EQ(box.center.z, 32.5f);
    EXPECT_FLOAT_EQ(box.extent.z, 2.5f);
}

}  // namespace
}  // namespace orrery

#include "math/transform_component.h"
#include "math/transform_test_support.h"

namespace orrery {
namespace {

TEST(RendererLocalBounds, BoundsInTheSpaceOfTheRenderersTransform) {
    testing::SingleNodeTree node(10, 0, 0);
    GameEntity entity(40);
    TransformComponent transform(40);
    transform.transform = {&node.tree, 0};
    Component renderer(40);
    renderer.owner = &entity;
    // The range is global, so the old value is kept and restored on the last line. The checks
    // between are EXPECTs, which do not return early.
    const ClassIndexRange previous = TransformClassRange;
    TransformClassRange = {100, 1};
    // Class index 100 falls in the one-entry range set above, which is how the owner's transform
    // is found.
    LabeledArray_PushBack(entity.components, ComponentEntry{100, &transform});

    RendererBoundsRecord record{&renderer, AABB{{0, 0, 0}, {1, 2, 3}},
                                Matrix4x4f{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 12, 0, 0, 1}}};
    AABB out{};
    EXPECT_TRUE(Renderer_LocalBoundsInTransformSpace(&record, &out));
    EXPECT_FLOAT_EQ(out.center.x, 2.0f);
    EXPECT_FLOAT_EQ(out.extent.y, 2.0f);
    EXPECT_FLOAT_EQ(out.extent.z, 3.0f);

    // An extent equal to fallbackVector marks bounds as never computed, so the call must fail
    // although the entity and transform are still valid.
    record.localBounds.extent = fallbackVector;
    EXPECT_FALSE(Renderer_LocalBoundsInTransformSpace(&record, &out));
    EXPECT_EQ(out.center.z, fallbackVector.z);
    EXPECT_EQ(out.extent.z, fallbackVector.z);
    EXPECT_FALSE(Renderer_LocalBoundsInTransformSpace(nullptr, &out));
    TransformClassRange = previous;
}

TEST(FixedRangeLookup, FirstComponentInTheRange) {
    GameEntity entity(40);
    Component a(40), b(40), c(40);
    LabeledArray_PushBack(entity.components, ComponentEntry{3, &a});
    LabeledArray_PushBack(entity.components, ComponentEntry{8, &b});
    LabeledArray_PushBack(entity.components, ComponentEntry{7, &c});
    // The range starts at 7 and covers two indices, 7 and 8. Entries are searched in insertion
    // order, so b (8) wins over c (7), which was added later.
    g_fixedComponentClassRange = {7, 2};
    EXPECT_EQ(GameEntity_FindComponentOfFixedRange(&entity), &b);
    // Indices 20 to 24 match none of the entries.
    g_fixedComponentClassRange = {20, 5};
    EXPECT_EQ(GameEntity_FindComponentOfFixedRange(&entity), nullptr);
    g_fixedComponentClassRange = {0, 0};
}

}  // namespace
}  // namespace orrery
