// The job entry points as scripts call them on a started library: handles
// combined and joined, jobs scheduled through the five forms, the thread's
// job word, and the job system's settings and counters.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "audio/sample_provider.h"
#include "core/threading/job_settings.h"
#include "library/script_call_test_support.h"
#include "scripting/script_jobs.h"
#include "services/jobs/job_queue.h"
#include "services/jobs/thread_job_word.h"

namespace orrery {
namespace {

class JobCallsTest : public ScriptCallTest {
protected:
    uint32_t Joins() { return Call<uint32_t>("JobQueue_GetCounterC"); }
    JobHandle Wait(JobHandle handle) {
        JobFence_Wait(JobSystem_Global(), handle, 1);
        return handle;
    }
};

TEST_F(JobCallsTest, HandlesOfOneGroupCombineToTheFirstWithoutAJoin) {
    // One job the queue made, named at three versions.
    const JobFence pending = JobFence_CreatePending();
    void* group = pending.job;
    const JobHandle a{group, 1, 0}, b{group, 2, 0}, c{group, 3, 0};
    const JobHandle none{};
    const uint32_t joins = Joins();
    JobHandle out{};
    Call<void>("JobHandle_Combine3", &a, &b, &c, &out);
    EXPECT_EQ(out.job, group);
    EXPECT_EQ(out.id, 1u);
    Call<void>("JobHandle_Combine2", &none, &b, &out);
    EXPECT_EQ(out.id, 2u);
    Call<void>("JobHandle_Combine2", &c, &none, &out);
    EXPECT_EQ(out.id, 3u);
    const JobHandle array[] = {b, a, c};
    Call<void>("JobHandle_CombineArray", array, int32_t{3}, &out);
    EXPECT_EQ(out.id, 2u);
    Call<void>("JobHandle_CombineArray", array, int32_t{1}, &out);
    EXPECT_EQ(out.id, 2u);
    EXPECT_EQ(Joins(), joins) << "no handle above needed the scheduler";

    for (int32_t count : {0, -1, INT32_MIN}) {
        out = a;
        Call<void>("JobHandle_CombineArray", array, count, &out);
        EXPECT_EQ(out.job, nullptr) << count;
        EXPECT_EQ(out.id, 0u) << count;
    }
    EXPECT_EQ(RaisedClass("JobHandle_CombineArray", static_cast<const JobHandle*>(nullptr), int32_t{2}, &out),
              "System.ArgumentNullException");
    JobFence_Signal(pending);
}


TEST_F(JobCallsTest, HandlesOfDifferentJobsJoinIntoOneThatWaitsForAll) {
    const JobHandle first = JobFence_CreatePending();
    const JobHandle second = JobFence_CreatePending();
    const uint32_t joins = Joins();
    JobHandle joined{};
    Call<void>("JobHandle_Combine2", &first, &second, &joined);
    EXPECT_EQ(Joins(), joins + 1);
    ASSERT_NE(joined.job, nullptr);
    EXPECT_FALSE(JobFence_IsComplete(joined));
    JobFence_Signal(first);
    EXPECT_FALSE(JobFence_IsComplete(joined));
    JobFence_Signal(second);
    EXPECT_TRUE(JobFence_IsComplete(joined));
}

// A job body that records which items ran, with which value and on which
// kind of thread.
struct ItemLog {
    std::atomic<int32_t> items[16] = {};
    std::atomic<uint64_t> value{0};
    std::atomic<int32_t> runs{0};
    std::atomic<int32_t> onJobThreads{0};
};
void LogItems(void* data, uint64_t value, int32_t begin, int32_t end) {
    auto* log = static_cast<ItemLog*>(data);
    for (int32_t i = begin; i < end; ++i) log->items[i].fetch_add(1);
    log->value = value;
    log->runs.fetch_add(1);
    if (ThreadJobWord_IsJobThread()) log->onJobThreads.fetch_add(1);
}

TEST_F(JobCallsTest, EachFormRunsItsItemsOnJobThreads) {
    struct Form {
        const char* name;
        int32_t items;
        int32_t runs;
        uint64_t value;
    };
    const Form forms[] = {
        {"JobSchedule_Form1", 1, 1, 0},  {"JobSchedule_Form2", 10, 4, 0}, {"JobSchedule_Form3", 5, 5, 77},
        {"JobSchedule_Form4", 1, 1, 78}, {"JobSchedule_Form5", 6, 1, 79},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        ItemLog log;
        JobScheduleParameters parameters{LogItems, &log, {}, 0};
        const auto word = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&parameters));
        JobHandle out{};
        const std::string_view name = form.name;
        if (name == "JobSchedule_Form1") Call<void>(form.name, word, &out);
        if (name == "JobSchedule_Form2") Call<void>(form.name, word, int32_t{10}, int32_t{3}, &out);
        if (name == "JobSchedule_Form3") Call<void>(form.name, word, int32_t{5}, uint64_t{77}, uint64_t{0}, &out);
        if (name == "JobSchedule_Form4") Call<void>(form.name, word, uint64_t{78}, &out);
        if (name == "JobSchedule_Form5") Call<void>(form.name, word, uint64_t{79}, int32_t{6}, &out);
        ASSERT_NE(out.job, nullptr);
        Wait(out);
        for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(log.items[i].load(), i < form.items ? 1 : 0) << i;
        EXPECT_EQ(log.runs.load(), form.runs);
        EXPECT_EQ(log.value.load(), form.value);
        EXPECT_EQ(log.onJobThreads.load(), form.runs);
    }
}

