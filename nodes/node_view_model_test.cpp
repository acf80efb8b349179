/*
 * Checks the flag operations, flag queries and saved state of a view model against a small real
 * tree. The fixture builds the tree, the flat view and the model in that order and updates the
 * view before the model reads it. Some tests write buckets straight into the model's flag map,
 * others go through the apply functions. Where versions matter, the result of an apply call is
 * handed to ViewModel_ChangeRule, which moves the version or defers it.
 */
#include "nodes/node_view_model.h"

#include <gtest/gtest.h>

#include <vector>

#include "services/logging/log_report.h"

namespace orrery {
namespace {

// A model over the root with children A, B and A's child A1.
class NodeViewModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        NodeTree_Construct(&tree);
        TreeNodeHandle two[2];
        NodeTree_AddChildren(&tree, tree.root, 2, two, &error);
        a = two[0];
        b = two[1];
        NodeTree_AddChildren(&tree, a, 1, &a1, &error);
        view = FlatNodeView_Create(0, &tree);
        // The model copies its rows from the view, so the view is updated first. The rows are then
        // root, A, A1, B at 0 to 3.
        FlatNodeView_Update(view);
        model = ViewModel_Create(1, view);
        ViewModel_Update(model);
    }
    void TearDown() override {
        model->owner = 0;
        // The model points at the view and the tree, so it goes first and the tree last.
        ViewModel_Destroy(model);
        FlatNodeView_Destroy(view);
        NodeTree_Destruct(&tree);
    }
    // Find gives null for a node without a bucket, so call this only for nodes that have one.
    uint32_t Flags(TreeNodeHandle node) { return NodeFlagMap_Find(&model->flags, node)->flags; }

    NodeTree tree;
    TreeNodeHandle a{}, b{}, a1{};
    FlatNodeView* view = nullptr;
    NodeViewModel* model = nullptr;
    NodeError error;
};

TEST_F(NodeViewModelTest, ClearAllChangesLiveBucketsBumpsOnceAndNotifies) {
    NodeFlagMap_Insert(&model->flags, a)->flags = 0x1;
    NodeFlagMap_Insert(&model->flags, b)->flags = 0x4;
    // A root bucket is not live. Planting one shows that the sweep passes over it: 0x3 survives a
    // clear of 0x3.
    NodeFlagMap_Insert(&model->flags, tree.root)->flags = 0x3;
    const int32_t before = model->version;
    ViewModel_ChangeRule(model, ViewModel_ApplyFlagsAll(model, NodeFlagOp::Clear, 0x3), 0x3);
    EXPECT_EQ(Flags(a), 0u);
    EXPECT_EQ(Flags(b), 0x4u);
    EXPECT_EQ(Flags(tree.root), 0x3u);
    EXPECT_EQ(model->version, before + 1);
    EXPECT_EQ(model->changesSent, 1u);
    EXPECT_EQ(model->lastChangeMask, 0x3u);
    EXPECT_TRUE(ViewModel_AnyBucket(model, NodeFlagTest::NoneOf, 0x4));
    EXPECT_TRUE(ViewModel_AnyBucket(model, NodeFlagTest::AllOf, 0x4));
    // Clearing what is already clear changes nothing.
    EXPECT_FALSE(ViewModel_ApplyFlagsAll(model, NodeFlagOp::Clear, 0x3));
}

TEST_F(NodeViewModelTest, ToggleOfNothingStillCountsAndBatchingDefers) {
    NodeFlagMap_Insert(&model->flags, a);
    EXPECT_TRUE(ViewModel_ApplyFlagsAll(model, NodeFlagOp::Toggle, 0));
    model->batching = 1;
    const int32_t before = model->version;
    ViewModel_ChangeRule(model, ViewModel_ApplyFlagsAll(model, NodeFlagOp::Set, 0x8), 0x8);
    EXPECT_EQ(model->version, before);
    EXPECT_EQ(model->pendingFlags, 0x8u);
    model->batching = 0;
    // From the largest int32 the version goes on to 0, not to a negative number.
    model->version = 0x7FFFFFFF;
    ViewModel_ChangeRule(model, true, 0x1);
    EXPECT_EQ(model->version, 0);
}

