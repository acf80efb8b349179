/*
 * Collects posted functions in one process-wide list under a lock and runs them in batches on the
 * thread that drains it. The frame callback is kept apart in an atomic and runs after the batch.
 */
#include "services/jobs/main_thread_queue.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace orrery {
namespace {

struct Posted {
    MainThreadFunction function;
    void* argument;
};

std::mutex g_lock;
std::vector<Posted> g_posted;
std::atomic<void (*)()> g_frameCallback{nullptr};

}  // namespace

void MainThreadQueue_Post(JobSystem*, MainThreadFunction function, void* argument) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_posted.push_back({function, argument});
}

void MainThread_Post(MainThreadFunction function, void* argument) {
    MainThreadQueue_Post(nullptr, function, argument);
}

void MainThreadQueue_RunPending() {
    std::vector<Posted> batch;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // Taking the whole list leaves g_posted empty and lets the lock go before any function
        // runs; a function that posts would otherwise lock g_lock twice.
        batch.swap(g_posted);
    }
    for (const Posted& p : batch) p.function(p.argument);
}

void MainThreadQueue_SetFrameCallback(void (*callback)()) { g_frameCallback.store(callback); }
void (*MainThreadQueue_FrameCallback())() { return g_frameCallback.load(); }

void MainThreadQueue_RunFrame() {
    MainThreadQueue_RunPending();
    // Loaded once, so the pointer tested is the pointer called.
    if (void (*callback)() = g_frameCallback.load()) callback();
}

}  // namespace orrery
