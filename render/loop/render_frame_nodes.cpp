/*
 * Keeps the data that a frame's node preparation and event delivery work on. A node and its record
 * refer to each other by index rather than by address, so the links still hold when the record
 * array grows. The job count, the event dispatch and the index buffer functions share no state
 * with the records.
 */
#include "render/loop/render_frame_nodes.h"

#include <algorithm>

#include "core/containers/callback_list.h"
#include "core/memory/memory_label.h"

namespace orrery {

void NodeRecord_Destroy(NodeRecord& record) {
    LabeledArray_FreeAndReset(record.items);
    LabeledArray_FreeAndReset(record.passes);
    record.gpuResource = nullptr;
}

// A drawing node takes the array's current count as its index just before the push, so a range
// appends after what is there: with two records present, the next one gets index 2.
void NodeRecords_CreateForRange(RenderNode* nodes, LabeledArray<NodeRecord>& records, uint64_t first,
                                uint64_t end) {
    for (uint64_t i = first; i < end; ++i) {
        RenderNode& node = nodes[i];
        const bool draws = node.enabled != 0 && node.visible != 0 && node.source != nullptr &&
                           node.source->count.load(std::memory_order_acquire) != 0;
        if (!draws) {
            node.recordIndex = -1;
            continue;
        }
        node.recordIndex = static_cast<int32_t>(records.count);
        NodeRecord record{};
        record.nodeIndex = static_cast<uint32_t>(i);
        record.boundsMin = {kNodeRecordEmptyBound, kNodeRecordEmptyBound, kNodeRecordEmptyBound};
        record.boundsMax = {-kNodeRecordEmptyBound, -kNodeRecordEmptyBound, -kNodeRecordEmptyBound};
        LabeledArray_Init(record.items, kNodeRecordListLabel);
        LabeledArray_Init(record.passes, kNodeRecordListLabel);
        LabeledArray_PushBack(records, record);
    }
}

uint32_t RenderNodeJob_Count(uint64_t nodeCount, uint32_t workerCount) {
    if (nodeCount == 0) return 0;
    if (workerCount == 0) return 1;
    const uint64_t bySize = (nodeCount + 15) / 16;
    // Widening to 64 bits keeps 2 × workers + 2 from wrapping. For 1000 nodes and 3 workers the
    // limits are 63, 8 and 16, so 8 jobs result.
    const uint64_t byWorkers = 2 * uint64_t{workerCount} + 2;
    return static_cast<uint32_t>(std::min({bySize, byWorkers, uint64_t{16}}));
}

void RenderFrameScratch_DispatchEvents(EventItemList* lists, void* argument) {
    GlobalCallbacks* callbacks = GlobalCallbacks_Get();
    for (uint32_t i = 0; i < kFrameEventListCount; ++i) {
        const LabeledArray<void*>& items = lists[i].items;
        if (items.count == 0) continue;
        const auto count = static_cast<uint32_t>(items.count);
        // The stored function pointer is cast back according to withUserData, so a callback has to
        // be registered in the form that matches its signature.
        CallbackList_InvokeEach(callbacks->Group() + i, [&](const CallbackEntry& entry) {
            if (entry.withUserData != 0)
                reinterpret_cast<EventCallbackWithDataFn>(entry.function)(entry.userData, items.data, count,
                                                                          argument);
            else
                reinterpret_cast<EventCallbackFn>(entry.function)(items.data, count, argument);
        });
    }
}

// Overwrites the pointer without freeing it, so a filled holder goes through IndexBuffer_Free
// first. Count is widened before the multiplication: 2^30 indices give 2^32 bytes instead of
// wrapping to 0.
void IndexBuffer_Allocate(FrameIndexBuffer* holder, uint32_t count) {
    holder->indices = static_cast<uint32_t*>(
        MemoryLabel_Allocate(uint64_t{count} * 4, 16, kFrameScratchLabel, __FILE__, __LINE__));
    holder->size = 0;
    holder->capacity = count;
}

void IndexBuffer_Free(FrameIndexBuffer* holder) {
    if (holder->indices != nullptr)
        MemoryLabel_Release(holder->indices, kFrameScratchLabel, __FILE__, __LINE__);
    holder->indices = nullptr;
    holder->size = 0;
    holder->capacity = 0;
}

}  // namespace orrery
