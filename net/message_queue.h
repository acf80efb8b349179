// A connection's incoming messages: a lock-free multi-producer queue of
// nodes, each carrying one payload {sender entry, sender version, tag,
// bytes}. Spent nodes go to the channel's free queue and are taken again by
// the next post, so only the payload is allocated per message.
//
//   MessageChannel channel;  MessageChannel_Init(&channel);
//   MessageSender sender{entry, &channel};
//   MessageQueue_Post(&sender, tag, bytes, n);                   // any thread
//   MessagePayload* m = MessageChannel_Take(&channel);           // consumer
//   ... MessagePayload_Bytes(m), m->length ...;  MessagePayload_Free(m);
//
// The queue is the core lock-free queue laid out with its head {node,
// change counter} and its tail on separate cache lines: producers exchange
// the tail, the consumer compare-exchanges the head. A head whose pointer
// has bit 0 or 1 set reads as empty (taking the last node, or no node).
// Node memory stays allocated until the channel is destroyed, so a consumer
// may read a node another one took.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/lockfree/handle_entry_pool.h"
#include "core/lockfree/lock_free_queue.h"
#include "core/memory/memory_label.h"
#include "objects/identity/held_objects.h"

namespace orrery {

inline constexpr MemoryLabel kMessageNodeLabel = 31;
inline constexpr MemoryLabel kMessagePayloadLabel = 2;
// An inbox belongs to its connection and is allocated under the connection's label.
inline constexpr MemoryLabel kMessageInboxLabel = 114;
inline constexpr uint64_t kMessageNodeWord = 2;
inline constexpr size_t kMessagePayloadExtra = 31;

struct MessagePayload {
    HandleEntry* senderEntry;
    int32_t senderVersion;
    int32_t length;  // the byte count, kept in the header's padding for the receiver
    uint64_t tag;
};
static_assert(sizeof(MessagePayload) == 24 && offsetof(MessagePayload, tag) == 16);

inline uint8_t* MessagePayload_Bytes(MessagePayload* payload) {
    return reinterpret_cast<uint8_t*>(payload) + sizeof(MessagePayload);
}

struct MessageNode {
    MessageNode* next;  // the queue's link, written and read atomically by it
    uint64_t word;
    MessagePayload* payload;
    MessageNode* allocatedNext;  // every node the channel allocated, for its destruction
};
static_assert(sizeof(MessageNode) == 32);

struct MessageQueue {
    alignas(64) LockFreeQueueHead head;
    alignas(64) uintptr_t tail;  // the last node, 0 when empty
};
static_assert(offsetof(MessageQueue, tail) == 64 && sizeof(MessageQueue) == 128);

struct MessageChannel {
    MessageQueue queue;
    MessageQueue freeNodes;
    std::atomic<MessageNode*> allocated;
};

// Scripts hold inboxes by address, from MessageInbox_Create to
// MessageInbox_Destroy; the only senders they hold are inboxes.
inline constexpr HeldKind kMessageInboxHeld{"message inbox", /*entryPointsTakeNull=*/true};

struct MessageSender {
    static constexpr const HeldKind& kHeldByScripts = kMessageInboxHeld;
    HandleEntry* entry;
    MessageChannel* channel;
};

void MessageQueue_Init(MessageQueue* queue);
// Appends a node (its link is cleared first). Any thread.
void MessageQueue_Push(MessageQueue* queue, MessageNode* node);
// Takes the oldest node, or null when the queue is empty, its last node is
// being taken by another consumer, or the producer of the node behind the
// last one has not linked it yet (the head is then restored; a later pop
// takes it). Any thread.
MessageNode* MessageQueue_Pop(MessageQueue* queue);

void MessageChannel_Init(MessageChannel* channel);
// Frees every node and every payload still queued.
void MessageChannel_Destroy(MessageChannel* channel);
// Pops the oldest message, recycles its node into freeNodes and hands the
// payload over (free it with MessagePayload_Free); null when none is ready.
MessagePayload* MessageChannel_Take(MessageChannel* channel);
void MessagePayload_Free(MessagePayload* payload);

// Posts a copy of length bytes with the tag from the sender. A negative
// length, or null data with a positive length, posts nothing.
void MessageQueue_Post(MessageSender* sender, uint64_t tag, const void* data, int32_t length);

// A connection's inbox as scripts hold it: the channel its messages arrive
// in and the sender that posts into it, whose entry's version is stamped
// into each message. The sender comes first, so the inbox is its sender.
// Posts from any thread; receives from the thread that owns the inbox.
struct MessageInbox {
    static constexpr const HeldKind& kHeldByScripts = kMessageInboxHeld;
    MessageSender sender;
    HandleEntry entry;
    MessageChannel channel;
};
static_assert(offsetof(MessageInbox, sender) == 0);

MessageInbox* MessageInbox_Create();
// Frees the inbox with every message still queued; null does nothing.
void MessageInbox_Destroy(MessageInbox* inbox);
// Takes the oldest ready message: its tag into *tag, at most capacity of its
// bytes into buffer; answers its full length, or -1 when none is ready (or
// the inbox is null). A message longer than the buffer is taken all the same.
int32_t MessageInbox_Receive(MessageInbox* inbox, uint64_t* tag, void* buffer, int32_t capacity);

}  // namespace orrery
