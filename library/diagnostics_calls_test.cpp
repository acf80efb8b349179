// Diagnostics and runtime-side entry points as scripts call them on a
// started library: messages and exceptions logged with their context (on
// the main thread only), empty results, named records, description texts,
// interface queries, keyed lookups and constants.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "bindings/scripting/diagnostics_bindings.h"
#include "library/script_call_test_support.h"
#include "scripting/script_diagnostics.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"
#include "services/jobs/main_thread.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class DiagnosticsCallsTest : public ScriptCallTest {};

TEST_F(DiagnosticsCallsTest, MessagesNameTheirContextOnlyOnTheMainThread) {
    ScriptObject* wrapper = runtime->Keep(NewEntity(u"context"));
    const EngineObject* context = ManagedToNativeObject(wrapper);
    // The test's thread plays the main thread for this test.
    const uint64_t savedMainThread = MainThreadId.load();
    MainThread_Record();
    const std::u16string text = u"hello";
    const ScriptStringView view = View(text);
    struct Case {
        int32_t type;
        uint32_t mode;
    };
    // All four modes share 0x804000, and the type adds at most one bit: 0x400 for type 0, 0x1000
    // for 1, 0x800 for 2 and nothing for 3.
    for (const Case& c : {Case{0, 0x804400}, Case{1, 0x805000}, Case{2, 0x804800}, Case{3, 0x804000}}) {
        // A new capture for each case keeps the count at one.
        LogCapture log;
        Call<void>("ScriptLog_Message", c.type, int32_t{9}, &view, wrapper);
        ASSERT_EQ(log.Count(), 1u);
        const LogCapture::Entry entry = log.Entries()[0];
        EXPECT_EQ(entry.message, "hello");
        EXPECT_EQ(entry.mode, c.mode) << c.type;
        EXPECT_EQ(entry.line, kScriptMessageLine);
        EXPECT_EQ(entry.instanceId, context->instanceId);
    }
    LogCapture log;
    using Message = void (*)(int32_t, int32_t, const ScriptStringView*, ScriptObject*);
    // The entry point is looked up on the test's thread, so the worker runs nothing but the call
    // itself.
    auto* message = reinterpret_cast<Message>(table->findEntryPoint("ScriptLog_Message"));
    ASSERT_NE(message, nullptr);
    // The worker borrows view and wrapper by reference, so it must be joined before they go.
    // Joining also ensures the message has been logged before it is counted.
    std::thread worker([&] { message(0, 0, &view, wrapper); });
    worker.join();
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].instanceId, 0) << "a worker never names its context";

    // A second capture begins here, so the worker's message above does not enter the count of one.
    LogCapture exceptions;
    ScriptObject* exception = runtime->Keep(ScriptRuntimeApi_ArgumentNullException("x"));
    Call<void>("ScriptLog_Exception", exception, wrapper);
    ASSERT_EQ(exceptions.Count(), 1u);
    EXPECT_EQ(exceptions.Entries()[0].instanceId, context->instanceId);
    EXPECT_TRUE(exceptions.Contains("ArgumentNullException"));
    MainThreadId.store(savedMainThread);
}

TEST_F(DiagnosticsCallsTest, ATextCallReachesTheRuntimeWithTheClassRecord) {
    const std::u16string text = u"caf\u00e9";
    const ScriptStringView view = View(text);
    ScriptObject* target = runtime->Keep(NewEntity(u"target"));
    g_scriptClassRecord.value = 100;
    // The text has four characters but five UTF-8 bytes, because the accented letter takes two.
    // The sum is therefore 3 from the number, 5 from the text's bytes and 100 from the class
    // record, 108 in all.
    EXPECT_EQ(Call<int32_t>("ScriptRuntime_CallWithText", target, int32_t{3}, &view), 3 + 5 + 100);
    EXPECT_EQ(runtime->lastCallText(), "caf\xc3\xa9");
    // The class record is global, so its value goes back to 0 for whatever runs next.
    g_scriptClassRecord.value = 0;
}

