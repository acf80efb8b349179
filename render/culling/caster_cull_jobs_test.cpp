// The caster job bodies: refinement by the light's own volume, the occlusion
// path's candidate filters, merged layer distances and the unindexed rule.
#include <gtest/gtest.h>

#include <vector>

#include "core/memory/memory_label.h"
#include "render/culling/caster_culling_test_support.h"
#include "render/render_module.h"
#include "gfx/render_settings.h"

namespace orrery {
namespace {

using testing::Box;
using testing::CasterCullingScene;

// Runs one CasterCullJob over the whole of group 0 in one range.
std::vector<int32_t> RefineByLight(CasterCullingScene& s, size_t light) {
    ShadowCasterSet& set = s.results.casterSets[light];
    ShadowCasterSet_Setup(s.entries[light], &s.context, s.results.scene, &set);
    CasterCullJob job{};
    job.parameters = &set.cullingParameters;
    job.context = &s.context;
    job.light = s.entries[light].light;
    for (int k = 0; k < 4; ++k) job.lightSphere[k] = s.entries[light].shadowSphere[k];
    job.output = &set.groupCasters[0];
    job.rangeCount = JobRanges_SplitEven(job.ranges, static_cast<uint32_t>(s.groups[0].count), 1);
    CasterCullJob_Run(&job, 0);
    return std::vector<int32_t>(job.output->indices, job.output->indices + job.ranges[0].count);
}

// A cone light at the origin looking down +x with a 45-degree half angle.
void MakeCone(LightRenderData& l) {
    l.type = 0;
    l.range = 20.0f;
    l.spotScale = 1.0f;
    l.worldToLight = Matrix4x4f{};
    l.worldToLight.m[2] = 1.0f;  // x -> z
    l.worldToLight.m[5] = 1.0f;
    l.worldToLight.m[8] = -1.0f;  // z -> -x
    l.worldToLight.m[15] = 1.0f;
}

TEST(CasterCullJobs, EachLightTypeRefinesByItsOwnVolume) {
    CasterCullingScene s;
    testing::RendererTestScene& g = s.Group();
    g.Add(Box(5, 0, 0, 0.5f));   // 0: in the cone and the sphere
    g.Add(Box(5, 9, 0, 0.5f));   // 1: outside the cone, outside the sphere
    g.Add(Box(-3, 0, 0, 0.5f));  // 2: behind the cone, inside the sphere
    g.Add(Box(9, 0, 2, 0.5f));   // 3: in the cone only
    s.Publish();
    s.Light({0, 0, 0}, 6);                         // sphere light
    MakeCone(s.Light({0, 0, 0}, 6));               // cone light
    s.Light({0, 0, 0}, 6, kLightTypeDirectional);  // nothing on this path
    s.Light({0, 0, 0}, 6, 11);                     // unknown type: nothing
    LightRenderData& custom = s.Light({0, 0, 0}, 6, kLightTypeDirectional);
    MakeCone(custom);
    custom.type = kLightTypeDirectional;
    custom.hasCustomProjection = 1;  // the cone's own matrix as the custom projection
    custom.customProjection = Matrix4x4f{};
    const float n = 0.05f, f = 20.0f;
    custom.customProjection.m[0] = custom.customProjection.m[5] = 1.0f;
    custom.customProjection.m[10] = (f + n) / (n - f);
    custom.customProjection.m[11] = -1.0f;
    custom.customProjection.m[14] = 2 * n * f / (n - f);
    for (int c = 0; c < 4; ++c) custom.worldToLight.m[4 * c + 2] = -custom.worldToLight.m[4 * c + 2];
    s.PublishLights();
    EXPECT_EQ(RefineByLight(s, 0), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(RefineByLight(s, 1), (std::vector<int32_t>{0, 3}));
    EXPECT_TRUE(RefineByLight(s, 2).empty());
    EXPECT_TRUE(RefineByLight(s, 3).empty());
    EXPECT_EQ(RefineByLight(s, 4), (std::vector<int32_t>{0, 3}))
        << "a custom projection takes the frustum path";
}

TEST(CasterCullJobs, RelativeCullingIgnoresAMoveOfTheWholeScene) {
    RenderSettingsRecord settings;
    settings.relativeCulling = 1;
    g_globalRenderSettings = &settings;
    std::vector<int32_t> results[2];
    for (int moved = 0; moved < 2; ++moved) {
        const float dx = moved ? 5000.0f : 0.0f;
        CasterCullingScene s;
        testing::RendererTestScene& g = s.Group();
        for (float x : {5.0f, -3.0f, 9.0f, 25.0f}) {
            testing::TestRenderer& r = g.Add(Box(x + dx, 0, 0, 0.5f));
            r.nodeData.worldMatrix.m[12] = dx;
            r.nodeData.localBox = Box(x, 0, 0, 0.5f);
        }
        s.Publish();
        LightRenderData& cone = s.Light({dx, 0, 0}, 6);
        MakeCone(cone);
        cone.worldToLight.m[14] = -dx;  // maps (dx, 0, 0) to the light's origin
        s.context.origin[0] = dx;
        s.PublishLights();
        results[moved] = RefineByLight(s, 0);
    }
    g_globalRenderSettings = nullptr;
    EXPECT_EQ(results[0], (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(results[1], results[0]);
}

TEST(CasterCullJobs, OcclusionCandidatesPassTheRecordFiltersAndLayerDistances) {
    Render_Install();  // the stand-in service reports every renderer of a range
    CasterCullingScene s;
    testing::RendererTestScene& g = s.Group();
    g.Add(Box(0, 0, 0, 1), 2);
    g.Add(Box(0, 0, 0, 1), 2).nodeData.lightingIndexFirst = 0;
    g.Add(Box(0, 0, 40, 1), 2);  // beyond the merged distance of layer 2
    g.Add(Box(0, 0, 0, 1), 3);   // layer 3 is not in the light's mask
    g.Add(Box(0, 0, 0, 1), 2);
    g.records.back().state = 0x3FFFFFFFu;  // reported, but not visible
    s.Publish();
    s.visibility.occlusionReady = 1;
    LightRenderData& light = s.Light({0, 0, 0}, 5);
    light.cullingMask = ~(1u << 3);
    light.type = 4;  // casters of this type must be unindexed
    float lightDistances[32] = {};
    lightDistances[2] = 30.0f;
    light.layerCullDistancesOverride = lightDistances;
    s.context.sphericalLayerCull = 1;  // camera distance 0 for layer 2: the light's 30 rules
    s.PublishLights();
    ShadowCasterCulling_ScheduleAll(1, &s.results);
    EXPECT_EQ(s.Casters(0, 0), (std::vector<int32_t>{0}));
    Render_Uninstall();
}

TEST(CasterCullJobs, MergedDistancesAndTheUnindexedRule) {
    float light[32] = {}, camera[32] = {}, merged[32];
    const float pairs[][3] = {{0, 50, 50}, {20, 50, 20}, {0, 0, 0}, {30, 0, 30}};
    for (int i = 0; i < 4; ++i) {
        light[i] = pairs[i][0];
        camera[i] = pairs[i][1];
    }
    LayerCullDistances_Merge(light, camera, merged);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(merged[i], pairs[i][2]) << "light " << light[i] << " camera " << camera[i];

    struct Case {
        int32_t type, slot, kind, mode, shadowMode;
        uint8_t valid, fallback, expected;
    };
    const Case cases[] = {
        {4, 0, 0, 0, 0, 0, 0, 1},  {2, -1, 2, 0, 0, 1, 0, 1}, {2, 0, 1, 1, 0, 1, 0, 1},
        {2, -1, 1, 2, 1, 1, 1, 0}, {2, 0, 1, 2, 1, 1, 0, 1},  {2, 0, 1, 2, 2, 1, 1, 0},
        {2, 0, 1, 2, 0, 1, 1, 1},  {2, 0, 2, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        LightRenderData l;
        l.type = c.type;
        l.staticSlot = c.slot;
        l.staticOutputKind = c.kind;
        l.staticOutputMode = c.mode;
        l.staticShadowMode = c.shadowMode;
        l.staticOutputValid = c.valid;
        EXPECT_EQ(Light_RequireUnindexedCasters(l, c.fallback), c.expected)
            << "type " << c.type << " slot " << c.slot << " kind " << c.kind << " mode " << c.mode;
    }
}

}  // namespace
}  // namespace orrery
