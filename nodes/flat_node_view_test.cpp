/*
 * Checks flat views, and the row models made from them, on one small tree whose layout can be
 * worked out by hand. The fixture builds the tree and brings a view up to date, so each test
 * starts from a complete four-item layout. Tests then query it, pass bad handles, or change the
 * tree between steps to force a restart. The error member is shared by the queries of a test, so
 * one check at the end covers them all.
 */
#include "nodes/flat_node_view.h"

#include <gtest/gtest.h>

#include "nodes/node_tree_build.h"
#include "nodes/node_view_model.h"

namespace orrery {
namespace {

// The tree A{B{C}, D}: A is the root.
class FlatNodeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        NodeTree_Construct(&tree);
        NodeError error;
        TreeNodeHandle two[2];
        NodeTree_AddChildren(&tree, tree.root, 2, two, &error);
        b = two[0];
        d = two[1];
        NodeTree_AddChildren(&tree, b, 1, &c, &error);
        // Creating the view lays nothing out; the update that follows builds the first layout.
        view = FlatNodeView_Create(0, &tree);
        FlatNodeView_Update(view);
    }
    void TearDown() override {
        // The view points at the tree, so it goes first.
        FlatNodeView_Destroy(view);
        NodeTree_Destruct(&tree);
    }
    // A finished rebuild swaps the contents of the lists, not their addresses, so a query taken
    // earlier reads the new layout afterwards.
    NodeViewQuery Query() const { return {&view->current, &tree, NodeViewKind::View}; }

    NodeTree tree;
    TreeNodeHandle b{}, c{}, d{};
    FlatNodeView* view = nullptr;
    NodeError error;
};

TEST_F(FlatNodeViewTest, LaysTheTreeOutInPreOrder) {
    struct Expected {
        TreeNodeHandle node;
        int32_t depth, parentOffset, subtreeSize;
    };
    // D stands at 3 because B's whole subtree, items 1 and 2, comes before it; its parent at 0 is
    // therefore three back.
    const Expected expected[] = {{tree.root, 0, 0, 4}, {b, 1, -1, 2}, {c, 2, -1, 1}, {d, 1, -3, 1}};
    ASSERT_EQ(view->current.items.count, 4u);
    for (size_t i = 0; i < 4; ++i) {
        const FlatNodeItem& item = view->current.items.data[i];
        EXPECT_EQ(item.node, expected[i].node) << i;
        EXPECT_EQ(item.depth, expected[i].depth) << i;
        EXPECT_EQ(item.parentOffset, expected[i].parentOffset) << i;
        EXPECT_EQ(item.subtreeSize, expected[i].subtreeSize) << i;
        EXPECT_EQ(View_GetPosition(Query(), expected[i].node, &error), static_cast<int32_t>(i));
    }
    EXPECT_EQ(view->current.version, tree.version);
    EXPECT_FALSE(FlatNodeView_NeedsUpdate(view));
}

TEST_F(FlatNodeViewTest, NeighboursComeFromTheOffsets) {
    EXPECT_EQ(View_GetNextSibling(Query(), b, &error), d);
    EXPECT_EQ(View_GetNextSibling(Query(), c, &error), TreeNodeHandle_Null);
    EXPECT_EQ(View_GetNextSibling(Query(), d, &error), TreeNodeHandle_Null);
    EXPECT_EQ(View_GetParent(Query(), d, &error), tree.root);
    EXPECT_EQ(View_GetParent(Query(), c, &error), b);
    EXPECT_EQ(View_GetParent(Query(), tree.root, &error), TreeNodeHandle_Null);
    EXPECT_EQ(View_GetDescendantCount(Query(), b, &error), 1);
    EXPECT_EQ(View_GetDescendantCount(Query(), tree.root, &error), 3);
    EXPECT_EQ(View_GetValueA(Query(), b, &error), 1);
    EXPECT_EQ(View_GetDepth(Query(), c, &error), 2);
    // Having no sibling or no parent is an ordinary answer, so the null results above leave the
    // error unset.
    EXPECT_FALSE(NodeError_IsSet(error));
}

// A sibling of a different depth ends the run: item 3 is one level up.
TEST_F(FlatNodeViewTest, TheNextItemOfAnotherDepthIsNoSibling) {
    EXPECT_EQ(view->current.items.data[2].depth + 0, 2);
    EXPECT_EQ(View_GetNextSibling(Query(), c, &error), TreeNodeHandle_Null);
}

