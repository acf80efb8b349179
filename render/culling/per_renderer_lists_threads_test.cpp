// Light-list jobs over the worker pool: every item's run equals what one
// light selection on one thread gives, whatever job computed it.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "render/culling/per_renderer_lists.h"

namespace orrery {
namespace {

// Five groups of six make 30 lights, so a job takes about 500 / 30 = 16 items and the 3000 items
// spread over many jobs. A wrong join of the jobs' runs would show up as a shifted offset or a
// foreign importance.
TEST(PerRendererListsThreads, JobRunsMatchTheSerialSelection) {
    DrawItemList items;
    for (int i = 0; i < 3000; ++i) {
        DrawItem item{};
        // Steps of 5 hit elements 0, 5, 10 and 15, the diagonal of an identity matrix.
        for (int k = 0; k < 16; k += 5) item.nodeData.worldMatrix.m[k] = 1.0f;
        // The remainders scatter x over [0, 60) and y over [0, 7), so neighbouring items meet
        // different lights.
        item.nodeData.worldBox =
            CenterExtentBox{{std::fmod(i * 0.73f, 60.0f), std::fmod(i * 0.31f, 7.0f), 0}, {0.5f, 0.5f, 0.5f}};
        item.nodeData.localBox = item.nodeData.worldBox;
        item.nodeData.lightingIndexFirst = 0xFFFF;
        item.nodeData.layer = static_cast<uint8_t>(i % 3);
        LabeledArray_PushBack(items.items, item);
    }
    std::deque<LightRenderData> lights;
    std::vector<LightCullEntry> entries;
    LightCullSet set;
    for (int g = 1; g <= 7; ++g) {
        if (g == 2 || g == 5) continue;  // the spot groups need cones; the sphere groups suffice here
        for (int l = 0; l < 6; ++l) {
            LightRenderData& light = lights.emplace_back();
            light.type = 2;
            light.range = 3.0f + l;
            light.position[0] = 10.0f * l;
            LightCullEntry e{};
            e.light = &light;
            // Mask 0x5 has bits 0 and 2 set, so items on layer 1 miss the lights with even l and
            // the layer test affects the runs.
            e.cullingMask = l % 2 ? 0xFFFFFFFFu : 0x5u;
            e.rangeCenter[0] = light.position[0];
            e.rangeRadius = light.range;
            e.intensity = 1.0f + l;
            entries.push_back(e);
            ++set.groupCounts[g - 1];
        }
    }
    // Taken once after the last push_back, which may move the vector's storage.
    set.entries = entries.data();
    set.lightCount = entries.size();
    const float camera[3] = {0, 0, 0};
    // Jobs may interleave differently on each run, so the comparison is repeated with fresh lists.
    for (int round = 0; round < 3; ++round) {
        PerRendererLists lists{};
        LightLists_Schedule(0, &items, set, camera, &lists);
        JobFence_Wait(nullptr, lists.lightJobs, 1);
        ASSERT_EQ(lists.lightOffsets.count, items.items.count + 1);
        for (uint64_t i = 0; i < items.items.count; ++i) {
            LightPairArray serial;
            const bool late = LightSelection_CollectForItem(
                set, items.items[i], 1u << items.items[i].nodeData.layer, false, camera, &serial);
            // Both ends are masked, since either item's flag would otherwise spoil the index and
            // the length.
            const uint32_t begin = lists.lightOffsets[i] & ~kLightOffsetLateGroupBit;
            const uint32_t end = lists.lightOffsets[i + 1] & ~kLightOffsetLateGroupBit;
            ASSERT_EQ((lists.lightOffsets[i] & kLightOffsetLateGroupBit) != 0, late) << i;
            ASSERT_EQ(end - begin, serial.count) << i;
            // Compares importances rather than light indices, so lights of equal importance may
            // stand in either order.
            for (uint32_t k = 0; k < serial.count; ++k)
                ASSERT_EQ(LightImportancePair_Unpack(lists.lightPairs[begin + k]).importance,
                          LightImportancePair_Unpack(serial[k]).importance)
                    << i;
            LabeledArray_FreeAndReset(serial);
        }
        PerRendererLists_Release(&lists);
    }
    LabeledArray_FreeAndReset(items.items);
}

}  // namespace
}  // namespace orrery
