/*
 * Checks the settings setters, the collision switch, the mode-pair asset and the forwarding
 * operations by calling them and then reading what arrived at ExternalSimStandIn. Commands for the
 * simulation appear in Calls() and CallsOf(), engine service calls in ServiceCalls(), and change
 * notifications in NotifyCounter, so a test can show that something was sent and also that nothing
 * was. The setters take no settings argument, so the fixture creates g_simGlobalSettings before
 * each test and the tests read its fields directly.
 */
#include "simulation/sim_global_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "services/logging/log_report.h"
#include "simulation/external/external_simulation_standin.h"
#include "simulation/sim_module.h"
#include "simulation/sim_scene_queries.h"
#include "simulation/sim_scene_registry.h"
#include "simulation/sim_shape.h"
#include "simulation/sim_test_support.h"

namespace orrery {
namespace {

// SetUp runs after the members are constructed and TearDown before they are destroyed, so the
// settings are created and destroyed while sim and notified exist.
class SimGlobalSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { SimGlobalSettings_Create(); }
    void TearDown() override {
        SimGlobalSettings_Destroy();
        // Added scenes live outside the fixture; left registered, they would add sends to
        // SceneScalarGoesToEveryScene, which expects exactly three.
        SimScene_Clear();
    }
    ExternalSimStandIn sim;
    NotifyCounter notified;
};

// Clamping comes before the comparison with the stored value, so two different out-of-range inputs
// can count as the same value.
TEST_F(SimGlobalSettingsTest, CountsClampAndNotifyOnlyOnChange) {
    SimSettings_SetCountB(300);
    EXPECT_EQ(g_simGlobalSettings->countB, 255);
    EXPECT_EQ(notified.Of(g_simGlobalSettings), 1);
    SimSettings_SetCountB(1000);  // the same value once clamped
    EXPECT_EQ(notified.Of(g_simGlobalSettings), 1);
    // countA starts at 6, so 0 clamped to 1 is a change and brings the second notification;
    // INT32_MIN clamps to the same 1 and adds none.
    SimSettings_SetCountA(0);
    EXPECT_EQ(g_simGlobalSettings->countA, 1);
    SimSettings_SetCountA(INT32_MIN);
    EXPECT_EQ(g_simGlobalSettings->countA, 1);
    EXPECT_EQ(notified.Of(g_simGlobalSettings), 2);
    EXPECT_TRUE(sim.Calls().empty());
}

TEST_F(SimGlobalSettingsTest, SceneScalarGoesToEveryScene) {
    SimScene_Add(1, 0xa1);
    SimScene_Add(2, 0xa2);
    SimScene_Add(3, 0xa3);
    SimSettings_SetSceneScalar(0.5f);
    // The field starts at 0, so 0.5 is a change and goes out once per scene, addressed to the
    // scene's handle and not to its id.
    const auto sent = sim.CallsOf(0x08000005);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].target, 0xa1u);
    EXPECT_EQ(sent[2].target, 0xa3u);
    EXPECT_EQ(sent[1].PayloadAs<ScalarPayload>().value, 0.5f);
    // An equal value stops before the loop over the scenes, so the count stays at three.
    SimSettings_SetSceneScalar(0.5f);
    EXPECT_EQ(sim.CallsOf(0x08000005).size(), 3u);
}

// Unlike the counts, this setter makes no comparison: the field is already 0, yet both zeros are
// sent. The 5 travels as 1, and the change from 0 to 1 fires no notification.
TEST_F(SimGlobalSettingsTest, SentFlagAlwaysSends) {
    SimSettings_SetSentFlag(0);
    SimSettings_SetSentFlag(0);
    SimSettings_SetSentFlag(5);
    const auto sent = sim.CallsOf(0x0400000c);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].target, 0u);
    EXPECT_EQ(sent[2].PayloadAs<BytePayload>().value, 1);
    EXPECT_EQ(notified.Of(g_simGlobalSettings), 0);
}

TEST_F(SimGlobalSettingsTest, LayerMasksOutsideTheTableReadTheConstant) {
    // The table is a raw pointer, so this write relies on the creation of the settings having
    // given it storage.
    g_simGlobalSettings->layerMaskTable[3] = 0x38;
    EXPECT_EQ(SimGlobalSettings_LayerMask(3), 0x38u);
    EXPECT_EQ(SimGlobalSettings_LayerMask(32), 0xfffffffbu);
    // The layer is signed, so the lower bound needs its own check; -1 must not index the table.
    EXPECT_EQ(SimGlobalSettings_LayerMask(-1), 0xfffffffbu);
}

