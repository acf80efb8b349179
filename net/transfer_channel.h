// A transfer channel: one transfer handle and a worker thread that exchanges
// messages over it. The script side queues outbound messages and takes
// inbound ones; the worker posts each outbound message to the channel's
// address and queues the answer's body as an inbound message. Both queues
// are guarded by the channel's mutex; the wake semaphore tells the worker
// that a message or the close arrived.
//
//   TransferChannel* channel = TransferChannel_Create("http://127.0.0.1:8080/x", headers, 2, true);
//   TransferChannel_Send(channel, bytes, n, kChannelSendCopy);
//   uint32_t length; void* answer = TransferChannel_Receive(channel, &length);  // null until it came
//   TransferChannel_Destroy(channel);  // stops and joins the worker first
//
// A received buffer stays valid until the next receive or the channel's
// destruction, which free it.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "core/threading/futex_mutex.h"
#include "core/threading/waiter_semaphore.h"
#include "net/transfer_fifo.h"
#include "net/transfer_library.h"
#include "objects/identity/held_objects.h"

namespace orrery {

struct ChannelMessage {
    uint32_t length;
    uint32_t reserved;  // 0
    uint8_t owned;      // 1: the channel frees data (label 111)
    void* data;
};
static_assert(sizeof(ChannelMessage) == 24);
static_assert(offsetof(ChannelMessage, owned) == 8);
static_assert(offsetof(ChannelMessage, data) == 16);

using ChannelQueue = TransferFifo<ChannelMessage>;

void ChannelQueue_PushBack(ChannelQueue* queue, const ChannelMessage* message);
// Removes every message, freeing the data of the owned ones. The first
// argument is not used.
void ChannelQueue_Drain(void* unused, ChannelQueue* queue);

// Send modes: copy the data, take the caller's buffer (allocated with label
// 111), or borrow it until it has been sent.
inline constexpr int32_t kChannelSendCopy = 0;
inline constexpr int32_t kChannelSendTake = 1;
inline constexpr int32_t kChannelSendBorrow = 2;
inline constexpr MemoryLabel kChannelDataLabel = 111;

// Scripts hold channels by address.
inline constexpr HeldKind kTransferChannelHeld{"transfer channel"};

struct TransferChannel {
    static constexpr const HeldKind& kHeldByScripts = kTransferChannelHeld;
    // Written by the closing thread with release, read by the worker with acquire.
    std::atomic<uint8_t> closed;
    // Bytes posted (counter 1) and received (counter 2) by the worker.
    std::atomic<uint64_t> counter1;
    std::atomic<uint64_t> counter2;
    FutexMutex mutex;
    ChannelQueue inbound;
    WaiterSemaphore wake;
    ChannelQueue outbound;
    TransferHandle handle;
    // Header lines sent with every message.
    LabeledArray<ShortString> texts;
    uint8_t workerPresent;

    // The worker uses the transfer handle under this lock; readers of its
    // information take it too.
    FutexMutex handleLock;
    std::thread* worker;
    // The buffer the last receive handed out, freed by the next one.
    ChannelMessage lastReceived;
};

// A channel on the address, sending `textCount` header lines with each
// message; with startWorker false no worker runs (messages stay queued).
// Null when the transfer handle cannot be made.
TransferChannel* TransferChannel_Create(const char* url, const char* const* texts, uint32_t textCount,
                                        bool startWorker);

// The response code of the handle's last transfer; 0 when the library
// cannot answer.
int32_t TransferChannel_GetStatus(TransferChannel* channel);
void TransferChannel_GetCounters(TransferChannel* channel, uint64_t* outA, uint64_t* outB);
const char* TransferChannel_GetText(TransferChannel* channel, uint32_t index, uint32_t* length);
void* TransferChannel_Receive(TransferChannel* channel, uint32_t* length);
void TransferChannel_Send(TransferChannel* channel, const void* data, uint32_t length, int32_t mode);
void TransferChannel_Close(TransferChannel* channel);
void TransferChannel_Destroy(TransferChannel* channel);

}  // namespace orrery
