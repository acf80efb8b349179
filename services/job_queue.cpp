/*
 * Runs jobs on a worker pool and tracks each with a pooled record whose generation number tells
 * whether a fence is still pending. Scheduling takes a record, copies its generation into the
 * fence and queues the job, or parks it as a callback on an unfinished dependency. Finishing steps
 * the generation, wakes waiters, recycles the record and then runs the callbacks. Groups use a
 * pending fence that is signalled after their completion has returned.
 */
#include "services/job_queue.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/address_wait.h"
#include "platform/platform.h"

namespace orrery {
namespace {

struct Callback {
    void (*function)(void*);
    void* user;
};

// Records are never freed: a stale fence may still read its generation.
struct JobRecord {
    JobFunction function = nullptr;
    void* data = nullptr;
    // A first fence carries 1; finishing steps this to 2, so that fence reads as complete and the
    // record's next fence carries 2.
    std::atomic<uint32_t> generation{1};
    std::mutex lock;  // guards callbacks and the generation step
    std::vector<Callback> callbacks;
};

// The pool lives for the whole process (workers may still finish jobs while
// the process exits), so it is never destroyed.
struct RecordPool {
    std::mutex lock;
    std::vector<JobRecord*> free;
    std::vector<JobRecord*> all;  // every record ever made, in use or free
};
RecordPool& Pool() {
    static RecordPool* pool = new RecordPool;
    return *pool;
}

JobRecord* TakeRecord() {
    RecordPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    if (pool.free.empty()) {
        pool.all.push_back(new JobRecord);
        return pool.all.back();
    }
    JobRecord* r = pool.free.back();
    pool.free.pop_back();
    return r;
}

void GiveRecord(JobRecord* r) {
    RecordPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    pool.free.push_back(r);
}

JobFence FenceOf(JobRecord* r) { return JobFence{r, r->generation.load(std::memory_order_relaxed), 0}; }

// The order matters. Callbacks are taken and the generation stepped under one lock, so a callback
// registered meanwhile is either in the swapped list or sees the new generation. The record goes
// back to the pool only after the step, or its next user would get the old id. Callbacks run last
// and unlocked, so they may schedule jobs or register on this same record.
void Finish(JobRecord* r) {
    std::vector<Callback> callbacks;
    {
        std::lock_guard<std::mutex> guard(r->lock);
        callbacks.swap(r->callbacks);
        r->generation.fetch_add(1, std::memory_order_release);
    }
    Platform_WakeByAddressAll(&r->generation);
    GiveRecord(r);
    for (const Callback& c : callbacks) c.function(c.user);
}

void RunRecord(void* record) {
    auto* r = static_cast<JobRecord*>(record);
    r->function(r->data);
    Finish(r);
}

struct Deferred {
    JobSystem* system;
    JobRecord* record;
};
void QueueDeferred(void* user) {
    auto* d = static_cast<Deferred*>(user);
    JobSystem_Schedule(d->system, RunRecord, d->record);
    delete d;
}

void CompleteThroughQueue(JobScheduler*, JobFence fence, int32_t mode) {
    JobFence_Wait(nullptr, fence, mode);
}

void InstallScheduler() {
    static std::once_flag once;
    std::call_once(once, [] { JobScheduler_Global()->complete = CompleteThroughQueue; });
}

}  // namespace

JobFence JobQueue_Schedule(JobSystem* system, JobDescriptor descriptor, void* data,
                           const JobFence* dependency) {
    InstallScheduler();
    JobRecord* r = TakeRecord();
    r->function = descriptor.function;
    r->data = data;
    // Read before queueing: the job may finish, and its record be reused, before this function
    // returns.
    const JobFence fence = FenceOf(r);
    if (dependency != nullptr && !JobFence_IsComplete(*dependency))
        JobFence_OnComplete(nullptr, QueueDeferred, new Deferred{system, r}, *dependency);
    else
        JobSystem_Schedule(system, RunRecord, r);
    return fence;
}

namespace {

struct JobGroup {
    JobSystem* system;
    JobItemFunction function;
    void* record;
    uint32_t count;
    JobFunction completion;
    JobFence fence;
};

void GroupItem(void* group, uint32_t index) {
    auto* g = static_cast<JobGroup*>(group);
    g->function(g->record, index);
}

// Signals last, so a waiter on the group's fence also sees what the completion did. The fence is
// copied out because the group is freed first.
void GroupDone(void* group) {
    auto* g = static_cast<JobGroup*>(group);
    if (g->completion != nullptr) g->completion(g->record);
    const JobFence fence = g->fence;
    delete g;
    JobFence_Signal(fence);
}

void GroupLaunch(void* group) {
    auto* g = static_cast<JobGroup*>(group);
    // A count of 0 goes straight to GroupDone, so the fence of an empty group still completes.
    JobSystem_ScheduleParallel(g->system, GroupItem, g, g->count, GroupDone);
}

}  // namespace

JobFence JobQueue_ScheduleGroup(JobSystem* system, JobItemFunction function, void* record, uint32_t count,
                                JobFunction completion, const JobFence* dependency) {
    auto* g = new JobGroup{system, function, record, count, completion, JobFence_CreatePending()};
    const JobFence fence = g->fence;
    if (dependency != nullptr && !JobFence_IsComplete(*dependency))
        JobFence_OnComplete(nullptr, GroupLaunch, g, *dependency);
    else
        GroupLaunch(g);
    return fence;
}

bool JobFence_IsComplete(JobFence fence) {
    if (fence.job == nullptr) return true;
    return static_cast<JobRecord*>(fence.job)->generation.load(std::memory_order_acquire) != fence.id;
}

void JobFence_Wait(JobSystem*, JobFence fence, int32_t) {
    if (fence.job == nullptr) return;
    auto* r = static_cast<JobRecord*>(fence.job);
    // A return from the wait proves nothing by itself, so the generation is checked again each
    // time.
    while (r->generation.load(std::memory_order_acquire) == fence.id)
        Platform_WaitOnAddress(&r->generation, &fence.id, sizeof fence.id, kPlatformInfinite);
}

void JobFence_OnComplete(JobFence* out, void (*callback)(void* user), void* user, JobFence fence) {
    if (out != nullptr) *out = JobFence{};
    if (fence.job != nullptr) {
        auto* r = static_cast<JobRecord*>(fence.job);
        // The same lock as in Finish, so the check and the push cannot straddle the generation
        // step. It is released before the direct call below.
        std::unique_lock<std::mutex> guard(r->lock);
        if (r->generation.load(std::memory_order_relaxed) == fence.id) {
            r->callbacks.push_back({callback, user});
            return;
        }
    }
    callback(user);
}

JobFence JobFence_CreatePending() {
    InstallScheduler();
    JobRecord* r = TakeRecord();
    r->function = nullptr;
    r->data = nullptr;
    return FenceOf(r);
}

void JobFence_Signal(JobFence fence) {
    // Stepping the generation of a finished fence would complete whichever job uses the record
    // now.
    if (fence.job == nullptr || JobFence_IsComplete(fence)) return;
    Finish(static_cast<JobRecord*>(fence.job));
}

}  // namespace orrery
