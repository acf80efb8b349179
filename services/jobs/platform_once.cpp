/*
 * Moves a guard from not started through running to done, with a compare-exchange choosing the one
 * caller that initialises. The others sleep on the state word until PlatformOnceComplete stores
 * done and wakes them.
 */
#include "services/jobs/platform_once.h"

#include "platform/platform.h"

namespace orrery {

namespace {
constexpr uint32_t kNotStarted = 0;
constexpr uint32_t kRunning = 1;
constexpr uint32_t kDone = 2;
}  // namespace

bool PlatformOnceBegin(PlatformOnceGuard* guard, uint32_t flags, bool* pending, void* context) {
    if (guard == nullptr || pending == nullptr || flags != 0 || context != nullptr) return false;
    uint32_t state = guard->state.load(std::memory_order_acquire);
    if (state == kDone) {
        *pending = false;
        return true;
    }
    // Of several callers that read 0, one exchange succeeds; the losers fall through to the wait
    // below.
    if (state == kNotStarted &&
        guard->state.compare_exchange_strong(state, kRunning, std::memory_order_acquire)) {
        *pending = true;
        return true;
    }
    // The state is read again after each wake, so an early return from the wait does no harm.
    while ((state = guard->state.load(std::memory_order_acquire)) != kDone) {
        const uint32_t running = kRunning;
        Platform_WaitOnAddress(&guard->state, &running, sizeof(running), kPlatformInfinite);
    }
    *pending = false;
    return true;
}

bool PlatformOnceComplete(PlatformOnceGuard* guard, uint32_t flags, void* context) {
    if (guard == nullptr || flags != 0 || context != nullptr) return false;
    uint32_t expected = kRunning;
    // Only a running guard can complete; a second call finds done and returns false.
    if (!guard->state.compare_exchange_strong(expected, kDone, std::memory_order_release)) return false;
    Platform_WakeByAddressAll(&guard->state);
    return true;
}

}  // namespace orrery
