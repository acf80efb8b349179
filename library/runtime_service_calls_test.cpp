// Script text handed to the engine log as scripts call it on a started
// library: the record each entry point files, or none.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "bindings/objects/runtime_service_bindings.h"
#include "library/script_call_test_support.h"
#include "objects/app_globals.h"
#include "objects/engine_forwarding.h"
#include "scripting/runtime_service.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Calls the script-facing log, heap census and forwarding entry points by name and compares what
// they return with native state read directly. The census test takes the native list just before
// each managed call and matches the two element by element. The refusal test works by changing two
// globals, the service state and the service accessor, which outlive a single test. The state is
// therefore put back in teardown, and the accessor inside the test that clears it.
class RuntimeServiceCallsTest : public ScriptCallTest {
protected:
    // Laid out like one element of the array RuntimeService_GetAll returns, which is read through
    // this struct: the reference at offset 0, then the two 32-bit numbers, 16 bytes in all with
    // 8-byte pointers.
    struct Entry {
        ScriptObject* type;
        uint32_t count;
        uint32_t bytes;
    };
    // The state returns to ready before the base class shuts the library down, so a changed value
    // reaches neither the shutdown nor the next test.
    void TearDown() override {
        g_runtimeServiceState = kRuntimeServiceReady;
        ScriptCallTest::TearDown();
    }
    // A class of the test's own, with n live objects kept.
    ScriptClass* Probes(int n) {
        ScriptClass* klass = runtime->DefineClass("Orrery", "Orrery.Test", "CensusProbe", runtime->objectClass());
        // The one int64 field gives each probe at least 8 bytes of payload, which the size check
        // in the census test counts on.
        runtime->AddField(klass, "value", runtime->int64Class());
        for (int i = 0; i < n; ++i) runtime->Keep(runtime->NewObject(klass));
        return klass;
    }
    ScriptClass* Native(ScriptObject* type) {
        return static_cast<ScriptClass*>(g_scriptRuntime.ScriptRuntime_ObjectToNative(type));
    }
    void DefineEntryClass() {
        // Size 16 and alignment 8 match Entry, and the reference field is declared at offset 0,
        // where Entry reads it.
        ScriptClass* entry = runtime->DefineValueType("Orrery", "Orrery", "RuntimeServiceEntry", 16, 8);
        runtime->AddFieldAt(entry, "type", runtime->typeClass(), 0);
    }
};

TEST_F(RuntimeServiceCallsTest, ScriptTextIsFiledAsAnErrorOrAWarningOrDiscarded) {
    const struct {
        const char* entry;
        int32_t kind;
        int32_t line;
    } kCases[] = {{"ScriptLog_Error", kLogKindError, 85}, {"ScriptLog_Warning", kLogKindValueWarning, 90}};
    // The last character is one UTF-16 unit but two UTF-8 bytes, so the message check below also
    // covers the conversion.
    const std::u16string text = u"w \u00fc";
    const ScriptStringView view = View(text);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.entry);
        LogCapture log;
        Call<void>(c.entry, &view);
        ASSERT_EQ(log.Count(), 1u);
        const LogCapture::Entry entry = log.Entries()[0];
        EXPECT_EQ(entry.message, "w \xc3\xbc");
        EXPECT_EQ(entry.kind, c.kind);
        EXPECT_EQ(entry.line, c.line);
        EXPECT_EQ(entry.instanceId, -1);
    }
    // Both calls share this capture, so a count of one after the warning shows that the ignored
    // text left no record.
    LogCapture log;
    Call<void>("ScriptLog_Ignore", &view);
    const ScriptStringView empty{nullptr, 0};
    Call<void>("ScriptLog_Warning", &empty);  // a null text is filed empty
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "");
}

