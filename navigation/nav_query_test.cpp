#include "navigation/nav_query.h"

#include <gtest/gtest.h>

#include <cmath>

#include "navigation/nav_test_support.h"

namespace orrery {
namespace {

using testing::kGround7_4;
using testing::kThinLink;
using testing::kWideLink;
using testing::NavigationTest;
using testing::V;

// Compares with a tolerance, since transformed coordinates need not come out exact.
void ExpectNear(const Vector3f& a, const Vector3f& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// Owns one query per test, along with the output buffers that Geometry fills. The buffers are not
// cleared between calls, so a later call in the same test can see older entries.
class NavQueryTest : public NavigationTest {
protected:
    NavQuery* query = nullptr;
    void SetUp() override {
        NavigationTest::SetUp();
        UseMesh();
        NavMesh* meshPointer = &mesh.mesh;
        query = NavQuery_Create(&meshPointer, 256);
        // A failure here ends SetUp and the test body is skipped, but TearDown still runs and then
        // destroys a null query.
        ASSERT_NE(query, nullptr);
    }
    void TearDown() override {
        // The query points at the fixture's mesh, so it goes before the base class tears that
        // down.
        NavQuery_Destroy(query);
        NavigationTest::TearDown();
    }
    // Both counts are set to -1 first, so a call that never writes them can be recognised. The
    // flags replace buffers by null; refs and edges are passed or left out together.
    NavStatus Geometry(PolygonRef ref, int32_t maxVertices, int32_t maxNeighbours, bool vertices,
                       bool neighbours) {
        vertexCount = neighbourCount = -1;
        return NavQuery_GetPolygonGeometry(query, &ref, maxVertices, maxNeighbours, vertices ? out : nullptr,
                                           neighbours ? refs : nullptr, neighbours ? edges : nullptr,
                                           &vertexCount, &neighbourCount);
    }
    Vector3f out[8]{};
    PolygonRef refs[8]{};
    uint8_t edges[8]{};
    int32_t vertexCount = -1, neighbourCount = -1;
};

TEST_F(NavQueryTest, CreateBindsTheMeshAndDestroyFreesEverything) {
    EXPECT_EQ(query->mesh, &mesh.mesh);
    EXPECT_EQ(NavService_LastCall("NavQuery_Construct")->b, 256u);
    NavQuery_Destroy(nullptr);  // nothing
}

TEST_F(NavQueryTest, TransformedTileCornersGoToWorldSpaceAndTruncationIsReported) {
    // The polygon has five corners and room is given for three. The full count is reported, and
    // success and the too-small bit are set in the same status.
    const NavStatus status = Geometry(kGround7_4, 3, 0, true, false);
    EXPECT_EQ(vertexCount, 5);
    EXPECT_TRUE(status & kNavSuccess);
    EXPECT_TRUE(status & kNavBufferTooSmall);
    ExpectNear(out[0], V(10, 0, -1));  // tile corner (1, 0, 0)
    ExpectNear(out[1], V(10, 0, -2));
    // One unit further along world x than out[1], the direction in which the tile's z axis points.
    ExpectNear(out[2], V(11, 0, -2));
    EXPECT_EQ(out[3].x, 0);  // nothing past maxVertices
}

TEST_F(NavQueryTest, LinkPolygonsReportFourPoints) {
    // The count stays 4 although only two points fit.
    EXPECT_EQ(Geometry(kWideLink, 2, 0, true, false), kNavSuccess | kNavBufferTooSmall);
    EXPECT_EQ(vertexCount, 4);
    ExpectNear(out[0], V(1, 0, 0));  // startLeft
    ExpectNear(out[1], V(2, 0, 0));  // startRight
    // Both points at each end of this link coincide, so every end appears twice in the output.
    EXPECT_EQ(Geometry(kThinLink, 8, 0, true, false), kNavSuccess);
    ExpectNear(out[0], V(1, 1, 1));
    ExpectNear(out[1], V(1, 1, 1));
    ExpectNear(out[2], V(5, 5, 5));
    ExpectNear(out[3], V(5, 5, 5));
    // Without a vertex buffer the count is still reported, bit 4 stays clear.
    EXPECT_EQ(Geometry(kWideLink, 2, 0, false, false), kNavSuccess);
    EXPECT_EQ(vertexCount, 4);
}

TEST_F(NavQueryTest, NeighboursAreCountedInFullAndLinkEdgesDoubled) {
    const PolygonRef ground = PolygonRef_Make(1, 0, 0, 1);
    // Seven neighbours on edge 3, more than the three slots offered below.
    mesh.AddNeighbours({ground, kWideLink, ground, ground, ground, ground, ground}, 3);
    NavStatus status = Geometry(kGround7_4, 8, 3, true, true);
    EXPECT_EQ(neighbourCount, 7);
    EXPECT_TRUE(status & kNavBufferTooSmall);
    EXPECT_EQ(refs[0], ground);
    EXPECT_EQ(refs[1], kWideLink);
    EXPECT_EQ(edges[0], 3);
    // The code is twice the edge number: 3 * 2 = 6.
    EXPECT_EQ(edges[1], 6);  // the target is a link polygon
    EXPECT_EQ(refs[3], 0u);
    // With no neighbour buffers nothing is cut off, so the too-small bit stays clear even though 7
    // exceeds 3; the eight vertex slots hold all five corners.
    status = Geometry(kGround7_4, 8, 3, true, false);
    EXPECT_EQ(neighbourCount, 7);
    EXPECT_FALSE(status & kNavBufferTooSmall);
    // A link polygon's own neighbours get doubled codes.
    mesh.linkRecords[0].firstLink = 0;
    Geometry(kWideLink, 8, 8, true, true);
    EXPECT_EQ(edges[0], 6);
}

TEST_F(NavQueryTest, NegativeMaximaWriteNothingButStillCount) {
    const PolygonRef ground = PolygonRef_Make(1, 0, 0, 1);
    mesh.AddNeighbours({ground, ground}, 1);
    // Run for a ground polygon and a link, whose vertices and neighbours must both obey the
    // limits. The values -7 and 99 are markers that any write would replace.
    for (PolygonRef ref : {kGround7_4, kWideLink}) {
        out[0] = V(-7, -7, -7);
        refs[0] = 99;
        const NavStatus status = Geometry(ref, -5, -1, true, true);
        EXPECT_FALSE(status & kNavFailure);
        EXPECT_EQ(out[0].x, -7);
        EXPECT_EQ(refs[0], 99u);
        EXPECT_GT(vertexCount, 0);
    }
    // Holds the count of the last pass, which was the link.
    EXPECT_EQ(neighbourCount, 0);  // the link has none
}

TEST_F(NavQueryTest, UnresolvedReferencesFailWithInvalidParameter) {
    EXPECT_EQ(Geometry(PolygonRef_Make(9, 0, 1, 0), 4, 4, true, true), kNavFailure | kNavInvalidParam);
    EXPECT_EQ(Geometry(PolygonRef_Make(2, 7, 0, 4), 4, 4, true, true), kNavFailure | kNavInvalidParam);
    EXPECT_EQ(Geometry(PolygonRef_Make(12, 2, 0, 0), 4, 4, true, true), kNavFailure | kNavInvalidParam);
    // Still the -1 set by Geometry: a reference that does not resolve leaves the count unwritten.
    EXPECT_EQ(vertexCount, -1);
    PolygonRef ref = kGround7_4;
    // A null query gives the plain failure, without the invalid-parameter bit.
    EXPECT_EQ(
        NavQuery_GetPolygonGeometry(nullptr, &ref, 4, 4, out, refs, edges, &vertexCount, &neighbourCount),
        kNavFailure);
}

// The matrices are stored column by column: element 4 * column + row, with the translation in
// elements 12 to 14.
TEST_F(NavQueryTest, TileMatricesOfTransformedAndPlainTiles) {
    float toWorld[16], toTile[16];
    NavQuery_GetTileToWorld(query, &kGround7_4, toWorld);
    NavQuery_GetWorldToTile(query, &kGround7_4, toTile);
    EXPECT_NEAR(toWorld[12], 10, 1e-6f);
    EXPECT_NEAR(toWorld[8], 1, 1e-6f);  // z axis maps onto x
    // The two are inverses: tile (1, 0, 0) -> world -> tile.
    const float p[3] = {1, 0, 0};
    float w[3], t[3];
    // Multiplies by hand, with the last column added as the translation, and then does the same
    // for the way back.
    for (int r = 0; r < 3; ++r)
        w[r] = toWorld[r] * p[0] + toWorld[4 + r] * p[1] + toWorld[8 + r] * p[2] + toWorld[12 + r];
    for (int r = 0; r < 3; ++r)
        t[r] = toTile[r] * w[0] + toTile[4 + r] * w[1] + toTile[8 + r] * w[2] + toTile[12 + r];
    EXPECT_NEAR(w[2], -1, 1e-5f);
    EXPECT_NEAR(t[0], 1, 1e-5f);
    EXPECT_NEAR(t[2], 0, 1e-5f);
    // Untransformed tile and ref 0: the identity, not a matrix built from a zero origin.
    const PolygonRef plain = PolygonRef_Make(1, 0, 0, 0), zero = 0;
    for (const PolygonRef* ref : {&plain, &zero}) {
        NavQuery_GetTileToWorld(query, ref, toWorld);
        // In a 4x4 array the indices 0, 5, 10 and 15 form the diagonal, which is where i % 5 is 0.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(toWorld[i], (i % 5 == 0) ? 1.0f : 0.0f);
    }
}

TEST_F(NavQueryTest, ClosestPointAndOnPolygon) {
    auto& stand = NavService_StandIn();
    const Vector3f point{1, 0, 0};
    Vector3f result{};
    PolygonRef bad = PolygonRef_Make(2, 7, 0, 4);
    // The reference is rejected before the service is asked, as the call count of 0 confirms.
    EXPECT_EQ(NavQuery_GetClosestPoint(query, &bad, &point, &result), kNavFailure);
    EXPECT_EQ(NavService_CallCount("NavQuery_ClosestPointOnPolygon"), 0);
    stand.closestPoint = V(1, 0, 0.0005f);  // within the epsilon
    EXPECT_EQ(NavQuery_GetClosestPoint(query, &kGround7_4, &point, &result), kNavSuccess);
    EXPECT_TRUE(NavQuery_IsPointOnPolygon(query, &point, &kGround7_4));
    // An offset of 0.01 is too far, whereas 0.0005 above was accepted.
    stand.closestPoint = V(1, 0, 0.01f);
    EXPECT_FALSE(NavQuery_IsPointOnPolygon(query, &point, &kGround7_4));
    // The distance is now zero, so only the failing status can make the answer false.
    stand.closestPoint = point;
    stand.closestPointStatus = kNavFailure;
    EXPECT_FALSE(NavQuery_IsPointOnPolygon(query, &point, &kGround7_4));
    EXPECT_FALSE(NavQuery_IsValidPolygon(nullptr, &kGround7_4));
}

TEST_F(NavQueryTest, MapLocationUsesDefaultCostsAndANullQueryGivesTheOrigin) {
    auto& stand = NavService_StandIn();
    stand.nearestPolygon = kGround7_4;
    stand.nearestPoint = V(3, 4, 5);
    const Vector3f point{3, 4, 5}, extents{1, 1, 1};
    NavLocation location{};
    NavQuery_MapLocation(query, &point, &extents, 7, 0x5, &location);
    EXPECT_EQ(location.polygon, kGround7_4);
    EXPECT_EQ(location.position.y, 4);
    EXPECT_EQ(stand.lastFilter.agentTypeId, 7);
    EXPECT_EQ(stand.lastFilter.areaMask, 0x5);
    // The costs come from the default table, not from the settings object.
    EXPECT_EQ(stand.lastFilter.areaCosts[31], kNavDefaultAreaCosts[31]);
    // The location still holds the earlier result, so the zeros below prove that a null query
    // overwrites it.
    NavQuery_MapLocation(nullptr, &point, &extents, 7, 0x5, &location);
    EXPECT_EQ(location.polygon, 0u);
    EXPECT_EQ(location.position.x, 0);
}

TEST_F(NavQueryTest, PairPointsAndDependencies) {
    Vector3f a, b;
    EXPECT_TRUE(NavQuery_PolygonPairPoints(query, &kGround7_4, &kWideLink, &a, &b));
    NavService_StandIn().pairPointsStatus = kNavFailure;
    EXPECT_FALSE(NavQuery_PolygonPairPoints(query, &kGround7_4, &kWideLink, &a, &b));
    EXPECT_FALSE(NavQuery_PolygonPairPoints(nullptr, &kGround7_4, &kWideLink, &a, &b));
    const NavMeshDependency record{{1, 2}};
    // A null mesh is accepted and ignored.
    NavMesh_AddDependency(nullptr, &record);
    // The same record is added three times and kept three times; duplicates are not merged.
    for (int i = 0; i < 3; ++i) NavMesh_AddDependency(&mesh.mesh, &record);
    EXPECT_EQ(mesh.mesh.dependencies.count, 3u);
    // The array was filled by this test and is released here.
    LabeledArray_Free(mesh.mesh.dependencies);
}

// Uses the base fixture directly, since no query is needed. The second request must return the
// mesh made by the first, so the manager creates one mesh in total.
TEST_F(NavigationTest, WorldMeshIsCreatedOnDemand) {
    NavMesh* first = nullptr;
    NavWorld_GetMesh(&first);
    ASSERT_NE(first, nullptr);
    NavMesh* second = nullptr;
    NavWorld_GetMesh(&second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(NavService_CallCount("NavigationManager_CreateMesh"), 1);
}

}  // namespace
}  // namespace orrery
