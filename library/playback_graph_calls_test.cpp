// Playback graphs as scripts drive them on a started library: graph handles
// and their checks, connections between nodes with their refusals, running
// and evaluating, the output slots and outputs, settings copies and the
// destruction of nodes and subtrees.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "animation/playback_graph.h"
#include "library/playback_handle_test_support.h"
#include "library/script_call_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

using namespace playback;

// Drives a playback graph through the named script entry points and checks each answer against the
// native graph and nodes behind the handles. SetUp makes a fresh graph and its handle g once the
// library is up. Node adds nodes to it and gives back both the raw pointer and the handle, so a
// test can act through the handle and read ports, times and flags through the pointer. Call runs
// an entry point that should succeed, and RaisedClass gives the class of the exception from one
// that should refuse. Some states are set directly on the native objects, such as locks,
// protection and durations.
class PlaybackGraphCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        // With a collection before every allocation, a script object that nothing roots is lost at
        // the next allocation instead of at some rare later moment. The base SetUp has to come
        // first because it provides the runtime.
        runtime->SetCollectBeforeEveryAllocation(true);
        system = PlaybackSystem_Get();
        // A fatal failure here ends SetUp before a graph is made from a null system, and gtest
        // then skips the test body.
        ASSERT_NE(system, nullptr);
        graph = PlaybackGraph_Create(system);
        g = HandleNode_Ensure(graph);
    }
    void TearDown() override {
        // Switched off before the base teardown, which needs the runtime and should not run under
        // the forced collections.
        runtime->SetCollectBeforeEveryAllocation(false);
        ScriptCallTest::TearDown();
    }
    // A node of the graph with `inputs` input ports, and its handle.
    PlaybackNode* Node(int32_t inputs, NodeHandle* handle, PlaybackGraph* in = nullptr) {
        // Without `in` the node joins the fixture's graph. Passing another graph gives a node
        // whose handle is valid but does not belong to g.
        PlaybackNode* node = PlaybackNode_Create(in != nullptr ? in : graph, 0);
        node->SetInputCount(inputs);
        *handle = HandleNode_Ensure(node);
        return node;
    }
    // Compares versions exactly, bit 0 included, so it is stricter than the library's own check: g
    // and a copy with bit 0 set both pass PlaybackGraph_IsValid, yet can differ here.
    static bool SameHandle(const NodeHandle& a, const NodeHandle& b) {
        return a.entry == b.entry && a.version == b.version;
    }

    PlaybackSystem* system = nullptr;
    PlaybackGraph* graph = nullptr;
    NodeHandle g{};
};

TEST_F(PlaybackGraphCallsTest, GraphHandlesAreCheckedBeforeTheGraphIsRead) {
    NodeHandle nodeHandle{};
    Node(0, &nodeHandle);
    NodeHandle gone{};
    PlaybackGraph* doomed = PlaybackGraph_Create(system);
    PlaybackGraph_GetHandle(doomed, &gone);
    // Destroying the graph leaves the pair in `gone` as it was, so it serves below as the stale
    // handle: not null, but with nothing valid behind it.
    Call<void>("PlaybackGraph_Destroy", &gone);
    // If g.version were 4, this handle would carry 5 and still name the same graph, because
    // validation leaves bit 0 out of the comparison.
    const NodeHandle ownBit{g.entry, g.version | 1};  // bit 0 is the handle's own

    EXPECT_TRUE(Call<bool>("PlaybackGraph_IsValid", &g));
    EXPECT_TRUE(Call<bool>("PlaybackGraph_IsValid", &ownBit));
    EXPECT_EQ(Call<uint32_t>("PlaybackGraph_GetGraphId", &ownBit), graph->graphId);
    for (const RefusedHandleCase& c : RefusedHandleCases(gone, "a node's", nodeHandle)) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Call<bool>("PlaybackGraph_IsValid", c.handle));
        EXPECT_EQ(RaisedClass<uint32_t>("PlaybackGraph_GetMode", c.handle), c.exception);
        EXPECT_EQ(RaisedClass<int32_t>("PlaybackGraph_GetOutputCount", c.handle), c.exception);
        EXPECT_EQ(RaisedClass("PlaybackGraph_Play", c.handle), c.exception);
        // Out results take their defaults before the error is raised.
        NodeHandle out{reinterpret_cast<HandleEntry*>(0x10), 7};
        // `out` starts as a nonsense pair on purpose. Had it started null, the comparison below
        // would pass even if the call wrote nothing.
        EXPECT_EQ(RaisedClass("PlaybackGraph_GetNodeOfKind3", c.handle, &out), c.exception);
        EXPECT_TRUE(SameHandle(out, kNullNodeHandle));
        // The starting 5 plays the same part: reading 0 afterwards proves that the refused call
        // wrote the default.
        uint32_t value = 5;
        EXPECT_EQ(RaisedClass("PlaybackGraph_GetOptionalValue", c.handle, &value), c.exception);
        EXPECT_EQ(value, 0u);
    }
}

