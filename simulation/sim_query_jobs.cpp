/*
 * Keeps one fence that stands for the scheduled query batches not yet completed. Scheduling merges
 * each new batch's fence into it, and completing waits on it and then empties it, so setters need
 * to wait on a single fence.
 */
#include "simulation/sim_query_jobs.h"

namespace orrery {

JobFence QueryJobFence{};
ORRERY_HOOK_SLOT(SimQueryJobServices, g_simQueryJobServices, SimQueryJobServices,
                 ORRERY_STANDIN_HOOK_FIELD(SimQueryJobServices, scheduleJob),
                 ORRERY_STANDIN_HOOK_FIELD(SimQueryJobServices, functions))

void SimQuery_CompletePending() {
    if (QueryJobFence.job == nullptr) return;
    JobFence_Complete(JobScheduler_Global(), QueryJobFence, 0);
    // A null job marks the fence as empty, which makes the next call return at once.
    QueryJobFence.job = nullptr;
    QueryJobFence.id = 0;
}

namespace {
void SimQuery_ScheduleJob(JobFence* out, uint64_t a1, uint64_t a2, int32_t a3, uint64_t a4, int32_t a6,
                          int32_t a7, const SimQueryJobDescriptor* descriptor) {
    g_simQueryJobServices.Call(&SimQueryJobServices::scheduleJob, out, a1, a2, a3, a4, a6, a7, descriptor);
}
}  // namespace

bool SimQuery_Schedule(int32_t kind, uint64_t a1, uint64_t a2, int32_t a3, uint64_t a4, int32_t a6,
                       int32_t a7, JobFence* out, ScriptError* error) {
    *error = {};
    // Stays empty unless the scheduler fills it; *out and the shared fence are touched only after
    // the outcome is known.
    JobFence fresh{};
    const SimQueryJobDescriptor descriptor{
        kind >= 0 && kind < kSimQueryJobKinds ? g_simQueryJobServices->functions[kind] : nullptr, error};
    // Without a scheduler for the kind nothing runs: no fence, no error.
    const bool scheduler = g_simQueryJobServices->scheduleJob != nullptr && descriptor.function != nullptr;
    if (scheduler) SimQuery_ScheduleJob(&fresh, a1, a2, a3, a4, a6, a7, &descriptor);
    // Either error field alone counts as failure. Returning here keeps the shared fence as it was.
    if (!scheduler || error->exception != nullptr || error->detail != 0) {
        *out = {};
        return false;
    }
    // A finished job's record is reused, so a fence is the same fence only
    // when its id matches too.
    if (QueryJobFence.job != fresh.job || QueryJobFence.id != fresh.id) {
        // The pending fence must be part of the combination, or its batches would no longer be
        // waited for.
        const JobFence both[] = {QueryJobFence, fresh};
        QueryJobFence = JobSystem_CombineFences(JobScheduler_Global(), both, 2);
    }
    *out = fresh;
    return true;
}

}  // namespace orrery
