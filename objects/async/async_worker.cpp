#include "objects/async/async_worker.h"

#include <new>

#include "services/jobs/job_queue.h"

namespace orrery {
namespace {

void RunWork(void* record) {
    auto* worker = static_cast<AsyncWorker*>(record);
    bool cancelled = false;
    for (uint32_t i = 0; i < worker->args.count; ++i) {
        if (__atomic_load_n(worker->cancelByte, __ATOMIC_ACQUIRE) != 0) {
            cancelled = true;
            break;
        }
        LabeledArray_PushBack(worker->produced, worker->args.produce(worker->args.user, i));
        worker->doneCount.fetch_add(1, std::memory_order_release);
    }
    __atomic_store_n(worker->status, cancelled ? 1 : 0, __ATOMIC_RELEASE);
    if (worker->onDone) worker->onDone(worker->doneUser);
}

}  // namespace

void AsyncWorker_Construct(AsyncWorker* worker, const AsyncWorkArgs& args, const uint8_t* cancelByte,
                           int32_t* status, void (*onDone)(void* user), void* doneUser) {
    new (worker) AsyncWorker{};
    worker->args = args;
    worker->cancelByte = cancelByte;
    worker->status = status;
    worker->onDone = onDone;
    worker->doneUser = doneUser;
    worker->totalCount = args.count;
    LabeledArray_Init(worker->produced, kAsyncWorkerLabel);
    *status = -1;
}

JobFence AsyncWorker_Start(AsyncWorker* worker) {
    return JobQueue_Schedule(JobSystem_Global(), {RunWork}, worker, nullptr);
}

bool AsyncWorker_Collect(AsyncWorker* worker) {
    return !worker->cancelled && __atomic_load_n(worker->status, __ATOMIC_ACQUIRE) == 0;
}

void AsyncWorker_Cancel(AsyncWorker* worker) {
    worker->cancelled = 1;
    LabeledArray_FreeAndReset(worker->produced);
}

void AsyncWorker_Free(AsyncWorker* worker, uint16_t label) {
    LabeledArray_FreeAndReset(worker->produced);
    GlobalPoolHandle_Release(&worker->pooledSlot);
    worker->~AsyncWorker();
    MemoryLabel_Release(worker, label, __FILE__, __LINE__);
}

ORRERY_HOOK_SLOT(GlobalPoolHooks, g_globalPoolHooks, GlobalPool, ORRERY_HOOK_FIELD(GlobalPoolHooks, release))

void GlobalPoolHandle_Release(GlobalPoolHandle* handle) {
    if (handle->generation == 0) return;
    // Before start-up and after shutdown there is no pool to give it back to.
    g_globalPoolHooks.Call(&GlobalPoolHooks::release, handle);
    *handle = GlobalPoolHandle{};
}

}  // namespace orrery