TEST_F(RuntimeServiceCallsTest, TheHeapCensusCountsLiveObjectsPerClass) {
    EXPECT_TRUE(Call<bool>("RuntimeService_IsReady"));
    ScriptClass* probe = Probes(3);
    ScriptObject* last = runtime->Keep(runtime->NewObject(probe));  // allocated last: the current entry
    (void)last;

    Entry current{};
    Call<void>("RuntimeService_GetCurrent", &current);
    ASSERT_NE(current.type, nullptr);
    EXPECT_EQ(Native(current.type), probe);
    EXPECT_EQ(current.count, 4u);
    // Three kept probes and the one allocated last make four objects of equal size, so a quarter
    // of the bytes is the size of one.
    const uint32_t each = current.bytes / 4;
    EXPECT_GE(each, 16u + 8u);

    // Each answer is the census as it stood when the call began (the
    // answers are managed arrays, which the next census counts too).
    DefineEntryClass();
    LabeledArray<RuntimeServiceEntry> expected;
    LabeledArray_Init(expected, 1);
    RuntimeService_List(RuntimeService_Get(), &expected);
    ScriptObject* counts = runtime->Keep(Call<ScriptObject*>("RuntimeService_GetEntries"));
    ASSERT_NE(counts, nullptr);
    ASSERT_EQ(static_cast<uint64_t>(ScriptArray_RawLength(counts)), expected.count);
    for (uint64_t i = 0; i < expected.count; ++i)
        EXPECT_EQ(reinterpret_cast<const int32_t*>(ScriptArray_Data(counts))[i], int32_t(expected.data[i].count));

    // The list is taken again because the counts array, now kept, is itself on the heap and would
    // make the first list out of date.
    RuntimeService_List(RuntimeService_Get(), &expected);
    ScriptObject* all = runtime->Keep(Call<ScriptObject*>("RuntimeService_GetAll"));
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(static_cast<uint64_t>(ScriptArray_RawLength(all)), expected.count);
    bool seen = false;
    for (uint64_t i = 0; i < expected.count; ++i) {
        const auto* entry = reinterpret_cast<const Entry*>(ScriptArray_Data(all)) + i;
        ASSERT_NE(entry->type, nullptr);
        EXPECT_EQ(Native(entry->type), expected.data[i].type);
        EXPECT_EQ(entry->count, expected.data[i].count);
        EXPECT_EQ(entry->bytes, expected.data[i].bytes);
        if (Native(entry->type) == probe) {
            seen = true;
            EXPECT_EQ(entry->count, 4u);
            EXPECT_EQ(entry->bytes, 4 * each);
        }
        // Neighbours may be equal but never descend, by namespace first and by name where the
        // namespaces tie.
        if (i > 0) {
            const ScriptClass* a = expected.data[i - 1].type;
            const ScriptClass* b = expected.data[i].type;
            EXPECT_LE(std::tie(a->nameSpace, a->name), std::tie(b->nameSpace, b->name));
        }
    }
    LabeledArray_Free(expected);
    EXPECT_TRUE(seen);

    // A reset collects what nothing holds.
    runtime->NewObject(probe);
    runtime->NewObject(probe);
    Call<void>("RuntimeService_Reset");
    runtime->Keep(runtime->NewObject(probe));
    Call<void>("RuntimeService_GetCurrent", &current);
    EXPECT_EQ(current.count, 5u);
    // Nothing is compared here; Call itself fails the test if the flush raises an error.
    Call<void>("RuntimeService_Flush");
}

TEST_F(RuntimeServiceCallsTest, AServiceThatIsMissingOrNotReadyIsRefused) {
    DefineEntryClass();
    const char* const kChecked[] = {"RuntimeService_GetEntries", "RuntimeService_Reset", "RuntimeService_GetAll",
                                    "RuntimeService_Flush"};
    g_runtimeServiceState = 2;  // starting
    EXPECT_FALSE(Call<bool>("RuntimeService_IsReady"));
    for (const char* entry : kChecked) EXPECT_EQ(Raised(entry), kRuntimeServiceNotReadyMessage) << entry;
    Entry current{};
    EXPECT_EQ(Raised("RuntimeService_GetCurrent", &current), kRuntimeServiceNotReadyMessage);
    g_runtimeServiceState = kRuntimeServiceShutDown;
    EXPECT_FALSE(Call<bool>("RuntimeService_IsReady"));

    // The state is ready again before the accessor is cleared, so the missing service is the only
    // ground for refusal and its own message must appear.
    g_runtimeServiceState = kRuntimeServiceReady;
    RuntimeService* (*accessor)() = g_runtimeServiceAccessor;
    g_runtimeServiceAccessor = nullptr;
    for (const char* entry : kChecked) EXPECT_EQ(Raised(entry), kRuntimeServiceMissingMessage) << entry;
    EXPECT_EQ(Raised("RuntimeService_GetCurrent", &current), kRuntimeServiceMissingMessage);
    g_runtimeServiceAccessor = accessor;
    // Both refused calls were given this entry, and neither wrote to it.
    EXPECT_EQ(current.type, nullptr);
}

// The hook below is a lambda without captures, so it can't reach a local and counts here instead.
// The test zeroes it first so that repeated runs agree.
int g_engineOperations = 0;

TEST_F(RuntimeServiceCallsTest, ForwardersReachTheEngineRoutines) {
    Call<void>("RuntimeService_Forward", uint64_t{7}, uint64_t{9});
    EXPECT_EQ(g_engineForwardLog.routine, kRuntimeServiceForwardRoutine);
    EXPECT_EQ(g_engineForwardLog.words[0], 7u);
    EXPECT_EQ(g_engineForwardLog.words[1], 9u);
    g_engineOperations = 0;
    ScopedHooks<AppRoutines> application(g_appRoutines);
    application.Edit().engineForward = [] { ++g_engineOperations; };
    Call<void>("EngineOperation_Invoke");
    EXPECT_EQ(g_engineOperations, 1);
}

}  // namespace
}  // namespace orrery
