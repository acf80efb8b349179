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

// A thread that runs entry(argument) until it returns; joined once.
struct PlatformThread;
// Null when the system refuses the thread.
PlatformThread* Platform_ThreadCreate(void (*entry)(void* argument), void* argument);
// Waits for the thread to end and releases it.
void Platform_ThreadJoin(PlatformThread* thread);

}  // namespace orrery
