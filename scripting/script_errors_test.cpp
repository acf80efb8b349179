#include "scripting/script_errors.h"

#include <gtest/gtest.h>

#include "services/jobs/thread_job_word.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

// The first and last strings appear in the expected texts below: "Argument 'target' must be a
// Object, not a String".
const ScriptArgDescriptor kTargetArgument = {"target", "Orrery", "Orrery", "Object"};

// An entry point in the shape the binding layer gives them: check, build the
// error, raise.
int32_t CheckedEntryPoint(ScriptObject* target, int32_t count) {
    // Starts zeroed so that a call in which no check fails reads as not pending at the end.
    ScriptError error{};
    // The check gives false for a good target, as the -3 case shows, so the count is looked at
    // after the target has passed and the target's error is not overwritten.
    if (!Script_CheckElement(&target, &error, &kTargetArgument) && count < 0) {
        ScriptError built{};
        // The builder returns the error it filled, which lets its result be the source of the
        // assignment.
        ScriptRefPair_Assign(
            &error, Script_MakeArgumentError(&built, "'%s' must not be negative, got %d", "count", count));
    }
    // Raising waits until the checks are done; with 21 nothing is pending and the call returns 42.
    if (ScriptError_IsPending(error)) FatalError(&error);
    return count * 2;
}

class ScriptErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptRuntimeApi_RegisterInternalCall("Orrery.Test::Checked",
                                              reinterpret_cast<void*>(&CheckedEntryPoint));
    }
    // Built anew for each test, before SetUp registers into it.
    StandInRuntime runtime;
};

TEST_F(ScriptErrorTest, RaisedErrorsReachTheManagedCallerWithTheirText) {
    ScriptObject* wrapper = runtime.Keep(runtime.NewObject(runtime.engineObjectClass()));
    auto ok = runtime.CallInternal<int32_t>("Orrery.Test::Checked", wrapper, int32_t{21});
    EXPECT_EQ(ok.exception, nullptr);
    EXPECT_EQ(ok.value, 42);

    struct Case {
        ScriptObject* target;
        int32_t count;
        const char* exceptionClass;
        const char* message;
    };
    // A real managed object of another class gets past the null check and fails on its class.
    ScriptObject* wrongClass = runtime.Keep(runtime.NewString(u"not a wrapper"));
    const Case cases[] = {
        {wrapper, -3, "System.ArgumentException", "'count' must not be negative, got -3"},
        {nullptr, 1, "System.NullReferenceException",
         "Object reference not set to an instance of an object (argument 'target')"},
        {wrongClass, 1, "System.ArgumentException", "Argument 'target' must be a Object, not a String"},
    };
    for (const Case& c : cases) {
        auto raised = runtime.CallInternal<int32_t>("Orrery.Test::Checked", c.target, c.count);
        // Stops the test here on a missing exception, since the next lines read through the
        // pointer.
        ASSERT_NE(raised.exception, nullptr) << c.message;
        EXPECT_EQ(StandInRuntime::ClassName(raised.exception->klass), c.exceptionClass);
        EXPECT_EQ(StandInRuntime::ExceptionMessage(raised.exception), c.message);
    }
    // Asked after the loop, so it covers the reference stores of all three raises.
    EXPECT_TRUE(runtime.UnbarrieredReferenceSlots().empty());
}

TEST_F(ScriptErrorTest, BuildersFillBothWordsAndFindClassAnswersBySlot) {
    ScriptError error{};
    Script_MakeExceptionFromMessage(&error, "plain");
    EXPECT_TRUE(ScriptError_IsPending(error));
    EXPECT_EQ(StandInRuntime::ClassName(error.exception->klass), "System.Exception");
    // A managed exception sits in the first word alone; the second stays 0.
    EXPECT_EQ(error.detail, 0u);
    ScriptError copy{};
    ScriptRefPair_Assign(&copy, &error);
    EXPECT_EQ(copy.exception, error.exception);
    ASSERT_FALSE(runtime.BarrierLog().empty());
    // The last logged slot is the destination's, which shows that the pair assignment stores the
    // reference through the barrier.
    EXPECT_EQ(runtime.BarrierLog().back().slot, &copy.exception);

    ScriptClass* found = nullptr;
    // The return value is the address of the out slot, not the class found.
    EXPECT_EQ(Script_FindClass(&found, "mscorlib", "System", "String"), &found);
    EXPECT_EQ(found, runtime.stringClass());
    // Reuses the slot that still holds the string class, so a failed lookup has to overwrite it
    // with null to pass.
    Script_FindClass(&found, "mscorlib", "System", "Nope");
    EXPECT_EQ(found, nullptr);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// An entry point that builds an argument-null error the way job-thread entry
// points do and raises it at its end.
void RaiseArgumentNull() {
    // Holds whichever form the thread's word selects; FatalError accepts both.
    ScriptError error{};
    Script_MakeArgumentNullError(&error, "The block address is null.");
    FatalError(&error);
}

class ThreadWordErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptRuntimeApi_RegisterInternalCall("Orrery.Test::RaiseArgumentNull",
                                              reinterpret_cast<void*>(&RaiseArgumentNull));
    }
    // Runs even when an assertion ends the test early. A bit left set would send later tests on
    // this thread down the native record path.
    void TearDown() override { ThreadJobWord() &= ~kThreadScriptNoManagedObjects; }
    StandInRuntime runtime;
};

