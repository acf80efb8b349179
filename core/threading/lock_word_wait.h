// Waiting for a spin lock's word: a bounded spin of processor pauses, then a
// sleep on the word's address until a release wakes it. A waiter that only
// spins or yields can keep the holder from running at all when threads
// outnumber cores (or under a sanitizer that serialises them); one asleep in
// the kernel costs the holder nothing. The lock words keep their own layouts:
// this only says how a thread waits for one to change and how a release tells
// the sleepers.
//
//   LockWordWaiter waiter;
//   for (;;) {
//       int32_t seen = word.load(std::memory_order_relaxed);  // plain load first
//       if (seen == 0 && word.compare_exchange_weak(seen, kHeld, std::memory_order_acquire)) break;
//       waiter.Wait(word, seen);
//   }
//   ...
//   word.store(0, std::memory_order_release);
//   LockWord_Wake(word);
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/address_wait.h"
#include "platform/thread.h"

namespace orrery {

// Pauses before a waiter goes to sleep: enough to ride out a short critical
// section without a system call.
inline constexpr int kLockWordSpins = 100;

class LockWordWaiter {
public:
    // Called after a failed try that read `seen`: pauses for the first
    // kLockWordSpins calls, then sleeps while the word still holds `seen`.
    // Returns once the caller should look at the word again.
    template <typename T>
    void Wait(const std::atomic<T>& word, T seen) {
        if (spins_ < kLockWordSpins) {
            ++spins_;
            Platform_YieldProcessor();
            return;
        }
        Platform_WaitOnAddress(&word, &seen, sizeof(T), kPlatformInfinite);
    }
    // True when the next Wait sleeps rather than pauses.
    bool WillSleep() const { return spins_ >= kLockWordSpins; }

private:
    int spins_ = 0;
};

// Wakes every thread asleep on the word; with none asleep it makes no system
// call. Called after every change of the word that may let a waiter in.
template <typename T>
void LockWord_Wake(const std::atomic<T>& word) {
    Platform_WakeByAddressAll(&word);
}

// The exclusive lock shape most of the engine's spin locks share: 0 free,
// `held` taken, waiters read the word before they try the exchange.
template <typename T>
void LockWord_AcquireExclusive(std::atomic<T>* word, T held) {
    LockWordWaiter waiter;
    for (;;) {
        T seen = word->load(std::memory_order_relaxed);
        if (seen == 0 && word->compare_exchange_weak(seen, held, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        waiter.Wait(*word, seen);
    }
}

template <typename T>
void LockWord_ReleaseExclusive(std::atomic<T>* word) {
    word->store(0, std::memory_order_release);
    LockWord_Wake(*word);
}

// A shared hold on a signed word whose negative values mean an exclusive
// holder: readers add one while the word is not negative.
template <typename T>
void LockWord_AcquireShared(std::atomic<T>* word) {
    LockWordWaiter waiter;
    for (;;) {
        T seen = word->load(std::memory_order_relaxed);
        if (seen >= 0 && word->compare_exchange_weak(seen, seen + 1, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        if (seen >= 0) continue;  // another reader moved the count
        waiter.Wait(*word, seen);
    }
}

// Only the last reader out can let a waiting writer in.
template <typename T>
void LockWord_ReleaseShared(std::atomic<T>* word) {
    if (word->fetch_sub(1, std::memory_order_release) == 1) LockWord_Wake(*word);
}

}  // namespace orrery
