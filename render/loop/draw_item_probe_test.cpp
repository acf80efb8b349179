/*
 * Runs both probe steps on an item whose world box is centred at (1, 2, 3). A small interpolation
 * function writes its inputs into the sample, so the checks can tell which position and hint
 * reached it. Anchor positions are put straight into the shared map, with no job behind them.
 */
#include "render/loop/draw_item_probe.h"

#include <gtest/gtest.h>

#include "render/probes/probe_selection.h"
#include "render/probes/probe_test_support.h"

namespace orrery {
namespace {

using testing::PlacedProbe;

class DrawItemProbeTest : public testing::ProbeManagerFixture {
protected:
    void SetUp() override {
        ProbeManagerFixture::SetUp();
        item.nodeData.worldBox = {{1, 2, 3}, {0.5f, 0.5f, 0.5f}};
        item.nodeData.lightingIndexFirst = kProbeIndexNone;
        item.nodeData.lightingIndexSecond = kProbeIndexNone;
        // Bit 1 admits modes 1 and 2; bit 0, for mode 3, stays clear.
        data.settings = 2;
        data.interpolate = [](const LightProbeData*, const float position[3], uint32_t hint,
                              ProbeSample* out) {
            // The box centre at x = 1 gives 100, an anchor at x = 10 gives 1000.
            out->data[0] = static_cast<uint64_t>(position[0] * 100.0f);
            out->data[1] = hint;
            out->cellIndex = 42;
            out->valid = 1;
        };
    }
    void TearDown() override {
        // The map is one static object, so entries left here would reach the next test.
        ProbeAnchorMap_Get()->entries.clear();
        ProbeManagerFixture::TearDown();
    }
    void SetMode(uint32_t m) {
        item.nodeData.nodeFlags =
            (item.nodeData.nodeFlags & ~kDrawItemLightProbeModeMask) | (m << kDrawItemLightProbeModeShift);
    }
    DrawItem item{};
    LightProbeData data;
    const int32_t noAnchor = 0;
};

TEST_F(DrawItemProbeTest, SampleIsInterpolatedForModesOneAndTwoOnly) {
    struct Case {
        uint32_t mode;
        uint16_t index;
        bool sampled;
        uint32_t modeAfter;
    };
    for (const Case& c : {Case{1, 7, true, 1}, Case{2, kProbeIndexNone, true, 1}, Case{2, 7, true, 2},
                          Case{0, 7, false, 0}, Case{3, 7, false, 3}}) {
        // Set anew for each case, because the call can rewrite the mode bits, as it does for mode
        // 2 without an index.
        SetMode(c.mode);
        // The nines show that an unsampled case overwrites the old sample and does not just leave
        // it.
        item.probeSample = ProbeSample{{9, 9}, 9, 1};
        uint32_t hint = 5;
        DrawItem_SetProbeData(&noAnchor, &hint, c.index, &data, &item);
        EXPECT_EQ(item.probeIndex & 0xFFFFu, c.index);
        EXPECT_EQ((item.nodeData.nodeFlags & kDrawItemLightProbeModeMask) >> kDrawItemLightProbeModeShift,
                  c.modeAfter);
        if (c.sampled) {
            EXPECT_EQ(item.probeSample.data[0], 100u) << c.mode;  // at the world box centre
            EXPECT_EQ(item.probeSample.data[1], 5u);
            EXPECT_EQ(hint, 42u);
        } else {
            EXPECT_EQ(item.probeSample.data[0], 0u) << c.mode;
            EXPECT_EQ(item.probeSample.valid, 0);
            EXPECT_EQ(item.probeSample.cellIndex, 5u);
            EXPECT_EQ(hint, 5u);
        }
    }
}

TEST_F(DrawItemProbeTest, AnchorOverrideFollowsTheAnchorOrFallsBackToTheWorldBox) {
    DrawItem_ApplyReferencedSettings(&noAnchor, &item);
    EXPECT_EQ(item.anchorBounds.center[1], 2.0f);
    EXPECT_EQ(item.anchorIndexA, kProbeIndexNone);
    EXPECT_EQ(item.anchorIndexB, kProbeIndexNone);

    PlacedProbe anchor(10);
    anchor.probe.captureType = 1;  // no record: only its position counts
    Object_RegisterNewInstance(&anchor.entity);
    // An anchor the map does not know: the no-anchor result, not a read of a
    // missing entry.
    item.anchorBounds = {};
    DrawItem_ApplyReferencedSettings(&anchor.entity.instanceId, &item);
    // The box was just zeroed, so a centre of 1 proves the fallback wrote it.
    EXPECT_EQ(item.anchorBounds.center[0], 1.0f);
    EXPECT_EQ(item.anchorBounds.extent[0], 0.5f);

    ProbeAnchorMap_Get()->entries[anchor.entity.instanceId] = {{10, 20, 30}};
    DrawItem_ApplyReferencedSettings(&anchor.entity.instanceId, &item);
    // With a map entry the centre comes from the anchor, while the extent stays the item's 0.5.
    EXPECT_EQ(item.anchorBounds.center[0], 10.0f);
    EXPECT_EQ(item.anchorBounds.center[2], 30.0f);
    EXPECT_EQ(item.anchorBounds.extent[1], 0.5f);
    EXPECT_EQ(item.anchorIndexA, kProbeIndexNone);

    // The sample is taken at the anchor position.
    SetMode(1);
    uint32_t hint = 0;
    DrawItem_SetProbeData(&anchor.entity.instanceId, &hint, 7, &data, &item);
    EXPECT_EQ(item.probeSample.data[0], 1000u);
    // The entity is local to the test, so its registration must end before it does.
    Object_UnregisterInstance(&anchor.entity);
}

}  // namespace
}  // namespace orrery
