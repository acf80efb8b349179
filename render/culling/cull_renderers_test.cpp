/*
 * Feeds small hand-built scenes to the culling loop and compares the surviving indices with lists
 * worked out by hand. Records and boxes are added in pairs through CullingTestScene, so an
 * expected index is simply the order of adding. The single-record functions are checked on the
 * same data, because they must agree with the loop on filters and layer distance. The last test
 * exists only in builds with the expensive checks on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/culling/culling_record.h"
#include "render/culling/culling_test_support.h"

namespace orrery {
namespace {

using testing::Box;
using testing::BoxFrustum;
using testing::CullingTestScene;
using testing::PassingRecord;
using Ids = std::vector<int32_t>;

// Every case gets the same box at the frustum's centre, so the planes cannot drop it and the
// record alone decides.
TEST(CullRenderers, FiltersDropBeforeThePlaneTest) {
    CullingTestScene scene;
    const uint8_t groupBytes[4] = {0, 0x0C, 0, 0};
    const VisibilityGroupTable tables[2] = {{nullptr, 0}, {groupBytes, 4}};
    scene.groups = {tables, 2};
    struct Case {
        const char* name;
        CullingRecord record;
        bool kept;
    };
    // Starts each case from a fresh passing record, so a failure points to the one thing the case
    // changed.
    auto with = [](auto change) {
        CullingRecord r = PassingRecord();
        change(r);
        return r;
    };
    const Case cases[] = {
        {"passing", PassingRecord(), true},
        {"visibility code 0", with([](CullingRecord& r) { r.state = 0x3FFFFFFF; }), false},
        {"any visibility code", with([](CullingRecord& r) { r.state = 0xC0000000u; }), true},
        {"layer masked out", with([](CullingRecord& r) { r.layer = 3; }), false},
        {"layer above 31 uses its low bits", with([](CullingRecord& r) { r.layer = 32 + 4; }), true},
        {"null renderer", with([](CullingRecord& r) { r.renderer = nullptr; }), false},
        {"excluded state bit", with([](CullingRecord& r) { r.state |= 0x20000000u; }), false},
        {"flags 2", with([](CullingRecord& r) { r.flags = 2; }), false},
        {"flags 4", with([](CullingRecord& r) { r.flags = 4; }), false},
        {"other flag bits", with([](CullingRecord& r) { r.flags = 0xF9; }), true},
        {"group slot 0 skips the group test", with([](CullingRecord& r) {
             // Table 900 does not exist and the mask is empty, so the record can pass only if slot
             // 0 skips the lookup altogether.
             r.groupTable = 900;
             r.groupMemberMask = 0;
         }),
         true},
        {"visible group member", with([](CullingRecord& r) {
             // Slot 1 of table 1 holds 0x0C, and 0x0C & 0x04 is not zero.
             r.groupTable = 1;
             r.state |= 1;
             r.groupMemberMask = 0x04;
         }),
         true},
        {"hidden group member", with([](CullingRecord& r) {
             // 0x0C & 0x03 is zero: the group is visible to other members only.
             r.groupTable = 1;
             r.state |= 1;
             r.groupMemberMask = 0x03;
         }),
         false},
    };
    CullingParameters p = BoxFrustum(10);
    p.layerMask = ~(1u << 3);
    for (const Case& c : cases) scene.Add(c.record, Box(0, 0, 0, 1));
    Ids expected;
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].kept) expected.push_back(static_cast<int32_t>(i));
        const bool filters = CullingRecord_PassesFilters(cases[i].record, p, scene.groups);
        // CullingRecord_PassesFilters ignores the visibility code, so its answer is comparable
        // just for records whose code already passes.
        if (cases[i].record.state >= kCullingVisibleMin) {
            EXPECT_EQ(filters, cases[i].kept) << cases[i].name;
        }
    }
    EXPECT_EQ(scene.Cull(p), expected);
}

TEST(CullRenderers, PlaneTestKeepsTouchingBoxesAndDropsWhollyOutsideOnes) {
    CullingTestScene scene;
    scene.Add(PassingRecord(), Box(0, 0, 0, 1));      // inside
    scene.Add(PassingRecord(), Box(11, 0, 0, 1));     // touches x = 10
    scene.Add(PassingRecord(), Box(11.5f, 0, 0, 1));  // wholly outside
    // Spans z from -55 to -5, across the near plane at -10, though its centre lies outside.
    scene.Add(PassingRecord(), Box(0, 0, -30, 25));   // straddles the near plane
    EXPECT_EQ(scene.Cull(BoxFrustum(10)), (Ids{0, 1, 3}));
}

// Counts 1 to 10 reach all three rows of the body table, including groups that are only partly
// filled.
TEST(CullRenderers, EveryPlaneCountUsesItsPlanesAndNoPaddingDrops) {
    // Planes x <= 10 + k for k = 0..9 (only the first matters); a box at x = 10.5
    // extent 0.4 is outside plane 0 alone. Padding repeats the last plane.
    for (int32_t count = 1; count <= 10; ++count) {
        SCOPED_TRACE(count);
        CullingParameters p{};
        p.layerMask = ~0u;
        for (int32_t k = 0; k < 10; ++k) p.planes[k] = {-1, 0, 0, 10.0f + static_cast<float>(k)};
        p.planeCount = count;
        CullingTestScene scene;
        scene.Add(PassingRecord(), Box(10.5f, 0, 0, 0.4f));
        scene.Add(PassingRecord(), Box(9.0f, 0, 0, 0.4f));
        EXPECT_EQ(scene.Cull(p), (Ids{1}));
        // Moving the one cutting plane to the last used slot keeps the same answer.
        for (int32_t k = 0; k < 10; ++k) p.planes[k] = {-1, 0, 0, 100.0f};
        // If the last used plane were lost in packing, the box at 10.5 would survive, since every
        // other plane sits at 100.
        p.planes[count - 1] = {-1, 0, 0, 10.0f};
        EXPECT_EQ(scene.Cull(p), (Ids{1}));
    }
}

// -1 is not an index the loop can produce, so finding it means the output was not written. Modes
// -1 and 3 lie just outside the table's columns.
TEST(CullRenderers, NoPlanesOrAnUnknownModeLeaveTheOutputUntouched) {
    CullingTestScene scene;
    scene.Add(PassingRecord(), Box(0, 0, 0, 1));
    CullingParameters p = BoxFrustum(10);
    for (int32_t count : {0, -3}) {
        p.planeCount = count;
        EXPECT_EQ(scene.Cull(p), (Ids{-1}));
    }
    p.planeCount = 6;
    for (int32_t mode : {-1, 3}) {
        p.layerCullMode = mode;
        EXPECT_EQ(scene.Cull(p), (Ids{-1}));
    }
    p.layerCullMode = 0;
    EXPECT_EQ(scene.Cull(p, 0, 0), Ids{});  // an empty range writes 0
}

// Each box gives -z + distance + 2. Layer 0 yields 1 for z = 21 and -3 for z = 25; layer 1, with
// distance 0, yields -1 for z = 3 and 5 for z = -3. That leaves 0 and 3.
TEST(CullRenderers, PlanarLayerDistanceUsesTheFarPlaneNormal) {
    CullingParameters p = BoxFrustum(100);
    p.layerCullMode = kLayerCullPlanar;
    p.layerCullDistances[0] = 20;  // far normal (0, 0, -1): keeps z <= 20
    p.layerCullDistances[1] = 0;   // a plane through the origin, no special case
    CullingTestScene scene;
    scene.Add(PassingRecord(), Box(0, 0, 21, 2));
    scene.Add(PassingRecord(), Box(0, 0, 25, 2));
    CullingRecord layer1 = PassingRecord();
    layer1.layer = 1;
    scene.Add(layer1, Box(0, 0, 3, 2));
    scene.Add(layer1, Box(0, 0, -3, 2));
    EXPECT_EQ(scene.Cull(p), (Ids{0, 3}));
    EXPECT_TRUE(CullingRecord_PassesLayerDistance(scene.records[0], scene.bounds[0], p));
    EXPECT_FALSE(CullingRecord_PassesLayerDistance(scene.records[1], scene.bounds[1], p));
}

TEST(CullRenderers, SphericalLayerDistanceComparesTheCentreOnly) {
    CullingParameters p = BoxFrustum(1000);
    p.layerCullMode = kLayerCullSpherical;
    // Moves the cull position off the origin; measured from the origin, the first box would be
    // 10.9 away and wrongly dropped.
    p.cullPosition[0] = 1;
    p.layerCullDistances[0] = 10;
    CullingTestScene scene;
    scene.Add(PassingRecord(), Box(10.9f, 0, 0, 0));   // 9.9 away
    scene.Add(PassingRecord(), Box(11.1f, 0, 0, 50));  // 10.1 away: the big extent does not help
    CullingRecord layer2 = PassingRecord();
    layer2.layer = 2;  // distance 0: no distance culling
    scene.Add(layer2, Box(900, 0, 0, 1));
    EXPECT_EQ(scene.Cull(p), (Ids{0, 2}));
    // Record 1 failed the spherical test above, so passing now shows that the mode, not the
    // distance, decides.
    p.layerCullMode = 7;  // outside 1..2 passes the single test
    EXPECT_TRUE(CullingRecord_PassesLayerDistance(scene.records[1], scene.bounds[1], p));
}

TEST(CullRenderers, RangesWriteAbsoluteIndices) {
    CullingTestScene scene;
    for (int i = 0; i < 10; ++i) scene.Add(PassingRecord(), Box(i % 2 ? 50.0f : 0.0f, 0, 0, 1));
    // Odd boxes sit at x = 50, outside. Indices counted from the start of the range would read 1,
    // 3, 5 instead.
    EXPECT_EQ(scene.Cull(BoxFrustum(10), 3, 9), (Ids{4, 6, 8}));
}

#if defined(ORRERY_EXPENSIVE_CHECKS) && ORRERY_EXPENSIVE_CHECKS
TEST(CullRenderersDeathTest, AGroupIndexPastTheTablesIsCaught) {
    CullingTestScene scene;
    const uint8_t bytes[2] = {0, 1};
    const VisibilityGroupTable tables[1] = {{bytes, 2}};
    scene.groups = {tables, 1};
    CullingRecord r = PassingRecord();
    r.groupMemberMask = 1;
    // The table index is valid here, so the slot check is the one that must fire.
    r.state |= 5;  // slot 5 of a 2-byte table
    scene.Add(r, Box(0, 0, 0, 1));
    EXPECT_DEATH(scene.Cull(BoxFrustum(10)), "group slot past its table");
    // Slot 1 would fit the two-byte table, which leaves the table index, 3 against one table, as
    // the only fault. That check must come before the table is read.
    scene.records[0].state = 0x40000001u;
    scene.records[0].groupTable = 3;
    EXPECT_DEATH(scene.Cull(BoxFrustum(10)), "group table index");
}
#endif

}  // namespace
}  // namespace orrery