TEST_F(JobCallsTest, AJobWaitsForItsDependency) {
    ItemLog log;
    const JobHandle gate = JobFence_CreatePending();
    JobScheduleParameters parameters{LogItems, &log, gate, 0};
    JobHandle out{};
    Call<void>("JobSchedule_Form1", static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&parameters)), &out);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(log.runs.load(), 0);
    JobFence_Signal(gate);
    Wait(out);
    EXPECT_EQ(log.runs.load(), 1);
}

TEST_F(JobCallsTest, ARefusedScheduleWritesItsHandleThenRaises) {
    JobScheduleParameters noBody{nullptr, nullptr, {}, 0};
    const auto word = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&noBody));
    int group = 0;
    JobHandle out{&group, 9, 0};
    EXPECT_EQ(RaisedClass("JobSchedule_Form1", word, &out), "System.ArgumentException");
    EXPECT_EQ(out.job, nullptr);
    EXPECT_EQ(out.id, 0u);
    out = {&group, 9, 0};
    EXPECT_EQ(RaisedClass("JobSchedule_Form4", uint64_t{0}, uint64_t{1}, &out), "System.ArgumentNullException");
    EXPECT_EQ(out.job, nullptr);

    ItemLog log;
    JobScheduleParameters parameters{LogItems, &log, {}, 0};
    const auto good = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&parameters));
    EXPECT_EQ(RaisedClass("JobSchedule_Form2", good, int32_t{4}, int32_t{0}, &out), "System.ArgumentException");
    EXPECT_EQ(RaisedClass("JobSchedule_Form5", good, uint64_t{0}, int32_t{-1}, &out), "System.ArgumentException");
    JobSystem_WaitIdle(JobSystem_Global());
    EXPECT_EQ(log.runs.load(), 0);
}

TEST_F(JobCallsTest, TheJobWordReportsOnlyItsScriptBits) {
    struct Case {
        uint32_t word;
        uint32_t reported;
        bool jobThread;
    };
    const Case cases[] = {
        {0x80000001u | (1u << 27), 0x80000001u, false},
        {0x7FFFFFFFu, 0x03FFFFFFu, true},
        {1u << 29, 0, true},
        {1u << 30, 0, true},
        {0, 0, false},
    };
    const uint32_t saved = ThreadJobWord();
    for (const Case& c : cases) {
        ThreadJobWord() = c.word;
        EXPECT_EQ(Call<uint32_t>("ThreadJobWord_Get"), c.reported) << std::hex << c.word;
        EXPECT_EQ(Call<bool>("ThreadJobWord_IsJobThread"), c.jobThread) << std::hex << c.word;
    }
    ThreadJobWord() = saved;

    // The pool's workers carry the job bit.
    struct Seen {
        std::atomic<uint32_t> word{0};
    } seen;
    JobHandle done = JobQueue_Schedule(
        JobSystem_Global(), {[](void* data) { static_cast<Seen*>(data)->word = ThreadJobWord(); }}, &seen, nullptr);
    Wait(done);
    EXPECT_NE(seen.word.load() & kThreadScriptNoManagedObjects, 0u);
}

