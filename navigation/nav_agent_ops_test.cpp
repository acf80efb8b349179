#include <gtest/gtest.h>

#include <cmath>
#include <new>

#include "navigation/nav_agent.h"
#include "navigation/nav_link_component.h"
#include "navigation/nav_path.h"
#include "navigation/nav_test_support.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

using testing::kGround7_4;
using testing::kWideLink;
using testing::NavigationTest;
using testing::V;

// The low four bits hold 1, the slot sits above them (2 << 4 = 0x20), and the generation starts at
// bit 36 (5 << 36 = 0x5000000000).
constexpr PackedComponentHandle kHandle = 0x0000005000000021ull;  // slot 2, generation 5

class NavAgentOpsTest : public NavigationTest {
protected:
    NavAgentComponent agent{58};
    // Owned by the fixture: created in SetUp and destroyed in TearDown, before the base class
    // tears down.
    NavPath* path = nullptr;
    void SetUp() override {
        NavigationTest::SetUp();
        UseMesh();
        UseCrowd();
        // Must match the generation in kHandle, otherwise each operation would treat the agent as
        // stale.
        crowd.slots[2].generation = 5;
        agent.agentHandle = kHandle;
        path = NavPath_Create();
    }
    void TearDown() override {
        NavPath_Destroy(path);
        NavigationTest::TearDown();
    }
    AgentRecord& Record() { return crowd.slots[2]; }
    // Sets the count first so that the array has room, then overwrites every element.
    void FillPath(int32_t status, std::initializer_list<PolygonRef> refs) {
        path->status = status;
        NavPath_SetPolygonCount(path, refs.size());
        uint64_t i = 0;
        for (PolygonRef r : refs) path->polygons[i++] = r;
    }
};

TEST_F(NavAgentOpsTest, SetPathPassesThePartialFlagAndChecksTheCorridorEnd) {
    FillPath(kNavPathPartial, {kGround7_4, 5, 9});
    NavService_StandIn().corridorAfterSetPath = {kGround7_4, 9};
    EXPECT_TRUE(NavAgent_SetPath(&agent, path));
    const NavServiceCall* call = NavService_LastCall("NavCrowd_SetAgentPath");
    // Argument b carries the polygon count and c the partial flag.
    EXPECT_EQ(call->b, 3u);
    EXPECT_EQ(call->c, 1u);  // partial
    // The corridor now stops before polygon 9, so the result is false even though the call is
    // made.
    NavService_StandIn().corridorAfterSetPath = {kGround7_4};
    path->status = kNavPathComplete;
    EXPECT_FALSE(NavAgent_SetPath(&agent, path));
    EXPECT_EQ(NavService_LastCall("NavCrowd_SetAgentPath")->c, 0u);
}

// The first path has a polygon but an invalid status, the second a good status but no polygons.
// Either condition alone must reset the agent and keep the path from the crowd.
TEST_F(NavAgentOpsTest, InvalidOrEmptyPathsResetTheAgent) {
    FillPath(kNavPathInvalid, {kGround7_4});
    EXPECT_FALSE(NavAgent_SetPath(&agent, path));
    FillPath(kNavPathComplete, {});
    EXPECT_FALSE(NavAgent_SetPath(&agent, path));
    EXPECT_EQ(NavService_CallCount("NavAgent_ResetPath"), 2);
    EXPECT_EQ(NavService_CallCount("NavCrowd_SetAgentPath"), 0);
}

TEST_F(NavAgentOpsTest, CopyPathReservesInMultiplesOf32) {
    // The references run from 1 to 70, so index 69 must hold 70 after the copy.
    for (int i = 0; i < 70; ++i)
        LabeledArray_PushBack(Record().corridor, PolygonRef{static_cast<uint64_t>(i + 1)});
    Record().pathTarget = V(3, 0, 0);
    Record().surfacePosition = V(1, 0, 0);
    NavService_StandIn().pathStatus = kNavPathPartial;
    NavAgent_CopyPath(&agent, path);
    // (70 + 31) with the low five bits cleared is 96.
    EXPECT_EQ(path->polygons.Capacity(), 96u);
    EXPECT_EQ(path->polygons.count, 70u);
    EXPECT_EQ(path->polygons[69], 70u);
    EXPECT_EQ(path->status, kNavPathPartial);
    EXPECT_EQ(path->targetPoint.x, 3);
    EXPECT_EQ(path->sourcePoint.x, 1);

    // The buffer is released first, because its capacity of 96 would be kept for the shorter path
    // and hide the rounding of 33 to 64.
    LabeledArray_FreeAndReset(path->polygons);
    Record().corridor.count = 33;
    NavAgent_CopyPath(&agent, path);
    EXPECT_EQ(path->polygons.Capacity(), 64u);
}

