/*
 * Puts a count of waiters in front of a token semaphore: waiters raise the count before sleeping,
 * and a release lowers it before raising as many tokens.
 */
#include "core/threading/waiter_semaphore.h"

#include <algorithm>

namespace orrery {

void WaiterSemaphore_Release(WaiterSemaphore* semaphore, uint16_t count) {
    int32_t waiting = semaphore->waiting.load(std::memory_order_acquire);
    int32_t n = 0;
    while (waiting > 0) {
        // With 3 waiting, a count of 5 gives 3 and a count of 2 gives 2.
        n = std::min<int32_t>(count, waiting);
        if (semaphore->waiting.compare_exchange_weak(waiting, waiting - n, std::memory_order_acq_rel,
                                                     std::memory_order_acquire))
            break;
        // The failed exchange has reloaded the waiting count. If that is now 0 the loop ends, and
        // n must be 0 so that no token is raised.
        n = 0;
    }
    if (n > 0) FastSemaphore_Signal(&semaphore->tokens, static_cast<uint16_t>(n));
}

void WaiterSemaphore_Wait(WaiterSemaphore* semaphore) {
    semaphore->waiting.fetch_add(1, std::memory_order_acq_rel);
    FastSemaphore_Wait(&semaphore->tokens);
}

void WaiterSemaphore_WaitUnlocking(WaiterSemaphore* semaphore, FutexMutex* lock) {
    semaphore->waiting.fetch_add(1, std::memory_order_acq_rel);
    FutexMutex_Unlock(lock);
    FastSemaphore_Wait(&semaphore->tokens);
}

}  // namespace orrery