TEST_F(PlaybackGraphCallsTest, TheDefaultGraphIsReachedAndDestroyedByHandle) {
    const std::u16string name(u"unused");
    const ScriptStringView view = View(name);
    NodeHandle defaultHandle{};
    Call<void>("PlaybackGraph_GetDefault", &view, &defaultHandle);
    ASSERT_TRUE(Call<bool>("PlaybackGraph_IsValid", &defaultHandle));
    EXPECT_EQ(HandleNode_Target(defaultHandle, PlaybackObjectKind::Graph), system->defaultGraph);

    // After this the handle is stale rather than null, so it fails IsValid. The next GetDefault
    // overwrites it with the null handle, which shows that asking again does not create a new
    // default graph.
    Call<void>("PlaybackGraph_Destroy", &defaultHandle);
    EXPECT_FALSE(Call<bool>("PlaybackGraph_IsValid", &defaultHandle));
    Call<void>("PlaybackGraph_GetDefault", &view, &defaultHandle);
    EXPECT_TRUE(Call<bool>("NodeHandle_IsNull", &defaultHandle));
}

TEST_F(PlaybackGraphCallsTest, ConnectFeedsTheTargetUnlessItIsLockedOrForeign) {
    NodeHandle a{}, b{};
    PlaybackNode* source = Node(0, &a);
    PlaybackNode* target = Node(2, &b);
    // The arguments run graph, source, source port, target, target input. The link is kept on both
    // sides: input 1 of the target records the source and its port 0, and output 0 of the source
    // points back at the target. Both sides have to change together.
    EXPECT_TRUE(Call<bool>("PlaybackGraph_Connect", &g, &a, int32_t{0}, &b, int32_t{1}));
    EXPECT_EQ(target->ports.inputs[1].node, source);
    EXPECT_EQ(target->ports.inputs[1].sourcePort, 0);
    ASSERT_EQ(source->ports.outputs.size(), 1u);
    EXPECT_EQ(source->ports.outputs[0], target);

    // A port the target does not have: refused, nothing changed.
    EXPECT_FALSE(Call<bool>("PlaybackGraph_Connect", &g, &a, int32_t{0}, &b, int32_t{2}));
    EXPECT_EQ(target->ports.inputs[1].node, source);

    // The null source clears the input and frees the source's port.
    const NodeHandle none = kNullNodeHandle;
    // A null handle is a legal source and means disconnect, whereas a null graph handle raises.
    // The source's output slot is emptied but not removed, so outputs[0] can still be read below.
    EXPECT_TRUE(Call<bool>("PlaybackGraph_Connect", &g, &none, int32_t{0}, &b, int32_t{1}));
    EXPECT_EQ(target->ports.inputs[1].node, nullptr);
    EXPECT_EQ(source->ports.outputs[0], nullptr);

    // A locked target logs, answers false and connects nothing.
    target->lockFlags |= kNodeLocked;
    {
        // Each capture lives in its own block, so the count of one covers the connect and the
        // disconnect separately.
        LogCapture log;
        EXPECT_FALSE(Call<bool>("PlaybackGraph_Connect", &g, &a, int32_t{0}, &b, int32_t{0}));
        ASSERT_EQ(log.Count(), 1u);
        // The recorded line is part of what is checked: 246 for the refused connect and 270 for
        // the refused disconnect below, which tells the two reports apart.
        EXPECT_EQ(log.Entries()[0].line, 246);
        EXPECT_EQ(log.Entries()[0].kind, kLogKindError);
    }
    EXPECT_EQ(target->ports.inputs[0].node, nullptr);
    EXPECT_EQ(source->ports.outputs[0], nullptr);

    // Disconnecting a locked node logs at its own line.
    {
        LogCapture log;
        // Input 0 has nothing connected at this point, yet the call still logs, so the lock is
        // reported whether or not there is a link to remove.
        Call<void>("PlaybackGraph_Disconnect", &g, &b, int32_t{0});
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, 270);
    }
    // With the lock gone, the refusals that follow can come from the handles alone.
    target->lockFlags = 0;

    // A node of another graph, or a stale one, is refused before anything is read.
    NodeHandle foreign{};
    // This handle is valid in its own graph, so the exception shows that membership in g is
    // checked as well as validity.
    Node(1, &foreign, PlaybackGraph_Create(system));
    EXPECT_EQ(RaisedClass<bool>("PlaybackGraph_Connect", &g, &a, int32_t{0}, &foreign, int32_t{0}),
              "System.ArgumentException");
    NodeHandle stale{};
    // Node fills in the handle before the node is destroyed, which leaves `stale` naming a node
    // that no longer exists.
    PlaybackNode_Destroy(Node(1, &stale));
    EXPECT_EQ(RaisedClass<bool>("PlaybackGraph_Connect", &g, &stale, int32_t{0}, &b, int32_t{0}),
              "System.ArgumentException");
    EXPECT_EQ(target->ports.inputs[0].node, nullptr);
}

