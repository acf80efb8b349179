/*
 * Tracks jobs with pooled records whose generation number tells whether a fence is still pending,
 * and builds groups, joins and batches on top of that. A job or group whose dependency is
 * unfinished is parked as a callback on that fence and started by the thread that completes it.
 * Groups, single jobs after a dependency and combined fences each own a heap object and a pending
 * fence, which they signal after freeing the object. A batch can hold back starts that are ready
 * until it is kicked, filled or closed.
 */
#include "services/jobs/job_queue.h"

#include <atomic>
#include <mutex>
#include <unordered_set>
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
    // Grows together with all and does not shrink, so an address found here belongs to a record
    // that still exists.
    std::unordered_set<const void*> known;  // the same, to look an address up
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
        pool.known.insert(pool.all.back());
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

// The relaxed load is enough: the caller has just taken the record, and the pool's lock orders it
// after the last user's step.
JobFence FenceOf(JobRecord* r) { return JobFence{r, r->generation.load(std::memory_order_relaxed), 0}; }

void Finish(JobRecord* r) {
    std::vector<Callback> callbacks;
    {
        // A registration under this lock either lands in the list being swapped out or sees the
        // new generation and calls back itself, so none is lost or run twice.
        std::lock_guard<std::mutex> guard(r->lock);
        callbacks.swap(r->callbacks);
        r->generation.fetch_add(1, std::memory_order_release);
    }
    Platform_WakeByAddressAll(&r->generation);
    // Given back after the generation step, or the next user would hand out a fence with the old
    // id. The callbacks were moved out, so reuse cannot disturb them.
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
    // Taken before the job is queued, since a worker may finish it and the record be reused before
    // the return.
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

// The fence is copied out, the group freed, and the signal sent last, so whoever waits on the
// fence finds the completion already done.
void GroupDone(void* group) {
    auto* g = static_cast<JobGroup*>(group);
    if (g->completion != nullptr) g->completion(g->record);
    const JobFence fence = g->fence;
    delete g;
    JobFence_Signal(fence);
}

void GroupLaunch(void* group) {
    auto* g = static_cast<JobGroup*>(group);
    JobSystem_ScheduleParallel(g->system, GroupItem, g, g->count, GroupDone);
}

}  // namespace

JobFence JobQueue_ScheduleGroup(JobSystem* system, JobItemFunction function, void* record, uint32_t count,
                                JobFunction completion, const JobFence* dependency) {
    auto* g = new JobGroup{system, function, record, count, completion, JobFence_CreatePending()};
    // Copied now because a launched group may already be freed when this function returns.
    const JobFence fence = g->fence;
    if (dependency != nullptr && !JobFence_IsComplete(*dependency))
        JobFence_OnComplete(nullptr, GroupLaunch, g, *dependency);
    else
        GroupLaunch(g);
    return fence;
}

// Looks the address up without reading through it, so it can be asked about any pointer. A null
// fence counts as valid.
bool JobFence_NamesJob(JobFence fence) {
    if (fence.job == nullptr) return true;
    RecordPool& pool = Pool();
    std::lock_guard<std::mutex> guard(pool.lock);
    return pool.known.count(fence.job) != 0;
}

bool JobFence_IsComplete(JobFence fence) {
    if (fence.job == nullptr) return true;
    return static_cast<JobRecord*>(fence.job)->generation.load(std::memory_order_acquire) != fence.id;
}

void JobFence_Wait(JobSystem*, JobFence fence, int32_t) {
    if (fence.job == nullptr) return;
    auto* r = static_cast<JobRecord*>(fence.job);
    while (r->generation.load(std::memory_order_acquire) == fence.id)
        Platform_WaitOnAddress(&r->generation, &fence.id, sizeof fence.id, kPlatformInfinite);
}

// Waits at most once and then answers from the generation, so the result holds whether the wait
// was woken, timed out or was not needed. False means the job was still pending at that last look.
bool JobFence_WaitFor(JobFence fence, uint32_t milliseconds) {
    if (fence.job == nullptr) return true;
    auto* r = static_cast<JobRecord*>(fence.job);
    if (r->generation.load(std::memory_order_acquire) == fence.id)
        Platform_WaitOnAddress(&r->generation, &fence.id, sizeof fence.id, milliseconds);
    return r->generation.load(std::memory_order_acquire) != fence.id;
}