TEST_F(ThreadWordErrorTest, JobThreadsCarryANativeRecordThatFatalErrorTurnsIntoTheNamedException) {
    // Must be set before the builders run, because they choose the error's form from it.
    ThreadJobWord() |= kThreadScriptNoManagedObjects;
    struct Case {
        const char* what;
        ScriptError* (*build)(ScriptError*);
        const char* kind;
    };
    const Case cases[] = {
        {"argument null", [](ScriptError* e) { return Script_MakeArgumentNullError(e, "m"); },
         "System.ArgumentNullException"},
        {"index", [](ScriptError* e) { return Script_MakeIndexOutOfRangeError(e, "m", 4, 3); },
         "System.IndexOutOfRangeException"},
        {"unavailable", [](ScriptError* e) { return Script_MakeUnavailableError(e, "m"); },
         "System.NotSupportedException"},
        {"argument", [](ScriptError* e) { return Script_MakeArgumentError(e, "m"); },
         "System.ArgumentException"},
    };
    for (const Case& c : cases) {
        ScriptError error{};
        // Taken before the build, so that equality afterwards means no barrier entry was added.
        const size_t barriers = runtime.BarrierLog().size();
        c.build(&error);
        EXPECT_EQ(error.exception, nullptr) << c.what;
        const NativeErrorRecord* record = ScriptError_NativeRecord(error);
        ASSERT_NE(record, nullptr) << c.what;
        EXPECT_EQ(record->message.label, kNativeErrorRecordLabel);
        EXPECT_EQ(record->errorKind.label, kNativeErrorRecordLabel);
        // With no managed object made, the class of the later exception travels as text.
        EXPECT_STREQ(ShortString_CStr(record->errorKind), c.kind);
        EXPECT_EQ(runtime.BarrierLog().size(), barriers) << c.what << ": no managed store on a job thread";
        // Each round builds its own record and must release it; the release also puts the word
        // back to 0.
        ScriptError_ReleaseNative(&error);
        EXPECT_EQ(error.detail, 0u);
    }

    // The bit is still set, so the entry point builds a native record, yet the caller receives a
    // managed exception of the named class with the same text.
    auto raised = runtime.CallInternal<void>("Orrery.Test::RaiseArgumentNull");
    ASSERT_NE(raised.exception, nullptr);
    EXPECT_EQ(StandInRuntime::ClassName(raised.exception->klass), "System.ArgumentNullException");
    EXPECT_EQ(StandInRuntime::ExceptionMessage(raised.exception), "The block address is null.");
}

// Nothing sets the bit here, so the builder that left a record above fills the exception word
// directly.
TEST_F(ThreadWordErrorTest, OtherThreadsMakeTheManagedExceptionAtOnce) {
    ScriptError error{};
    Script_MakeArgumentNullError(&error, "m");
    ASSERT_NE(error.exception, nullptr);
    EXPECT_EQ(error.detail, 0u);
    EXPECT_EQ(StandInRuntime::ClassName(error.exception->klass), "System.ArgumentNullException");
    // Builds over the earlier exception in the same slot; the index and bound are appended to the
    // text as "(index 5, bound 2)".
    Script_MakeIndexOutOfRangeError(&error, "Index out of range", 5, 2);
    EXPECT_EQ(StandInRuntime::ExceptionMessage(error.exception), "Index out of range (index 5, bound 2)");
}

}  // namespace
}  // namespace orrery