// A thread of the job pool may not make managed objects, so its errors are
// built as native records; the script still sees the exception, class and
// message, that the main thread raises for the same call.
TEST_F(JobCallsTest, AnErrorOnAJobThreadIsTheExceptionTheMainThreadRaises) {
    ScriptObject* entity = runtime->Keep(NewEntity(u"e"));
    ScriptObject* transform = runtime->Keep(Call<ScriptObject*>("GameEntity_GetTransform", entity));
    const struct {
        const char* what;
        std::function<std::string()> raise;  // class and message
    } kCases[] = {
        {"out of range",
         [&] {
             return RaisedClass<ScriptObject*>("Transform_GetChild", transform, int32_t{3}) + ": " +
                    Raised("Transform_GetChild", transform, int32_t{3});
         }},
        {"null target",
         [&] {
             ScriptObject* none = nullptr;
             return RaisedClass<ScriptObject*>("Transform_GetChild", none, int32_t{0}) + ": " +
                    Raised("Transform_GetChild", none, int32_t{0});
         }},
        {"out of memory",
         [&] {
             // A ring the allocator refuses: the record is the label's first request, the ring the second.
             std::string kind, message;
             {
                 ScopedAllocationRefusal refusal(kSampleProviderLabel, 2);
                 kind = RaisedClass<uint32_t>("SampleProvider_Create", uint16_t{2}, uint32_t{48000}, uint32_t{4});
             }
             {
                 ScopedAllocationRefusal refusal(kSampleProviderLabel, 2);
                 message = Raised("SampleProvider_Create", uint16_t{2}, uint32_t{48000}, uint32_t{4});
             }
             return kind + ": " + message;
         }},
        {"argument null",
         [&] {
             JobHandle out{};
             return RaisedClass("JobSchedule_Form4", uint64_t{0}, uint64_t{1}, &out) + ": " +
                    Raised("JobSchedule_Form4", uint64_t{0}, uint64_t{1}, &out);
         }},
    };
    const uint32_t saved = ThreadJobWord();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ThreadJobWord() = saved & ~kThreadScriptNoManagedObjects;
        const std::string onMain = c.raise();
        EXPECT_NE(onMain.find("Exception"), std::string::npos) << onMain;
        ThreadJobWord() = saved | kThreadScriptNoManagedObjects;
        const std::string onJob = c.raise();
        ThreadJobWord() = saved;
        EXPECT_EQ(onJob, onMain);
    }
}

