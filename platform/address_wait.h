// Waiting on an address: a thread sleeps while the bytes at an address equal
// a compare value, until another thread wakes that address. Sizes 1, 2, 4 and
// 8 are supported. Wake-ups may be spurious: callers re-check their condition
// in a loop, as with any futex.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

inline constexpr uint32_t kPlatformInfinite = 0xFFFFFFFFu;

// Returns false only when the timeout passed; true when woken, when the value
// already differed, or on a spurious wake.
bool Platform_WaitOnAddress(const volatile void* address, const void* compare, size_t size,
                            uint32_t timeoutMs);
void Platform_WakeByAddressSingle(const volatile void* address);
void Platform_WakeByAddressAll(const volatile void* address);

}  // namespace orrery
