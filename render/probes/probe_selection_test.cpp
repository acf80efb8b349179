/*
 * Checks how probes are chosen and weighted, by placing them on one-node transform trees and
 * comparing results with weights worked out by hand. The selection tests enable probes with the
 * fixture's manager, fill the shared entry list and read back its order and weights. Tests that
 * depend on record indices or on the pair block rebuild the manager's records after enabling,
 * because both refer to records and not to probes. The light-probe mode tests need no manager and
 * run from a table of cases.
 */
#include "render/probes/probe_selection.h"

#include <gtest/gtest.h>

#include <cstring>

#include "render/culling/per_renderer_lists.h"
#include "render/loop/draw_item.h"
#include "render/probes/probe_test_support.h"
#include "render/probes/watched_transform_set.h"

namespace orrery {
namespace {

using testing::PlacedProbe;

// The last argument is a half size, while a probe's boxSize is a full edge: Box(1, 1, 1, 1) spans
// [0, 2] on each axis, as a probe of boxSize 2 at (1, 1, 1) would.
CenterExtentBox Box(float cx, float cy, float cz, float e) { return {{cx, cy, cz}, {e, e, e}}; }

class ProbeSelectionTest : public testing::ProbeManagerFixture {
protected:
    void TearDown() override {
        // The entries point at probes owned by the test body, so the list is dropped before the
        // base class takes the manager down.
        LabeledArray_FreeAndReset(entries);
        ProbeManagerFixture::TearDown();
    }
    // A probe of box size 2s at x.
    void Place(PlacedProbe& p, float size, int16_t importance = 1) {
        // The size is the full edge, so the probe reaches half of it to either side: 1.0 at the
        // origin covers [-0.5, 0.5].
        for (float& s : p.probe.boxSize) s = size;
        p.probe.importance = importance;
        Enable(p.probe);
    }
    LabeledArray<ProbeBlendEntry> entries{};
};

TEST_F(ProbeSelectionTest, OverlappingProbesOfEqualImportanceShareByOverlap) {
    // Query box [0, 2]^3; probe a covers x in [1.5, 2] (volume 2),
    // probe b covers x in [-1, 1.5] (volume 6): neither encloses the other.
    PlacedProbe a(2.5f, 1, 1), b(-1.0f, 1, 1);
    // Ten units around y = z = 1 reach past the query on both axes, so the x overlap alone sets
    // the shares: 0.5 * 2 * 2 = 2 for a and 1.5 * 2 * 2 = 6 for b.
    a.probe.boxSize[0] = 2.0f;
    a.probe.boxSize[1] = a.probe.boxSize[2] = 10.0f;
    b.probe.boxSize[0] = 5.0f;
    b.probe.boxSize[1] = b.probe.boxSize[2] = 10.0f;
    Enable(a.probe);
    Enable(b.probe);
    EnvironmentProbes_SelectForBounds(manager, Box(1, 1, 1, 1), nullptr, 1, &entries);
    ASSERT_EQ(entries.count, 2u);
    // b leads although a was enabled first, so the larger overlap decides the order at equal
    // importance. The weights are the shares of the summed volume, 6 / 8 and 2 / 8.
    EXPECT_EQ(entries.data[0].probe, &b.probe);
    EXPECT_FLOAT_EQ(entries.data[0].weight, 0.75f);
    EXPECT_EQ(entries.data[1].probe, &a.probe);
    EXPECT_FLOAT_EQ(entries.data[1].weight, 0.25f);
}

TEST_F(ProbeSelectionTest, BlendModesWeighTheFirstProbe) {
    PlacedProbe only(0);
    Place(only, 1.0f);  // covers [-0.5, 0.5]^3 of the query box [-1, 1]^3: an eighth
    struct Case {
        int32_t mode;
        float weight;
    };
    // A lone probe takes the full weight in modes 1 and 3 however little it covers. Mode 2 gives
    // it only its covered fraction, 1 / 8, and leaves the rest to the default reflection. The
    // count staying at 1 also shows that each call refills the list instead of appending to it.
    for (const Case& c : {Case{1, 1.0f}, Case{2, 0.125f}, Case{3, 1.0f}}) {
        EnvironmentProbes_SelectForBounds(manager, Box(0, 0, 0, 1), nullptr, c.mode, &entries);
        ASSERT_EQ(entries.count, 1u) << c.mode;
        EXPECT_FLOAT_EQ(entries.data[0].weight, c.weight) << c.mode;
    }
    // Mode 0 leaves the list as it was.
    EnvironmentProbes_SelectForBounds(manager, Box(50, 0, 0, 1), nullptr, 0, &entries);
    EXPECT_EQ(entries.count, 1u);
    // The box is as far from the probe as in the call before, but a non-zero mode empties the list
    // first, so the old entry goes even though nothing covers the box.
    EnvironmentProbes_SelectForBounds(manager, Box(50, 0, 0, 1), nullptr, 1, &entries);
    EXPECT_EQ(entries.count, 0u);
}

TEST_F(ProbeSelectionTest, ImportanceNestingAndTheFirstOnlyMode) {
    PlacedProbe inner(0), outer(0), third(0);
    Place(inner, 1.0f);
    Place(outer, 8.0f);
    // This probe spans [-3, 3] and encloses the query box just as the outer one does, so its lower
    // importance is what puts it last.
    Place(third, 6.0f, 0);  // less important: after both
    EnvironmentProbes_SelectForBounds(manager, Box(0, 0, 0, 1), nullptr, 1, &entries);
    ASSERT_EQ(entries.count, 3u);
    // The outer covers the whole box, so it comes first; it encloses the
    // inner one, whose covered fraction is taken from it.
    EXPECT_EQ(entries.data[0].probe, &outer.probe);
    EXPECT_FLOAT_EQ(entries.data[0].weight, 1.0f - 0.125f);
    EXPECT_FLOAT_EQ(entries.data[1].weight, 0.125f);
    // The first two weights already add up to 0.875 + 0.125 = 1, so a third probe is listed but
    // weighs nothing.
    EXPECT_EQ(entries.data[2].probe, &third.probe);
    EXPECT_EQ(entries.data[2].weight, 0.0f);
    // Mode 3 keeps the entries and their order and moves the whole weight to the first one.
    EnvironmentProbes_SelectForBounds(manager, Box(0, 0, 0, 1), nullptr, 3, &entries);
    EXPECT_EQ(entries.data[0].weight, 1.0f);
    EXPECT_EQ(entries.data[1].weight, 0.0f);
}

TEST_F(ProbeSelectionTest, AFlatBoxFindsTheProbesAroundItsCentre) {
    PlacedProbe p(0);
    Place(p, 4.0f);
    // With zero extents the box has no volume to intersect, yet its centre at x = 0.5 lies within
    // the probe's [-2, 2], and that is enough for a full weight.
    EnvironmentProbes_SelectForBounds(manager, Box(0.5f, 0, 0, 0), nullptr, 1, &entries);
    ASSERT_EQ(entries.count, 1u);
    EXPECT_EQ(entries.data[0].weight, 1.0f);
}

TEST_F(ProbeSelectionTest, AnAnchorWithARecordedCubeProbeAnswersItAlone) {
    PlacedProbe anchor(30), big(0);
    // The big probe covers the query box and would be chosen without the anchor, so a single entry
    // naming the anchor's probe shows that the anchor replaces the search.
    Place(big, 100.0f);
    Enable(anchor.probe);
    // The anchor's probe counts only once it has a record index, which the rebuild hands out.
    EnvironmentProbeManager_RebuildRecords(manager);
    EnvironmentProbes_SelectForBounds(manager, Box(0, 0, 0, 1), &anchor.transform, 1, &entries);
    ASSERT_EQ(entries.count, 1u);
    EXPECT_EQ(entries.data[0].probe, &anchor.probe);
    EXPECT_EQ(entries.data[0].weight, 1.0f);

    // Without a record the anchor only moves the box: the query's extents
    // around the anchor position.
    anchor.probe.captureType = 1;
    anchor.probe.recordIndex = kProbeRecordIndexNone;
    CenterExtentBox moved{};
    uint16_t a = 0, b = 0;
    const float at[3] = {30, 0, 0};
    EXPECT_EQ(ProbeAnchor_Resolve(&anchor.transform, at, Box(0, 0, 0, 2), &moved, &a, &b), nullptr);
    EXPECT_EQ(moved.center[0], 30.0f);
    EXPECT_EQ(moved.extent[1], 2.0f);
    EXPECT_EQ(a, kProbeIndexNone);

    // With a bounds component and the anchor bounds service: the service's
    // box, moved to the anchor.
    struct Bounds : Component {
        // The hook below recognises this type by dynamic_cast, which tells it apart from the
        // transform and the probe on the same entity.
        Bounds() : Component(310) {}
    } bounds;
    LabeledArray_PushBack(anchor.entity.components, ComponentEntry{50, &bounds});
    ScopedHooks<WatchedProbeHooks> probeHooks(g_watchedProbeHooks);
    // Answering false for other components makes the lookup go on to the next one. The box is
    // relative to the anchor: centre (1, 2, 3) at position (30, 0, 0) becomes (31, 2, 3), and the
    // extents stay (4, 5, 6).
    probeHooks.Edit().anchorBounds = [](const Component* component, AABB* out) {
        if (dynamic_cast<const Bounds*>(component) == nullptr) return false;
        *out = {{1, 2, 3}, {4, 5, 6}};
        return true;
    };
    EXPECT_EQ(ProbeAnchor_Resolve(&anchor.transform, at, Box(0, 0, 0, 2), &moved, &a, &b), nullptr);
    EXPECT_EQ(moved.center[0], 31.0f);
    EXPECT_EQ(moved.center[2], 3.0f);
    EXPECT_EQ(moved.extent[1], 5.0f);
    EXPECT_EQ(b, kProbeIndexNone);
    // `bounds` is declared after the anchor and so is destroyed before it; dropping the entry
    // keeps the entity from holding a pointer to a dead component.
    anchor.entity.components.count -= 1;
}

TEST_F(ProbeSelectionTest, DrawItemWithoutProbeUsageGetsTheDefaultsByteForByte) {
    PlacedProbe p(0);
    Place(p, 4.0f);
    EnvironmentProbeManager_RebuildRecords(manager);
    DrawItem item{};
    item.nodeData.worldBox = Box(0, 0, 0, 1);
    PerRendererLists lists{};
    for (auto* array : {&lists.probeIndices, &lists.probeOffsets}) LabeledArray_Init(*array, 1);
    EnvironmentProbeDefaults pair;
    // The filler makes any byte that the call leaves unwritten, padding included, show up in the
    // memcmp.
    std::memset(&pair, 0xAB, sizeof(pair));
    EXPECT_EQ(DrawItem_FillProbePair(manager, nullptr, &lists, &item, 0, &pair, false), 0);
    EXPECT_EQ(std::memcmp(&pair, &manager->defaults, sizeof(pair)), 0);

    // With usage bits the item's run of the probe list is used.
    item.nodeData.nodeFlags = 0x2000;
    LabeledArray_PushBack(lists.probeIndices, 0u);
    // Offsets 0 and 1 bound the run of item 0 to the single candidate at list position 0, which
    // names record 0.
    for (uint32_t offset : {0u, 1u}) LabeledArray_PushBack(lists.probeOffsets, offset);
    EXPECT_EQ(DrawItem_FillProbePair(manager, nullptr, &lists, &item, 0, &pair, false), 1);
    EXPECT_EQ(pair.slots[0].textureHandle, manager->records.data[0].textureHandle);
    EXPECT_EQ(pair.blend, 1.0f);
    // An item past the offsets has no candidates.
    EXPECT_EQ(DrawItem_FillProbePair(manager, nullptr, &lists, &item, 5, &pair, false), 0);
    for (auto* array : {&lists.probeIndices, &lists.probeOffsets}) LabeledArray_FreeAndReset(*array);
}

// One row of inputs and the expected mode; in the two indices 0xFFFF means no probe and 0xFFFE one
// that is not set.
struct ModeCase {
    uint32_t settings;
    int32_t requested;
    uint16_t first;
    uint16_t second;
    uint8_t listLevel;
    bool allow;
    int32_t expected;
};

class LightProbeModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(LightProbeModeTest, Chooses) {
    const ModeCase& c = GetParam();
    const uint16_t indices[2] = {c.first, c.second};
    EXPECT_EQ(DrawItem_ChooseLightProbeMode(c.settings, c.requested, indices, c.listLevel, c.allow),
              c.expected);
}

// Settings 2 with mode 1 and first index 3 answers 3 at list level 2 with allow set, but 0 at
// level 1 or with allow cleared. Without a first probe the answer is 4 instead of 3. The row with
// settings 1 and mode 3 gets there with level 0 and allow cleared, so that path depends on
// neither.
INSTANTIATE_TEST_SUITE_P(Cases, LightProbeModeTest,
                         ::testing::Values(ModeCase{0, 4, 3, 0xFFFF, 0, false, 5},  // requested 4, no second
                                           ModeCase{0, 4, 3, 7, 0, false, 0},       // a valid second index
                                           ModeCase{2, 1, 3, 0xFFFE, 2, true, 3},   // level, A and allow
                                           ModeCase{2, 2, 0xFFFF, 0xFFFF, 2, true, 4},
                                           ModeCase{1, 3, 0xFFFE, 0xFFFF, 0, false, 4},  // B, first none
                                           ModeCase{0, 1, 0xFFFF, 0xFFFF, 0, false, 1},  // neither A nor B
                                           ModeCase{2, 1, 3, 0xFFFF, 1, true, 0},        // level bit 0 only
                                           ModeCase{2, 1, 3, 0xFFFF, 2, false, 0}));

}  // namespace
}  // namespace orrery
