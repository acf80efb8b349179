/*
 * Moves posted transfers through two queues guarded by one mutex: TransferHub_Post puts an item in
 * pending, and the processing job takes it to running and hands it to the multi handle. When the
 * library reports the item finished, the job drops it from running, writes the result and then
 * sets done. The state word decides who schedules: the post that finds bit 0 clear starts a job,
 * and the job clears the word once both queues are empty. Destroying a hub waits for that bit to
 * clear before it gives up leftover items.
 */
#include "net/transfer_hub.h"

#include <new>

#include "platform/address_wait.h"
#include "services/jobs/job_system.h"

namespace orrery {
namespace {

constexpr int kHubAllocLine = 501;
constexpr int kHubFreeLine = 507;
// How long one wait of the processing job for its transfers lasts; a post
// made meanwhile is picked up after at most this.
constexpr int32_t kHubPollMs = 20;

void ScheduleOnJobSystem(void (*job)(void*), void* userData, uint32_t jobCount) {
    for (uint32_t i = 0; i < jobCount; ++i) JobSystem_Schedule(JobSystem_Global(), job, userData);
}

// Hands every pending item to the multi handle. Called with the lock held.
void StartPending(TransferHub* hub) {
    TransferItem* item = nullptr;
    while (TransferFifo_PopFront(&hub->pending, &item)) {
        if (TransferLibrary_AddToMulti(hub->multi, item->handle, item) != 0) {
            // An item the library refuses never enters running; it is finished here so that its
            // poster does not wait on done for ever.
            item->result = kTransferItemAbandoned;
            item->done.store(1, std::memory_order_release);
            continue;
        }
        TransferFifo_PushBack(&hub->running, item);
    }
    // The queue was just emptied and posts need the same lock, so clearing bit 1 here cannot hide
    // a newer post. Bit 0 stays set, so a state of 3 becomes 1.
    hub->state.fetch_and(~kTransferHubPending, std::memory_order_acq_rel);
}

// Takes the lock itself, so the caller must not hold it. The handle leaves the multi handle first,
// because the poster may destroy it as soon as done reads 1.
void Finish(TransferHub* hub, TransferItem* item, int32_t result) {
    TransferLibrary_RemoveFromMulti(hub->multi, item->handle);
    FutexMutex_Lock(&hub->mutex);
    for (uint64_t i = 0; i < hub->running.count; ++i) {
        if (TransferFifo_At(&hub->running, i) == item) {
            TransferFifo_EraseAt(&hub->running, i);
            break;
        }
    }
    FutexMutex_Unlock(&hub->mutex);
    item->result = result;
    // Last access to the item: the release store makes result visible to a reader that acquires
    // done, and the poster may free the item from then on.
    item->done.store(1, std::memory_order_release);
}

}  // namespace

// A plain pointer, not an atomic one, and a hub's lock guards just that hub; swap it while no
// thread is posting.
TransferHubScheduleFn g_transferHubSchedule = &ScheduleOnJobSystem;

TransferHub* TransferHub_Create() {
    void* memory = AllocLabeled(LabelledAllocator_Instance(), sizeof(TransferHub), 8, kTransferObjectLabel, 0,
                                __FILE__, kHubAllocLine);
    if (memory == nullptr) return nullptr;
    auto* hub = new (memory) TransferHub{};
    hub->multi = TransferLibrary_CreateMulti();
    hub->state.store(0, std::memory_order_relaxed);
    HeldObject_Enter(hub);
    return hub;
}

void TransferHub_Destroy(TransferHub* hub) {
    if (hub == nullptr) return;
    HeldObject_Leave(hub);
    // The job reads the hub until it has cleared bit 0 and let go of the lock.
    for (;;) {
        FutexMutex_Lock(&hub->mutex);
        const uint32_t state = hub->state.load(std::memory_order_acquire);
        FutexMutex_Unlock(&hub->mutex);
        if ((state & kTransferHubScheduled) == 0) break;
        Platform_WaitOnAddress(&hub->state, &state, sizeof state, 50);
    }
    TransferItem* item = nullptr;
    while (TransferFifo_PopFront(&hub->running, &item)) {
        // Items in running were added to the multi handle, so they must leave it before it is
        // destroyed; pending ones were never added.
        TransferLibrary_RemoveFromMulti(hub->multi, item->handle);
        item->result = kTransferItemAbandoned;
        item->done.store(1, std::memory_order_release);
    }
    while (TransferFifo_PopFront(&hub->pending, &item)) {
        item->result = kTransferItemAbandoned;
        item->done.store(1, std::memory_order_release);
    }
    TransferLibrary_DestroyMulti(hub->multi);
    TransferFifo_Destroy(&hub->running);
    TransferFifo_Destroy(&hub->pending);
    hub->~TransferHub();
    MemoryLabel_Release(hub, kTransferObjectLabel, __FILE__, kHubFreeLine);
}

void TransferHub_Post(TransferHub* hub, TransferItem* item) {
    FutexMutex_Lock(&hub->mutex);
    TransferFifo_PushBack(&hub->pending, item);
    uint32_t before = hub->state.load(std::memory_order_relaxed);
    // On success before holds the state that was replaced. From 0 the word becomes 3 and this post
    // schedules; from 1, a job at work, it also becomes 3 but nothing is scheduled.
    while (!hub->state.compare_exchange_weak(before, before | kTransferHubScheduled | kTransferHubPending,
                                             std::memory_order_acq_rel, std::memory_order_relaxed)) {
    }
    if ((before & kTransferHubScheduled) == 0) g_transferHubSchedule(&TransferHub_ProcessJob, hub, 1);
    FutexMutex_Unlock(&hub->mutex);
}

void TransferHub_ProcessJob(void* user) {
    auto* hub = static_cast<TransferHub*>(user);
    for (;;) {
        FutexMutex_Lock(&hub->mutex);
        StartPending(hub);
        FutexMutex_Unlock(&hub->mutex);

        int32_t running = 0;
        TransferLibrary_PerformMulti(hub->multi, &running);
        void* finished = nullptr;
        int32_t result = 0;
        // Finished transfers are drained before running is tested, since the last one can finish
        // in the very call that reports 0 running.
        while (TransferLibrary_NextFinished(hub->multi, &finished, &result))
            Finish(hub, static_cast<TransferItem*>(finished), result);
        if (running > 0) {
            TransferLibrary_WaitMulti(hub->multi, kHubPollMs);
            continue;
        }

        // Nothing runs: done unless a post came in meanwhile. The bits clear
        // under the lock posts take, so a post either is seen here or finds
        // bit 0 clear and schedules a new job.
        FutexMutex_Lock(&hub->mutex);
        if (hub->pending.count == 0 && hub->running.count == 0) {
            uint32_t state = hub->state.load(std::memory_order_relaxed);
            while (!hub->state.compare_exchange_weak(state, 0, std::memory_order_acq_rel,
                                                     std::memory_order_relaxed)) {
            }
            FutexMutex_Unlock(&hub->mutex);
            Platform_WakeByAddressAll(&hub->state);
            return;
        }
        const bool posted = hub->pending.count > 0;
        FutexMutex_Unlock(&hub->mutex);
        // Without a new post, running still holds an item although the library counts none; the
        // wait keeps the loop from spinning.
        if (!posted) TransferLibrary_WaitMulti(hub->multi, kHubPollMs);
    }
}

}  // namespace orrery
