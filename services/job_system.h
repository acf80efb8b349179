// A small pool of worker threads that runs jobs: one function with one record,
// or a batch of work items followed by a completion step. Jobs must not block
// on other jobs of the same pool.
#pragma once

#include <cstdint>

namespace orrery {

struct JobSystem;

using JobFunction = void (*)(void* record);
using JobItemFunction = void (*)(void* record, uint32_t index);

// workerCount 0 picks one worker per hardware thread, at most 8.
JobSystem* JobSystem_Create(uint32_t workerCount);
// Runs every queued job, then stops and joins the workers.
void JobSystem_Destroy(JobSystem* system);

// The engine's shared pool, created on first use.
JobSystem* JobSystem_Global();

// Schedules one job that later calls function(record).
void JobSystem_Schedule(JobSystem* system, JobFunction function, void* record);

// Schedules count work items function(record, index), which may run in
// parallel, then completion(record) once all of them have returned.
void JobSystem_ScheduleParallel(JobSystem* system, JobItemFunction function, void* record, uint32_t count,
                                JobFunction completion);

// Blocks until no job is queued or running.
void JobSystem_WaitIdle(JobSystem* system);

// A system without workers that runs every job on the scheduling thread at
// once (the last work item runs the completion); for tests that want one
// order.
JobSystem* JobSystem_CreateInline();
// Worker threads of the system (0 for an inline system or none).
uint32_t JobSystem_WorkerCount(const JobSystem* system);

// n items in k ranges {first, count}: range i ends at (i + 1) * n / k, in
// 64-bit arithmetic, the last at n. k 0 yields nothing.
struct JobSplitRange {
    uint32_t first;
    uint32_t count;
};
void JobSystem_SplitRanges(uint32_t n, uint32_t k, JobSplitRange* out);

}  // namespace orrery
