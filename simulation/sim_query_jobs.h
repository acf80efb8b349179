// The process-wide fence of the batched scene-query jobs. Every setter that
// changes what a batch reads completes it first. Main thread only.
#pragma once

#include <cstdint>

#include "scripting/script_runtime_api.h"
#include "services/jobs/job_fence.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// The combination of every scheduled query batch not yet completed.
extern JobFence QueryJobFence;

// Waits for the pending batches (mode 0) and clears the fence; nothing to do
// when none is pending.
void SimQuery_CompletePending();

// What the scheduler is handed: the job function of the query kind and the
// error record it fills on failure.
using SimQueryJobFunction = void (*)(void* batch);
struct SimQueryJobDescriptor {
    SimQueryJobFunction function;
    ScriptError* error;
};
inline constexpr int32_t kSimQueryJobKinds = 8;

// The engine side of the batches: the job function of each kind and the
// scheduler of one batch (unset: scheduling fails with an empty error).
struct SimQueryJobServices {
    SimQueryJobFunction functions[kSimQueryJobKinds] = {};
    void (*scheduleJob)(JobFence* out, uint64_t a1, uint64_t a2, int32_t a3, uint64_t a4, int32_t a6,
                        int32_t a7, const SimQueryJobDescriptor* descriptor) = nullptr;
};
extern HookSlot<SimQueryJobServices> g_simQueryJobServices;
void SimQueryJobServices_InstallHooks(const SimQueryJobServices& hooks);
void SimQueryJobServices_UninstallHooks();

// Schedules one batch of the kind (0..7): the new fence goes to *out and is
// merged into QueryJobFence. On failure *out is zero, QueryJobFence is left
// as it was and *error holds the scheduler's error (zero when no scheduler
// serves the kind); the caller raises a non-zero error.
bool SimQuery_Schedule(int32_t kind, uint64_t a1, uint64_t a2, int32_t a3, uint64_t a4, int32_t a6,
                       int32_t a7, JobFence* out, ScriptError* error);

}  // namespace orrery
