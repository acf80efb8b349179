// The worker record behind an asynchronous operation: it runs as a job,
// produces its objects one by one (watching the operation's cancel byte),
// writes the operation's worker status and then tells the operation it is
// done. The objects are opaque here; the operation knows their type.
//
//   AsyncWorker_Construct(worker, args, &op->cancelRequested, &op->workerStatus, MarkReady, op);
//   op->fence = AsyncWorker_Start(worker);
//   ... AsyncWorker_Collect(worker) on the main thread once done ...
//   AsyncWorker_Free(worker, label);
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "services/hooks/hook_registry.h"
#include "services/jobs/job_fence.h"

namespace orrery {

struct AsyncWorkArgs {
    void* (*produce)(void* user, uint32_t index);  // one object per index
    void* user;
    uint32_t count;
};

// A buffer of the graphics module's pool, as the pool hands it out:
// {slot, generation, holder bytes}; generation 0 holds none.
struct GlobalPoolHandle {
    uint32_t poolIndex;
    uint32_t generation;
    uint8_t rest[8];
};
static_assert(sizeof(GlobalPoolHandle) == 16);

// The pool lives in the graphics module; it gives a buffer back through this.
struct GlobalPoolHooks {
    void (*release)(GlobalPoolHandle* handle);
};
extern HookSlot<GlobalPoolHooks> g_globalPoolHooks;
void GlobalPool_InstallHooks(const GlobalPoolHooks& hooks);
void GlobalPool_UninstallHooks();

struct alignas(64) AsyncWorker {
    AsyncWorkArgs args;
    const uint8_t* cancelByte;
    int32_t* status;  // 0 done, 1 cancelled, -1 running
    void (*onDone)(void* user);
    void* doneUser;
    std::atomic<uint32_t> doneCount;
    uint32_t totalCount;
    LabeledArray<void*> produced;
    GlobalPoolHandle pooledSlot;  // a buffer of the global pool held while running
    uint8_t cancelled;
    uint8_t reserved[567];
};
static_assert(sizeof(AsyncWorker) == 704);

inline constexpr uint16_t kAsyncWorkerLabel = 165;

void AsyncWorker_Construct(AsyncWorker* worker, const AsyncWorkArgs& args, const uint8_t* cancelByte,
                           int32_t* status, void (*onDone)(void* user), void* doneUser);
// Queues the work on the shared worker pool; returns its fence.
JobFence AsyncWorker_Start(AsyncWorker* worker);
// True when the work ran to its end; the objects are then in `produced`.
bool AsyncWorker_Collect(AsyncWorker* worker);
// Drops what was produced; the operation completes without results.
void AsyncWorker_Cancel(AsyncWorker* worker);
void AsyncWorker_Free(AsyncWorker* worker, uint16_t label);
// Gives a held buffer back to the global pool and clears the handle (no
// effect when none is held).
void GlobalPoolHandle_Release(GlobalPoolHandle* handle);

}  // namespace orrery
