// Playback nodes as scripts drive them on a started library: the handle
// check every accessor makes first, play state and delay, speed scale with
// its warning, inputs, outputs and weights with their locks, flags, names
// and the asset object.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "animation/playback_graph.h"
#include "library/playback_handle_test_support.h"
#include "library/script_call_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

using namespace playback;

// Exercises a single playback node through its script entry points, comparing what scripts read
// with the fields of the native node. SetUp makes a graph, a node in it and the node's handle h;
// Other adds more nodes when a test needs neighbours or a handle to spoil. Values mostly go in
// through one entry point and come back through another. Locks, the duration switch, the user
// value and the name are set on the native node instead. Nodes start without the inputs a test
// needs, so the input count has to be set before anything is connected.
class PlaybackNodeCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        runtime->SetCollectBeforeEveryAllocation(true);
        graph = PlaybackGraph_Create(PlaybackSystem_Get());
        node = PlaybackNode_Create(graph, 0);
        h = HandleNode_Ensure(node);
    }
    void TearDown() override {
        runtime->SetCollectBeforeEveryAllocation(false);
        ScriptCallTest::TearDown();
    }
    PlaybackNode* Other(NodeHandle* handle) {
        PlaybackNode* other = PlaybackNode_Create(graph, 0);
        *handle = HandleNode_Ensure(other);
        return other;
    }

    PlaybackGraph* graph = nullptr;
    PlaybackNode* node = nullptr;
    NodeHandle h{};
};

TEST_F(PlaybackNodeCallsTest, EveryAccessorChecksItsHandleFirst) {
    NodeHandle stale{};
    // The handle is filled in before the node dies, so it ends up stale rather than null.
    PlaybackNode_Destroy(Other(&stale));
    NodeHandle graphHandle{};
    PlaybackGraph_GetHandle(graph, &graphHandle);
    for (const RefusedHandleCase& c : RefusedHandleCases(stale, "a graph's", graphHandle)) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RaisedClass<double>("PlaybackNode_GetSpeed", c.handle), c.exception);
        // Some entry points are registered under a qualified name, and the lookup needs that full
        // string.
        EXPECT_EQ(RaisedClass<ScriptObject*>("Orrery.Animation::PlaybackNode_GetAsset", c.handle), c.exception);
        EXPECT_EQ(RaisedClass("PlaybackNode_SetDelay", c.handle, 1.0), c.exception);
        EXPECT_EQ(RaisedClass<float>("PlaybackNode_GetInputWeight", c.handle, int32_t{0}), c.exception);
        // Starts with a made-up pair so that the null result below can only come from the refused
        // call having written it.
        NodeHandle out{reinterpret_cast<HandleEntry*>(0x10), 3};
        EXPECT_EQ(RaisedClass("PlaybackNode_GetInput", c.handle, int32_t{0}, &out), c.exception);
        EXPECT_EQ(out.entry, nullptr);
        EXPECT_EQ(out.version, 0);
    }
    // A handle differing only in bit 0 is the node's.
    const NodeHandle ownBit{h.entry, h.version | 1};
    EXPECT_EQ(Call<double>("PlaybackNode_GetSpeed", &ownBit), 1.0);
}