TEST_F(JobCallsTest, SettingsFlagsAndCountsReachTheJobSystem) {
    const JobSettings saved = g_jobSettings;
    g_jobSettings.firstFlag = 1;
    EXPECT_EQ(Call<uint8_t>("JobSettings_GetFirstFlag"), 1);
    Call<void>("JobSettings_SetSecondFlag", uint8_t{2});
    EXPECT_EQ(g_jobSettings.secondFlag, 1);
    EXPECT_EQ(Call<uint8_t>("JobSettings_GetSecondFlag"), 1);
    Call<void>("JobSettings_SetSecondFlag", uint8_t{0});
    EXPECT_EQ(Call<uint8_t>("JobSettings_GetSecondFlag"), 0);

    JobSystem* pool = JobSystem_Global();
    const uint32_t workers = JobSystem_WorkerCount(pool);
    Call<void>("JobSystem_ApplyCount", int32_t{2});
    EXPECT_EQ(JobSystem_WorkerCount(pool), 2u);
    g_jobSettings.configuredCount = 3;
    Call<void>("JobSystem_ApplyConfiguredCount");
    EXPECT_EQ(JobSystem_WorkerCount(pool), 3u);
    // Jobs still run on the resized pool, and its counters saw them.
    const uint32_t queued = Call<uint32_t>("JobQueue_GetCounterA");
    ItemLog log;
    JobScheduleParameters parameters{LogItems, &log, {}, 0};
    JobHandle out{};
    Call<void>("JobSchedule_Form3", static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&parameters)), int32_t{8},
               uint64_t{1}, uint64_t{0}, &out);
    Wait(out);
    Call<void>("JobSystem_RunArgumentlessOperation");
    EXPECT_EQ(log.runs.load(), 8);
    EXPECT_GE(Call<uint32_t>("JobQueue_GetCounterA"), queued + 8);

    Call<void>("JobSystem_ApplyCount", static_cast<int32_t>(workers));
    EXPECT_EQ(JobSystem_WorkerCount(pool), workers);
    g_jobSettings = saved;
}

TEST_F(JobCallsTest, TypeRecordsHoldTheirTypesClassesAndStubsAnswerNothing) {
    ScriptObject* type = Type("GameEntity");
    ASSERT_NE(type, nullptr);
    const uint64_t word = Call<uint64_t>("JobTypeInfo_Create", type, static_cast<ScriptObject*>(nullptr), type,
                                         static_cast<ScriptObject*>(nullptr), static_cast<ScriptObject*>(nullptr));
    const auto* info = reinterpret_cast<const JobTypeInfo*>(static_cast<uintptr_t>(word));
    ASSERT_NE(info, nullptr);
    EXPECT_NE(info->jobClass, nullptr);
    EXPECT_EQ(info->secondClass, nullptr);
    EXPECT_NE(info->references[0], 0u);
    EXPECT_EQ(info->references[1], 0u);

    EXPECT_FALSE(Call<bool>("JobSystem_ConstantFalse"));
    EXPECT_EQ(Call<int32_t>("JobSystem_ConstantZero"), 0);
    Call<void>("NoOpCallback");
}

// Handles and parameter records are the script's values: a handle naming no
// job the queue made, and a body address that is no code, are each the
// argument error before anything is waited on, joined or scheduled.
TEST_F(JobCallsTest, HandlesAndBodiesNoQueueMadeAreRefused) {
    const JobHandle forged{reinterpret_cast<void*>(uintptr_t{0xDEADBEEF}), 1, 0};
    const JobHandle allOnes{reinterpret_cast<void*>(~uintptr_t{0}), ~0u, ~0u};
    const JobHandle none{};
    ItemLog log;
    for (const JobHandle* bad : {&forged, &allOnes}) {
        JobHandle out{};
        EXPECT_EQ(RaisedClass("JobHandle_Combine2", &none, bad, &out), "System.ArgumentException");
        EXPECT_EQ(RaisedClass("JobHandle_Combine3", bad, &none, &none, &out), "System.ArgumentException");
        const JobHandle array[] = {none, *bad};
        EXPECT_EQ(RaisedClass("JobHandle_CombineArray", array, int32_t{2}, &out), "System.ArgumentException");
        JobScheduleParameters dependent{LogItems, &log, *bad, 0};
        EXPECT_EQ(RaisedClass("JobSchedule_Form1", &dependent, &out), "System.ArgumentException");
        EXPECT_EQ(out.job, nullptr);
    }
    const uint64_t data[8] = {};
    JobScheduleParameters noCode{reinterpret_cast<ScriptJobExecute>(const_cast<uint64_t*>(data)), &log, {}, 0};
    JobHandle out{};
    EXPECT_EQ(RaisedClass("JobSchedule_Form4", &noCode, uint64_t{1}, &out), "System.ArgumentException");
    JobSystem_WaitIdle(JobSystem_Global());
    EXPECT_EQ(log.runs.load(), 0);
}

}  // namespace
}  // namespace orrery
