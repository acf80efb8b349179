/*
 * Exercises playback nodes and their graph through handles, then through the channel, the recorded
 * back-end calls and the log. The fixture makes one graph and one sound, and NewNode creates a
 * node by graph handle and turns the answered handle back into a pointer. A new node has no
 * channel, so tests that need one attach it by hand. Nodes belong to the graph and end with it,
 * which is why no test destroys a node itself.
 */
#include "audio/audio_playback_node.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_test_support.h"

namespace orrery {
namespace {

using testing::AudioTest;

// The base fixture is set up first and torn down last, so the graph and the sound live entirely
// inside its lifetime.
class PlaybackNodeTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        graph = AudioPlaybackGraph_Create();
        asset = MakeSound(1, 1000, 1000);
    }
    void TearDown() override {
        // The last test destroys the graph itself and leaves null here, so this call has to accept
        // null.
        AudioPlaybackGraph_Destroy(graph);
        AudioTest::TearDown();
    }
    AudioPlaybackNode* NewNode(bool flag = false) {
        NodeHandle handle{};
        AudioError error = AudioError::kNone;
        // EXPECT is needed because gtest's ASSERT macros return without a value and cannot be used
        // in a function that returns a pointer. After a failed creation the result may be null, so
        // some callers assert on it.
        EXPECT_TRUE(
            AudioPlaybackNode_Create(AudioPlaybackGraph_GetHandle(graph), asset, flag, &handle, &error));
        return AudioPlaybackNode_FromHandle(handle);
    }
    AudioPlaybackGraph* graph = nullptr;
    SoundAsset* asset = nullptr;
};

TEST_F(PlaybackNodeTest, HandlesAreCheckedWithTheirOwnBitIgnored) {
    AudioPlaybackNode* node = NewNode(true);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->assetId, asset->instanceId);
    EXPECT_TRUE(AudioPlaybackNode_GetFlag(node));
    const NodeHandle handle = AudioPlaybackNode_GetHandle(node);
    const NodeHandle again = AudioPlaybackNode_GetHandle(node);
    EXPECT_EQ(handle.entry, again.entry);
    EXPECT_EQ(handle.version, again.version);
    // The lowest version bit takes no part in the check, so the smallest step that makes a handle
    // stale is 2. With version 4, for example, 5 still names the node and 6 does not.
    EXPECT_EQ(AudioPlaybackNode_FromHandle(NodeHandle{handle.entry, handle.version | 1}), node);
    EXPECT_EQ(AudioPlaybackNode_FromHandle(NodeHandle{handle.entry, handle.version + 2}), nullptr);
    EXPECT_EQ(AudioPlaybackNode_HandleError(NodeHandle{handle.entry, handle.version + 2}),
              AudioError::kArgument);
    EXPECT_EQ(AudioPlaybackNode_HandleError(kNullNodeHandle), AudioError::kNullReference);
}

// Graphs and nodes draw their entries from one pool: each kind's handle
// must name nothing of the other kind.
TEST_F(PlaybackNodeTest, AHandleOfOneKindNamesNothingOfTheOther) {
    AudioPlaybackNode* node = NewNode();
    ASSERT_NE(node, nullptr);
    const NodeHandle nodeHandle = AudioPlaybackNode_GetHandle(node);
    const NodeHandle graphHandle = AudioPlaybackGraph_GetHandle(graph);
    EXPECT_EQ(AudioPlaybackGraph_FromHandle(graphHandle), graph);
    EXPECT_EQ(AudioPlaybackNode_FromHandle(graphHandle), nullptr);
    EXPECT_EQ(AudioPlaybackGraph_FromHandle(nodeHandle), nullptr);
    EXPECT_EQ(AudioPlaybackNode_HandleError(graphHandle), AudioError::kArgument);

    NodeHandle made{};
    AudioError error = AudioError::kNone;
    EXPECT_FALSE(AudioPlaybackNode_Create(nodeHandle, asset, false, &made, &error));
    EXPECT_EQ(error, AudioError::kArgument);
    // The one node is the one NewNode made; the refused creation must not have added a second.
    EXPECT_EQ(graph->nodes.size(), 1u);
}

TEST_F(PlaybackNodeTest, CreationRefusesAnInvalidGraphHandle) {
    NodeHandle out{};
    AudioError error = AudioError::kNone;
    EXPECT_FALSE(AudioPlaybackNode_Create(kNullNodeHandle, asset, false, &out, &error));
    EXPECT_EQ(error, AudioError::kNullReference);
    const NodeHandle stale{graph->handleEntry, AudioPlaybackGraph_GetHandle(graph).version + 2};
    EXPECT_FALSE(AudioPlaybackNode_Create(stale, asset, false, &out, &error));
    EXPECT_EQ(error, AudioError::kArgument);
    EXPECT_TRUE(graph->nodes.empty());
}

