/*
 * Drives one queue with hand-set clocks and frame numbers and checks the order in which callbacks
 * and clean-ups happen. Both write into one log, so a test compares a whole run with a list of
 * names. SetUp puts the queue in the global manager slot because scheduling takes no queue
 * argument, while Run passes the queue itself. TearDown destroys the queue and compares the node
 * pool with its state before the test, so a lost node fails the test that lost it.
 */
#include "objects/scheduling/timed_callback_queue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/memory/memory_label.h"
#include "core/rational_time.h"
#include "objects/identity/instance_id_map.h"
#include "objects/manager_table.h"
#include "services/frame/time_service.h"

namespace orrery {
namespace {

constexpr uint16_t kQueueLabel = 12;
// All bits set, so this mask shares a bit with any entry whose flags are not 0.
constexpr int32_t kAll = -1;

class Target : public EngineObject {
public:
    explicit Target(uint16_t label) : EngineObject(label) {}
};

// What a callback does: log its name, then run an optional action.
struct Call {
    std::string name;
    int result = 0;
    std::function<void()> action;
    int cleanups = 0;
};
// The queue takes plain function pointers, which cannot capture the fixture; SetUp points these
// two at its vectors before anything is scheduled.
std::vector<std::string>* g_log;
std::vector<EngineObject*>* g_targets;

int RunCall(EngineObject* target, void* data) {
    auto* call = static_cast<Call*>(data);
    g_log->push_back(call->name);
    g_targets->push_back(target);
    // Runs after the name is logged, so whatever the action causes appears behind its caller in
    // the log.
    if (call->action) call->action();
    return call->result;
}
void CleanCall(void* data) {
    auto* call = static_cast<Call*>(data);
    ++call->cleanups;
    g_log->push_back("cleanup:" + call->name);
}

void SetClock(RationalTime& clock, double seconds) { RationalTime_FromSecondsAtRate(&clock, seconds, &kDefaultTickRate); }

class TimedQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        *TimeService_Get() = {};
        g_log = &log;
        g_targets = &targets;
        // The pool is shared by all queues and may already hold blocks, so both counts are taken
        // before the queue takes its first node. With 10 free before and 32 blocks made during a
        // test, TearDown expects 42 free.
        freeBefore = BlockPool_FreeCount(TimedQueue_NodePool());
        madeBefore = TimedQueue_NodePool()->blocksMade;
        queue = TimedQueue_Create(kQueueLabel);
        g_managerTable[kManagerSlotTimedCallbackQueue] = queue;
        target = new (MemoryLabel_Allocate(sizeof(Target), 8, 300, __FILE__, 15)) Target(300);
        Object_RegisterNewInstance(target);
    }
    void TearDown() override {
        // Tests that let the queue destroy the target set it to null, which keeps this from
        // destroying it twice.
        if (target) Object_Destroy(target);
        ManagerTable_Unregister(queue);
        TimedQueue_Destroy(queue, 1);
        // Every node, the end marker included, is back on the free list.
        EXPECT_EQ(BlockPool_FreeCount(TimedQueue_NodePool()),
                  freeBefore + (TimedQueue_NodePool()->blocksMade - madeBefore));
        IdentityTables_Shutdown();
    }

    Call& NewCall(const std::string& name, int result = 0) {
        // Queue entries hold the address of the Call as their data, and an action may schedule
        // more while its own Call is running. The unique_ptr keeps those addresses fixed when the
        // vector grows.
        calls.push_back(std::make_unique<Call>());
        calls.back()->name = name;
        calls.back()->result = result;
        return *calls.back();
    }
    Call& Schedule(const std::string& name, float delay, int32_t flags, float interval = 0.0f, int result = 0,
                   const int32_t* id = nullptr, uint8_t forceRepeat = 0) {
        Call& call = NewCall(name, result);
        TimedQueue_Schedule(RunCall, id ? id : &target->instanceId, delay, &call, interval, CleanCall, flags,
                            forceRepeat);
        return call;
    }
    // Moves clock 3 alone; clocks 1 and 2 stay as the test left them. The log is cleared for each
    // run, but targets keeps growing over the whole test.
    std::vector<std::string> Run(double now, uint64_t frame, int32_t mask = kAll) {
        log.clear();
        SetClock(TimeService_Get()->clock3, now);
        TimeService_Get()->frameCounter = frame;
        TimedQueue_Run(queue, mask);
        return log;
    }

