/*
 * Runs the two sides of a transfer channel. Send puts a message in the outbound queue and releases
 * the wake semaphore. The worker pops it, posts it in Exchange and puts any body that came back in
 * the inbound queue, where Receive takes it. The channel's mutex covers both queues and is never
 * held during a transfer, while handleLock covers the transfer handle. The owned flag travels with
 * each message and decides whether its buffer is released here. Destroy has to join the worker
 * before it frees what the worker reads.
 */
#include "net/transfer_channel.h"

#include <cstring>
#include <new>
#include <vector>

namespace orrery {
namespace {

// Fixed values passed as the line argument, in place of __LINE__, for the copy made by Send and
// the final release of the channel.
constexpr int kChannelCopyLine = 20;
constexpr int kChannelFreeLine = 627;

// Borrowed buffers and null data are left alone. The message itself is not cleared, so the caller
// must forget it afterwards or the buffer would be released twice.
void FreeMessageData(const ChannelMessage& message) {
    if (message.owned != 0 && message.data != nullptr)
        MemoryLabel_Release(message.data, kChannelDataLabel, __FILE__, __LINE__);
}

// Posts one message and queues the answer. Runs on the worker, without the
// channel's mutex.
void Exchange(TransferChannel* channel, const ChannelMessage& message) {
    // The pointers refer to the channel's own strings, which stay unchanged from Create until
    // Destroy has joined the worker.
    std::vector<const char*> headers;
    headers.reserve(channel->texts.count);
    for (const ShortString& text : channel->texts) headers.push_back(ShortString_CStr(text));

    TransferBody body;
    // This lock is separate from the queue mutex, so Send and Receive go on during a slow
    // transfer; only GetStatus has to wait.
    FutexMutex_Lock(&channel->handleLock);
    // The result code is not looked at: a failed transfer shows only in the status and in whatever
    // bytes came. A body cut off after 5 of 100 announced bytes is still delivered as 5 bytes.
    TransferLibrary_Exchange(channel->handle, message.data, message.length, headers.data(), headers.size(), &body);
    FutexMutex_Unlock(&channel->handleLock);
    FreeMessageData(message);
    // Both counters move before the answer is queued, so whoever has received an answer finds its
    // bytes already counted. Posted bytes count even when the exchange failed.
    channel->counter1.fetch_add(message.length, std::memory_order_relaxed);
    channel->counter2.fetch_add(body.size, std::memory_order_relaxed);
    // An answer without a body (or one the peer cut off before any byte)
    // leaves only its status.
    if (body.size == 0) {
        TransferBody_Free(&body);
        return;
    }
    // Lengths are 32-bit: a longer body is delivered cut to what fits.
    const ChannelMessage answer{body.size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(body.size), 0, 1,
                                body.data};
    // The queued message now owns body.data, so TransferBody_Free is not called on this path; a
    // later Receive or the drain in Destroy releases the buffer.
    FutexMutex_Lock(&channel->mutex);
    ChannelQueue_PushBack(&channel->inbound, &answer);
    FutexMutex_Unlock(&channel->mutex);
}

// The mutex is held at the top of each pass and given up only around an exchange or a wait. A wake
// with nothing queued does no harm, because the loop looks at the flag and the queue again.
void RunWorker(TransferChannel* channel) {
    FutexMutex_Lock(&channel->mutex);
    for (;;) {
        // Tested before the pop, so messages still queued at the close are not sent; Destroy frees
        // them.
        if (channel->closed.load(std::memory_order_acquire) != 0) break;
        ChannelMessage message;
        if (TransferFifo_PopFront(&channel->outbound, &message)) {
            FutexMutex_Unlock(&channel->mutex);
            Exchange(channel, message);
            FutexMutex_Lock(&channel->mutex);
            continue;
        }
        // The mutex stays held from the empty pop up to this call, so no Send can queue a message
        // in between. The call returns without the mutex, hence the lock that follows.
        WaiterSemaphore_WaitUnlocking(&channel->wake, &channel->mutex);
        FutexMutex_Lock(&channel->mutex);
    }
    FutexMutex_Unlock(&channel->mutex);
}

}  // namespace

// Takes no lock: the caller holds the channel's mutex whenever another thread may use the queue.
void ChannelQueue_PushBack(ChannelQueue* queue, const ChannelMessage* message) {
    TransferFifo_PushBack(queue, *message);
}

void ChannelQueue_Drain(void*, ChannelQueue* queue) {
    ChannelMessage message;
    while (TransferFifo_PopFront(queue, &message)) FreeMessageData(message);
}

TransferChannel* TransferChannel_Create(const char* url, const char* const* texts, uint32_t textCount,
                                        bool startWorker) {
    // Made first, so that a failure returns before there is anything else to undo.
    TransferHandle handle = TransferLibrary_CreateHandle();
    if (handle == nullptr) return nullptr;
    if (url != nullptr) TransferLibrary_SetUrl(handle, url);
    void* memory = MemoryLabel_Allocate(sizeof(TransferChannel), alignof(TransferChannel), kTransferObjectLabel,
                                        __FILE__, __LINE__);
    // The empty braces zero the plain fields: closed is 0, worker is null and lastReceived holds
    // nothing to free.
    auto* channel = new (memory) TransferChannel{};
    channel->handle = handle;
    LabeledArray_Init(channel->texts, kMemoryLabelString);
    for (uint32_t i = 0; i < textCount; ++i) ShortStringArray_EmplaceBackCStr(channel->texts, &texts[i]);
    // The worker starts last because it reads the handle and the texts without waiting for Create
    // to finish.
    if (startWorker) {
        channel->workerPresent = 1;
        channel->worker = new std::thread(&RunWorker, channel);
    }
    HeldObject_Enter(channel);
    return channel;
}

// Blocks while an exchange is running. With several messages queued, the code may belong to a
// later exchange than the body last received.
int32_t TransferChannel_GetStatus(TransferChannel* channel) {
    // The library writes the code as a long, wider than the 32-bit result.
    long code = 0;
    FutexMutex_Lock(&channel->handleLock);
    const int32_t result = TransferLibrary_GetInfo(channel->handle, kTransferInfoResponseCode, &code);
    FutexMutex_Unlock(&channel->handleLock);
    return result == 0 ? static_cast<int32_t>(code) : 0;
}

// The first output is bytes received and the second bytes posted: counter1 at 11 and counter2 at
// 22 give 22, then 11. The two loads are separate, so they are no common snapshot while the worker
// runs.
void TransferChannel_GetCounters(TransferChannel* channel, uint64_t* outA, uint64_t* outB) {
    *outA = channel->counter2.load(std::memory_order_relaxed);
    *outB = channel->counter1.load(std::memory_order_relaxed);
}

// The pointer leads into the channel's own string and must not be used after Destroy. The length
// is in bytes, without the terminator.
const char* TransferChannel_GetText(TransferChannel* channel, uint32_t index, uint32_t* length) {
    if (index >= channel->texts.count) {
        *length = 0;
        return nullptr;
    }
    const ShortString& text = channel->texts.data[index];
    *length = static_cast<uint32_t>(ShortString_Size(text));
    return ShortString_CStr(text);
}

void* TransferChannel_Receive(TransferChannel* channel, uint32_t* length) {
    // Happens even when nothing is waiting, so each call ends the life of the previous buffer.
    // lastReceived is touched outside the mutex, so receives must not overlap.
    FreeMessageData(channel->lastReceived);
    // Without the reset, a call that finds the queue empty would leave a released pointer to be
    // freed again.
    channel->lastReceived = {};
    FutexMutex_Lock(&channel->mutex);
    ChannelMessage message;
    if (!TransferFifo_PopFront(&channel->inbound, &message)) {
        FutexMutex_Unlock(&channel->mutex);
        *length = 0;
        return nullptr;
    }
    FutexMutex_Unlock(&channel->mutex);
    channel->lastReceived = message;
    *length = message.length;
    return message.data;
}

// A mode other than copy or take is queued as borrowed, with owned at 0.
void TransferChannel_Send(TransferChannel* channel, const void* data, uint32_t length, int32_t mode) {
    if (channel->closed.load(std::memory_order_acquire) != 0) return;
    // Bytes that are not there cannot be sent or copied.
    if (data == nullptr && length != 0) return;
    void* pointer = const_cast<void*>(data);
    uint8_t owned = 0;
    if (mode == kChannelSendCopy) {
        pointer = nullptr;
        // An empty copy allocates nothing and is still queued, with a null pointer that
        // FreeMessageData skips.
        if (length != 0) {
            pointer = AllocLabeled(LabelledAllocator_Instance(), length, 16, kChannelDataLabel, 0, __FILE__,
                                   kChannelCopyLine);
            // When the allocation fails, the message is dropped and the caller is not told.
            if (pointer == nullptr) return;
            std::memcpy(pointer, data, length);
        }
        owned = 1;
    } else if (mode == kChannelSendTake) {
        owned = 1;
    }
    const ChannelMessage message{length, 0, owned, pointer};
    FutexMutex_Lock(&channel->mutex);
    ChannelQueue_PushBack(&channel->outbound, &message);
    // Released under the mutex, together with the push, so a woken worker finds the message once
    // it has the lock.
    WaiterSemaphore_Release(&channel->wake, 1);
    FutexMutex_Unlock(&channel->mutex);
}

// Neither joins the worker nor empties the queues: a running exchange finishes, and answers
// already queued can still be received.
void TransferChannel_Close(TransferChannel* channel) {
    channel->closed.store(1, std::memory_order_release);
    if (channel->workerPresent != 0) {
        FutexMutex_Lock(&channel->mutex);
        WaiterSemaphore_Release(&channel->wake, 1);
        FutexMutex_Unlock(&channel->mutex);
    }
}

void TransferChannel_Destroy(TransferChannel* channel) {
    if (channel == nullptr) return;
    HeldObject_Leave(channel);
    // The worker must have left before anything it reads is freed.
    if (channel->worker != nullptr) {
        channel->closed.store(1, std::memory_order_release);
        FutexMutex_Lock(&channel->mutex);
        WaiterSemaphore_Release(&channel->wake, kWaiterSemaphoreReleaseAll);
        FutexMutex_Unlock(&channel->mutex);
        // Waits for a running exchange to end, so this can take as long as the transfer does.
        channel->worker->join();
        delete channel->worker;
        channel->worker = nullptr;
    }
    TransferLibrary_DestroyHandle(channel->handle);
    ShortStringArray_Destroy(channel->texts);
    // The messages are plain structs, so their owned buffers have to be released one by one before
    // the queues' own storage goes.
    ChannelQueue_Drain(nullptr, &channel->inbound);
    ChannelQueue_Drain(nullptr, &channel->outbound);
    TransferFifo_Destroy(&channel->outbound);
    WaiterSemaphore_Release(&channel->wake, kWaiterSemaphoreReleaseAll);
    TransferFifo_Destroy(&channel->inbound);
    FreeMessageData(channel->lastReceived);
    // The object was built by placement new in labelled memory, so its destructor is called by
    // hand before the memory goes back under the same label.
    channel->~TransferChannel();
    MemoryLabel_Release(channel, kTransferObjectLabel, __FILE__, kChannelFreeLine);
}

}  // namespace orrery
