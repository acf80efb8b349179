#include "scripting/global_int_pair_setting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripting/runtime/script_runtime.h"
#include "services/memory/lazy_global.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

int g_computes = 0;
int g_applies = 0;
int g_callbacks = 0;
int g_handlerCalls = 0;
bool g_handlerThrows = false;
std::vector<std::string>* g_log = nullptr;
std::vector<std::string> g_order;

void CountingCompute(GlobalIntPairSetting* settings) {
    ++g_computes;
    settings->value = {640, 480};
}
void CountingApply(GlobalIntPairSetting*) {
    ++g_applies;
    g_order.push_back("apply");
}
void CountingCallback() {
    ++g_callbacks;
    g_order.push_back("callback");
}

ScriptObject* Handler(ScriptObject*, void**) {
    ++g_handlerCalls;
    g_order.push_back("handler");
    if (g_handlerThrows) {
        StandInRuntime* runtime = StandInRuntime::Current();
        runtime->Raise(runtime->NewException("System", "InvalidOperationException", "handler failed"));
    }
    return nullptr;
}

void CaptureLog(const LogRecord& record, void*) { g_log->push_back(record.message); }

class GlobalIntPairSettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        setting = GlobalIntPairSetting{};
        g_globalIntPairSetting = &setting;
        CallbackList_Add(&setting.changeCallbacks, &CountingCallback, nullptr, nullptr);
        g_computes = g_applies = g_callbacks = g_handlerCalls = 0;
        g_handlerThrows = false;
        g_order.clear();
        ScriptClass* klass = runtime.DefineClass("Orrery", "Orrery", "IntPairEvents", runtime.objectClass());
        g_intPairChangeEventMethod = runtime.AddMethod(klass, "RaiseChanged", &Handler);
        g_log = &log;
        previous = LogReport_SetHandler(&CaptureLog, nullptr);
    }
    void TearDown() override {
        LogReport_SetHandler(previous.handler, previous.user);
        LazyGlobal_RunTeardowns();
        g_intPairChangeEventMethod = nullptr;
    }
    StandInRuntime runtime;
    ScopedHooks<GlobalIntPairComputeHooks> compute{GlobalIntPairSetting_Compute, {&CountingCompute}};
    ScopedHooks<GlobalIntPairApplyHooks> apply{GlobalIntPairSetting_Apply, {&CountingApply}};
    GlobalIntPairSetting setting;
    std::vector<std::string> log;
    LogHandlerSlot previous{};
};

TEST_F(GlobalIntPairSettingTest, ComputedOnceOnFirstUse) {
    IntPair out{};
    GlobalIntPairSetting_Get(&out);
    GlobalIntPairSetting_Get(&out);
    EXPECT_EQ(g_computes, 1);
    EXPECT_EQ(out.first, 640);
    EXPECT_EQ(out.second, 480);
    EXPECT_EQ(setting.explicitlySet, 0);
}

TEST_F(GlobalIntPairSettingTest, WritingTheStoredPairOnlyMarksItSet) {
    const IntPair same{640, 480};
    GlobalIntPairSetting_Set(&same);  // first use computes, then compares
    EXPECT_EQ(g_computes, 1);
    EXPECT_EQ(setting.explicitlySet, 1);
    EXPECT_EQ(g_applies, 0);
    EXPECT_EQ(g_callbacks, 0);
    EXPECT_EQ(g_handlerCalls, 0);
    EXPECT_EQ(intPairChangeHandlerHolder, nullptr);
}

TEST_F(GlobalIntPairSettingTest, ChangeAppliesRunsCallbacksAndRaisesTheEvent) {
    const IntPair changed{640, 720};  // only the second integer differs
    GlobalIntPairSetting_Set(&changed);
    EXPECT_EQ(setting.value.second, 720);
    EXPECT_EQ((std::vector<std::string>{"apply", "callback", "handler"}), g_order);
    ScriptHandlerHolder* holder = intPairChangeHandlerHolder;
    ASSERT_NE(holder, nullptr);
    const IntPair again{1, 2};
    GlobalIntPairSetting_Set(&again);
    EXPECT_EQ(intPairChangeHandlerHolder, holder);  // created once
    EXPECT_EQ(g_handlerCalls, 2);
    EXPECT_TRUE(log.empty());
}

TEST_F(GlobalIntPairSettingTest, HandlerExceptionIsReportedAndSwallowed) {
    g_handlerThrows = true;
    const IntPair changed{1, 1};
    GlobalIntPairSetting_Set(&changed);  // does not raise
    EXPECT_EQ(setting.value.first, 1);
    EXPECT_EQ(g_callbacks, 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("handler failed"), std::string::npos);
    EXPECT_NE(log[0].find("context 0"), std::string::npos);
}

}  // namespace
}  // namespace orrery
