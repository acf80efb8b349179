/*
 * Drives the stack from one thread and compares the head's tag, the nodes' links and the pop order
 * with exact values. A value-initialised stack is already empty with tag 0, so in the first two
 * tests the expected tag is the number of exchanges that have changed the head. Popped nodes are
 * inspected as well, because a pop leaves their links in place.
 */
#include "core/lockfree/lock_free_stack.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

struct Node {
    Node* link;
    int value;
};

TEST(LockFreeStack, TagGrowsOncePerSuccessfulPushOrPop) {
    LockFreeStack stack{};
    Node a{nullptr, 1};
    Node b{nullptr, 2};

    EXPECT_EQ(LockFreeStack_Pop(&stack), nullptr);
    EXPECT_EQ(LockFreeStack_ReadHead(&stack).tag, 0u);  // a failed pop is no change

    LockFreeStack_Push(&stack, &a);
    EXPECT_EQ(LockFreeStack_Pop(&stack), &a);
    EXPECT_EQ(LockFreeStack_ReadHead(&stack).tag, 2u);

    LockFreeStack_Push(&stack, &a);
    LockFreeStack_Push(&stack, &b);
    EXPECT_EQ(b.link, &a);
    LockFreeStackHead head = LockFreeStack_ReadHead(&stack);
    EXPECT_EQ(head.node, &b);
    // Two steps from the first push and pop, two more from these pushes.
    EXPECT_EQ(head.tag, 4u);
    EXPECT_EQ(LockFreeStack_Pop(&stack), &b);
    EXPECT_EQ(LockFreeStack_Pop(&stack), &a);
    EXPECT_EQ(LockFreeStack_Pop(&stack), nullptr);
    EXPECT_EQ(LockFreeStack_ReadHead(&stack).tag, 6u);
}

// A chain moves in one exchange (one tag step), keeps its order, and a pop
// of a chain stops at `most` or at the bottom of the stack.
TEST(LockFreeStack, ChainsMoveManyNodesInOneExchange) {
    LockFreeStack stack{};
    Node a{nullptr, 1}, b{nullptr, 2}, c{nullptr, 3}, d{nullptr, 4};
    LockFreeStack_Push(&stack, &d);
    LockFreeStack_SetLink(&a, &b);
    LockFreeStack_SetLink(&b, &c);
    LockFreeStack_PushChain(&stack, &a, &c);
    // PushChain itself ties the chain's last node to the old top; the caller set only the links
    // inside the chain.
    EXPECT_EQ(c.link, &d);
    LockFreeStackHead head = LockFreeStack_ReadHead(&stack);
    EXPECT_EQ(head.node, &a);
    EXPECT_EQ(head.tag, 2u);

    // Starting from 99 shows that the pop of zero nodes writes the count.
    uint32_t count = 99;
    EXPECT_EQ(LockFreeStack_PopChain(&stack, 0, &count), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(LockFreeStack_PopChain(&stack, 2, &count), &a);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(a.link, &b);
    head = LockFreeStack_ReadHead(&stack);
    EXPECT_EQ(head.node, &c);
    EXPECT_EQ(head.tag, 3u);

    EXPECT_EQ(LockFreeStack_PopChain(&stack, 5, &count), &c);  // only two left
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(c.link, &d);
    EXPECT_EQ(LockFreeStack_PopChain(&stack, 5, &count), nullptr);
    EXPECT_EQ(count, 0u);
    head = LockFreeStack_ReadHead(&stack);
    EXPECT_EQ(head.node, nullptr);
    EXPECT_EQ(head.tag, 4u);
}

TEST(LockFreeStack, TagWrapsAt2To64) {
    LockFreeStack stack{};
    // With all 64 bits set, the push's +1 gives 0 while a node is on top, so tag 0 does not imply
    // an empty stack.
    stack.head.tag = ~0ull;
    Node a{nullptr, 1};
    LockFreeStack_Push(&stack, &a);
    EXPECT_EQ(LockFreeStack_ReadHead(&stack).tag, 0u);
    EXPECT_EQ(LockFreeStack_Pop(&stack), &a);
}

}  // namespace
}  // namespace orrery
