// Cloning an entity tree of real transform components: the copy gets a
// transform tree of its own with the source's shape and poses.
#include <gtest/gtest.h>

#include <vector>

#include "math/transform_component.h"
#include "serialize/clone_test_support.h"

namespace orrery {
namespace {

class TransformSubtreeCloneTest : public testing::CloneWorldTest {
protected:
    void SetUp() override {
        CloneWorldTest::SetUp();
        savedTransform_ = *TransformComponent_Class();
        TransformComponent_Class()->classIndex = 5;
        TransformComponent_Class()->descendantCount = 1;
        TransformComponent_InstallHierarchyAccess();
    }
    void TearDown() override {
        CloneWorldTest::TearDown();  // the objects go before the tree they are bound to
        TransformTree_Destroy(source_);
        *TransformComponent_Class() = savedTransform_;
    }
    // An entity whose transform is node `index` of `tree`, under `parent`.
    GameEntity* Entity(TransformTree* tree, uint32_t index, TransformComponent* parent) {
        GameEntity* e = Make<GameEntity>();
        auto* t = Make<TransformComponent>();
        GameEntity_AddComponent(e, t);
        TransformComponent_BindNode(t, TransformHandle{tree, index});
        TransformComponent_SetParent(t, parent);
        return e;
    }
    void RememberTree(GameEntity* e) {
        made_.push_back(e->instanceId);
        TransformComponent* t = GameEntity_TransformComponent(e);
        made_.push_back(t->instanceId);
        for (TransformComponent* child : t->children)
            RememberTree(child->owner);
    }

    ClassRecord savedTransform_{};
    TransformTree* source_ = nullptr;
};

TEST_F(TransformSubtreeCloneTest, CopyOfAChildSubtreeBecomesATreeOfItsOwn) {
    // world root (0) -> a (1) -> b (2), a -> c (3); the copy is of a's subtree.
    TransformTree* source = source_ = TransformTree_Create(4, 58);
    const int32_t parents[] = {-1, 0, 1, 1};
    const uint32_t sizes[] = {4, 3, 1, 1};
    for (uint32_t i = 0; i < 4; ++i) {
        source->parentIndices[i] = parents[i];
        source->subtreeSizes[i] = sizes[i];
        source->nextInOrder[i] = i + 1 < 4 ? static_cast<int32_t>(i + 1) : -1;
        source->localTransforms[i].position = Float4{float(i + 1), 0, 0, 0};
    }
    GameEntity* world = Entity(source, 0, nullptr);
    GameEntity* a = Entity(source, 1, GameEntity_TransformComponent(world));
    Entity(source, 2, GameEntity_TransformComponent(a));
    Entity(source, 3, GameEntity_TransformComponent(a));

    auto* copy = static_cast<GameEntity*>(ObjectGraph_Instantiate(a));
    ASSERT_NE(copy, nullptr);
    RememberTree(copy);
    TransformComponent* root = GameEntity_TransformComponent(copy);
    ASSERT_NE(root->transform.tree, nullptr);
    TransformTree* tree = root->transform.tree;
    EXPECT_NE(tree, source);
    EXPECT_EQ(root->ownedTree, tree);
    EXPECT_EQ(root->transform.index, 0u);
    EXPECT_EQ(tree->subtreeSizes[0], 3u);
    ASSERT_EQ(root->children.count, 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        const TransformHandle child = root->children[i]->transform;
        EXPECT_EQ(child.tree, tree);
        EXPECT_EQ(child.index, i + 1);
        EXPECT_EQ(tree->parentIndices[child.index], 0);
        EXPECT_EQ(tree->localTransforms[child.index].position.x, float(i + 3));  // b then c
        EXPECT_EQ(TransformComponent_AtNode(tree, child.index), root->children[i]);
    }
    // The new root stands where the source stood in the world: 1 + 2.
    Float4 position;
    TransformTree_WorldPosition(root->transform, &position);
    EXPECT_EQ(position.x, 3.0f);
    // The source tree is untouched.
    EXPECT_EQ(source->subtreeSizes[0], 4u);
    EXPECT_EQ(TransformComponent_AtNode(source, 1), GameEntity_TransformComponent(a));
}

}  // namespace
}  // namespace orrery
