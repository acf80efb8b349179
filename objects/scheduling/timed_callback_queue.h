// TimedCallbackQueue: the global queue of callbacks run at a due time and,
// optionally, not before a due frame. Each entry names its target object by
// instance id; an entry whose target is gone is dropped with its clean-up
// unless it asks to run without a target (0x80). Entries repeat at an
// interval or run once. Callbacks may schedule and cancel entries while a run
// is in progress.
//
//   TimedCallbackQueue* q = TimedQueue_Create(label);     // start-up
//   TimedQueue_Schedule(Callback, &target->instanceId, 0.5f, data, 0.0f, CleanUp, 0x3, 0);
//   TimedQueue_Run(q, mask);                              // frame loop
//   TimedQueue_Shutdown(q); TimedQueue_Destroy(q, 1);     // shutdown
//
// Threads: the frame-loop thread only; the queue has no lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/ordered_tree.h"
#include "objects/identity/engine_object.h"
#include "services/memory/block_pool.h"

namespace orrery {

using TimedCallback = int (*)(EngineObject* target, void* data);
using TimedCleanup = void (*)(void* data);

struct TimedEntry {
    double dueTime;    // seconds on the queue's clock
    int64_t dueFrame;  // -1: no frame condition
    float interval;
    uint8_t repeat;
    void* data;
    TimedCallback callback;
    TimedCleanup cleanup;  // may be null
    int32_t targetId;
    int32_t flags;
    int32_t sequence;  // run counter when scheduled
};
static_assert(sizeof(TimedEntry) == 64);
static_assert(offsetof(TimedEntry, data) == 24);
static_assert(offsetof(TimedEntry, targetId) == 48);
static_assert(offsetof(TimedEntry, sequence) == 56);

using TimedNode = OrderedTreeNode<TimedEntry>;
static_assert(sizeof(TimedNode) == 96);

enum TimedFlags : int32_t {
    kTimedClock1 = 0x1,
    kTimedClock2 = 0x2,
    kTimedNextFrame = 0x8,
    kTimedMaskBit5 = 0x20,
    kTimedRunAtShutdown = 0x40,
    kTimedWithoutTarget = 0x80,
    kTimedRepeatNextFrame = 0x100,
};
inline constexpr int32_t kTimedDestroyFlags = 0x43;
inline constexpr uint64_t kTimedQueueMaxCount = 0x2AAAAAAAAAAAAAA;
inline constexpr uint32_t kTimedQueueClassIndex = 2047;

class TimedCallbackQueue final : public EngineObject {
public:
    explicit TimedCallbackQueue(uint16_t label);
    ~TimedCallbackQueue() override;

    OrderedTree entries;       // by due time; equal times in insertion order
    OrderedTreeLinks* cursor;  // next node of the run in progress, else the end marker
    int32_t runCounter;
};
static_assert(sizeof(TimedCallbackQueue) == 64);

// The pool all queues take their 96-byte nodes from.
BlockPool* TimedQueue_NodePool();

TimedCallbackQueue* TimedQueue_Create(uint16_t label);
void TimedQueue_Construct(TimedCallbackQueue* queue, uint16_t label);
// The queue in the global manager table, or null.
TimedCallbackQueue* TimedQueue_Global();

// Schedules on the global queue (nothing when there is none).
void TimedQueue_Schedule(TimedCallback callback, const int32_t* targetId, float delay, void* data,
                         float interval, TimedCleanup cleanup, int32_t flags, uint8_t forceRepeat);
// Due time base of an entry with these flags.
double TimedQueue_BaseTime(int32_t flags);
// Throws std::length_error at the maximum count.
OrderedTreeLinks* TimedQueue_Insert(TimedCallbackQueue* queue, OrderedTreeLinks** outPosition,
                                    const TimedEntry& entry);
void TimedQueue_Run(TimedCallbackQueue* queue, int32_t mask);
void TimedQueue_RemoveWithCleanup(TimedCallbackQueue* queue, OrderedTreeLinks* node);
void TimedQueue_Remove(TimedCallbackQueue* queue, OrderedTreeLinks* node);
void TimedQueue_ScheduleDestroy(EngineObject* object, float delay);
int TimedQueue_DestroyCallback(EngineObject* target, void* data);
void TimedQueue_Shutdown(TimedCallbackQueue* queue);
// Returns every node to the pool without calling anything; frees the object
// (label 12) when bit 0 of flags is set.
void TimedQueue_Destroy(TimedCallbackQueue* queue, uint32_t flags);

inline TimedEntry& TimedQueue_EntryOf(OrderedTreeLinks* node) {
    return reinterpret_cast<TimedNode*>(node)->value;
}

}  // namespace orrery