TEST_F(PlaybackGraphCallsTest, DisconnectAndDestroyTakeNodesOutOfTheGraph) {
    NodeHandle a{}, b{}, c{};
    PlaybackNode* source = Node(0, &a);
    PlaybackNode* target = Node(1, &b);
    Node(0, &c);
    // Connecting from port 2 leaves ports 0 and 1 of the source empty. The source still counts as
    // feeding something, so it is not among the output slots.
    ASSERT_TRUE(Call<bool>("PlaybackGraph_Connect", &g, &a, int32_t{2}, &b, int32_t{0}));
    // The slots are the nodes that feed nothing: b and c.
    ASSERT_EQ(Call<uint32_t>("PlaybackGraph_GetOutputSlotCount", &g), 2u);
    NodeHandle slot{};
    Call<void>("PlaybackGraph_GetOutputSlot", &g, int32_t{0}, &slot);
    EXPECT_TRUE(SameHandle(slot, b));
    // With two slots the valid indexes are 0 and 1. Index 2 raises nothing: it replaces the handle
    // of b left in `slot` with the null handle.
    Call<void>("PlaybackGraph_GetOutputSlot", &g, int32_t{2}, &slot);
    EXPECT_TRUE(Call<bool>("NodeHandle_IsNull", &slot));
    Call<void>("PlaybackGraph_GetOutputSlot", &g, int32_t{-1}, &slot);
    EXPECT_TRUE(Call<bool>("NodeHandle_IsNull", &slot));

    // The call names the target and its input, not the source, yet the source's port 2 is cleared
    // too. Now a feeds nothing and joins b and c, which makes three slots.
    Call<void>("PlaybackGraph_Disconnect", &g, &b, int32_t{0});
    EXPECT_EQ(target->ports.inputs[0].node, nullptr);
    EXPECT_EQ(source->ports.outputs[2], nullptr);
    EXPECT_EQ(Call<uint32_t>("PlaybackGraph_GetOutputSlotCount", &g), 3u);

    // Reconnected so that destroying b has a live link to clean up; otherwise the null check on
    // outputs[0] would prove nothing about the destruction.
    ASSERT_TRUE(Call<bool>("PlaybackGraph_Connect", &g, &a, int32_t{0}, &b, int32_t{0}));
    Call<void>("PlaybackGraph_DestroyNode", &g, &b);
    EXPECT_FALSE(NodeHandle_IsValid(b));
    EXPECT_EQ(source->ports.outputs[0], nullptr);
    EXPECT_EQ(graph->nodes.size(), 2u);
    // The handle went stale with the first destruction, so a repeated destroy is an argument error
    // and not a silent success.
    EXPECT_EQ(RaisedClass("PlaybackGraph_DestroyNode", &g, &b), "System.ArgumentException");
}

