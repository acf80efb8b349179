#include "simulation/sim_joint.h"

#include <gtest/gtest.h>

#include "simulation/external/external_simulation_standin.h"
#include "simulation/sim_test_support.h"

namespace orrery {
namespace {

int applied = 0;

class SimJointTest : public ::testing::Test {
protected:
    SimJointTest() : joint(1) {
        applied = 0;
        simJointServices.apply = [](SimJointComponent*) { ++applied; };
    }
    ~SimJointTest() override { simJointServices = {}; }
    void Live() {
        joint.jointHandle = 0x41;
        joint.sceneHandle = 0x42;
    }
    ExternalSimStandIn sim;
    NotifyCounter notified;
    SimJointComponent joint;
};

TEST_F(SimJointTest, VectorBWhileComputedStoresButDoesNotApply) {
    Live();
    joint.jointVectorBComputed = {7, 8, 9};
    const Vector3f given{1, 2, 3};
    SimJoint_SetVectorB(&joint, &given);
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(notified.Of(&joint), 1);
    EXPECT_EQ(SimJoint_GetVectorB(&joint).x, 7.0f);
    SimJoint_SetVectorBAuto(&joint, false);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(SimJoint_GetVectorB(&joint).x, 1.0f);
    SimJoint_SetVectorA(&joint, &given);
    SimJoint_SetVectorA(&joint, &given);
    EXPECT_EQ(applied, 2);
}

TEST_F(SimJointTest, FlagFourCommitsFlagOneDoesNot) {
    Live();
    SimJoint_SetFlagBit4(&joint, true);
    SimJoint_SetFlagBit1(&joint, true);
    ASSERT_EQ(sim.Calls().size(), 3u);
    EXPECT_EQ(sim.Calls()[0].command, 0x18000001u);
    EXPECT_EQ(sim.Calls()[0].PayloadAs<JointFlagPayload>().number, 4u);
    EXPECT_EQ(sim.Calls()[0].address.scene, 0x42u);
    EXPECT_EQ(sim.Calls()[1].command, 0x1800000cu);
    EXPECT_EQ(sim.Calls()[2].PayloadAs<JointFlagPayload>().number, 1u);
}

TEST_F(SimJointTest, ScalarsAndFrame) {
    SimJoint_SetPairScalarFirst(&joint, 2);  // not live: stored only
    EXPECT_TRUE(sim.Calls().empty());
    Vector3f a{1, 1, 1}, b{1, 1, 1};
    SimJoint_GetLiveFrame(&joint, &a, &b);
    EXPECT_EQ(a.x, 0.0f);
    Live();
    SimJoint_SetPairScalarSecond(&joint, 3);
    EXPECT_EQ(sim.CallsOf(0x18000006).at(0).PayloadAs<SpringPairPayload>().spring, 2.0f);
    EXPECT_EQ(sim.CallsOf(0x18000006).at(0).PayloadAs<SpringPairPayload>().damper, 3.0f);
    SimJoint_SetIndexedScalar(&joint, 1, 0.5f);
    SimJoint_SetIndexedScalar(&joint, 2, 0.5f);
    SimJoint_SetIndexedScalar(&joint, -1, 0.5f);
    ASSERT_EQ(sim.CallsOf(0x18000009).size(), 1u);
    EXPECT_EQ(sim.CallsOf(0x18000009)[0].PayloadAs<IndexedScalarPayload>().index, 1u);
    sim.SetAnswer(0x18000008, JointFramePayload{{1, 2, 3}, {4, 5, 6}});
    SimJoint_GetLiveFrame(&joint, &a, &b);
    EXPECT_EQ(b.z, 6.0f);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST_F(SimJointTest, LinkedObjectsOfUnknownIdsAreNull) {
    EXPECT_EQ(SimJoint_LinkedObjectA(&joint), nullptr);
    joint.linkedObjectIdB = -424242;  // deleted or never loaded
    EXPECT_EQ(SimJoint_LinkedObjectB(&joint), nullptr);
    static int32_t stored = -1;
    simJointServices.setLinkedObjectA = [](SimJointComponent*, const int32_t* id) { stored = *id; };
    SimJoint_SetLinkedObjectA(&joint, nullptr);
    EXPECT_EQ(stored, 0);
    EngineObject object(1);
    object.instanceId = 77;
    SimJoint_SetLinkedObjectA(&joint, &object);
    EXPECT_EQ(stored, 77);
}

}  // namespace
}  // namespace orrery
