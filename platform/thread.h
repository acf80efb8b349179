// Thread identity and yielding.
#pragma once

#include <cstdint>

namespace orrery {

// The OS id of the calling thread; never 0.
uint32_t Platform_CurrentThreadId();

// A spin-wait hint to the processor (PAUSE); no system call.
inline void Platform_YieldProcessor() { __builtin_ia32_pause(); }

// Gives the rest of the time slice to another ready thread.
void Platform_ThreadYield();

}  // namespace orrery
