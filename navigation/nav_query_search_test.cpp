#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "navigation/nav_query.h"
#include "navigation/nav_test_support.h"

namespace orrery {
namespace {

using testing::kGround7_4;
using testing::kWideLink;
using testing::NavigationTest;
using testing::V;

// The query is a plain member bound to the fixture's mesh. Its mask starts at 0x77, a value the
// tests never pass in, so a rewritten filter is easy to tell from an untouched one.
class NavSearchTest : public NavigationTest {
protected:
    NavQuery query{};
    void SetUp() override {
        NavigationTest::SetUp();
        query.mesh = &mesh.mesh;
        query.filter.areaMask = 0x77;
    }
};

TEST_F(NavSearchTest, BeginPathSearchStoresTheFilter) {
    const NavLocation start{kGround7_4, V(1, 0, 0), 0}, end{kWideLink, V(2, 0, 0), 0};
    // Changed before the search begins, because the costs are read from the settings at that
    // moment when the caller passes none.
    settings->areas[3].cost = 4.5f;
    EXPECT_EQ(NavQuery_BeginPathSearch(&query, &start, &end, 0x9, nullptr), kNavSuccess);
    EXPECT_EQ(query.filter.areaMask, 0x9);
    EXPECT_EQ(query.filter.agentTypeId, -1);
    EXPECT_EQ(query.filter.areaCosts[3], 4.5f);  // the area table's current cost
    EXPECT_EQ(NavService_LastCall("NavQuery_StartPathSearch")->b, kWideLink);
    float costs[kNavAreaCount] = {};
    costs[0] = 8;
    NavQuery_BeginPathSearch(&query, &start, &end, 0x1, costs);
    // A caller's array replaces the whole table: area 3 drops from 4.5 to the array's 0 although
    // the settings still hold 4.5.
    EXPECT_EQ(query.filter.areaCosts[0], 8);
    EXPECT_EQ(query.filter.areaCosts[3], 0);
}

TEST_F(NavSearchTest, WithoutQueryOrMeshTheSearchFailsAndTouchesNothing) {
    const NavLocation start{kGround7_4, V(1, 0, 0), 0};
    NavQuery noMesh{};
    // The marker mask must survive the failed call, which shows that the check comes before the
    // filter is stored.
    noMesh.filter.areaMask = 0x77;
    EXPECT_EQ(NavQuery_BeginPathSearch(&noMesh, &start, &start, 0x9, nullptr), kNavFailure);
    EXPECT_EQ(noMesh.filter.areaMask, 0x77);
    EXPECT_EQ(NavQuery_BeginPathSearch(nullptr, &start, &start, 0x9, nullptr), kNavFailure);
    PolygonRef buffer[4];
    EXPECT_EQ(NavQuery_GetPathResult(nullptr, buffer, 4), 0);
    EXPECT_EQ(NavService_CallCount("NavQuery_StartPathSearch"), 0);
}

TEST_F(NavSearchTest, PathResultAnswersTheCountAndStaysInTheBuffer) {
    // Five polygons are on offer but the buffer holds three, so the answer is 3, the number
    // written and not the number found.
    NavService_StandIn().pathResult = {1, 2, 3, 4, 5};
    PolygonRef buffer[3] = {};
    EXPECT_EQ(NavQuery_GetPathResult(&query, buffer, 3), 3);
    EXPECT_EQ(buffer[2], 3u);
    // A negative capacity counts as 0.
    EXPECT_EQ(NavQuery_GetPathResult(&query, buffer, -4), 0);
    int32_t done = 0;
    EXPECT_EQ(NavQuery_PathSearchCallA(&query, 12, &done), kNavSuccess);
    EXPECT_EQ(done, 12);
    EXPECT_EQ(NavQuery_PathSearchCallB(&query), kNavSuccess);
}

TEST_F(NavSearchTest, SurfaceMovesUpdateOnlyOnSuccessWithVisitedPolygons) {
    auto& stand = NavService_StandIn();
    NavLocation locations[2] = {{kGround7_4, V(0, 0, 0), 0}, {kGround7_4, V(1, 1, 1), 0}};
    const Vector3f targets[2] = {V(5, 0, 0), V(6, 0, 0)};
    const int32_t masks[2] = {0x1, 0x2};
    stand.moveResult = V(4, 0, 0);
    // The last visited polygon becomes the new one, so both locations must end on kWideLink.
    stand.moveVisited = {kGround7_4, kWideLink};
    NavQuery_MoveLocations(&query, locations, targets, masks, 2);
    EXPECT_EQ(locations[0].polygon, kWideLink);
    EXPECT_EQ(locations[0].position.x, 4);
    EXPECT_EQ(locations[1].polygon, kWideLink);
    EXPECT_EQ(NavService_LastCall("NavQuery_MoveAlongSurface")->c, 0x2u);
    // One pool for the whole batch.
    EXPECT_EQ(stand.calls[0].b, NavService_LastCall("NavQuery_MoveAlongSurface")->b);

    stand.moveVisited.clear();  // success without a visited polygon
    NavLocation one{kGround7_4, V(9, 9, 9), 0}, out{};
    NavQuery_MoveLocation(&query, &one, &targets[0], 0x1, &out);
    EXPECT_EQ(out.polygon, kGround7_4);
    EXPECT_EQ(out.position.x, 9);
    // Now a polygon is visited but the status is a failure; one must stay on kGround7_4.
    stand.moveVisited = {kWideLink};
    stand.moveStatus = kNavFailure;
    NavQuery_MoveLocationsSameMask(&query, &one, &targets[0], 1, 0x1);
    EXPECT_EQ(one.polygon, kGround7_4);
    // Without a query the input is still copied to out, hence z 9.
    NavQuery_MoveLocation(nullptr, &one, &targets[0], 0x1, &out);
    EXPECT_EQ(out.position.z, 9);

    // The record is emptied first, so that an empty list afterwards proves that neither a zero
    // count nor a null query reached the service.
    stand.calls.clear();
    NavQuery_MoveLocations(&query, locations, targets, masks, 0);
    NavQuery_MoveLocations(nullptr, locations, targets, masks, 2);
    EXPECT_TRUE(stand.calls.empty());
}

TEST_F(NavSearchTest, RaycastProjectsTheInterpolatedEndPoint) {
    auto& stand = NavService_StandIn();
    // The start polygon's 0x1 lets the cast through the mask check; 0x8 belongs to the polygon
    // that is hit and must come back in hit.mask.
    stand.areaMasks = {{kGround7_4, 0x1}, {kWideLink, 0x8}};
    stand.rayInfo = NavRayInfo{0.25f, V(0, 0, 1), 3.5f, 0, kGround7_4, kWideLink};
    const NavLocation start{kGround7_4, V(0, 0, 0), 0};
    const Vector3f target{8, 0, 0};
    NavHit hit{};
    EXPECT_EQ(NavQuery_Raycast(&query, &start, &target, 0x1, nullptr, &hit, nullptr, nullptr, 0),
              kNavSuccess);
    // A quarter of the way from x 0 to x 8.
    EXPECT_EQ(hit.position.x, 2);
    EXPECT_EQ(NavService_LastCall("NavQuery_ProjectToPolygon")->a, kGround7_4);
    EXPECT_EQ(hit.hit, 1);
    EXPECT_EQ(hit.normal.z, 1);
    EXPECT_EQ(hit.distance, 3.5f);
    EXPECT_EQ(hit.mask, 0x8);
    // Reaching the target: no hit, yet a projected position and a mask.
    stand.rayInfo.t = 1;
    NavQuery_Raycast(&query, &start, &target, 0x1, nullptr, &hit, nullptr, nullptr, 0);
    EXPECT_EQ(hit.hit, 0);
    EXPECT_EQ(hit.position.x, 8);
    EXPECT_EQ(hit.mask, 0x8);
}

TEST_F(NavSearchTest, RaycastFromAnExcludedAreaGivesTheFailureRecord) {
    // 0x2 and the requested 0x1 share no bit, so the cast is refused before the service is called.
    NavService_StandIn().areaMasks = {{kGround7_4, 0x2}};
    const NavLocation start{kGround7_4, V(0, 0, 0), 0};
    const Vector3f target{8, 0, 0};
    // Filled with ones so that each field checked below must have been overwritten.
    NavHit hit{V(1, 1, 1), V(1, 1, 1), 1, 1, 1};
    EXPECT_EQ(NavQuery_Raycast(&query, &start, &target, 0x1, nullptr, &hit, nullptr, nullptr, 0),
              kNavFailure | kNavInvalidParam);
    EXPECT_EQ(NavService_CallCount("NavQuery_RaycastService"), 0);
    // 0x7F800000 is the bit pattern of positive infinity in a 32-bit float.
    EXPECT_EQ(std::bit_cast<uint32_t>(hit.distance), 0x7F800000u);
    EXPECT_EQ(hit.position.x, kNavNoPosition);
    EXPECT_EQ(hit.normal.y, 0);
    EXPECT_EQ(hit.mask, 0);
    EXPECT_EQ(hit.hit, 0);
    EXPECT_EQ(NavQuery_Raycast(nullptr, &start, &target, 0x1, nullptr, &hit, nullptr, nullptr, 0),
              kNavFailure);
}

}  // namespace
}  // namespace orrery
