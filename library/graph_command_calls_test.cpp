// Command blocks of a processing graph as scripts fill them on a started
// library: graphs and blocks made through entry points, every call found by
// name, every handle checked before anything is queued.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "bindings/nodes/graph_command_bindings.h"
#include "gfx/pooled_buffer_pool.h"
#include "library/script_call_test_support.h"
#include "nodes/command_graph.h"

namespace orrery {
namespace {

class GraphCommandCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        graph = Call<GraphEntryHandle>("Graph_Create");
        block = Call<GraphEntryHandle>("CommandBlock_Create", &graph);
        node = Call<GraphEntryHandle>("CommandBlock_CreateNode", &graph, &block, uint64_t{1}, uint64_t{2},
                                      uint64_t{3}, int32_t{4}, uint64_t{5}, int32_t{6});
        native = CommandGraph_FromHandle(graph);
        ASSERT_NE(native, nullptr);
    }
    void TearDown() override {
        Call<void>("Graph_Dispose", &graph);
        ScriptCallTest::TearDown();
    }
    CommandBlockRecord* Record() { return CommandGraph_Block(native, block); }
    // The graph's root: the first entry of its pool, index 0.
    GraphEntryHandle RootNode() const {
        GraphHandleEntry* root = native->entryPool.chunks.data[0];
        EXPECT_EQ(root->index, 0);
        return {root, root->version};
    }
    const GraphQueuedCommand& Last() { return Record()->commands.data[Record()->commands.count - 1]; }

    GraphEntryHandle graph{}, block{}, node{};
    CommandGraph* native = nullptr;
};

