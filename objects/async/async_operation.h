// Asynchronous operations: reference-counted objects a script starts and then
// polls. The work runs as a job (objects/async/async_worker.h) and produces engine
// objects; when it is done the operation is marked ready and queued on the
// completion ring, which the main thread drains once a frame within a time
// budget, running each operation's completion step.
//
//   AsyncOperation* op = AsyncOperation_Create(label, args);   // count 1
//   AsyncOperation_Start(op);
//   ... worker: AsyncOperation_MarkReady(op) (count 2, state 2) ...
//   CompletionRing_Drain();            // main thread: state 3, count 1
//   AsyncOperation_Release(op);        // the creator's reference
//
// Threads: MarkReady runs where the work finishes; the update and the drain
// run on the main thread only. The ring has one producer (the main-thread
// dispatcher) and one consumer (the drain).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/memory/ref_counted.h"
#include "objects/async/async_worker.h"
#include "objects/identity/held_objects.h"
#include "objects/containers/segmented_ring_queue.h"
#include "services/jobs/job_fence.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

enum class AsyncState : uint8_t { Running = 1, Ready = 2, Completed = 3, Cancelled = 4 };

inline constexpr HeldKind kAsyncOperationHeld{"asynchronous operation"};

class alignas(64) AsyncOperation : public RefCountedObject {
public:
    static constexpr const HeldKind& kHeldByScripts = kAsyncOperationHeld;
    explicit AsyncOperation(uint16_t label);
    ~AsyncOperation() override;
    // The release path: drops one reference.
    virtual void ReleaseReference();
    virtual bool IsFinished() const;

    uintptr_t managedOwner =
        0;  // the owner's handle word (bit 0: runtime handle, else a slot address); 0 none
    void* completionHook = nullptr;  // non-null when a completion result is expected
    uint8_t cancelRequested = 0;
    int32_t workerStatus = 0;
    uint64_t pooledBuffer[2] = {0, 0};
    AsyncWorker* worker = nullptr;
    uint16_t workerLabel = kAsyncWorkerLabel;
    uint8_t allowActivation = 1;
    AsyncState state = AsyncState::Running;
    JobFence fence{};
    uint8_t reserved[232] = {};  // the rest belongs to the operation kinds
};
static_assert(sizeof(AsyncOperation) == 320);

// What an operation asks of its owner: whether the owner cancelled, the
// hand-over of the produced objects once the operation completes, and the
// release of the owner's handle word. Installed by the script bindings; the
// operations still check each entry, since the object model's own tests run
// them without the bindings (no owner-side cancel, no results delivered).
struct AsyncOperationOwnerHooks {
    bool (*isCancelled)(uintptr_t owner);
    void (*complete)(AsyncOperation* operation);  // the objects are in operation->worker->produced
    void (*releaseOwner)(uintptr_t owner);
};
extern HookSlot<AsyncOperationOwnerHooks> g_asyncOperationOwner;
void AsyncOperationOwner_InstallHooks(const AsyncOperationOwnerHooks& hooks);
void AsyncOperationOwner_UninstallHooks();

inline constexpr size_t kAsyncOperationSize = 320;
inline constexpr float kAsyncProgressFinished = 1.0f;

// Allocates 320 bytes (alignment 64) under the label and constructs.
AsyncOperation* AsyncOperation_Create(uint16_t label, const AsyncWorkArgs& args);
void AsyncOperation_Construct(AsyncOperation* operation, uint16_t label, const AsyncWorkArgs& args);
// Queues the worker record's job.
void AsyncOperation_Start(AsyncOperation* operation);

bool AsyncOperation_IsFinished(const AsyncOperation* operation);
float AsyncOperation_GetProgress(const AsyncOperation* operation);
bool AsyncOperation_GetAllowActivation(const AsyncOperation* operation);
void AsyncOperation_SetAllowActivation(AsyncOperation* operation, bool allow);
bool AsyncOperation_RequestCancel(AsyncOperation* operation);
bool AsyncOperation_IsCancelled(const AsyncOperation* operation);
void AsyncOperation_MarkReady(AsyncOperation* operation);
void AsyncOperation_Update(AsyncOperation* operation);
void AsyncOperation_PollOnMainThread(AsyncOperation* operation);
void AsyncOperation_Release(AsyncOperation* operation);
void AsyncOperation_Destroy(AsyncOperation* operation, uint32_t flags);

struct CompletionRing {
    float budget;  // milliseconds a drain may start entries in
    SegmentedRingQueue queue;
};
static_assert(sizeof(CompletionRing) == 48);

inline constexpr uint16_t kCompletionRingLabel = 9;
inline constexpr float kCompletionRingBudget = 2.0f;
inline constexpr uint64_t kCompletionRingFirstSlots = 1024;

extern CompletionRing* g_completionRing;

void CompletionRing_Create();
void CompletionRing_Destroy();
void CompletionRing_Push(void* operation);
void CompletionRing_Drain();

}  // namespace orrery
