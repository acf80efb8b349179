// Cloning an entity tree of real transform components: the copy gets a
// transform tree of its own with the source's shape and poses.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "math/transform_change_service.h"
#include "math/transform_component.h"
#include "math/transform_ops.h"
#include "serialize/cloning/clone_test_support.h"
#include "math/math_module.h"

namespace orrery {
namespace {

class TransformSubtreeCloneTest : public testing::CloneWorldTest {
protected:
    void SetUp() override {
        CloneWorldTest::SetUp();
        savedTransform_ = *TransformComponent_Class();
        TransformComponent_Class()->classIndex = 5;
        TransformComponent_Class()->descendantCount = 1;
        Math_Install();
    }
    void TearDown() override {
        CloneWorldTest::TearDown();  // the objects go before the tree they are bound to
        Math_Uninstall();
        TransformTree_Destroy(source_);
        TransformTree_Destroy(other_);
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
        for (TransformComponent* child : t->children) RememberTree(child->owner);
    }

    // world root (0) at x 1 -> a (1) at x 2 -> b (2) at x 3, a -> c (3) at
    // x 4, in the tree source_; returns a.
    GameEntity* SourceTree() {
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
        return a;
    }
    static Float4 World(TransformComponent* t) {
        Float4 position;
        TransformTree_WorldPosition(t->transform, &position);
        return position;
    }

    ClassRecord savedTransform_{};
    TransformTree* source_ = nullptr;
    TransformTree* other_ = nullptr;  // a destination tree, freed after the objects
};

TEST_F(TransformSubtreeCloneTest, CopyOfAChildSubtreeBecomesATreeOfItsOwn) {
    GameEntity* a = SourceTree();
    TransformTree* source = source_;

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

TEST_F(TransformSubtreeCloneTest, CopyUnderAParentTakesNodesInTheParentsTree) {
    GameEntity* a = SourceTree();
    // Destination: p0 (0) at x 10 -> p1 (1) at y 5.
    TransformTree* tree = other_ = TransformTree_Create(2, 58);
    tree->parentIndices[1] = 0;
    tree->subtreeSizes[0] = 2;
    tree->nextInOrder[0] = 1;
    tree->localTransforms[0].position = Float4{10, 0, 0, 0};
    tree->localTransforms[1].position = Float4{0, 5, 0, 0};
    TransformComponent* p0 = GameEntity_TransformComponent(Entity(tree, 0, nullptr));
    TransformComponent* p1 = GameEntity_TransformComponent(Entity(tree, 1, p0));

    auto* first = static_cast<GameEntity*>(ObjectGraph_InstantiateInParent(a, p1, false));
    ASSERT_NE(first, nullptr);
    RememberTree(first);
    TransformComponent* root = GameEntity_TransformComponent(first);
    EXPECT_EQ(root->parent, p1);
    EXPECT_EQ(root->ownedTree, nullptr);
    ASSERT_EQ(root->transform.tree, tree);
    EXPECT_EQ(root->transform.index, 2u);
    ASSERT_EQ(root->children.count, 2u);
    EXPECT_EQ(tree->nodeCount, 5u);
    const int32_t parents[] = {-1, 0, 1, 2, 2};
    const uint32_t sizes[] = {5, 4, 3, 1, 1};
    const int32_t order[] = {1, 2, 3, 4, -1};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(tree->parentIndices[i], parents[i]) << i;
        EXPECT_EQ(tree->subtreeSizes[i], sizes[i]) << i;
        EXPECT_EQ(tree->nextInOrder[i], order[i]) << i;
    }
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(root->children[i]->transform.tree, tree);
        EXPECT_EQ(root->children[i]->transform.index, i + 3);
        EXPECT_EQ(TransformComponent_AtNode(tree, i + 3), root->children[i]);
    }
    // Local values are kept: a's x 2 under p1, then b's x 3 below it.
    EXPECT_EQ(World(root).x, 12.0f);
    EXPECT_EQ(World(root).y, 5.0f);
    EXPECT_EQ(World(root->children[0]).x, 15.0f);
    // Pose operations now reach the copy.
    const float position[4] = {1, 1, 1, 0};
    const float rotation[4] = {0, 0, 0, 1};
    ObjectGraph_SetPose(first, position, rotation, true);
    EXPECT_NEAR(World(root).x, 1.0f, 1e-5f);
    EXPECT_NEAR(World(root).z, 1.0f, 1e-5f);

