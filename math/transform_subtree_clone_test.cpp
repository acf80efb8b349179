// Cloning an entity tree of real transform components: the copy gets a
// transform tree of its own with the source's shape and poses.
#include <gtest/gtest.h>

#include <vector>

#include "math/transform_component.h"
#include "objects/entity_hierarchy.h"
#include "objects/instance_id_map.h"
#include "objects/object_factory.h"
#include "serialize/loader.h"
#include "serialize/object_cloning.h"

namespace orrery {
namespace {

class TransformSubtreeCloneTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        Loader_Reset();
        root_ = const_cast<ClassRecord*>(RootClassDescriptor_Get());
        savedRoot_ = *root_;
        savedEntity_ = *GameEntity_Class();
        savedTransform_ = *TransformComponent_Class();
        root_->descendantCount = 16;
        GameEntity_Class()->classIndex = 1;
        GameEntity_Class()->descendantCount = 1;
        GameEntity_Class()->factory = ObjectFactory_ForClass<GameEntity>;
        TransformComponent_Class()->classIndex = 5;
        TransformComponent_Class()->descendantCount = 1;
        TransformComponent_InstallHierarchyAccess();
        TagListTable_Create();
    }
    void TearDown() override {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            if (EngineObject* o = ResolveInstanceId(&*it))
                Object_Destroy(o);
        TagListTable_Destroy();
        EntityHierarchy = {};
        TransformClassRange = {0, 0};
        TransformParentEntity = nullptr;
        *TransformComponent_Class() = savedTransform_;
        *GameEntity_Class() = savedEntity_;
        *root_ = savedRoot_;
        IdentityTables_Shutdown();
        Loader_Reset();
    }
    template <class T>
    T* Make() {
        auto* o = static_cast<T*>(ObjectFactory_ForClass<T>(58, 0));
        Object_RegisterNewInstance(o);
        made_.push_back(o->instanceId);
        return o;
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

    std::vector<int32_t> made_;
    ClassRecord* root_ = nullptr;
    ClassRecord savedRoot_{}, savedEntity_{}, savedTransform_{};
};

TEST_F(TransformSubtreeCloneTest, CopyOfAChildSubtreeBecomesATreeOfItsOwn) {
    // world root (0) -> a (1) -> b (2), a -> c (3); the copy is of a's subtree.
    TransformTree* source = TransformTree_Create(4, 58);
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

    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
        if (EngineObject* o = ResolveInstanceId(&*it))
            Object_Destroy(o);
    made_.clear();
    TransformTree_Destroy(source);
}

}  // namespace
}  // namespace orrery
