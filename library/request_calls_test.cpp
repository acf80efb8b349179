// The asynchronous request entry points as scripts call them on a started
// library: records from the pools, queued and completed by the request
// queue's worker, polled and released through versioned handles.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "library/script_call_test_support.h"
#include "objects/request_pool.h"
#include "objects/request_queue.h"
#include "services/jobs/job_queue.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The executor the tests put in the engine's place: what it saw, and the
// status and results it answers.
std::atomic<int32_t> g_status{0};
// Atomic because the queue's worker increments it while the test thread resets and reads it.
std::atomic<int32_t> g_executed{0};
// Runs on the worker and answers by kind. A plain request gets the first word of each item as one
// result and the item count as its value, so items starting 11, 22 and 33 give those three results
// and the value 3. With no items it leaves the results and value alone.
int32_t TestExecutor(RequestDescriptor* descriptor) {
    g_executed.fetch_add(1);
    if (descriptor->kind == kRequestKindPlain && descriptor->items.count > 0) {
        for (const RequestItem& item : descriptor->items) LabeledArray_PushBack(descriptor->results, item.words[0]);
        descriptor->value = descriptor->items.count;
    }
    // The null check matters: one test submits this kind with no result record, and that request
    // must still complete.
    if (descriptor->kind == kRequestKindWithResult && descriptor->result != nullptr) descriptor->result->value = 5;
    // This becomes the state a completed request reports, so a test has to set g_status before the
    // worker can reach the request.
    return g_status.load();
}

class RequestCallsTest : public ScriptCallTest {
protected:
    // The base set-up comes first because the queue and entry points belong to the started
    // library. Status and count are globals that outlive a test, so they are zeroed each time.
    void SetUp() override {
        ScriptCallTest::SetUp();
        previous = RequestQueue_SetExecutor(TestExecutor);
        g_status = 0;
        g_executed = 0;
    }
    // The order is the reverse of SetUp. Waiting for idle first keeps a request still in the queue
    // from reaching the restored executor or a library that is being torn down.
    void TearDown() override {
        RequestQueue_WaitIdle();
        RequestQueue_SetExecutor(previous);
        ScriptCallTest::TearDown();
    }
    // The string is static so that the characters the returned view points at outlive this call.
    static ScriptStringView Name() {
        static const std::u16string name = u"request";
        return View(name);
    }
    // Ask before releasing the handle; a released one no longer stands for the request.
    JobHandle Fence(const RequestHandle& handle) {
        JobHandle fence{};
        Call<void>("Request_GetFence", &handle, &fence);
        return fence;
    }
    // Passes the same name for both string arguments. Null items are fine with a count of 0, which
    // several tests use for a request without work.
    RequestHandle Submit(const RequestItem* items, int32_t count) {
        const ScriptStringView name = Name();
        RequestHandle handle{};
        Call<void>("Request_Submit", &name, items, count, &name, &handle);
        return handle;
    }
    // The handle has the same type as a request's, but its record is a RequestObjectRecord and it
    // is ended with RequestObject_Close, not Request_Release.
    RequestHandle Open() {
        const ScriptStringView name = Name();
        RequestHandle handle{};
        Call<void>("RequestObject_Open", &name, &handle);
        return handle;
    }

    // The executor that SetExecutor replaced, held so that TearDown can put it back.
    RequestExecutor previous = nullptr;
};

