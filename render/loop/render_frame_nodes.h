// The per-frame node bookkeeping of a camera render: records for the nodes
// that draw (with empty bounds to grow), the job count of the node
// preparation, the hand-over of the frame's twenty event lists to the global
// callback lists, and the frame's index buffers.
//
//   NodeRecords_CreateForRange(nodes, count, records, 0, count);
//   uint32_t jobs = RenderNodeJob_Count(count, workers);
//
// Main thread, except where a job is named.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "math/vector_types.h"

namespace orrery {

inline constexpr MemoryLabel kFrameScratchLabel = 2;
inline constexpr MemoryLabel kNodeRecordListLabel = 77;
inline constexpr uint32_t kFrameEventListCount = 20;
// Empty bounds: the minimum at +B and the maximum at −B grow on the first point.
inline constexpr float kNodeRecordEmptyBound = 3.4028235e38f;

// What a node draws, shared between frames and workers by reference count.
struct RenderNodeSourceRef {
    std::atomic<int32_t> count{1};
};

struct RenderNodeProducer;

// A culled node: its source, the two enable bytes that must both be set for
// it to draw, the index of its record (−1: none) and the producer that
// gathered it (null: no culling of its own).
struct RenderNode {
    RenderNodeSourceRef* source;
    uint8_t enabled;
    uint8_t visible;
    int32_t recordIndex;
    RenderNodeProducer* producer = nullptr;
};

struct NodeRecord {
    uint32_t nodeIndex;
    Vector3f boundsMin;
    Vector3f boundsMax;
    LabeledArray<uint32_t> items;
    LabeledArray<uint32_t> passes;
    uint32_t counters[4];
    uint8_t flag;
    void* gpuResource;  // null: none
};

void NodeRecord_Destroy(NodeRecord& record);
// A record for each node of [first, end) whose enable bytes are both set and
// whose source is live (count ≠ 0); the others get record index −1.
void NodeRecords_CreateForRange(RenderNode* nodes, LabeledArray<NodeRecord>& records, uint64_t first,
                                uint64_t end);

// Jobs for m gathered nodes: min(⌈m / 16⌉, 2 × workers + 2, 16); one job
// without workers; none without nodes.
uint32_t RenderNodeJob_Count(uint64_t nodeCount, uint32_t workerCount);

// Items of one event kind collected during the frame.
struct EventItemList {
    LabeledArray<void*> items;
};
using EventCallbackFn = void (*)(void* const* items, uint32_t count, void* argument);
using EventCallbackWithDataFn = void (*)(void* userData, void* const* items, uint32_t count, void* argument);
// For each non-empty list i, every entry of global callback list i of the
// group: (items, count, argument), or with user data first; compacted
// afterwards when entries were removed meanwhile.
void RenderFrameScratch_DispatchEvents(EventItemList* lists, void* argument);

struct FrameIndexBuffer {
    uint32_t* indices;
    uint32_t size;
    uint32_t capacity;
};
// count × 4 bytes (label 2, alignment 16), size 0, capacity count.
void IndexBuffer_Allocate(FrameIndexBuffer* holder, uint32_t count);
void IndexBuffer_Free(FrameIndexBuffer* holder);

}  // namespace orrery
