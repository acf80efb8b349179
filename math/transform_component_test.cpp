#include "math/transform_component.h"

#include <gtest/gtest.h>

#include "objects/game_entity.h"

namespace orrery {
namespace {

class TransformActivityTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = *TransformComponent_Class();
        TransformComponent_Class()->classIndex = 9;
        TransformComponent_Class()->descendantCount = 1;
        TransformComponent_InstallHierarchyAccess();
    }
    void TearDown() override {
        *TransformComponent_Class() = saved_;
        TransformClassRange = {0, 0};
        TransformParentEntity = nullptr;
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

}  // namespace
}  // namespace orrery