TEST_F(RequestCallsTest, ASubmittedRequestCompletesThroughItsFenceAndGoesStaleOnRelease) {
    // Hold the worker with a dependency-less request that waits on a gate,
    // so the next one is seen queued.
    const JobHandle gate = JobFence_CreatePending();
    const ScriptStringView name = Name();
    RequestHandle blocker{};
    // Auto-release means the completion gives the record back, so the test never releases this
    // handle itself.
    Call<void>("Request_SubmitAutoRelease", &name, &gate, &blocker);

    const RequestItem items[] = {{{11, 0, 0}}, {{22, 0, 0}}, {{33, 0, 0}}};
    const RequestHandle handle = Submit(items, 3);
    auto* record = static_cast<RequestRecord*>(handle.record);
    ASSERT_NE(record, nullptr);
    // A handle is valid while its version equals the record's; the release further down breaks
    // that match.
    EXPECT_EQ(handle.version, record->version);
    EXPECT_TRUE(Call<bool>("RequestHandle_IsValid", &handle));
    EXPECT_EQ(Call<int32_t>("Request_GetState", &handle), kRequestStateQueued);
    EXPECT_EQ(ShortString_CStr(record->descriptor.name), std::string("request"));
    EXPECT_NE(record->descriptor.items.data, items) << "the items are an owned copy";

    // The gate has to open before the wait below. The submitted request sits behind the blocker,
    // so its fence could not complete otherwise.
    JobFence_Signal(gate);
    const JobHandle fence = Fence(handle);
    JobFence_Wait(JobSystem_Global(), fence, 1);
    EXPECT_TRUE(JobFence_IsComplete(fence));
    // Once complete, the state is the executor's status, 0 here, in place of the queued constant.
    EXPECT_EQ(Call<int32_t>("Request_GetState", &handle), 0);
    EXPECT_EQ(Call<uint64_t>("Request_GetValue", &handle), 3u);
    EXPECT_EQ(Call<int64_t>("Request_GetResultCount", &handle), 3);
    EXPECT_EQ(Call<uint64_t*>("Request_GetResultArray", &handle)[1], 22u);
    EXPECT_EQ(Call<uint64_t>("Request_GetResult", &handle, int32_t{2}), 33u);
    {
        // The capture covers just the two bad reads. With three results, index 3 is one past the
        // end and -1 lies below the start; each answers 0 and logs one entry instead of raising.
        LogCapture log;
        EXPECT_EQ(Call<uint64_t>("Request_GetResult", &handle, int32_t{3}), 0u);
        EXPECT_EQ(Call<uint64_t>("Request_GetResult", &handle, int32_t{-1}), 0u);
        ASSERT_EQ(log.Count(), 2u);
        EXPECT_EQ(log.Entries()[0].line, 267);
    }
    Call<void>("Request_SetFlag", &handle);
    EXPECT_EQ(record->descriptor.flag, 1);

    Call<void>("Request_Release", &handle);
    EXPECT_FALSE(Call<bool>("RequestHandle_IsValid", &handle));
    // The release adds one to the record's version while the handle keeps the old number. The
    // record itself can still be read through the pointer, since it goes back to the pool.
    EXPECT_EQ(record->version, handle.version + 1);
    EXPECT_EQ(record->descriptor.state, kRequestStateIdle);
    // A stale handle releases nothing and reads as zero; the record is on the
    // pool once, so the next two requests get two records.
    Call<void>("Request_Release", &handle);
    EXPECT_EQ(Call<int32_t>("Request_GetState", &handle), 0);
    EXPECT_EQ(Call<uint64_t>("Request_GetResult", &handle, int32_t{0}), 0u);
    // Both requests are taken before either is released; a release in between would let the second
    // rightly get the first one's record.
    const RequestHandle first = Submit(nullptr, 0);
    const RequestHandle second = Submit(nullptr, 0);
    EXPECT_NE(first.record, second.record);
    for (const RequestHandle& h : {first, second}) {
        JobFence_Wait(JobSystem_Global(), Fence(h), 1);
        Call<void>("Request_Release", &h);
    }
}