TEST_F(PlaybackNodeCallsTest, PlayStateDelayAndSpeedScale) {
    // Pausing puts the stored state at 0, so in the loop a reported 2 can come from the delay
    // alone.
    Call<void>("PlaybackNode_Pause", &h);
    EXPECT_EQ(Call<uint32_t>("PlaybackNode_GetPlayState", &h), 0u);
    struct DelayCase {
        double given;
        double stored;
    };
    // Negative and NaN delays are both stored as 0. NaN has its own row because every ordered
    // comparison with it is false, so a plain test for below zero would let it through.
    const DelayCase delays[] = {{0.5, 0.5}, {-1.0, 0.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0}, {0.0, 0.0}};
    for (const DelayCase& c : delays) {
        SCOPED_TRACE(c.given);
        Call<void>("PlaybackNode_SetDelay", &h, c.given);
        EXPECT_EQ(Call<double>("PlaybackNode_GetDelay", &h), c.stored);
        EXPECT_EQ(Call<bool>("PlaybackNode_IsDelayed", &h), c.stored > 0.0);
        // Any positive delay reports state 2, whatever the state holds.
        EXPECT_EQ(Call<uint32_t>("PlaybackNode_GetPlayState", &h), c.stored > 0.0 ? 2u : 0u);
    }
    Call<void>("PlaybackNode_SetDelay", &h, 2.0);
    // Play drops the pending delay of 2.0 instead of waiting for it, and the state goes straight
    // to 1.
    Call<void>("PlaybackNode_Play", &h);
    EXPECT_EQ(Call<uint32_t>("PlaybackNode_GetPlayState", &h), 1u);
    EXPECT_EQ(node->delay, 0.0);

    struct ScaleCase {
        float given;
        float stored;
        size_t warnings;
    };
    // Both bad scales are stored as 0, but the negative one alone is reported; NaN is replaced
    // silently.
    const ScaleCase scales[] = {{2.5f, 2.5f, 0}, {-1.0f, 0.0f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0}};
    for (const ScaleCase& c : scales) {
        SCOPED_TRACE(c.given);
        // A new capture for each case keeps one case's warning out of the next count.
        LogCapture log;
        Call<void>("PlaybackNode_SetSpeedScale", &h, c.given);
        EXPECT_EQ(Call<float>("PlaybackNode_GetSpeedScale", &h), c.stored);
        // Fatal on a mismatch, so the entry at index 0 is not read from an empty log.
        ASSERT_EQ(log.Count(), c.warnings);
        if (c.warnings != 0) {
            EXPECT_EQ(log.Entries()[0].line, 869);
            EXPECT_EQ(log.Entries()[0].kind, 0x200);
            // The message quotes the rejected value, not the 0 that replaced it.
            EXPECT_TRUE(log.Contains("-1"));
        }
    }
}

TEST_F(PlaybackNodeCallsTest, TimesDurationsAndFlags) {
    Call<void>("PlaybackNode_SetSpeed", &h, 0.75);
    EXPECT_EQ(Call<double>("PlaybackNode_GetSpeed", &h), 0.75);
    // One write sets both times, as the two reads below show.
    Call<void>("PlaybackNode_SetTime", &h, 4.0);
    EXPECT_EQ(Call<double>("Orrery.Animation::PlaybackNode_GetTime", &h), 4.0);
    EXPECT_EQ(Call<double>("Orrery.Animation::PlaybackNode_GetTimeB", &h), 4.0);
    Call<void>("PlaybackNode_SetDuration", &h, 5.0);
    EXPECT_EQ(Call<double>("PlaybackNode_GetDuration", &h), 5.0);
    EXPECT_FALSE(Call<bool>("PlaybackNode_IsDone", &h));
    // The duration counts towards being done once this switch is on. At time 4 of 5 the node is
    // still running, and at exactly 5 it is done.
    node->hasDuration = true;
    EXPECT_FALSE(Call<bool>("PlaybackNode_IsDone", &h));
    Call<void>("PlaybackNode_SetTime", &h, 5.0);
    EXPECT_TRUE(Call<bool>("PlaybackNode_IsDone", &h));
    // Takes the duration out of play, so the next positive answer can come from the done flag
    // alone.
    node->hasDuration = false;
    // Any nonzero byte should mean true. Comparing the whole flags word shows that the 2 was
    // turned into the single done bit and not stored as it came.
    Call<void>("PlaybackNode_SetDone", &h, uint8_t{2});
    EXPECT_TRUE(Call<bool>("PlaybackNode_IsDone", &h));
    EXPECT_EQ(node->flags, kNodeDone);

    Call<void>("PlaybackNode_SetFlag3", &h, uint8_t{1});
    Call<void>("PlaybackNode_SetFlag11", &h, uint8_t{1});
    EXPECT_TRUE(Call<bool>("PlaybackNode_GetFlag3", &h));
    EXPECT_TRUE(Call<bool>("PlaybackNode_GetFlag11", &h));
    // Clearing one flag must leave its neighbours alone, so the done bit and flag 11 are still
    // expected.
    Call<void>("PlaybackNode_SetFlag3", &h, uint8_t{0});
    EXPECT_EQ(node->flags, kNodeDone | kNodeFlag11);

    struct LockCase {
        uint32_t lock;
        bool connect, weights, third;
    };
    // Each lock blocks one kind of change and leaves the other two allowed, so the three questions
    // must test separate bits.
    const LockCase locks[] = {{0, true, true, true},
                              {kNodeLocked, false, true, true},
                              {kNodeWeightsLocked, true, false, true},
                              {kNodeThirdLock, true, true, false}};
    for (const LockCase& c : locks) {
        SCOPED_TRACE(c.lock);
        node->lockFlags = c.lock;
        EXPECT_EQ(Call<bool>("PlaybackNode_CanConnect", &h), c.connect);
        EXPECT_EQ(Call<bool>("PlaybackNode_CanSetWeights", &h), c.weights);
        EXPECT_EQ(Call<bool>("PlaybackNode_CanThird", &h), c.third);
    }

    Call<void>("PlaybackNode_SetU32", &h, 77u);
    EXPECT_EQ(Call<uint32_t>("PlaybackNode_GetU32", &h), 77u);
    // The value needs more than 32 bits: cut short it would read back as 0x23456789.
    node->userValue = 0x123456789ull;
    EXPECT_EQ(Call<uint64_t>("PlaybackNode_GetUserValue", &h), 0x123456789ull);
    NodeHandle graphHandle{};
    Call<void>("PlaybackNode_GetGraph", &h, &graphHandle);
    EXPECT_EQ(HandleNode_Target(graphHandle, PlaybackObjectKind::Graph), graph);
}

