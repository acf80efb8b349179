// Narrowing index lists by light spheres, light frusta and plane sets, and
// the shadow-range test of the camera's culling context.
#include "render/culling/index_list_culling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/culling/culling_test_support.h"
#include "gfx/render_settings.h"

namespace orrery {
namespace {

using testing::Box;
using testing::RendererTestScene;
using testing::TestRenderer;

// Header hands out pointers into this fixture, so the fixture has to outlive every header made
// from it. By default it allows all layers and both kinds of lighting index, and the zeroed
// distances switch the distance test off.
struct Fixture {
    CullingContext context{};
    float distances[32] = {};
    LayerCullHeader Header(uint32_t mask = 0xFFFFFFFFu, uint8_t unindexed = 0) {
        return LayerCullHeader{&context, distances, mask, unindexed};
    }
    Fixture() {
        // With d = 0, a layer distance of 20 gives the plane -z + 20 >= 0, which keeps z up to 20.
        context.shadowPlanes[kCullingFarPlane] = Plane{0, 0, -1, 0};  // normal along -z
    }
};

TEST(IndexListCulling, LayerTestsUseMaskIndicesAndDistanceModes) {
    Fixture f;
    RendererTestScene s;
    s.Add(Box(0, 0, 5, 1), 3);   // 0
    s.Add(Box(0, 0, 50, 1), 3);  // 1: beyond 20 along the view
    s.Add(Box(0, 0, 50, 1), 4);  // 2: layer without a distance
    s.Add(Box(0, 0, 5, 1), 7);   // 3: layer not in the mask
    // One index that differs from 0xFFFF is enough to fail the unindexed case, so record 0 passes
    // the first two cases and fails the third.
    s.renderers[0].nodeData.lightingIndexSecond = 0xFFFE;
    // Sets every bit below bit 30 and leaves bit 30 clear, which is the bit the value 0x40000000
    // turns on again further down.
    s.records[1].state = 0x3FFFFFFFu;  // not visible
    f.distances[3] = 20.0f;
    struct Case {
        const char* name;
        uint8_t spherical;
        uint8_t unindexed;
        std::vector<bool> pass;
    };
    const Case cases[] = {
        {"planar", 0, 0, {true, false, true, false}},
        {"spherical", 1, 0, {true, false, true, false}},
        {"unindexed only", 0, 1, {false, false, true, false}},
    };
    for (const Case& c : cases) {
        f.context.sphericalLayerCull = c.spherical;
        // The planar layer plane is {far normal, d + base}: z <= 20 with base 0.
        const LayerCullHeader h = f.Header(~(1u << 7), c.unindexed);
        for (size_t i = 0; i < s.records.size(); ++i)
            EXPECT_EQ(LayerCullHeader_TestRecord(h, s.records[i], s.bounds[i]), c.pass[i])
                << c.name << " " << i;
    }
    // With the record visible again, the distance decides alone. The layer plane now lies at 40 +
    // 20 = 60 and the box spans z 49 to 51, so it passes.
    s.records[1].state = 0x40000000u;
    f.context.sphericalLayerCull = 0;
    f.context.layerPlaneBase = 40.0f;  // moves the layer plane out to z <= 60
    EXPECT_TRUE(LayerCullHeader_TestRecord(f.Header(), s.records[1], s.bounds[1]));
}

TEST(IndexListCulling, SphereDropsBoxesThatOnlyTouchIt) {
    Fixture f;
    RendererTestScene s;
    s.Add(Box(0, 0, 0, 1));     // inside
    s.Add(Box(6, 0, 0, 1));     // its face at x = 5 touches the sphere
    s.Add(Box(5.5f, 0, 0, 1));  // overlaps
    s.Add(Box(0, 9, 0, 1));     // outside
    SphereCullHeader header{f.Header(), {0, 0, 0}, 5.0f};
    // The indices run backwards to show that survivors keep the order of the list and are not
    // sorted. Box 1 is 5 away, equal to the radius, and drops out; box 2 starts at x = 4.5 and
    // stays, which leaves 2, 0.
    std::vector<int32_t> list = {3, 2, 1, 0};
    IndexList l{list.data(), 4};
    CullIndexList_BySphere(&l, s.records.data(), s.bounds.data(), header);
    // The cull rewrites only the count in the IndexList, so the vector is cut to it before the
    // comparison; the entries past the count are leftovers.
    list.resize(l.count);
    EXPECT_EQ(list, (std::vector<int32_t>{2, 0}));
}

FrustumCullHeader BoxFrustumHeader(LayerCullHeader layer, float half) {
    FrustumCullHeader h{layer, {}};
    const CullingParameters p = testing::BoxFrustum(half);
    for (int i = 0; i < 6; ++i) h.planes[i] = p.planes[i];
    return h;
}

TEST(IndexListCulling, FrustumTestsTheWorldBoxThenTheOrientedLocalBox) {
    Fixture f;
    RendererTestScene s;
    s.Add(Box(0, 0, 0, 1));
    // Spans x 10 to 12. Unlike the sphere test, a box whose face just reaches the plane counts as
    // in.
    s.Add(Box(11, 0, 0, 1));  // touches x = 10: kept
    s.Add(Box(20, 0, 0, 1));  // world box outside
    // World box inside, but the renderer's oriented box sits out at x = 30.
    TestRenderer& moved = s.Add(Box(0, 0, 0, 1));
    // Element 12 is the x translation. The world box in the bounds stays at the origin, so only
    // the second test, on the oriented local box, can drop this entry.
    moved.nodeData.worldMatrix.m[12] = 30.0f;
    const FrustumCullHeader header = BoxFrustumHeader(f.Header(), 10.0f);
    std::vector<int32_t> list = s.All();
    IndexList l{list.data(), 4};
    CullIndexList_ByFrustum(&l, s.records.data(), s.bounds.data(), header);
    list.resize(l.count);
    EXPECT_EQ(list, (std::vector<int32_t>{0, 1}));
}

TEST(IndexListCulling, RelativeFrustumCullingIgnoresAMoveOfEverything) {
    RenderSettingsRecord settings;
    settings.relativeCulling = 1;
    // The global points at a local record, so it has to be null again before this test returns.
    g_globalRenderSettings = &settings;
    const float shift[3] = {1000.0f, -250.0f, 64.0f};
    std::vector<int32_t> results[2];
    for (int moved = 0; moved < 2; ++moved) {
        Fixture f;
        RendererTestScene s;
        const float k = static_cast<float>(moved);
        // The boxes at -15 and 15 lie wholly beyond the planes at -10 and 10. Those at -9.5 and
        // 9.5 straddle them and stay, so indices 1, 2 and 3 survive.
        for (float x : {-15.0f, -9.5f, 0.0f, 9.5f, 15.0f}) {
            TestRenderer& r = s.Add(Box(x + k * shift[0], k * shift[1], k * shift[2], 1));
            for (int a = 0; a < 3; ++a) r.nodeData.worldMatrix.m[12 + a] = k * shift[a];
            // The local box carries x and the matrix only the shift, so together they land on the
            // world box given to Add.
            r.nodeData.localBox = Box(x, 0, 0, 1);
        }
        // The planes are not moved, because they are relative to this origin: a box at 1009.5 is
        // tested as 1009.5 - 1000 = 9.5.
        for (int a = 0; a < 3; ++a) f.context.origin[a] = k * shift[a];
        const FrustumCullHeader header = BoxFrustumHeader(f.Header(), 10.0f);
        results[moved] = s.All();
        IndexList l{results[moved].data(), static_cast<int32_t>(results[moved].size())};
        CullIndexList_ByFrustum(&l, s.records.data(), s.bounds.data(), header);
        results[moved].resize(l.count);
    }
    g_globalRenderSettings = nullptr;
    EXPECT_EQ(results[0], (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(results[1], results[0]);
}

TEST(IndexListCulling, PlanesAndBoundsOfAList) {
    RendererTestScene s;
    s.Add(Box(0, 0, 0, 1));
    s.Add(Box(4, 2, 0, 1));
    s.Add(Box(100, 0, 0, 1));
    CullingParameters p = testing::BoxFrustum(10.0f);
    p.planeCount = 5;  // a partial second group repeats the fifth plane
    std::vector<int32_t> list = s.All();
    IndexList l{list.data(), 3};
    CullIndexList_ByPlanes(p, s.bounds.data(), &l);
    ASSERT_EQ(l.count, 2);
    // The survivors span x -1 to 1 and 3 to 5, and y -1 to 1 and 1 to 3, so the union reaches from
    // x = -1 to x = 5 and up to y = 3.
    MinMaxBox box;
    CullIndexList_Bounds(&box, s.bounds.data(), l);
    EXPECT_FLOAT_EQ(box.min.x, -1.0f);
    EXPECT_FLOAT_EQ(box.max.x, 5.0f);
    EXPECT_FLOAT_EQ(box.max.y, 3.0f);
    // Reuses the filled box, so the checks also show that an empty list overwrites the old result.
    const IndexList empty{list.data(), 0};
    CullIndexList_Bounds(&box, s.bounds.data(), empty);
    EXPECT_EQ(box.min.x, kInvalidBoxMin[0]);
    EXPECT_EQ(box.max.z, kInvalidBoxMax[2]);
}

TEST(IndexListCulling, ShadowRangeAcceptsByInnerRadiusSphereOrFarPlane) {
    CullingContext c{};
    c.shadowPlanes[kCullingFarPlane] = Plane{0, 0, -1, 50};  // z <= 50
    c.rangeCenter[2] = 20.0f;
    c.rangeRadius = 10.0f;
    c.innerRadiusSquared = 4.0f;
    struct Case {
        uint8_t spherical;
        CenterExtentBox box;
        bool inRange;
    };
    // The range sphere reaches z = 30. A box from 30 to 32 is exactly 10 away and fails, while one
    // from 29.5 is 9.5 away and passes. In planar mode touching is enough: 50 to 52 passes and 51
    // to 53 fails. The first box is a point at squared distance 1, below the inner 4.
    const Case cases[] = {
        {1, Box(0, 1, 20, 0), true},                                  // centre inside the inner radius
        {1, Box(0, 0, 31, 1), false},                                 // touches the sphere only
        {1, Box(0, 0, 30.5f, 1), true},                               // overlaps the sphere
        {0, Box(0, 0, 30.5f, 1), true}, {0, Box(0, 0, 51, 1), true},  // touches the far plane
        {0, Box(0, 0, 52, 1), false},
    };
    for (const Case& k : cases) {
        c.spherical = k.spherical;
        EXPECT_EQ(RangeCullVolume_TestBounds(c, k.box), k.inRange) << k.box.center[2];
    }
}

}  // namespace
}  // namespace orrery
