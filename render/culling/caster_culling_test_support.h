// A camera with renderer groups and shadow-casting lights for the caster
// culling tests: a box frustum of half size 10 around the origin, every layer
// in, and lights whose sets the tests schedule.
#pragma once

#include <deque>
#include <vector>

#include "render/culling/culling_test_support.h"
#include "render/culling/shadow_caster_culling.h"

namespace orrery::testing {

struct CasterCullingScene {
    std::deque<RendererTestScene> groupData;
    std::vector<RendererGroup> groups;
    std::deque<LightRenderData> lights;
    std::vector<LightCullEntry> entries;
    CullingContext context{};
    CullingResults results{};
    SceneVisibility visibility{};

    CasterCullingScene() {
        const CullingParameters frustum = BoxFrustum(10.0f);
        for (int i = 0; i < 6; ++i) context.shadowPlanes[i] = frustum.planes[i];
        context.layerMask = 0xFFFFFFFFu;
        context.scene = &results.scene;
        results.context = &context;
        results.scene.parameters = frustum;
        results.scene.casterCullingEnabled = 1;
        results.scene.visibility = &visibility;
    }
    ~CasterCullingScene() {
        for (ShadowCasterSet& set : results.casterSets) ShadowCasterSet_Release(&set);
        LabeledArray_FreeAndReset(results.casterSets);
        LabeledArray_FreeAndReset(results.receiverIndices);
        LabeledArray_FreeAndReset(results.receiverCorners);
    }
    CasterCullingScene(const CasterCullingScene&) = delete;
    CasterCullingScene& operator=(const CasterCullingScene&) = delete;

    RendererTestScene& Group() {
        groupData.emplace_back();
        return groupData.back();
    }
    // Call once all groups are filled.
    void Publish() {
        groups.clear();
        for (RendererTestScene& g : groupData)
            groups.push_back(RendererGroup{g.bounds.data(), g.records.data(), g.records.size()});
        results.scene.groups = groups.data();
        results.scene.groupCount = static_cast<int32_t>(groups.size());
    }
    // A sphere light (type 2) whose shadows reach `radius` around `center`.
    LightRenderData& Light(Vector3f center, float radius, int32_t type = 2) {
        LightRenderData& l = lights.emplace_back();
        l.type = type;
        l.range = radius;
        l.localToWorld.m[15] = 1.0f;
        l.localToWorld.m[10] = 1.0f;  // direction +z
        l.localToWorld.m[12] = center.x;
        l.localToWorld.m[13] = center.y;
        l.localToWorld.m[14] = center.z;
        LightCullEntry e{};
        e.light = &l;
        e.lightType = type;
        e.shadowSphere[0] = center.x;
        e.shadowSphere[1] = center.y;
        e.shadowSphere[2] = center.z;
        e.shadowSphere[3] = radius;
        entries.push_back(e);
        ShadowCasterSet set{};
        set.lightIndex = static_cast<int32_t>(entries.size() - 1);
        set.casterBounds = Bounds_Empty();
        LabeledArray_PushBack(results.casterSets, set);
        return l;
    }
    void PublishLights() {
        results.lightSet.entries = entries.data();
        results.lightSet.lightCount = entries.size();
    }
    // Waits for set s and answers its casters of group g.
    std::vector<int32_t> Casters(size_t s, int32_t g) {
        ShadowCasterSet& set = results.casterSets[s];
        JobFence_Wait(nullptr, set.castersFence, 1);
        if (set.groupCasters == nullptr) return {};
        const CasterList& list = set.groupCasters[g];
        return std::vector<int32_t>(list.indices, list.indices + list.count);
    }
};

}  // namespace orrery::testing
