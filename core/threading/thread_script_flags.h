// The calling thread's script state word. Bit 30 set: this thread may not
// create managed objects, so errors are described natively and the managed
// exception is made where it is raised.
#pragma once

#include <cstdint>

namespace orrery {

inline constexpr uint32_t kThreadScriptNoManagedObjects = 1u << 30;

uint32_t& ThreadScriptFlags();
// The same word under the name the job code gives it.
inline uint32_t& ThreadJobWord() { return ThreadScriptFlags(); }

}  // namespace orrery
