#include "objects/request_queue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "core/threading/fast_semaphore.h"
#include "core/threading/recursive_mutex.h"
#include "services/jobs/job_queue.h"

namespace orrery {
namespace {

constexpr uint32_t kRequestQueueSpinCount = 200;

struct RequestQueue {
    RecursiveMutex mutex;
    FastSemaphore semaphore;
    std::deque<RequestDescriptor*> pending;
    uint64_t queued = 0;
    std::atomic<uint64_t> completed{0};
    std::atomic<bool> stopping{false};
    std::thread worker;
    // Only for waiting until idle.
    std::mutex idleLock;
    std::condition_variable idle;
};

std::atomic<RequestExecutor> g_requestExecutor{&RequestExecutor_Default};
std::mutex g_requestQueueLifetime;  // guards starting and stopping the worker
RequestQueue* g_requestQueue = nullptr;

constexpr uint32_t kDependencyCheckMs = 5;

void Finish(RequestQueue* queue, RequestDescriptor* descriptor, int32_t status) {
    if (descriptor->completion != nullptr) descriptor->completion(descriptor, status);
    {
        std::lock_guard<std::mutex> guard(queue->idleLock);
        queue->completed.fetch_add(1, std::memory_order_release);
    }
    queue->idle.notify_all();
}

// False when shutdown came first: a dependency may never be signalled, so
// the worker does not wait on it past shutdown.
bool AwaitDependency(RequestQueue* queue, const JobHandle& dependency) {
    while (!JobFence_WaitFor(dependency, kDependencyCheckMs))
        if (queue->stopping.load(std::memory_order_acquire)) return false;
    return true;
}

RequestDescriptor* TakeNext(RequestQueue* queue) {
    RecursiveMutexLock lock(&queue->mutex, kRequestQueueSpinCount);
    if (queue->pending.empty()) return nullptr;
    RequestDescriptor* descriptor = queue->pending.front();
    queue->pending.pop_front();
    return descriptor;
}

void WorkerLoop(RequestQueue* queue) {
    for (;;) {
        FastSemaphore_Wait(&queue->semaphore);
        if (queue->stopping.load(std::memory_order_acquire)) break;
        RequestDescriptor* descriptor = TakeNext(queue);
        if (descriptor == nullptr) continue;
        if (!AwaitDependency(queue, descriptor->dependency)) {
            Finish(queue, descriptor, kRequestStatusCancelled);
            break;
        }
        Finish(queue, descriptor, g_requestExecutor.load(std::memory_order_acquire)(descriptor));
    }
    // Shutdown: what has not started is cancelled, its completion still
    // called so its fence is signalled.
    while (RequestDescriptor* descriptor = TakeNext(queue)) Finish(queue, descriptor, kRequestStatusCancelled);
}

// The queue, started on first use; the caller holds g_requestQueueLifetime.
RequestQueue* QueueLocked() {
    if (g_requestQueue == nullptr) {
        g_requestQueue = new RequestQueue;
        g_requestQueue->worker = std::thread(WorkerLoop, g_requestQueue);
    }
    return g_requestQueue;
}

RequestQueue* Queue() {
    std::lock_guard<std::mutex> guard(g_requestQueueLifetime);
    return QueueLocked();
}

}  // namespace

int32_t RequestExecutor_Default(RequestDescriptor*) { return 0; }

RequestExecutor RequestQueue_SetExecutor(RequestExecutor executor) {
    return g_requestExecutor.exchange(executor != nullptr ? executor : &RequestExecutor_Default);
}

void RequestQueue_Enqueue(RequestDescriptor* descriptor) {
    // Held until the request is in: a shutdown on another thread either
    // takes the queue before (the request goes to the next queue) or after
    // it (its worker completes the request, run or cancelled), never while
    // the queue it pushes into is being deleted.
    std::lock_guard<std::mutex> lifetime(g_requestQueueLifetime);
    RequestQueue* queue = QueueLocked();
    descriptor->state = kRequestStateQueued;
    {
        RecursiveMutexLock lock(&queue->mutex, kRequestQueueSpinCount);
        queue->pending.push_back(descriptor);
        ++queue->queued;
    }
    FastSemaphore_Signal(&queue->semaphore, 1);
}

void RequestQueue_WaitIdle() {
    RequestQueue* queue = Queue();
    uint64_t queued;
    {
        RecursiveMutexLock lock(&queue->mutex, kRequestQueueSpinCount);
        queued = queue->queued;
    }
    std::unique_lock<std::mutex> guard(queue->idleLock);
    queue->idle.wait(guard, [&] { return queue->completed.load(std::memory_order_acquire) >= queued; });
}

void RequestQueue_Shutdown() {
    RequestQueue* queue;
    {
        std::lock_guard<std::mutex> guard(g_requestQueueLifetime);
        queue = g_requestQueue;
        g_requestQueue = nullptr;
    }
    if (queue == nullptr) return;
    queue->stopping.store(true, std::memory_order_release);
    FastSemaphore_Signal(&queue->semaphore, 1);
    queue->worker.join();
    delete queue;
}

}  // namespace orrery
