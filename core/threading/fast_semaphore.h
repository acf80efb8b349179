// FastSemaphore: a counting semaphore whose count lives in user memory.
//
//   FastSemaphore sem{};               // zeroed = usable, no destroy step
//   FastSemaphore_Signal(&sem, 2);     // give two units
//   FastSemaphore_Wait(&sem);          // take one, sleeping if none is there
//   if (FastSemaphore_WaitTimeout(&sem, 10)) { ... }  // give up after 10 ms
//
// Only a thread that must sleep, or must wake a sleeper, enters the kernel;
// sleepers wait on the wake word's address.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace orrery {

struct FastSemaphore {
    // Wake-ups granted by signals and not yet taken by a sleeper.
    alignas(64) std::atomic<int32_t> wake{0};
    // Positive: units available. Zero or negative: minus the number of
    // threads committed to waiting. Kept off the wake word's cache line so
    // signalling threads and the count do not contend.
    alignas(64) std::atomic<int32_t> count{0};
};
static_assert(offsetof(FastSemaphore, wake) == 0);
static_assert(offsetof(FastSemaphore, count) == 64);
static_assert(sizeof(FastSemaphore) == 128);

// Count above which signals to an idle semaphore are pulled back.
inline constexpr int32_t kFastSemaphoreSignalCap = 0x1FFFE;
// Value the count is pulled back to.
inline constexpr int32_t kFastSemaphoreCapRestore = 0xFFFF;

void FastSemaphore_Wait(FastSemaphore* semaphore);
// milliseconds -1 waits without limit. True when a unit was taken.
bool FastSemaphore_WaitTimeout(FastSemaphore* semaphore, int32_t milliseconds);
void FastSemaphore_Signal(FastSemaphore* semaphore, uint16_t n);

}  // namespace orrery
