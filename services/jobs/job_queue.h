// Jobs with fences, over the shared worker pool (services/jobs/job_system.h).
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

#include "services/jobs/job_fence.h"
#include "services/jobs/job_system.h"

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

// One job function(data) on the global job system; its fence goes to *out.
void Job_Schedule(JobFence* out, JobFunction function, void* data);

bool JobFence_IsComplete(JobFence fence);
// Whether the fence is empty or names a job record the queue made. A fence
// is a plain value a script can build, so one it hands over is looked up
// here before anything reads the record.
bool JobFence_NamesJob(JobFence fence);
// Returns when the fenced job has completed (flag 1: block). The caller
// clears its fence afterwards.
void JobFence_Wait(JobSystem* system, JobFence fence, int32_t flag);
// Waits at most about the given time for the fenced job; true once it has completed.
bool JobFence_WaitFor(JobFence fence, uint32_t milliseconds);
// Calls callback(user) once the fence has completed: at once when it already
// has, else on the completing thread. out, when given, receives an empty fence.
void JobFence_OnComplete(JobFence* out, void (*callback)(void* user), void* user, JobFence fence);

JobFence JobFence_CreatePending();
// The fence a request completes when its work is done: a pending fence.
inline JobFence JobQueue_CreateFence() { return JobFence_CreatePending(); }
void JobFence_Signal(JobFence fence);

// Scheduling in batches: while jobBatchingEnabled is set, a job whose
// dependency is absent or complete is held in the caller's batch and started
// by JobBatch_Kick (at the latest when the batch holds kJobBatchCapacity
// jobs); with the flag clear every job starts at once and the batch stays
// empty. A batch's storage is a block from the job system's block pool,
// taken by JobBatch_Open and given back by JobBatch_Close (which kicks).
inline constexpr uint32_t kJobBatchCapacity = 4096;
extern bool jobBatchingEnabled;

struct JobBatchEntry;
struct JobBatch {
    int32_t maximum = -1;  // -1: no maximum
    uint32_t count = 0;
    JobBatchEntry* block = nullptr;  // room for kJobBatchCapacity entries
};

void JobBatch_Open(JobBatch* batch);
void JobBatch_Kick(JobBatch* batch);
void JobBatch_Close(JobBatch* batch);
// Blocks in the pool now (for tests of the pool's reuse).
uint32_t JobBatch_PooledBlockCount();

// Runs body(data, j) for every j in [0, runs) on workers after the dependency
// (null or empty: none), then completion(data) once; *out receives the fence
// of the whole group, which completes after the completion has returned. With
// a batch, the group may wait in it as described above.
void JobSystem_ScheduleWithCombine(JobFence* out, JobItemFunction body, void* data, uint32_t runs,
                                   JobFunction completion, const JobFence* dependency = nullptr,
                                   JobBatch* batch = nullptr);
// One job body(data) after the dependency; the fence completes after it.
JobFence JobSystem_ScheduleAfter(JobBatch* batch, JobFunction body, void* data, const JobFence* dependency);

// One fence that completes when every given fence has (empty ones count as
// complete); no fence for none, the fence itself for one.
JobFence JobFence_Combine(JobBatch* batch, const JobFence* fences, uint32_t count);
// The script-facing name of a fence: {job group pointer, version}; a null
// group pointer is no pending work.
using JobHandle = JobFence;
static_assert(sizeof(JobHandle) == 16);

// The scheduler scripts' handles are joined through.
inline JobScheduler* JobScheduler_Get() { return JobScheduler_Global(); }
// One handle, written to *out and returned, that completes when every given
// one has (JobFence_Combine; the two zero words are reserved). Counted in the
// global pool's third queue counter.
JobHandle* JobScheduler_JoinHandles(JobScheduler* scheduler, JobHandle* out, uint64_t reservedA, uint64_t reservedB,
                                    const JobHandle* handles, int32_t count);

// Drops the fence held in a slot that is about to be overwritten. Fences of
// this job system own nothing the holder must free, so this only clears the
// slot; `sameAsSceneFence` says the slot shares the camera's culling fence.
void JobFence_Release(JobFence* slot, bool sameAsSceneFence);
// Before a fence slot is reused: waits for the job its previous fence names
// and clears the slot, unless the slot already holds the new dependency.
void JobFence_Settle(JobFence* slot, bool holdsNewDependency);

}  // namespace orrery
