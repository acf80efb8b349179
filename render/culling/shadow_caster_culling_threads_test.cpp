// Caster culling over the worker pool: many lights and groups at once, both
// entries, the occlusion path and batching; every list must equal what one
// thread computes for the same light.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/culling/caster_culling_test_support.h"
#include "render/render_module.h"

namespace orrery {
namespace {

using testing::Box;

// Entry 0 is the range entry, 1 the camera entry and 2 the camera entry with occlusion casting
// switched on; each runs with and without job batching.
TEST(ShadowCasterCullingThreads, ManyLightsAndGroupsMatchTheSerialAnswer) {
    Render_Install();
    for (bool batching : {false, true}) {
        jobBatchingEnabled = batching;
        for (int entry = 0; entry < 3; ++entry) {
            testing::CasterCullingScene s;
            for (int g = 0; g < 6; ++g) {
                testing::RendererTestScene& group = s.Group();
                // Groups hold 1, 701, 1401, 2101, 2801 and 3501 renderers, which is 1 to 14 blocks
                // of 256.
                for (int i = 0; i < 700 * g + 1; ++i) {
                    group.Add(Box(std::fmod(i * 0.37f, 20.0f) - 10, std::fmod(i * 0.11f, 6.0f) - 3, 0, 0.2f));
                    if (i % 5 == 1) group.records.back().state = 0;
                }
            }
            s.Publish();
            s.results.scene.gatherCasterBounds = 1;
            s.results.occlusionCasterCulling = entry == 2;
            s.visibility.occlusionReady = entry == 2;
            // Lights stand at x = -4 to 4 with radii 1 to 4; light 10, for instance, at -3 with
            // radius 3.
            for (int l = 0; l < 24; ++l) s.Light({static_cast<float>(l % 9) - 4, 0, 0}, 1.0f + l % 4);
            s.PublishLights();
            if (entry == 0)
                ShadowCasterCulling_ScheduleRange(0, 24, 0, &s.results);
            else
                ShadowCasterCulling_ScheduleAll(24, &s.results);
            for (int l = 0; l < 24; ++l) {
                const float* sphere = s.entries[l].shadowSphere;
                for (int g = 0; g < 6; ++g) {
                    std::vector<int32_t> expected;
                    const testing::RendererTestScene& group = s.groupData[g];
                    for (size_t i = 0; i < group.records.size(); ++i) {
                        if (group.records[i].state == 0) continue;
                        // Distance from the sphere's centre to the box along one axis, 0 when the
                        // centre lies within its span. A centre 1.1 away with an extent of 0.2
                        // gives 0.9, so radius 1 keeps it.
                        const float dx =
                            std::max(std::fabs(group.bounds[i].center[0] - sphere[0]) - 0.2f, 0.0f);
                        const float dy =
                            std::max(std::fabs(group.bounds[i].center[1] - sphere[1]) - 0.2f, 0.0f);
                        const float dz =
                            std::max(std::fabs(group.bounds[i].center[2] - sphere[2]) - 0.2f, 0.0f);
                        // Strictly less: a box that just touches the sphere is out. The camera
                        // entries expect every visible renderer.
                        if (entry != 0 || dx * dx + dy * dy + dz * dz < sphere[3] * sphere[3])
                            expected.push_back(static_cast<int32_t>(i));
                    }
                    ASSERT_EQ(s.Casters(l, g), expected)
                        << "entry " << entry << " light " << l << " group " << g;
                }
            }
        }
    }
    // The switch is global and would otherwise stay on for later tests.
    jobBatchingEnabled = false;
    Render_Uninstall();
}

}  // namespace
}  // namespace orrery
