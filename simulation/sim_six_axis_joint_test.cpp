#include "simulation/sim_six_axis_joint.h"

#include <gtest/gtest.h>

#include <vector>

#include "simulation/external/external_simulation_standin.h"
#include "simulation/sim_test_support.h"

namespace orrery {
namespace {

// A global because the hook is a plain function pointer: the lambda that fills it cannot capture
// the fixture. The constructor clears it so that no test sees another's blocks.
std::vector<int32_t> g_blocksSent;

class SimSixAxisJointTest : public ::testing::Test {
protected:
    SimSixAxisJointTest() : joint(1) {
        joint.jointHandle = 0xa1;
        joint.sceneHandle = 0xa2;
        g_blocksSent.clear();
        jointServices.Edit().sendParamBlock = [](const uint64_t*, int32_t index, const ParamBlock*) {
            g_blocksSent.push_back(index);
        };
    }
    ExternalSimStandIn sim;
    ScopedHooks<SimJointServices> jointServices{g_simJointServices};
    NotifyCounter notified;
    SimSixAxisJointComponent joint;
};

TEST_F(SimSixAxisJointTest, ModeOneWithoutALimitIsSentAsZero) {
    // The shared limit is still zero, so the requested 1 goes out as 0.
    SimSixAxisJoint_SetAxisMode(&joint, 4, 1);
    EXPECT_EQ(sim.CallsOf(0x18000010).back().PayloadAs<AxisModePayload>().mode, 0);
    joint.sharedLimitVector.x = 0.5f;
    SimSixAxisJoint_SetAxisMode(&joint, 5, 1);
    EXPECT_EQ(sim.CallsOf(0x18000010).back().PayloadAs<AxisModePayload>().mode, 1);
    EXPECT_EQ(sim.CallsOf(0x18000010).back().PayloadAs<AxisModePayload>().axis, 5u);
    // The limits are nonzero but equal, which leaves axis 0 no range.
    joint.lowLimitVector0.x = joint.highLimitVector0.x = 2;
    SimSixAxisJoint_SetAxisMode(&joint, 0, 1);
    EXPECT_EQ(sim.CallsOf(0x18000010).back().PayloadAs<AxisModePayload>().mode, 0);
    SimSixAxisJoint_SetAxisMode(&joint, 3, 1);  // no such axis
    EXPECT_EQ(sim.CallsOf(0x18000010).size(), 3u);
    // One commit for each of the three mode commands, and none for the refused axis 3.
    EXPECT_EQ(sim.CallsOf(0x1800000c).size(), 3u);
}

TEST_F(SimSixAxisJointTest, ParamModeSelectsTheBlocks) {
    SimSixAxisJoint_SetParamMode(&joint, 2);
    EXPECT_EQ(g_blocksSent, (std::vector<int32_t>{0, 3}));
    const ParamBlock onlyD{0, 0, 0, 9};
    SimSixAxisJoint_SetParamBlock(&joint, 8, &onlyD);  // mode != 0: sent, and the fourth word alone counts
    EXPECT_EQ(g_blocksSent, (std::vector<int32_t>{0, 3, 8}));
    // Entering mode 1 sends block 8 from the stored field, which adds the second 8 to the list.
    SimSixAxisJoint_SetParamMode(&joint, 1);
    SimSixAxisJoint_SetParamBlock(&joint, 0, &onlyD);  // mode 1: block 0 stored only
    EXPECT_EQ(g_blocksSent, (std::vector<int32_t>{0, 3, 8, 8}));
    EXPECT_EQ(joint.paramBlock0.d, 9u);
    const ParamBlock negative{-1, 2, 3, 0};
    SimSixAxisJoint_SetParamBlock(&joint, 4, &negative);
    EXPECT_EQ(joint.paramBlock4.a, 0.0f);
}

TEST_F(SimSixAxisJointTest, GoalRotationComparesTheRawArgumentWithThePreparedValue) {
    jointServices.Edit().prepareRotation = [](const Quaternionf* q) {
        Quaternionf out;
        Quaternion_Normalize(&out, q);
        return out;
    };
    const Quaternionf raw{0, 0, 0, 2};
    SimSixAxisJoint_SetGoalRotation(&joint, &raw);
    SimSixAxisJoint_SetGoalRotation(&joint, &raw);  // stored as (0, 0, 0, 1): differs again
    EXPECT_EQ(sim.CallsOf(0x18000013).size(), 2u);
    EXPECT_EQ(joint.goalRotation.w, 1.0f);
    // Equal to the prepared value already stored, so the count stays at 2.
    const Quaternionf unit{0, 0, 0, 1};
    SimSixAxisJoint_SetGoalRotation(&joint, &unit);
    EXPECT_EQ(sim.CallsOf(0x18000013).size(), 2u);
}

TEST_F(SimSixAxisJointTest, LimitScalarSkipsTheNotification) {
    SimSixAxisJoint_SetLimitScalar(&joint, -4);  // clamps to the stored 0: unchanged
    EXPECT_TRUE(sim.CallsOf(0x18000016).empty());
    SimSixAxisJoint_SetLimitScalar(&joint, 2);
    EXPECT_EQ(notified.Of(&joint), 0);
    // The angle's setter does notify, and its command also carries the scalar 2 stored by the
    // previous call.
    SimSixAxisJoint_SetLimitAngle(&joint, 90);
    EXPECT_EQ(notified.Of(&joint), 1);
    const auto sent = sim.CallsOf(0x18000016).back().PayloadAs<ScalarAnglePayload>();
    EXPECT_EQ(sent.scalar, 2.0f);
    EXPECT_NEAR(sent.angleRadians, 1.5707963f, 1e-6f);
    SimSixAxisJoint_SetFlagMode(&joint, 1);
    EXPECT_EQ(sim.CallsOf(0x18000001).back().PayloadAs<JointFlagPayload>().value, 1);
}

}  // namespace
}  // namespace orrery
