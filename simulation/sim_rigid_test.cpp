#include "simulation/sim_rigid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "services/logging/log_report.h"
#include "simulation/sim_shape.h"

#include "objects/entities/game_entity.h"
#include "simulation/external/external_simulation_standin.h"
#include "simulation/sim_global_settings.h"
#include "simulation/sim_mover.h"
#include "simulation/sim_test_support.h"

namespace orrery {
namespace {

// One letter per event, in order of arrival: r for a rebuild, s for the signal command. It is a
// global because the rebuild hook is a plain function pointer, so its lambda cannot capture the
// fixture.
std::string g_events;

class SimRigidTest : public ::testing::Test {
protected:
    // Both service sets start empty, so a service acts only where the constructor or a test fills
    // it in through Edit().
    ScopedHooks<SimMoverServices> moverServices{g_simMoverServices, SimMoverServices{}};
    ScopedHooks<SimRigidServices> rigidServices{g_simRigidServices, SimRigidServices{}};
    SimRigidTest() : rigid(1), entity(1) {
        SimGlobalSettings_Create();
        // The sweep takes its layer from the owner, so the rigid needs one before any sweep.
        rigid.owner = &entity;
        g_events.clear();
        rigidServices.Edit().rebuild = [](SimRigidComponent*) { g_events += 'r'; };
        sim.SetHandler(kSimRigidSignal, [](uint64_t, const SimAddress*, void*) { g_events += 's'; });
    }
    ~SimRigidTest() override {
        SimGlobalSettings_Destroy();
    }
    // Sets both handles, which is what makes the component live. The two values differ so that a
    // test can tell a command's target from its scene address.
    void Live() {
        rigid.rigidHandle = 0x81;
        rigid.sceneHandle = 0x82;
    }
    ExternalSimStandIn sim;
    NotifyCounter notified;
    SimRigidComponent rigid;
    GameEntity entity;
};

TEST_F(SimRigidTest, SweepUsesTheOwnersLayerMaskAndNeedsTheStatusBit) {
    Live();
    entity.layer = 3;
    g_simGlobalSettings->layerMaskTable[3] = 0x00f0;
    // Without bit 0x4 in the status the sweep answers false before any sweep command goes out.
    sim.SetAnswer<uint32_t>(kSimRigidGetStatus, 0);
    const Vector3f direction{0, -1, 0};
    SimHit hit{};
    EXPECT_FALSE(SimRigid_Sweep(&rigid, &direction, 5, 2, &hit));
    EXPECT_TRUE(sim.CallsOf(0x1400000c).empty());

    sim.SetAnswer<uint32_t>(kSimRigidGetStatus, 0x4);
    // The answer is written into the payload that was sent: the sweep reads hit and hitFlag back
    // from the same block.
    sim.SetHandler(0x1400000c, [](uint64_t, const SimAddress*, void* payload) {
        auto* p = static_cast<RigidSweepPayload*>(payload);
        p->hit.distance = 1.5f;
        p->hitFlag = 1;
    });
    EXPECT_TRUE(SimRigid_Sweep(&rigid, &direction, 5, 2, &hit));
    EXPECT_EQ(hit.distance, 1.5f);
    const auto sweeps = sim.CallsOf(0x1400000c);
    ASSERT_EQ(sweeps.size(), 1u);
    EXPECT_EQ(sweeps[0].target, 0x82u);
    EXPECT_EQ(sweeps[0].address.scene, 0u);
    EXPECT_EQ(sweeps[0].address.further, 0u);
    const auto payload = sweeps[0].PayloadAs<RigidSweepPayload>();
    EXPECT_EQ(payload.layerMask, 0x00f0u);
    // The flags depend on the mode: 2 gives 0x7 here, 1 gives 0x3 below.
    EXPECT_EQ(payload.flags, 0x7u);
    EXPECT_EQ(payload.rigidHandle, 0x81u);
    EXPECT_EQ(payload.distance, 5.0f);

    // A layer with no table entry falls back to 0xfffffffb, which is every bit except 0x4.
    entity.layer = 40;  // outside the table
    SimRigid_Sweep(&rigid, &direction, 5, 1, &hit);
    EXPECT_EQ(sim.CallsOf(0x1400000c).back().PayloadAs<RigidSweepPayload>().layerMask, 0xfffffffbu);
    EXPECT_EQ(sim.CallsOf(0x1400000c).back().PayloadAs<RigidSweepPayload>().flags, 0x3u);
}

TEST_F(SimRigidTest, ScalarPairAndFlagWordSetters) {
    Live();
    SimRigid_SetLimitedScalar(&rigid, rigid.limitedScalar);  // same value: sent, not notified
    EXPECT_EQ(notified.Of(&rigid), 0);
    EXPECT_EQ(sim.CallsOf(kSimRigidSetLimitedScalar).size(), 1u);
    EXPECT_EQ(g_events, "r");  // autoFlagB: rebuilt

    // Stored directly, without a command, to show that setting the first value sends the pair with
    // the second taken from the component. The -1 below is limited to 0, so the last pair is {0,
    // 0.5}.
    rigid.unitPairSecond = 0.5f;
    SimRigid_SetUnitPairFirst(&rigid, 0.25f);
    SimRigid_SetUnitPairFirst(&rigid, -1.0f);
    const auto pairs = sim.CallsOf(kSimRigidSetUnitPair);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[1].PayloadAs<ScalarPairPayload>().first, 0.0f);
    EXPECT_EQ(pairs[1].PayloadAs<ScalarPairPayload>().second, 0.5f);