TEST_F(PlaybackGraphCallsTest, DestroySubtreeReleasesTheInputsNothingElseNeeds) {
    // root <- mid <- leaf, root <- kept (protected), mid <- shared -> other
    NodeHandle root{}, mid{}, leaf{}, kept{}, shared{}, other{};
    Node(2, &root);
    Node(2, &mid);
    Node(0, &leaf);
    PlaybackNode* keptNode = Node(0, &kept);
    Node(0, &shared);
    Node(1, &other);
    // Protection is set on the node itself and has to be in place before the subtree is destroyed.
    keptNode->flags |= kNodeProtected;
    ASSERT_TRUE(Call<bool>("PlaybackGraph_Connect", &g, &mid, int32_t{0}, &root, int32_t{0}));
    ASSERT_TRUE(Call<bool>("PlaybackGraph_Connect", &g, &kept, int32_t{0}, &root, int32_t{1}));
    ASSERT_TRUE(Call<bool>("PlaybackGraph_Connect", &g, &leaf, int32_t{0}, &mid, int32_t{0}));
    ASSERT_TRUE(Call<bool>("PlaybackGraph_Connect", &g, &shared, int32_t{0}, &mid, int32_t{1}));
    // The second output of `shared` is what saves it: once mid is gone it still feeds other.
    ASSERT_TRUE(Call<bool>("PlaybackGraph_Connect", &g, &shared, int32_t{1}, &other, int32_t{0}));

    // Starting at root, mid is released because root was its sole consumer, and leaf follows for
    // the same reason. The protected node and the one still feeding other stay, so three of six
    // nodes remain.
    Call<void>("PlaybackGraph_DestroySubtree", &g, &root);
    for (const NodeHandle* gone : {&root, &mid, &leaf}) EXPECT_FALSE(NodeHandle_IsValid(*gone));
    for (const NodeHandle* alive : {&kept, &shared, &other}) EXPECT_TRUE(NodeHandle_IsValid(*alive));
    EXPECT_EQ(graph->nodes.size(), 3u);
    EXPECT_EQ(graph->flags & (kGraphTopologyChanged | kGraphNodesReleased), 0);  // the rebuild ran

    // A protected node stays.
    Call<void>("PlaybackGraph_DestroySubtree", &g, &kept);
    EXPECT_TRUE(NodeHandle_IsValid(kept));
}

TEST_F(PlaybackGraphCallsTest, EvaluationAdvancesPlayingNodesOfAPlayingGraph) {
    NodeHandle a{}, b{};
    PlaybackNode* plain = Node(0, &a);
    PlaybackNode* delayed = Node(0, &b);
    // Speed 2.0 times scale 0.5 moves this node one second per evaluated second. Applying just one
    // factor would give 2.0 or 0.5, so the later checks show that both are used.
    plain->speed = 2.0;
    plain->speedScale = 0.5f;
    delayed->delay = 0.25;

    Call<void>("PlaybackGraph_Evaluate", &g, 1.0f);  // halted: nothing moves
    EXPECT_EQ(plain->time, 0.0);
    // The graph's time source counts a step even while the graph is halted, although no node time
    // moves.
    EXPECT_EQ(system->timeSources[0].steps, 1u);

    Call<void>("PlaybackGraph_Play", &g);
    Call<void>("PlaybackGraph_Evaluate", &g, 1.0f);
    EXPECT_DOUBLE_EQ(plain->time, 1.0);
    // Of the 1.0 second, 0.25 goes to the delay and the remaining 0.75 to the node's time.
    EXPECT_DOUBLE_EQ(delayed->time, 0.75);  // the delay is used up first
    EXPECT_EQ(delayed->delay, 0.0);
    // The step advances time but leaves timeB at 0, unlike PlaybackNode_SetTime, which writes
    // both.
    EXPECT_DOUBLE_EQ(plain->timeB, 0.0);

    // Another mode uses the second time source; mode 3 halts the graph.
    Call<void>("PlaybackGraph_SetMode", &g, 1u);
    Call<void>("PlaybackGraph_Evaluate", &g, 0.5f);
    EXPECT_EQ(system->timeSources[1].steps, 1u);
    EXPECT_DOUBLE_EQ(plain->time, 1.5);
    Call<void>("PlaybackGraph_SetMode", &g, 3u);
    EXPECT_EQ(Call<uint32_t>("PlaybackGraph_GetMode", &g), 3u);
    Call<void>("PlaybackGraph_Evaluate", &g, 0.5f);
    EXPECT_DOUBLE_EQ(plain->time, 1.5);

    // Setting the mode a halted graph has does not halt it again.
    Call<void>("PlaybackGraph_Play", &g);
    // Play restarted the graph without changing its mode, so this call finds mode 3 already set.
    // The graph keeps running and time goes from 1.5 to 2.0.
    Call<void>("PlaybackGraph_SetMode", &g, 3u);
    Call<void>("PlaybackGraph_Evaluate", &g, 0.5f);
    EXPECT_DOUBLE_EQ(plain->time, 2.0);

    EXPECT_TRUE(Call<bool>("PlaybackGraph_IsUpdatingAllowed", &g));
    // The answer follows a flag on the system, not on the graph. It is cleared again before the
    // test ends.
    system->updating = true;
    EXPECT_FALSE(Call<bool>("PlaybackGraph_IsUpdatingAllowed", &g));
    system->updating = false;
}

