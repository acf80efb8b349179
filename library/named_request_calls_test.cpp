// Named requests and the request manager as scripts use them through a
// started library: the request's two references and its job, polling and
// release, manager limits, submissions from other threads, the manager's
// calls with engine objects and channels by kind.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <string>
#include <thread>

#include "bindings/objects/named_request_bindings.h"
#include "core/memory/memory_label.h"
#include "library/script_call_test_support.h"
#include "objects/identity/engine_object.h"
#include "objects/named_request.h"
#include "scripting/native_object_wrapper.h"
#include "services/jobs/main_thread.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The test thread sets the gate while a job thread spins on it, so both variables are atomic.
std::atomic<bool> g_gateOpen{false};
std::atomic<int32_t> g_served{0};

// Holds the job until the test opens the gate; answers the name's length.
int32_t GatedResolver(const char* /*name*/, size_t length) {
    while (!g_gateOpen.load(std::memory_order_acquire)) std::this_thread::yield();
    // Counted before the answer is returned, so the count is already up by the time the request
    // can be finished.
    g_served.fetch_add(1, std::memory_order_acq_rel);
    return static_cast<int32_t>(length);
}

// Swaps in a resolver that the test can hold back, which makes the states of an unfinished request
// observable without racing the job. The earlier resolver is kept and put back.
class NamedRequestCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        // The gate is closed before the resolver is installed; otherwise a job could run straight
        // through a gate that the previous test left open.
        g_gateOpen = false;
        g_served = 0;
        previous = NamedRequest_SetResolver(&GatedResolver);
    }
    void TearDown() override {
        // Opening the gate comes first. A test that stopped early may have left a job spinning in
        // the resolver, and that job would never finish while the library is taken down.
        g_gateOpen = true;
        NamedRequest_SetResolver(previous);
        // The manager is shared, so its entries, channels and submissions are dropped to let the
        // next test count from zero.
        RequestManager_Reset(RequestManager_Get());
        ScriptCallTest::TearDown();
    }
    NamedRequest* Create(const std::u16string& name) {
        const ScriptStringView view = View(name);
        return Call<NamedRequest*>("NamedRequest_Create", &view);
    }
    // The job's own release has happened once the live count drops back.
    static void WaitForBlocks(int64_t blocks) {
        // Waits one millisecond at a time, at most 10000 times, and then returns without a word,
        // so the caller has to check the count itself.
        for (int i = 0; i < 10000 && AllocatorHub_LabelStats(kNamedRequestLabel).blocks != blocks; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    NamedRequestResolver previous = nullptr;
};

TEST_F(NamedRequestCallsTest, ARequestLivesUntilTheScriptAndItsJobHaveBothReleasedIt) {
    // Counts are compared with this starting value, so blocks already live under the label do not
    // matter.
    const int64_t blocks = AllocatorHub_LabelStats(kNamedRequestLabel).blocks;
    NamedRequest* request = Create(u"level-two");
    ASSERT_NE(request, nullptr);
    // One reference belongs to the script and one to the job. The value is stable because the
    // closed gate keeps the job from finishing.
    EXPECT_EQ(request->refCount.load(), 2);
    EXPECT_EQ(Call<int32_t>("NamedRequest_GetResult", request), kNamedRequestNoResult);
    EXPECT_EQ(Call<uint8_t>("NamedRequest_IsDone", request), 0);
    EXPECT_STREQ(ShortString_CStr(request->name), "level-two");
    EXPECT_EQ(AllocatorHub_LabelStats(kNamedRequestLabel).blocks, blocks + 1);

    // Released by the script while the job still holds it. The script holds
    // no request from then on: a second release, or a poll, is the
    // null-reference error and cannot free the request under its job.
    Call<void>("NamedRequest_Release", request);
    // Reading the request after its release is valid only because the job, still waiting at the
    // gate, holds the second reference.
    EXPECT_EQ(request->refCount.load(), 1);
    EXPECT_EQ(AllocatorHub_LabelStats(kNamedRequestLabel).blocks, blocks + 1);
    EXPECT_EQ(RaisedClass("NamedRequest_Release", request), "System.NullReferenceException");
    EXPECT_EQ(RaisedClass<uint8_t>("NamedRequest_IsDone", request), "System.NullReferenceException");
    EXPECT_EQ(request->refCount.load(), 1);
    // Calls the native release directly, past the entry point that raised above, to show that the
    // function itself also ignores a repeated release.
    NamedRequest_ReleaseByScript(request);
    EXPECT_EQ(request->refCount.load(), 1) << "the script's reference is dropped once";
    EXPECT_EQ(AllocatorHub_LabelStats(kNamedRequestLabel).blocks, blocks + 1);
    // From here the job may free the request at any moment, so the remaining checks read the block
    // count and never the request.
    g_gateOpen = true;
    WaitForBlocks(blocks);
    EXPECT_EQ(AllocatorHub_LabelStats(kNamedRequestLabel).blocks, blocks);
    // The job served the name once, although the script had already let go of the request.
    EXPECT_EQ(g_served.load(), 1);
}

TEST_F(NamedRequestCallsTest, AFinishedRequestAnswersItsResultUnderItsLock) {
    g_gateOpen = true;
    NamedRequest* request = Create(u"abc");
    for (int i = 0; i < 10000 && Call<uint8_t>("NamedRequest_IsDone", request) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(Call<uint8_t>("NamedRequest_IsDone", request), 1);
    // The resolver answers the length of the name, 3 for "abc".
    EXPECT_EQ(Call<int32_t>("NamedRequest_GetResult", request), 3);
    // By the time the request reports done, the job has dropped its reference and only the
    // script's is left.
    EXPECT_EQ(request->refCount.load(), 1);
    Call<void>("NamedRequest_Release", request);

    // An empty or missing name is an empty text.
    NamedRequest* unnamed = Call<NamedRequest*>("NamedRequest_Create", static_cast<const ScriptStringView*>(nullptr));
    for (int i = 0; i < 10000 && Call<uint8_t>("NamedRequest_IsDone", unnamed) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A null view reaches the resolver as a name of length 0, so the job still runs and the result
    // is 0.
    EXPECT_EQ(Call<int32_t>("NamedRequest_GetResult", unnamed), 0);
    Call<void>("NamedRequest_Release", unnamed);

    ScriptStringView text{};
    Call<void>("NamedRequest_GetText", &text);
    EXPECT_EQ(TakeText(&text), "named requests");
    const std::u16string passed(u"passed and dropped");
    const ScriptStringView passedView = View(passed);
    Call<void>("NamedRequest_PassString", &passedView);
}

TEST_F(NamedRequestCallsTest, LimitsArePositiveAndUnknownIdsAnswerZero) {
    RequestManager* manager = RequestManager_Get();
    const int32_t id = RequestManager_AddEntry(manager);
    // Anything below 1 is stored as 1: 0, -7 and INT_MIN all become 1, while 1, 5 and INT_MAX stay
    // as given.
    const struct {
        int32_t value;
        int32_t stored;
    } cases[] = {{5, 5}, {1, 1}, {0, 1}, {-7, 1}, {INT_MIN, 1}, {INT_MAX, INT_MAX}};
    for (const auto& c : cases) {
        Call<void>("RequestManager_SetLimit", &id, c.value);
        EXPECT_EQ(Call<int32_t>("RequestManager_GetLimit", &id), c.stored) << c.value;
    }
    // The ids lie below the valid one, just past it and far past it. A result of 0 is unambiguous,
    // since a stored limit is at least 1.
    for (const int32_t unknown : {0, -1, id + 1, INT_MAX}) {
        Call<void>("RequestManager_SetLimit", &unknown, 9);  // nothing to set
        EXPECT_EQ(Call<int32_t>("RequestManager_GetLimit", &unknown), 0) << unknown;
    }
    // The known entry still has the last value from the table, so none of the 9s landed on it.
    EXPECT_EQ(Call<int32_t>("RequestManager_GetLimit", &id), INT_MAX);
}

TEST_F(NamedRequestCallsTest, SubmissionsFromOtherThreadsWaitForTheUpdate) {
    // The main thread id is global to the process; it is saved here and restored at the end, so
    // that later tests see the old one.
    const uint64_t savedMainThread = MainThreadId.load();
    MainThread_Record();  // as the engine's own start-up does for its main thread
    RequestManager* manager = RequestManager_Get();
    int first = 0, second = 0;
    Call<void>("RequestManager_Submit", static_cast<void*>(&first));
    // A submission from the main thread is taken at once, without waiting for an update.
    ASSERT_EQ(manager->taken.count, 1u);
    EXPECT_EQ(manager->taken.data[0], &first);
    // Joining before the counts are read ensures that the submission is complete and that nothing
    // else touches the manager meanwhile.
    std::thread([&] { RequestManager_Submit(manager, &second); }).join();
    EXPECT_EQ(manager->taken.count, 1u);
    EXPECT_EQ(manager->pending.count, 1u);
    Call<void>("RequestManager_Update");
    EXPECT_EQ(manager->pending.count, 0u);
    ASSERT_EQ(manager->taken.count, 2u);
    // The update appends what was pending behind what was already taken, so the first submission
    // keeps position 0.
    EXPECT_EQ(manager->taken.data[1], &second);
    MainThreadId.store(savedMainThread);
}

TEST_F(NamedRequestCallsTest, CallsHandTheManagerTheFirstObjectAsAnEngineObject) {
    auto* object = new (MemoryLabel_Allocate(sizeof(EngineObject), alignof(EngineObject), 58, __FILE__, __LINE__))
        EngineObject(58);
    Object_RegisterNewInstance(object);
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, object);
    runtime->Keep(wrapper);
    ScriptObject* other = runtime->Keep(runtime->NewStringFromUtf8("other"));
    // A reference, not a copy: each call below overwrites the same record, so its fields have to
    // be checked before the next call is made.
    const RequestManagerCall& call = RequestManager_Get()->lastCall;

    Call<void>("RequestManager_Call1", 11, wrapper, 5);
    EXPECT_EQ(call.operation, 1);
    EXPECT_EQ(call.first, 11);
    // The wrapper goes in and the native object behind it arrives.
    EXPECT_EQ(call.object, object);
    EXPECT_EQ(call.value, 5);
    Call<void>("RequestManager_Call2", 12, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(call.operation, 2);
    // A null wrapper is passed on as a null object and raises nothing. The previous call left a
    // real object here, so the field was truly overwritten.
    EXPECT_EQ(call.object, nullptr);
    Call<void>("RequestManager_Call4", 14, wrapper, other, wrapper, true, false);
    EXPECT_EQ(call.operation, 4);
    EXPECT_EQ(call.objects[0], other);  // the further objects go as they are
    EXPECT_EQ(call.objects[1], wrapper);
    EXPECT_EQ(call.flags[0], 1);
    EXPECT_EQ(call.flags[1], 0);
    Call<void>("RequestManager_Call5", 15, wrapper, -3, other, other);
    EXPECT_EQ(call.value, -3);
    // The previous call left the wrapper in this place, so finding the other object proves a fresh
    // write.
    EXPECT_EQ(call.objects[1], other);
    Call<void>("RequestManager_Call6", 16, wrapper, 8, other, true);
    EXPECT_EQ(call.operation, 6);
    EXPECT_EQ(call.flags[0], 1);
    Call<void>("RequestManager_Call3", 13, wrapper, 2);
    EXPECT_EQ(call.operation, 3);
    EXPECT_EQ(call.first, 13);
    Object_Destroy(object);
}

TEST_F(NamedRequestCallsTest, ChannelsGetTheFormatCodeOfTheirKindOnce) {
    RequestManager* manager = RequestManager_Get();
    const int32_t id = RequestManager_AddEntry(manager);
    // Reads the newest channel, so it may be used only after at least one has been added.
    auto lastCode = [&] { return manager->channels.data[manager->channels.count - 1].code; };
    const struct {
        int32_t kind;
        uint32_t code;
    } cases[] = {{0, 7}, {1, 0x380}, {2, 0x10}};
    for (const auto& c : cases) {
        Call<void>("RequestManager_AddChannel", &id, static_cast<ScriptObject*>(nullptr), c.kind);
        EXPECT_EQ(lastCode(), c.code) << c.kind;
        // The entry notes each channel by its one-based position: kinds 0, 1 and 2, added in that
        // order, hold 1, 2 and 3.
        EXPECT_EQ(RequestManager_Entry(manager, id)->channels[c.kind], static_cast<int32_t>(manager->channels.count));
    }
    EXPECT_EQ(RequestManager_Entry(manager, id)->channelCount, 3);
    // A kind that has its channel keeps it.
    Call<void>("RequestManager_AddChannel", &id, static_cast<ScriptObject*>(nullptr), 1);
    EXPECT_EQ(manager->channels.count, 3u);
    {
        LogCapture log;
        Call<void>("RequestManager_AddChannel", &id, static_cast<ScriptObject*>(nullptr), 5);
        // Kind 5 has a slot but no format code of its own. It is registered all the same, with
        // code 0 and one warning, bringing the entry to four channels.
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].line, kRequestChannelKindLogLine);
        EXPECT_EQ(log.Entries()[0].kind, kLogKindValueWarning);
        EXPECT_EQ(lastCode(), 0u);
        EXPECT_EQ(RequestManager_Entry(manager, id)->channelCount, 4);
    }
    {
        LogCapture log;  // no slot for these: logged, nothing registered
        // Kinds below and above the slots are refused before anything is written: three calls give
        // three messages, and the channel count stays at 4.
        for (const int32_t kind : {-1, 8, INT_MAX}) Call<void>("RequestManager_AddChannel", &id, static_cast<ScriptObject*>(nullptr), kind);
        EXPECT_EQ(log.Count(), 3u);
        EXPECT_EQ(manager->channels.count, 4u);
    }
    const int32_t unknown = id + 1;
    // Kind 0 is valid, so the unknown id alone is the reason that nothing is added.
    Call<void>("RequestManager_AddChannel", &unknown, static_cast<ScriptObject*>(nullptr), 0);
    EXPECT_EQ(manager->channels.count, 4u);
}

}  // namespace
}  // namespace orrery
