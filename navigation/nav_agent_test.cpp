/*
 * Checks the component's setters and getters with no agent, with a valid agent and with a stale
 * handle. The fixture supplies a crowd whose slot 2 has generation 5, and a test gives the
 * component an agent by assigning kHandle. Records are filled in directly, while service calls and
 * change notifications are counted by test helpers. Those counts tell the setter patterns apart:
 * apply and notify, recreate, write back, or change a bit alone.
 */
#include "navigation/nav_agent.h"

#include <gtest/gtest.h>

#include <cmath>

#include "math/transform_component.h"
#include "math/transform_test_support.h"
#include "navigation/nav_test_support.h"
#include "objects/entities/game_entity.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

using testing::NavigationTest;
using testing::NotificationCounter;
using testing::V;

constexpr uint16_t kLabel = 58;

class NavAgentTest : public NavigationTest {
protected:
    // Starts with a zero handle, so a test has no agent until it assigns one.
    NavAgentComponent agent{kLabel};
    void SetUp() override {
        NavigationTest::SetUp();
        UseMesh();
        UseCrowd();
        // Matches the generation in kHandle; changing either side makes the handle stale.
        crowd.slots[2].generation = 5;
    }
    AgentRecord& Slot2() { return crowd.slots[2]; }
};

// Handle 0x0000005000000021: kind 1, slot 2, generation 5.
constexpr PackedComponentHandle kHandle = 0x0000005000000021ull;

TEST_F(NavAgentTest, StaleHandleAnswersDefaultsWithoutReadingARecord) {
    agent.agentHandle = kHandle;
    Slot2().pathTarget = V(1, 2, 3);
    Slot2().readVectorA = V(4, 5, 6);
    Slot2().cornerCount = 2;
    // The values are first read through the valid handle, so the zeros expected later come from
    // the failed resolve and not from an empty record.
    EXPECT_EQ(NavAgent_GetTarget(&agent).y, 2);
    EXPECT_EQ(NavAgent_GetReadVectorA(&agent).z, 6);
    EXPECT_TRUE(NavAgent_HasPath(&agent));

    // The record keeps its contents and only its generation moves on, as when a slot is used again
    // for another agent.
    Slot2().generation = 6;
    // NavAgent_HasAgent looks at the handle alone, so it stays true here.
    EXPECT_TRUE(NavAgent_HasAgent(&agent));
    const Vector3f zero{0, 0, 0};
    for (const Vector3f v :
         {NavAgent_GetTarget(&agent), NavAgent_GetPathTarget(&agent), NavAgent_GetSteeringTarget(&agent),
          NavAgent_GetReadVectorA(&agent), NavAgent_GetReadVectorB(&agent)}) {
        EXPECT_EQ(v.x, zero.x);
        EXPECT_EQ(v.y, zero.y);
        EXPECT_EQ(v.z, zero.z);
    }
    EXPECT_FALSE(NavAgent_HasPath(&agent));
    EXPECT_FALSE(NavAgent_IsRequestPending(&agent));
    EXPECT_FALSE(NavAgent_IsPathStale(&agent));
    EXPECT_FALSE(NavAgent_IsStopped(&agent));
    const Vector3f w{9, 9, 9};
    NavAgent_SetWritableVector(&agent, &w);
    // The write through the stale handle must leave the slot's vector untouched.
    EXPECT_EQ(Slot2().writableVector.x, 0);

    // A slot past the array (exactly slotCount long) is never read.
    for (PackedComponentHandle h :
         {AgentHandle_Make(3, 5), AgentHandle_Make(0xFFFFFFFFu, 5), kHandle | 0xE}) {
        // Slot 3 is the first past the array and 0xFFFFFFFF the largest possible. The last handle
        // keeps slot and generation but turns the low four bits from 1 into 0xF, so it must be
        // refused for its kind.
        agent.agentHandle = h;
        EXPECT_FALSE(NavAgent_HasPath(&agent));
        EXPECT_EQ(NavAgent_GetReadVectorB(&agent).x, 0);
        NavAgent_SetWritableVector(&agent, &w);
    }
}

