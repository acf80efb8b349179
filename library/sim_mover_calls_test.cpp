// The simulated mover's and the kind joint's entry points as scripts call
// them on a started library: found by name, called with native components.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "library/script_call_test_support.h"
#include "services/hooks/hook_registry.h"
#include "services/logging/log_report.h"
#include "simulation/sim_kind_range_joints.h"
#include "simulation/sim_mover.h"

namespace orrery {
namespace {

using SimMoverCallsTest = ScriptCallTest;

bool SameVector(const Vector3f& a, const Vector3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Every field with a getter, set through its setter where it has one (the
// velocity and the move flags are the simulation's to write), reads back.
TEST_F(SimMoverCallsTest, EveryGetterReadsBackWhatTheMoverHolds) {
    SimMoverComponent mover(1);
    Call<void>("SimMover_SetUpperScalar", &mover, 4.0f);
    Call<void>("SimMover_SetScalarG", &mover, -9.5f);
    Call<void>("SimMover_SetBoundedScalar", &mover, 3.0f);
    Call<void>("SimMover_SetSlopeAngle", &mover, 30.0f);
    const Vector3f offset{1.0f, -2.0f, 3.5f};
    Call<void>("SimMover_SetOffsetVector", &mover, &offset);
    Call<void>("SimMover_SetPassiveFlag", &mover, uint8_t{1});
    Call<void>("SimMover_SetCommandFlag", &mover, uint8_t{1});
    mover.velocity = {0.25f, -1.0f, 8.0f};
    mover.moveResultFlags = 0x80000006u;

    EXPECT_EQ(Call<float>("SimMover_GetUpperScalar", &mover), 4.0f);
    EXPECT_EQ(Call<float>("SimMover_GetScalarG", &mover), -9.5f);
    EXPECT_EQ(Call<float>("SimMover_GetBoundedScalar", &mover), 3.0f);
    EXPECT_EQ(Call<float>("SimMover_GetSlopeAngle", &mover), 30.0f);
    EXPECT_TRUE(SameVector(Call<Vector3f>("SimMover_GetOffsetVector", &mover), offset));
    EXPECT_TRUE(Call<bool>("SimMover_GetPassiveFlag", &mover));
    EXPECT_TRUE(Call<bool>("SimMover_GetCommandFlag", &mover));
    EXPECT_TRUE(SameVector(Call<Vector3f>("SimMover_GetVelocity", &mover), mover.velocity));
    EXPECT_EQ(Call<uint32_t>("SimMover_GetMoveResultFlags", &mover), 0x80000006u);
    EXPECT_TRUE(Call<bool>("SimMover_GetResultBit", &mover));

    Call<void>("SimMover_SetPassiveFlag", &mover, uint8_t{0});
    Call<void>("SimMover_SetCommandFlag", &mover, uint8_t{0});
    EXPECT_FALSE(Call<bool>("SimMover_GetPassiveFlag", &mover));
    EXPECT_FALSE(Call<bool>("SimMover_GetCommandFlag", &mover));
}

// The upper bound a script sets is the one the bounded value is held to;
// each violated bound logs once, naming the mover, and stores the bound.
TEST_F(SimMoverCallsTest, TheUpperScalarBoundsTheBoundedScalar) {
    SimMoverComponent mover(1);
    mover.instanceId = 4242;
    Call<void>("SimMover_SetUpperScalar", &mover, 0.5f);
    struct Case {
        float value;
        float stored;
        int logs;
    };
    for (const Case& c : {Case{-1.0f, 0.0f, 1}, Case{2.0f, 0.5f, 1}, Case{0.25f, 0.25f, 0},
                          Case{std::numeric_limits<float>::infinity(), 0.5f, 1}}) {
        LogCapture logs;
        Call<void>("SimMover_SetBoundedScalar", &mover, c.value);
        EXPECT_EQ(mover.boundedScalar, c.stored) << c.value;
        ASSERT_EQ(logs.Count(), static_cast<size_t>(c.logs)) << c.value;
        if (c.logs == 1) {
            EXPECT_EQ(logs.Entries()[0].instanceId, 4242);
        }
    }
    // The upper and G values are stored as given, NaN too.
    Call<void>("SimMover_SetScalarG", &mover, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(Call<float>("SimMover_GetScalarG", &mover)));
}

// Where the simulation answers the two setters itself, it gets the raw
// argument and the mover's field is its to write.
TEST_F(SimMoverCallsTest, TheSimulationsOwnSettersTakeTheRawArguments) {
    static SimMoverComponent* t_mover = nullptr;
    static float t_upper, t_g;
    t_upper = 0.0f;
    t_g = 0.0f;
    ScopedHooks<SimMoverServices> swap(g_simMoverServices);
    SimMoverServices& services = swap.Edit();
    services.setUpperScalar = [](SimMoverComponent* m, float v) {
        t_mover = m;
        t_upper = v;
    };
    services.setScalarG = [](SimMoverComponent* m, float v) {
        t_mover = m;
        t_g = v;
    };

    SimMoverComponent mover(1);
    Call<void>("SimMover_SetUpperScalar", &mover, -3.0f);
    EXPECT_EQ(t_mover, &mover);
    EXPECT_EQ(t_upper, -3.0f);
    Call<void>("SimMover_SetScalarG", &mover, 7.0f);
    EXPECT_EQ(t_g, 7.0f);
    EXPECT_EQ(mover.upperScalar, 1.0f) << "left to the simulation";
    EXPECT_EQ(mover.scalarG, 0.0f);
}

// A kind joint's kind is set through the simulation's setter when it has
// one, and stored as given otherwise; the kind then picks the apply steps.
TEST_F(SimMoverCallsTest, AJointsKindIsTheSimulationsSetterOrStored) {
    SimKindJointComponent joint(1);
    for (int32_t kind : {6, -1, std::numeric_limits<int32_t>::max(), 2}) {
        Call<void>("SimKindJoint_SetJointKind", &joint, kind);
        EXPECT_EQ(joint.jointKind, kind);
    }

    static int32_t t_kind;
    t_kind = 0;
    SimKindJointServiceSetters setters;
    setters.setJointKind = [](SimKindJointComponent*, int32_t kind) { t_kind = kind; };
    ScopedHooks<SimKindJointServiceSetters> swap(SimKindJoint_ServiceSetters, setters);
    Call<void>("SimKindJoint_SetJointKind", &joint, 6);
    EXPECT_EQ(t_kind, 6);
    EXPECT_EQ(joint.jointKind, 2);
}

}  // namespace
}  // namespace orrery
