// A small pool of worker threads that runs jobs: one function with one record,
// or a batch of work items followed by a completion step. Jobs must not block
// on other jobs of the same pool.
#pragma once

#include <atomic>
#include <cstdint>

namespace orrery {

struct JobSystem;

using JobFunction = void (*)(void* record);
using JobItemFunction = void (*)(void* record, uint32_t index);

// One job's share of a run of items: the first item, the number of items (a
// culling job writes its survivor count back) and a word the job block may
// use (list builders keep the number of ranges in the first range's).
struct JobRange {
    uint32_t start;
    int32_t count;
    uint32_t extra;
};
static_assert(sizeof(JobRange) == 12);

// Work over one group or list is cut into at most this many ranges.
inline constexpr int32_t kMaxJobRanges = 16;

// Ranges of at most maxPerRange items over [0, itemCount), contiguous and in
// order; when that would take more than 16 ranges, the ranges grow so that 16
// cover everything. Returns the number written (0 for no items) and keeps it
// in out[0].extra as well.
uint32_t JobRanges_Split(JobRange* out, uint32_t itemCount, uint32_t maxPerRange);
// `wanted` (clamped to 1..16) ranges of near-equal size over [0, itemCount);
// fewer when there are fewer items. Range j ends at (j + 1) * itemCount / n,
// in 64-bit arithmetic, the last at itemCount. Returns the number written n.
uint32_t JobRanges_SplitEven(JobRange* out, uint32_t itemCount, uint32_t wanted);
// Each range wrote its `count` survivors at items[start]; moves them together
// in range order and returns their total.
int32_t Ranges_Compact(int32_t* items, const JobRange* ranges, uint64_t rangeCount);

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

// The number of worker threads of the pool; 0 means jobs have no workers.
uint32_t JobSystem_WorkerCount(const JobSystem* system);

// The pool's running worker count changed to count (at most
// kJobSystemMaxWorkers; 0 or less picks the default, as JobSystem_Create
// does for 0): new workers start at once, retired ones finish
// the job they run first. A system without workers keeps none.
inline constexpr int32_t kJobSystemMaxWorkers = 64;
void JobSystem_SetCount(JobSystem* system, int32_t count);

// The pool's three counters, in this order: jobs and work items queued, of
// those finished, and handles joined into one (JobScheduler_JoinHandles).
// Readers take them without synchronisation.
struct JobQueueCounters {
    std::atomic<uint32_t> queued{0};
    std::atomic<uint32_t> finished{0};
    std::atomic<uint32_t> joined{0};
};
const JobQueueCounters* JobSystem_QueueCounters(const JobSystem* system);
JobQueueCounters* JobSystem_QueueCounters(JobSystem* system);

// Blocks until no job is queued or running.
void JobSystem_WaitIdle(JobSystem* system);

// A system without workers that runs every job on the scheduling thread at
// once (the last work item runs the completion); for tests that want one
// order.
JobSystem* JobSystem_CreateInline();

}  // namespace orrery
