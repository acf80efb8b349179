// The global append-only node queue: any thread appends zeroed nodes while a
// consumer wants them; the consumer walks the list from its head. Nodes are
// linked lock-free, in the order their appends took the tail.
#pragma once

#include <atomic>
#include <cstdint>

namespace orrery {

// A node of the global append-only queue.
struct QueueNode {
    std::atomic<QueueNode*> next;
    uint64_t payload[6];
};
static_assert(sizeof(QueueNode) == 56);
struct QueueNodeAllocation {
    QueueNode* node;
    uint64_t sequence;
};
inline constexpr uint16_t kQueueNodeLabel = 7;
inline constexpr int32_t kQueueNodeAlwaysMode = 6;
extern std::atomic<int32_t> g_queueNodeGlobalMode;
extern std::atomic<uint64_t> g_queueNodeSequence;
// Whether nodes are wanted; off until a consumer turns it on.
bool QueueNode_Condition();
void QueueNode_SetCondition(bool on);
// A zeroed node appended to the queue, or {null, 0} when nodes are not wanted.
// Any thread.
QueueNodeAllocation QueueNode_Allocate();
QueueNode* QueueNode_Head();

}  // namespace orrery
