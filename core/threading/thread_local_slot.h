// ThreadLocalSlot: one operating-system thread-local slot, registered on the
// static registration list so the slot can be reallocated as a whole.
//
//   static ThreadLocalSlot slot;
//   ThreadLocalSlot_Construct(&slot);          // once, at start-up
//   ThreadLocalSlot_SetValue(&slot, p);        // per thread
//   void* p = ThreadLocalSlot_GetValue(&slot);
//   ThreadLocalSlot_Destroy(&slot);            // at exit
//
// When the system runs out of slots, the installed OutOfResourcesHandler is
// asked (status 0x1000001); without one, or when it declines, the process ends.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

// A node of the static registration list: objects built at start-up that
// need a call when the process re-initialises its per-thread state.
struct StaticRegistrationNode {
    int32_t order;
    void* owner;
    void* reserved;
    void (*callback)(void* owner);
    uint8_t flag;
    StaticRegistrationNode* next;
    StaticRegistrationNode* prev;
};
static_assert(sizeof(StaticRegistrationNode) == 56);

// Head of the static registration list (newest first), null when empty.
StaticRegistrationNode* StaticRegistrationList_Head();

struct ThreadLocalSlot {
    uint64_t index = ~0ull;  // the OS slot index; all ones until allocated
    StaticRegistrationNode node{};
};
static_assert(offsetof(ThreadLocalSlot, node) == 8);

inline constexpr int32_t kThreadLocalSlotOrder = -1000000;
inline constexpr uint32_t kOutOfResourcesTlsStatus = 0x1000001;

// Asked when an operating-system resource runs out; returning true lets the
// caller go on without the resource.
struct OutOfResourcesHandler {
    bool (*callback)(uint32_t status, void* userData) = nullptr;
    void* userData = nullptr;
};
void OutOfResourcesHandler_Set(OutOfResourcesHandler handler);
OutOfResourcesHandler OutOfResourcesHandler_Get();

ThreadLocalSlot* ThreadLocalSlot_Construct(ThreadLocalSlot* slot);
// Frees the OS slot and allocates a fresh one; values stored in the old slot
// are lost.
void ThreadLocalSlot_Reallocate(ThreadLocalSlot* slot);
// Unlinks the slot from the registration list and frees the OS slot.
void ThreadLocalSlot_Destroy(ThreadLocalSlot* slot);

void* ThreadLocalSlot_GetValue(const ThreadLocalSlot* slot);
bool ThreadLocalSlot_SetValue(const ThreadLocalSlot* slot, void* value);

}  // namespace orrery
