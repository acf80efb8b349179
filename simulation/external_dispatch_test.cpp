/*
 * Checks command sending, payload answers and the command id helpers against a simulation object
 * that records each call. The sending tests build their own recorder first, so their call lists
 * start empty, and they compare what was sent with what came back.
 */
#include "simulation/external_dispatch.h"

#include <gtest/gtest.h>

#include "simulation/external/external_simulation_standin.h"

namespace orrery {
namespace {

TEST(ExternalDispatchTest, ZeroTargetSendsNothingAndCallsAreRecordedInOrder) {
    ExternalSimStandIn sim;
    ScalarPayload payload{2.5f};
    // The address is filled in, yet nothing goes out: the target alone decides whether a command
    // is sent.
    EXPECT_FALSE(Sim_Send(0, {7, 0}, 0x1c000005, &payload));
    EXPECT_TRUE(sim.Calls().empty());

    EXPECT_TRUE(Sim_Send(11, {7, 9}, 0x1c000005, &payload));
    WordPayload word{3};
    EXPECT_TRUE(Sim_Send(12, {0, 0}, 0x1c000010, &word));
    ASSERT_EQ(sim.Calls().size(), 2u);
    EXPECT_EQ(sim.Calls()[0].target, 11u);
    EXPECT_EQ(sim.Calls()[0].address.scene, 7u);
    EXPECT_EQ(sim.Calls()[0].address.further, 9u);
    EXPECT_EQ(sim.Calls()[0].PayloadAs<ScalarPayload>().value, 2.5f);
    EXPECT_EQ(sim.Calls()[1].command, 0x1c000010u);
}

TEST(ExternalDispatchTest, GettersReadTheAnswerFromThePayloadAfterTheCall) {
    ExternalSimStandIn sim;
    const PosePayload answer{{0, 0.7071068f, 0, 0.7071068f}, {1, 2, 3}, 1, 0};
    sim.SetAnswer(0x1c00000a, answer);
    PosePayload pose{{0, 0, 0, 1}, {0, 0, 0}, 1, 0};  // pre-filled identity, as sent
    Sim_Send(5, {0, 0}, 0x1c00000a, &pose);
    EXPECT_EQ(pose.position.z, 3.0f);
    EXPECT_EQ(pose.rotation.y, 0.7071068f);
    // The recorded payload is the one sent, before the answer.
    EXPECT_EQ(sim.Calls()[0].PayloadAs<PosePayload>().rotation.w, 1.0f);
}

TEST(ExternalDispatchTest, FamilyIsTheHighByte) {
    // Masking 0x1c000012 with 0xff000000 leaves 0x1c000000, the body family; the low 0x12 does not
    // matter.
    EXPECT_EQ(DispatchCommand_Family(0x1c000012), kSimFamilyBody);
    EXPECT_EQ(DispatchCommand_Family(0x10000008), kSimFamilyShape);
    EXPECT_EQ(DispatchCommand_PayloadSize(0x10000008), sizeof(ShapeFilterRecord));
    // An unknown id has size 0, so a recorder copies no bytes for it.
    EXPECT_EQ(DispatchCommand_PayloadSize(0x7f000000), 0u);
}

}  // namespace
}  // namespace orrery
