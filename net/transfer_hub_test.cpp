/*
 * Tests the hub on a single thread by swapping the scheduler for one that just records its
 * arguments. A post therefore leaves the hub in its scheduled state until the test itself calls
 * TransferHub_ProcessJob, which lets the state word and queues be checked in between. The
 * transfers that run use file addresses, so no server is needed.
 */
#include "net/transfer_hub.h"

#include <gtest/gtest.h>

#include <vector>

namespace orrery {
namespace {

struct ScheduledJob {
    void (*job)(void*);
    void* userData;
    uint32_t jobCount;
};
// Global because the schedule hook is a plain function pointer and has no room for a test's own
// state.
std::vector<ScheduledJob> g_scheduled;

void RecordSchedule(void (*job)(void*), void* userData, uint32_t jobCount) {
    g_scheduled.push_back({job, userData, jobCount});
}

// Puts the recording scheduler in place for one test.
class ScopedRecordingScheduler {
public:
    ScopedRecordingScheduler() : saved_(g_transferHubSchedule) {
        g_scheduled.clear();
        g_transferHubSchedule = &RecordSchedule;
    }
    // Runs also when a failed ASSERT leaves the test early, so the recorder does not stay in place
    // for later tests.
    ~ScopedRecordingScheduler() { g_transferHubSchedule = saved_; }

private:
    TransferHubScheduleFn saved_;
};

TEST(TransferHubTest, PostsScheduleOneJobUntilItHasRun) {
    ScopedRecordingScheduler scheduler;
    TransferHub* hub = TransferHub_Create();
    ASSERT_NE(hub, nullptr);
    EXPECT_NE(hub->multi, nullptr);
    EXPECT_EQ(hub->state.load(), 0u);

    TransferItem first{TransferLibrary_CreateHandle()};
    TransferItem second{TransferLibrary_CreateHandle()};
    TransferLibrary_SetUrl(first.handle, "file:///dev/null");
    TransferLibrary_SetUrl(second.handle, "file:///dev/null");
    TransferHub_Post(hub, &first);
    // Both bits: scheduled (1) and pending (2).
    EXPECT_EQ(hub->state.load(), 3u);
    ASSERT_EQ(hub->pending.count, 1u);
    EXPECT_EQ(TransferFifo_At(&hub->pending, 0), &first);
    ASSERT_EQ(g_scheduled.size(), 1u);
    EXPECT_EQ(g_scheduled[0].job, &TransferHub_ProcessJob);
    EXPECT_EQ(g_scheduled[0].userData, hub);
    EXPECT_EQ(g_scheduled[0].jobCount, 1u);

    TransferHub_Post(hub, &second);  // the job is still scheduled
    EXPECT_EQ(g_scheduled.size(), 1u);
    EXPECT_EQ(hub->pending.count, 2u);

    // Runs the job on this thread; it returns once both items are done and the word is back at 0.
    TransferHub_ProcessJob(hub);
    EXPECT_EQ(hub->state.load(), 0u);
    EXPECT_EQ(hub->pending.count, 0u);
    EXPECT_EQ(hub->running.count, 0u);
    EXPECT_EQ(first.done.load(), 1);
    EXPECT_EQ(first.result, 0);
    EXPECT_EQ(second.done.load(), 1);

    // With the bits clear, the next post schedules again.
    TransferItem third{TransferLibrary_CreateHandle()};
    TransferLibrary_SetUrl(third.handle, "file:///does/not/exist");
    TransferHub_Post(hub, &third);
    // One entry for the first two posts together and one for the third.
    EXPECT_EQ(g_scheduled.size(), 2u);
    TransferHub_ProcessJob(hub);
    EXPECT_EQ(third.done.load(), 1);
    EXPECT_NE(third.result, 0);  // the library's error for a missing file

    TransferHub_Destroy(hub);
    // The hub removes handles from its multi handle but does not destroy them; that stays with
    // whoever created them.
    for (TransferItem* item : {&first, &second, &third}) TransferLibrary_DestroyHandle(item->handle);
}

TEST(TransferHubTest, DestroyAbandonsWhatIsStillPending) {
    ScopedRecordingScheduler scheduler;
    TransferHub* hub = TransferHub_Create();
    TransferItem item{TransferLibrary_CreateHandle()};
    TransferHub_Post(hub, &item);
    // The recorded job never runs; destroying waits only for a job that does.
    hub->state.fetch_and(~kTransferHubScheduled);
    // The post left 3 and the line above made it 2. Destroy tests bit 0 alone, so it does not
    // wait, and the item is still in pending.
    TransferHub_Destroy(hub);
    EXPECT_EQ(item.done.load(), 1);
    EXPECT_EQ(item.result, kTransferItemAbandoned);
    TransferLibrary_DestroyHandle(item.handle);
    TransferHub_Destroy(nullptr);
}

}  // namespace
}  // namespace orrery