TEST_F(GraphCommandCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : GraphCommandBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(GraphCommandCallsTest, CreatedNodesAreAddressableAtOnce) {
    ASSERT_EQ(Record()->commands.count, 1u);
    EXPECT_EQ(Last().kind, GraphCommandKind::CreateNode);
    GraphCreateNodeCommand created;
    std::memcpy(&created, Last().node->payload, sizeof created);
    EXPECT_EQ(created.node.entry, node.entry);
    EXPECT_EQ(created.kernelWordB, 2u);
    EXPECT_EQ(created.intD, 6);
    EXPECT_TRUE(GraphEntryHandle_IsUsable(node));
    Call<void>("CommandBlock_SetParameter", &graph, &block, &node, uint64_t{9}, int32_t{1}, 0.25f, int32_t{2});
    GraphSetParameterCommand set;
    std::memcpy(&set, Last().node->payload, sizeof set);
    EXPECT_EQ(set.parameter, 9u);
    EXPECT_EQ(set.value, 0.25f);
}

TEST_F(GraphCommandCallsTest, VectorKeysSpreadTheirLanes) {
    struct Case {
        uint8_t lanes;
        float expected[4];
    };
    const float values[4] = {0.5f, 2.0f, 3.0f, 4.0f};
    for (const Case& c : {Case{1, {0.5f, 0.5f, 0.5f, 0.5f}}, Case{2, {0.5f, 2.0f, 0.0f, 0.0f}},
                          Case{3, {0.5f, 2.0f, 3.0f, 0.0f}}, Case{4, {0.5f, 2.0f, 3.0f, 4.0f}}}) {
        Call<void>("CommandBlock_AddVectorKey", &graph, &block, &node, uint64_t{0}, values, c.lanes);
        EXPECT_EQ(Last().kind, GraphCommandKind::VectorKey);
        GraphVectorKeyCommand key;
        std::memcpy(&key, Last().node->payload, sizeof key);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(key.vector[i], c.expected[i]) << int(c.lanes) << " " << i;
        EXPECT_EQ(key.hold, 0);
        EXPECT_EQ(key.one, 1);
    }
    for (const uint8_t lanes : {uint8_t{0}, uint8_t{5}})
        EXPECT_EQ(Raised("CommandBlock_AddVectorKey", &graph, &block, &node, uint64_t{0}, values, lanes),
                  kGraphLaneCountError);
}

TEST_F(GraphCommandCallsTest, AKeyBeforeTheCurrentClockIsRefusedAndTakesNoNode) {
    native->currentClock = 100;
    Call<void>("CommandBlock_AddParameterKey", &graph, &block, &node, uint64_t{1}, int32_t{0}, uint64_t{100}, 1.0f);
    const uint64_t queued = Record()->commands.count;
    CommandNode* pooled = CommandGraph_NewCommandNode();
    LockFreeStack_Push(native->nodePool, pooled);
    EXPECT_EQ(Raised("CommandBlock_AddParameterKey", &graph, &block, &node, uint64_t{1}, int32_t{0}, uint64_t{99},
                     1.0f),
              kGraphKeyClockError);
    EXPECT_EQ(Raised("CommandBlock_HoldParameter", &graph, &block, &node, uint64_t{1}, int32_t{0}, uint64_t{99}),
              kGraphHoldClockError);
    EXPECT_EQ(Record()->commands.count, queued);
    EXPECT_EQ(LockFreeStack_Pop(native->nodePool), pooled);
    LockFreeStack_Push(native->nodePool, pooled);
}

TEST_F(GraphCommandCallsTest, HandlesAreCheckedGraphFirstThenBlockThenTarget) {
    const GraphEntryHandle rootNode = RootNode();
    const GraphEntryHandle stale{node.entry, node.version + 1};
    const GraphEntryHandle none{nullptr, 0};
    struct Case {
        const GraphEntryHandle *a, *b, *c;
        const char* error;
    };
    for (const Case& c : {Case{&none, &none, &none, kGraphHandleError}, Case{&graph, &stale, &none, kGraphInvalidHandleError},
                          Case{&graph, &block, &stale, kGraphInvalidHandleError},
                          Case{&graph, &block, &rootNode, kGraphRootNodeError}}) {
        EXPECT_EQ(Raised("CommandBlock_ReleaseNode", c.a, c.b, c.c), c.error);
    }
    // The vector commands and disconnect by handle accept the root.
    const float one = 1.0f;
    Call<void>("CommandBlock_SetVectorValue", &graph, &block, &rootNode, &one, uint8_t{1}, int32_t{0});
    Call<void>("CommandBlock_DisconnectByHandle", &graph, &block, &rootNode);
    EXPECT_EQ(Record()->commands.count, 3u);
}

TEST_F(GraphCommandCallsTest, DisposeReleasesTheBlockAndPoolsItsNodes) {
    GraphHandleEntry* entry = block.entry;
    const int32_t version = entry->version;
    CommandNode* head = Record()->headNode;
    Call<void>("CommandBlock_Dispose", &graph, &block);
    EXPECT_EQ(entry->index, -1);
    EXPECT_EQ(entry->version, version + 1);
    EXPECT_EQ(entry->lastWord, 0u);
    EXPECT_EQ(Raised("CommandBlock_SetIntPair", &graph, &block, &node, int32_t{1}, int32_t{2}),
              kGraphInvalidHandleError);
    auto* pooled = static_cast<CommandNode*>(LockFreeStack_Pop(native->nodePool));
    ASSERT_EQ(pooled, head);
    const GraphCommand zero{};
    EXPECT_EQ(std::memcmp(pooled->payload, &zero, sizeof zero), 0);
    LockFreeStack_Push(native->nodePool, pooled);
}

TEST_F(GraphCommandCallsTest, OutputsAreReadByIndexAndByTheBlockThatProducedThem) {
    const GraphEntryHandle other = Call<GraphEntryHandle>("CommandBlock_Create", &graph);
    const float a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8};
    native->currentClock = 40;
    CommandGraph_WriteOutput(native, 0, a, block);
    native->currentClock = 41;
    CommandGraph_WriteOutput(native, 2, b, other);
    CommandGraph_WriteOutput(native, kGraphMaxOutputs, b, other);  // beyond the table's bound: nothing
    EXPECT_EQ(Call<int32_t>("Graph_GetOutputCount", &graph), 3);
    float value[4] = {};
    Call<void>("Graph_GetOutputValue", &graph, int32_t{2}, value);
    EXPECT_EQ(std::memcmp(value, b, sizeof value), 0);
    EXPECT_EQ(Call<uint64_t>("Graph_GetOutputClock", &graph, int32_t{0}), 40u);
    // The gap left by output 2 reads zero from no block.
    EXPECT_EQ(Call<uint64_t>("Graph_GetOutputClock", &graph, int32_t{1}), 0u);
    EXPECT_EQ(Call<int32_t>("Graph_GetBlockOutputCount", &graph, &block), 1);
    EXPECT_TRUE(Call<bool>("Graph_IsOutputFromBlock", &graph, &other, int32_t{2}));
    EXPECT_FALSE(Call<bool>("Graph_IsOutputFromBlock", &graph, &block, int32_t{2}));
    for (const int32_t index : {-1, 3})
        EXPECT_EQ(Raised("Graph_GetOutputClock", &graph, index),
                  "Graph output " + std::to_string(index) + " does not exist");
    const GraphEntryHandle none{nullptr, 0};
    EXPECT_EQ(Raised("Graph_GetOutputCount", &none), kGraphHandleError);
    // A released block is refused before the index is looked at.
    Call<void>("CommandBlock_Dispose", &graph, &other);
    EXPECT_EQ(Raised("Graph_IsOutputFromBlock", &graph, &other, int32_t{9}), kGraphInvalidHandleError);
    EXPECT_EQ(Raised("Graph_GetBlockOutputCount", &none, &block), kGraphHandleError);
}