TEST_F(NavAgentTest, GettersWithoutAnAgent) {
    EXPECT_FALSE(NavAgent_HasAgent(&agent));
    EXPECT_EQ(NavAgent_GetTarget(&agent).x, kNavDefaultTarget.x);
    EXPECT_EQ(NavAgent_GetPathTarget(&agent).x, 7);  // the computed point
    EXPECT_EQ(NavAgent_GetComputedPoint(&agent).z, 9);
    EXPECT_FALSE(NavAgent_HasPath(&agent));
    // Capturing starts here, so the count covers just the two getters that log when there is no
    // agent.
    LogCapture log;
    EXPECT_EQ(NavAgent_GetCrowdScalar(&agent), kNavNoPosition);
    EXPECT_FALSE(NavAgent_IsStopped(&agent));
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(NavAgentTest, ValidAgentGettersReadTheRecord) {
    agent.agentHandle = kHandle;
    AgentRecord& r = Slot2();
    r.pathTarget = V(1, 0, 0);
    r.requestedTarget = V(2, 0, 0);
    // Both targets are set to different values, so the result shows which one the pending flag
    // selects.
    r.flags = kAgentFlagRequestPending;
    EXPECT_EQ(NavAgent_GetTarget(&agent).x, 2);
    EXPECT_TRUE(NavAgent_IsRequestPending(&agent));
    // The assignment replaces the whole flag word, which also clears the pending request and
    // brings back the path target.
    r.flags = kAgentFlagStopped;
    EXPECT_EQ(NavAgent_GetTarget(&agent).x, 1);
    EXPECT_TRUE(NavAgent_IsStopped(&agent));
    // Steering: link end while on a link, else the first corner, else the path target.
    crowd.traversals[2].linkEnd = V(3, 0, 0);
    // The path target is still (1, 0, 0), so a result of 3 can come only from the traversal.
    r.state = kAgentStateOnLink;
    EXPECT_EQ(NavAgent_GetSteeringTarget(&agent).x, 3);
    r.state = 0;
    r.cornerCount = 1;
    r.firstCorner = V(4, 0, 0);
    EXPECT_EQ(NavAgent_GetSteeringTarget(&agent).x, 4);
    r.cornerCount = 0;
    EXPECT_EQ(NavAgent_GetSteeringTarget(&agent).x, 1);
    // A path: corners, a corridor of more than one polygon, or a link under way.
    EXPECT_FALSE(NavAgent_HasPath(&agent));
    // There are no corners and no corridor, so the link reference alone must make this a path.
    crowd.traversals[2].linkRef = testing::kWideLink;
    EXPECT_TRUE(NavAgent_HasPath(&agent));
    // Never planned: stale; stamps compared with the source.
    EXPECT_TRUE(NavAgent_IsPathStale(&agent));
    const uint32_t stamp = 4;
    r.pathStamp = 4;
    // The record points at the local stamp, and the comparison reads through that pointer on each
    // call.
    r.pathSource = &stamp;
    EXPECT_FALSE(NavAgent_IsPathStale(&agent));
    r.pathStamp = 3;
    EXPECT_TRUE(NavAgent_IsPathStale(&agent));
    NavService_StandIn().agentScalar = 2.5f;
    EXPECT_EQ(NavAgent_GetCrowdScalar(&agent), 2.5f);
    // Of the getters used in this test, NavAgent_GetCrowdScalar is the one that syncs.
    EXPECT_EQ(NavService_CallCount("NavAgent_Sync"), 1);
}

TEST_F(NavAgentTest, SetterPatterns) {
    struct Case {
        const char* what;
        // A plain function pointer suffices because the lambdas below capture nothing.
        void (*set)(NavAgentComponent*);
    };
    // One or more setters of each field type stand for the whole group that shares the apply and
    // notify path.
    const Case applied[] = {
        {"scalarA", [](NavAgentComponent* c) { NavAgent_SetScalarA(c, 1); }},
        {"scalarF", [](NavAgentComponent* c) { NavAgent_SetScalarF(c, 1); }},
        {"intB", [](NavAgentComponent* c) { NavAgent_SetIntB(c, 1); }},
        {"boolC", [](NavAgentComponent* c) { NavAgent_SetBoolC(c, true); }},
    };
    for (const Case& c : applied) {
        // Counts are reset for each case, so every setter must apply and notify exactly once by
        // itself.
        NavService_ResetStandIn();
        NotificationCounter::dirty = 0;
        c.set(&agent);
        EXPECT_EQ(NavService_CallCount("NavAgent_ApplySettings"), 1) << c.what;
        EXPECT_EQ(NotificationCounter::dirty, 1) << c.what;
    }
    EXPECT_EQ(NavAgent_GetScalarF(&agent), 1);
    EXPECT_TRUE(NavAgent_GetBoolC(&agent));

    // Recreate: an equal value does nothing at all.
    NavService_ResetStandIn();
    NotificationCounter::dirty = 0;
    // The type id starts at 0, so this stores an equal value.
    NavAgent_SetAgentTypeId(&agent, 0);
    EXPECT_TRUE(NavService_StandIn().calls.empty());
    EXPECT_EQ(NotificationCounter::dirty, 0);
    NavService_StandIn().nextAgentHandle = kHandle;
    NavAgent_SetAgentTypeId(&agent, 3);
    EXPECT_EQ(NotificationCounter::dirty, 1);
    // The order is checked as well as the calls: the old agent has to leave before the new one is
    // added.
    EXPECT_EQ(NavService_StandIn().calls[0].name, "NavAgent_RemoveFromCrowd");
    EXPECT_EQ(NavService_StandIn().calls[1].name, "NavAgent_AddToCrowd");
    EXPECT_EQ(agent.agentHandle, kHandle);

    // Offset: no sync without an agent; sync and write-back with one that drives its transform.
    agent.agentHandle = 0;
    // Clears the calls recorded above, so that the zero expected for NavAgent_Sync belongs to the
    // offset setter.
    NavService_ResetStandIn();
    NavAgent_SetSurfaceOffset(&agent, 0.5f);
    EXPECT_EQ(agent.surfaceOffset, 0.5f);
    EXPECT_EQ(NavService_CallCount("NavAgent_Sync"), 0);
    agent.agentHandle = kHandle;
    agent.agentFlags = kAgentSyncTransformBit;
    NavAgent_SetSurfaceOffset(&agent, 0.25f);
    EXPECT_EQ(NavService_CallCount("NavAgent_Sync"), 1);
    EXPECT_EQ(NavService_CallCount("NavAgent_WriteTransform"), 1);

    // Plain bits.
    NavService_ResetStandIn();
    NavAgent_SetFlagB(&agent, true);
    NavAgent_SetFlagC(&agent, true);
    EXPECT_TRUE(NavAgent_GetFlagB(&agent));
    EXPECT_TRUE(NavAgent_GetFlagC(&agent));
    NavAgent_SetFlagB(&agent, false);
    EXPECT_FALSE(NavAgent_GetFlagB(&agent));
    // Changing these bits reaches no service function.
    EXPECT_TRUE(NavService_StandIn().calls.empty());
}

// Uses a real entity and transform so that the switch finds a tree node and edits its masks.
TEST_F(NavAgentTest, SyncTransformChangesTheInterestMasks) {
    testing::SingleNodeTree tree;
    GameEntity entity(kLabel);
    TransformComponent transform(kLabel);
    transform.transform = {&tree.tree, 0};
    const ClassIndexRange previous = TransformClassRange;
    // Makes class index 100 count as a transform, so the entity finds the component entry added
    // below. The previous range is restored at the end because it is global.
    TransformClassRange = {100, 1};
    LabeledArray_PushBack(entity.components, ComponentEntry{100, &transform});
    agent.owner = &entity;
    agent.agentHandle = kHandle;
    const uint64_t bit = uint64_t{1} << kNavTransformInterestBit;
    // Bit 0 stands for another module's pending change, which must survive the switch-off.
    tree.changed = bit | 1;

    NavAgent_SetSyncTransform(&agent, true);
    EXPECT_TRUE(NavAgent_GetSyncTransform(&agent));
    EXPECT_EQ(tree.interest, bit);
    EXPECT_NE(g_transformChangeMasks.worldPositionBits & bit, 0u);
    NavAgent_SetSyncTransform(&agent, true);  // unchanged: nothing
    // Neither switching on nor repeating the same value syncs.
    EXPECT_EQ(NavService_CallCount("NavAgent_Sync"), 0);

    NavAgent_SetSyncTransform(&agent, false);
    EXPECT_EQ(NavService_CallCount("NavAgent_Sync"), 1);
    EXPECT_EQ(tree.interest, 0u);
    // 0x801 without the navigation bit 0x800 leaves 1.
    EXPECT_EQ(tree.changed, 1u);
    EXPECT_FALSE(NavAgent_GetSyncTransform(&agent));

    // Switching off leaves the global bit set, so the test clears it to keep it from reaching
    // other tests.
    g_transformChangeMasks.worldPositionBits &= ~bit;
    TransformClassRange = previous;
    // The entity, transform and tree are locals, while the agent belongs to the fixture and
    // outlives them. The links between them are therefore cut before the locals are destroyed.
    LabeledArray_FreeAndReset(entity.components);
    transform.transform = {};
    agent.owner = nullptr;
}

}  // namespace
}  // namespace orrery
