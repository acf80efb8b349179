// Recording into a node command list against pushing the same four words
// per node into a reserved vector, and setting a graph parameter through a
// command block (a pooled node per command) against a malloc and free of a
// 128-byte payload with the same fill.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_pair.h"
#include "nodes/command_graph.h"
#include "nodes/node_command_list.h"
#include "nodes/node_tree.h"

namespace orrery {
namespace {

// Handles come from an empty free list; the stream keeps its storage from
// one run to the next.
struct NodeCommandListOps {
    NodeTree tree;
    NodeCommandList* list;
    NodeCommandListOps() {
        NodeTree_Construct(&tree);
        list = NodeCommandList_Create(0, &tree, 7, 0);
    }
    ~NodeCommandListOps() {
        NodeCommandList_Destroy(list);
        NodeTree_Destruct(&tree);
    }
    void Reset() {
        NodeCommandList_Clear(list);
        tree.nextIndex = 2;
    }
    void Add() {
        TreeNodeHandle added;
        NodeError error;
        NodeCommandList_AddNode(list, tree.root, &added, &error);
        benchmark::DoNotOptimize(added);
    }
};

struct StdVectorOps {
    std::vector<uint64_t> words;
    int32_t nextIndex = 2;
    void Reset() {
        words.clear();
        nextIndex = 2;
    }
    void Add() {
        const uint64_t added = static_cast<uint64_t>(nextIndex++) | uint64_t{1} << 32;
        words.push_back(2);
        words.push_back(uint64_t{1} | uint64_t{1} << 32);
        words.push_back(added);
        words.push_back(7);
        benchmark::DoNotOptimize(added);
    }
};

template <class Ops>
void AddNode(benchmark::State& state) {
    const auto n = static_cast<int64_t>(state.range(0));
    Ops ops;
    if constexpr (requires { ops.words; }) ops.words.reserve(static_cast<size_t>(4 * n));
    for (int64_t i = 0; i < n; ++i) ops.Add();  // warms the storage
    for (auto _ : state) {
        ops.Reset();
        for (int64_t i = 0; i < n; ++i) ops.Add();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
ORRERY_BENCH_PAIR(AddNode, NodeCommandList, StdVector, ->Arg(100000));

// A warm pool: every command's node comes from it and goes back when the
// block is cleared.
struct CommandBlockOps {
    GraphEntryHandle graphHandle = Graph_Create();
    CommandGraph* graph = CommandGraph_FromHandle(graphHandle);
    GraphEntryHandle block = CommandGraph_CreateBlock(graph);
    GraphEntryHandle node{HandleEntryPool_Acquire(&graph->entryPool), 0};
    CommandBlockRecord* record = CommandGraph_Block(graph, block);
    ~CommandBlockOps() { Graph_Dispose(graphHandle); }
    void Set(int64_t i) {
        CommandNode* command = CommandBlock_TakeNode(graph, record);
        const GraphSetParameterCommand payload{node, static_cast<uint64_t>(i), 1, 0.5f, 2};
        std::memcpy(command->payload, &payload, sizeof payload);
        CommandBlock_Append(graph, block, GraphCommandKind::SetParameter, command);
    }
    void Finish() {
        for (const GraphQueuedCommand& queued : record->commands) LockFreeStack_Push(graph->nodePool, queued.node);
        record->commands.count = 0;
        record->headNode = nullptr;
    }
};

struct MallocOps {
    struct Payload {
        GraphEntryHandle node;
        uint64_t parameter;
        int32_t valueA;
        float value;
        int32_t interpolation;
    };
    std::vector<void*> payloads;
    MallocOps() { payloads.reserve(100000); }
    void Set(int64_t i) {
        void* block = std::malloc(128);
        const Payload payload{{nullptr, 0}, static_cast<uint64_t>(i), 1, 0.5f, 2};
        std::memcpy(block, &payload, sizeof payload);
        payloads.push_back(block);
    }
    void Finish() {
        for (void* block : payloads) std::free(block);
        payloads.clear();
    }
};

template <class Ops>
void SetParameter(benchmark::State& state) {
    const auto n = static_cast<int64_t>(state.range(0));
    Ops ops;
    for (int64_t i = 0; i < n; ++i) ops.Set(i);  // warms the pool
    ops.Finish();
    for (auto _ : state) {
        for (int64_t i = 0; i < n; ++i) ops.Set(i);
        ops.Finish();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
ORRERY_BENCH_PAIR(SetParameter, CommandBlock, Malloc, ->Arg(100000));

}  // namespace
}  // namespace orrery