TEST_F(GraphCommandCallsTest, CompleteOfAGraphThatDoesNotResolveRaises) {
    const GraphEntryHandle none{nullptr, 0};
    EXPECT_EQ(Raised("CommandBlock_Complete", &none, &block), kGraphHandleError);
    Call<void>("CommandBlock_Complete", &graph, &block);
    EXPECT_EQ(Record()->completed, 1);
}

TEST_F(GraphCommandCallsTest, ConnectTakesItsEntryAtQueueTime) {
    const GraphEntryHandle other = Call<GraphEntryHandle>("CommandBlock_CreateNode", &graph, &block, uint64_t{0},
                                                          uint64_t{0}, uint64_t{0}, int32_t{0}, uint64_t{0}, int32_t{0});
    GraphEntryHandle connection{};
    Call<void>("CommandBlock_Connect", &graph, &block, &node, int32_t{0}, &other, int32_t{1}, &connection);
    EXPECT_TRUE(GraphEntryHandle_IsLive(connection));
    GraphConnectCommand connect;
    std::memcpy(&connect, Last().node->payload, sizeof connect);
    EXPECT_EQ(connect.connection.entry, connection.entry);
    EXPECT_EQ(connect.destinationPort, 1);
    EXPECT_EQ(Raised("CommandBlock_Connect", &graph, &block, &node, int32_t{0}, &node, int32_t{1}, &connection),
              kGraphConnectionError);
}

TEST_F(GraphCommandCallsTest, ResourcesAreCountedAndUnknownOnesQueueNothing) {
    const int32_t id = GraphResource_Create();
    GraphResource* resource = GraphResource_Find(id);
    ASSERT_NE(resource, nullptr);
    Call<void>("CommandBlock_AttachResource", &graph, &block, &node, int32_t{1}, int32_t{2}, id, true);
    EXPECT_EQ(resource->references.load(), 2);
    EXPECT_EQ(Last().kind, GraphCommandKind::AttachResource);
    const uint64_t queued = Record()->commands.count;
    EXPECT_EQ(Raised("CommandBlock_AttachResource", &graph, &block, &node, int32_t{1}, int32_t{2}, id + 100, true),
              kGraphResourceError);
    EXPECT_EQ(Record()->commands.count, queued);
}

TEST_F(GraphCommandCallsTest, ManagedObjectsRegisterByIdAndRunsAreRefusedWhileRunning) {
    ScriptObject* object = nullptr;
    ScriptSlot_Store(&object, runtime->NewString(u"held"));
    const int32_t id = Call<int32_t>("Graph_RegisterManagedObject", &graph, object);
    EXPECT_GT(id, 0);
    EXPECT_TRUE(Call<bool>("Graph_UnregisterManagedObject", &graph, static_cast<uint32_t>(id)));
    EXPECT_FALSE(Call<bool>("Graph_UnregisterManagedObject", &graph, static_cast<uint32_t>(id)));
    native->isRunning = 1;
    EXPECT_EQ(Raised("Graph_RunA", &graph), kGraphRunningError);
    native->isRunning = 0;
    native->subState = 1;
    EXPECT_EQ(Raised("Graph_RunB", &graph), kGraphSubStateError);
    Call<void>("Graph_RunA", &graph);
    EXPECT_EQ(native->runsA, 1);
}

