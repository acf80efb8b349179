#include "nodes/node_tree.h"

#include <gtest/gtest.h>

#include <vector>

namespace orrery {
namespace {

class NodeTreeTest : public ::testing::Test {
protected:
    void SetUp() override { NodeTree_Construct(&tree); }
    void TearDown() override { NodeTree_Destruct(&tree); }

    std::vector<TreeNodeHandle> AddChildren(TreeNodeHandle parent, int32_t count) {
        std::vector<TreeNodeHandle> handles(static_cast<size_t>(count));
        NodeError error;
        EXPECT_TRUE(NodeTree_AddChildren(&tree, parent, count, handles.data(), &error));
        return handles;
    }
    std::vector<TreeNodeHandle> Children(TreeNodeHandle node) {
        const auto children = NodeTree_Children(&tree, node);
        return {children.begin(), children.end()};
    }

    NodeTree tree;
};

TEST_F(NodeTreeTest, StartsWithTheRootAlone) {
    EXPECT_EQ(tree.root, (TreeNodeHandle{1, 1}));
    EXPECT_EQ(tree.nodeCount, 1);
    EXPECT_EQ(tree.nextIndex, 2);
    EXPECT_TRUE(NodeTree_IsValid(&tree, tree.root));
    EXPECT_EQ(NodeTree_Depth(&tree, tree.root), 0);
}

TEST_F(NodeTreeTest, HandlesOutsideTheTableOrOfAnotherGenerationAreInvalid) {
    const TreeNodeHandle child = AddChildren(tree.root, 1)[0];
    for (const TreeNodeHandle handle : {TreeNodeHandle_Null, TreeNodeHandle{0, 1}, TreeNodeHandle{-1, 1},
                                        TreeNodeHandle{INT32_MIN, 1}, TreeNodeHandle{3, 1},
                                        TreeNodeHandle{child.index, child.generation + 1}})
        EXPECT_FALSE(NodeTree_IsValid(&tree, handle)) << handle.index << "/" << handle.generation;
    NodeError error;
    EXPECT_FALSE(NodeTree_CheckNode(&tree, TreeNodeHandle_Null, &error));
    EXPECT_EQ(error.descriptor, &kNodeErrorNullNode);
    NodeError stale;
    EXPECT_FALSE(NodeTree_CheckNode(&tree, {child.index, 9}, &stale));
    EXPECT_EQ(stale.kind, NodeErrorKind::InvalidHandle);
    EXPECT_EQ(stale.values[0], child.index);
    EXPECT_EQ(stale.values[1], 9);
}

TEST_F(NodeTreeTest, ReleasedHandlesComeBackLastInFirstOutWithTheNextGeneration) {
    const std::vector<TreeNodeHandle> children = AddChildren(tree.root, 3);
    NodeError error;
    ASSERT_TRUE(NodeTree_ReleaseNode(&tree, children[0], &error));
    ASSERT_TRUE(NodeTree_ReleaseNode(&tree, children[2], &error));
    EXPECT_FALSE(NodeTree_IsValid(&tree, children[2]));
    TreeNodeHandle handle;
    ASSERT_TRUE(NodeTree_ReserveHandle(&tree, &handle));
    EXPECT_EQ(handle, (TreeNodeHandle{children[2].index, 2}));
    ASSERT_TRUE(NodeTree_ReserveHandle(&tree, &handle));
    EXPECT_EQ(handle, (TreeNodeHandle{children[0].index, 2}));
    ASSERT_TRUE(NodeTree_ReserveHandle(&tree, &handle));
    EXPECT_EQ(handle, (TreeNodeHandle{5, 1}));
    // A reserved handle names no node until it is created.
    EXPECT_FALSE(NodeTree_IsValid(&tree, handle));
}

TEST_F(NodeTreeTest, ReservationFailsWhenTheIndexSpaceIsUsedUp) {
    struct Case {
        int32_t nextIndex;
        int32_t freeCount;
        bool reserves;
    };
    for (const Case& c : {Case{2147483647, 0, false}, Case{2147483646, 0, true}, Case{2147483647, 1, true},
                          Case{0, 0, false}, Case{-5, 3, false}}) {
        NodeTree scratch;
        NodeTree_Construct(&scratch);
        scratch.nextIndex = c.nextIndex;
        for (int32_t i = 0; i < c.freeCount; ++i) LabeledArray_PushBack(scratch.freeList, TreeNodeHandle{7, 3});
        TreeNodeHandle handle{};
        EXPECT_EQ(NodeTree_ReserveHandle(&scratch, &handle), c.reserves) << c.nextIndex << " " << c.freeCount;
        NodeTree_Destruct(&scratch);
    }
}

TEST_F(NodeTreeTest, ChildListsMoveToTheHeapPastFourAndKeepTheirOrder) {
    const std::vector<TreeNodeHandle> children = AddChildren(tree.root, 6);
    EXPECT_EQ(Children(tree.root), children);
    const TreeNodeRecord* root = NodeTree_Find(&tree, tree.root);
    EXPECT_TRUE(ChildList_IsHeap(root->children));
    EXPECT_LT(root->children.slots[2].index, 0);
    EXPECT_GE(ChildList_Capacity(root->children), 6);
    NodeError error;
    for (const size_t i : {0u, 5u, 2u}) ASSERT_TRUE(NodeTree_ReleaseNode(&tree, children[i], &error));
    EXPECT_EQ(Children(tree.root), (std::vector<TreeNodeHandle>{children[1], children[3], children[4]}));
}

TEST_F(NodeTreeTest, InlineCountIsThePositionOfTheLastUsedSlot) {
    ChildList list{};
    EXPECT_EQ(ChildList_Count(list), 0);
    list.slots[1] = {5, 1};
    EXPECT_EQ(ChildList_Count(list), 2);
    list.slots[3] = {6, 1};
    EXPECT_EQ(ChildList_Count(list), 4);
    EXPECT_EQ(ChildList_Capacity(list), 4);
}

TEST_F(NodeTreeTest, ReleasingANodeReleasesItsSubtree) {
    const TreeNodeHandle a = AddChildren(tree.root, 1)[0];
    const std::vector<TreeNodeHandle> below = AddChildren(a, 2);
    const TreeNodeHandle deep = AddChildren(below[1], 1)[0];
    EXPECT_EQ(NodeTree_Depth(&tree, deep), 3);
    NodeError error;
    ASSERT_TRUE(NodeTree_ReleaseNode(&tree, a, &error));
    EXPECT_EQ(tree.nodeCount, 1);
    for (const TreeNodeHandle handle : {a, below[0], below[1], deep}) EXPECT_FALSE(NodeTree_IsValid(&tree, handle));
    EXPECT_EQ(tree.freeList.count, 4u);
    EXPECT_FALSE(NodeTree_ReleaseNode(&tree, tree.root, &error));
    EXPECT_EQ(error.descriptor, &kNodeErrorRoot);
}

TEST_F(NodeTreeTest, MovingANodeBelowItsOwnSubtreeIsRefused) {
    const TreeNodeHandle a = AddChildren(tree.root, 1)[0];
    const TreeNodeHandle b = AddChildren(a, 1)[0];
    NodeError error;
    EXPECT_FALSE(NodeTree_SetParent(&tree, a, b, -1, &error));
    EXPECT_EQ(error.descriptor, &kNodeErrorCycle);
    NodeError moved;
    EXPECT_TRUE(NodeTree_SetParent(&tree, b, tree.root, 0, &moved));
    EXPECT_EQ(Children(tree.root), (std::vector<TreeNodeHandle>{b, a}));
    EXPECT_TRUE(Children(a).empty());
}

TEST_F(NodeTreeTest, PropertiesAreReplacedAndGoWithTheirNode) {
    const TreeNodeHandle a = AddChildren(tree.root, 1)[0];
    const uint8_t first[3] = {1, 2, 3};
    const uint8_t second[2] = {9, 8};
    NodeTree_SetProperty(&tree, a, 5, first, 3);
    NodeTree_SetProperty(&tree, a, 5, second, 2);
    NodeTree_SetProperty(&tree, a, 6, first, 3);
    ASSERT_EQ(tree.properties.count, 2u);
    NodeTree_RemoveProperty(&tree, a, 6);
    ASSERT_EQ(tree.properties.count, 1u);
    EXPECT_EQ(tree.properties.data[0].size, 2u);
    NodeError error;
    NodeTree_ReleaseNode(&tree, a, &error);
    EXPECT_EQ(tree.properties.count, 0u);
}

}  // namespace
}  // namespace orrery
