#include "animation/graph_node.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

class GraphNodeTest : public ::testing::Test {
protected:
    GraphNodeTest() {
        GraphNode_InitPool();
        root = Node_Create(GraphNodeKind::Mixer);
    }
    ~GraphNodeTest() override {
        Node_Destroy(root);
        GraphNode_DestroyPool();
    }
    GraphNode* root = nullptr;
};

TEST_F(GraphNodeTest, HandlesGoStaleWhenTheirNodeIsDestroyed) {
    NodeHandle handle{};
    NodeHandle untouched{reinterpret_cast<HandleEntry*>(0x10), 7};
    EXPECT_FALSE(Node_WrapHandle(nullptr, &untouched));
    EXPECT_EQ(untouched.version, 7);
    ASSERT_TRUE(Node_WrapHandle(root, &handle));
    EXPECT_EQ(Node_FromHandle(handle), root);
    NodeHandle again{};
    Node_WrapHandle(root, &again);
    EXPECT_EQ(again.entry, handle.entry);  // one entry per node
    EXPECT_EQ(Node_FromHandle({handle.entry, handle.version | 1}), root);

    GraphNode* other = Node_Create(GraphNodeKind::Clip);
    NodeHandle otherHandle{};
    Node_WrapHandle(other, &otherHandle);
    Node_Destroy(other);
    EXPECT_EQ(Node_FromHandle(otherHandle), nullptr);
    // The entry is recycled for the next node; the old handle stays stale.
    GraphNode* next = Node_Create(GraphNodeKind::Clip);
    NodeHandle nextHandle{};
    Node_WrapHandle(next, &nextHandle);
    EXPECT_EQ(nextHandle.entry, otherHandle.entry);
    EXPECT_EQ(Node_FromHandle(otherHandle), nullptr);
    EXPECT_EQ(Node_FromHandle(nextHandle), next);
    Node_Destroy(next);
}

TEST_F(GraphNodeTest, ModesFollowTheSettingUnlessEvalModeIsLocked) {
    struct Case {
        int32_t playMode, evalMode;
        uint8_t nodeFlags;
        int32_t setting;
        int32_t expectedPlay, expectedEval;
    };
    const Case cases[] = {
        {1, 0, 0, 2, 2, 3},
        {1, 0, kNodeEvalModeLocked, 1, 1, 0},
        {2, 3, kNodeEvalModeLocked, 1, 1, 3},
        {2, 3, 0, 1, 1, 0},
        {1, 0, 0, 7, 1, 3},
    };
    for (const Case& c : cases) {
        root->playMode = c.playMode;
        root->evalMode = c.evalMode;
        root->nodeFlags = c.nodeFlags;
        Node_SetModes(root, c.setting);
        EXPECT_EQ(root->playMode, c.expectedPlay) << c.setting;
        EXPECT_EQ(root->evalMode, c.expectedEval) << c.setting;
    }
}

TEST_F(GraphNodeTest, ConnectedInputsCountOnlyKindZero) {
    GraphNode* a = Node_Create(GraphNodeKind::Clip);
    GraphNode* b = Node_Create(GraphNodeKind::Clip);
    NodeInput inputs[3] = {{nullptr, nullptr, 0, a}, {nullptr, nullptr, 2, nullptr}, {nullptr, nullptr, 0, b}};
    for (NodeInput& input : inputs) Node_AddInput(root, &input);
    EXPECT_EQ(Node_CountConnectedInputs(root), 2);
    EXPECT_EQ(Node_ConnectedInputAt(root, 0)->node, a);
    EXPECT_EQ(Node_ConnectedInputAt(root, 1)->node, b);
    EXPECT_EQ(Node_ConnectedInputAt(root, 2), nullptr);
    EXPECT_EQ(Node_ConnectedInputAt(root, -1), nullptr);
    Node_Destroy(a);
    Node_Destroy(b);
}

TEST_F(GraphNodeTest, ChildrenLinkAtTheHeadAndMarkTheParent) {
    NodeHandle first{}, second{};
    ASSERT_TRUE(Node_CreateChild(root, GraphNodeKind::Mixer, &first));
    ASSERT_TRUE(Node_CreateChild(root, GraphNodeKind::Clip, &second));
    GraphNode* clip = Node_FromHandle(second);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(root->childCount, 2);
    EXPECT_EQ(root->firstChild, clip);
    EXPECT_EQ(clip->nextSibling, Node_FromHandle(first));
    EXPECT_EQ(clip->parent, root);
    EXPECT_EQ(root->nodeFlags & kNodeChildAdded, kNodeChildAdded);
    EXPECT_EQ(root->prepareCount, 2u);
    EXPECT_NE(clip->flags & kNodeClipKind, 0u);
    EXPECT_EQ(Node_FromHandle(first)->flags & kNodeClipKind, 0u);
    EXPECT_EQ(clip->inlineList.storage, clip->inlineList.inlineBuffer);
    EXPECT_EQ(Node_AsMixer(clip), nullptr);
    EXPECT_EQ(Node_AsMixer(root), static_cast<MixerNode*>(root));

    // A destroyed child leaves the list; its handle goes stale.
    Node_Destroy(clip);
    EXPECT_EQ(root->childCount, 1);
    EXPECT_EQ(Node_FromHandle(second), nullptr);
    EXPECT_EQ(root->firstChild, Node_FromHandle(first));
}

TEST_F(GraphNodeTest, RotationIsStoredAsGivenAndReadNormalised) {
    const Quaternionf doubled{0, 0, 0, 2}, zero{0, 0, 0, 0};
    Quaternionf q{};
    Node_SetRotation(root, &doubled);
    EXPECT_EQ(root->rotation.w, 2.0f);
    Node_GetRotation(root, &q);
    EXPECT_EQ(q.w, 1.0f);
    Node_SetRotation(root, &zero);
    Node_GetRotation(root, &q);
    EXPECT_EQ(q.w, QuaternionFallback.w);
    GraphNodeSlot slots[2] = {};
    root->slots = slots;
    root->slotCount = 2;
    EXPECT_EQ(Node_SlotAt(root, 1), &slots[1]);
    EXPECT_EQ(Node_SlotAt(root, 2), nullptr);
    EXPECT_EQ(Node_SlotAt(root, -1), nullptr);
}

}  // namespace
}  // namespace orrery
