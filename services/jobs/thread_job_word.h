// The calling thread's job word. The job system sets bit 30 on its worker
// threads: such a thread may not create managed objects, so errors are
// described natively and the managed exception is made where it is raised.
// Bits 29 and 30 both mark a thread that runs jobs; bits 26 to 30 are the
// engine's own, the rest is reported to scripts as it stands.
#pragma once

#include <cstdint>

namespace orrery {

inline constexpr uint32_t kThreadJobWordRunsJobs = 1u << 29;
inline constexpr uint32_t kThreadScriptNoManagedObjects = 1u << 30;
inline constexpr uint32_t kThreadJobWordJobBits = kThreadJobWordRunsJobs | kThreadScriptNoManagedObjects;
// What a script may read of the word: bits 0 to 25 and bit 31.
inline constexpr uint32_t kThreadJobWordScriptMask = 0x83FFFFFFu;

uint32_t& ThreadJobWord();

inline bool ThreadJobWord_IsJobThread() { return (ThreadJobWord() & kThreadJobWordJobBits) != 0; }
inline uint32_t ThreadJobWord_Get() { return ThreadJobWord() & kThreadJobWordScriptMask; }

}  // namespace orrery