TEST_F(PlaybackNodeCallsTest, InputsOutputsAndWeights) {
    NodeHandle s{}, t{};
    PlaybackNode* source = Other(&s);
    PlaybackNode* target = Other(&t);
    Call<void>("PlaybackNode_SetInputCount", &h, int32_t{2});
    EXPECT_EQ(Call<int32_t>("PlaybackNode_GetInputCount", &h), 2);
    // The arguments are source, target, source port and target input. Input 1 exists because the
    // count was set to 2 beforehand.
    ASSERT_TRUE(PlaybackNode_Connect(source, node, 1, 1));
    // Input 2 of the target has to exist before the node can be connected to it.
    target->SetInputCount(3);
    ASSERT_TRUE(PlaybackNode_Connect(node, target, 0, 2));

    // Inputs -1 and 2 are out of range and input 0 is unconnected; all three answer -1 without
    // raising.
    for (int32_t i : {-1, 0, 2}) EXPECT_EQ(Call<int32_t>("PlaybackNode_GetInputSourcePort", &h, i), -1) << i;
    EXPECT_EQ(Call<int32_t>("PlaybackNode_GetInputSourcePort", &h, int32_t{1}), 1);
    EXPECT_EQ(Call<int32_t>("PlaybackNode_GetOutputPortAt", &h, int32_t{0}), 2);
    EXPECT_EQ(Call<int32_t>("PlaybackNode_GetOutputPortAt", &h, int32_t{1}), -1);
    NodeHandle out{};
    Call<void>("PlaybackNode_GetInput", &h, int32_t{1}, &out);
    EXPECT_EQ(HandleNode_Target(out, PlaybackObjectKind::Node), source);
    // `out` still holds the source from the call before, so a null entry here shows that an empty
    // input overwrites the result.
    Call<void>("PlaybackNode_GetInput", &h, int32_t{0}, &out);  // unconnected
    EXPECT_EQ(out.entry, nullptr);
    Call<void>("PlaybackNode_GetOutput", &h, int32_t{0}, &out);
    EXPECT_EQ(HandleNode_Target(out, PlaybackObjectKind::Node), target);

    Call<void>("PlaybackNode_SetInputWeight", &h, int32_t{0}, 0.25f);
    // The input is found by the node that feeds it: s feeds input 1, so that weight becomes 0.5
    // and input 0 keeps 0.25.
    Call<void>("PlaybackNode_SetInputWeightByNode", &h, &s, 0.5f);
    EXPECT_EQ(Call<float>("PlaybackNode_GetInputWeight", &h, int32_t{0}), 0.25f);
    EXPECT_EQ(Call<float>("PlaybackNode_GetInputWeight", &h, int32_t{1}), 0.5f);
    // An index outside the inputs reads the default weight and raises nothing, although a bad
    // handle does raise.
    for (int32_t i : {-1, 2}) EXPECT_EQ(Call<float>("PlaybackNode_GetInputWeight", &h, i), kDefaultInputWeight) << i;
    node->lockFlags = kNodeWeightsLocked;
    {
        LogCapture log;
        Call<void>("PlaybackNode_SetInputWeight", &h, int32_t{0}, 1.0f);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, 283);
    }
    // The locked write was logged and dropped, so the earlier 0.25 is still there.
    EXPECT_EQ(node->ports.inputs[0].weight, 0.25f);
    node->lockFlags = 0;

    // Output counts: growing keeps what is there, 0 empties; negatives raise.
    Call<void>("PlaybackNode_SetOutputCount", &h, int32_t{3});
    // Must hold before outputs 0 and 2 are indexed below.
    ASSERT_EQ(Call<int32_t>("PlaybackNode_GetOutputCount", &h), 3);
    EXPECT_EQ(node->ports.outputs[0], target);
    EXPECT_EQ(node->ports.outputs[2], nullptr);
    Call<void>("PlaybackNode_SetOutputCount", &h, int32_t{0});
    EXPECT_EQ(Call<int32_t>("PlaybackNode_GetOutputCount", &h), 0);
    EXPECT_EQ(target->ports.inputs[2].node, nullptr);  // the dropped port is disconnected
    for (const char* name : {"PlaybackNode_SetOutputCount", "PlaybackNode_SetInputCount"})
        EXPECT_EQ(RaisedClass(name, &h, int32_t{-1}), "System.ArgumentException") << name;
    // The refused negative count left the inputs as they were.
    EXPECT_EQ(Call<int32_t>("PlaybackNode_GetInputCount", &h), 2);

    // Shrinking the inputs disconnects the dropped ones from their sources.
    Call<void>("PlaybackNode_SetInputCount", &h, int32_t{1});
    EXPECT_EQ(source->ports.outputs[1], nullptr);
}