TEST_F(GraphCommandCallsTest, ChildrenAreQueuedBelowAUsableParentAndKeepTheirObject) {
    const GraphEntryHandle rootNode = RootNode();
    ScriptObject* object = nullptr;
    ScriptSlot_Store(&object, runtime->NewString(u"child"));
    EXPECT_EQ(Raised("CommandBlock_CreateChild", &graph, &block, &rootNode, object, uint64_t{0}, uint64_t{0},
                     uint64_t{0}),
              kGraphRootNodeError);
    EXPECT_EQ(Record()->commands.count, 1u);

    const auto child = Call<GraphEntryHandle>("CommandBlock_CreateChild", &graph, &block, &node, object, uint64_t{7},
                                              uint64_t{8}, uint64_t{9});
    EXPECT_TRUE(GraphEntryHandle_IsLive(child));
    EXPECT_NE(child.entry, node.entry);
    ASSERT_EQ(Record()->commands.count, 2u);
    EXPECT_EQ(Last().kind, GraphCommandKind::CreateChild);
    GraphCreateChildCommand made;
    std::memcpy(&made, Last().node->payload, sizeof made);
    EXPECT_EQ(made.child.entry, child.entry);
    EXPECT_EQ(made.parent.entry, node.entry);
    EXPECT_EQ(made.words[0], 7u);
    EXPECT_EQ(made.words[2], 9u);
    // The object stays registered with the graph until it goes.
    ASSERT_GT(made.managedId, 0);
    EXPECT_TRUE(Call<bool>("Graph_UnregisterManagedObject", &graph, static_cast<uint32_t>(made.managedId)));

    // Later commands of the block may name the child.
    Call<void>("CommandBlock_ReleaseNode", &graph, &block, &child);
    EXPECT_EQ(Record()->commands.count, 3u);
}

TEST_F(GraphCommandCallsTest, PooledBlocksGoBackToTheBufferPoolOnce) {
    PooledBufferPool* pool = PooledBufferPool_Global();
    PooledBufferHandle handle = PooledBuffer_Acquire(pool, 64);
    ASSERT_TRUE(PooledBuffer_IsValid(pool, handle));
    const PooledBufferHandle copy = handle;
    Call<void>("PooledBlock_Release", &handle);
    EXPECT_TRUE(PooledBuffer_IsNone(handle));
    EXPECT_FALSE(PooledBuffer_IsValid(pool, copy));
    // A cleared handle and a null argument release nothing.
    Call<void>("PooledBlock_Release", &handle);
    Call<void>("PooledBlock_Release", static_cast<PooledBufferHandle*>(nullptr));
    PooledBufferHandle next = PooledBuffer_Acquire(pool, 64);
    EXPECT_TRUE(PooledBuffer_IsValid(pool, next));
    Call<void>("PooledBlock_Release", &next);
}

TEST_F(GraphCommandCallsTest, KernelRecordsWriteTheCallersResultAndRestoreTheSlot) {
    uint64_t outer = 0;
    KernelRecord_SetCurrentResultSlot(&outer);
    ScriptObject* type = Type("GameEntity");
    uint64_t first = 0, second = 0, variant = 0;
    Call<void>("KernelRecord_Create1", type, type, &first);
    Call<void>("KernelRecord_Create2", type, type, type, type, &second);
    Call<void>("KernelRecord_CreateVariant", type, type, type, type, &variant);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    EXPECT_NE(variant, second);
    EXPECT_EQ(KernelRecord_CurrentResultSlot(), &outer);
    EXPECT_EQ(outer, 0u);
    KernelRecord_SetCurrentResultSlot(nullptr);
}

}  // namespace
}  // namespace orrery
