#include "math/transform_component.h"

#include <gtest/gtest.h>

#include "objects/entities/entity_hierarchy.h"
#include "objects/entities/game_entity.h"
#include "math/math_module.h"

namespace orrery {
namespace {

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
    float position[3] = {1, 1, 1};
    g_entityHierarchy->worldPosition(&childTransform, position);  // not in a tree yet: the origin
    EXPECT_EQ(position[0], 0.0f);
    g_entityHierarchy->setInterestBit(&childTransform, 3, true);  // no tree: nothing to mark
}

}  // namespace
}  // namespace orrery
