#include "services/jobs/job_system.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "services/jobs/thread_job_word.h"

namespace orrery {

namespace {

struct ParallelBatch {
    JobItemFunction function;
    void* record;
    JobFunction completion;
    std::atomic<uint32_t> remaining;
};

struct Task {
    JobFunction function = nullptr;
    void* record = nullptr;
    ParallelBatch* batch = nullptr;
    uint32_t index = 0;
};

}  // namespace

struct JobSystem {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Task> queue;
    uint32_t running = 0;
    bool stopping = false;
    bool inlineMode = false;
    // Workers at or past this index leave their loop (a lowered count).
    uint32_t wantedWorkers = 0;
    std::vector<std::thread> workers;
    JobQueueCounters counters;
};

namespace {

void RunTask(JobSystem* system, const Task& task) {
    if (!task.batch) {
        task.function(task.record);
        return;
    }
    ParallelBatch* batch = task.batch;
    batch->function(batch->record, task.index);
    if (batch->remaining.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // The last item to finish hands the completion to the queue so it runs
        // like any other job.
        JobSystem_Schedule(system, batch->completion, batch->record);
        delete batch;
    }
}

void WorkerLoop(JobSystem* system, uint32_t index) {
    // Errors raised on this thread are described natively: it may not make
    // managed objects.
    ThreadJobWord() |= kThreadScriptNoManagedObjects;
    std::unique_lock<std::mutex> lock(system->mutex);
    for (;;) {
        system->wake.wait(lock, [system, index] {
            return system->stopping || index >= system->wantedWorkers || !system->queue.empty();
        });
        if (index >= system->wantedWorkers && !system->stopping) return;  // retired by a lower count
        if (system->queue.empty()) return;  // stopping and drained
        Task task = system->queue.front();
        system->queue.pop_front();
        ++system->running;
        lock.unlock();
        RunTask(system, task);
        system->counters.finished.fetch_add(1, std::memory_order_relaxed);
        lock.lock();
        --system->running;
        if (system->running == 0 && system->queue.empty()) system->idle.notify_all();
    }
}

// Starts workers up to the wanted count, with the system's mutex held. A
// thread the system will not start (its threads or memory spent) ends the
// growth at the workers there are.
void StartWantedWorkers(JobSystem* system) {
    while (system->workers.size() < system->wantedWorkers) {
        const auto index = static_cast<uint32_t>(system->workers.size());
        try {
            system->workers.emplace_back(WorkerLoop, system, index);
        } catch (const std::system_error&) {
            system->wantedWorkers = static_cast<uint32_t>(system->workers.size());
            break;
        }
    }
}

JobSystem* g_globalSystem = nullptr;

// A forked child holds only the thread that forked: the parent's workers are
// not there, and the mutex and condition variables may still count them as
// holders or waiters, so a notify in the child would wait for them forever.
// The child's system starts again from fresh ones and no workers; the next
// job it is given starts the wanted count. Jobs the parent's workers were
// running are not the child's to finish.
void GlobalSystemAfterFork() {
    JobSystem* system = g_globalSystem;
    if (system == nullptr) return;
    new (&system->mutex) std::mutex();
    new (&system->wake) std::condition_variable();
    new (&system->idle) std::condition_variable();
    for (std::thread& worker : system->workers) worker.detach();
    system->workers.clear();
    system->running = 0;
}

void Push(JobSystem* system, const Task& task) {
    system->counters.queued.fetch_add(1, std::memory_order_relaxed);
    if (system->inlineMode) {
        RunTask(system, task);
        system->counters.finished.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(system->mutex);
        system->queue.push_back(task);
        if (system->workers.size() < system->wantedWorkers) [[unlikely]]
            StartWantedWorkers(system);
    }
    system->wake.notify_one();
}

void NoCompletion(void*) {}

uint32_t DefaultWorkerCount() { return std::clamp<uint32_t>(std::thread::hardware_concurrency(), 1u, 8u); }

}  // namespace

JobSystem* JobSystem_Create(uint32_t workerCount) {
    if (workerCount == 0) workerCount = DefaultWorkerCount();
    auto* system = new JobSystem();
    system->wantedWorkers = workerCount;
    system->workers.reserve(workerCount);
    for (uint32_t i = 0; i < workerCount; ++i) system->workers.emplace_back(WorkerLoop, system, i);
    return system;
}

void JobSystem_Destroy(JobSystem* system) {
    if (!system) return;
    {
        std::lock_guard<std::mutex> lock(system->mutex);
        system->stopping = true;
    }
    system->wake.notify_all();
    for (std::thread& worker : system->workers) worker.join();
    delete system;
}

JobSystem* JobSystem_Global() {
    // Lives until process exit: workers may still be finishing jobs that
    // static destructors would otherwise race with.
    static JobSystem* system = [] {
        g_globalSystem = JobSystem_Create(0);
        ::pthread_atfork(nullptr, nullptr, GlobalSystemAfterFork);
        return g_globalSystem;
    }();
    return system;
}

void JobSystem_Schedule(JobSystem* system, JobFunction function, void* record) {
    Push(system, Task{function, record, nullptr, 0});
}

void JobSystem_ScheduleParallel(JobSystem* system, JobItemFunction function, void* record, uint32_t count,
                                JobFunction completion) {
    if (!completion) completion = NoCompletion;
    if (count == 0) {
        JobSystem_Schedule(system, completion, record);
        return;
    }
    auto* batch = new ParallelBatch{function, record, completion, {count}};
    system->counters.queued.fetch_add(count, std::memory_order_relaxed);
    if (system->inlineMode) {
        for (uint32_t i = 0; i < count; ++i) {
            RunTask(system, Task{nullptr, nullptr, batch, i});
            system->counters.finished.fetch_add(1, std::memory_order_relaxed);
        }
        return;
    }
    {
        std::lock_guard<std::mutex> lock(system->mutex);
        for (uint32_t i = 0; i < count; ++i) system->queue.push_back(Task{nullptr, nullptr, batch, i});
        if (system->workers.size() < system->wantedWorkers) [[unlikely]]
            StartWantedWorkers(system);
    }
    system->wake.notify_all();
}

uint32_t JobSystem_WorkerCount(const JobSystem* system) {
    return system == nullptr ? 0u : static_cast<uint32_t>(system->workers.size());
}

void JobSystem_SetCount(JobSystem* system, int32_t count) {
    if (system == nullptr || system->inlineMode) return;
    const uint32_t wanted =
        count <= 0 ? DefaultWorkerCount() : static_cast<uint32_t>(std::min(count, kJobSystemMaxWorkers));
    std::vector<std::thread> retired;
    {
        std::lock_guard<std::mutex> lock(system->mutex);
        if (wanted == system->workers.size()) return;
        system->wantedWorkers = wanted;
        StartWantedWorkers(system);
        while (system->workers.size() > wanted) {
            retired.push_back(std::move(system->workers.back()));
            system->workers.pop_back();
        }
    }
    system->wake.notify_all();
    // A retired worker finishes the job it runs, then leaves; one asked to
    // retire itself is left to end on its own.
    for (std::thread& worker : retired) {
        if (worker.get_id() == std::this_thread::get_id())
            worker.detach();
        else
            worker.join();
    }
}

const JobQueueCounters* JobSystem_QueueCounters(const JobSystem* system) { return &system->counters; }
JobQueueCounters* JobSystem_QueueCounters(JobSystem* system) { return &system->counters; }

uint32_t JobRanges_Split(JobRange* out, uint32_t itemCount, uint32_t maxPerRange) {
    if (itemCount == 0) return 0;
    uint64_t per = std::max<uint32_t>(maxPerRange, 1u);
    if ((itemCount + per - 1) / per > static_cast<uint64_t>(kMaxJobRanges))
        per = (static_cast<uint64_t>(itemCount) + kMaxJobRanges - 1) / kMaxJobRanges;
    uint32_t n = 0;
    for (uint64_t start = 0; start < itemCount; start += per, ++n) {
        const uint64_t count = std::min<uint64_t>(per, itemCount - start);
        out[n] = JobRange{static_cast<uint32_t>(start), static_cast<int32_t>(count), 0};
    }
    out[0].extra = n;
    return n;
}

uint32_t JobRanges_SplitEven(JobRange* out, uint32_t itemCount, uint32_t wanted) {
    if (itemCount == 0) return 0;
    const uint32_t n = std::min(std::clamp<uint32_t>(wanted, 1u, kMaxJobRanges), itemCount);
    // (j + 1) * itemCount overflows 32 bits long before the item count does.
    uint32_t start = 0;
    for (uint32_t j = 0; j < n; ++j) {
        const uint32_t end = j + 1 == n ? itemCount : static_cast<uint32_t>(uint64_t{j + 1} * itemCount / n);
        out[j] = JobRange{start, static_cast<int32_t>(end - start), 0};
        start = end;
    }
    return n;
}

int32_t Ranges_Compact(int32_t* items, const JobRange* ranges, uint64_t rangeCount) {
    int32_t total = 0;
    for (uint64_t j = 0; j < rangeCount; ++j) {
        const int32_t count = std::max(ranges[j].count, 0);
        if (ranges[j].start != static_cast<uint32_t>(total))
            std::memmove(items + total, items + ranges[j].start,
                         sizeof(int32_t) * static_cast<size_t>(count));
        total += count;
    }
    return total;
}

JobSystem* JobSystem_CreateInline() {
    auto* system = new JobSystem();
    system->inlineMode = true;
    return system;
}

void JobSystem_WaitIdle(JobSystem* system) {
    std::unique_lock<std::mutex> lock(system->mutex);
    system->idle.wait(lock, [system] { return system->running == 0 && system->queue.empty(); });
}

}  // namespace orrery