TEST_F(FlatNodeViewTest, StaleHandlesAreQuietForPositionAndRaiseElsewhere) {
    // Same index as C with another generation, so the slot exists but does not match.
    const TreeNodeHandle stale{c.index, c.generation + 1};
    EXPECT_EQ(View_GetPosition(Query(), stale, &error), -1);
    EXPECT_FALSE(View_Contains(Query(), stale, &error));
    EXPECT_FALSE(NodeError_IsSet(error));
    EXPECT_EQ(View_GetDepth(Query(), stale, &error), -1);
    EXPECT_EQ(error.kind, NodeErrorKind::InvalidHandle);
    NodeError null;
    EXPECT_EQ(View_GetPosition(Query(), TreeNodeHandle_Null, &null), -1);
    EXPECT_EQ(null.descriptor, &kNodeErrorNullNode);
    // An index of 0, a negative one and one far past the four nodes must all be refused as
    // invalid, not taken for null. Each gets a fresh error, so an earlier failure cannot satisfy
    // the check.
    for (const TreeNodeHandle wild : {TreeNodeHandle{0, 1}, TreeNodeHandle{-7, 0}, TreeNodeHandle{99, 1}}) {
        NodeError failure;
        EXPECT_EQ(View_GetValueB(Query(), wild, &failure), 0);
        EXPECT_EQ(failure.kind, NodeErrorKind::InvalidHandle);
    }
}

TEST_F(FlatNodeViewTest, RebuildsInStepsAndStartsAgainWhenTheTreeMoves) {
    // The tree must now exceed the 256 items of one step; otherwise the first step would finish
    // the rebuild and return false.
    NodeTree_BuildTree(&tree, d, 2, 9, 0, &error);
    ASSERT_TRUE(FlatNodeView_NeedsUpdate(view));
    ASSERT_TRUE(FlatNodeView_UpdateStep(view));
    EXPECT_TRUE(FlatNodeView_IsPending(view));
    // Queries keep reading the last complete layout.
    EXPECT_EQ(view->current.items.count, 4u);
    TreeNodeHandle extra;
    // Changes the tree in the middle of the rebuild, so the next step discards the partial layout
    // and begins again.
    NodeTree_AddChildren(&tree, tree.root, 1, &extra, &error);
    while (FlatNodeView_UpdateStep(view)) {
    }
    EXPECT_EQ(view->current.items.count, static_cast<uint64_t>(tree.nodeCount));
    // The new node is the root's last child and has no children, so it ends the pre-order.
    EXPECT_EQ(View_GetPosition(Query(), extra, &error), tree.nodeCount - 1);
    EXPECT_FALSE(FlatNodeView_NeedsUpdate(view));
    EXPECT_EQ(view->cursor, -1);
}

TEST_F(FlatNodeViewTest, AModelAnswersTheRootWithoutItsSlots) {
    NodeViewModel* model = ViewModel_Create(0, view);
    ViewModel_Update(model);
    const NodeViewQuery query = ViewModel_Query(model);
    // The root does have an item with two children and depth 0; −1 shows that the query answered
    // before looking it up.
    EXPECT_EQ(View_GetValueA(query, tree.root, &error), -1);
    EXPECT_EQ(View_GetDepth(query, tree.root, &error), -1);
    EXPECT_EQ(View_GetNextSibling(query, tree.root, &error), TreeNodeHandle_Null);
    EXPECT_EQ(View_GetDepth(query, c, &error), 2);
    EXPECT_EQ(ViewModel_GetRowIndex(model, d, &error), 3);
    EXPECT_TRUE(ViewModel_HasRow(model, d, &error));
    EXPECT_FALSE(NodeError_IsSet(error));
    ViewModel_Destroy(model);
}

TEST_F(FlatNodeViewTest, ModelRebuildReportsProgressAndRestartsOnAChange) {
    NodeViewModel* model = ViewModel_Create(0, view);
    EXPECT_EQ(ViewModel_GetProgress(model), ProgressScale);
    EXPECT_TRUE(ViewModel_NeedsUpdate(model));
    ASSERT_TRUE(ViewModel_RebuildStep(model));  // begin
    EXPECT_TRUE(ViewModel_IsRebuilding(model));
    // One step into a view of four items is expected to read as a quarter of the scale.
    EXPECT_FLOAT_EQ(ViewModel_GetProgress(model), ProgressScale * 1.0f / 4.0f);
    // The version is moved by hand to stand in for a change during the rebuild.
    model->version = NodeVersion_Next(model->version);
    ASSERT_TRUE(ViewModel_RebuildStep(model));  // restart
    EXPECT_EQ(model->versionAtRebuildStart, model->version);
    // While batching, a restart waits instead of spinning.
    model->version = NodeVersion_Next(model->version);
    model->batching = 1;
    EXPECT_FALSE(ViewModel_RebuildStep(model));
    model->batching = 0;
    // With batching back at 0, the update is expected to run through to all four rows.
    ViewModel_Update(model);
    EXPECT_FALSE(ViewModel_NeedsUpdate(model));
    EXPECT_EQ(model->rowHandles.count, 4u);
    // With nothing left to rebuild, even a budget of zero reports no remaining work.
    EXPECT_FALSE(ViewModel_UpdateFor(model, 0.0));
    ViewModel_Destroy(model);
}

}  // namespace
}  // namespace orrery