TEST_F(NavAgentOpsTest, WithoutAgentOrWithAStaleOneNothingIsRead) {
    LogCapture log;
    const Vector3f target{1, 0, 0};
    NavHit hit{};
    // Three handles that reach no record: no agent at all, slot 2 with the wrong generation, and a
    // slot beyond the array.
    for (PackedComponentHandle h :
         {PackedComponentHandle{0}, AgentHandle_Make(2, 6), AgentHandle_Make(9, 5)}) {
        agent.agentHandle = h;
        // Refilled in each round because NavAgent_CopyPath empties the path at the end of the one
        // before.
        FillPath(kNavPathComplete, {kGround7_4});
        NavAgent_MoveBy(&agent, &target);
        EXPECT_FALSE(NavAgent_PlanPath(&agent, &target, path));
        EXPECT_FALSE(NavAgent_Raycast(&agent, &target, &hit));
        EXPECT_FALSE(NavAgent_NearestBoundary(&agent, &hit));
        EXPECT_FALSE(NavAgent_SetPath(&agent, path));
        NavAgent_CompleteLink(&agent);
        NavAgent_CopyPath(&agent, path);
        EXPECT_EQ(path->status, kNavPathInvalid);
        EXPECT_EQ(path->polygons.count, 0u);
    }
    // The six are MoveBy, PlanPath, Raycast, NearestBoundary, SetPath and CompleteLink with the
    // zero handle. CopyPath logs nothing, and neither do the stale handles.
    EXPECT_EQ(log.Count(), 6u);  // only the missing agent logs, once per operation
    for (const char* name : {"NavCrowd_SetAgentPosition", "NavMesh_PlanPath", "NavMesh_Raycast",
                             "NavMesh_NearestBoundary", "NavCrowd_CompleteTraversal"})
        EXPECT_EQ(NavService_CallCount(name), 0) << name;
}

TEST_F(NavAgentOpsTest, PlanPathRefusesNonFiniteTargets) {
    FillPath(kNavPathComplete, {kGround7_4});
    // Puts a NaN or an infinity on each axis in turn, so a check that skipped one coordinate would
    // fail.
    for (const Vector3f target : {V(NAN, 0, 0), V(0, INFINITY, 0), V(0, 0, -INFINITY)})
        EXPECT_FALSE(NavAgent_PlanPath(&agent, &target, path));
    EXPECT_EQ(NavService_CallCount("NavMesh_PlanPath"), 0);
    // The refused calls left the earlier path in place.
    EXPECT_EQ(path->polygons.count, 1u);
    const Vector3f target{1, 2, 3};
    EXPECT_TRUE(NavAgent_PlanPath(&agent, &target, path));
    // A planner result of zero must come back as false.
    NavService_StandIn().planPathResult = 0;
    EXPECT_FALSE(NavAgent_PlanPath(&agent, &target, path));
}

TEST_F(NavAgentOpsTest, MovesAndPlacements) {
    Record().moveBase = V(1, 1, 1);
    const Vector3f offset{1, 2, 3};
    NavAgent_MoveBy(&agent, &offset);
    // moveBase.z 1 plus offset 3 gives 4.
    EXPECT_EQ(NavService_StandIn().lastAgentPosition.z, 4);
    // The sync bit is still off, so the move must not write the owner's transform.
    EXPECT_EQ(NavService_CallCount("NavAgent_WriteTransform"), 0);
    agent.agentFlags = kAgentSyncTransformBit;
    agent.surfaceOffset = 0.5f;
    NavService_StandIn().worldScale = V(1, 2, 1);
    const Vector3f point{0, 5, 0};
    NavAgent_PlaceAt(&agent, &point);
    EXPECT_EQ(NavService_StandIn().lastAgentPosition.y, 4);  // up * (2 * 0.5) below the point
    EXPECT_EQ(NavService_CallCount("NavAgent_WriteTransform"), 1);
    // Removal clears the handle and the failed add does not set a new one, so NavAgent_Relocate
    // reports false.
    NavService_StandIn().addToCrowdSucceeds = false;
    EXPECT_FALSE(NavAgent_Relocate(&agent, &point));
    NavService_StandIn().addToCrowdSucceeds = true;
    NavService_StandIn().nextAgentHandle = kHandle;
    EXPECT_TRUE(NavAgent_Relocate(&agent, &point));
    NavAgent_SetStopped(&agent, true);
    NavAgent_SetStopped(&agent, false);
    EXPECT_EQ(NavService_CallCount("NavAgent_Stop"), 1);
    EXPECT_EQ(NavService_CallCount("NavAgent_Resume"), 1);
}

