/*
 * Checks the two-sided links and subtree release on small graphs built in the default graph, with
 * the playback system installed and uninstalled around each test. A test sets the fixture's graph
 * before calling Node, which creates its nodes there.
 */
#include "animation/playback_node.h"

#include <gtest/gtest.h>

#include "animation/playback_graph.h"

namespace orrery::playback {
namespace {

class PlaybackNodeTest : public ::testing::Test {
protected:
    void SetUp() override { PlaybackSystem_Install(); }
    void TearDown() override { PlaybackSystem_Uninstall(); }
    PlaybackNode* Node(int32_t inputs) {
        PlaybackNode* node = PlaybackNode_Create(graph, 0);
        node->SetInputCount(inputs);
        return node;
    }
    PlaybackGraph* graph = nullptr;
};

// A node that feeds its consumer through two ports, and one reached through
// two paths, are each released once.
TEST_F(PlaybackNodeTest, ReleaseFreesANodeReachedTwiceOnce) {
    graph = PlaybackSystem_GetDefaultGraph(PlaybackSystem_Get());
    PlaybackNode* root = Node(2);
    PlaybackNode* left = Node(1);
    PlaybackNode* right = Node(1);
    PlaybackNode* shared = Node(0);
    PlaybackNode* twice = Node(0);
    ASSERT_TRUE(PlaybackNode_Connect(left, root, 0, 0));
    ASSERT_TRUE(PlaybackNode_Connect(right, root, 0, 1));
    ASSERT_TRUE(PlaybackNode_Connect(shared, left, 0, 0));
    // Port 1 is used because port 0 of shared already feeds left; reusing it would disconnect
    // left.
    ASSERT_TRUE(PlaybackNode_Connect(shared, right, 1, 0));
    PlaybackNode* other = Node(2);
    ASSERT_TRUE(PlaybackNode_Connect(twice, other, 0, 0));
    ASSERT_TRUE(PlaybackNode_Connect(twice, other, 1, 1));
    // Taken before the release, since the node pointers may not be used afterwards.
    const NodeHandle handles[] = {HandleNode_Ensure(root), HandleNode_Ensure(shared), HandleNode_Ensure(twice)};

    // Right is destroyed first, while shared still feeds left, so shared is queued only once left
    // goes too.
    PlaybackNode_Release(root);
    // Here both inputs name the same node, so it enters the worklist twice and must be skipped the
    // second time.
    PlaybackNode_Release(other);
    EXPECT_TRUE(graph->nodes.empty());
    for (const NodeHandle& h : handles) EXPECT_FALSE(NodeHandle_IsValid(h));
}

// Reconnecting a port drops what it held on both sides.
TEST_F(PlaybackNodeTest, ConnectingAnOccupiedPortDisconnectsItFirst) {
    graph = PlaybackSystem_GetDefaultGraph(PlaybackSystem_Get());
    PlaybackNode* a = Node(0);
    PlaybackNode* b = Node(0);
    PlaybackNode* target = Node(1);
    PlaybackNode* second = Node(1);
    ASSERT_TRUE(PlaybackNode_Connect(a, target, 0, 0));
    ASSERT_TRUE(PlaybackNode_Connect(b, target, 0, 0));  // the input had a
    EXPECT_EQ(a->ports.outputs[0], nullptr);
    ASSERT_TRUE(PlaybackNode_Connect(b, second, 0, 0));  // b's port fed target
    EXPECT_EQ(target->ports.inputs[0].node, nullptr);
    EXPECT_EQ(second->ports.inputs[0].node, b);
    EXPECT_FALSE(PlaybackNode_Connect(a, target, -1, 0));
    // The target has one input, so port 1 is out of range.
    EXPECT_FALSE(PlaybackNode_Connect(a, target, 0, 1));
}

}  // namespace
}  // namespace orrery::playback
