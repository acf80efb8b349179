#include "simulation/sim_limit_joint.h"

#include <gtest/gtest.h>

#include <string>

#include "simulation/external/external_simulation_standin.h"
#include "simulation/sim_kind_range_joints.h"
#include "simulation/sim_test_support.h"

namespace orrery {
namespace {

template <class Joint>
void MakeLive(Joint& joint) {
    joint.jointHandle = 0x91;
    joint.sceneHandle = 0x92;
}

TEST(SimLimitJointTest, SpringPairsClampAndAngleGoesInRadians) {
    ExternalSimStandIn sim;
    NotifyCounter notified;
    SimLimitJointComponent joint(1);
    const SpringPair negative{-2, 4};
    SimLimitJoint_SetSpringPair(&joint, 3, &negative);  // not live: stored and notified only
    EXPECT_EQ(joint.limitSpringPair3.first, 0.0f);
    EXPECT_EQ(notified.Of(&joint), 1);
    EXPECT_TRUE(sim.Calls().empty());
    MakeLive(joint);
    const SpringPair pair{-1, 5};
    SimLimitJoint_SetSpringPair(&joint, 0, &pair);
    // Group 1 must be ignored, which the count of exactly one command below confirms.
    SimLimitJoint_SetSpringPair(&joint, 1, &pair);  // no such group
    ASSERT_EQ(sim.CallsOf(0x1800000f).size(), 1u);
    const auto sent = sim.CallsOf(0x1800000f)[0].PayloadAs<SpringPairPayload>();
    EXPECT_EQ(sent.group, 0u);
    EXPECT_EQ(sent.first, 0.0f);
    EXPECT_EQ(sent.second, 5.0f);

    SimLimitJoint_SetLimitScalar(&joint, 0.25f);
    SimLimitJoint_SetLimitAngle(&joint, 90);
    // The scalar setter has already sent this command once, so the last call is the one that holds
    // both 0.25 and the converted angle.
    const auto angle = sim.CallsOf(0x18000016).back().PayloadAs<ScalarAnglePayload>();
    EXPECT_EQ(angle.scalar, 0.25f);
    EXPECT_NEAR(angle.angleRadians, 1.5707963f, 1e-6f);
    SimLimitJoint_SetJointFlag(&joint, true);
    EXPECT_EQ(sim.CallsOf(0x18000001).at(0).PayloadAs<JointFlagPayload>().number, 2u);
}

TEST(SimRangeJointTest, RangeIsSentInOrderAndRawComparesResend) {
    ExternalSimStandIn sim;
    SimRangeJointComponent joint(1);
    MakeLive(joint);
    // With high still 0 this sends {0, 5}; the next call sets high to 2 and sends {2, 5}, which is
    // the entry examined below.
    SimRangeJoint_SetRangeLow(&joint, 5);
    SimRangeJoint_SetRangeHigh(&joint, 2);
    auto ranges = sim.CallsOf(0x18000017);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[1].PayloadAs<ScalarPairPayload>().first, 2.0f);
    EXPECT_EQ(ranges[1].PayloadAs<ScalarPairPayload>().second, 5.0f);
    // One commit for each of the two range commands.
    EXPECT_EQ(sim.CallsOf(0x1800000c).size(), 2u);
    SimRangeJoint_SetRangeLow(&joint, -3);
    EXPECT_EQ(joint.rangeLow, 0.0f);
    SimRangeJoint_SetRangeLow(&joint, -3);  // the raw argument differs from the stored 0
    // Two sends from before, plus one for each of the two -3 calls.
    EXPECT_EQ(sim.CallsOf(0x18000017).size(), 4u);
    SimRangeJoint_SetRangeScalar(&joint, 0);
    EXPECT_EQ(sim.CallsOf(0x18000019).at(0).PayloadAs<ScalarPayload>().value, kSimRangeScalarLower);
    SimRangeJoint_SetPairHigh(&joint, 3);
    EXPECT_EQ(sim.CallsOf(0x18000018).at(0).PayloadAs<ScalarPairPayload>().second, 3.0f);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// Kept outside the test because the hooks are plain function pointers, so their lambdas cannot
// capture a local. It outlives a test run and is therefore cleared at the start.
std::string steps;

TEST(SimKindJointTest, KindTwoAndSixFlagRules) {
    ExternalSimStandIn sim;
    steps.clear();
    ScopedHooks<SimKindJointServices> jointServices(g_simKindJointServices, {});
    jointServices.Edit().rebuild = [](SimKindJointComponent*) { steps += 'r'; };
    jointServices.Edit().applyKind2 = [](SimKindJointComponent*) { steps += '2'; };
    jointServices.Edit().applyKind6 = [](SimKindJointComponent*) { steps += '6'; };
    SimKindJointComponent joint(1);
    MakeLive(joint);
    // Written directly, so no hook runs and steps stays empty until the first flag setter.
    joint.jointKind = 2;
    SimKindJoint_SetKindFlagB(&joint, true);  // kind 2, A clear, B set: rebuilt, no kind-6 step
    EXPECT_EQ(steps, "r");
    SimKindJoint_SetKindFlagA(&joint, true);  // kind 2: the kind-2 step
    EXPECT_EQ(steps, "r2");
    // The kind-2 step runs on every change of A, so the rebuild comes as an extra step in front of
    // it.
    SimKindJoint_SetKindFlagA(&joint, false);  // A clear and B set: rebuilt first
    EXPECT_EQ(steps, "r2r2");
    joint.jointKind = 6;
    SimKindJoint_SetKindFlagC(&joint, true);
    // A is clear at this point, so this is a change to on, which for kind 6 adds only the rebuild.
    SimKindJoint_SetKindFlagA(&joint, true);
    EXPECT_EQ(steps, "r2r26r");
    const Vector3f v{-1, 2, 3};
    // The -1 is clamped to 0, and kind 6 adds one more apply step.
    SimKindJoint_SetClampedVector(&joint, &v);
    EXPECT_EQ(joint.clampedVector.x, 0.0f);
    EXPECT_EQ(steps, "r2r26r6");
    SimKindJoint_SetSimFlag16Off(&joint, true);
    const auto flag = sim.CallsOf(0x18000001).at(0).PayloadAs<JointFlagPayload>();
    EXPECT_EQ(flag.number, 0x10u);
    // The stored flag is 1 while the value sent is 0.
    EXPECT_EQ(flag.value, 0);
    // The earlier setters went through hooks and sent no commands, so the only commit is the one
    // after the flag.
    EXPECT_EQ(sim.CallsOf(0x1800000c).size(), 1u);
}

}  // namespace
}  // namespace orrery
