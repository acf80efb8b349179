/*
 * Appends zeroed nodes to one process-wide list by exchanging the tail first and linking the
 * predecessor afterwards. Between those two steps a walk from the head can end before the newest
 * nodes.
 */
#include "core/lockfree/queue_node.h"

#include <cstring>

#include "core/memory/memory_label.h"

namespace orrery {

std::atomic<int32_t> g_queueNodeGlobalMode{0};
std::atomic<uint64_t> g_queueNodeSequence{0};
namespace {
std::atomic<bool> g_queueNodesWanted{false};
std::atomic<QueueNode*> g_queueHead{nullptr};
std::atomic<QueueNode*> g_queueTail{nullptr};
}  // namespace

bool QueueNode_Condition() { return g_queueNodesWanted.load(std::memory_order_relaxed); }
void QueueNode_SetCondition(bool on) { g_queueNodesWanted.store(on, std::memory_order_relaxed); }
QueueNode* QueueNode_Head() { return g_queueHead.load(std::memory_order_acquire); }

QueueNodeAllocation QueueNode_Allocate() {
    if (!QueueNode_Condition() &&
        g_queueNodeGlobalMode.load(std::memory_order_relaxed) != kQueueNodeAlwaysMode)
        return {nullptr, 0};
    auto* node = static_cast<QueueNode*>(
        MemoryLabel_Allocate(sizeof(QueueNode), 8, kQueueNodeLabel, __FILE__, __LINE__));
    // Zeroing must come before the tail exchange: from then on another thread may store its own
    // node in this one's next.
    std::memset(static_cast<void*>(node), 0, sizeof(QueueNode));
    QueueNode* previous = g_queueTail.exchange(node, std::memory_order_acq_rel);
    if (previous != nullptr)
        previous->next.store(node, std::memory_order_release);
    else
        g_queueHead.store(node, std::memory_order_release);
    // The sequence is only read here, so nodes appended between two changes of it share a number.
    return {node, g_queueNodeSequence.load(std::memory_order_relaxed)};
}

}  // namespace orrery
