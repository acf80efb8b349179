#include "nodes/command_graph.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <future>
#include <set>
#include <thread>

namespace orrery {
namespace {

// An address is an entry only while the pool that made it lives: found once
// and then remembered by the thread that looked, it is refused by that
// thread too once its graph is disposed elsewhere, and an address inside an
// entry is never one. The test reads only addresses, never the freed
// entries.
TEST(GraphHandleEntryKnown, AnEntryIsKnownOnlyWhileItsPoolLives) {
    const GraphEntryHandle graphHandle = Graph_Create();
    CommandGraph* graph = CommandGraph_FromHandle(graphHandle);
    ASSERT_NE(graph, nullptr);
    const GraphEntryHandle block = CommandGraph_CreateBlock(graph);
    const GraphHandleEntry* entry = block.entry;
    const auto* inside = reinterpret_cast<const GraphHandleEntry*>(reinterpret_cast<uintptr_t>(entry) + 8);
    for (int look = 0; look < 2; ++look) {
        SCOPED_TRACE(look);
        EXPECT_TRUE(GraphHandleEntry_IsKnown(entry));
        EXPECT_FALSE(GraphHandleEntry_IsKnown(inside));
    }
    // A thread that looked before the graph went, and looks again after.
    std::promise<void> disposed;
    std::promise<bool> before;
    bool after = true;
    std::thread other([&] {
        before.set_value(GraphHandleEntry_IsKnown(entry));
        disposed.get_future().wait();
        after = GraphHandleEntry_IsKnown(entry);
    });
    EXPECT_TRUE(before.get_future().get());
    Graph_Dispose(graphHandle);
    disposed.set_value();
    other.join();
    EXPECT_FALSE(after);
    EXPECT_FALSE(GraphHandleEntry_IsKnown(entry));
    EXPECT_FALSE(GraphHandleEntry_IsKnown(inside));
}

// A block's commands take their nodes from the pool in batches; disposing
// the block gives back every node the pool had, the unused ones with them,
// with the head on top and every payload zeroed. A second block left open
// holds a batch of spares when its graph goes, which must free them.
TEST(CommandBlockNodes, DisposeGivesBackEveryNodeTheBlockTook) {
    const GraphEntryHandle graphHandle = Graph_Create();
    CommandGraph* graph = CommandGraph_FromHandle(graphHandle);
    ASSERT_NE(graph, nullptr);
    constexpr int kPooled = 40;
    std::set<CommandNode*> pooled;
    for (int i = 0; i < kPooled; ++i) {
        CommandNode* node = CommandGraph_NewCommandNode();
        pooled.insert(node);
        LockFreeStack_Push(graph->nodePool, node);
    }
    const GraphEntryHandle block = CommandGraph_CreateBlock(graph);
    std::set<CommandNode*> taken;
    for (int i = 0; i < 3; ++i) {
        CommandNode* node = CommandBlock_TakeNode(graph, CommandGraph_Block(graph, block));
        EXPECT_EQ(pooled.count(node), 1u);
        EXPECT_TRUE(taken.insert(node).second);
        node->payload->bytes[0] = 7;
        CommandBlock_Append(graph, block, GraphCommandKind::SetParameter, node);
    }
    CommandNode* head = CommandGraph_Block(graph, block)->headNode;
    CommandBlock_Dispose(graph, block);

    std::set<CommandNode*> back;
    const GraphCommand zero{};
    for (int i = 0; i <= kPooled; ++i) {
        auto* node = static_cast<CommandNode*>(LockFreeStack_Pop(graph->nodePool));
        if (node == nullptr) break;
        if (i == 0) {
            EXPECT_EQ(node, head);
        }
        EXPECT_EQ(std::memcmp(node->payload, &zero, sizeof zero), 0);
        back.insert(node);
    }
    EXPECT_EQ(back, pooled);
    for (CommandNode* node : back) LockFreeStack_Push(graph->nodePool, node);

    const GraphEntryHandle open = CommandGraph_CreateBlock(graph);
    CommandNode* node = CommandBlock_TakeNode(graph, CommandGraph_Block(graph, open));
    CommandBlock_Append(graph, open, GraphCommandKind::SetParameter, node);
    EXPECT_GT(CommandGraph_Block(graph, open)->spareCount, 0u);
    Graph_Dispose(graphHandle);
    GraphTable_DestroyAll();
}

}  // namespace
}  // namespace orrery
