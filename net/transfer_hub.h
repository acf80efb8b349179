// A transfer hub: one multi-transfer handle and the transfers waiting to be
// handed to it. Any thread may post; posting schedules the hub's processing
// job on the engine's job system unless one is already scheduled or running,
// so at most one job drives the multi handle at a time. The job adds what is
// pending to the multi handle, runs the transfers until none is left, and
// clears the state word when nothing more is pending.
//
//   TransferHub* hub = TransferHub_Create();
//   TransferItem item{TransferLibrary_CreateHandle()};  // address set on the handle
//   TransferHub_Post(hub, &item);
//   ... once item.done reads 1 (acquire), item.result holds the transfer's result
//   TransferHub_Destroy(hub);
#pragma once

#include <atomic>
#include <cstdint>

#include "core/threading/futex_mutex.h"
#include "net/transfer_fifo.h"
#include "net/transfer_library.h"
#include "objects/identity/held_objects.h"

namespace orrery {

// One transfer posted to a hub. The poster keeps it alive until done is 1.
struct TransferItem {
    TransferHandle handle = nullptr;
    std::atomic<uint8_t> done{0};
    // The library's result code; kTransferItemAbandoned when the hub was
    // destroyed first.
    int32_t result = 0;
};
inline constexpr int32_t kTransferItemAbandoned = -1;

inline constexpr uint32_t kTransferHubScheduled = 1;  // processing job scheduled or running
inline constexpr uint32_t kTransferHubPending = 2;    // work posted since the job last looked

// Scripts hold a hub by address from TransferHub_Create to TransferHub_Destroy.
inline constexpr HeldKind kTransferHubHeld{"transfer hub"};

struct TransferHub {
    static constexpr const HeldKind& kHeldByScripts = kTransferHubHeld;
    TransferMultiHandle multi;
    std::atomic<uint32_t> state;
    FutexMutex mutex;
    TransferFifo<TransferItem*> pending;
    // The items the multi handle is running, in the order they were added.
    TransferFifo<TransferItem*> running;
};

// Null when the hub cannot be allocated.
TransferHub* TransferHub_Create();
// Waits for a running processing job to finish first; transfers still
// running are removed and their items marked abandoned. Null does nothing.
void TransferHub_Destroy(TransferHub* hub);
void TransferHub_Post(TransferHub* hub, TransferItem* item);
// The processing job; its user data is the hub.
void TransferHub_ProcessJob(void* hub);

// How the hub schedules its job: (job function, user data, job count).
// The engine's job system unless a test put its own in place.
using TransferHubScheduleFn = void (*)(void (*job)(void*), void* userData, uint32_t jobCount);
extern TransferHubScheduleFn g_transferHubSchedule;

}  // namespace orrery
