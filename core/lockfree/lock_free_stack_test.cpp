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
    EXPECT_EQ(head.tag, 4u);
    EXPECT_EQ(LockFreeStack_Pop(&stack), &b);
    EXPECT_EQ(LockFreeStack_Pop(&stack), &a);
    EXPECT_EQ(LockFreeStack_Pop(&stack), nullptr);
    EXPECT_EQ(LockFreeStack_ReadHead(&stack).tag, 6u);
}

TEST(LockFreeStack, TagWrapsAt2To64) {
    LockFreeStack stack{};
    stack.head.tag = ~0ull;
    Node a{nullptr, 1};
    LockFreeStack_Push(&stack, &a);
    EXPECT_EQ(LockFreeStack_ReadHead(&stack).tag, 0u);
    EXPECT_EQ(LockFreeStack_Pop(&stack), &a);
}

}  // namespace
}  // namespace orrery
