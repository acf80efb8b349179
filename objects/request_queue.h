// The background queue that runs asynchronous requests: descriptors are
// appended under a recursive mutex and one worker thread, woken by a
// semaphore, takes them in order, waits for each one's dependency, runs it
// through the executor and calls its completion with the status. The worker
// starts with the first request; at shutdown it stops waiting and completes
// every request not yet run with kRequestStatusCancelled.
#pragma once

#include <cstdint>

#include "objects/request_pool.h"

namespace orrery {

// The status a request completes with when shutdown cancels it unrun.
inline constexpr int32_t kRequestStatusCancelled = -1;

// Runs one request on the worker and answers its status (0: success).
using RequestExecutor = int32_t (*)(RequestDescriptor* descriptor);
// The executor the queue starts with: the engine runs no work of its own for
// these requests in this build, so every request completes with status 0.
int32_t RequestExecutor_Default(RequestDescriptor* descriptor);
// Installs an executor (null: the default); returns the previous one.
RequestExecutor RequestQueue_SetExecutor(RequestExecutor executor);

// State 1, appended under the queue's mutex (spin count 200), then one signal.
void RequestQueue_Enqueue(RequestDescriptor* descriptor);
// Blocks until every request queued so far has completed.
void RequestQueue_WaitIdle();
// Cancels what is queued (the one waiting on its dependency included), then
// stops the worker (start-up's uninstall).
void RequestQueue_Shutdown();

}  // namespace orrery