    // A second copy under p0 keeps the source's world place, grows the tree
    // and joins the order after p0's last descendant; the first copy's
    // handles still answer.
    auto* second = static_cast<GameEntity*>(ObjectGraph_InstantiateInParent(a, p0, true));
    ASSERT_NE(second, nullptr);
    RememberTree(second);
    TransformComponent* secondRoot = GameEntity_TransformComponent(second);
    ASSERT_EQ(secondRoot->transform.tree, tree);
    EXPECT_EQ(secondRoot->transform.index, 5u);
    EXPECT_EQ(tree->nodeCount, 8u);
    EXPECT_EQ(tree->parentIndices[5], 0);
    EXPECT_EQ(tree->nextInOrder[4], 5);
    EXPECT_EQ(tree->nextInOrder[7], -1);
    EXPECT_EQ(tree->subtreeSizes[0], 8u);
    EXPECT_EQ(tree->subtreeSizes[1], 4u);
    EXPECT_NEAR(World(secondRoot).x, 3.0f, 1e-5f);
    EXPECT_NEAR(World(root).x, 1.0f, 1e-5f);
    // The source tree is untouched.
    EXPECT_EQ(source_->nodeCount, 4u);
    EXPECT_EQ(source_->subtreeSizes[0], 4u);
}

// The nodes a re-parented subtree leaves drop out of the old tree at once:
// its sizes and depth-first order no longer count them.
TEST_F(TransformSubtreeCloneTest, ReparentingReleasesTheNodesFromTheOldTree) {
    GameEntity* a = SourceTree();
    TransformComponent* world = GameEntity_TransformComponent(a)->parent;
    TransformComponent* c = GameEntity_TransformComponent(a)->children[1];
    auto order = [](const TransformTree* tree) {
        std::vector<int32_t> nodes;
        for (int32_t n = 0; n >= 0 && nodes.size() < 16; n = tree->nextInOrder[n]) nodes.push_back(n);
        return nodes;
    };

    // Within one tree: c (node 3) moves from a to the world root.
    TransformOps_SetParent(c, world, kTransformParentKeepLocal);
    ASSERT_EQ(c->transform.tree, source_);
    EXPECT_EQ(c->transform.index, 4u);
    EXPECT_EQ(source_->subtreeSizes[0], 4u);
    EXPECT_EQ(source_->subtreeSizes[1], 2u);  // a and b
    EXPECT_EQ(order(source_), (std::vector<int32_t>{0, 1, 2, 4}));
    EXPECT_EQ(World(c).x, 5.0f);  // world's 1 + c's own 4

    // Out of the tree: a and b become a tree of their own.
    TransformComponent* aTransform = GameEntity_TransformComponent(a);
    TransformOps_SetParent(aTransform, nullptr, kTransformParentKeepLocal);
    ASSERT_NE(aTransform->transform.tree, source_);
    EXPECT_EQ(source_->subtreeSizes[0], 2u);  // the world root and c
    EXPECT_EQ(order(source_), (std::vector<int32_t>{0, 4}));
    EXPECT_EQ(aTransform->transform.tree->subtreeSizes[0], 2u);
}

TEST_F(TransformSubtreeCloneTest, DestroyingTheOwningRootUnbindsWhatStillUsesItsTree) {
    GameEntity* a = SourceTree();
    auto* copy = static_cast<GameEntity*>(ObjectGraph_Instantiate(a));
    ASSERT_NE(copy, nullptr);
    RememberTree(copy);
    TransformComponent* root = GameEntity_TransformComponent(copy);
    TransformTree* tree = root->ownedTree;
    ASSERT_NE(tree, nullptr);
    // A further copy placed inside the owned tree uses it too.
    auto* inner = static_cast<GameEntity*>(ObjectGraph_InstantiateInParent(a, root->children[0], false));
    ASSERT_NE(inner, nullptr);
    RememberTree(inner);
    std::vector<TransformComponent*> users{root->children[0], root->children[1],
                                           GameEntity_TransformComponent(inner)};
    for (TransformComponent* t : GameEntity_TransformComponent(inner)->children) users.push_back(t);
    for (TransformComponent* t : users) ASSERT_EQ(t->transform.tree, tree);
    const LabeledArray<TransformTree*>& queued = TransformChangeService_Get()->queued;
    ASSERT_NE(std::find(queued.begin(), queued.end(), tree), queued.end());

    Object_Destroy(root);
    for (TransformComponent* t : users) {
        EXPECT_EQ(t->transform.tree, nullptr);
        float position[3] = {7, 7, 7};
        g_entityHierarchy->worldPosition(t, position);  // no tree left to read
        EXPECT_EQ(position[0], 0.0f);
    }
    EXPECT_EQ(std::find(queued.begin(), queued.end(), tree), queued.end());
    EXPECT_EQ(TransformChangeService_Get()->pendingHierarchies, queued.count);
}

}  // namespace
}  // namespace orrery