void JobFence_OnComplete(JobFence* out, void (*callback)(void* user), void* user, JobFence fence) {
    if (out != nullptr) *out = JobFence{};
    if (fence.job != nullptr) {
        auto* r = static_cast<JobRecord*>(fence.job);
        // Held only for the check and the push. The direct call below runs after it is released,
        // so the callback may use this record's lock.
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
    // A finished fence is left alone: its record may already serve another job, which a further
    // step would complete early.
    if (fence.job == nullptr || JobFence_IsComplete(fence)) return;
    Finish(static_cast<JobRecord*>(fence.job));
}

bool jobBatchingEnabled = false;

struct JobBatchEntry {
    void (*start)(void* user);
    void* user;
};

namespace {

// A group of runs waiting for its dependency or its batch's kick.
struct Group {
    JobItemFunction body;
    void* data;
    uint32_t runs;
    JobFunction completion;
    JobFence fence;  // pending; signalled after the completion
};

// Ends a group on the thread that runs the batch completion. The pending fence completes only
// after the caller's own completion has returned.
void FinishGroup(void* user) {
    auto* g = static_cast<Group*>(user);
    if (g->completion != nullptr) g->completion(g->data);
    const JobFence fence = g->fence;
    delete g;
    JobFence_Signal(fence);
}

void RunGroupItem(void* user, uint32_t index) {
    auto* g = static_cast<Group*>(user);
    g->body(g->data, index);
}

void StartGroup(void* user) {
    auto* g = static_cast<Group*>(user);
    JobSystem_ScheduleParallel(JobSystem_Global(), RunGroupItem, g, g->runs, FinishGroup);
}

// Picks one of three routes. An unfinished dependency starts the work from its completion and
// bypasses the batch, so a kick does not cover it. Without a batch, or with batching off, the work
// starts now. Otherwise it is stored until the batch is kicked.
void StartOrHold(JobBatch* batch, const JobFence* dependency, void (*start)(void*), void* user) {
    if (dependency != nullptr && !JobFence_IsComplete(*dependency)) {
        JobFence_OnComplete(nullptr, start, user, *dependency);
        return;
    }
    if (batch == nullptr || !jobBatchingEnabled) {
        start(user);
        return;
    }
    if (batch->block == nullptr) JobBatch_Open(batch);
    batch->block[batch->count++] = JobBatchEntry{start, user};
    // Kicked as soon as it is full, so the next store has room again.
    if (batch->count == kJobBatchCapacity) JobBatch_Kick(batch);
}

// Batch blocks are recycled process-wide; taken and given back on any thread.
struct BatchBlockPool {
    std::mutex lock;
    std::vector<JobBatchEntry*> blocks;
};
BatchBlockPool& BlockPool() {
    static BatchBlockPool* pool = new BatchBlockPool;
    return *pool;
}

// Shared by all fences of one combination; the callback that takes the count from 1 to 0 frees it
// and signals.
struct Countdown {
    std::atomic<uint32_t> remaining;
    JobFence fence;
};
void CountDown(void* user) {
    auto* c = static_cast<Countdown*>(user);
    if (c->remaining.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    const JobFence fence = c->fence;
    delete c;
    JobFence_Signal(fence);
}

// Adapts a function without an index to the group's item signature.
struct Single {
    JobFunction body;
    void* data;
    JobFence fence;
};
void RunSingle(void* user, uint32_t) {
    auto* one = static_cast<Single*>(user);
    one->body(one->data);
}
// Runs as the group's completion, so the wrapper is freed before the group's fence completes.
void FinishSingle(void* user) { delete static_cast<Single*>(user); }

}  // namespace

void JobBatch_Open(JobBatch* batch) {
    // An open batch keeps its block and the entries already stored in it.
    if (batch->block != nullptr) return;
    BatchBlockPool& pool = BlockPool();
    {
        std::lock_guard<std::mutex> guard(pool.lock);
        if (!pool.blocks.empty()) {
            batch->block = pool.blocks.back();
            pool.blocks.pop_back();
        }
    }
    if (batch->block == nullptr) batch->block = new JobBatchEntry[kJobBatchCapacity];
    batch->count = 0;
}

// Starts the stored entries in the order they were added. The block stays with the batch for
// further use.
void JobBatch_Kick(JobBatch* batch) {
    const uint32_t count = batch->count;
    batch->count = 0;
    for (uint32_t i = 0; i < count; ++i) batch->block[i].start(batch->block[i].user);
}

void JobBatch_Close(JobBatch* batch) {
    // Entries must start before the block goes back, because another batch may take and overwrite
    // it from then on.
    JobBatch_Kick(batch);
    if (batch->block == nullptr) return;
    BatchBlockPool& pool = BlockPool();
    std::lock_guard<std::mutex> guard(pool.lock);
    pool.blocks.push_back(batch->block);
    batch->block = nullptr;
}

// Counts the blocks lying idle in the pool, not those held by open batches.
uint32_t JobBatch_PooledBlockCount() {
    BatchBlockPool& pool = BlockPool();
    std::lock_guard<std::mutex> guard(pool.lock);
    return static_cast<uint32_t>(pool.blocks.size());
}

void JobSystem_ScheduleWithCombine(JobFence* out, JobItemFunction body, void* data, uint32_t runs,
                                   JobFunction completion, const JobFence* dependency, JobBatch* batch) {
    auto* g = new Group{body, data, runs, completion, JobFence_CreatePending()};
    *out = g->fence;
    // The group may be finished and freed during this call, which is why the fence was written to
    // out beforehand.
    StartOrHold(batch, dependency, StartGroup, g);
}

// Runs as a group of one item on the global system.
JobFence JobSystem_ScheduleAfter(JobBatch* batch, JobFunction body, void* data, const JobFence* dependency) {
    auto* one = new Single{body, data, {}};
    JobFence fence;
    JobSystem_ScheduleWithCombine(&fence, RunSingle, one, 1, FinishSingle, dependency, batch);
    return fence;
}

// Returns an empty fence when nothing is pending and the pending fence itself when there is just
// one. Otherwise a countdown over all named fences signals a new one.
JobFence JobFence_Combine(JobBatch*, const JobFence* fences, uint32_t count) {
    uint32_t open = 0;
    uint32_t named = 0;
    const JobFence* last = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (fences[i].job != nullptr) ++named;
        if (!JobFence_IsComplete(fences[i])) {
            ++open;
            last = &fences[i];
        }
    }
    if (open == 0) return {};
    if (open == 1) return *last;
    // Every named fence counts down, those already complete at once.
    auto* c = new Countdown{{named}, JobFence_CreatePending()};
    const JobFence combined = c->fence;  // read before the countdown may finish
    // The count covers every named fence, not just the open ones, because each gets one callback.
    // With three named and one finished, that one takes 3 to 2 at once and the other two follow. A
    // fence that completes after the scan above is handled the same way.
    for (uint32_t i = 0; i < count; ++i) {
        if (fences[i].job != nullptr) JobFence_OnComplete(nullptr, CountDown, c, fences[i]);
    }
    return combined;
}

JobHandle* JobScheduler_JoinHandles(JobScheduler*, JobHandle* out, uint64_t, uint64_t, const JobHandle* handles,
                                    int32_t count) {
    // Relaxed because this only tallies calls and orders nothing else.
    JobSystem_QueueCounters(JobSystem_Global())->joined.fetch_add(1, std::memory_order_relaxed);
    *out = count > 0 ? JobFence_Combine(nullptr, handles, static_cast<uint32_t>(count)) : JobHandle{};
    return out;
}

// Forgets the fence without waiting; the job itself carries on.
void JobFence_Release(JobFence* slot, bool) { *slot = JobFence{}; }

void Job_Schedule(JobFence* out, JobFunction function, void* data) {
    *out = JobQueue_Schedule(JobSystem_Global(), {function}, data, nullptr);
}

void JobFence_Settle(JobFence* slot, bool holdsNewDependency) {
    // When the flag is set the slot is left as it is, neither waited for nor cleared.
    if (holdsNewDependency || slot->job == nullptr) return;
    JobFence_Wait(JobSystem_Global(), *slot, 1);
    *slot = JobFence{};
}

}  // namespace orrery