TEST_F(PlaybackGraphCallsTest, CopySettingsChecksTheDestinationFirst) {
    PlaybackGraph* source = PlaybackGraph_Create(system);
    NodeHandle s{};
    PlaybackGraph_GetHandle(source, &s);
    source->mode = 2;
    // Gives the destination a value that the source lacks. The first copy must remove it, because
    // having no optional value is itself a setting that is copied.
    Call<void>("PlaybackGraph_SetOptionalValue", &g, 9u);
    ASSERT_TRUE(Call<bool>("PlaybackGraph_HasOptionalValue", &g));

    // The destination comes first and the source second.
    Call<void>("PlaybackGraph_CopySettings", &g, &s);
    EXPECT_EQ(graph->mode, 2u);
    EXPECT_FALSE(Call<bool>("PlaybackGraph_HasOptionalValue", &g));

    source->optionalValue = 41;
    source->optionalExtra = 0x1234;
    source->hasOptionalValue = true;
    Call<void>("PlaybackGraph_CopySettings", &g, &s);
    uint32_t value = 0;
    Call<void>("PlaybackGraph_GetOptionalValue", &g, &value);
    EXPECT_EQ(value, 41u);
    EXPECT_EQ(graph->optionalExtra, 0x1234u);
    Call<void>("PlaybackGraph_ClearOptionalValue", &g);
    EXPECT_FALSE(graph->hasOptionalValue);

    // Both invalid: the destination's error (a null reference) is the one raised.
    const NodeHandle null = kNullNodeHandle;
    // The version is raised by 2 because bit 0 is ignored: from 4, adding 1 would give 5 and still
    // match, while 6 does not.
    const NodeHandle stale{s.entry, s.version + 2};
    EXPECT_EQ(RaisedClass("PlaybackGraph_CopySettings", &null, &stale), "System.NullReferenceException");
    EXPECT_EQ(RaisedClass("PlaybackGraph_CopySettings", &stale, &null), "System.ArgumentException");
}

