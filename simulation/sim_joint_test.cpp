#include "simulation/sim_joint.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "simulation/external/external_simulation_standin.h"
#include "simulation/sim_limit_joint.h"
#include "simulation/sim_six_axis_joint.h"
#include "simulation/sim_test_support.h"

namespace orrery {
namespace {

// At namespace scope because the apply hook is a plain function pointer and its lambda cannot
// capture; the fixture's constructor resets it since it outlives each test.
int g_applied = 0;

class SimJointTest : public ::testing::Test {
protected:
    SimJointTest() : joint(1) {
        g_applied = 0;
        jointServices.Edit().apply = [](SimJointComponent*) { ++g_applied; };
    }
    void Live() {
        joint.jointHandle = 0x41;
        joint.sceneHandle = 0x42;
    }
    // Declared before jointServices, so it is constructed first and destroyed last. The scoped
    // hooks then start from the services that sim records, and a test edits only the ones it
    // needs.
    ExternalSimStandIn sim;
    ScopedHooks<SimJointServices> jointServices{g_simJointServices};
    NotifyCounter notified;
    SimJointComponent joint;
};

// jointVectorBAuto starts at 1, so the getter answers 7 from the computed vector although 1 has
// been stored and notified.
TEST_F(SimJointTest, VectorBWhileComputedStoresButDoesNotApply) {
    Live();
    joint.jointVectorBComputed = {7, 8, 9};
    const Vector3f given{1, 2, 3};
    SimJoint_SetVectorB(&joint, &given);
    EXPECT_EQ(g_applied, 0);
    EXPECT_EQ(notified.Of(&joint), 1);
    EXPECT_EQ(SimJoint_GetVectorB(&joint).x, 7.0f);
    // Turning the flag off is itself a change that applies once, and it brings the stored vector
    // into use.
    SimJoint_SetVectorBAuto(&joint, false);
    EXPECT_EQ(g_applied, 1);
    EXPECT_EQ(SimJoint_GetVectorB(&joint).x, 1.0f);
    SimJoint_SetVectorA(&joint, &given);
    // Equal to the value just stored, so only the first of the two calls applies and the total is
    // 2.
    SimJoint_SetVectorA(&joint, &given);
    EXPECT_EQ(g_applied, 2);
}

TEST_F(SimJointTest, FlagFourCommitsFlagOneDoesNot) {
    Live();
    SimJoint_SetFlagBit4(&joint, true);
    SimJoint_SetFlagBit1(&joint, true);
    // Three calls for two setters: flag 4, its commit, then flag 1 with none.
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
    // Filled with ones so that the zeros read afterwards prove that the function wrote them for a
    // joint that is not live.
    Vector3f a{1, 1, 1}, b{1, 1, 1};
    SimJoint_GetLiveFrame(&joint, &a, &b);
    EXPECT_EQ(a.x, 0.0f);
    Live();
    SimJoint_SetPairScalarSecond(&joint, 3);
    // The first scalar was stored before the joint had handles; it arrives here because the pair
    // is sent whole.
    EXPECT_EQ(sim.CallsOf(0x18000006).at(0).PayloadAs<ScalarPairPayload>().first, 2.0f);
    EXPECT_EQ(sim.CallsOf(0x18000006).at(0).PayloadAs<ScalarPairPayload>().second, 3.0f);
    SimJoint_SetIndexedScalar(&joint, 1, 0.5f);
    // Both indices lie just outside 0 and 1, so only the call before them may send.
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
    // The id is still 0, which answers null without a lookup; the next case has an id that the
    // lookup fails to find.
    EXPECT_EQ(SimJoint_LinkedObjectA(&joint), nullptr);
    joint.linkedObjectIdB = -424242;  // deleted or never loaded
    EXPECT_EQ(SimJoint_LinkedObjectB(&joint), nullptr);
    static int32_t stored;
    // Starts at -1 so that a 0 afterwards shows that the service really was called for the null
    // object.
    stored = -1;
    jointServices.Edit().setLinkedObjectA = [](SimJointComponent*, const int32_t* id) { stored = *id; };
    SimJoint_SetLinkedObjectA(&joint, nullptr);
    EXPECT_EQ(stored, 0);
    EngineObject object(1);
    object.instanceId = 77;
    SimJoint_SetLinkedObjectA(&joint, &object);
    EXPECT_EQ(stored, 77);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

TEST_F(SimJointTest, FlagAndOperationsAreTheSimulationSidesWithTheRawArguments) {
    using S = ExternalSimStandIn;
    // The joint is live, so the absence of commands at the end shows that these setters go to
    // services alone and not that sending was blocked.
    Live();
    SimJoint_SetFlag(&joint, 7);  // any non-zero value is true
    SimJoint_SetFlag(&joint, 0);
    const auto flags = sim.ServiceCallsOf("joint.setFlag");
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0].words, (std::vector<uint64_t>{S::Word(&joint), 1}));
    EXPECT_EQ(flags[1].words[1], 0u);
    EXPECT_EQ(joint.baseJointFlag, 0);  // the service stores, not the setter
    const float argument = 2.5f;
    for (int32_t op = 0; op < 3; ++op) SimJoint_ServiceOperations(&joint, op, &argument);
    SimJoint_ServiceOperations(&joint, 3, &argument);  // no such operation
    SimJoint_ServiceOperations(&joint, -1, &argument);
    // Two flag calls and operations 0 to 2 make five; 3 and -1 add nothing.
    EXPECT_EQ(sim.ServiceCalls().size(), 5u);
    // The argument is compared as an address, not as 2.5: the operation receives the caller's
    // pointer untouched.
    EXPECT_EQ(sim.ServiceCallsOf("joint.operation2").at(0).words,
              (std::vector<uint64_t>{S::Word(&joint), S::Word(&argument)}));
    EXPECT_TRUE(sim.Calls().empty());
    EXPECT_EQ(notified.Of(&joint), 0);
}

TEST_F(SimJointTest, FlagStoresWithoutItsService) {
    // Only this hook is removed, so the setter takes its storing path; 3 becomes 1 and reads back
    // as true.
    jointServices.Edit().setFlag = nullptr;
    SimJoint_SetFlag(&joint, 3);
    EXPECT_TRUE(SimJoint_GetFlag(&joint));
}

TEST(SimJointLimitVectorTest, EachLimitVectorHasItsOwnService) {
    using S = ExternalSimStandIn;
    ExternalSimStandIn sim;
    SimLimitJointComponent limit(1);
    SimSixAxisJointComponent sixAxis(1);
    const Vector3f v{1, -2, 3};
    // Each setter gets both joints and uses one, so a single table covers two joint types. The
    // joint is kept as a base pointer because the services receive it as SimJointComponent.
    struct Case {
        const char* service;
        void (*set)(SimLimitJointComponent*, SimSixAxisJointComponent*, const Vector3f*);
        const SimJointComponent* joint;
    };
    const Case cases[] = {
        {"joint.limitVector0", [](auto* l, auto*, const Vector3f* x) { SimLimitJoint_SetLimitVectorA(l, x); },
         &limit},
        {"joint.limitVector1", [](auto* l, auto*, const Vector3f* x) { SimLimitJoint_SetLimitVectorB(l, x); },
         &limit},
        {"joint.limitVector2", [](auto* l, auto*, const Vector3f* x) { SimLimitJoint_SetLimitVectorC(l, x); },
         &limit},
        {"joint.limitVector3", [](auto* l, auto*, const Vector3f* x) { SimLimitJoint_SetLimitVectorD(l, x); },
         &limit},
        {"joint.sixAxisLimitVector0",
         [](auto*, auto* s, const Vector3f* x) { SimSixAxisJoint_SetSharedLimitVector(s, x); }, &sixAxis},
        {"joint.sixAxisLimitVector1",
         [](auto*, auto* s, const Vector3f* x) { SimSixAxisJoint_SetLowLimitVector0(s, x); }, &sixAxis},
        {"joint.sixAxisLimitVector2",
         [](auto*, auto* s, const Vector3f* x) { SimSixAxisJoint_SetHighLimitVector0(s, x); }, &sixAxis},
        {"joint.sixAxisLimitVector3",
         [](auto*, auto* s, const Vector3f* x) { SimSixAxisJoint_SetLimitVector1(s, x); }, &sixAxis},
        {"joint.sixAxisLimitVector4",
         [](auto*, auto* s, const Vector3f* x) { SimSixAxisJoint_SetLimitVector2(s, x); }, &sixAxis},
    };
    // The components 1, -2 and 3 all differ, so a swapped or dropped one shows up, and the service
    // name catches a setter wired to its neighbour's entry.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service);
        const size_t before = sim.ServiceCalls().size();
        c.set(&limit, &sixAxis, &v);
        ASSERT_EQ(sim.ServiceCalls().size(), before + 1);
        EXPECT_EQ(sim.ServiceCalls().back().service, c.service);
        EXPECT_EQ(sim.ServiceCalls().back().words,
                  (std::vector<uint64_t>{S::Word(c.joint), S::Word(1.0f), S::Word(-2.0f), S::Word(3.0f)}));
    }
    SimLimitJoint_SetLimitVector(&limit, 4, &v);  // outside A..D: nothing
    SimSixAxisJoint_SetLimitVector(&sixAxis, -1, &v);
    // Still one call per row, so the two out-of-range indices reached no service.
    EXPECT_EQ(sim.ServiceCalls().size(), std::size(cases));
    // An index outside the four vectors reads as zero, although the setters above were given 1, -2
    // and 3.
    EXPECT_EQ(SimLimitJoint_GetLimitVector(&limit, 4).x, 0.0f);
    EXPECT_TRUE(sim.Calls().empty());
}

// No ExternalSimStandIn exists here, so the setters find no service and write the fields. The
// reads by number also tie index 2 to limitVectorC and index 4 to limitVector2, the same numbers
// that the service names carry.
TEST(SimJointLimitVectorTest, LimitVectorsStoreWithoutTheirServices) {
    SimLimitJointComponent limit(1);
    SimSixAxisJointComponent sixAxis(1);
    const Vector3f v{4, 5, 6};
    SimLimitJoint_SetLimitVectorC(&limit, &v);
    SimSixAxisJoint_SetLimitVector2(&sixAxis, &v);
    EXPECT_EQ(limit.limitVectorC.y, 5.0f);
    EXPECT_EQ(SimLimitJoint_GetLimitVector(&limit, 2).z, 6.0f);
    EXPECT_EQ(sixAxis.limitVector2.x, 4.0f);
    EXPECT_EQ(SimSixAxisJoint_GetLimitVector(&sixAxis, 4).x, 4.0f);
}

}  // namespace
}  // namespace orrery
