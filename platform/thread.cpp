#include "platform/thread.h"

#include <pthread.h>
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

struct PlatformThread {
  pthread_t handle;
  void (*entry)(void*);
  void* argument;
};

namespace {
void* ThreadMain(void* raw) {
  auto* thread = static_cast<PlatformThread*>(raw);
  thread->entry(thread->argument);
  return nullptr;
}
}  // namespace

PlatformThread* Platform_ThreadCreate(void (*entry)(void* argument), void* argument) {
  auto* thread = new PlatformThread{pthread_t{}, entry, argument};
  if (pthread_create(&thread->handle, nullptr, ThreadMain, thread) != 0) {
    delete thread;
    return nullptr;
  }
  return thread;
}

void Platform_ThreadJoin(PlatformThread* thread) {
  if (thread == nullptr) return;
  pthread_join(thread->handle, nullptr);
  delete thread;
}

}  // namespace orrery
