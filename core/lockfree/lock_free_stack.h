// LockFreeStack: a lock-free last-in-first-out list of intrusive nodes.
//
//   struct Job { Job* link; ... };          // the first field is the link
//   LockFreeStack* stack = LockFreeStack_Create();
//   LockFreeStack_Push(stack, job);
//   Job* j = static_cast<Job*>(LockFreeStack_Pop(stack));   // null when empty
//   LockFreeStack_Destroy(stack);
//
// Any thread may push or pop at any time. The head {top node, tag} changes
// only by one 16-byte compare-exchange, and the tag grows with every
// successful push and pop (of one node or of a chain), so a head that was
// popped and pushed back between a thread's read and its exchange is told
// apart. A node's memory must stay readable while the stack is in use, also
// after it has been popped.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

struct alignas(16) LockFreeStackHead {
    void* node;    // top node, null when empty
    uint64_t tag;  // +1 per successful push or pop; wraps at 2^64
};
static_assert(sizeof(LockFreeStackHead) == 16);

struct alignas(16) LockFreeStack {
    uint64_t reserved[2];  // the creating service's own area
    LockFreeStackHead head;
};
static_assert(offsetof(LockFreeStack, head) == 16);
static_assert(sizeof(LockFreeStack) == 32);

inline constexpr uint16_t kLockFreeStackLabel = 14;
inline constexpr int kLockFreeStackLine = 16;

void LockFreeStack_Push(LockFreeStack* stack, void* node);
void* LockFreeStack_Pop(LockFreeStack* stack);

// Chains move many nodes with one exchange. PushChain pushes `first` ..
// `last`, which the caller linked through LockFreeStack_SetLink (`first`
// ends on top). PopChain pops up to `most` nodes from the top: it returns the
// first (null when empty) and sets `*count`; the others follow it through
// their links, and the last one's link is stale. PopChain walks the links of
// nodes that other threads may pop meanwhile (its exchange then fails on the
// tag), so it is only for stacks whose nodes' links nothing but the stack and
// SetLink writes, and always to null or to another node of the stack's set.
void LockFreeStack_PushChain(LockFreeStack* stack, void* first, void* last);
void* LockFreeStack_PopChain(LockFreeStack* stack, uint32_t most, uint32_t* count);
// Writes a node's link; other threads may read it while it is written.
void LockFreeStack_SetLink(void* node, void* next);
// The head as one atomic 16-byte read.
LockFreeStackHead LockFreeStack_ReadHead(LockFreeStack* stack);

// A new empty stack (head {null, 0}), allocated under label 14; released
// with LockFreeStack_Destroy once no thread uses it.
LockFreeStack* LockFreeStack_Create();
void LockFreeStack_Destroy(LockFreeStack* stack);

}  // namespace orrery
