// Thread identity and yielding.
#pragma once

#include <cstdint>

namespace orrery {

namespace platform_detail {
// The calling thread's id once asked for, 0 before: a constant-initialised
// thread-local, so reading it is one load with no initialisation check.
inline thread_local uint32_t t_currentThreadId = 0;
uint32_t QueryCurrentThreadId();
}  // namespace platform_detail

// The OS id of the calling thread; never 0. Inline: locks read it on every
// acquire.
inline uint32_t Platform_CurrentThreadId() {
    uint32_t id = platform_detail::t_currentThreadId;
    if (__builtin_expect(id == 0, 0))
        id = platform_detail::t_currentThreadId = platform_detail::QueryCurrentThreadId();
    return id;
}

// A small index of the calling thread, handed out in order of first use
// (0 for the first thread that asks); bits 26 to 30 of the index word are
// kept for flags and are cleared here.
int32_t ThreadIndex_Get();

// A spin-wait hint to the processor (PAUSE); no system call.
inline void Platform_YieldProcessor() { __builtin_ia32_pause(); }

// Gives the rest of the time slice to another ready thread.
void Platform_ThreadYield();
// Suspends the calling thread for at least this long.
void Platform_SleepMilliseconds(uint32_t milliseconds);

// A thread that runs entry(argument) until it returns; joined once.
struct PlatformThread;
// Null when the system refuses the thread.
PlatformThread* Platform_ThreadCreate(void (*entry)(void* argument), void* argument);
// Waits for the thread to end and releases it.
void Platform_ThreadJoin(PlatformThread* thread);

}  // namespace orrery
