#include "navigation/nav_scene_queries.h"

#include <gtest/gtest.h>

#include <cmath>

#include "navigation/nav_test_support.h"

namespace orrery {
namespace {

using testing::NavigationTest;
using testing::V;

void Name(NavigationSettings* settings, int area, const char* text) {
    ShortString_Assign(settings->areas[area].name, text, CStr_Length(text));
}

TEST_F(NavigationTest, PlanPathUsesTheAreaTableWhileOtherQueriesUseTheDefaults) {
    auto& stand = NavService_StandIn();
    // Marks the settings' own table: the path query must carry this 7 into its filter, while the
    // queries in the case table must still send kNavDefaultAreaCosts[5].
    settings->areas[5].cost = 7;
    const Vector3f a{0, 0, 0}, b{1, 0, 0};
    NavHit hit{};
    NavPath path{};
    EXPECT_TRUE(Nav_PlanPath(&a, &b, 0x3, &path));
    EXPECT_EQ(stand.lastFilter.areaCosts[5], 7);
    EXPECT_EQ(stand.lastFilter.agentTypeId, -1);
    EXPECT_EQ(stand.lastFilter.areaMask, 0x3);
    struct Case {
        const char* what;
        bool (*run)(const Vector3f*, const Vector3f*, NavHit*);
        int32_t agentType;
    };
    // Lambdas without captures convert to plain function pointers, which brings query signatures
    // of different shapes under one type. The last column is the agent type expected in the
    // filter: -1 for the plain form, the value passed in for the filtered form.
    const Case cases[] = {
        {"ray", [](const Vector3f* s, const Vector3f* t, NavHit* h) { return Nav_Raycast(s, t, h, 1); }, -1},
        {"ray filtered",
         [](const Vector3f* s, const Vector3f* t, NavHit* h) { return Nav_RaycastFiltered(s, t, h, 4, 1); },
         4},
        {"edge", [](const Vector3f* s, const Vector3f*, NavHit* h) { return Nav_NearestBoundary(s, h, 1); },
         -1},
        {"edge filtered",
         [](const Vector3f* s, const Vector3f*, NavHit* h) {
             return Nav_NearestBoundaryFiltered(s, h, 5, 1);
         },
         5},
        {"sample",
         [](const Vector3f* s, const Vector3f*, NavHit* h) { return Nav_NearestSurfacePoint(s, h, 2.5f, 1); },
         -1},
        {"sample filtered",
         [](const Vector3f* s, const Vector3f*, NavHit* h) {
             return Nav_NearestSurfacePointFiltered(s, h, 2.5f, 6, 1);
         },
         6},
    };
    stand.meshHit.distance = 9;
    for (const Case& c : cases) {
        // Cleared before each case, since a filter left by the previous query could otherwise
        // satisfy the checks below.
        stand.lastFilter = {};
        EXPECT_TRUE(c.run(&a, &b, &hit)) << c.what;
        EXPECT_EQ(stand.lastFilter.areaCosts[5], kNavDefaultAreaCosts[5]) << c.what;
        EXPECT_EQ(stand.lastFilter.agentTypeId, c.agentType) << c.what;
        EXPECT_EQ(hit.distance, 9) << c.what;
    }
    EXPECT_EQ(NavService_LastCall("NavMesh_NearestSurfacePoint")->f, 2.5f);
    // The service answers with an integer; zero must reach the caller as false.
    stand.planPathResult = 0;
    EXPECT_FALSE(Nav_PlanPath(&a, &b, 0x3, &path));
}

TEST_F(NavigationTest, FilteredPlanPathTakesAtMost32GivenCosts) {
    auto& stand = NavService_StandIn();
    const Vector3f a{0, 0, 0}, b{1, 0, 0};
    NavPath path{};
    const float three[3] = {5, 6, 7};
    EXPECT_TRUE(Nav_PlanPathFiltered(&a, &b, &path, 2, 0xF, three, 3));
    // Costs fill areas from index 0, so 5, 6 and 7 land in areas 0, 1 and 2, and area 3 keeps its
    // default.
    EXPECT_EQ(stand.lastFilter.areaCosts[2], 7);
    EXPECT_EQ(stand.lastFilter.areaCosts[3], kNavDefaultAreaCosts[3]);
    EXPECT_EQ(stand.lastFilter.agentTypeId, 2);
    float many[40];
    // Entry i holds i + 100, so area 31 must read 131 and the values 132 to 139 must be dropped.
    for (int i = 0; i < 40; ++i) many[i] = static_cast<float>(i + 100);
    Nav_PlanPathFiltered(&a, &b, &path, 2, 0xF, many, 40);
    EXPECT_EQ(stand.lastFilter.areaCosts[31], 131);
    EXPECT_EQ(stand.lastFilter.areaMask, 0xF);  // nothing written past the costs
    // With a null cost pointer the count of 5 must be ignored and the defaults kept.
    Nav_PlanPathFiltered(&a, &b, &path, 2, 0xF, nullptr, 5);
    EXPECT_EQ(stand.lastFilter.areaCosts[0], kNavDefaultAreaCosts[0]);
}

TEST_F(NavigationTest, AreaTableIgnoresIndicesOutsideItsEntries) {
    Nav_SetAreaCost(3, 2.5f);
    EXPECT_EQ(Nav_GetAreaCost(3), 2.5f);
    // Covers both sides of the table: 32 is the first index past the end, and the negative values
    // would slip through a check of the upper bound alone.
    for (int32_t area : {-1, 32, 1000, INT32_MIN}) {
        Nav_SetAreaCost(area, 9);
        EXPECT_EQ(Nav_GetAreaCost(area), 0) << area;
    }
    for (const NavAreaEntry& entry : settings->areas) EXPECT_NE(entry.cost, 9);
}

TEST_F(NavigationTest, AreaNamesSkipEmptyEntriesAndLookupsFindByName) {
    Name(settings, 0, "Ground");
    // Area 1 stays unnamed, so the collected list closes the gap: names[1] is the name of area 2,
    // while the lookup by name must still return the table index 2.
    Name(settings, 2, "A name longer than thirty-one characters");
    LabeledArray<ShortString> names;
    Nav_CollectAreaNames(&names);
    ASSERT_EQ(names.count, 2u);
    EXPECT_TRUE(ShortString_EqualsCStr(names[1], "A name longer than thirty-one characters"));
    EXPECT_EQ(names.label, 77);
    ShortStringArray_Destroy(names);

    ShortString query;
    ShortString_Assign(query, "A name longer than thirty-one characters", 40);
    EXPECT_EQ(Nav_GetAreaFromName(&query), 2);
    ShortString_Assign(query, "Missing", 7);
    EXPECT_EQ(Nav_GetAreaFromName(&query), -1);
    ShortString_Assign(query, "", 0);
    EXPECT_EQ(Nav_GetAreaFromName(&query), -1);  // empty names are no areas
    ShortString_Destroy(query);
}

TEST_F(NavigationTest, TriangulationOfAnEmptyMeshIsThreeEmptyArrays) {
    LabeledArray<Vector3f> vertices;
    LabeledArray<int32_t> indices, areas;
    Nav_Triangulate(&vertices, &indices, &areas);
    EXPECT_EQ(vertices.count + indices.count + areas.count, 0u);
    // One vertex, three indices and one area give the arrays different contents, so a mix-up of
    // the outputs would show.
    NavService_StandIn().triangulationVertices = {V(1, 2, 3)};
    NavService_StandIn().triangulationIndices = {0, 0, 0};
    NavService_StandIn().triangulationAreas = {4};
    Nav_Triangulate(&vertices, &indices, &areas);
    EXPECT_EQ(vertices.count, 1u);
    EXPECT_EQ(indices.count, 3u);
    EXPECT_EQ(areas[0], 4);
    EXPECT_EQ(vertices.label, 77);
    // The caller owns the filled arrays and has to free them.
    LabeledArray_Free(vertices);
    LabeledArray_Free(indices);
    LabeledArray_Free(areas);
}

}  // namespace
}  // namespace orrery
