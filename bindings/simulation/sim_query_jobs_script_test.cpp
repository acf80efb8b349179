#include "bindings/simulation/sim_query_jobs_script.h"

#include <gtest/gtest.h>

#include "scripting/runtime/script_runtime.h"
#include "simulation/sim_query_jobs.h"

namespace orrery {
namespace {

int32_t g_seenA7 = 0;
ScriptObject* g_failure = nullptr;

class SimQueryJobsScriptTest : public ::testing::Test {
protected:
    ScopedHooks<SimQueryJobServices> jobServices{g_simQueryJobServices, SimQueryJobServices{}};
    SimQueryJobsScriptTest() {
        QueryJobFence = {};
        for (auto& function : jobServices.Edit().functions) function = [](void*) {};
        jobServices.Edit().scheduleJob = [](JobFence* out, uint64_t, uint64_t, int32_t, uint64_t, int32_t,
                                               int32_t a7, const SimQueryJobDescriptor* descriptor) {
            g_seenA7 = a7;
            if (g_failure != nullptr) {
                descriptor->error->exception = g_failure;
                return;
            }
            static int job;
            *out = {&job, 5, 0};
        };
    }
    ~SimQueryJobsScriptTest() override {
        QueryJobFence = {};
        g_failure = nullptr;
    }
    StandInRuntime runtime;
};

TEST_F(SimQueryJobsScriptTest, FifthKindPassesOneAndFailuresRaise) {
    JobFence out{};
    SimQuery_ScheduleKind5(1, 2, 3, 4, 5, 6, &out);
    EXPECT_EQ(g_seenA7, 1);
    EXPECT_EQ(out.id, 5u);
    SimQuery_ScheduleKind2(1, 2, 3, 4, 5, 6, 42, &out);
    EXPECT_EQ(g_seenA7, 42);

    g_failure = runtime.Keep(runtime.NewException("System", "InvalidOperationException", "no batch"));
    runtime.RegisterInternalCall("Schedule3", reinterpret_cast<void*>(&SimQuery_ScheduleKind3));
    JobFence failed{&out, 1, 0};
    auto result = runtime.CallInternal<void>("Schedule3", uint64_t{1}, uint64_t{2}, int32_t{3}, uint64_t{4},
                                             uint64_t{5}, int32_t{6}, int32_t{7}, &failed);
    EXPECT_EQ(result.exception, g_failure);
    EXPECT_EQ(failed.job, nullptr);
    EXPECT_EQ(QueryJobFence.id, 5u);  // left as it was
}

}  // namespace
}  // namespace orrery
