#include "simulation/sim_mover.h"

#include <gtest/gtest.h>

#include <cmath>

#include "services/logging/log_report.h"
#include "simulation/external/external_simulation_standin.h"
#include "simulation/sim_global_settings.h"
#include "simulation/sim_test_support.h"

namespace orrery {
namespace {

// Overrides the rebuild, so that a test can tell the rebuild path from a sent command.
struct RebuildCounting : SimMoverComponent {
    RebuildCounting() : SimMoverComponent(1) {}
    void Rebuild(bool) override { ++rebuilt; }
    int rebuilt = 0;
};

// The last displacement and the number of moves, at namespace scope because the fake move service
// is a captureless lambda.
Vector3f g_moved{};
int g_moves = 0;

class SimMoverTest : public ::testing::Test {
protected:
    ScopedHooks<SimMoverServices> moverServices{g_simMoverServices, SimMoverServices{}};
    SimMoverTest() {
        SimGlobalSettings_Create();
        // All four differ, so an address built from the wrong handle shows up in the checks.
        mover.moverHandle = 0x61;
        mover.shapeHandle = 0x62;
        mover.sceneHandle = 0x63;
        mover.attachHandle = 0x64;
        g_moves = 0;
        moverServices.Edit().move = [](SimMoverComponent*, const Vector3f* d) {
            g_moved = *d;
            ++g_moves;
        };
        // 2352000 ticks at a rate of 141120000 per second make 1/60 s.
        moverServices.Edit().frameDelta = [] { return RationalTime{2352000, 141120000, 1}; };
    }
    ~SimMoverTest() override {
        SimGlobalSettings_Destroy();
    }
    ExternalSimStandIn sim;
    NotifyCounter notified;
    RebuildCounting mover;
};

TEST_F(SimMoverTest, SlopeSendsTheCosineOrRebuilds) {
    SimMover_SetSlopeAngle(&mover, 60);
    const auto sent = sim.CallsOf(0x20000007);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NEAR(sent[0].PayloadAs<ScalarPayload>().value, 0.5f, 1e-6f);
    EXPECT_EQ(sent[0].target, 0x61u);
    EXPECT_EQ(sent[0].address.scene, 0x63u);
    EXPECT_EQ(sent[0].address.further, 0x64u);
    SimMover_SetSlopeAngle(&mover, 90);
    // Still one command: at 90 degrees the clamped cosine is 0 and the mover is rebuilt instead.
    EXPECT_EQ(sim.CallsOf(0x20000007).size(), 1u);
    EXPECT_EQ(mover.rebuilt, 1);
    SimMover_SetSlopeAngle(&mover, 0);
    EXPECT_EQ(sim.CallsOf(0x20000007).back().PayloadAs<ScalarPayload>().value, 1.0f);
    // The cosine of 30 degrees is positive, so it is the flag alone that forces the second
    // rebuild.
    mover.rebuildFlag = 1;
    SimMover_SetSlopeAngle(&mover, 30);
    EXPECT_EQ(mover.rebuilt, 2);
    // The angle goes 45, 60, 90, 0, 30: four changes, notified whether they were sent or led to a
    // rebuild.
    EXPECT_EQ(notified.Of(&mover), 4);
}

TEST_F(SimMoverTest, MoveWithSpeedIntegratesTheVerticalSpeed) {
    mover.moveResultFlags = kSimMoverResultBit;
    const Vector3f speed{2, 7, -3};
    EXPECT_TRUE(SimMover_MoveWithSpeed(&mover, &speed));
    // One frame of gravity from rest: -9.81 / 60. The 7 in the given speed's y lane must not
    // appear anywhere.
    EXPECT_NEAR(mover.verticalSpeed, -0.1635f, 1e-6f);
    EXPECT_EQ(mover.moveVector.x, 2.0f);
    EXPECT_NEAR(mover.moveVector.y, -0.1635f, 1e-6f);
    EXPECT_EQ(mover.moveVector.z, -3.0f);
    EXPECT_NEAR(g_moved.x, 2.0f / 60, 1e-6f);
    EXPECT_NEAR(g_moved.y, -0.1635f / 60, 1e-7f);
    EXPECT_NEAR(g_moved.z, -3.0f / 60, 1e-6f);

    // Bit 2 clear: the stored horizontal lanes, and nothing stored.
    mover.moveResultFlags = 0;
    const Vector3f other{9, 9, 9};
    EXPECT_FALSE(SimMover_MoveWithSpeed(&mover, &other));
    EXPECT_NEAR(g_moved.x, 2.0f / 60, 1e-6f);
    EXPECT_EQ(mover.moveVector.x, 2.0f);
    // The vertical speed goes on adding up while the bit is clear: two frames give -0.327.
    EXPECT_NEAR(mover.verticalSpeed, -0.327f, 1e-6f);

    moverServices.Edit().frameDelta = [] { return RationalTime{100, 0, 1}; };  // rate 0: dt 0
    SimMover_MoveWithSpeed(&mover, &speed);
    EXPECT_EQ(g_moved.x, 0.0f);
}

TEST_F(SimMoverTest, BoundedScalarLogsEachViolatedBound) {
    // Set directly, so that no command or notification of the upper bound mixes with those of the
    // bounded scalar.
    mover.upperScalar = 0.5f;
    {
        LogCapture log;
        SimMover_SetBoundedScalar(&mover, -1);
        EXPECT_EQ(log.Count(), 1u);
    }
    EXPECT_EQ(mover.boundedScalar, 0.0f);
    {
        LogCapture log;
        SimMover_SetBoundedScalar(&mover, 2);
        EXPECT_EQ(log.Count(), 1u);
    }
    // 2 was cut to the upper bound, and the mover received the corrected value, not the given one.
    EXPECT_EQ(mover.boundedScalar, 0.5f);
    EXPECT_EQ(sim.CallsOf(0x20000006).back().PayloadAs<ScalarPayload>().value, 0.5f);
}

TEST_F(SimMoverTest, OffsetGoesOutInWorldSpaceAndPassiveSwitchesTheShape) {
    moverServices.Edit().toWorld = [](SimMoverComponent*, const Vector3f* v) {
        return Vector3f{v->x + 10, v->y, v->z};
    };
    const Vector3f offset{1, 2, 3};
    SimMover_SetOffsetVector(&mover, &offset);
    // The fake conversion adds 10 to x, so 11 shows that the converted vector was sent.
    EXPECT_EQ(sim.CallsOf(0x2000000a).at(0).PayloadAs<VectorPayload>().value.x, 11.0f);
    static bool active;
    // Starts as true, so that false can come only from the service call.
    active = true;
    moverServices.Edit().setActive = [](SimShapeComponent*, bool a) { active = a; };
    SimMover_SetPassiveFlag(&mover, true);
    EXPECT_FALSE(active);
    SimMover_SetCommandFlag(&mover, true);
    // A second part of 0 instead of 0x64: this command isn't sent to the shape's address.
    EXPECT_EQ(sim.CallsOf(0x20000002).at(0).address.further, 0u);
}

}  // namespace
}  // namespace orrery
