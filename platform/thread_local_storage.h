// Thread-local slots: a process-wide slot index whose value is private to
// each thread. Values start as null in every thread.
#pragma once

#include <cstdint>

#include "platform/platform_error.h"

namespace orrery {

inline constexpr uint32_t kPlatformTlsInvalid = 0xFFFFFFFFu;

// Returns kPlatformTlsInvalid (and fills `error` when given) when no slot is left.
uint32_t Platform_TlsAlloc(PlatformErrorRecord* error = nullptr);
bool Platform_TlsFree(uint32_t slot);
void* Platform_TlsGetValue(uint32_t slot);
bool Platform_TlsSetValue(uint32_t slot, void* value);

}  // namespace orrery