TEST_F(PlaybackGraphCallsTest, OutputsAreFoundByIndexTypeAndAttachment) {
    EXPECT_FALSE(Call<bool>("PlaybackGraph_IsDone", &g));  // no outputs
    GraphOutput* first = GraphOutput_Create(graph);
    GraphOutput* second = GraphOutput_Create(graph);
    NodeHandle a{};
    PlaybackNode* node = Node(0, &a);
    // The second output is left without a source on purpose. Such an output does not keep the
    // graph from being done, so the node alone decides.
    first->SetSourceNode(node);
    EXPECT_EQ(Call<int32_t>("PlaybackGraph_GetOutputCount", &g), 2);

    // Done when every source is done or gone.
    EXPECT_FALSE(Call<bool>("PlaybackGraph_IsDone", &g));
    // Without a duration the node does not finish. With one, reaching it exactly, 1.0 of 1.0, is
    // enough.
    node->hasDuration = true;
    node->duration = 1.0;
    node->time = 1.0;
    EXPECT_TRUE(Call<bool>("PlaybackGraph_IsDone", &g));

    NodeHandle out{};
    EXPECT_TRUE(Call<bool>("PlaybackGraph_GetOutput", &g, int32_t{1}, &out));
    EXPECT_EQ(HandleNode_Target(out, PlaybackObjectKind::Output), second);
    for (int32_t index : {-1, 2}) EXPECT_FALSE(Call<bool>("PlaybackGraph_GetOutput", &g, index, &out)) << index;

    ScriptObject* outputType = runtime->ReflectionObject(runtime->DefineClass("Orrery", "Orrery", "GraphOutput", nullptr));
    ScriptObject* otherType = runtime->ReflectionObject(runtime->DefineClass("Orrery", "Orrery", "OtherOutput", nullptr));
    // Rooted because the calls below may allocate, and each allocation collects first.
    runtime->AddRoot(&outputType);
    runtime->AddRoot(&otherType);
    EXPECT_EQ(Call<int32_t>("PlaybackGraph_CountOutputsOfType", &g, outputType), 2);
    EXPECT_EQ(Call<int32_t>("PlaybackGraph_CountOutputsOfType", &g, otherType), 0);
    // The index counts among the outputs of the requested type, so 1 is the second match and 2 is
    // past the end.
    EXPECT_TRUE(Call<bool>("PlaybackGraph_GetOutputOfType", &g, outputType, int32_t{1}, &out));
    EXPECT_EQ(HandleNode_Target(out, PlaybackObjectKind::Output), second);
    EXPECT_FALSE(Call<bool>("PlaybackGraph_GetOutputOfType", &g, outputType, int32_t{2}, &out));
    // The roots are the addresses of locals, so they must be withdrawn before the locals go out of
    // scope.
    runtime->RemoveRoot(&outputType);
    runtime->RemoveRoot(&otherType);

    // The primary output: the first, until one is attached.
    const std::u16string unused(u"x");
    const ScriptStringView view = View(unused);
    EXPECT_TRUE(Call<bool>("PlaybackGraph_GetPrimaryOutput", &g, &view, &out));
    EXPECT_EQ(HandleNode_Target(out, PlaybackObjectKind::Output), first);
    NodeHandle secondHandle{};
    GraphOutput_GetHandle(second, &secondHandle);
    // Linking a graph with one of its outputs makes that output the primary one, in place of the
    // first in creation order.
    Call<void>("PlaybackHandles_Link", &g, &secondHandle);
    EXPECT_TRUE(Call<bool>("PlaybackGraph_GetPrimaryOutput", &g, &view, &out));
    EXPECT_EQ(HandleNode_Target(out, PlaybackObjectKind::Output), second);

    // An output of another graph is refused.
    NodeHandle foreign{};
    GraphOutput_GetHandle(GraphOutput_Create(PlaybackGraph_Create(system)), &foreign);
    EXPECT_EQ(RaisedClass("PlaybackHandles_Link", &g, &foreign), "System.ArgumentException");
    // The refused link must leave the earlier choice in place.
    EXPECT_EQ(graph->primaryOutput, second);
}

TEST_F(PlaybackGraphCallsTest, TheNodeOfKindThreeAndTheOutputObjectReachScripts) {
    NodeHandle out{};
    Call<void>("PlaybackGraph_GetNodeOfKind3", &g, &out);
    EXPECT_TRUE(Call<bool>("NodeHandle_IsNull", &out));
    PlaybackNode* third = PlaybackNode_Create(graph, 3);
    Call<void>("PlaybackGraph_GetNodeOfKind3", &g, &out);
    EXPECT_EQ(HandleNode_Target(out, PlaybackObjectKind::Node), third);
    EXPECT_FALSE(Call<bool>("NodeHandle_IsNull", &out));

    ScriptObject* entity = NewEntity(u"target");
    runtime->AddRoot(&entity);
    Call<void>("PlaybackGraph_SetOutputRef", &g, entity);
    // The root keeps the entity alive for the comparison, so this checks that the graph still
    // answers with the same object after a collection.
    runtime->Collect();
    EXPECT_EQ(Call<ScriptObject*>("PlaybackGraph_GetOutputRef", &g), entity);
    // The cast gives Call an object pointer to deduce; a bare nullptr would be deduced as
    // nullptr_t.
    Call<void>("PlaybackGraph_SetOutputRef", &g, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(Call<ScriptObject*>("PlaybackGraph_GetOutputRef", &g), nullptr);
    runtime->RemoveRoot(&entity);
}

}  // namespace
}  // namespace orrery
