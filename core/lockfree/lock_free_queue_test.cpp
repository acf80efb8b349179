#include "core/lockfree/lock_free_queue.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orrery {
namespace {

struct Node {
    Node* next;
    int value;
};

uintptr_t Addr(Node& n) { return reinterpret_cast<uintptr_t>(&n); }

TEST(LockFreeQueue, MarkerHeadsReturnNullWithoutWriting) {
    Node a{nullptr, 1};
    for (uintptr_t marker : {kLockFreeQueueEmpty, Addr(a) | kLockFreeQueueTakingLast}) {
        LockFreeQueue q;
        q.head = {marker, 7};
        q.tail = Addr(a);
        LockFreeQueue before = q;
        EXPECT_EQ(LockFreeQueue_Pop(&q), nullptr);
        EXPECT_EQ(std::memcmp(&before, &q, sizeof q), 0);
    }
}

TEST(LockFreeQueue, PopsInOrderAndEmptiesOnTheLastNode) {
    Node nodes[3] = {{nullptr, 1}, {nullptr, 2}, {nullptr, 3}};
    LockFreeQueue q;
    LockFreeQueue_Init(&q);
    for (Node& n : nodes) LockFreeQueue_Push(&q, &n);
    EXPECT_EQ(q.head.node, Addr(nodes[0]));
    EXPECT_EQ(q.tail, Addr(nodes[2]));
    for (Node& n : nodes) EXPECT_EQ(LockFreeQueue_Pop(&q), &n);
    EXPECT_EQ(q.head.node, kLockFreeQueueEmpty);
    EXPECT_EQ(q.tail, 0u);
    EXPECT_EQ(q.head.tag, 3u);
    EXPECT_EQ(LockFreeQueue_Pop(&q), nullptr);
    // Usable again after emptying.
    LockFreeQueue_Push(&q, &nodes[1]);
    EXPECT_EQ(LockFreeQueue_Pop(&q), &nodes[1]);
}

// A producer has swung the tail past the last node but not linked it yet: the
// pop gives the node back; once linked, the next pop takes it and advances
// the head to its successor.
TEST(LockFreeQueue, AppendInProgressBehindTheLastNode) {
    Node a{nullptr, 1};
    Node b{nullptr, 2};
    LockFreeQueue q;
    q.head = {Addr(a), 5};
    q.tail = Addr(b);  // the producer's tail exchange is done, a.next not yet set
    EXPECT_EQ(LockFreeQueue_Pop(&q), nullptr);
    EXPECT_EQ(q.head.node, Addr(a));
    EXPECT_EQ(q.tail, Addr(b));

    a.next = &b;  // the producer links
    EXPECT_EQ(LockFreeQueue_Pop(&q), &a);
    EXPECT_EQ(q.head.node, Addr(b));
    EXPECT_EQ(LockFreeQueue_Pop(&q), &b);
    EXPECT_EQ(q.head.node, kLockFreeQueueEmpty);
}

}  // namespace
}  // namespace orrery
