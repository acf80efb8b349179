/*
 * Checks that entity activity and the object model's hierarchy walks follow the parent links of
 * transform components, and that a local point maps through a node's world matrix. The activity
 * and walk tests run in a fixture that installs the math module around each of them. The point
 * test builds a bare two-node tree and needs no component.
 */
#include "math/transform_component.h"

#include <gtest/gtest.h>

#include "objects/entities/entity_hierarchy.h"
#include "objects/entities/game_entity.h"
#include "math/math_module.h"

namespace orrery {
namespace {

// The class record is shared state, so the fixture copies it before changing it and writes the
// copy back at the end; otherwise the test's class index would leak into later tests.
class TransformActivityTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = *TransformComponent_Class();
        TransformComponent_Class()->classIndex = 9;
        TransformComponent_Class()->descendantCount = 1;
        Math_Install();
    }
    void TearDown() override {
        Math_Uninstall();
        *TransformComponent_Class() = saved_;
    }
    ClassRecord saved_{};
};

TEST_F(TransformActivityTest, ChildOfInactiveParentIsInactive) {
    GameEntity parent(310), child(310);
    TransformComponent parentTransform(310), childTransform(310);
    GameEntity_AddComponent(&parent, &parentTransform);
    GameEntity_AddComponent(&child, &childTransform);
    TransformComponent_SetParent(&childTransform, &parentTransform);
    EXPECT_EQ(parentTransform.children.count, 1u);

    parent.activeSelf = 0;
    // activeSelf is written directly, so both caches are reset by hand; an answer kept from
    // earlier would hide the change.
    parent.activeCache = kActiveCacheUnknown;
    child.activeCache = kActiveCacheUnknown;
    EXPECT_FALSE(GameEntity_IsActiveCached(&child));
    EXPECT_FALSE(GameEntity_IsActiveUncached(&child));

    TransformComponent_SetParent(&childTransform, nullptr);
    EXPECT_EQ(parentTransform.children.count, 0u);
    child.activeCache = kActiveCacheUnknown;
    EXPECT_TRUE(GameEntity_IsActiveCached(&child));
}

TEST_F(TransformActivityTest, HierarchyWalksGoThroughTransforms) {
    GameEntity root(310), child(310);
    TransformComponent rootTransform(310), childTransform(310);
    GameEntity_AddComponent(&root, &rootTransform);
    GameEntity_AddComponent(&child, &childTransform);
    TransformComponent_SetParent(&childTransform, &rootTransform);
    ASSERT_EQ(g_entityHierarchy->childCount(&rootTransform), 1u);
    EXPECT_EQ(g_entityHierarchy->childAt(&rootTransform, 0), &childTransform);
    EXPECT_EQ(Entity_ParentTransform(&child), &rootTransform);
    EXPECT_EQ(Entity_FindComponentUpward(&child, TransformClassRange), &childTransform);
    // Starting at 1 shows that the call writes the origin and does not just leave the array alone.
    float position[3] = {1, 1, 1};
    g_entityHierarchy->worldPosition(&childTransform, position);  // not in a tree yet: the origin
    EXPECT_EQ(position[0], 0.0f);
    g_entityHierarchy->setInterestBit(&childTransform, 3, true);  // no tree: nothing to mark
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST(TransformComponentPoint, MapsALocalPointThroughTheNodesWorldMatrix) {
    TransformTree* tree = TransformTree_Create(2, 58);
    // The tree is linked by hand: node 1 hangs under node 0, and a subtree size counts the node
    // itself, hence 2.
    tree->parentIndices[1] = 0;
    tree->subtreeSizes[0] = 2;
    tree->nextInOrder[0] = 1;
    tree->localTransforms[0].position = {1, 0, 0, 0};
    tree->localTransforms[0].scale = {2, 2, 2, 0};
    // A quarter turn about z: local x becomes world y.
    tree->localTransforms[1].rotation = {0, 0, 0.70710678f, 0.70710678f};
    tree->localTransforms[1].position = {0, 2, 0, 0};
    const TransformHandle child{tree, 1};
    const Vector3f local{1, 0, 3};
    Vector3f world{};
    EXPECT_EQ(TransformComponent_TransformPoint(&world, &child, &local), &world);
    // Traced: (1, 0, 3) turns to (0, 1, 3), the child's offset makes it (0, 3, 3), the parent's
    // scale (0, 6, 6) and its offset (1, 6, 6).
    EXPECT_NEAR(world.x, 1.0f, 1e-5f);  // parent offset; child's x turned onto y and scaled
    EXPECT_NEAR(world.y, 4.0f + 2.0f, 1e-5f);
    EXPECT_NEAR(world.z, 6.0f, 1e-5f);

    // world still holds (1, 6, 6), so reading z as 3 proves that the point was copied through.
    const TransformHandle unbound{};
    TransformComponent_TransformPoint(&world, &unbound, &local);
    EXPECT_EQ(world.x, 1.0f);
    EXPECT_EQ(world.z, 3.0f);
    TransformTree_Destroy(tree);
}

}  // namespace
}  // namespace orrery