TEST_F(PlaybackNodeCallsTest, NamesAndTheAssetObject) {
    EXPECT_EQ(StandInRuntime::StringUtf8(Call<ScriptObject*>("PlaybackNode_GetTypeName", &h)), "PlaybackNode");
    // A node without a name gives scripts a null string, not an empty one.
    EXPECT_EQ(Call<ScriptObject*>("PlaybackNode_GetName", &h), nullptr);
    node->name = "blend";
    EXPECT_EQ(StandInRuntime::StringUtf8(Call<ScriptObject*>("PlaybackNode_GetName", &h)), "blend");

    ScriptObject* asset = NewEntity(u"asset");
    // The root keeps the object alive through the forced collections, so the pointer can still be
    // compared afterwards.
    runtime->AddRoot(&asset);
    Call<void>("PlaybackNode_SetAsset", &h, asset);
    runtime->Collect();
    EXPECT_EQ(Call<ScriptObject*>("Orrery.Animation::PlaybackNode_GetAsset", &h), asset);
    // Storing null clears the asset, and the getter then answers null.
    Call<void>("PlaybackNode_SetAsset", &h, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(Call<ScriptObject*>("Orrery.Animation::PlaybackNode_GetAsset", &h), nullptr);
    runtime->RemoveRoot(&asset);
}

}  // namespace
}  // namespace orrery
