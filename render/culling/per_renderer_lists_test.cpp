// Light and probe lists over a camera's draw items: job sizes, offsets with
// the late-group flag, the mode-3 marking rules and the probe-volume choice.
#include "render/culling/per_renderer_lists.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "gfx/render_settings.h"

namespace orrery {
namespace {

Matrix4x4f Identity() {
    Matrix4x4f m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

// Owns the arrays that scheduled jobs point into, so a test waits on the fence before the scene
// goes out of scope. Entries sit in the order they were added and groupCounts only holds a number
// per group, so lights are added in ascending group order.
struct Scene {
    DrawItemList items;
    std::deque<LightRenderData> lights;
    std::vector<LightCullEntry> entries;
    LightCullSet set;
    PerRendererLists lists{};

    ~Scene() {
        LabeledArray_FreeAndReset(items.items);
        PerRendererLists_Release(&lists);
    }
    // Adds an item with a box one unit wide centred at x. The returned reference points into the
    // growing array, so callers finish with it before they add the next item.
    DrawItem& Item(float x, uint16_t staticIndex = 0xFFFF) {
        DrawItem item{};
        item.nodeData.worldMatrix = Identity();
        item.nodeData.worldBox = CenterExtentBox{{x, 0, 0}, {0.5f, 0.5f, 0.5f}};
        item.nodeData.localBox = item.nodeData.worldBox;
        item.nodeData.lightingIndexFirst = staticIndex;
        item.probeIndex = 0xFFFF;
        item.anchorBounds = item.nodeData.worldBox;
        return LabeledArray_PushBack(items.items, item);
    }
    // A point light at x reaching r, in `group`.
    void Light(int group, float x, float r) {
        // A deque keeps the addresses of earlier elements when it grows at the end, so the light
        // pointers stored in the entries stay valid.
        LightRenderData& l = lights.emplace_back();
        l.type = 2;
        l.range = r;
        l.position[0] = x;
        LightCullEntry e{};
        e.light = &l;
        e.cullingMask = 0xFFFFFFFFu;
        e.rangeCenter[0] = x;
        e.rangeRadius = r;
        e.intensity = 1.0f;
        entries.push_back(e);
        // Groups are numbered from 1, while the counts are indexed from 0.
        ++set.groupCounts[group - 1];
        // push_back may have moved the vector's storage, so the pointer is taken again after each
        // light.
        set.entries = entries.data();
        set.lightCount = entries.size();
    }
    // Waits for the light jobs before it copies, since the offsets are written by them. Bit 31 is
    // kept, so callers mask it before they use an entry as an index.
    std::vector<uint32_t> Offsets() {
        JobFence_Wait(nullptr, lists.lightJobs, 1);
        return std::vector<uint32_t>(lists.lightOffsets.begin(), lists.lightOffsets.end());
    }
};

// With 20 lights a job gets 500 / 20 = 25 items, so 100 items make four ranges; with 4 volumes it
// gets 2000 / 4 = 500, so 1000 items make two. With 1000 lights the quotient falls below one, yet
// a job still takes one item, which gives ten ranges.
TEST(PerRendererLists, JobsHandleAboutFiveHundredLightPairsOrTwoThousandProbePairs) {
    struct Case {
        uint32_t items, others;
        bool probes;
        std::vector<int32_t> ranges;
    };
    const Case cases[] = {
        {100, 20, false, {25, 25, 25, 25}},
        {1000, 4, true, {500, 500}},
        {1, 1, false, {1}},
        {10, 1000, false, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const uint32_t perJob =
            c.probes ? ProbeLists_ItemsPerJob(c.items, c.others) : LightLists_ItemsPerJob(c.items, c.others);
        JobRange ranges[kMaxJobRanges];
        const uint32_t n = JobRanges_Split(ranges, c.items, perJob);
        std::vector<int32_t> counts;
        for (uint32_t j = 0; j < n; ++j) counts.push_back(ranges[j].count);
        EXPECT_EQ(counts, c.ranges) << c.items << " items, " << c.others;
    }
}

TEST(PerRendererLists, OffsetsCarryTheLateGroupFlagAndEndWithTheTotal) {
    Scene s;
    for (int i = 0; i < 100; ++i) s.Item(static_cast<float>(i));
    for (int l = 0; l < 19; ++l) s.Light(1, 0, 1);  // group 1 reaches every item
    // Item 52 starts at x = 51.5, inside the light's end at 52, while item 53 starts at 52.5.
    // Added after lights 0 to 18, this one has index 19.
    s.Light(6, 50, 2);                              // reaches items 48..52
    const float camera[3] = {0, 0, 0};
    LightLists_Schedule(0, &s.items, s.set, camera, &s.lists);
    const std::vector<uint32_t> offsets = s.Offsets();
    ASSERT_EQ(offsets.size(), 101u);
    uint32_t expected = 0;
    for (uint32_t i = 0; i < 100; ++i) {
        const bool late = i >= 48 && i <= 52;
        // The flag shares the word with the offset, so it is masked off before the sums are
        // compared.
        EXPECT_EQ(offsets[i] & ~kLightOffsetLateGroupBit, expected) << i;
        EXPECT_EQ((offsets[i] & kLightOffsetLateGroupBit) != 0, late) << i;
        expected += late ? 20 : 19;
    }
    // The closing entry carries no flag: 95 * 19 + 5 * 20 = 1905, which is also the number of
    // pairs.
    EXPECT_EQ(offsets[100], expected);
    EXPECT_EQ(s.lists.lightPairs.count, expected);
    // Within an item's run the late light is the most important one.
    EXPECT_EQ(
        LightImportancePair_Unpack(s.lists.lightPairs[offsets[50] & ~kLightOffsetLateGroupBit]).lightIndex,
        19u);
}

// Items 0 and 1 stay unlit: one has no material, the other has queue 2500 and a pass. Queue 2501
// is enough for item 2, item 3 falls back to its shader's queue because its own is negative, and
// item 4 is lit despite queue 2000 because its pass index is -1.
TEST(PerRendererLists, ModeThreeLightsOnlyTheItemsThatNeedIt) {
    ScopedHooks<PerRendererListHooks> hooks{g_perRendererListHooks};
    hooks.Edit().itemMaterials = [](const DrawItem& item, LightListMaterial* out, int32_t) {
        // Item x selects its material: 0 none, 1 queue 2500, 2 queue 2501, 3 shader queue 3000, 4 no pass.
        const int which = static_cast<int>(item.nodeData.worldBox.center[0]);
        const LightListMaterial table[5] = {
            {0, 0, 0}, {2500, 0, 1}, {2501, 0, 1}, {-1, 3000, 1}, {2000, 0, -1}};
        // Items 5 and 6 also report no material, so only the static index and the node flag can
        // get them lit.
        if (which == 0 || which > 4) return 0;
        out[0] = table[which];
        return 1;
    };
    hooks.Edit().probeSetting = [] { return 1; };
    Scene s;
    for (int i = 0; i < 5; ++i) s.Item(static_cast<float>(i));
    s.Item(5, 7);                           // 5: a static index, level at most 4
    s.Item(6).nodeData.nodeFlags = 0x8000;  // 6: a probe mode with the probe setting on
    // A group 1 light reaches every item that takes lights, so an empty run can only mean that the
    // marking left the item out.
    s.Light(1, 0, 100);
    // The level is global state that the marking reads, so it is set before scheduling.
    g_capabilityRecord.levelValue = 4;
    const float camera[3] = {0, 0, 0};
    LightLists_Schedule(kLightingModePerMaterial, &s.items, s.set, camera, &s.lists);
    const std::vector<uint32_t> offsets = s.Offsets();
    std::vector<int> lit;
    // No light of groups 5 to 7 exists here, so bit 31 is clear and the raw offsets can be
    // compared.
    for (int i = 0; i < 7; ++i) lit.push_back(offsets[i + 1] != offsets[i] ? 1 : 0);
    EXPECT_EQ(lit, (std::vector<int>{0, 0, 1, 1, 1, 1, 1}));
    // Puts the global record back to its defaults for later tests; the EXPECT checks above do not
    // return early, so this line is reached.
    g_capabilityRecord = CapabilityRecord{};
}

TEST(PerRendererLists, ProbeListsPreferTheAssignedVolumeElseOverlap) {
    Scene s;
    s.Item(0).nodeData.nodeFlags = 0x2000;  // 0: overlaps volumes 0 and 1
    // Volume 42 lies around x = 50, far from this item at 0, so its choice rests on the id alone
    // and not on overlap.
    DrawItem& assigned = s.Item(0);
    assigned.nodeData.nodeFlags = 0x2000;
    assigned.probeIndex = 42;  // 1: the volume with id 42
    DrawItem& unknown = s.Item(20);
    unknown.nodeData.nodeFlags = 0x4000;
    unknown.probeIndex = 7;  // 2: no such id, falls back to overlap (none there)
    s.Item(0);               // 3: uses no probe volumes
    // The second volume is turned about z, so its corner reaches x = 1 - 1.414 = -0.414 and still
    // cuts item 0, which spans -0.5 to 0.5. The set only points to this array, so it has to live
    // until the jobs are done.
    const ProbeVolumeEntry volumes[3] = {
        {{0, 0, 0, 1}, {0, 0, 0}, {1, 1, 1}, 5},
        {{0, 0, 0.3826834f, 0.9238795f}, {1, 0, 0}, {1, 1, 1}, 9},  // turned by 45 degrees
        {{0, 0, 0, 1}, {50, 0, 0}, {1, 1, 1}, 42},
    };
    ProbeLists_Schedule(&s.items, ProbeVolumeSet{volumes, 3}, &s.lists);
    JobFence_Wait(nullptr, s.lists.probeJobs, 1);
    const auto& o = s.lists.probeOffsets;
    ASSERT_EQ(o.count, 5u);
    const std::vector<uint32_t> indices(s.lists.probeIndices.begin(), s.lists.probeIndices.end());
    // The lists hold positions in the volume array, not ids: id 42 appears as 2.
    EXPECT_EQ(indices, (std::vector<uint32_t>{0, 1, 2}));
    // Item 0 owns entries [0, 2) and item 1 owns [2, 3). Items 2 and 3 have empty runs, shown by
    // repeated offsets.
    EXPECT_EQ(std::vector<uint32_t>(o.begin(), o.end()), (std::vector<uint32_t>{0, 2, 3, 3, 3}));
}

}  // namespace
}  // namespace orrery
