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
#include <atomic>
#include <cstdint>
#include <limits>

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

// The entry as scripts' schedules name it: due time, frame, the repeat rate
// as float bits, the owner's instance id, the kind (the flags) and the
// queue's run counter at insertion (60 bytes before the padding).
using TimedCallbackEntry = TimedEntry;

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
// The kinds scripts' entries are queued with: a delayed invoke (on the
// earlier of clocks 1 and 2), waits for the next frame on clock 2, on clock
// 1 and on clock 3, and the late hook on clock 3 every frame.
inline constexpr int32_t kTimedKindDelayedInvoke = kTimedClock1 | kTimedClock2;
inline constexpr int32_t kTimedKindWaitNextFrame = kTimedWithoutTarget | kTimedNextFrame | kTimedClock2;
inline constexpr int32_t kTimedKindWaitFirstClock = kTimedWithoutTarget | kTimedClock1;
inline constexpr int32_t kTimedKindWaitThirdClock = kTimedWithoutTarget | kTimedMaskBit5;
inline constexpr int32_t kTimedKindLateHook = kTimedRepeatNextFrame | kTimedWithoutTarget | kTimedMaskBit5;
static_assert(kTimedKindDelayedInvoke == 3 && kTimedKindWaitNextFrame == 0x8A && kTimedKindWaitFirstClock == 0x81 &&
              kTimedKindWaitThirdClock == 0xA0 && kTimedKindLateHook == 0x1A0);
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

// Removes (with their clean-up) the entries that match, in time order;
// answers how many. Not from inside a matching entry's own callback.
template <class Match>
uint32_t TimedQueue_RemoveMatching(TimedCallbackQueue* queue, Match&& match) {
    uint32_t removed = 0;
    for (OrderedTreeLinks* node = OrderedTree_First(&queue->entries); node != queue->entries.head;) {
        OrderedTreeLinks* next = OrderedTree_Next(node);
        if (match(TimedQueue_EntryOf(node))) {
            TimedQueue_RemoveWithCleanup(queue, node);
            ++removed;
        }
        node = next;
    }
    return removed;
}
template <class Match>
bool TimedQueue_AnyMatching(TimedCallbackQueue* queue, Match&& match) {
    for (OrderedTreeLinks* node = OrderedTree_First(&queue->entries); node != queue->entries.head;
         node = OrderedTree_Next(node))
        if (match(TimedQueue_EntryOf(node))) return true;
    return false;
}

// ---- waits ---------------------------------------------------------------------

// What a script's wait resumes on: done once its entry has run. One
// reference is the script's, one the queue's while the entry waits.
struct WaitRequest {
    std::atomic<int32_t> refCount;
    uint8_t done;
};
inline constexpr uint16_t kWaitRequestLabel = 9;
// The time limit the second clock is clamped to in the waits (none), and
// what the third-clock wait is ahead of its clock, so that it runs in the
// pass that sees it.
inline constexpr double kWaitTimeLimit = std::numeric_limits<double>::infinity();
inline constexpr double kThirdClockWaitOffset = 1e-4;

// The wait entries; each answers the new request with the script's
// reference (null without a queue).
WaitRequest* WaitRequest_ForNextFrame();
WaitRequest* WaitRequest_ForSeconds(float seconds);
WaitRequest* WaitRequest_OnFirstClock();
WaitRequest* WaitRequest_OnThirdClock();
void WaitRequest_Release(WaitRequest* request);
// The callback and clean-up of the wait entries.
int WaitRequest_DoneCallback(EngineObject* target, void* data);
void WaitRequest_ReleaseCleanup(void* data);

// The frame hook (clock 2, next frame) and the late hook (clock 3), queued
// once per run of the library as repeating entries without data.
void TimedCallbacks_RegisterFrameHooks();
int TimedCallbacks_FrameHook(EngineObject* target, void* data);
void TimedCallbacks_FrameHookCleanup(void* data);
int TimedCallbacks_LateHook(EngineObject* target, void* data);

}  // namespace orrery