    g_events.clear();
    SimRigid_SetFlagWord(&rigid, 0x8 | 0x1);  // bits only set: rebuild, no signal
    EXPECT_EQ(g_events, "r");
    // 0x9 becomes 0x1, so 0x8 is the bit lost.
    SimRigid_SetFlagWord(&rigid, 0x1);  // bit 3 cleared: signal after the rebuild
    EXPECT_EQ(g_events, "rrs");
    rigid.directFlag = 1;
    // This clears bit 0 and still rebuilds; directFlag holds back only the signal.
    SimRigid_SetFlagWord(&rigid, 0);
    EXPECT_EQ(g_events, "rrsr");  // direct: no signal
}

TEST_F(SimRigidTest, CounterAndMove) {
    Live();
    // One command carries both counters, so a setter first asks for the current pair and replaces
    // its own half: -5 is sent as {5, 9}.
    sim.SetAnswer(kSimRigidGetCounter, CounterPayload{3, 9});
    SimRigid_SetCounterFirst(&rigid, -5);
    // The magnitude of INT32_MIN does not fit in int32_t; it has to arrive as the unsigned
    // 0x80000000.
    SimRigid_SetCounterSecond(&rigid, INT32_MIN);
    const auto sets = sim.CallsOf(kSimRigidSetCounter);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].PayloadAs<CounterPayload>().first, 5u);
    EXPECT_EQ(sets[0].PayloadAs<CounterPayload>().second, 9u);
    EXPECT_EQ(sets[1].PayloadAs<CounterPayload>().second, 0x80000000u);

    const Vector3f position{1, 2, 3};
    const Quaternionf rotation{0, 0, 0, 1};
    sim.SetAnswer<uint32_t>(kSimRigidGetStatus, 0);
    SimRigid_MoveToPose(&rigid, &position, &rotation);
    EXPECT_TRUE(sim.CallsOf(kSimRigidMove).empty());
    sim.SetAnswer<uint32_t>(kSimRigidGetStatus, 4);
    static int prepared;
    // A static is initialised only once, so it is reset here for repeated runs in one process.
    prepared = 0;
    rigidServices.Edit().prepareMove = [](SimRigidComponent*) { ++prepared; };
    SimRigid_MoveToPose(&rigid, &position, &rotation);
    ASSERT_EQ(sim.CallsOf(kSimRigidMove).size(), 1u);
    EXPECT_EQ(sim.CallsOf(kSimRigidMove)[0].PayloadAs<MovePayload>().trailing, 1);
    EXPECT_EQ(prepared, 1);
    // With both flags set the pose goes out as the direct command, and moveFlag is cleared.
    rigid.directFlag = 1;
    rigid.moveFlag = 1;
    SimRigid_MoveToPose(&rigid, &position, &rotation);
    EXPECT_EQ(sim.CallsOf(kSimRigidMoveDirect).size(), 1u);
    EXPECT_EQ(rigid.moveFlag, 0);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST_F(SimRigidTest, LiveValuesFallBackAndShapesSwitch) {
    EXPECT_EQ(SimRigid_GetLiveRotation(&rigid).w, 1.0f);
    EXPECT_EQ(SimRigid_GetLiveScalar(&rigid, 1), 0.0f);
    EXPECT_TRUE(sim.Calls().empty());
    Live();
    sim.SetAnswer(0x0c00002f, ScalarPayload{2.0f});
    EXPECT_EQ(SimRigid_GetLiveScalar(&rigid, 1), 2.0f);
    // Only 0 to 3 name a scalar; another number answers 0 even when live.
    EXPECT_EQ(SimRigid_GetLiveScalar(&rigid, 9), 0.0f);
    {
        LogCapture log;
        EXPECT_EQ(SimRigid_QueryByScalar(&rigid, 0, 0).x, 0.0f);
        EXPECT_EQ(log.Count(), 1u);
    }
    // Adds a default constructor so that shapes can be declared as statics, which the hooks below
    // reach without a capture.
    struct Shape : SimShapeComponent {
        Shape() : SimShapeComponent(1) {}
    };
    static Shape own, grouped;
    static std::vector<std::pair<SimShapeComponent*, bool>> switched;
    switched.clear();
    rigidServices.Edit().collectShapes = [](SimRigidComponent*, LabeledArray<SimShapeComponent*>* out) {
        LabeledArray_PushBack(*out, static_cast<SimShapeComponent*>(&own));
    };
    ScopedHooks<RigidGroupRegistryOperations> groups(RigidGroupRegistry, {});
    groups.Edit().collectGroupShapes = [](SimRigidComponent*, LabeledArray<SimShapeComponent*>* out) {
        LabeledArray_PushBack(*out, static_cast<SimShapeComponent*>(&grouped));
    };
    moverServices.Edit().setActive = [](SimShapeComponent* s, bool a) { switched.emplace_back(s, a); };
    // The default index is -1. With a group named, the group's shapes are switched after the
    // rigid's own, hence grouped at position 1.
    rigid.groupIndex = 2;
    const int before = notified.Of(&rigid);
    SimRigid_SetShapesDisabled(&rigid, true);
    ASSERT_EQ(switched.size(), 2u);
    EXPECT_EQ(switched[1].first, &grouped);
    // The value is inverted on the way: disabled true becomes active false.
    EXPECT_FALSE(switched[1].second);
    EXPECT_EQ(notified.Of(&rigid), before);

    g_events.clear();
    // Flag A starts at 0, so only the first call sets it and rebuilds.
    SimRigid_ResetAutoFlagA(&rigid);
    SimRigid_ResetAutoFlagA(&rigid);  // already set: nothing
    EXPECT_EQ(g_events, "r");
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST_F(SimRigidTest, MatrixRowsFromTheAnsweredBlockOrTheDefault) {
    const Matrix4x4Rows none = SimRigid_GetMatrix(&rigid);
    EXPECT_EQ(std::memcmp(&none, &kSimDefaultMatrix, sizeof none), 0);
    EXPECT_TRUE(sim.Calls().empty());
    Live();
    const float block[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    sim.SetAnswerBytes(0x0c000022, block, sizeof block);
    const Matrix4x4Rows rows = SimRigid_GetMatrix(&rigid);
    // Each three floats fill a row that ends in 0, and the last row is 0, 0, 0, 1: the block's 4,
    // 5, 6 becomes 4, 5, 6, 0.
    const float expected[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(rows.m, expected, sizeof expected), 0);
    const auto sent = sim.CallsOf(0x0c000022);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, 0x81u);
    EXPECT_EQ(sent[0].address.scene, 0x82u);
}

// Live() is not called here: these accessors reach their services without handles, and no external
// command is sent.
TEST_F(SimRigidTest, UncachedValuesAreTheSimulationSidesWithTheRawArguments) {
    using S = ExternalSimStandIn;
    // The 2 is reduced to a bool, so the service receives 1.
    SimRigid_SetDirectFlag(&rigid, 2);
    EXPECT_EQ(sim.ServiceCallsOf("rigid.setDirectFlag").at(0).words,
              (std::vector<uint64_t>{S::Word(&rigid), 1}));
    EXPECT_EQ(rigid.directFlag, 0);  // the service stores
    sim.SetServiceAnswer("rigid.getVector1", Vector3f{4, 5, 6});
    EXPECT_EQ(SimRigid_GetServiceVector(&rigid, 1).y, 5.0f);
    EXPECT_EQ(SimRigid_GetServiceVector(&rigid, 0).y, 0.0f);  // nothing answered: the scratch's default
    EXPECT_EQ(SimRigid_GetServiceVector(&rigid, 2).y, 0.0f);  // no such getter
    sim.SetServiceAnswer("rigid.getQuad", Quaternionf{0, 1, 0, 0});
    EXPECT_EQ(SimRigid_GetServiceQuad(&rigid).y, 1.0f);
    const Vector3f v{1, 2, 3};
    SimRigid_SetServiceVector(&rigid, 2, &v);
    SimRigid_SetServiceVector(&rigid, 3, &v);  // no such setter
    // The vector is recorded by its contents, while an operation's argument further down is passed
    // on as the bare pointer.
    EXPECT_EQ(sim.ServiceCallsOf("rigid.setVector2").at(0).words,
              (std::vector<uint64_t>{S::Word(&rigid), S::Word(1.0f), S::Word(2.0f), S::Word(3.0f)}));
    const Quaternionf q{0, 0, 0, 1};
    SimRigid_SetServiceRotation(&rigid, &q);
    SimRigid_SetAnsweredVector(&rigid, &v);
    SimRigid_SetAnsweredQuad(&rigid, &q);
    EXPECT_EQ(sim.ServiceCallsOf("rigid.setRotation").size(), 1u);
    EXPECT_EQ(sim.ServiceCallsOf("rigid.setAnsweredVector").size(), 1u);
    EXPECT_EQ(sim.ServiceCallsOf("rigid.setAnsweredQuad").size(), 1u);
    const int argument = 3;
    const size_t before = sim.ServiceCalls().size();
    // Twelve calls, of which -1 and 10 are ignored, leaving ten.
    for (int32_t op = -1; op <= 10; ++op) SimRigid_RunOperation(&rigid, op, &argument);
    EXPECT_EQ(sim.ServiceCalls().size(), before + 10);
    EXPECT_EQ(sim.ServiceCallsOf("rigid.operation9").at(0).words,
              (std::vector<uint64_t>{S::Word(&rigid), S::Word(&argument)}));
    EXPECT_TRUE(sim.Calls().empty());
}

TEST(SimRigidDirectFlagTest, StoresWithoutItsService) {
    SimRigidComponent rigid(1);
    SimRigid_SetDirectFlag(&rigid, 9);
    EXPECT_TRUE(SimRigid_GetDirectFlag(&rigid));
}

}  // namespace
}  // namespace orrery
