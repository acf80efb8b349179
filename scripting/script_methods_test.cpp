/*
 * Runs script methods on a test runtime through the argument frame and checks the outcome:
 * arguments arrive, a thrown exception comes back through the caller's slot, and the frame's
 * report flag decides whether it is also logged. A separate case fills a frame to its last slot.
 */
#include "scripting/script_methods.h"

#include <gtest/gtest.h>

#include "scripting/runtime/script_runtime.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

class ScriptMethodInvoke : public ::testing::Test {
protected:
    ScriptMethodInvoke() {
        klass = runtime.DefineClass("Game", "Game", "CameraEvents", runtime.objectClass());
    }
    StandInRuntime runtime;
    ScriptClass* klass = nullptr;
    // Static because the echo lambda must stay captureless to convert to a plain callback pointer,
    // so it can't reach a fixture member.
    static inline int32_t received = 0;
};

TEST_F(ScriptMethodInvoke, PassesTheFrameAndReportsWhatTheMethodThrowsWhenAsked) {
    ScriptMethod* echo =
        runtime.AddMethod(klass, "Echo", [](ScriptObject*, void** arguments) -> ScriptObject* {
            received = *static_cast<int32_t*>(arguments[0]);
            return nullptr;
        });
    ScriptMethod* thrower = runtime.AddMethod(klass, "Throw", [](ScriptObject*, void**) -> ScriptObject* {
        StandInRuntime::Current()->Raise(
            StandInRuntime::Current()->NewException("System", "Exception", "boom"));
    });
    int32_t value = 41;
    ScriptArguments frame;
    ScriptArguments_Begin(&frame, echo);
    // Fatal on failure, since the echo method reads its first argument unconditionally.
    ASSERT_TRUE(ScriptArguments_Add(&frame, &value, kScriptArgumentInt32));
    ScriptObject* exception = nullptr;
    ScriptMethod_Invoke(echo, nullptr, &frame, &exception);
    EXPECT_EQ(received, 41);
    EXPECT_EQ(exception, nullptr);

    for (uint8_t report : {1, 0}) {
        SCOPED_TRACE(int(report));
        LogCapture log;
        ScriptArguments_Begin(&frame, thrower);
        frame.reportException = report;
        ScriptMethod_Invoke(thrower, nullptr, &frame, &exception);
        EXPECT_NE(exception, nullptr) << "the exception is handed back, not raised";
        EXPECT_EQ(log.Count(), report ? 1u : 0u);
        // Cleared so the second round can't pass on the exception left by the first.
        exception = nullptr;
    }
    EXPECT_EQ(ScriptMethod_Invoke(nullptr, nullptr, &frame, &exception), nullptr)
        << "a missing method runs nothing";
}

TEST(ScriptArgumentsFrame, HoldsAtMostItsSlots) {
    ScriptArguments frame;
    ScriptArguments_Begin(&frame, nullptr);
    // One value more than the slots, so the refused add still gets a valid address.
    int values[kScriptArgumentSlots + 1] = {};
    for (int i = 0; i < kScriptArgumentSlots; ++i) EXPECT_TRUE(ScriptArguments_Add(&frame, &values[i], 8));
    EXPECT_FALSE(ScriptArguments_Add(&frame, &values[kScriptArgumentSlots], 8));
    EXPECT_EQ(frame.count, kScriptArgumentSlots);
}

}  // namespace
}  // namespace orrery
