/*
 * Keeps delayed and repeating callbacks in a tree ordered by due time and runs the due ones whose
 * flags match the caller's mask. Scheduling turns a delay into an absolute due time, and
 * optionally an earliest frame, and stamps the entry with the current run counter; a run walks
 * from the earliest entry up to the first one not yet due. Callbacks may add or remove entries
 * meanwhile, so the walk goes through a cursor that removal keeps valid. Wait requests are
 * reference-counted flags set by such an entry, and shutdown drains the queue, running the
 * entries' cleanups.
 */
#include "objects/scheduling/timed_callback_queue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "core/memory/memory_label.h"
#include "objects/identity/instance_id_map.h"
#include "objects/manager_table.h"
#include "objects/identity/object_lifetime.h"
#include "services/logging/profiler_scope.h"
#include "services/frame/time_service.h"

namespace orrery {
namespace {

constexpr uint16_t kTimedNodePoolLabel = 9;
constexpr size_t kTimedNodeSize = sizeof(TimedNode);

// Larger than any clock, so that a clock-2 base without clock 1 is clock 2.
constexpr double kBaseTimeStart = std::numeric_limits<double>::infinity();

// Shared by every queue here, so a node must go back to this pool and not to a general allocator.
BlockPool g_nodePool{nullptr, 0, kTimedNodePoolLabel, 0};

// Main thread: set once the frame hooks are queued, until the queue shuts down.
bool g_frameHooksQueued = false;

// Returns raw node memory: Insert fills in the entry and the tree code sets the links.
OrderedTreeLinks* NewNode() {
    return static_cast<OrderedTreeLinks*>(BlockPool_Alloc(&g_nodePool, kTimedNodeSize));
}
void GiveNode(OrderedTreeLinks* node) { BlockPool_Give(&g_nodePool, node); }

// The sort key of the tree.
double DueOf(OrderedTreeLinks* node) { return TimedQueue_EntryOf(node).dueTime; }

// A plain lookup: loads nothing, and an absent map means no target.
EngineObject* FindTarget(int32_t id) {
    InstanceIdMap* map = InstanceIdMap_Get();
    if (map == nullptr) return nullptr;
    InstanceIdMapBucket* bucket = InstanceIdMap_Find(map, &id);
    return bucket == map->End() ? nullptr : bucket->value;
}

// Unlinks the node, moving a run's cursor past it first.
void Unlink(TimedCallbackQueue* queue, OrderedTreeLinks* node) {
    // Without this, a callback that removes the entry due next would leave Run continuing on a
    // node already given back.
    if (queue->cursor == node) queue->cursor = OrderedTree_Next(node);
    OrderedTree_Erase(&queue->entries, node);
}

}  // namespace

BlockPool* TimedQueue_NodePool() { return &g_nodePool; }

TimedCallbackQueue::TimedCallbackQueue(uint16_t label) : EngineObject(label) {
    // The head node carries links but no entry and marks the end of the tree; a cursor standing on
    // it means that no entry is next.
    OrderedTree_Init(&entries, NewNode());
    cursor = entries.head;
    runCounter = 0;
}

TimedCallbackQueue::~TimedCallbackQueue() {
    // Post-order gives children back before their parent, so no link is read from a returned node.
    // Neither callbacks nor cleanups run here; TimedQueue_Shutdown does that and has to come first
    // if they matter.
    OrderedTree_ForEachPostOrder(entries.head->parent, [](OrderedTreeLinks* node) { GiveNode(node); });
    GiveNode(entries.head);
    entries.head = nullptr;
    entries.count = 0;
    cursor = nullptr;
}

void TimedQueue_Construct(TimedCallbackQueue* queue, uint16_t label) {
    // Constructs in memory the caller supplies and still owns.
    new (queue) TimedCallbackQueue(label);
}

TimedCallbackQueue* TimedQueue_Create(uint16_t label) {
    auto* queue = static_cast<TimedCallbackQueue*>(
        MemoryLabel_Allocate(sizeof(TimedCallbackQueue), 8, label, __FILE__, __LINE__));
    TimedQueue_Construct(queue, label);
    return queue;
}

TimedCallbackQueue* TimedQueue_Global() {
    // May be null, so the scheduling functions check it and do nothing without a queue.
    return static_cast<TimedCallbackQueue*>(g_managerTable[kManagerSlotTimedCallbackQueue]);
}

double TimedQueue_BaseTime(int32_t flags) {
    const TimeService* time = TimeService_Get();
    // With both clock flags the earlier clock wins: clock 1 at 5 and clock 2 at 7 give 5. With
    // clock 2 alone the infinite start makes the minimum 7, and with neither flag clock 3 is used.
    double base = kBaseTimeStart;
    if (flags & kTimedClock1) base = RationalTime_Seconds(time->clock1);
    if (flags & kTimedClock2) base = std::min(RationalTime_Seconds(time->clock2), base);
    if ((flags & (kTimedClock1 | kTimedClock2)) == 0) base = RationalTime_Seconds(time->clock3);
    return base;
}

void TimedQueue_Schedule(TimedCallback callback, const int32_t* targetId, float delay, void* data,
                         float interval, TimedCleanup cleanup, int32_t flags, uint8_t forceRepeat) {
    TimedCallbackQueue* queue = TimedQueue_Global();
    // The request is dropped and the cleanup is not called, so `data` stays with the caller.
    if (queue == nullptr) return;
    TimedEntry entry{};
    entry.dueTime = static_cast<double>(delay) + TimedQueue_BaseTime(flags);
    entry.dueFrame =
        (flags & kTimedNextFrame) ? static_cast<int64_t>(TimeService_Get()->frameCounter) + 1 : -1;
    entry.interval = interval;
    entry.repeat = (forceRepeat != 0 || interval != 0.0f) ? 1 : 0;  // NaN counts as not 0
    entry.data = data;
    entry.callback = callback;
    entry.cleanup = cleanup;
    entry.targetId = *targetId;
    entry.flags = flags;
    // Run skips entries that carry its own counter value, so something scheduled from inside a
    // callback waits for a later run even with zero delay.
    entry.sequence = queue->runCounter;
    OrderedTreeLinks* position;
    TimedQueue_Insert(queue, &position, entry);
}

OrderedTreeLinks* TimedQueue_Insert(TimedCallbackQueue* queue, OrderedTreeLinks** outPosition,
                                    const TimedEntry& entry) {
    // Checked before a node is taken, so the throw leaves the pool and the tree unchanged.
    if (queue->entries.count >= kTimedQueueMaxCount) throw std::length_error("map/set too long");
    OrderedTreeLinks* node = NewNode();
    TimedQueue_EntryOf(node) = entry;
    OrderedTreeLinks* parent;
    bool asLeft;
    // The upper position puts a new entry behind those with the same due time, so equal times run
    // in the order they were scheduled.
    OrderedTree_FindUpperPosition(&queue->entries, entry.dueTime, DueOf, &parent, &asLeft);
    OrderedTree_InsertAt(&queue->entries, parent, asLeft, node);
    *outPosition = node;
    return node;
}

void TimedQueue_Remove(TimedCallbackQueue* queue, OrderedTreeLinks* node) {
    Unlink(queue, node);
    GiveNode(node);
}

void TimedQueue_RemoveWithCleanup(TimedCallbackQueue* queue, OrderedTreeLinks* node) {
    // Both values are read before the node goes back to the pool; the cleanup runs last, when the
    // entry is already out of the tree and the queue may be changed again.
    const TimedCleanup cleanup = TimedQueue_EntryOf(node).cleanup;
    void* data = TimedQueue_EntryOf(node).data;
    TimedQueue_Remove(queue, node);
    if (cleanup != nullptr) cleanup(data);
}

void TimedQueue_Run(TimedCallbackQueue* queue, int32_t mask) {
    ProfilerScope scope;
    ProfilerScope_Begin(&scope, 0);
    TimeService* time = TimeService_Get();
    // Time and frame are read once, so a run judges all its entries against the same moment. Due
    // times are compared with clock 3 whatever clock they were based on.
    const double now = RationalTime_Seconds(time->clock3);
    const int64_t frame = static_cast<int64_t>(time->frameCounter);
    ++queue->runCounter;

    // A repeating entry runs again in the same run only when it is later than
    // its interval. One whose due time became NaN is never later, yet it
    // compares as due and sorts after the cursor: its copies re-queued by this
    // run are passed over until the next one.
    std::vector<const OrderedTreeLinks*> requeuedNotDue;
    OrderedTreeLinks* node = OrderedTree_First(&queue->entries);
    while (node != queue->entries.head) {
        TimedEntry& entry = TimedQueue_EntryOf(node);
        // The tree is sorted, so everything behind this entry is later still. A NaN due time makes
        // the comparison false and therefore counts as due.
        if (now < entry.dueTime) break;
        // Set before any callback runs, because the callback may remove this entry or the next
        // one; Unlink then moves the cursor on.
        queue->cursor = OrderedTree_Next(node);
        // A skipped entry stays queued for another run: its flags miss the mask, it was scheduled
        // during this run, or its frame has not come. A dueFrame of -1 sets no frame limit.
        const bool skip =
            (entry.flags & mask) == 0 || entry.sequence == queue->runCounter || entry.dueFrame > frame ||
            (std::isnan(entry.dueTime) &&
             std::find(requeuedNotDue.begin(), requeuedNotDue.end(), node) != requeuedNotDue.end());
        if (!skip) {
            EngineObject* target = FindTarget(entry.targetId);
            if (target == nullptr && (entry.flags & kTimedWithoutTarget) == 0) {
                // The target is gone and the entry needs one, so the callback is dropped while the
                // cleanup still gets the data.
                TimedQueue_RemoveWithCleanup(queue, node);
            } else if (entry.repeat == 0) {
                // Copied and removed before the call, so the callback can change the queue freely.
                // The cleanup follows just when the callback returns 1; after another result the
                // data is not cleaned up here.
                const TimedEntry copy = entry;
                TimedQueue_Remove(queue, node);
                const int result = copy.callback(target, copy.data);
                if (copy.cleanup != nullptr && result == 1) copy.cleanup(copy.data);
            } else {
                // The copy keeps the old sequence, so it may run again in this run if it sorts
                // behind the cursor's entry. With entries due at 10 (interval 2) and 11 and the
                // clock at 15, the cursor stands on 11, the copy goes in at 12 and is reached as
                // well.
                TimedEntry next = entry;
                next.dueTime += next.interval;
                if (next.flags & (kTimedNextFrame | kTimedRepeatNextFrame))
                    next.dueFrame = static_cast<int64_t>(time->frameCounter) + 1;
                OrderedTreeLinks* position;
                // Queued before the callback runs, so the callback can find its own next
                // occurrence and cancel it.
                TimedQueue_Insert(queue, &position, next);
                if (std::isnan(next.dueTime)) requeuedNotDue.push_back(position);
                TimedQueue_Remove(queue, node);
                // Called from the local copy, since the callback may remove the queued one. The
                // result is ignored and no cleanup runs, as the data is still needed.
                next.callback(target, next.data);
            }
        }
        node = queue->cursor;
    }
    // Back on the head, which Unlink is not given, so removals between runs leave the cursor
    // alone.
    queue->cursor = queue->entries.head;
    ProfilerScope_End(&scope);
}

int TimedQueue_DestroyCallback(EngineObject* target, void*) {
    // Asked when the delay is over and not when it was scheduled, so the object's state at that
    // moment decides.
    if (Object_MayDestroy(target, 0)) Object_DestroyNow(target);
    return 0;
}

void TimedQueue_ScheduleDestroy(EngineObject* object, float delay) {
    TimedCallbackQueue* queue = TimedQueue_Global();
    if (queue == nullptr) return;
    TimedEntry entry{};
    entry.dueTime = static_cast<double>(delay) + TimedQueue_BaseTime(kTimedClock1 | kTimedClock2);
    entry.dueFrame = -1;
    entry.interval = 0.0f;
    entry.repeat = 0;
    entry.data = nullptr;
    entry.callback = TimedQueue_DestroyCallback;
    entry.cleanup = nullptr;
    // Stores the id and not the pointer: the object may be destroyed during the delay, and the
    // lookup then finds nothing instead of a stale address.
    entry.targetId = object != nullptr ? object->instanceId : 0;
    entry.flags = kTimedDestroyFlags;
    entry.sequence = queue->runCounter;
    OrderedTreeLinks* position;
    TimedQueue_Insert(queue, &position, entry);
}

void TimedQueue_Shutdown(TimedCallbackQueue* queue) {
    // Takes the first entry afresh each time, because callbacks and cleanups may change the tree.
    // Due times are ignored: with two entries due at 10 and 500, both leave now.
    while (queue->entries.count != 0) {
        OrderedTreeLinks* node = OrderedTree_First(&queue->entries);
        // The copy outlives the node, which is given back before the cleanup is called.
        const TimedEntry entry = TimedQueue_EntryOf(node);
        if (entry.flags & kTimedRunAtShutdown) {
            EngineObject* target = FindTarget(entry.targetId);
            if ((entry.flags & kTimedWithoutTarget) != 0 || target != nullptr)
                entry.callback(target, entry.data);
        }
        TimedQueue_Remove(queue, node);
        if (entry.cleanup != nullptr) entry.cleanup(entry.data);
    }
    ManagerTable_Unregister(queue);
    // Lets TimedCallbacks_RegisterFrameHooks queue its hooks again for a later queue.
    g_frameHooksQueued = false;
}

void TimedQueue_Destroy(TimedCallbackQueue* queue, uint32_t flags) {
    queue->~TimedCallbackQueue();
    // Bit 0 also frees the queue's memory; without it the storage stays with the caller.
    if (flags & 1u) MemoryLabel_Release(queue, kMemoryLabelNewDelete, __FILE__, __LINE__);
}

// ---- waits ---------------------------------------------------------------------

namespace {

// Queues an entry of the kind at the time and frame; no queue: nothing.
bool QueueWait(TimedCallback callback, TimedCleanup cleanup, void* data, double time, int64_t frame, int32_t kind,
               uint8_t repeat) {
    TimedCallbackQueue* queue = TimedQueue_Global();
    if (queue == nullptr) return false;
    TimedCallbackEntry entry{};
    entry.dueTime = time;
    entry.dueFrame = frame;
    entry.interval = 0.0f;
    entry.repeat = repeat;
    entry.data = data;
    entry.callback = callback;
    entry.cleanup = cleanup;
    entry.targetId = 0;
    // Run tests these flags against its mask, so the kind decides which runs may pick the entry
    // up.
    entry.flags = kind;
    entry.sequence = queue->runCounter;
    OrderedTreeLinks* position;
    TimedQueue_Insert(queue, &position, entry);
    return true;
}

double SecondClockClamped() {
    return std::min(RationalTime_Seconds(TimeService_Get()->clock2), kWaitTimeLimit);
}
// Run skips an entry while its frame is ahead of the counter, so one queued in frame 7 gets 8 and
// cannot run before frame 8.
int64_t NextFrame() { return static_cast<int64_t>(TimeService_Get()->frameCounter) + 1; }

// A request with the script's reference and the queue's, queued; the queue's
// reference goes back when it cannot be queued.
WaitRequest* NewWait(double time, int64_t frame, int32_t kind) {
    if (TimedQueue_Global() == nullptr) return nullptr;
    auto* request = static_cast<WaitRequest*>(
        MemoryLabel_Allocate(sizeof(WaitRequest), alignof(WaitRequest), kWaitRequestLabel, __FILE__, __LINE__));
    // The count starts at 1 for the caller and goes to 2 before the entry is queued, because the
    // entry's cleanup will drop one. Whoever releases last frees the request.
    new (request) WaitRequest{{1}, 0};
    request->refCount.fetch_add(1, std::memory_order_relaxed);
    QueueWait(WaitRequest_DoneCallback, WaitRequest_ReleaseCleanup, request, time, frame, kind, 0);
    return request;
}

}  // namespace

WaitRequest* WaitRequest_ForNextFrame() { return NewWait(SecondClockClamped(), NextFrame(), kTimedKindWaitNextFrame); }

WaitRequest* WaitRequest_ForSeconds(float seconds) {
    // Time and frame must both be reached: 2 seconds asked for in frame 7 with clock 2 at 10 gives
    // time 12 and frame 8, and zero seconds still waits for the next frame.
    return NewWait(static_cast<double>(seconds) + SecondClockClamped(), NextFrame(), kTimedKindWaitNextFrame);
}

WaitRequest* WaitRequest_OnFirstClock() {
    // The frame of -1 sets no frame limit, so a matching run later in the same frame can complete
    // the wait.
    return NewWait(RationalTime_Seconds(TimeService_Get()->clock1), -1, kTimedKindWaitFirstClock);
}

WaitRequest* WaitRequest_OnThirdClock() {
    return NewWait(RationalTime_Seconds(TimeService_Get()->clock3) - kThirdClockWaitOffset, -1,
                   kTimedKindWaitThirdClock);
}

void WaitRequest_Release(WaitRequest* request) {
    if (request == nullptr) return;
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes the other holders' writes visible before the request is
    // destroyed.
    if (request->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    request->~WaitRequest();
    MemoryLabel_Release(request, kWaitRequestLabel, __FILE__, __LINE__);
}

int WaitRequest_DoneCallback(EngineObject*, void* data) {
    // The queue still holds its reference here, so the request is alive even if the script has
    // released its own.
    static_cast<WaitRequest*>(data)->done = 1;
    return 1;  // the queue's reference goes with the entry
}

// Also reached when the entry is dropped at shutdown, in which case `done` may still be 0.
void WaitRequest_ReleaseCleanup(void* data) { WaitRequest_Release(static_cast<WaitRequest*>(data)); }

void TimedCallbacks_RegisterFrameHooks() {
    // Makes repeated calls harmless, and leaves the flag clear when there is no queue so that a
    // later call can succeed.
    if (g_frameHooksQueued || TimedQueue_Global() == nullptr) return;
    g_frameHooksQueued = true;
    // Repeats with interval 0, so the due time stays as it is and each re-queued copy goes behind
    // entries with the same time.
    QueueWait(TimedCallbacks_FrameHook, TimedCallbacks_FrameHookCleanup, nullptr, SecondClockClamped(), NextFrame(),
              kTimedKindWaitNextFrame, 1);
    QueueWait(TimedCallbacks_LateHook, nullptr, nullptr, RationalTime_Seconds(TimeService_Get()->clock3), -1,
              kTimedKindLateHook, 1);
}

// Nothing waits on the hooks yet: they mark the frame's two points in the
// queue, where resumed work will run.
int TimedCallbacks_FrameHook(EngineObject*, void*) { return 0; }
// Run does not call a repeating entry's cleanup after its callback; it is called when the entry is
// removed for good, as at shutdown.
void TimedCallbacks_FrameHookCleanup(void*) {}
int TimedCallbacks_LateHook(EngineObject*, void*) { return 0; }

}  // namespace orrery