TEST_F(SimGlobalSettingsTest, RecordGatedRefresh) {
    // The defaults record acts as the active one here, so its flags decide whether the simulation
    // is asked at all.
    g_simSettingsRecords.defaults.flags = 0;
    SimSettings_RecordGatedRefresh();
    EXPECT_TRUE(sim.Calls().empty());
    g_simSettingsRecords.defaults.flags = 0x4;
    sim.SetAnswer(0x04000007, BytePayload{0});
    SimSettings_RecordGatedRefresh();
    EXPECT_EQ(sim.Calls().size(), 1u);
    // Calls accumulate over the test: one question answered 0, then a question answered 1 and the
    // refresh, which makes three with the refresh at index 2.
    sim.SetAnswer(0x04000007, BytePayload{1});
    SimSettings_RecordGatedRefresh();
    ASSERT_EQ(sim.Calls().size(), 3u);
    EXPECT_EQ(sim.Calls()[2].command, 0x04000006u);
    // The records are global and the fixture does not reset them, so the flag is put back by hand.
    g_simSettingsRecords.defaults.flags = 0;
}

// A shape that counts Apply calls. Both shapes share sceneHandle 0x500 even where the test wants
// different scenes, because that decision follows the records given by the getSimObject hook.
struct CountingShape : SimShapeComponent {
    CountingShape(int32_t id, uint64_t handle) : SimShapeComponent(1) {
        instanceId = id;
        shapeHandle = handle;
        sceneHandle = 0x500;
    }
    void Apply() override { ++applied; }
    int applied = 0;
};

// These have static storage because the hook lambdas capture nothing and can return only the
// addresses of such objects.
SimObjectRecord g_objectInScene1{1, 0x901};
SimObjectRecord g_objectInScene2{2, 0x902};

TEST_F(SimGlobalSettingsTest, CollisionSwitchBetweenTwoShapes) {
    SimScene_Add(1, 0xa1);
    SimScene_Add(2, 0xa2);
    CountingShape a(-3, 0x31), b(-4, 0x32);
    // Slot 0: not ignored, asked nothing.
    EXPECT_FALSE(SimShapePair_IsIgnored(&a, &b));
    EXPECT_TRUE(sim.Calls().empty());
    // Null shapes: nothing.
    EXPECT_FALSE(SimShapePair_IsIgnored(nullptr, &b));
    SimShapePair_SetIgnored(&a, nullptr, true);
    SimShapePair_SetIgnored(nullptr, &b, true);
    EXPECT_TRUE(sim.Calls().empty());
    // The same shape: nothing but the state query.
    SimShapePair_SetIgnored(&a, &a, true);
    EXPECT_TRUE(sim.CallsOf(0x10000013).empty());

    // Different scenes: an error naming shape A, no command.
    ScopedHooks<SimOwnerHooks> owners(g_simOwnerHooks, {});
    owners.Edit().getSimObject = [](const SimShapeComponent* shape) {
        return shape->instanceId == -3 ? &g_objectInScene1 : &g_objectInScene2;
    };
    {
        LogCapture log;
        // The refusal happens before any side effect: one log entry, no command and no Apply.
        SimShapePair_SetIgnored(&a, &b, true);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].instanceId, -3);
    }
    EXPECT_TRUE(sim.CallsOf(0x10000013).empty());
    EXPECT_EQ(a.applied, 0);

    // Same scene: sent, slots written back, both applied.
    owners.Edit().getSimObject = [](const SimShapeComponent*) { return &g_objectInScene1; };
    // Plays the simulation's part by writing slots into the payload in place; the switch must copy
    // them from there into the shapes after the dispatch.
    sim.SetHandler(0x10000013, [](uint64_t, const SimAddress*, void* payload) {
        auto* p = static_cast<PairIgnorePayload*>(payload);
        p->slotA = 7;
        p->slotB = 8;
    });
    SimShapePair_SetIgnored(&a, &b, true);
    const auto sent = sim.CallsOf(0x10000013);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, 0x31u);
    EXPECT_EQ(sent[0].PayloadAs<PairIgnorePayload>().shapeB, 0x32u);
    EXPECT_EQ(sent[0].PayloadAs<PairIgnorePayload>().ignore, 1);
    EXPECT_EQ(a.ignoreSlot, 7);
    EXPECT_EQ(b.ignoreSlot, 8);
    EXPECT_EQ(a.applied, 1);
    EXPECT_EQ(b.applied, 1);

    // Already in the requested state: nothing more.
    sim.SetAnswer(0x10000012, PairQueryPayload{0, 0, 1});
    EXPECT_TRUE(SimShapePair_IsIgnored(&a, &b));
    SimShapePair_SetIgnored(&a, &b, true);
    EXPECT_EQ(sim.CallsOf(0x10000013).size(), 1u);
}

