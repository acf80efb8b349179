/*
 * Runs queued tasks on a fixed set of worker threads, or at once on the calling thread for an
 * inline system. One mutex guards the queue, the running count and the stop flag; one condition
 * wakes workers and another reports that the pool is idle. A parallel batch becomes one task per
 * item, and the item that finishes last queues the completion as an ordinary job. Destroying a
 * system lets the workers drain the queue before they are joined.
 */
#include "services/job_system.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace orrery {

namespace {

struct ParallelBatch {
    JobItemFunction function;
    void* record;
    JobFunction completion;
    std::atomic<uint32_t> remaining;
};

// With a batch set, the task is item index of that batch and its own function and record are
// unused.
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
    std::vector<std::thread> workers;
};

namespace {

void RunTask(JobSystem* system, const Task& task) {
    if (!task.batch) {
        task.function(task.record);
        return;
    }
    ParallelBatch* batch = task.batch;
    batch->function(batch->record, task.index);
    // fetch_sub returns the value before the step: with three items the calls see 3, 2 and 1, and
    // only the one that sees 1 queues the completion and frees the batch.
    if (batch->remaining.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // The last item to finish hands the completion to the queue so it runs
        // like any other job.
        JobSystem_Schedule(system, batch->completion, batch->record);
        delete batch;
    }
}

void WorkerLoop(JobSystem* system) {
    std::unique_lock<std::mutex> lock(system->mutex);
    for (;;) {
        system->wake.wait(lock, [system] { return system->stopping || !system->queue.empty(); });
        // The stop flag alone does not end a worker; it leaves only once the queue is empty too.
        if (system->queue.empty()) return;  // stopping and drained
        Task task = system->queue.front();
        system->queue.pop_front();
        // Counted under the same lock as the pop, so WaitIdle cannot see an empty queue while a
        // task is between the two. A completion queued by a batch's last item is likewise pushed
        // before that item stops counting as running.
        ++system->running;
        lock.unlock();
        RunTask(system, task);
        lock.lock();
        --system->running;
        if (system->running == 0 && system->queue.empty()) system->idle.notify_all();
    }
}

// Inline mode bypasses the queue, so a job scheduled from within another runs nested, before the
// outer one continues.
void Push(JobSystem* system, const Task& task) {
    if (system->inlineMode) {
        RunTask(system, task);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(system->mutex);
        system->queue.push_back(task);
    }
    system->wake.notify_one();
}

void NoCompletion(void*) {}

}  // namespace

JobSystem* JobSystem_Create(uint32_t workerCount) {
    if (workerCount == 0) {
        // hardware_concurrency may return 0 when the number is unknown; the clamp then gives one
        // worker.
        workerCount = std::clamp<uint32_t>(std::thread::hardware_concurrency(), 1u, 8u);
    }
    auto* system = new JobSystem();
    system->workers.reserve(workerCount);
    for (uint32_t i = 0; i < workerCount; ++i) system->workers.emplace_back(WorkerLoop, system);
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
    static JobSystem* system = JobSystem_Create(0);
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
    if (system->inlineMode) {
        // The last item frees the batch, so the loop tests the local count and not the batch.
        for (uint32_t i = 0; i < count; ++i) RunTask(system, Task{nullptr, nullptr, batch, i});
        return;
    }
    {
        std::lock_guard<std::mutex> lock(system->mutex);
        for (uint32_t i = 0; i < count; ++i) system->queue.push_back(Task{nullptr, nullptr, batch, i});
    }
    system->wake.notify_all();
}

JobSystem* JobSystem_CreateInline() {
    auto* system = new JobSystem();
    system->inlineMode = true;
    return system;
}

uint32_t JobSystem_WorkerCount(const JobSystem* system) {
    return system != nullptr ? static_cast<uint32_t>(system->workers.size()) : 0;
}

void JobSystem_SplitRanges(uint32_t n, uint32_t k, JobSplitRange* out) {
    uint32_t first = 0;
    for (uint32_t i = 0; i < k; ++i) {
        // With n 10 and k 3 the ends are 3, 6 and 10, giving {0, 3}, {3, 3} and {6, 4}.
        const uint32_t end = i + 1 == k ? n : static_cast<uint32_t>(uint64_t{i + 1} * n / k);
        out[i] = {first, end - first};
        first = end;
    }
}

void JobSystem_WaitIdle(JobSystem* system) {
    std::unique_lock<std::mutex> lock(system->mutex);
    system->idle.wait(lock, [system] { return system->running == 0 && system->queue.empty(); });
}

}  // namespace orrery