    TimedCallbackQueue* queue = nullptr;
    Target* target = nullptr;
    std::vector<std::string> log;
    std::vector<EngineObject*> targets;
    std::vector<std::unique_ptr<Call>> calls;
    size_t freeBefore = 0;
    uint64_t madeBefore = 0;
};

using Names = std::vector<std::string>;

TEST_F(TimedQueueTest, QueueIsAnUnregisteredObjectOfClass2047) {
    EXPECT_EQ(Object_ClassIndex(queue), kTimedQueueClassIndex);
    EXPECT_EQ(Object_Label(queue), kQueueLabel);
    EXPECT_EQ(queue->instanceId, 0);
    EXPECT_EQ(queue->cursor, queue->entries.head);
    EXPECT_EQ(queue->entries.head->isNil, 1);
    EXPECT_EQ(queue->entries.head->color, 1);
}

TEST_F(TimedQueueTest, BaseTimeFollowsTheClockFlags) {
    TimeService* time = TimeService_Get();
    SetClock(time->clock1, 5.0);
    SetClock(time->clock2, 3.0);
    SetClock(time->clock3, 9.0);
    struct Case {
        int32_t flags;
        double base;
    } cases[] = {{0x1, 5.0}, {0x2, 3.0}, {0x3, 3.0}, {0x0, 9.0}, {0x80, 9.0}, {0x43, 3.0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(TimedQueue_BaseTime(c.flags), c.base) << c.flags;
    // With clock 2 raised above clock 1 the base for 0x3 changes from 3 to 5, which shows that it
    // is the smaller of the two and not simply clock 2.
    SetClock(time->clock2, 7.0);
    EXPECT_DOUBLE_EQ(TimedQueue_BaseTime(0x3), 5.0);  // min(clock 1, clock 2)

    Schedule("x", 1.5f, 0x3);
    EXPECT_DOUBLE_EQ(TimedQueue_EntryOf(OrderedTree_First(&queue->entries)).dueTime, 6.5);
    EXPECT_EQ(RationalTime_Seconds(RationalTime{100, 0, 1}), 0.0);
}

TEST_F(TimedQueueTest, NextFrameEntryWaitsForTheFollowingFrame) {
    TimeService_Get()->frameCounter = 10;
    // Delay 0 is already due by time, so only the frame condition, 10 + 1 = 11, holds the entry
    // back in the first run.
    Schedule("x", 0.0f, 0x8);
    EXPECT_TRUE(Run(0.0, 10).empty());
    EXPECT_EQ(queue->entries.count, 1u);
    EXPECT_EQ(Run(0.0, 11), (Names{"x"}));
    EXPECT_EQ(queue->entries.count, 0u);
}

TEST_F(TimedQueueTest, DueOrderWithTiesInSchedulingOrder) {
    Schedule("late", 2.0f, 0x4);
    Schedule("tie-1", 1.0f, 0x4);
    Schedule("early", 0.5f, 0x4);
    Schedule("tie-2", 1.0f, 0x4);
    // A due time equal to the current time counts as due: both ties at 1.0 run now, while the
    // entry at 2.0 stays.
    EXPECT_EQ(Run(1.0, 0), (Names{"early", "tie-1", "tie-2"}));
    EXPECT_EQ(Run(5.0, 0), (Names{"late"}));
}

TEST_F(TimedQueueTest, MaskWithoutASharedBitLeavesTheEntryQueued) {
    Schedule("x", 0.0f, 0x20);
    // 0x20 & 0x4 is 0, so the entry is passed over although it is long overdue; it is neither run
    // nor dropped.
    EXPECT_TRUE(Run(100.0, 0, 0x4).empty());
    EXPECT_EQ(queue->entries.count, 1u);
    EXPECT_EQ(Run(100.0, 0, 0x20), (Names{"x"}));
}

TEST_F(TimedQueueTest, OneShotCleanUpOnlyOnResultOne) {
    // For a one-shot entry the result decides about the data: 0 leaves it alone, 1 has the queue
    // call the clean-up after the callback.
    Call& keep = Schedule("keeps", 0.0f, 0x4, 0.0f, 0);
    Call& done = Schedule("done", 0.0f, 0x4, 0.0f, 1);
    EXPECT_EQ(Run(0.0, 0), (Names{"keeps", "done", "cleanup:done"}));
    EXPECT_EQ(keep.cleanups, 0);
    EXPECT_EQ(done.cleanups, 1);
    EXPECT_EQ(targets[0], target);
}

TEST_F(TimedQueueTest, MissingTargetDropsWithCleanUpUnlessRunWithoutTarget) {
    const int32_t gone = -999;
    Call& dropped = Schedule("dropped", 0.0f, 0x4, 0.0f, 0, &gone);
    Schedule("runs", 0.0f, 0x84, 0.0f, 0, &gone);
    EXPECT_EQ(Run(0.0, 0), (Names{"cleanup:dropped", "runs"}));
    EXPECT_EQ(dropped.cleanups, 1);
    // A single null shows both halves: the dropped entry's callback was never called, and the 0x80
    // entry got no target.
    EXPECT_EQ(targets, (std::vector<EngineObject*>{nullptr}));
    EXPECT_EQ(queue->entries.count, 0u);
}

TEST_F(TimedQueueTest, EntryScheduledDuringARunWaitsForTheNextRun) {
    Call& outer = Schedule("outer", 0.0f, 0x4);
    // The delay of -1 makes the inner entry overdue as soon as it is queued, so its due time is
    // not what keeps it out of the current run.
    outer.action = [&] { Schedule("inner", -1.0f, 0x4); };
    EXPECT_EQ(Run(0.0, 0), (Names{"outer"}));
    EXPECT_EQ(Run(0.0, 0), (Names{"inner"}));
}

TEST_F(TimedQueueTest, RepeatingEntryKeepsItsSequenceAndRunsAgainWhenReinsertedAhead) {
    Schedule("tick", 0.0f, 0x4, 1.0f);
    Schedule("other", 0.5f, 0x4);
    // tick (due 0) is re-inserted at 1, behind "other", which the run visits
    // next; so it runs again at 1 and lands at 2, past the end of the walk.
    EXPECT_EQ(Run(2.5, 0), (Names{"tick", "other", "tick"}));
    ASSERT_EQ(queue->entries.count, 1u);
    const TimedEntry& e = TimedQueue_EntryOf(OrderedTree_First(&queue->entries));
    EXPECT_DOUBLE_EQ(e.dueTime, 2.0);
    // Re-insertion keeps the counter value of the first scheduling instead of taking a new one.
    EXPECT_EQ(e.sequence, 0);
    EXPECT_EQ(e.repeat, 1);
    EXPECT_EQ(Run(2.5, 0), (Names{"tick"}));
}

// A NaN interval repeats, but its re-queued copy is never later than its
// interval: once per run, beside an entry due after it.
TEST_F(TimedQueueTest, NanIntervalRepeatsOncePerRun) {
    Schedule("nan", 0.0f, 0x4, std::nanf(""));
    Schedule("later", 0.5f, 0x4);
    EXPECT_EQ(TimedQueue_EntryOf(OrderedTree_First(&queue->entries)).repeat, 1);
    EXPECT_EQ(Run(1.0, 0), (Names{"nan", "later"}));
    EXPECT_EQ(Run(2.0, 0), (Names{"nan"}));
    ASSERT_EQ(queue->entries.count, 1u);
    TimedQueue_RemoveWithCleanup(queue, OrderedTree_First(&queue->entries));
}

TEST_F(TimedQueueTest, RepeatUnderNextFrameFlagsWaitsAFrame) {
    for (int32_t flags : {0x8 | 0x4, 0x100 | 0x4}) {
        // The interval is 0, so it is forceRepeat that makes these entries repeat.
        Call& call = Schedule("r", 0.0f, flags, 0.0f, 0, nullptr, 1);
        // Clears any frame condition set by scheduling, so that both flag values can run at frame
        // 4. The 5 checked below then comes from the re-queueing, 4 + 1.
        TimedQueue_EntryOf(OrderedTree_First(&queue->entries)).dueFrame = -1;
        EXPECT_EQ(Run(0.0, 4), (Names{"r"})) << flags;
        EXPECT_EQ(TimedQueue_EntryOf(OrderedTree_First(&queue->entries)).dueFrame, 5);
        EXPECT_TRUE(Run(0.0, 4).empty());
        EXPECT_EQ(Run(0.0, 5), (Names{"r"}));
        // A repeating entry stays queued, and the next round reads the first entry of the tree, so
        // this one has to go before then.
        TimedQueue_RemoveWithCleanup(queue, OrderedTree_First(&queue->entries));
        EXPECT_EQ(call.cleanups, 1);
    }
}

TEST_F(TimedQueueTest, CancellingTheNextEntryFromACallbackMovesTheCursorOn) {
    Call& first = Schedule("first", 0.0f, 0x4);
    Schedule("second", 0.1f, 0x4);
    Schedule("third", 0.2f, 0x4);
    first.action = [&] {
        // While a callback runs, the cursor already points at the following entry. Removing that
        // entry has to move the cursor on to "third", or the run would continue from a node
        // already given back to the pool.
        OrderedTreeLinks* second = queue->cursor;
        ASSERT_EQ(static_cast<Call*>(TimedQueue_EntryOf(second).data)->name, "second");
        TimedQueue_RemoveWithCleanup(queue, second);
    };
    EXPECT_EQ(Run(1.0, 0), (Names{"first", "cleanup:second", "third"}));
    EXPECT_EQ(queue->cursor, queue->entries.head);
}

TEST_F(TimedQueueTest, InsertRaisesTheLengthErrorAtTheMaximumCount) {
    TimedEntry entry{};
    entry.dueFrame = -1;
    const uint64_t real = queue->entries.count;
    // Fakes a full queue without making the nodes. The real count is put back at the end because
    // teardown still has to take the tree apart.
    queue->entries.count = kTimedQueueMaxCount;
    OrderedTreeLinks* position = nullptr;
    EXPECT_THROW(TimedQueue_Insert(queue, &position, entry), std::length_error);
    EXPECT_EQ(position, nullptr);
    queue->entries.count = real;
}

TEST_F(TimedQueueTest, DelayedDestructionDestroysALiveTargetOnly) {
    TimeService* time = TimeService_Get();
    SetClock(time->clock1, 1.0);
    SetClock(time->clock2, 2.0);
    TimedQueue_ScheduleDestroy(target, 0.5f);
    // Copied by value, since the run below gives the node back to the pool.
    const TimedEntry e = TimedQueue_EntryOf(OrderedTree_First(&queue->entries));
    // Flags 0x43 include clocks 1 and 2, so the base is min(1.0, 2.0) and the due time 1.0 + 0.5 =
    // 1.5.
    EXPECT_DOUBLE_EQ(e.dueTime, 1.5);
    EXPECT_EQ(e.flags, 0x43);
    EXPECT_EQ(e.dueFrame, -1);
    EXPECT_EQ(e.targetId, target->instanceId);
    // Saved before the run, because the target can no longer be read once it is destroyed.
    const int32_t id = target->instanceId;
    Run(1.5, 0, 0x1);
    EXPECT_EQ(InstanceIdMap_Find(InstanceIdMap_Get(), &id), InstanceIdMap_Get()->End());
    target = nullptr;

    TimedQueue_ScheduleDestroy(nullptr, 0.0f);  // id 0: gone, dropped without running
    Run(10.0, 0, 0x1);
    EXPECT_EQ(queue->entries.count, 0u);
}

TEST_F(TimedQueueTest, ShutdownRunsOnlyShutdownEntriesAndCleansEverything) {
    const int32_t gone = -999;
    Call& plain = Schedule("plain", 5.0f, 0x4);
    Call& atShutdown = Schedule("at-shutdown", 6.0f, 0x44);
    Call& goneTarget = Schedule("gone", 7.0f, 0x44, 0.0f, 0, &gone);
    Call& noTarget = Schedule("no-target", 8.0f, 0xC4, 0.0f, 0, &gone);
    log.clear();
    TimedQueue_Shutdown(queue);
    // Entries go in due order although none is due yet. Only those with 0x40 run, and a missing
    // target still prevents that unless 0x80 is set too (0xC4). The clean-up follows even though
    // the callbacks return 0, unlike in a normal run.
    EXPECT_EQ(log, (Names{"cleanup:plain", "at-shutdown", "cleanup:at-shutdown", "cleanup:gone", "no-target",
                          "cleanup:no-target"}));
    EXPECT_EQ(plain.cleanups + atShutdown.cleanups + goneTarget.cleanups + noTarget.cleanups, 4);
    EXPECT_EQ(g_managerTable[kManagerSlotTimedCallbackQueue], nullptr);
}

}  // namespace
}  // namespace orrery
