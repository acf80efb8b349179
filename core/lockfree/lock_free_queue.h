// LockFreeQueue: a first-in-first-out list of intrusive nodes that several
// consumers pop from while producers append at the tail.
//
//   struct Work { Work* next; ... };        // the first word is the link
//   LockFreeQueue q{};                      // LockFreeQueue_Init(&q): empty
//   LockFreeQueue_Push(&q, work);           // any thread
//   Work* w = static_cast<Work*>(LockFreeQueue_Pop(&q));   // null when empty
//
// The head {first node, tag} changes by 16-byte compare-exchange; the tag
// grows on every head change so that a node address that was taken and
// appended again between a consumer's read and its exchange is told apart.
// Head values with a low bit set are markers: kLockFreeQueueEmpty, or the
// first node with bit 0 set while a consumer takes the last node. The tail
// word names the last node (null when empty) and changes by exchange. Node
// memory must stay readable while the queue is in use.
//
// The *Parts forms run the same queue over a head and a tail word that the
// owner lays out itself (on separate cache lines, for a queue that many
// threads append to while another pops).
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

inline constexpr uintptr_t kLockFreeQueueEmpty = 2;
inline constexpr uintptr_t kLockFreeQueueTakingLast = 1;

struct alignas(16) LockFreeQueueHead {
    uintptr_t node;  // first node, or a marker
    uint64_t tag;
};
static_assert(sizeof(LockFreeQueueHead) == 16);

struct alignas(16) LockFreeQueue {
    LockFreeQueueHead head;
    uintptr_t tail;  // last node, 0 when empty
};
static_assert(offsetof(LockFreeQueue, tail) == 16);

void LockFreeQueue_Init(LockFreeQueue* queue);
// Appends a node (its link is set to null first).
void LockFreeQueue_Push(LockFreeQueue* queue, void* node);
// Takes the first node, or null when the queue is empty or the last node is
// being taken by another consumer (it is then returned to that one).
void* LockFreeQueue_Pop(LockFreeQueue* queue);

void LockFreeQueue_PushParts(LockFreeQueueHead* head, uintptr_t* tail, void* node);
void* LockFreeQueue_PopParts(LockFreeQueueHead* head, uintptr_t* tail);

}  // namespace orrery
