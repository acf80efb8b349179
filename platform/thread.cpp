/*
 * Implements thread ids, indices, sleeping, and joinable threads on pthreads. A PlatformThread is
 * allocated by create, read by the new thread through ThreadMain, and deleted by join.
 */
#include "platform/thread.h"

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orrery {

// gettid is a system call; Platform_CurrentThreadId caches its answer, the
// id of a thread never changes.
uint32_t platform_detail::QueryCurrentThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

namespace {
std::atomic<uint32_t> g_nextThreadIndex{0};
thread_local uint32_t t_threadIndexWord = UINT32_MAX;
}  // namespace

int32_t ThreadIndex_Get() {
    // UINT32_MAX marks a thread without an index. The mask keeps handed-out values to 26 bits, so
    // none of them can equal that marker.
    if (t_threadIndexWord == UINT32_MAX) t_threadIndexWord = g_nextThreadIndex.fetch_add(1) & 0x03FFFFFFu;
    return static_cast<int32_t>(t_threadIndexWord & ~(0x1Fu << 26));
}

void Platform_ThreadYield() { sched_yield(); }

void Platform_SleepMilliseconds(uint32_t milliseconds) {
    timespec duration{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // When a signal interrupts the sleep, nanosleep writes the remaining time back into duration,
    // so the loop sleeps just the rest.
    while (nanosleep(&duration, &duration) == -1 && errno == EINTR) {
    }
}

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
    // The record may be freed only after the join, since the thread reads its entry and argument
    // from it.
    delete thread;
}

}  // namespace orrery
