/*
 * Wraps an OS thread-local slot and keeps the constructed slots on a doubly linked list, so that
 * each can be reallocated through its node's callback. One mutex guards both the list and the
 * out-of-resources handler. Allocation reads the handler under that mutex, so it must happen while
 * the mutex is not held. Reading and writing values goes straight to the platform without locking.
 */
#include "core/threading/thread_local_slot.h"

#include <mutex>

#include "platform/platform.h"
#include "services/logging/process_exit.h"

namespace orrery {
namespace {

// Created on first use, so a slot constructed during static initialisation of another source file
// still finds a ready mutex.
std::mutex& RegistrationMutex() {
    static std::mutex mutex;
    return mutex;
}
StaticRegistrationNode* g_registrationHead = nullptr;
OutOfResourcesHandler g_outOfResources;

void ReallocateCallback(void* owner) { ThreadLocalSlot_Reallocate(static_cast<ThreadLocalSlot*>(owner)); }

// Allocates an OS slot; on failure the out-of-resources handler decides
// whether to go on with the failed index or to end the process.
uint64_t AllocateIndex() {
    const uint32_t index = Platform_TlsAlloc();
    if (index == kPlatformTlsInvalid) {
        // The handler is copied out and called with the mutex released, so it can install another
        // handler without deadlocking.
        const OutOfResourcesHandler handler = OutOfResourcesHandler_Get();
        if (handler.callback == nullptr || !handler.callback(kOutOfResourcesTlsStatus, handler.userData))
            Process_FatalExit();
    }
    // An accepted failure returns the 32-bit invalid index widened to 64 bits, which differs from
    // the all-ones value of an unallocated slot.
    return index;
}

}  // namespace

// The lock covers only the read of the head. A caller walking the nodes needs slots not to be
// constructed or destroyed meanwhile.
StaticRegistrationNode* StaticRegistrationList_Head() {
    std::lock_guard lock(RegistrationMutex());
    return g_registrationHead;
}

void OutOfResourcesHandler_Set(OutOfResourcesHandler handler) {
    std::lock_guard lock(RegistrationMutex());
    g_outOfResources = handler;
}

OutOfResourcesHandler OutOfResourcesHandler_Get() {
    std::lock_guard lock(RegistrationMutex());
    return g_outOfResources;
}

// Call it once per slot, and keep the slot at a fixed address until it is destroyed: the list
// points into it.
ThreadLocalSlot* ThreadLocalSlot_Construct(ThreadLocalSlot* slot) {
    slot->index = ~0ull;
    // Runs before the lock below, because a failed allocation takes the same non-recursive mutex
    // to fetch the handler.
    slot->index = AllocateIndex();
    StaticRegistrationNode& node = slot->node;
    node.order = kThreadLocalSlotOrder;
    node.owner = slot;
    node.reserved = nullptr;
    node.callback = &ReallocateCallback;
    node.flag = 0;
    node.prev = nullptr;
    std::lock_guard lock(RegistrationMutex());
    node.next = g_registrationHead;
    if (g_registrationHead != nullptr) g_registrationHead->prev = &node;
    g_registrationHead = &node;
    return slot;
}

// Frees before allocating, so the old index is available again even when all others are taken. The
// node stays linked.
void ThreadLocalSlot_Reallocate(ThreadLocalSlot* slot) {
    Platform_TlsFree(static_cast<uint32_t>(slot->index));
    slot->index = AllocateIndex();
}

void ThreadLocalSlot_Destroy(ThreadLocalSlot* slot) {
    {
        std::lock_guard lock(RegistrationMutex());
        StaticRegistrationNode& node = slot->node;
        // Unlinking clears the owner, so a node that was never linked or is already unlinked is
        // left alone.
        if (node.owner == slot) {
            if (node.prev != nullptr)
                node.prev->next = node.next;
            else if (g_registrationHead == &node)
                g_registrationHead = node.next;
            if (node.next != nullptr) node.next->prev = node.prev;
            node = StaticRegistrationNode{};
        }
    }
    Platform_TlsFree(static_cast<uint32_t>(slot->index));
    slot->index = ~0ull;
}

void* ThreadLocalSlot_GetValue(const ThreadLocalSlot* slot) {
    return Platform_TlsGetValue(static_cast<uint32_t>(slot->index));
}

bool ThreadLocalSlot_SetValue(const ThreadLocalSlot* slot, void* value) {
    return Platform_TlsSetValue(static_cast<uint32_t>(slot->index), value);
}

}  // namespace orrery
