/*
 * Tests the life of a thread-local slot: its place in the registration list, its values per
 * thread, and what happens when the OS has no slot to give. The list and the handler are shared by
 * the whole process, so tests destroy the slots they construct and the fixture clears the handler
 * afterwards.
 */
#include "core/threading/thread_local_slot.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/platform.h"

namespace orrery {
namespace {

TEST(ThreadLocalSlot, ConstructAllocatesAndRegistersAtTheHead) {
    ThreadLocalSlot first;
    ThreadLocalSlot second;
    ThreadLocalSlot_Construct(&first);
    ThreadLocalSlot_Construct(&second);
    EXPECT_NE(first.index, ~0ull);
    EXPECT_NE(second.index, first.index);

    // New nodes go in at the head, so the slot constructed last comes first and its next is the
    // older one.
    EXPECT_EQ(StaticRegistrationList_Head(), &second.node);
    EXPECT_EQ(second.node.next, &first.node);
    EXPECT_EQ(first.node.prev, &second.node);
    EXPECT_EQ(second.node.order, -1000000);
    EXPECT_EQ(second.node.owner, &second);
    EXPECT_EQ(second.node.flag, 0);
    ASSERT_NE(second.node.callback, nullptr);

    // Removes the head while another node follows: the head must move on to the first slot and
    // that slot's prev must become null.
    ThreadLocalSlot_Destroy(&second);
    EXPECT_EQ(StaticRegistrationList_Head(), &first.node);
    EXPECT_EQ(first.node.prev, nullptr);
    ThreadLocalSlot_Destroy(&first);
    EXPECT_EQ(first.index, ~0ull);
}

TEST(ThreadLocalSlot, ValuesArePerThreadAndLostOnReallocation) {
    ThreadLocalSlot slot;
    ThreadLocalSlot_Construct(&slot);
    int here = 0;
    int there = 0;
    ASSERT_TRUE(ThreadLocalSlot_SetValue(&slot, &here));
    // The new thread starts with null although the main thread has stored a pointer, and what it
    // stores leaves the main thread's value unchanged.
    std::thread other([&] {
        EXPECT_EQ(ThreadLocalSlot_GetValue(&slot), nullptr);
        ThreadLocalSlot_SetValue(&slot, &there);
        EXPECT_EQ(ThreadLocalSlot_GetValue(&slot), &there);
    });
    other.join();
    EXPECT_EQ(ThreadLocalSlot_GetValue(&slot), &here);

    // The registration node's callback is the reallocation.
    slot.node.callback(slot.node.owner);
    EXPECT_NE(slot.index, ~0ull);
    // The old value went with the old index; the new one reads as null until something is stored.
    EXPECT_EQ(ThreadLocalSlot_GetValue(&slot), nullptr);
    ThreadLocalSlot_Destroy(&slot);
}

// Exhausts the OS slots so that construction fails, then frees them again.
class ThreadLocalSlotExhausted : public ::testing::Test {
protected:
    void SetUp() override {
        for (;;) {
            const uint32_t index = Platform_TlsAlloc();
            if (index == kPlatformTlsInvalid) break;
            held_.push_back(index);
        }
    }
    // Also clears the handler, which may still point at a local variable of the test that set it.
    void TearDown() override {
        for (uint32_t index : held_) Platform_TlsFree(index);
        OutOfResourcesHandler_Set({});
    }
    std::vector<uint32_t> held_;
};

TEST_F(ThreadLocalSlotExhausted, HandlerThatAcceptsLetsConstructionGoOnWithTheFailedIndex) {
    // Static, because a lambda used as a plain function pointer cannot capture locals.
    static uint32_t seenStatus;
    static void* seenUser;
    int user = 0;
    OutOfResourcesHandler_Set({[](uint32_t status, void* u) {
                                   seenStatus = status;
                                   seenUser = u;
                                   return true;
                               },
                               &user});
    ThreadLocalSlot slot;
    ThreadLocalSlot_Construct(&slot);
    EXPECT_EQ(seenStatus, 0x1000001u);
    EXPECT_EQ(seenUser, &user);
    // The slot keeps the invalid index that the platform returned, not the all-ones value it had
    // before construction.
    EXPECT_EQ(slot.index, kPlatformTlsInvalid);
    EXPECT_EQ(ThreadLocalSlot_GetValue(&slot), nullptr);
    EXPECT_FALSE(ThreadLocalSlot_SetValue(&slot, &user));
    // Needed even though no OS slot was obtained: construction linked the node, and the list would
    // otherwise point at a dead local.
    ThreadLocalSlot_Destroy(&slot);
}

TEST_F(ThreadLocalSlotExhausted, NoHandlerOrADecliningOneEndsTheProcess) {
    // This style starts the test binary afresh for the child, which runs SetUp again and so uses
    // up its own slots before the statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ThreadLocalSlot slot;
            ThreadLocalSlot_Construct(&slot);
        },
        "");
    // A handler that returns false must lead to the same end as having none.
    OutOfResourcesHandler_Set({[](uint32_t, void*) { return false; }, nullptr});
    EXPECT_DEATH(
        {
            ThreadLocalSlot slot;
            ThreadLocalSlot_Construct(&slot);
        },
        "");
}

}  // namespace
}  // namespace orrery
