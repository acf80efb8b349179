// Recording into a node command list against pushing the same four words
// per node into a reserved vector.
#include <cstdint>
#include <vector>

#include "bench/bench_pair.h"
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

}  // namespace
}  // namespace orrery
