// Jobs with fences, over the shared worker pool (services/job_system.h).
//
//   JobFence fence = JobQueue_Schedule(JobSystem_Global(), {Work}, record, nullptr);
//   ...
//   if (fence.job) { JobFence_Wait(JobSystem_Global(), fence, 1); fence = {}; }
//
//   JobFence_OnComplete(nullptr, Resubmit, request, fence);  // callback when done
//
// A fence names a job record and the generation it had when the job was
// queued; the record's generation moves on when the job has finished, so a
// fence stays answerable after its record was reused. Pending fences made by
// JobFence_CreatePending complete when their owner signals them (work that
// does not run as a job, and tests). Any thread may wait on or query a
// fence; completion callbacks run on the completing thread.
#pragma once

#include <cstdint>

#include "services/job_fence.h"
#include "services/job_system.h"

namespace orrery {

struct JobDescriptor {
    JobFunction function;
};

// Queues one job that calls descriptor.function(data). With a dependency
// that has not completed, the job is queued when the dependency completes.
JobFence JobQueue_Schedule(JobSystem* system, JobDescriptor descriptor, void* data,
                           const JobFence* dependency);

// Schedules count work items function(record, index) once the dependency
// (may be null) has completed, then completion(record) (may be null); the
// returned fence completes after the completion has returned.
JobFence JobQueue_ScheduleGroup(JobSystem* system, JobItemFunction function, void* record, uint32_t count,
                                JobFunction completion, const JobFence* dependency);

bool JobFence_IsComplete(JobFence fence);
// Returns when the fenced job has completed (flag 1: block). The caller
// clears its fence afterwards.
void JobFence_Wait(JobSystem* system, JobFence fence, int32_t flag);
// Calls callback(user) once the fence has completed: at once when it already
// has, else on the completing thread. out, when given, receives an empty fence.
void JobFence_OnComplete(JobFence* out, void (*callback)(void* user), void* user, JobFence fence);

JobFence JobFence_CreatePending();
void JobFence_Signal(JobFence fence);

}  // namespace orrery
