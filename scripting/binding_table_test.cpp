#include "scripting/binding_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripting/runtime/script_runtime.h"
#include "scripting/script_runtime_api.h"

namespace orrery {
namespace {

void First() {}
void Second() {}
void Third() {}

const BindingEntry kTable[] = {
    Binding("Orrery.Probe::First", &First),
    Binding("Orrery.Probe::Second", &Second),
    Binding("Orrery.Probe::Third", &Third),
};

// Every call any hook or the runtime sees, in order.
std::vector<std::string>* g_calls = nullptr;
void HookA(const char* name, void* function) {
    g_calls->push_back(std::string("A ") + name + (function != nullptr ? "" : " null"));
}
void HookB(const char* name, void*) { g_calls->push_back(std::string("B ") + name); }
void RuntimeAdd(const char* name, void*) { g_calls->push_back(std::string("runtime ") + name); }

class BindingTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = g_scriptRuntime;
        g_scriptRuntime = ScriptRuntimeApi{};
        BindingHookList_Clear();
        BindingTable_ForgetRegistered();
        g_calls = &calls;
    }
    void TearDown() override {
        BindingHookList_Clear();
        BindingTable_ForgetRegistered();
        g_scriptRuntime = saved;
        g_calls = nullptr;
    }
    ScriptRuntimeApi saved{};
    std::vector<std::string> calls;
};

TEST_F(BindingTableTest, EachPairReachesEveryHookFirstToLastThenTheRuntime) {
    g_scriptRuntime.ScriptRuntime_RegisterInternalCall = &RuntimeAdd;
    BindingHookList_Append(&HookA);
    BindingHookList_Append(&HookB);
    BindingTable_Register(kTable);
    const std::vector<std::string> expected = {
        "A Orrery.Probe::First",  "B Orrery.Probe::First",  "runtime Orrery.Probe::First",
        "A Orrery.Probe::Second", "B Orrery.Probe::Second", "runtime Orrery.Probe::Second",
        "A Orrery.Probe::Third",  "B Orrery.Probe::Third",  "runtime Orrery.Probe::Third",
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(BindingTableTest, TablesRegisteredWithoutARuntimeReachItWhenItAttaches) {
    const BindingEntry other[] = {Binding("Orrery.Probe::Other", &First)};
    BindingHookList_Append(&HookB);
    BindingTable_Register(kTable);
    BindingTable_Register(other);
    BindingTable_Register(kTable);  // again: the hooks see it, the runtime gets it once
    EXPECT_EQ(calls.size(), 7u);
    EXPECT_EQ(BindingTable_RegisteredCount(), 2u);

    calls.clear();
    g_scriptRuntime.ScriptRuntime_RegisterInternalCall = &RuntimeAdd;
    BindingTable_AttachRuntime();
    const std::vector<std::string> expected = {"runtime Orrery.Probe::First", "runtime Orrery.Probe::Second",
                                               "runtime Orrery.Probe::Third", "runtime Orrery.Probe::Other"};
    EXPECT_EQ(calls, expected);
}

TEST_F(BindingTableTest, TheStandInRuntimeBindsEarlierTablesAsItStarts) {
    BindingTable_Register(kTable);
    g_scriptRuntime = saved;  // the stand-in fills and clears the table itself
    {
        StandInRuntime runtime;
        for (const BindingEntry& entry : kTable)
            EXPECT_EQ(runtime.FindInternalCall(entry.name), entry.function);
    }
    g_scriptRuntime = ScriptRuntimeApi{};
}

}  // namespace
}  // namespace orrery
