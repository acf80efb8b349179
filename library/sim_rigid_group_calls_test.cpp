// Rigid groups in a started library, no hook filled by hand: the rigid
// components whose stored group index names one group re-apply together
// when a member's limited scalar changes, and a member's shape pass takes in
// the other members' shapes. The simulation side is the library's stand-in.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "library/script_call_test_support.h"
#include "simulation/external/external_simulation_standin.h"
#include "simulation/sim_rigid.h"

namespace orrery {
namespace {

class SimRigidGroupCallsTest : public ScriptCallTest {
protected:
    // The test's recorder stands in for the library's while it lives.
    void SetUp() override {
        ScriptCallTest::SetUp();
        recorder.emplace();
    }
    void TearDown() override {
        for (SimRigidComponent* rigid : {&a, &b, &c, &outsider}) Object_UnregisterInstance(rigid);
        recorder.reset();
        ScriptCallTest::TearDown();
    }
    // Live in a scene, in the group (−1: none), registered so the group finds it.
    void Place(SimRigidComponent* rigid, uint64_t handle, int32_t group) {
        rigid->rigidHandle = handle;
        rigid->sceneHandle = 9;
        rigid->groupIndex = group;
        rigid->autoFlagB = 0;
        Object_RegisterNewInstance(rigid);
    }
    // The first argument of each call of the service from the mark on.
    std::vector<uint64_t> Targets(const char* service, size_t mark = 0) const {
        std::vector<uint64_t> targets;
        const std::vector<ExternalSimServiceCall> calls = recorder->ServiceCallsOf(service);
        for (size_t i = mark; i < calls.size(); ++i) targets.push_back(calls[i].words[0]);
        return targets;
    }

    std::optional<ExternalSimStandIn> recorder;
    SimRigidComponent a{1}, b{1}, c{1}, outsider{1};
};

uint64_t W(const void* pointer) { return ExternalSimStandIn::Word(pointer); }

TEST_F(SimRigidGroupCallsTest, AMembersChangeRebuildsEveryLiveMemberOfItsGroupInIdOrder) {
    Place(&a, 11, 3);
    Place(&b, 12, 3);
    Place(&c, 0, 3);  // in the group but not live
    Place(&outsider, 14, 4);
    Call<void>("SimRigid_SetLimitedScalar", &a, 2.0f);
    // Ids count down as objects are made: b was made after a.
    EXPECT_EQ(Targets("rigid.rebuild"), (std::vector<uint64_t>{W(&b), W(&a)}));

    // A member moved directly is left to its own moves.
    b.directFlag = 1;
    const size_t mark = recorder->ServiceCallsOf("rigid.rebuild").size();
    Call<void>("SimRigid_SetLimitedScalar", &a, 3.0f);
    EXPECT_EQ(Targets("rigid.rebuild", mark), (std::vector<uint64_t>{W(&a)}));
}

TEST_F(SimRigidGroupCallsTest, AMembersShapePassTakesInTheOtherMembersShapes) {
    Place(&a, 11, 5);
    Place(&b, 12, 5);
    Place(&outsider, 14, -1);
    const uint32_t mask = 0x30;
    Call<void>("SimRigid_SetShapeMaskFirst", &a, &mask);
    // Its own shapes first, then each other member's.
    EXPECT_EQ(Targets("rigid.collectShapes"), (std::vector<uint64_t>{W(&a), W(&b)}));
    const size_t mark = recorder->ServiceCallsOf("rigid.collectShapes").size();
    Call<void>("SimRigid_SetShapeMaskFirst", &outsider, &mask);
    EXPECT_EQ(Targets("rigid.collectShapes", mark), (std::vector<uint64_t>{W(&outsider)}));
}

}  // namespace
}  // namespace orrery