TEST_F(NodeViewModelTest, AllOfTheEmptyMaskNeedsOneLiveBucket) {
    EXPECT_FALSE(ViewModel_AnyBucket(model, NodeFlagTest::AllOf, 0));
    // Any flag word passes AllOf for mask 0, so the answer rests on there being a live bucket, and
    // the root's is not one.
    NodeFlagMap_Insert(&model->flags, tree.root);
    EXPECT_FALSE(ViewModel_AnyBucket(model, NodeFlagTest::AllOf, 0));
    NodeFlagMap_Insert(&model->flags, b);
    EXPECT_TRUE(ViewModel_AnyBucket(model, NodeFlagTest::AllOf, 0));
}

TEST_F(NodeViewModelTest, OneNodeOperationsAndTheirModes) {
    EXPECT_TRUE(ViewModel_ApplyFlags(model, a, NodeFlagOp::Set, 0x2, 1, &error));
    EXPECT_EQ(Flags(a), 0x2u);
    EXPECT_EQ(Flags(a1), 0x2u);
    EXPECT_FALSE(ViewModel_ApplyFlags(model, a, NodeFlagOp::Set, 0x2, 0, &error));
    EXPECT_FALSE(ViewModel_ApplyFlags(model, a, NodeFlagOp::Clear, 0x2, 7, &error));
    EXPECT_EQ(Flags(a), 0x2u);
    EXPECT_FALSE(ViewModel_ApplyFlags(model, tree.root, NodeFlagOp::Set, 0x2, 0, &error));
    EXPECT_FALSE(NodeError_IsSet(error));
    // The index is A's but the generation is not, so the handle names no node.
    EXPECT_FALSE(ViewModel_ApplyFlags(model, {a.index, 9}, NodeFlagOp::Set, 0x2, 0, &error));
    EXPECT_EQ(error.kind, NodeErrorKind::InvalidHandle);
}

TEST_F(NodeViewModelTest, HasAnyFlagTellsTheRootNullAndUnknownNodesApart) {
    ViewModel_ApplyFlags(model, b, NodeFlagOp::Set, 0x5, 0, &error);
    EXPECT_TRUE(ViewModel_HasAnyFlag(model, b, 0x4, &error));
    EXPECT_FALSE(ViewModel_HasAnyFlag(model, b, 0x2, &error));
    EXPECT_EQ(ViewModel_HasAnyFlag(model, tree.root, 0xFFFFFFFF, &error), RootNodeFlags != 0);
    EXPECT_FALSE(NodeError_IsSet(error));
    NodeError absent;
    // A1 is in the tree but has no bucket, since mode 0 set B alone; that is reported as an
    // invalid handle.
    ViewModel_HasAnyFlag(model, a1, 0x1, &absent);
    EXPECT_EQ(absent.kind, NodeErrorKind::InvalidHandle);
    NodeError null;
    ViewModel_HasAnyFlag(model, TreeNodeHandle_Null, 0x1, &null);
    EXPECT_EQ(null.kind, NodeErrorKind::NullHandle);
}

TEST_F(NodeViewModelTest, RowsOutsideTheRowsWarnAndChangeNothing) {
    LogCapture log;
    // Rows 1 and 3 are A and B; 4 is one past the last row and -1 lies before the first, so two
    // indices take effect.
    const std::vector<int32_t> rows = {1, 4, -1, 3};
    EXPECT_EQ(ViewModel_ApplyFlagsRows(model, rows, NodeFlagOp::Set, 0x1), 2);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains("Row index 4 is out of range of 4 rows"));
    EXPECT_EQ(Flags(a), 0x1u);
    EXPECT_EQ(Flags(b), 0x1u);
}

TEST_F(NodeViewModelTest, StateRoundTripsThroughCaptureAndApply) {
    ViewModel_ApplyFlags(model, a, NodeFlagOp::Set, 0x6, 1, &error);
    model->stateWordA = 0x1122334455667788ull;
    model->stateWordB = 0x99;
    NodeViewState state;
    NodeViewState_Init(&state);
    ViewModel_CaptureState(model, &state);
    EXPECT_EQ(state.entries.count, 2u);
    // Wiping the map and the word first means the values checked below can only come from the
    // state.
    NodeFlagMap_Clear(&model->flags);
    model->stateWordA = 0;
    ViewModel_ApplyState(model, state);
    EXPECT_EQ(Flags(a1), 0x6u);
    EXPECT_EQ(model->stateWordA, 0x1122334455667788ull);
    NodeViewState_Free(&state);
}

}  // namespace
}  // namespace orrery
