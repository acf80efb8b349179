/*
 * Tests renewal of a slot in the normal case and when the OS has no slot left. The exhaustion
 * tests take every free index, then renew a slot whose own index has been set to the invalid one.
 */
#include "core/threading/thread_local_slot_renew.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"

namespace orrery {
namespace {

TEST(ThreadLocalSlotRenew, FreshIndexAndValuesLost) {
    ThreadLocalSlot slot;
    ThreadLocalSlot_Construct(&slot);
    int value = 0;
    ASSERT_TRUE(ThreadLocalSlot_SetValue(&slot, &value));
    ThreadLocalSlot_Renew(&slot);
    EXPECT_NE(slot.index, ~0ull);
    EXPECT_EQ(ThreadLocalSlot_GetValue(&slot), nullptr);
    ThreadLocalSlot_Destroy(&slot);
}

TEST(ThreadLocalSlotRenew, AcceptedExhaustionKeepsTheFailedIndex) {
    ThreadLocalSlot slot;
    ThreadLocalSlot_Construct(&slot);
    struct Seen {
        int calls = 0;
        uint32_t status = 0;
    } seen;
    const OutOfResourcesHook saved = OutOfResourcesHandler_Get();
    OutOfResourcesHook hook;
    // A lambda that becomes a plain function pointer cannot capture, so the record travels through
    // the user pointer.
    hook.callback = [](uint32_t status, void* user) {
        auto* s = static_cast<Seen*>(user);
        ++s->calls;
        s->status = status;
        return true;
    };
    hook.userData = &seen;
    OutOfResourcesHandler_Set(hook);

    // Hold every OS slot, the renewed slot's own index included.
    std::vector<uint32_t> taken;
    for (uint32_t index; (index = Platform_TlsAlloc()) != kPlatformTlsInvalid;) taken.push_back(index);
    taken.push_back(static_cast<uint32_t>(slot.index));
    // Without this, renewal would free the slot's real index and could get it straight back. The
    // real index is kept in the list above and freed later.
    slot.index = kPlatformTlsInvalid;
    ThreadLocalSlot_Renew(&slot);
    EXPECT_EQ(slot.index, kPlatformTlsInvalid);
    // One failed allocation asks the hook once; there is no retry.
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.status, 0x1000001u);

    for (uint32_t index : taken) Platform_TlsFree(index);
    // Restored before the test ends, because the installed hook points at a local variable.
    OutOfResourcesHandler_Set(saved);
    // Gives the slot a real index again, so Destroy has one to free.
    slot.index = Platform_TlsAlloc();
    ThreadLocalSlot_Destroy(&slot);
}

TEST(ThreadLocalSlotRenewDeathTest, ExhaustionWithoutHookStops) {
    // The statement runs in a child process, so the used-up slots and the cleared hook do not
    // affect later tests.
    EXPECT_DEATH(
        {
            OutOfResourcesHandler_Set(OutOfResourcesHook{});
            ThreadLocalSlot slot;
            ThreadLocalSlot_Construct(&slot);
            while (Platform_TlsAlloc() != kPlatformTlsInvalid) {
            }
            slot.index = kPlatformTlsInvalid;
            ThreadLocalSlot_Renew(&slot);
        },
        "");
}

}  // namespace
}  // namespace orrery
