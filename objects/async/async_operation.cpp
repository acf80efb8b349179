#include "objects/async/async_operation.h"

#include <new>

#include "core/memory/memory_label.h"
#include "platform/clock.h"
#include "services/jobs/job_queue.h"
#include "services/jobs/main_thread.h"
#include "services/jobs/main_thread_queue.h"

namespace orrery {

ORRERY_HOOK_SLOT(AsyncOperationOwnerHooks, g_asyncOperationOwner, AsyncOperationOwner,
                 ORRERY_HOOK_FIELD(AsyncOperationOwnerHooks, isCancelled),
                 ORRERY_HOOK_FIELD(AsyncOperationOwnerHooks, complete),
                 ORRERY_HOOK_FIELD(AsyncOperationOwnerHooks, releaseOwner))
CompletionRing* g_completionRing = nullptr;

namespace {

void MarkReadyThunk(void* operation) { AsyncOperation_MarkReady(static_cast<AsyncOperation*>(operation)); }

void WaitForFence(AsyncOperation* operation) {
    if (operation->fence.job == nullptr) return;
    JobFence_Wait(JobSystem_Global(), operation->fence, 1);
    operation->fence = {};
}

}  // namespace

AsyncOperation::AsyncOperation(uint16_t label) : RefCountedObject(label) { HeldObject_Enter(this); }

AsyncOperation::~AsyncOperation() {
    HeldObject_Leave(this);
    if (worker != nullptr) {
        AsyncOperation_PollOnMainThread(this);
        AsyncWorker_Free(worker, workerLabel);
        worker = nullptr;
    }
    if (managedOwner != 0) {
        if (g_asyncOperationOwner->releaseOwner != nullptr) g_asyncOperationOwner->releaseOwner(managedOwner);
        managedOwner = 0;
    }
}

void AsyncOperation::ReleaseReference() { RefCounted_Release(&refHeader); }

bool AsyncOperation::IsFinished() const {
    return worker == nullptr || state == AsyncState::Completed || state == AsyncState::Cancelled;
}

void AsyncOperation_Construct(AsyncOperation* operation, uint16_t label, const AsyncWorkArgs& args) {
    new (operation) AsyncOperation(label);
    void* memory = MemoryLabel_Allocate(sizeof(AsyncWorker), 64, label, __FILE__, __LINE__);
    operation->worker = static_cast<AsyncWorker*>(memory);
    operation->workerLabel = label;
    AsyncWorker_Construct(operation->worker, args, &operation->cancelRequested, &operation->workerStatus,
                          MarkReadyThunk, operation);
}

AsyncOperation* AsyncOperation_Create(uint16_t label, const AsyncWorkArgs& args) {
    auto* operation = static_cast<AsyncOperation*>(
        MemoryLabel_Allocate(kAsyncOperationSize, 64, label, __FILE__, __LINE__));
    AsyncOperation_Construct(operation, label, args);
    return operation;
}

void AsyncOperation_Start(AsyncOperation* operation) {
    operation->fence = AsyncWorker_Start(operation->worker);
}

bool AsyncOperation_IsFinished(const AsyncOperation* operation) { return operation->IsFinished(); }

float AsyncOperation_GetProgress(const AsyncOperation* operation) {
    if (operation->IsFinished()) return kAsyncProgressFinished;
    const AsyncWorker* worker = operation->worker;
    if (worker->totalCount == 0) return 0.0f;
    return static_cast<float>(worker->doneCount.load(std::memory_order_acquire)) /
           static_cast<float>(worker->totalCount) * kAsyncProgressFinished;
}

bool AsyncOperation_GetAllowActivation(const AsyncOperation* operation) {
    return operation->allowActivation != 0;
}

void AsyncOperation_SetAllowActivation(AsyncOperation* operation, bool allow) {
    const uint8_t value = allow ? 1 : 0;
    if (operation->allowActivation == value) return;
    operation->allowActivation = value;
    if (operation->state == AsyncState::Ready && allow) AsyncOperation_Update(operation);
}

bool AsyncOperation_RequestCancel(AsyncOperation* operation) {
    if (operation->state == AsyncState::Completed) return false;
    __atomic_store_n(&operation->cancelRequested, 1, __ATOMIC_RELEASE);
    return true;
}

bool AsyncOperation_IsCancelled(const AsyncOperation* operation) {
    if (__atomic_load_n(&operation->cancelRequested, __ATOMIC_ACQUIRE) != 0) return true;
    return operation->managedOwner != 0 && g_asyncOperationOwner->isCancelled != nullptr &&
           g_asyncOperationOwner->isCancelled(operation->managedOwner);
}

void AsyncOperation_MarkReady(AsyncOperation* operation) {
    if (operation->state != AsyncState::Cancelled) operation->state = AsyncState::Ready;
    RefCounted_Retain(&operation->refHeader);
    MainThread_Post(CompletionRing_Push, operation);
}

void AsyncOperation_Update(AsyncOperation* operation) {
    if (operation->IsFinished()) return;
    if (AsyncOperation_IsCancelled(operation)) {
        operation->state = AsyncState::Cancelled;
        AsyncWorker_Cancel(operation->worker);
        return;
    }
    if (operation->allowActivation == 0) return;
    const bool collected = AsyncWorker_Collect(operation->worker);
    operation->state = AsyncState::Completed;
    if (collected && operation->managedOwner != 0 && g_asyncOperationOwner->complete != nullptr)
        g_asyncOperationOwner->complete(operation);
}

void AsyncOperation_PollOnMainThread(AsyncOperation* operation) {
    if (!operation->IsFinished() && operation->state == AsyncState::Running && operation->worker != nullptr)
        GlobalPoolHandle_Release(&operation->worker->pooledSlot);
    WaitForFence(operation);
    if (operation->state == AsyncState::Ready && MainThread_IsCurrent()) AsyncOperation_Update(operation);
}

void AsyncOperation_Release(AsyncOperation* operation) { RefCounted_Release(&operation->refHeader); }

void AsyncOperation_Destroy(AsyncOperation* operation, uint32_t flags) {
    const uint16_t label = operation->refHeader.label;
    operation->~AsyncOperation();
    if (flags & 1u) MemoryLabel_Release(operation, label, __FILE__, __LINE__);
}

void CompletionRing_Create() {
    auto* ring = static_cast<CompletionRing*>(
        MemoryLabel_Allocate(sizeof(CompletionRing), 8, kCompletionRingLabel, __FILE__, __LINE__));
    new (ring) CompletionRing;
    ring->budget = kCompletionRingBudget;
    SegmentedRingQueue_Construct(&ring->queue, kCompletionRingLabel, kCompletionRingFirstSlots);
    g_completionRing = ring;
    MainThreadQueue_SetFrameCallback(CompletionRing_Drain);
}

void CompletionRing_Destroy() {
    MainThreadQueue_SetFrameCallback(nullptr);
    CompletionRing* ring = g_completionRing;
    if (ring == nullptr) return;
    SegmentedRingQueue_Destroy(&ring->queue);
    ring->~CompletionRing();
    MemoryLabel_Release(ring, kCompletionRingLabel, __FILE__, __LINE__);
    g_completionRing = nullptr;
}

void CompletionRing_Push(void* operation) {
    void* item = operation;
    SegmentedRingQueue_Push(&g_completionRing->queue, &item);
}

void CompletionRing_Drain() {
    CompletionRing* ring = g_completionRing;
    if (ring == nullptr) return;
    const int64_t start = Platform_QueryCounter();
    const double period = 1000.0 / static_cast<double>(Platform_CounterFrequency());  // milliseconds per tick
    double elapsed = 0.0;
    while (static_cast<double>(ring->budget) - elapsed >= 0.0) {
        uint64_t count = 1;
        void** slot = SegmentedRingQueue_Pop(&ring->queue, &count);
        if (count == 0) break;
        auto* operation = static_cast<AsyncOperation*>(*slot);
        SegmentedRingQueue_Consume(&ring->queue, 1);
        AsyncOperation_Update(operation);
        AsyncOperation_Release(operation);
        elapsed = static_cast<double>(Platform_QueryCounter() - start) * period;
    }
}

}  // namespace orrery
