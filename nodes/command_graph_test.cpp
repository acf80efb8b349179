#include "nodes/command_graph.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <future>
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

}  // namespace
}  // namespace orrery
