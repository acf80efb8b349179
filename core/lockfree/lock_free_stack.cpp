#include "core/lockfree/lock_free_stack.h"

#include "core/lockfree/compare_exchange_128.h"
#include "core/lockfree/tagged_head.h"

#include <cstring>
#include <new>

#include "core/memory/memory_label.h"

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

}  // namespace

LockFreeStackHead LockFreeStack_ReadHead(LockFreeStack* stack) {
    // An exchange of the head with itself serves as the atomic read.
    LockFreeStackHead seen{nullptr, 0};
    CompareExchangeHead(&stack->head, seen, seen);
    return seen;
}

void LockFreeStack_PushChain(LockFreeStack* stack, void* first, void* last) {
    LockFreeStackHead seen = TaggedHead_Guess(&stack->head);
    ExchangeBackoff backoff;
    for (;;) {
        StoreLink(last, seen.node);
        if (CompareExchangeHead(&stack->head, seen, LockFreeStackHead{first, seen.tag + 1})) return;
        backoff.Wait();
    }
}

void LockFreeStack_Push(LockFreeStack* stack, void* node) { LockFreeStack_PushChain(stack, node, node); }

void LockFreeStack_SetLink(void* node, void* next) { StoreLink(node, next); }

void* LockFreeStack_Pop(LockFreeStack* stack) {
    LockFreeStackHead seen = TaggedHead_Guess(&stack->head);
    // Empty is answered only from an atomic read of the head, never from a
    // guess that may be torn.
    if (seen.node == nullptr) seen = LockFreeStack_ReadHead(stack);
    ExchangeBackoff backoff;
    for (;;) {
        if (seen.node == nullptr) return nullptr;
        if (CompareExchangeHead(&stack->head, seen, LockFreeStackHead{LoadLink(seen.node), seen.tag + 1}))
            return seen.node;
        backoff.Wait();
    }
}

void* LockFreeStack_PopChain(LockFreeStack* stack, uint32_t most, uint32_t* count) {
    *count = 0;
    if (most == 0) return nullptr;
    LockFreeStackHead seen = TaggedHead_Guess(&stack->head);
    if (seen.node == nullptr) seen = LockFreeStack_ReadHead(stack);
    ExchangeBackoff backoff;
    for (;;) {
        if (seen.node == nullptr) return nullptr;
        // The walk may follow a head that has moved on; only the exchange
        // on the unchanged tag makes what it found the stack's top nodes.
        uint32_t n = 1;
        void* below = LoadLink(seen.node);
        for (; n < most && below != nullptr; ++n) below = LoadLink(below);
        if (CompareExchangeHead(&stack->head, seen, LockFreeStackHead{below, seen.tag + 1})) {
            *count = n;
            return seen.node;
        }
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
