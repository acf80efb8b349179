// Routines the started library calls by itself, on its own paths: each case
// reaches its routine only through entry points and frames, with nothing
// installed by hand, and fails when the library stops calling it.
#include <gtest/gtest.h>

#include "library/script_call_test_support.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/script_methods.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

using StartedLibraryRoutinesTest = ScriptCallTest;

int g_probeChanges = 0;

// The managed side's probe-change handler hears every change a script
// announces; one that throws is reported and the call returns.
TEST_F(StartedLibraryRoutinesTest, AProbeChangeReachesTheManagedHandler) {
    ScriptClass* events = runtime->DefineClass("Orrery", "Game", "ProbeEvents", runtime->objectClass());
    ScriptMethod*& handler = ScriptMethods_Get()->methods[kScriptMethodProbeEvent];
    handler = runtime->AddMethod(events, "OnProbesChanged", [](ScriptObject*, void**) -> ScriptObject* {
        ++g_probeChanges;
        return nullptr;
    });
    g_probeChanges = 0;
    Call<void>("ShapeContext_RaiseChanged");
    Call<void>("ShapeContext_RaiseChanged");
    EXPECT_EQ(g_probeChanges, 2);

    handler = runtime->AddMethod(events, "Throwing", [](ScriptObject*, void**) -> ScriptObject* {
        StandInRuntime::Current()->Raise(StandInRuntime::Current()->NewException("System", "Exception", "probe"));
    });
    {
        LogCapture log;
        Call<void>("ShapeContext_RaiseChanged");
        EXPECT_EQ(log.Count(), 1u);
    }
    handler = nullptr;
}

}  // namespace
}  // namespace orrery