// The forwarder's engine routine is a host's: a started library has none and
// the call does nothing; one a host installs runs once per call.
TEST_F(DiagnosticsCallsTest, TheRuntimeForwarderRunsTheHostsRoutineOnlyWhenThereIsOne) {
    // The hook is a lambda without captures, so it can count only in a variable with static
    // storage.
    static int s_forwarded;
    s_forwarded = 0;
    s_forwarded = 0;
    // The hook table is there even when no host has filled it in, and that is what lets the first
    // call do nothing.
    ASSERT_TRUE(g_scriptRuntimeForward.Installed());
    Call<void>("ScriptRuntime_Forward");
    {
        ScopedHooks<ScriptRuntimeForwardHooks> host(g_scriptRuntimeForward);
        host.Edit().forward = [] { ++s_forwarded; };
        Call<void>("ScriptRuntime_Forward");
        Call<void>("ScriptRuntime_Forward");
    }
    // The host's hooks ended with the scope above, so this call must not count: of four calls, two
    // reach the routine.
    Call<void>("ScriptRuntime_Forward");
    EXPECT_EQ(s_forwarded, 2);
}

TEST_F(DiagnosticsCallsTest, EmptyResultsAndOutputs) {
    ScriptObject* strings = Call<ScriptObject*>("ScriptRuntime_EmptyStringArray");
    ASSERT_NE(strings, nullptr);
    // An empty result is a real array without elements, not null, so a script can loop over it
    // unchecked.
    EXPECT_EQ(StandInRuntime::ArrayCapacity(strings), 0u);

    // Both outputs start with something in them, or the clearing would not show.
    void* pointer = this;
    ScriptStringView text{u"x", 1};
    Call<void>("ScriptRuntime_ClearOutputs", uint64_t{7}, &pointer, &text);
    EXPECT_EQ(pointer, nullptr);
    EXPECT_EQ(text.data, nullptr);
    EXPECT_EQ(text.length, 0);

    ScriptStringView empty{};
    Call<void>("ScriptRuntime_EmptyText", uint64_t{0}, &empty);
    EXPECT_EQ(empty.length, 0);

    ScriptObject* none = Call<ScriptObject*>("ScriptRuntime_ErrorOrEmptyArray");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(StandInRuntime::ArrayCapacity(none), 0u);
    // One entry point has two answers: an empty array while no error is set, and an exception with
    // the error's text once one is. The error is set back to null so that later calls do not raise
    // it.
    g_scriptEngineError = "the engine refused";
    EXPECT_EQ(Raised("ScriptRuntime_ErrorOrEmptyArray"), "the engine refused");
    g_scriptEngineError = nullptr;
}

TEST_F(DiagnosticsCallsTest, NamedRecordsComeBackInOrderAndClearThePendingFlag) {
    // The class must match Element below: a pointer at 0, two 32-bit numbers at 8 and 12, and the
    // name reference at 16, which makes 24 bytes with alignment 8.
    ScriptClass* klass = runtime->DefineValueType("Orrery", "Orrery", kNamedRecordClass, 24, 8);
    runtime->AddFieldAt(klass, "name", runtime->stringClass(), 16);
    int marker = 0;
    NamedRecords_Add(&marker, 5, "first");
    NamedRecords_Add(nullptr, -1, "a second name long enough for the heap");
    ASSERT_EQ(g_namedRecordsPending, 1);
    ScriptObject* records = runtime->Keep(Call<ScriptObject*>("ScriptRuntime_NamedRecords"));
    // Clearing happens after the managed array has been made and before it is read, so the checks
    // also prove that the array keeps its own copies of the names.
    NamedRecords_Clear();
    EXPECT_EQ(g_namedRecordsPending, 0);
    ASSERT_EQ(StandInRuntime::ArrayCapacity(records), 2u);
    struct Element {
        void* pointer;
        int32_t value;
        int32_t reserved;
        ScriptObject* name;
    };
    EXPECT_EQ(StandInRuntime::Element<Element>(records, 0).pointer, &marker);
    EXPECT_EQ(StandInRuntime::Element<Element>(records, 0).value, 5);
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<Element>(records, 1).name),
              "a second name long enough for the heap");
}

