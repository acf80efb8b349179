// Gives the rest of the time slice to another thread.
#pragma once

#include "platform/platform.h"

namespace orrery {

inline void Thread_Yield() { Platform_ThreadYield(); }

}  // namespace orrery