TEST_F(NavAgentOpsTest, DeactivatedLinkIsReachedAgainOnActivation) {
    void* memory = MemoryLabel_Allocate(sizeof(NavLinkComponent), 8, 58, __FILE__, __LINE__);
    auto* link = new (memory) NavLinkComponent(58);
    // Registration comes before instanceId is read below, and it lets the operation find the
    // component by that id.
    Object_RegisterNewInstance(link);
    link->linkRef = kWideLink;
    auto& stand = NavService_StandIn();
    stand.onLink = true;
    stand.linkOwner = static_cast<uint32_t>(link->instanceId);
    crowd.traversals[2].linkRef = kWideLink;

    NavAgent_ActivateCurrentLink(&agent, false);
    EXPECT_EQ(agent.heldLinkRef, kWideLink);
    EXPECT_FALSE(link->activated);
    // With the traversal's reference gone, reopening can succeed only through the link held by the
    // component. onLink stays true, as the operation returns early otherwise.
    crowd.traversals[2].linkRef = 0;  // the agent has left the link
    NavAgent_ActivateCurrentLink(&agent, true);
    EXPECT_TRUE(link->activated);
    EXPECT_EQ(agent.heldLinkRef, 0u);
    EXPECT_EQ(agent.heldLinkOwnerId, 0u);

    // An owner that is not a link component: the mesh link directly.
    stand.linkOwner = 0;
    // The traversal gets its reference back because closing reads the link from there. With owner
    // 0, no component is looked up.
    crowd.traversals[2].linkRef = kWideLink;
    NavAgent_ActivateCurrentLink(&agent, false);
    // Argument b is the activation state, so 0 shows the mesh link being closed.
    EXPECT_EQ(NavService_LastCall("NavLinks_SetActivated")->b, 0u);
    Object_Destroy(link);
}

TEST_F(NavAgentOpsTest, LinkData) {
    NavLinkData data{};
    NavAgent_GetCurrentLinkData(&agent, &data);
    EXPECT_EQ(data.valid, 0);
    auto& stand = NavService_StandIn();
    stand.onLink = true;
    crowd.traversals[2] = {V(1, 0, 0), V(2, 0, 0), kWideLink};
    // Link record 0 is the one kWideLink resolves to, so this owner id must appear in the answer.
    mesh.linkRecords[0].ownerInstanceId = 33;
    NavAgent_GetCurrentLinkData(&agent, &data);
    EXPECT_EQ(data.valid, 1);
    EXPECT_EQ(data.activated, 1);
    EXPECT_EQ(data.ownerInstanceId, 33);
    EXPECT_EQ(data.linkKind, 3);
    EXPECT_EQ(data.linkEnd.x, 2);
    // data still holds the previous answer, so the zeros expected below show that the output is
    // cleared before the lookup fails.
    crowd.traversals[2].linkRef = PolygonRef_Make(9, 0, 1, 0);  // does not resolve
    NavAgent_GetCurrentLinkData(&agent, &data);
    EXPECT_EQ(data.valid, 0);
    EXPECT_EQ(data.linkEnd.x, 0);
    stand.linkOwner = 8;
    NavAgent_GetNextLinkData(&agent, &data);
    EXPECT_EQ(data.ownerInstanceId, 8);
    NavAgent_CompleteLink(&agent);
    EXPECT_EQ(NavService_CallCount("NavCrowd_CompleteTraversal"), 1);
}

}  // namespace
}  // namespace orrery