// Each query answers a number of its own, so an entry point bound to the wrong virtual method
// shows at once. The flag starts at 9, a value that neither true nor false would leave behind.
class TestInterface : public ScriptInterfaceObject {
public:
    void QueryA(int64_t* r) override { *r = 1; }
    void QueryB(int64_t* r) override { *r = 2; }
    void QueryC(int64_t* r) override { *r = 3; }
    void QueryD(int64_t* r) override { *r = 4; }
    void QueryE(int64_t* r) override { *r = 5; }
    void QueryF(int64_t* r) override { *r = -6; }
    void InvokeWithObject(ScriptObject* object, uint8_t flag, ScriptError* error) override {
        seen = object;
        seenFlag = flag;
        // A refusal is written into the error record and not thrown here; the entry point turns it
        // into a script exception. The arguments are noted first, even when the call then fails.
        if (fail) Script_MakeExceptionFromMessage(error, "refused");
    }
    ScriptObject* seen = nullptr;
    uint8_t seenFlag = 9;
    bool fail = false;
};

TEST_F(DiagnosticsCallsTest, DescriptionsInterfacesAndLookups) {
    // The second text is null, and its getter must clear the output, which is why absent starts
    // with a letter in it.
    NativeDescriptionRecord record{"first", nullptr, "third \xc3\xa9", 42};
    for (const auto& [name, expected] : {std::pair{"Description_GetTextA", "first"}, std::pair{"Description_GetTextC",
                                                                                             "third \xc3\xa9"}}) {
        ScriptStringView out{};
        Call<void>(name, &record, &out);
        EXPECT_EQ(TakeText(&out), expected);
    }
    ScriptStringView absent{u"x", 1};
    Call<void>("Description_GetTextB", &record, &absent);
    EXPECT_EQ(absent.data, nullptr);
    EXPECT_EQ(absent.length, 0);
    EXPECT_EQ(Call<int32_t>("Description_GetValue", &record), 42);

    TestInterface object;
    const char* queries[] = {"Interface_QueryA", "Interface_QueryB", "Interface_QueryC",
                             "Interface_QueryD", "Interface_QueryE", "Interface_QueryF"};
    const int64_t answers[] = {1, 2, 3, 4, 5, -6};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Call<int64_t>(queries[i], &object), answers[i]) << queries[i];
    ScriptObject* managed = runtime->Keep(NewEntity(u"managed"));
    Call<void>("Interface_InvokeWithObject", &object, managed, uint8_t{4});
    EXPECT_EQ(object.seen, managed);
    // The byte 4 arrives as 1, because the flag is normalised on the way.
    EXPECT_EQ(object.seenFlag, 1);
    object.fail = true;
    EXPECT_EQ(Raised("Interface_InvokeWithObject", &object, managed, uint8_t{0}), "refused");

    ObjectLookupRecord lookup;
    EngineObject* found = ManagedToNativeObject(managed);
    lookup.objects.FindOrInsert(77u, found);
    uint32_t key = 77, missing = 78;
    // A key that is present gives back the same wrapper the object already has, and an absent key
    // gives null without raising.
    EXPECT_EQ(Call<ScriptObject*>("Lookup_ObjectByKey", &lookup, &key), managed);
    EXPECT_EQ(Call<ScriptObject*>("Lookup_ObjectByKey", &lookup, &missing), nullptr);

    float vector[4] = {};
    Call<void>("Constant_OneVector4", vector);
    for (float v : vector) EXPECT_EQ(v, 1.0f);
    float matrix[16] = {};
    Call<void>("Constant_Matrix", matrix);
    EXPECT_EQ(matrix[0], 1.0f);
    EXPECT_EQ(matrix[1], 0.0f);
    EXPECT_EQ(matrix[15], 1.0f);
    EXPECT_EQ(Call<float>("Constant_ZeroFloat"), 0.0f);
}

}  // namespace
}  // namespace orrery