TEST_F(RequestCallsTest, ResultRecordsAreClearedFirstAndStatusesAreStored) {
    // The record starts with a non-null pointer and 77 so that clearing shows. The executor writes
    // only the value, so a null pointer afterwards must come from the submit.
    RequestResult result{&result, 77, 0};
    const ScriptStringView name = Name();
    RequestHandle handle{};
    // Set before submitting, because nothing holds the worker here and it may run the request at
    // once.
    g_status = 9;
    Call<void>("Request_SubmitWithResult", &name, &result, &handle);
    JobFence_Wait(JobSystem_Global(), Fence(handle), 1);
    EXPECT_EQ(result.pointer, nullptr);
    EXPECT_EQ(result.value, 5);
    EXPECT_EQ(Call<int32_t>("Request_GetState", &handle), 9);
    Call<void>("Request_Release", &handle);

    Call<void>("Request_SubmitWithResult", &name, static_cast<RequestResult*>(nullptr), &handle);
    JobFence_Wait(JobSystem_Global(), Fence(handle), 1);
    Call<void>("Request_Release", &handle);

    const RequestItem item{};
    // A negative count is refused, and so are null items with a positive count. Null with 0 is
    // accepted, as Submit(nullptr, 0) shows.
    EXPECT_EQ(RaisedClass("Request_Submit", &name, &item, int32_t{-1}, &name, &handle), "System.ArgumentException");
    EXPECT_EQ(RaisedClass("Request_Submit", &name, static_cast<const RequestItem*>(nullptr), int32_t{2}, &name,
                          &handle),
              "System.ArgumentException");

    // A refused name is raised before any record is taken.
    const std::u16string x = u"x";
    // The length of -1 is what gets the name refused; the characters are valid.
    const ScriptStringView refusedName{x.data(), -1};
    EXPECT_EQ(RaisedClass("RequestObject_Open", &refusedName, &handle), "System.ArgumentException");
    EXPECT_EQ(RaisedClass("Request_SubmitWithResult", &refusedName, &result, &handle), "System.ArgumentException");

    // The default handle points at a record but has version 0, so it is never valid, and releasing
    // it or reading its state is harmless.
    RequestHandle fallback{};
    Call<void>("RequestHandle_Default", &fallback);
    EXPECT_NE(fallback.record, nullptr);
    EXPECT_EQ(fallback.version, 0u);
    EXPECT_FALSE(Call<bool>("RequestHandle_IsValid", &fallback));
    Call<void>("Request_Release", &fallback);
    EXPECT_EQ(Call<int32_t>("Request_GetState", &fallback), 0);
}

TEST_F(RequestCallsTest, ObjectsOpenWithTheirOwnIdsTakeRequestsAfterOpeningAndClose) {
    // The worker holds until the gate opens, so the open fence is still open
    // when the object's requests are submitted.
    const JobHandle gate = JobFence_CreatePending();
    const ScriptStringView name = Name();
    RequestHandle blocker{};
    Call<void>("Request_SubmitAutoRelease", &name, &gate, &blocker);

    const RequestHandle a = Open();
    const RequestHandle b = Open();
    // The casts must match how each handle was made, as RequestHandle itself does not tell an
    // object's record from a request's.
    auto* recordA = static_cast<RequestObjectRecord*>(a.record);
    auto* recordB = static_cast<RequestObjectRecord*>(b.record);
    EXPECT_NE(recordA->open.objectId, 0u);
    EXPECT_NE(recordA->open.objectId, recordB->open.objectId);
    EXPECT_EQ(Call<int32_t>("RequestObject_GetState", &a), kRequestObjectPending);

    const JobHandle none{};
    RequestHandle onA{};
    Call<void>("Request_SubmitOnObject", &a, uint64_t{42}, &none, &onA);
    auto* request = static_cast<RequestRecord*>(onA.record);
    EXPECT_EQ(request->descriptor.objectId, recordA->open.objectId);
    EXPECT_EQ(request->descriptor.parameter, 42u);
    EXPECT_EQ(request->descriptor.dependency.job, recordA->openFence.job) << "the open fence stands in for none";

    // A request handle is not an object handle, nor the other way round.
    EXPECT_EQ(RaisedClass("Request_SubmitOnObject", &onA, uint64_t{1}, &none, &onA), "System.ArgumentException");
    // Only the submit raises for the wrong kind. The state getters answer 0 and the release is
    // ignored, so the object's handle stays valid.
    EXPECT_EQ(Call<int32_t>("RequestObject_GetState", &onA), 0);
    EXPECT_EQ(Call<int32_t>("Request_GetState", &a), 0);
    Call<void>("Request_Release", &a);
    EXPECT_TRUE(Call<bool>("RequestHandle_IsValid", &a));

    // Set while the gate still holds the worker, so both opens see 4. It goes back to 0 only after
    // the waits below; the open of a is covered by waiting for onA, which depends on it.
    g_status = 4;  // both opens fail
    JobFence_Signal(gate);
    JobHandle openFence{};
    Call<void>("RequestObject_GetOpenFence", &b, &openFence);
    JobFence_Wait(JobSystem_Global(), openFence, 1);
    JobFence_Wait(JobSystem_Global(), Fence(onA), 1);
    EXPECT_EQ(Call<int32_t>("RequestObject_GetState", &a), kRequestObjectFailed);
    EXPECT_EQ(Call<int32_t>("RequestObject_GetState", &b), kRequestObjectFailed);
    g_status = 0;

    // With the open fence complete, the given dependency is used unchanged.
    const JobHandle given = JobFence_CreatePending();
    RequestHandle later{};
    Call<void>("Request_SubmitOnObject", &a, uint64_t{1}, &given, &later);
    EXPECT_EQ(static_cast<RequestRecord*>(later.record)->descriptor.dependency.job, given.job);
    // The request called later depends on this fence, so it must be signalled before the waits at
    // the end.
    JobFence_Signal(given);
    const RequestItem items[] = {{{5, 6, 7}}};
    const RequestItems list{items, 1, 0};
    RequestHandle withItems{};
    Call<void>("Request_SubmitItemsOnObject", &a, &list, &withItems);

    // Closing makes the handle invalid as soon as the call returns, while the work of closing is
    // followed through the returned fence.
    for (const RequestHandle& object : {a, b}) {
        JobHandle closed{};
        Call<void>("RequestObject_Close", &object, &none, &closed);
        ASSERT_NE(closed.job, nullptr);
        EXPECT_FALSE(Call<bool>("RequestHandle_IsValid", &object));
        JobFence_Wait(JobSystem_Global(), closed, 1);
        // Closing again closes nothing.
        Call<void>("RequestObject_Close", &object, &none, &closed);
        // The variable still held the first close's fence, so a null job shows that the second
        // call writes an empty one.
        EXPECT_EQ(closed.job, nullptr);
    }
    // Requests made on an object have handles of their own, which outlive the close and need their
    // own release.
    for (const RequestHandle& h : {onA, later, withItems}) {
        JobFence_Wait(JobSystem_Global(), Fence(h), 1);
        Call<void>("Request_Release", &h);
    }
}