TEST_F(PlaybackNodeTest, ValuesReachTheChannelWhenThereIsOne) {
    AudioPlaybackNode* node = NewNode();
    AudioPlaybackNode_SetGain(node, 0.5f);
    EXPECT_EQ(AudioPlaybackNode_GetGain(node), 0.5f);
    EXPECT_TRUE(backend.CallsNamed("Channel_SetVolume").empty());
    node->channelRef = new AudioChannelRef{new AudioChannelObject{}};
    node->channelRef->channel->backendChannel = backend.CreateChannel();
    node->nodeGainFactor = 0.5f;
    // The gain is the same 0.5 as before, yet it must reach the channel: the setter may not skip
    // an equal value, since the channel or the factor can have changed since. The channel gets 0.5
    // * 0.5 = 0.25, which is exact in binary, so plain equality holds here and in the recorded
    // double.
    AudioPlaybackNode_SetGain(node, 0.5f);
    EXPECT_EQ(node->channelRef->channel->gain, 0.25f);
    const auto calls = backend.CallsNamed("Channel_SetVolume");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[0], 0.25);
    AudioPlaybackNode_SetValueA(node, 3.0f);
    AudioPlaybackNode_SetValueB(node, 4.0f);
    AudioPlaybackNode_SetFlag(node, true);
    EXPECT_EQ(node->channelRef->channel->valueA, 3.0f);
    EXPECT_EQ(node->channelRef->channel->valueB, 4.0f);
    EXPECT_EQ(node->channelRef->channel->flag, 1);
    EXPECT_EQ(AudioPlaybackNode_GetValueA(node), 3.0f);
}

TEST_F(PlaybackNodeTest, TimesMarkTheNodeDirtyOnAnUnorderedDifference) {
    AudioPlaybackNode* node = NewNode();
    AudioPlaybackNode_SetTimeA(node, 0.0);
    AudioPlaybackNode_SetTimeB(node, 0.0);
    EXPECT_EQ(node->nodeDirty, 0);
    AudioPlaybackNode_SetTimeB(node, 2.5);
    EXPECT_EQ(node->nodeDirty, 1);
    // Cleared by hand so that the next check sees only the mark of the next setter.
    node->nodeDirty = 0;
    AudioPlaybackNode_SetTimeA(node, NAN);
    EXPECT_EQ(node->nodeDirty, 1);
    node->nodeDirty = 0;
    // NaN is unequal even to the NaN already stored, so setting it again marks the node again.
    AudioPlaybackNode_SetTimeA(node, NAN);
    EXPECT_EQ(node->nodeDirty, 1);
    EXPECT_EQ(AudioPlaybackNode_GetTimeB(node), 2.5);
}

TEST_F(PlaybackNodeTest, TimeFromTheChannelAndZeroOnAFailedQuery) {
    AudioPlaybackNode* node = NewNode();
    EXPECT_EQ(AudioPlaybackNode_GetTime(node), 0.0f);  // stopped: position 0
    node->channelRef = new AudioChannelRef{new AudioChannelObject{}};
    node->channelRef->channel->backendChannel = backend.CreateChannel();
    node->channelRef->channel->backendChannel->position = 1500;
    EXPECT_EQ(AudioPlaybackNode_GetTime(node), 1.5f);
    backend.SetResult("Channel_GetPosition", 40);
    EXPECT_EQ(AudioPlaybackNode_GetTime(node), 0.0f);
    // A single entry also shows that the two successful reads above logged nothing.
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].kind, kLogKindError);
    // Without an asset the time is 0 as well, but the entry logged is a value warning and not a
    // back-end error, which tells the two cases apart.
    node->assetId = 0;
    EXPECT_EQ(AudioPlaybackNode_GetTime(node), 0.0f);
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Entries()[1].kind, kLogKindValueWarning);
}

TEST_F(PlaybackNodeTest, RelatedNodesAndStaleHandlesAfterDestruction) {
    AudioPlaybackNode* node = NewNode();
    NodeHandle out{};
    EXPECT_FALSE(AudioPlaybackNode_GetRelatedHandle(node, &out));
    AudioPlaybackNode* other = NewNode();
    node->related = other;
    ASSERT_TRUE(AudioPlaybackNode_GetRelatedHandle(node, &out));
    EXPECT_EQ(AudioPlaybackNode_FromHandle(out), other);
    // Taken before the destruction, because the graph pointer cannot be used to ask for it
    // afterwards.
    const NodeHandle graphHandle = AudioPlaybackGraph_GetHandle(graph);
    AudioPlaybackGraph_Destroy(graph);
    graph = nullptr;
    // The entries belong to the pool and outlive the graph, so looking up an old handle is still
    // valid and answers null.
    EXPECT_EQ(AudioPlaybackNode_FromHandle(out), nullptr);
    EXPECT_EQ(AudioPlaybackGraph_FromHandle(graphHandle), nullptr);
}

}  // namespace
}  // namespace orrery
