#include "core/lockfree/lock_free_queue.h"

#include "core/lockfree/compare_exchange_128.h"
#include "core/lockfree/tagged_head.h"

#include <cstring>

namespace orrery {
namespace {

bool CompareExchangeHead(LockFreeQueueHead* head, LockFreeQueueHead& expected,
                         const LockFreeQueueHead& desired) {
    return CompareExchange128(head, expected, desired);
}

uintptr_t LoadLink(uintptr_t node) {
    return __atomic_load_n(reinterpret_cast<uintptr_t*>(node), __ATOMIC_ACQUIRE);
}
void StoreLink(uintptr_t node, uintptr_t next) {
    __atomic_store_n(reinterpret_cast<uintptr_t*>(node), next, __ATOMIC_RELEASE);
}
bool CompareExchangeWord(uintptr_t* word, uintptr_t expected, uintptr_t desired) {
    return __atomic_compare_exchange_n(word, &expected, desired, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
}

}  // namespace

void LockFreeQueue_Init(LockFreeQueue* queue) {
    queue->head = {kLockFreeQueueEmpty, 0};
    queue->tail = 0;
}

void LockFreeQueue_Push(LockFreeQueue* queue, void* node) {
    LockFreeQueue_PushParts(&queue->head, &queue->tail, node);
}

void LockFreeQueue_PushParts(LockFreeQueueHead* head, uintptr_t* tail, void* node) {
    const auto n = reinterpret_cast<uintptr_t>(node);
    StoreLink(n, 0);
    // The only contended step of an append: whoever swings the tail first
    // links behind the node it found.
    const uintptr_t last = __atomic_exchange_n(tail, n, __ATOMIC_ACQ_REL);
    if (last == 0) {
        // The queue was empty: the head holds the empty marker, or the marked
        // node whose consumer is about to set that marker and now will not.
        __atomic_store_n(&head->node, n, __ATOMIC_RELEASE);
    } else {
        StoreLink(last, n);
    }
}

void* LockFreeQueue_Pop(LockFreeQueue* queue) { return LockFreeQueue_PopParts(&queue->head, &queue->tail); }

void* LockFreeQueue_PopParts(LockFreeQueueHead* head, uintptr_t* tail) {
    constexpr uintptr_t kMarks = kLockFreeQueueTakingLast | kLockFreeQueueEmpty;
    LockFreeQueueHead seen = TaggedHead_Guess(head);
    // Empty or being emptied is answered only from an atomic read.
    if ((seen.node & kMarks) != 0) {
        seen = {0, 0};
        CompareExchangeHead(head, seen, seen);
    }
    ExchangeBackoff backoff;
    for (;;) {
        if ((seen.node & kMarks) != 0) return nullptr;
        const uintptr_t node = seen.node;
        const uintptr_t next = LoadLink(node);
        if (next != 0) {
            if (CompareExchangeHead(head, seen, LockFreeQueueHead{next, seen.tag + 1}))
                return reinterpret_cast<void*>(node);
            backoff.Wait();
            continue;
        }
        // The last node: mark it taken, then detach it from the tail.
        const uintptr_t marked = node | kLockFreeQueueTakingLast;
        if (!CompareExchangeHead(head, seen, LockFreeQueueHead{marked, seen.tag + 1})) {
            backoff.Wait();
            continue;
        }
        if (CompareExchangeWord(tail, node, 0)) {
            CompareExchangeWord(&head->node, marked, kLockFreeQueueEmpty);
            return reinterpret_cast<void*>(node);
        }
        // A producer has swung the tail past the node and is linking behind it.
        const uintptr_t linked = LoadLink(node);
        if (linked == 0) {
            // Not linked yet: give the node back; a later pop takes it.
            __atomic_store_n(&head->node, node, __ATOMIC_RELEASE);
            return nullptr;
        }
        LockFreeQueueHead current{0, 0};
        CompareExchangeHead(head, current, current);
        while (!CompareExchangeHead(head, current, LockFreeQueueHead{linked, current.tag + 1})) {
        }
        return reinterpret_cast<void*>(node);
    }
}

}  // namespace orrery
