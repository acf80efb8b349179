/*
 * Keeps the recorded thread's id in one atomic, which any thread can compare with its own id.
 */
#include "services/jobs/main_thread.h"

#include "platform/platform.h"

namespace orrery {

std::atomic<uint64_t> MainThreadId{0};

void MainThread_Record() { MainThreadId.store(Platform_CurrentThreadId(), std::memory_order_release); }

bool MainThread_IsCurrent() {
    return MainThreadId.load(std::memory_order_acquire) == Platform_CurrentThreadId();
}

}  // namespace orrery