// The payload carries both modes, so the 2 stored while there was no handle reaches the simulation
// with the later 5. The repeated 5 is no change and sends nothing.
TEST_F(SimGlobalSettingsTest, ModePairSendsToItsHandle) {
    SimModePairAsset asset(1);
    SimModePair_SetFirst(&asset, 2);  // no handle: stored and notified only
    EXPECT_TRUE(sim.Calls().empty());
    EXPECT_EQ(notified.Of(&asset), 1);
    asset.modePairHandle = 0x77;
    SimModePair_SetSecond(&asset, 5);
    SimModePair_SetSecond(&asset, 5);
    const auto sent = sim.CallsOf(0x0400000f);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].PayloadAs<ModePairPayload>().modeFirst, 2);
    EXPECT_EQ(sent[0].PayloadAs<ModePairPayload>().modeSecond, 5);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST_F(SimGlobalSettingsTest, ServiceSettersForwardOrStore) {
    const Vector3f acceleration{0, -3, 0};
    SimSettings_SetAccelerationVector(&acceleration);
    EXPECT_EQ(g_simGlobalSettings->accelerationVector.y, -3.0f);
    // Static so that the captureless lambda can reach it, and reset because it keeps its value if
    // the test is repeated in one process.
    static float forwarded;
    forwarded = 0;
    ScopedHooks<SimSettingsServiceSetters> setters(SimSettings_ServiceSetters);
    setters.Edit().setScalar = [](SimGlobalSettings*, float SimGlobalSettings::*, float v) { forwarded = v; };
    SimSettings_SetGlobalScalarB(4.0f);
    EXPECT_EQ(forwarded, 4.0f);
    EXPECT_EQ(g_simGlobalSettings->globalScalarB, 0.0f);  // the service stores it, not this setter
}

// Each static operation reaches its service once with the settings object,
// the first word of its object or scene argument and the rest unchanged.
TEST_F(SimGlobalSettingsTest, StaticOperationsForwardTheirArgumentsToTheServices) {
    using S = ExternalSimStandIn;
    const int32_t object[2] = {41, 99};  // only the first word is passed on
    // Bit 40 lies beyond 32 bits, so a forwarder that narrowed the id would deliver 0 and fail.
    const int64_t scene64 = int64_t{1} << 40;
    const uint64_t g = S::Word(g_simGlobalSettings);
    // One row per operation: the service name expected in the log, the call to make, and its
    // arguments as 64-bit words in order.
    struct Case {
        const char* service;
        std::function<void()> call;
        std::vector<uint64_t> words;
    };
    // The values expose conversion mistakes: -2 checks the sign, 0xffff an unsigned 16-bit
    // argument, and the bools must arrive as 1 and 0. The withScene row expects the scene pointer
    // as well as its first word.
    const Case cases[] = {
        {"settings.setPairWithFlag",
         [] { SimSettings_ForwardPairWithFlag(-2, 7, true); },
         {g, S::Word(-2), 7, 1}},
        {"settings.setPair", [] { SimSettings_ForwardPair(3, 4); }, {g, 3, 4}},
        {"settings.objectFirst", [&] { SimSettings_ForwardObjectFirst(object); }, {g, 41}},
        {"settings.objectSecond", [&] { SimSettings_ForwardObjectSecond(object); }, {g, 41}},
        {"settings.objectScaled",
         [&] { SimSettings_ForwardObjectScaled(object, 0.5f, 0xffff, 2); },
         {g, 41, S::Word(0.5f), S::Word(kSimObjectScaledConstant), 0xffff, 2}},
        {"query.prepare", [] { SimSettings_PrepareQueriesNow(); }, {}},
        {"query.finish", [] { SimSettings_FinishQueriesNow(); }, {}},
        {"scene.withSettings", [] { SimScene_ForwardWithSettings(5, 6); }, {g, 5, 6}},
        {"scene.withScene",
         [&] { SimScene_ForwardWithScene(object, false, 8); },
         {S::Word(static_cast<const void*>(object)), 41, 0, 8}},
        {"scene.byId", [&] { SimScene_ForwardById(object); }, {41}},
        {"scene.byId64", [&] { SimScene_ForwardById64(&scene64); }, {uint64_t{1} << 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service);
        const size_t before = sim.ServiceCalls().size();
        c.call();
        // Fatal on a mismatch, so back() below is not read from an empty list or from an earlier
        // row's call.
        ASSERT_EQ(sim.ServiceCalls().size(), before + 1);
        EXPECT_EQ(sim.ServiceCalls().back().service, c.service);
        EXPECT_EQ(sim.ServiceCalls().back().words, c.words);
    }
    EXPECT_TRUE(sim.Calls().empty());  // no command goes to the simulation
}

TEST_F(SimGlobalSettingsTest, StaticOperationsWithoutServicesDoNothing) {
    // The previous test shows that services are present by default; these empty tables remove
    // them, so each forwarder must test its pointer before calling.
    ScopedHooks<SimSettingsServiceSetters> setters(SimSettings_ServiceSetters, {});
    ScopedHooks<SimSettingsObjectServices> objects(SimSettings_ObjectServices, {});
    ScopedHooks<SimSceneServices> scenes(SimScene_Services, {});
    ScopedHooks<SimQueryHooks> queries(SimQuery_Prepare, {});
    const int32_t object = 1;
    SimSettings_ForwardPair(1, 2);
    SimSettings_ForwardObjectScaled(&object, 1, 2, 3);
    SimSettings_PrepareQueriesNow();
    SimSettings_FinishQueriesNow();
    SimScene_ForwardById(&object);
    EXPECT_TRUE(sim.ServiceCalls().empty());
}

}  // namespace
}  // namespace orrery
