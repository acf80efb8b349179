/*
 * Checks node records, job counts, event dispatch and the index buffer holder with small inputs
 * whose results can be worked out by hand. The dispatch test registers free functions in the
 * global callback lists; they report through g_seen, which it resets before dispatching. Because
 * those lists outlive the test, it removes its callbacks again at the end.
 */
#include "render/loop/render_frame_nodes.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/containers/callback_list.h"

namespace orrery {
namespace {

TEST(RenderFrameNodes, RecordsOnlyForNodesThatDraw) {
    RenderNodeSourceRef live, dead;
    dead.count = 0;
    // Nodes 1 to 4 each break one condition: enabled, visible, a live source count, a non-null
    // source. The record index starts at 7 so that both outcomes, a new index and -1, show up as a
    // write.
    RenderNode nodes[] = {{&live, 1, 1, 7}, {&live, 0, 1, 7},   {&live, 1, 0, 7},
                          {&dead, 1, 1, 7}, {nullptr, 1, 1, 7}, {&live, 1, 1, 7}};
    LabeledArray<NodeRecord> records;
    LabeledArray_Init(records, kFrameScratchLabel);
    NodeRecords_CreateForRange(nodes, records, 0, 6);
    const int32_t expected[] = {0, -1, -1, -1, -1, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(nodes[i].recordIndex, expected[i]) << i;
    ASSERT_EQ(records.count, 2u);
    EXPECT_EQ(records[1].nodeIndex, 5u);
    EXPECT_EQ(records[0].boundsMin.x, kNodeRecordEmptyBound);
    EXPECT_EQ(records[0].boundsMax.z, -kNodeRecordEmptyBound);
    EXPECT_EQ(records[0].items.label, kNodeRecordListLabel);

    // A later range appends after the records already there.
    NodeRecords_CreateForRange(nodes, records, 0, 1);
    // Two records were present, so node 0 now points at index 2. Its first record stays in the
    // array at index 0, and the loop below destroys all three.
    EXPECT_EQ(nodes[0].recordIndex, 2);
    for (NodeRecord& r : records) NodeRecord_Destroy(r);
    LabeledArray_FreeAndReset(records);
}

TEST(RenderFrameNodes, JobCountBySizeWorkersAndCap) {
    const struct {
        uint64_t nodes;
        uint32_t workers;
        // By size, 200 nodes need 13 jobs, under the 16 that 7 workers allow. 1000 nodes would
        // need 63, but 3 workers allow 8. 100000 nodes with 31 workers reach the cap of 16. The
        // pair 16 and 17 shows the rounding up from one job to two.
        uint32_t jobs;
    } cases[] = {{200, 7, 13}, {1000, 3, 8}, {40, 3, 3}, {100000, 31, 16},
                 {5, 0, 1},    {0, 7, 0},    {16, 7, 1}, {17, 7, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(RenderNodeJob_Count(c.nodes, c.workers), c.jobs) << c.nodes << " nodes, " << c.workers;
}

struct Seen {
    std::vector<int> calls;  // list index × 100 + item count, then -1 for the user-data form
};
// The callbacks are plain function pointers and cannot capture, so they record their calls in this
// global.
Seen g_seen;

// The first item points to an int naming its list, so list 3 with two items is recorded as 3 × 100
// + 2 = 302.
void Plain(void* const* items, uint32_t count, void* argument) {
    g_seen.calls.push_back(*static_cast<int*>(items[0]) * 100 + static_cast<int>(count));
    EXPECT_EQ(*static_cast<int*>(argument), 42);
}
// Registered with its own list as user data, which is how it can remove itself. The negative sign
// tells its calls apart from those of Plain.
void WithData(void* userData, void* const* items, uint32_t count, void*) {
    g_seen.calls.push_back(-(*static_cast<int*>(items[0]) * 100 + static_cast<int>(count)));
    // Removing itself while its list runs: compacted afterwards.
    CallbackList_Remove(static_cast<CallbackList*>(userData),
                        reinterpret_cast<CallbackWithDataFn>(reinterpret_cast<CallbackFn>(&WithData)),
                        userData);
}

TEST(RenderFrameNodes, EventListsGoToTheGroupsCallbackListsAndRemovalsCompact) {
    GlobalCallbacks* callbacks = GlobalCallbacks_Get();
    CallbackList* three = callbacks->Group() + 3;
    CallbackList* five = callbacks->Group() + 5;
    CallbackList_Add(three, reinterpret_cast<CallbackFn>(&Plain), nullptr, nullptr);
    CallbackList_Add(three, nullptr,
                     reinterpret_cast<CallbackWithDataFn>(reinterpret_cast<CallbackFn>(&WithData)), three);
    CallbackList_Add(three, reinterpret_cast<CallbackFn>(&Plain), nullptr, nullptr);
    CallbackList_Add(five, reinterpret_cast<CallbackFn>(&Plain), nullptr, nullptr);

    EventItemList lists[kFrameEventListCount];
    for (EventItemList& l : lists) LabeledArray_Init(l.items, kFrameScratchLabel);
    int tagThree = 3, argument = 42;
    LabeledArray_PushBack(lists[3].items, static_cast<void*>(&tagThree));
    LabeledArray_PushBack(lists[3].items, static_cast<void*>(&tagThree));
    g_seen = {};
    RenderFrameScratch_DispatchEvents(lists, &argument);  // list 5 is empty: not called
    // The third call shows that an entry removing itself in mid-run does not make the dispatch
    // skip the one after it.
    EXPECT_EQ(g_seen.calls, (std::vector<int>{302, -302, 302}));
    EXPECT_EQ(three->count, 2u);
    EXPECT_EQ(three->removalPending, 0);
    EXPECT_EQ(three->invoking, nullptr);

    // Plain was added to list 3 twice, hence two removals.
    CallbackList_Remove(three, reinterpret_cast<CallbackFn>(&Plain), nullptr);
    CallbackList_Remove(three, reinterpret_cast<CallbackFn>(&Plain), nullptr);
    CallbackList_Remove(five, reinterpret_cast<CallbackFn>(&Plain), nullptr);
    for (EventItemList& l : lists) LabeledArray_FreeAndReset(l.items);
}

TEST(RenderFrameNodes, IndexBufferHolder) {
    FrameIndexBuffer holder{};
    IndexBuffer_Allocate(&holder, 10);
    ASSERT_NE(holder.indices, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(holder.indices) % 16, 0u);
    EXPECT_EQ(holder.size, 0u);
    EXPECT_EQ(holder.capacity, 10u);
    // Index 9 is the last of the ten, so this write touches the end of the 40 bytes.
    holder.indices[9] = 1;
    IndexBuffer_Free(&holder);
    EXPECT_EQ(holder.indices, nullptr);
    IndexBuffer_Free(&holder);  // twice is harmless
}

}  // namespace
}  // namespace orrery
