/*
 * Runs the countdown requests and the settings record against the engine's own hooks, which the
 * fixture installs for each test.
 */
#include "animation/engine_requests.h"

#include <gtest/gtest.h>

namespace orrery {
namespace {

class EngineRequestsTest : public ::testing::Test {
protected:
    EngineRequestsTest() : hooks_(g_engineRequestHooks, EngineRequest_EngineHooks()) {}
    // The body runs before hooks_ is destroyed, so the shared state is dropped while the hooks are
    // still installed.
    ~EngineRequestsTest() override { EngineRequests_Reset(); }
    ScopedHooks<EngineRequestHooks> hooks_;
};

TEST_F(EngineRequestsTest, TheSchedulerCountsDownEveryLiveRequest) {
    CountdownRequest a(1, 2), b(1, 1);
    EXPECT_FALSE(EngineRequest_Succeeded(&a));
    // One step finishes b (1 to 0) and takes a from 2 to 1.
    EngineRequest_Wait(&b);
    EXPECT_TRUE(b.IsDone());
    EXPECT_EQ(a.stepsLeft, 1);  // stepped alongside
    EngineRequest_Wait(&a);
    EXPECT_TRUE(EngineRequest_Succeeded(&a));

    {
        CountdownRequest started(1, 0);
        g_engineRequestHooks->start(&started, false);
        EXPECT_EQ(g_engineRequestHooks->current(), &started);
        EXPECT_EQ(started.status, 1);
    }
    EXPECT_EQ(g_engineRequestHooks->current(), nullptr);  // a destroyed request is no longer current
}

TEST_F(EngineRequestsTest, AnUnchangedSecondSettingTakesNoLockAndIsNotApplied) {
    EXPECT_EQ(Settings_GetSecond(), kDefaultSecondSetting);
    // Creates the record with its defaults, finds the value equal and returns before applying.
    Settings_SetSecond(kDefaultSecondSetting);
    ASSERT_NE(g_requestSettings, nullptr);
    EXPECT_EQ(g_requestManager.applied, 0);
    Settings_SetSecond(12);
    // The repeat finds 12 already stored, so applied stays at 1.
    Settings_SetSecond(12);
    EXPECT_EQ(g_requestManager.applied, 1);
    EXPECT_EQ(g_requestSettingsMutex.lockWord.load(), 0u);
    EXPECT_EQ(Settings_GetThird(), kDefaultThirdSetting);
}

}  // namespace
}  // namespace orrery
