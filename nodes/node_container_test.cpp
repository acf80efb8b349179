/*
 * Checks link handles against a simple model, then the table's reset and exhaustion, store access
 * by index, and tag interning with tag sets. The tests read the container's fields directly, such
 * as liveLinks and links.count, to see bookkeeping that the functions do not return. Each
 * container or table is created and destroyed within its own test.
 */
#include "nodes/node_container.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace orrery::nodes {
namespace {

// The model is a map of live links plus the list of releases, where nextReuse marks the oldest
// release not yet handed out again. Each allocation must match that release or, when none is
// waiting, the next fresh index.
TEST(NodeContainerTest, LinksMatchAModelOfAllocateReleaseAndValidity) {
    NodeContainer* container = NodeContainer_Create();
    ASSERT_NE(container, nullptr);
    // A fixed seed makes a failing step repeatable.
    std::mt19937 random(62);
    std::map<int32_t, int32_t> live;       // index -> version handed out
    std::vector<std::pair<int32_t, int32_t>> released;  // release order
    size_t nextReuse = 0;
    int32_t nextIndex = 1;
    for (int step = 0; step < 4000; ++step) {
        // About two steps in three allocate, so the live set keeps growing and the table has to
        // grow beyond its initial entries.
        if (live.empty() || random() % 3 != 0) {
            const LinkHandle handle = LinkHandle_Allocate(container);
            if (nextReuse < released.size()) {
                EXPECT_EQ(handle.index, released[nextReuse].first);
                // The version is one above the released one, so the handle released earlier stays
                // invalid although its index is live again.
                EXPECT_EQ(handle.version, released[nextReuse].second + 1);
                ++nextReuse;
            } else {
                EXPECT_EQ(handle.index, nextIndex++);
                EXPECT_EQ(handle.version, 1);
            }
            live[handle.index] = handle.version;
        } else {
            auto it = live.begin();
            std::advance(it, random() % live.size());
            NodeFault fault{};
            LinkHandle_Release(container, {it->first, it->second}, &fault);
            EXPECT_EQ(fault.kind, NodeFaultKind::kNone);
            released.emplace_back(it->first, it->second);
            live.erase(it);
        }
        EXPECT_EQ(container->liveLinks, static_cast<int32_t>(live.size()));
        // A few probes: live handles are valid, their predecessors and strangers are not.
        for (int probe = 0; probe < 3; ++probe) {
            // Covers 0 and indices up to nextIndex + 1, so the probes also hit the null index and
            // ones not yet handed out.
            const int32_t index = static_cast<int32_t>(random() % (nextIndex + 2));
            const int32_t version = static_cast<int32_t>(random() % 4);
            auto it = live.find(index);
            const bool expected = it != live.end() && it->second == version;
            EXPECT_EQ(LinkHandle_IsValidIn(container, {index, version}), expected) << index << " " << version;
        }
    }
    NodeFault fault{};
    LinkHandle_Release(container, {1, 99}, &fault);
    EXPECT_EQ(fault.kind, NodeFaultKind::kInvalidLink);
    NodeContainer_Destroy(container);
}

TEST(NodeContainerTest, ResetBehavesAsANewTableAndIndicesGrowTheEntries) {
    NodeContainer* container = NodeContainer_Create();
    EXPECT_EQ(container->links.count, 64u);
    // One more than the 64 initial entries, which forces a single step of growth.
    for (int i = 0; i < 65; ++i) LinkHandle_Allocate(container);
    EXPECT_EQ(container->links.count, 65u);
    NodeFault fault{};
    // Leaves an index in the queue for the reset to drop; if it survived, the next allocation
    // would give {3, 2} instead of {1, 1}.
    LinkHandle_Release(container, {3, 1}, &fault);
    LinkHandleTable_Reset(container);
    EXPECT_EQ(container->links.count, 64u);
    EXPECT_EQ(container->liveLinks, 0);
    const LinkHandle first = LinkHandle_Allocate(container);
    EXPECT_EQ(first.index, 1);
    EXPECT_EQ(first.version, 1);
    // The value the allocator itself stores after handing out INT32_MAX; the queue is empty, so
    // there is nothing to reuse either.
    container->nextLinkIndex = 0;  // every index used
    const LinkHandle none = LinkHandle_Allocate(container);
    EXPECT_EQ(none.index, 0);
    EXPECT_EQ(none.version, 1);
    EXPECT_FALSE(LinkHandle_IsValidIn(container, none));
    // The refused allocation is not counted, which leaves just the first link.
    EXPECT_EQ(container->liveLinks, 1);
    NodeContainer_Destroy(container);
    NodeContainer_Destroy(nullptr);
}

TEST(NodeContainerTest, StorageIndicesOutsideTheStoresCallNothing) {
    NodeContainer* container = NodeContainer_Create();
    const ContainerNodeHandle node = NodeContainer_CreateNode(container);
    NodeStorage_Record<NodePair>(container->storages.pairs, node.index)->first = 41;
    NodeFault fault{};
    // Store 1 holds the pairs, and the call answers the first word of the node's record, here the
    // 41 written above.
    EXPECT_EQ(NodeContainer_InvokeStorage(container, 1, node.index, 0, &fault), 41);
    EXPECT_EQ(fault.kind, NodeFaultKind::kNone);
    // Six stores take indices 0 to 5, so 6 is the first one past the end.
    for (int32_t index : {-1, 6, 1000}) {
        fault = {};
        EXPECT_EQ(NodeContainer_InvokeStorage(container, index, node.index, 0, &fault), 0);
        EXPECT_EQ(fault.kind, NodeFaultKind::kRange);
    }
    NodeContainer_Destroy(container);
}

TEST(NodeTagTableTest, NamesInternOnceAndSetsSpillPastEight) {
    NodeTagTable* table = NodeTagTable_Create();
    const int32_t a = NodeTagTable_Intern(table, "alpha", 5);
    EXPECT_EQ(NodeTagTable_Intern(table, "beta", 4), a + 1);
    EXPECT_EQ(NodeTagTable_Intern(table, "alpha", 5), a);
    // A lookup that misses answers -1 and is what lets callers tell an unknown name from a valid
    // id.
    EXPECT_EQ(NodeTagTable_Find(table, "gamma", 5), -1);
    NodeTagSet set{};
    // Ten ids are enough to move the set into its separate array, so the later checks run on
    // spilled storage.
    for (int32_t id = 1; id <= 10; ++id) EXPECT_TRUE(NodeTagSet_Add(&set, id));
    EXPECT_TRUE(NodeTagSet_IsSpilled(set));
    EXPECT_TRUE(NodeTagSet_Contains(set, 9));
    EXPECT_TRUE(NodeTagSet_Remove(&set, 9));
    EXPECT_FALSE(NodeTagSet_Contains(set, 9));
    // Saved before the clear to show that clearing sets the count to 0 without giving up the
    // array.
    int32_t* storage = set.spilled.ids;
    NodeTagSet_Clear(&set);
    EXPECT_EQ(set.spilled.count, 0);
    EXPECT_EQ(set.spilled.ids, storage);  // the array is kept
    // Still needed after the clear, because the set owns the array it kept.
    NodeTagSet_Free(&set);
    NodeTagTable_Destroy(table);
}

}  // namespace
}  // namespace orrery::nodes
