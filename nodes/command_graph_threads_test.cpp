/*
 * Stresses one graph's shared node pool and entry pool from eight threads, then checks the outcome
 * on the main thread. Each worker writes its own index into the payloads it records, so a node
 * handed to two threads can show up as a foreign byte in a block or as a failed insert into the
 * set. The checks on the blocks wait for the joins, and the popped nodes go back to the pool
 * before the graph is disposed.
 */
#include "nodes/command_graph.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace orrery {
namespace {

// Many threads take and return command nodes and handle entries of one
// graph and record into blocks of their own, whose nodes come from the pool
// in batches. After the blocks are disposed the pool holds every node once.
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
            const GraphEntryHandle block = blocks[static_cast<size_t>(t)];
            for (int i = 0; i < kRounds; ++i) {
                // A third of the rounds record a command and keep its node in the block; the
                // others return theirs at once, so batched and single takes compete.
                if (i % 3 == 0) {
                    CommandNode* node = CommandBlock_TakeNode(graph, CommandGraph_Block(graph, block));
                    node->payload->bytes[0] = static_cast<uint8_t>(t);
                    CommandBlock_Append(graph, block, GraphCommandKind::ReleaseNode, node);
                } else {
                    CommandNode* node = CommandGraph_TakeNode(graph);
                    node->payload->bytes[0] = static_cast<uint8_t>(t);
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
        // Rounds 0, 3, up to 1998 record, which is 667 of 2000; (2000 + 2) / 3 gives the same 667.
        EXPECT_EQ(record->commands.count, static_cast<uint64_t>((kRounds + 2) / 3));
        for (const GraphQueuedCommand& command : record->commands) EXPECT_EQ(command.node->payload->bytes[0], t);
        // The payloads are read before this, because disposal hands the block's nodes back to the
        // pool.
        CommandBlock_Dispose(graph, blocks[static_cast<size_t>(t)]);
    }
    std::set<CommandNode*> pooled;
    while (auto* node = static_cast<CommandNode*>(LockFreeStack_Pop(graph->nodePool)))
        EXPECT_TRUE(pooled.insert(node).second);
    for (CommandNode* node : pooled) LockFreeStack_Push(graph->nodePool, node);
    Graph_Dispose(graphHandle);
    GraphTable_DestroyAll();
}

}  // namespace
}  // namespace orrery
