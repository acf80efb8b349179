#include "platform/address_wait.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace orrery {
namespace {

// Any address may be waited on, but a futex only watches an aligned 32-bit
// word. Each address hashes to a bucket whose sequence word is the futex: a
// wake bumps the sequence, so a waiter that read the old sequence before
// comparing its value can never miss the wake. The waiter count lets a wake
// with nobody waiting skip the system call.
struct alignas(64) WaitBucket {
    std::atomic<uint32_t> sequence{0};
    std::atomic<uint32_t> waiters{0};
};

constexpr size_t kBucketCount = 256;
WaitBucket g_buckets[kBucketCount];

WaitBucket& BucketFor(const volatile void* address) {
    auto value = reinterpret_cast<uintptr_t>(address);
    value ^= value >> 17;
    value *= 0x9E3779B97F4A7C15ull;
    return g_buckets[(value >> 56) % kBucketCount];
}

bool ValueEquals(const volatile void* address, const void* compare, size_t size) {
    switch (size) {
        case 1:
            return reinterpret_cast<const std::atomic<uint8_t>*>(const_cast<const void*>(address))->load() ==
                   *static_cast<const uint8_t*>(compare);
        case 2:
            return reinterpret_cast<const std::atomic<uint16_t>*>(const_cast<const void*>(address))->load() ==
                   *static_cast<const uint16_t*>(compare);
        case 4:
            return reinterpret_cast<const std::atomic<uint32_t>*>(const_cast<const void*>(address))->load() ==
                   *static_cast<const uint32_t*>(compare);
        case 8:
            return reinterpret_cast<const std::atomic<uint64_t>*>(const_cast<const void*>(address))->load() ==
                   *static_cast<const uint64_t*>(compare);
        default:
            return false;
    }
}

long Futex(std::atomic<uint32_t>* word, int op, uint32_t value, const timespec* timeout) {
    return syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), op | FUTEX_PRIVATE_FLAG, value, timeout,
                   nullptr, 0);
}

// The thread sanitizer does not model fences and warns at every one; every
// access that this fence orders is atomic, so it has nothing to misjudge.
#pragma GCC diagnostic push
#if defined(__SANITIZE_THREAD__)
#pragma GCC diagnostic ignored "-Wtsan"
#endif
void FullFence() { __atomic_thread_fence(__ATOMIC_SEQ_CST); }
#pragma GCC diagnostic pop

}  // namespace

bool Platform_WaitOnAddress(const volatile void* address, const void* compare, size_t size,
                            uint32_t timeoutMs) {
    WaitBucket& bucket = BucketFor(address);
    bucket.waiters.fetch_add(1, std::memory_order_seq_cst);
    const uint32_t sequence = bucket.sequence.load(std::memory_order_seq_cst);
    bool woken = true;
    if (ValueEquals(address, compare, size)) {
        timespec timeout{};
        const timespec* timeoutPtr = nullptr;
        if (timeoutMs != kPlatformInfinite) {
            timeout.tv_sec = timeoutMs / 1000;
            timeout.tv_nsec = static_cast<long>(timeoutMs % 1000) * 1000000L;
            timeoutPtr = &timeout;
        }
        if (Futex(&bucket.sequence, FUTEX_WAIT, sequence, timeoutPtr) != 0 && errno == ETIMEDOUT)
            woken = false;
    }
    bucket.waiters.fetch_sub(1, std::memory_order_relaxed);
    return woken;
}

// Several addresses share a bucket, so a single wake could reach a waiter of
// another address and be lost for ours; every wake therefore wakes the whole
// bucket and the others see a spurious wake-up.
//
// A wake with nobody waiting writes nothing: bumping the sequence on every
// release would make each release of a busy lock a second contended write,
// on the bucket's line. The fence orders the caller's change of the value
// before the read of the waiter count, against the waiter's count increment
// before its read of the value: either the waiter sees the new value and
// does not sleep, or this sees the waiter and bumps the sequence it sleeps on.
void Platform_WakeByAddressAll(const volatile void* address) {
    WaitBucket& bucket = BucketFor(address);
    FullFence();
    if (bucket.waiters.load(std::memory_order_seq_cst) == 0) return;
    bucket.sequence.fetch_add(1, std::memory_order_seq_cst);
    Futex(&bucket.sequence, FUTEX_WAKE, INT32_MAX, nullptr);
}

void Platform_WakeByAddressSingle(const volatile void* address) { Platform_WakeByAddressAll(address); }

}  // namespace orrery
