#include "core/lockfree/queue_node.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

TEST(QueueNode, AllocatesOnlyWhenWantedAndLinksInOrder) {
    EXPECT_EQ(QueueNode_Allocate().node, nullptr);
    // The queue is the process's and only grows: its head is the first node
    // ever appended.
    QueueNode* const headBefore = QueueNode_Head();
    QueueNode_SetCondition(true);
    g_queueNodeSequence.store(5);
    const QueueNodeAllocation a = QueueNode_Allocate();
    const QueueNodeAllocation b = QueueNode_Allocate();
    QueueNode_SetCondition(false);
    g_queueNodeGlobalMode.store(kQueueNodeAlwaysMode);
    const QueueNodeAllocation c = QueueNode_Allocate();
    g_queueNodeGlobalMode.store(0);
    ASSERT_NE(a.node, nullptr);
    EXPECT_EQ(a.sequence, 5u);
    EXPECT_EQ(QueueNode_Head(), headBefore != nullptr ? headBefore : a.node);
    EXPECT_EQ(a.node->next.load(), b.node);
    EXPECT_EQ(b.node->next.load(), c.node);
    EXPECT_EQ(c.node->payload[5], 0u);
}

}  // namespace
}  // namespace orrery
