/*
 * Carries messages from posting threads to a consumer through two lock-free queues per channel,
 * one of filled nodes and one of spent nodes. Post takes a spent node or allocates one, hangs a
 * new payload on it and queues it; Take detaches the payload and returns the node to the spent
 * queue. Nodes also stay on the channel's allocated chain, which MessageChannel_Destroy walks to
 * free them, so posts and takes must have ended by then. An inbox bundles a channel with a sender
 * that points into it.
 */
#include "net/message_queue.h"

#include <cstring>
#include <new>

namespace orrery {
namespace {

constexpr int kNodeLine = 1338;
constexpr int kPayloadLine = 169;

MessageNode* NewNode(MessageChannel* channel) {
    void* memory = MemoryLabel_Allocate(sizeof(MessageNode), 8, kMessageNodeLabel, __FILE__, kNodeLine);
    auto* node = new (memory) MessageNode{nullptr, 0, nullptr, nullptr};
    MessageNode* first = channel->allocated.load(std::memory_order_relaxed);
    // A failed exchange reloads first, so the link is rewritten on each try. The release order
    // pairs with the acquire in MessageChannel_Destroy, which then sees the node's fields.
    do {
        node->allocatedNext = first;
    } while (!channel->allocated.compare_exchange_weak(first, node, std::memory_order_release,
                                                        std::memory_order_relaxed));
    return node;
}

}  // namespace

void MessageQueue_Init(MessageQueue* queue) {
    queue->head = LockFreeQueueHead{kLockFreeQueueEmpty, 0};
    queue->tail = 0;
}

void MessageQueue_Push(MessageQueue* queue, MessageNode* node) {
    LockFreeQueue_PushParts(&queue->head, &queue->tail, node);
}

MessageNode* MessageQueue_Pop(MessageQueue* queue) {
    return static_cast<MessageNode*>(LockFreeQueue_PopParts(&queue->head, &queue->tail));
}

void MessageChannel_Init(MessageChannel* channel) {
    MessageQueue_Init(&channel->queue);
    MessageQueue_Init(&channel->freeNodes);
    channel->allocated.store(nullptr, std::memory_order_relaxed);
}

void MessageChannel_Destroy(MessageChannel* channel) {
    while (MessagePayload* payload = MessageChannel_Take(channel)) MessagePayload_Free(payload);
    MessageNode* node = channel->allocated.exchange(nullptr, std::memory_order_acquire);
    while (node != nullptr) {
        MessageNode* next = node->allocatedNext;
        // A node whose producer never finished linking still owns its payload.
        if (node->payload != nullptr) MessagePayload_Free(node->payload);
        MemoryLabel_Release(node, kMessageNodeLabel, __FILE__, __LINE__);
        node = next;
    }
    // Both queues may still refer to the nodes just released; resetting them leaves an empty
    // channel that can be used or destroyed again.
    MessageQueue_Init(&channel->queue);
    MessageQueue_Init(&channel->freeNodes);
}

MessagePayload* MessageChannel_Take(MessageChannel* channel) {
    MessageNode* node = MessageQueue_Pop(&channel->queue);
    if (node == nullptr) return nullptr;
    MessagePayload* payload = node->payload;
    // Cleared before the push, because from then on a producer may own the node. A pointer left
    // behind would also be freed a second time by MessageChannel_Destroy.
    node->payload = nullptr;
    MessageQueue_Push(&channel->freeNodes, node);
    return payload;
}

void MessagePayload_Free(MessagePayload* payload) {
    if (payload != nullptr) MemoryLabel_Release(payload, kMessagePayloadLabel, __FILE__, __LINE__);
}

void MessageQueue_Post(MessageSender* sender, uint64_t tag, const void* data, int32_t length) {
    // A negative length would read length + 31 as a huge size; nothing of
    // the caller's can be copied from a null pointer.
    if (length < 0 || (data == nullptr && length > 0)) return;
    if (sender == nullptr || sender->channel == nullptr) return;
    MessageChannel* channel = sender->channel;
    MessageNode* node = MessageQueue_Pop(&channel->freeNodes);
    if (node == nullptr) node = NewNode(channel);
    node->word = kMessageNodeWord;
    // For a length of 5 this asks for 36 bytes: the 24-byte header, the 5 bytes and 7 spare.
    const size_t bytes = static_cast<size_t>(length) + kMessagePayloadExtra;
    // A payload the heap refuses is not posted (the post has no failure path).
    auto* payload = static_cast<MessagePayload*>(
        MemoryLabel_TryAllocate(bytes, 16, kMessagePayloadLabel, __FILE__, kPayloadLine));
    // The node's payload is still null here, so it can go back as a spent one.
    if (payload == nullptr) {
        MessageQueue_Push(&channel->freeNodes, node);
        return;
    }
    payload->senderEntry = sender->entry;
    // The version is copied at post time; later changes to the entry do not reach messages already
    // queued.
    payload->senderVersion =
        sender->entry != nullptr ? static_cast<int32_t>(sender->entry->version.load(std::memory_order_acquire)) : 0;
    payload->length = length;
    payload->tag = tag;
    if (length > 0) std::memcpy(MessagePayload_Bytes(payload), data, static_cast<size_t>(length));
    // The payload must be complete before the push, which hands the node to whichever thread takes
    // it.
    node->payload = payload;
    MessageQueue_Push(&channel->queue, node);
}

MessageInbox* MessageInbox_Create() {
    void* memory = MemoryLabel_Allocate(sizeof(MessageInbox), alignof(MessageInbox), kMessageInboxLabel, __FILE__,
                                        __LINE__);
    auto* inbox = new (memory) MessageInbox{};
    inbox->entry.version.store(kHandleEntryVersionStep, std::memory_order_relaxed);
    inbox->entry.target.store(inbox, std::memory_order_relaxed);
    MessageChannel_Init(&inbox->channel);
    // These pointers lead into the inbox itself, so it must stay at this address for its whole
    // life.
    inbox->sender = MessageSender{&inbox->entry, &inbox->channel};
    HeldObject_Enter(inbox);
    return inbox;
}

void MessageInbox_Destroy(MessageInbox* inbox) {
    if (inbox == nullptr) return;
    HeldObject_Leave(inbox);
    MessageChannel_Destroy(&inbox->channel);
    inbox->~MessageInbox();
    MemoryLabel_Release(inbox, kMessageInboxLabel, __FILE__, __LINE__);
}

int32_t MessageInbox_Receive(MessageInbox* inbox, uint64_t* tag, void* buffer, int32_t capacity) {
    if (inbox == nullptr) return -1;
    MessagePayload* payload = MessageChannel_Take(&inbox->channel);
    if (payload == nullptr) return -1;
    const int32_t length = payload->length;
    if (tag != nullptr) *tag = payload->tag;
    // With length 10 and capacity 4, 4 bytes are copied, 10 is returned and the other 6 are gone
    // with the payload.
    const int32_t copied = buffer == nullptr || capacity <= 0 ? 0 : (length < capacity ? length : capacity);
    if (copied > 0) std::memcpy(buffer, MessagePayload_Bytes(payload), static_cast<size_t>(copied));
    MessagePayload_Free(payload);
    return length;
}

}  // namespace orrery
