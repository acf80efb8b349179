#include "nodes/command_graph.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace orrery {
namespace {

// Many threads take and return command nodes and handle entries of one
// graph and record into blocks of their own.
TEST(CommandGraphThreads, NodesAndEntriesComeAndGoFromManyThreads) {
    const GraphEntryHandle graphHandle = Graph_Create();
    CommandGraph* graph = CommandGraph_FromHandle(graphHandle);
    ASSERT_NE(graph, nullptr);
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::vector<GraphEntryHandle> blocks;
    for (int t = 0; t < kThreads; ++t) blocks.push_back(CommandGraph_CreateBlock(graph));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                CommandNode* node = CommandGraph_TakeNode(graph);
                node->payload->bytes[0] = static_cast<uint8_t>(t);
                if (i % 3 == 0) {
                    CommandBlock_Append(graph, blocks[static_cast<size_t>(t)], GraphCommandKind::ReleaseNode, node);
                } else {
                    LockFreeStack_Push(graph->nodePool, node);
                }
                GraphHandleEntry* entry = HandleEntryPool_Acquire(&graph->entryPool);
                EXPECT_NE(entry->index, -1);
                GraphEntryPool_Release(&graph->entryPool, entry);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        CommandBlockRecord* record = CommandGraph_Block(graph, blocks[static_cast<size_t>(t)]);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->commands.count, static_cast<uint64_t>((kRounds + 2) / 3));
        for (const GraphQueuedCommand& command : record->commands) EXPECT_EQ(command.node->payload->bytes[0], t);
        CommandBlock_Dispose(graph, blocks[static_cast<size_t>(t)]);
    }
    Graph_Dispose(graphHandle);
    GraphTable_DestroyAll();
}

}  // namespace
}  // namespace orrery