// A dependency nobody signals does not hold shutdown: the request waiting on
// it and the ones queued behind are completed as cancelled, never run, and
// their fences signalled.
TEST_F(RequestCallsTest, ShutdownCancelsRequestsStillWaitingOnTheirDependency) {
    const JobHandle never = JobFence_CreatePending();
    const ScriptStringView name = Name();
    RequestHandle waiting{};
    Call<void>("Request_SubmitAutoRelease", &name, &never, &waiting);
    const RequestHandle behind = Submit(nullptr, 0);
    const RequestHandle object = Open();

    // The checks after this do not wait, so shutdown must have completed all three requests by the
    // time it returns.
    RequestQueue_Shutdown();
    EXPECT_EQ(g_executed.load(), 0);
    EXPECT_FALSE(Call<bool>("RequestHandle_IsValid", &waiting)) << "released by its completion";
    EXPECT_TRUE(JobFence_IsComplete(Fence(behind)));
    // This request was not auto-released, so its handle survives and can report the cancelled
    // status.
    EXPECT_EQ(Call<int32_t>("Request_GetState", &behind), kRequestStatusCancelled);
    EXPECT_EQ(Call<int32_t>("RequestObject_GetState", &object), kRequestObjectFailed);

    // The queue starts again for the next request.
    const RequestHandle after = Submit(nullptr, 0);
    JobFence_Wait(JobSystem_Global(), Fence(after), 1);
    EXPECT_EQ(Call<int32_t>("Request_GetState", &after), 0);
    // The count started at 0 and the cancelled requests added nothing, so the one run is the
    // request submitted after the restart.
    EXPECT_EQ(g_executed.load(), 1);
    for (const RequestHandle& handle : {behind, after}) Call<void>("Request_Release", &handle);
    const JobHandle none{};
    JobHandle closed{};
    Call<void>("RequestObject_Close", &object, &none, &closed);
    // The object never opened, so the test accepts a close that yields no fence and waits only if
    // there is one.
    if (closed.job != nullptr) JobFence_Wait(JobSystem_Global(), closed, 1);
    JobFence_Signal(never);
}

}  // namespace
}  // namespace orrery
