// Sphere-group jobs over the worker pool: many groups cut into many pieces;
// every state byte equals the one-sphere-at-a-time answer.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "render/overlay/sphere_group.h"

namespace orrery {
namespace {

// Sizes run from 3 to 37 x 39 + 3 = 1446 spheres, so small and large groups share the same passes.
TEST(SphereGroupThreads, ManyGroupsGetTheScalarBandIndices) {
    SphereGroupRegistry_Create();
    const std::vector<float> bands = {3, 6, 9, 12, 15, 18, 21, 24};
    std::deque<std::vector<SphereRecord>> storage;
    std::vector<SphereGroup*> groups;
    for (int g = 0; g < 40; ++g) {
        std::vector<SphereRecord>& spheres = storage.emplace_back();
        // Positions stay within 20 in x and 10 in y, at most about 22.4 from the origin, so the
        // last band at 24 is not passed and the highest index is 7.
        for (int i = 0; i < 37 * g + 3; ++i)
            spheres.push_back(
                {std::fmod(i * 1.7f, 40.0f) - 20, std::fmod(i * 0.9f, 10.0f), 0, 0.1f * (i % 7)});
        SphereGroup* group = SphereGroup_Create(nullptr);
        group->spheres = spheres.data();
        group->sphereCapacity = static_cast<uint32_t>(spheres.size());
        SphereGroup_SetSphereCount(group, group->sphereCapacity);
        // Odd groups get all eight bands; even ones get a length of 0 and so must keep index 0.
        SphereGroup_SetBandDistances(group, bands.data(), g % 2 ? bands.size() : 0);
        groups.push_back(group);
    }
    CullingScene scene{};
    SceneVisibility visibility{};
    CullingResults results{};
    // Repeated passes over unchanged spheres must give the same bytes each time.
    for (int frame = 0; frame < 4; ++frame) {
        SphereGroups_UpdateForCamera(g_sphereGroupRegistry, &scene, 77, &visibility, &results);
        for (size_t g = 0; g < groups.size(); ++g) {
            const SphereGroup* group = groups[g];
            for (uint32_t i = 0; i < group->sphereCount; ++i) {
                const SphereRecord& s = group->spheres[i];
                uint8_t expected = 0;
                if (g % 2) {
                    const float d2 = s.x * s.x + s.y * s.y + s.z * s.z;
                    // Counts the bands lying strictly nearer than the sphere: radius 0 at distance
                    // 10 passes 3, 6 and 9, giving 3.
                    for (float b : bands) expected += (s.radius + b) * (s.radius + b) < d2 ? 1 : 0;
                }
                ASSERT_EQ(group->states[i], expected) << "group " << g << " sphere " << i;
            }
        }
    }
    for (SphereGroup* g : groups) SphereGroup_Destroy(g);
    SphereGroupRegistry_Destroy();
}

}  // namespace
}  // namespace orrery
