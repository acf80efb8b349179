// Light selection for one draw item: group reach tests, entry filters,
// importance order and the groups-5-to-7 answer.
#include "render/culling/light_selection.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/loop/draw_item.h"

namespace orrery {
namespace {

Matrix4x4f Identity() {
    Matrix4x4f m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

DrawItem ItemAt(float x, float y, float z, float e = 1.0f) {
    DrawItem item{};
    item.nodeData.worldMatrix = Identity();
    item.nodeData.worldBox = CenterExtentBox{{x, y, z}, {e, e, e}};
    item.nodeData.localBox = item.nodeData.worldBox;
    return item;
}

struct Lights {
    std::vector<LightRenderData> lights;
    std::vector<LightCullEntry> entries;
    LightCullSet set;

    Lights() { lights.reserve(32); }
    // A point light at (x, 0, 0) with reach radius r, in `group`.
    LightCullEntry& Point(int group, float x, float r, float intensity = 1.0f) {
        LightRenderData& l = lights.emplace_back();
        l.type = 2;
        l.range = r;
        l.position[0] = x;
        LightCullEntry e{};
        e.light = &l;
        e.cullingMask = 0xFFFFFFFFu;
        e.rangeCenter[0] = x;
        e.rangeRadius = r;
        e.intensity = intensity;
        entries.push_back(e);
        ++set.groupCounts[group - 1];
        return entries.back();
    }
    const LightCullSet& Set() {
        set.entries = entries.data();
        set.lightCount = entries.size();
        return set;
    }
};

std::vector<uint32_t> Collect(Lights& lights, const DrawItem& item, bool* groupFiveToSeven = nullptr,
                              uint32_t layerBit = 1, bool hasStatic = false) {
    LightPairArray out;
    const float camera[3] = {0, 0, 0};
    const bool late = LightSelection_CollectForItem(lights.Set(), item, layerBit, hasStatic, camera, &out);
    if (groupFiveToSeven) *groupFiveToSeven = late;
    std::vector<uint32_t> indices;
    for (uint64_t w : out) indices.push_back(LightImportancePair_Unpack(w).lightIndex);
    LabeledArray_FreeAndReset(out);
    return indices;
}

TEST(LightSelection, SortsReachingLightsByImportanceAndAnswersForTheLateGroups) {
    Lights lights;
    lights.Point(1, 50, 10);       // 0: group 1 has no reach test
    lights.Point(3, 2, 10, 1.0f);  // 1: near the item
    lights.Point(3, 30, 10);       // 2: out of reach
    lights.Point(4, 8, 10, 3.0f);  // 3: farther but brighter
    bool late = true;
    const std::vector<uint32_t> got = Collect(lights, ItemAt(0, 0, 0), &late);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_FALSE(late) << "groups 1 to 4 alone never answer true";
    // Importances: light 1 close, light 3 bright, light 0 attenuated to almost nothing.
    EXPECT_EQ(got.back(), 0u);
    lights.Point(6, 3, 10);  // 4
    EXPECT_EQ(Collect(lights, ItemAt(0, 0, 0), &late).size(), 4u);
    EXPECT_TRUE(late);
}

TEST(LightSelection, EntryFiltersAndTouchingSpheres) {
    Lights lights;
    lights.Point(3, 6, 5);                    // 0: the box's face at x = 1 touches the sphere
    lights.Point(3, 5.5f, 5);                 // 1: reaches
    lights.Point(3, 0, 5).cullingMask = ~2u;  // 2: not for layer 1
    lights.Point(7, 0, 5).indexedMode = 1;    // 3: not for items with a static index
    const DrawItem item = ItemAt(0, 0, 0);
    bool late = false;
    // Light 3 sits on the item, so it comes first.
    EXPECT_EQ(Collect(lights, item, &late, 2u, false), (std::vector<uint32_t>{3, 1}));
    EXPECT_TRUE(late);
    EXPECT_EQ(Collect(lights, item, &late, 2u, true), (std::vector<uint32_t>{1}));
    EXPECT_FALSE(late);
    EXPECT_EQ(Collect(lights, item, &late, 1u, true), (std::vector<uint32_t>{2, 1}));
}

TEST(LightSelection, GroupCountsBeyondTheLightCountAreNotTrusted) {
    Lights lights;
    lights.Point(3, 0, 5);
    lights.Point(6, 0, 5);
    lights.set.groupCounts[2] = 1000;  // claims far more entries than exist
    lights.set.groupCounts[5] = 1000;
    const std::vector<uint32_t> got = Collect(lights, ItemAt(0, 0, 0));
    EXPECT_EQ(got, (std::vector<uint32_t>{0, 1}));
}

// A spot light at the origin looking down +x (its light space looks down -z
// after the flip, so worldToLight maps +x to +z).
LightCullEntry& Spot(Lights& lights, int group) {
    LightCullEntry& e = lights.Point(group, 0, 20);
    LightRenderData& l = lights.lights.back();
    l.type = 0;
    l.spotScale = 1.0f;  // 45 degrees each side
    l.worldToLight = Matrix4x4f{};
    // Columns: x -> z, y -> y, z -> -x.
    l.worldToLight.m[2] = 1.0f;
    l.worldToLight.m[5] = 1.0f;
    l.worldToLight.m[8] = -1.0f;
    l.worldToLight.m[15] = 1.0f;
    e.bounds = CenterExtentBox{{10, 0, 0}, {10, 10, 10}};
    return e;
}

TEST(LightSelection, SpotGroupsTestTheBoundsAndTheCone) {
    Lights lights;
    Spot(lights, 2);
    Spot(lights, 5);
    struct Case {
        float x, y;
        size_t lights;
    };
    const Case cases[] = {{10, 0, 2}, {10, 9, 2}, {3, 9, 0}, {-5, 0, 0}, {30, 0, 0}};
    for (const Case& c : cases) {
        bool late = false;
        EXPECT_EQ(Collect(lights, ItemAt(c.x, c.y, 0, 0.5f), &late).size(), c.lights) << c.x << ", " << c.y;
        EXPECT_EQ(late, c.lights != 0);
    }
    const float camera[3] = {0, 0, 0};
    EXPECT_TRUE(
        SpotLight_IsBoxOutside(lights.entries[0], CenterExtentBox{{3, 9, 0}, {0.5f, 0.5f, 0.5f}}, camera));
}

}  // namespace
}  // namespace orrery
