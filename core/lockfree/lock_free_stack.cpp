#include "core/lockfree/lock_free_stack.h"

#include "core/lockfree/compare_exchange_128.h"

#include <cstring>
#include <new>

#include "core/memory/memory_label.h"
#include "platform/platform.h"

namespace orrery {
namespace {

bool CompareExchangeHead(LockFreeStackHead* head, LockFreeStackHead& expected,
                         const LockFreeStackHead& desired) {
    return CompareExchange128(head, expected, desired);
}

// The link is read while another thread may have taken the node and be
// rewriting it; its exchange then fails on the tag, so the read is atomic but
// needs no ordering of its own.
void* LoadLink(void* node) { return __atomic_load_n(static_cast<void**>(node), __ATOMIC_RELAXED); }
void StoreLink(void* node, void* next) {
    __atomic_store_n(static_cast<void**>(node), next, __ATOMIC_RELAXED);
}

// After a lost exchange, wait a little longer each time before retrying, so
// that contending threads stop bouncing the head's line between them.
class Backoff {
public:
    void Wait() {
        for (uint32_t i = 0; i < spins_; ++i) Platform_YieldProcessor();
        if (spins_ < kMaxSpins) spins_ *= 2;
    }

private:
    static constexpr uint32_t kMaxSpins = 64;
    uint32_t spins_ = 1;
};

// A first guess of the head from two plain loads, so that an uncontended
// push or pop makes one locked exchange instead of two. The tag is read
// before the node: an exchange that succeeds with that tag finds the head
// unchanged since the tag was read, so the node and the link read through it
// belong to that same head. A torn or stale guess only fails the exchange,
// which hands back the head as it is.
LockFreeStackHead GuessHead(const LockFreeStack* stack) {
    LockFreeStackHead guess;
    guess.tag = __atomic_load_n(&stack->head.tag, __ATOMIC_ACQUIRE);
    guess.node = __atomic_load_n(&stack->head.node, __ATOMIC_ACQUIRE);
    return guess;
}

}  // namespace

LockFreeStackHead LockFreeStack_ReadHead(LockFreeStack* stack) {
    // An exchange of the head with itself serves as the atomic read.
    LockFreeStackHead seen{nullptr, 0};
    CompareExchangeHead(&stack->head, seen, seen);
    return seen;
}

void LockFreeStack_Push(LockFreeStack* stack, void* node) {
    LockFreeStackHead seen = GuessHead(stack);
    Backoff backoff;
    for (;;) {
        StoreLink(node, seen.node);
        if (CompareExchangeHead(&stack->head, seen, LockFreeStackHead{node, seen.tag + 1})) return;
        backoff.Wait();
    }
}

void* LockFreeStack_Pop(LockFreeStack* stack) {
    LockFreeStackHead seen = GuessHead(stack);
    // Empty is answered only from an atomic read of the head, never from a
    // guess that may be torn.
    if (seen.node == nullptr) seen = LockFreeStack_ReadHead(stack);
    Backoff backoff;
    for (;;) {
        if (seen.node == nullptr) return nullptr;
        if (CompareExchangeHead(&stack->head, seen, LockFreeStackHead{LoadLink(seen.node), seen.tag + 1}))
            return seen.node;
        backoff.Wait();
    }
}

LockFreeStack* LockFreeStack_Create() {
    void* memory = MemoryLabel_Allocate(sizeof(LockFreeStack), alignof(LockFreeStack), kLockFreeStackLabel,
                                        __FILE__, kLockFreeStackLine);
    return new (memory) LockFreeStack{{0, 0}, {nullptr, 0}};
}

void LockFreeStack_Destroy(LockFreeStack* stack) {
    MemoryLabel_Release(stack, kLockFreeStackLabel, __FILE__, kLockFreeStackLine);
}

}  // namespace orrery
