#include "nodes/node_tree_build.h"

#include <gtest/gtest.h>

#include <vector>

namespace orrery {
namespace {

class NodeTreeBuildTest : public ::testing::Test {
protected:
    void SetUp() override { NodeTree_Construct(&tree); }
    void TearDown() override { NodeTree_Destruct(&tree); }

    std::vector<TreeNodeHandle> Children(TreeNodeHandle node) {
        const auto children = NodeTree_Children(&tree, node);
        return {children.begin(), children.end()};
    }
    // Nodes below node, node itself not counted.
    int32_t SubtreeSize(TreeNodeHandle node) {
        int32_t size = 0;
        for (const TreeNodeHandle child : Children(node)) size += 1 + SubtreeSize(child);
        return size;
    }
    int32_t Height(TreeNodeHandle node) {
        int32_t height = 0;
        for (const TreeNodeHandle child : Children(node)) height = std::max(height, 1 + Height(child));
        return height;
    }

    NodeTree tree;
    NodeError error;
};

TEST_F(NodeTreeBuildTest, CapacityRequestCoversTheCompleteTree) {
    struct Case {
        int32_t nodeCount, branching, depth, cap, total;
    };
    for (const Case& c : {Case{1, 3, 2, 0, 13}, Case{4, 1, 5, 0, 9}, Case{10, 2, 2, 0, 16}, Case{10, 5, 4, 3, 13},
                          Case{1, 2, 30, 0, 2147483647}, Case{2, 2, 30, 0, -2147483648},
                          Case{1, 10, 10000, 0, -2147483648}, Case{5, 2, 3, 2147483647, -2147483644}})
        EXPECT_EQ(NodeTree_BuildCapacity(c.nodeCount, c.branching, c.depth, c.cap), c.total)
            << c.nodeCount << " " << c.branching << " " << c.depth << " " << c.cap;
}

TEST_F(NodeTreeBuildTest, TreesOfEachShape) {
    struct Case {
        int32_t branching, depth, cap;
        int32_t created, rootChildren, height;
    };
    for (const Case& c : {Case{1, 5, 0, 5, 1, 5}, Case{2, 2, 0, 6, 2, 2}, Case{5, 3, 3, 3, 3, 1},
                          Case{2, 10000, 3, 3, 2, 2}, Case{3, 3, 0, 39, 3, 3}}) {
        NodeTree scratch;
        NodeTree_Construct(&scratch);
        NodeError failure;
        EXPECT_EQ(NodeTree_BuildTree(&scratch, scratch.root, c.branching, c.depth, c.cap, &failure), c.created);
        EXPECT_FALSE(NodeError_IsSet(failure));
        std::swap(scratch, tree);
        EXPECT_EQ(SubtreeSize(tree.root), c.created);
        EXPECT_EQ(Children(tree.root).size(), static_cast<size_t>(c.rootChildren));
        EXPECT_EQ(Height(tree.root), c.height);
        std::swap(scratch, tree);
        NodeTree_Destruct(&scratch);
    }
}

TEST_F(NodeTreeBuildTest, BuildsBelowANodeCountFromItsDepth) {
    ASSERT_EQ(NodeTree_BuildTree(&tree, tree.root, 1, 2, 0, &error), 2);
    const TreeNodeHandle deep = Children(Children(tree.root)[0])[0];
    EXPECT_EQ(NodeTree_BuildTree(&tree, deep, 2, 1, 0, &error), 2);
    EXPECT_EQ(NodeTree_Depth(&tree, Children(deep)[1]), 3);
}

TEST_F(NodeTreeBuildTest, BuildNodesWithDepthOneHangsEveryNodeFromTheRoot) {
    NodeTree_BuildNodes(&tree, tree.root, 10, 2, 1, &error);
    EXPECT_FALSE(NodeError_IsSet(error));
    EXPECT_EQ(Children(tree.root).size(), 10u);
    EXPECT_EQ(tree.nodeCount, 11);
}

// A first round of 6, then 4: two more root children, one with two of its own.
TEST_F(NodeTreeBuildTest, BuildNodesLaysOutSuccessiveTreesUntilTheCountIsMade) {
    NodeTree_BuildNodes(&tree, tree.root, 10, 2, 2, &error);
    EXPECT_FALSE(NodeError_IsSet(error));
    const std::vector<TreeNodeHandle> children = Children(tree.root);
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(SubtreeSize(children[0]) + SubtreeSize(children[1]), 4);
    EXPECT_EQ(SubtreeSize(children[2]) + SubtreeSize(children[3]), 2);
    EXPECT_EQ(tree.nodeCount, 11);
}

TEST_F(NodeTreeBuildTest, ChecksComeInTheirOrder) {
    struct Case {
        TreeNodeHandle node;
        int32_t count, branching, depth;
        const NodeErrorDescriptor* failure;
        int32_t value;
    };
    for (const Case& c : {Case{TreeNodeHandle_Null, 0, 0, 0, &kNodeErrorNullNode, 0},
                          Case{{1, 2}, 0, 0, 0, &kNodeErrorInvalidHandle, 1},
                          Case{{1, 1}, 0, 0, 0, &kNodeErrorCount, 0},
                          Case{{1, 1}, 3, 0, 0, &kNodeErrorBranching, 0},
                          Case{{1, 1}, 3, 2, -4, &kNodeErrorDepth, -4},
                          Case{{1, 1}, 3, 2, 10001, &kNodeErrorDepthLimit, 10001}}) {
        NodeError failure;
        NodeTree_BuildNodes(&tree, c.node, c.count, c.branching, c.depth, &failure);
        EXPECT_EQ(failure.descriptor, c.failure) << c.failure->message;
        EXPECT_EQ(failure.values[0], c.value) << c.failure->message;
    }
    NodeError failure;
    NodeTree_BuildNodes(nullptr, tree.root, 1, 1, 1, &failure);
    EXPECT_EQ(failure.descriptor, &kNodeErrorNullTree);
    EXPECT_EQ(tree.nodeCount, 1);
    EXPECT_EQ(tree.nextIndex, 2);
}

TEST_F(NodeTreeBuildTest, RenumberGivesPositionsFromEitherEnd) {
    NodeTree_BuildTree(&tree, tree.root, 3, 2, 0, &error);
    for (const int32_t reverse : {0, 1}) {
        NodeTree_RenumberChildren(&tree, tree.root, reverse, &error);
        for (const TreeNodeHandle parent : {tree.root, Children(tree.root)[1]}) {
            const std::vector<TreeNodeHandle> children = Children(parent);
            for (size_t i = 0; i < children.size(); ++i)
                EXPECT_EQ(NodeTree_Find(&tree, children[i])->siblingValue,
                          reverse ? static_cast<int32_t>(children.size() - 1 - i) : static_cast<int32_t>(i));
        }
    }
}

TEST_F(NodeTreeBuildTest, UserValueAndChildCapacityAnswerInvalidHandlesQuietly) {
    EXPECT_EQ(NodeTree_GetUserValue(nullptr, tree.root), -1);
    EXPECT_EQ(NodeTree_GetUserValue(&tree, {1, 5}), -1);
    EXPECT_EQ(NodeTree_GetUserValue(&tree, tree.root), 0);
    EXPECT_EQ(NodeTree_GetChildCapacity(&tree, {-3, 1}), 0);
    EXPECT_EQ(NodeTree_GetChildCapacity(nullptr, tree.root), 0);
}

}  // namespace
}  // namespace orrery
