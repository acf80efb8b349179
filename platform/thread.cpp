#include "platform/thread.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orrery {

uint32_t Platform_CurrentThreadId() {
  // gettid is a system call; cache it, the id of a thread never changes.
  thread_local const uint32_t id = static_cast<uint32_t>(syscall(SYS_gettid));
  return id;
}

void Platform_ThreadYield() { sched_yield(); }

}  // namespace orrery
