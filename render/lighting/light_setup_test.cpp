/*
 * Checks light collection and record building on hand-made lights, with a recording device where
 * the shadow decision asks the device. The Lights helper holds one reference on each light, so a
 * count of 2 shows one more holder and 1 shows that everything was given back. Tests that collect
 * lights or fill a record outside a list release those references themselves. Hooks, device and
 * callback list are global, so a test that changes one puts it back.
 */
#include "render/lighting/light_setup.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"
#include "render/lighting/render_component_hooks.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The unique_ptrs keep each light at a fixed address while the vectors grow, so the pointers
// returned by Add stay valid.
struct Lights {
    std::vector<std::unique_ptr<LightSettings>> owned;
    std::vector<LightSettings*> all;
    LightSettings* Add(int32_t type, float x, float range = 2.0f) {
        auto l = std::make_unique<LightSettings>();
        l->header.count = 1;
        l->type = type;
        l->range = range;
        l->intensity = 1.0f;
        l->spotAngle = 60.0f;
        l->colour[0] = l->colour[1] = l->colour[2] = 1.0f;
        l->auxIndex = ~0u;
        // Multiples of 5 are the diagonal of a 4 x 4 matrix, so this is the identity; the
        // translation then goes into elements 12 and 14.
        for (int i = 0; i < 16; ++i) l->localToWorld[i] = i % 5 == 0 ? 1.0f : 0.0f;
        l->localToWorld[12] = x;
        l->localToWorld[14] = 5.0f;
        // Must come before the move, which leaves l null.
        all.push_back(l.get());
        owned.push_back(std::move(l));
        return all.back();
    }
};

TEST(LightSetup, CollectionSortsLightsAndSkipsWhatCannotAffectTheCamera) {
    Lights lights;
    lights.Add(1, 0);           // directional
    lights.Add(1, 0);           // directional past the limit
    lights.Add(2, 1.0f, 3.0f);  // point
    LightSettings* cone = lights.Add(0, 2.0f, 4.0f);
    cone->shadow.shadowType = 1;  // shadowed cone: flag 1
    LightSettings* area = lights.Add(3, 3.0f);
    area->shadow.shadowType = 1;     // area lights never flag
    lights.Add(9, 0)->ownerId = 77;  // unknown type
    lights.Add(2, 0)->auxIndex = 0;  // culled by mask
    LightSettings* other = lights.Add(2, 0);
    other->colourTemperature = 1;  // marks the other scene below
    // Kept in an optional so that reset can end the replaced hooks before the checks and releases
    // below.
    std::optional<ScopedHooks<RenderComponentHooks>> hooks(std::in_place, g_renderComponentHooks,
                                                           RenderComponentHooks{});
    hooks->Edit().sceneMask = [](const LightSettings* l) {
        return l->colourTemperature == 1 ? uint64_t{2} : uint64_t{1};
    };
    LabeledArray<LightSettings*> directional;
    LabeledArray_Init(directional, 1);
    LightSettings* collected[8];
    LightSphere spheres[8];
    uint8_t flags[8];
    uint32_t count = 8;
    LogCapture log;
    const LightCollectCamera camera{0x1u, 0x1u};
    Lights_CollectForCamera(&camera, lights.all.data(), uint32_t(lights.all.size()), &directional, 1,
                            collected, spheres, flags, &count);
    hooks.reset();
    EXPECT_EQ(directional.count, 1u);
    // Of the eight lights, two are directional and three are dropped: unknown type, mask 0 and
    // other scene. The point, the cone and the area light remain, in the order they were added.
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(collected[0]->type, 2);
    EXPECT_EQ(spheres[0].radius, 3.0f);
    EXPECT_EQ(spheres[1].radius, 4.0f * kConeRadiusFactor);
    EXPECT_EQ(spheres[1].centre[0], 2.0f);
    // The point has no shadow type, the cone has one, and the area light has one but belongs to
    // group C.
    EXPECT_EQ(std::vector<uint8_t>(flags, flags + 3), (std::vector<uint8_t>{0, 1, 0}));
    EXPECT_EQ(cone->header.count.load(), 2u);  // referenced by the collection
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].instanceId, 77);
    for (uint32_t i = 0; i < count; ++i) RenderComponentHooks_ReleaseLight(collected[i]);
    RenderComponentHooks_ReleaseLight(directional[0]);
    LabeledArray_FreeAndReset(directional);
}

TEST(LightSetup, DirectionalRecordsLeadWithTheMainLight) {
    Lights lights;
    LightSetupList list;
    LightSetupList_Init(&list, 1);
    DirectionalLights_BuildRecords(nullptr, 0, &list);
    EXPECT_EQ(list.mainLightPresent, 0);
    EXPECT_EQ(list.mark, 0u);

    LightSettings* a = lights.Add(1, 0);
    LightSettings* b = lights.Add(1, 0);  // equal luminance: a stays main
    LightSettings* baked = lights.Add(1, 0);
    baked->intensity = 100.0f;
    baked->outputRecord.mode = 2;  // baked lights never lead
    LightSettings* dim = lights.Add(1, 0);
    dim->intensity = 0.5f;
    dim->shadow.shadowType = 1;  // shadowed: its luminance counts 16 times
    dim->outputRecord.mode = 1;
    dim->outputRecord.modeB = 2;
    LightSettings* order[4] = {a, b, baked, dim};
    DirectionalLights_BuildRecords(order, 2, &list);
    ASSERT_EQ(list.records.count, 2u);
    EXPECT_EQ(list.records[0].light, a);
    EXPECT_EQ(list.records[0].eyeRects[1].width, 1.0f);
    EXPECT_EQ(list.mark, 2u);
    // Without this the second build would append behind the first, and records[0] would still be
    // a.
    LightSetupList_Clear(&list);
    DirectionalLights_BuildRecords(order, 4, &list);
    // Scores are 1 for a and b and 0.5 * 16 = 8 for dim, while baked does not compete. The rest
    // keep their given order, which puts baked last.
    EXPECT_EQ(list.records[0].light, dim);
    EXPECT_EQ(list.records[1].light, a);
    EXPECT_EQ(list.records[3].bakeClass, kBakeClassBaked);
    EXPECT_EQ(list.mixedSubMode2, 1);
    EXPECT_EQ(list.anyShadowedDirectional, 1);
    EXPECT_EQ(a->header.count.load(), 2u);
    LightSetupList_Free(&list);
    EXPECT_EQ(a->header.count.load(), 1u);
}

TEST(LightSetup, ShadowSetupJudgesDistanceLimitsAndTheCasterSphere) {
    Lights lights;
    ViewContext view{};
    view.nearDistance = 0.1f;
    view.farDistance = 100.0f;
    view.shadowDistance = 50.0f;
    // With the normal along z and distance 0, a point's distance from the plane is simply its z.
    ShadowPlane plane{{0, 0, 1}, 0, 1000.0f, 1};
    const LightScreenRect rects[2] = {{0.1f, 0.1f, 0.5f, 0.5f}, {}};
    // Not zeroed, so the checks below can rely only on fields LightShadowSetup writes itself.
    LightSetupRecord r;

    LightSettings* point = lights.Add(2, 0.0f, 2.0f);
    const LightSphere near{{0, 0, 5}, 2.0f};
    // The nearest point of the sphere is at 5 - 2 = 3, within the shadow distance of 50. The far
    // test 100 <= 5 + 2 fails, so farPlane is 0.
    LightShadowSetup(&plane, &view, point, &near, rects, 0, 1, 1.0f, &r);
    EXPECT_EQ(r.castsShadows, 1);
    EXPECT_EQ(r.bounds[3], 2.0f);
    EXPECT_EQ(r.farPlane, 0);
    EXPECT_EQ(r.notVisible, 0);
    RenderComponentHooks_ReleaseLight(point);

    // A caster sphere the light does not reach: no shadow.
    view.hasCasterSphere = 1;
    // The squared centre distance is 100 * 100 + 5 * 5 = 10025, against (2 + 1) squared = 9.
    const float caster[4] = {100, 0, 0, 1};
    std::memcpy(view.casterSphere, caster, sizeof(caster));
    LightShadowSetup(&plane, &view, point, &near, rects, 0, 1, 1.0f, &r);
    EXPECT_EQ(r.castsShadows, 0);
    RenderComponentHooks_ReleaseLight(point);
    // Inside the caster sphere, but the device says the bounds cannot cast.
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = SetGraphicsDevice(&device);
    // Now it is 25 against (2 + 100) squared = 10404, so the spheres overlap and the device has
    // the last word.
    view.casterSphere[0] = 0;
    view.casterSphere[3] = 100;
    device.SetBoundsCanCast(false);
    LightShadowSetup(&plane, &view, point, &near, rects, 0, 1, 1.0f, &r);
    EXPECT_EQ(r.castsShadows, 0);
    RenderComponentHooks_ReleaseLight(point);
    device.SetBoundsCanCast(true);
    LightShadowSetup(&plane, &view, point, &near, rects, 0, 1, 1.0f, &r);
    EXPECT_EQ(r.castsShadows, 1);
    EXPECT_EQ(ExpectLastCall<device_call::BoundsCanCast>(device).bounds[3], 2.0f);
    RenderComponentHooks_ReleaseLight(point);
    // The recording device is a local, so the former one has to go back before it is destroyed.
    SetGraphicsDevice(previous);
    view.hasCasterSphere = 0;

    // A cone wholly beyond the plane's limit distance: no rectangles, no shadow.
    LightSettings* cone = lights.Add(0, 0.0f, 4.0f);
    cone->localToWorld[14] = 40.0f;
    plane.limitDistance = 30.0f;
    const LightSphere far{{0, 0, 40}, 4.0f};
    LightShadowSetup(&plane, &view, cone, &far, rects, 0, 1, 1.0f, &r);
    EXPECT_EQ(r.allowed, 0);
    EXPECT_EQ(r.eyeRects[0].width, 0.0f);
    EXPECT_EQ(r.castsShadows, 0);
    EXPECT_NEAR(r.bounds[2], 42.0f, 1e-4f);  // apex at 40, base at 44
    RenderComponentHooks_ReleaseLight(cone);
}

TEST(LightSetup, RecordsGroupVisibleThenFadingLightsByShape) {
    Lights lights;
    lights.Add(2, 0);  // 0 B
    lights.Add(0, 0);  // 1 A
    lights.Add(3, 0);  // 2 C
    lights.Add(2, 0);  // 3 B, visible without a rectangle: moves to fading
    lights.Add(5, 0);  // 4 A, fading
    std::vector<LightSphere> spheres(5, LightSphere{{0, 0, 5}, 1});
    std::vector<LightScreenRect> rects(5, LightScreenRect{0, 0, 1, 1});
    // Light 3 has no eye bit and, with alwaysDraw null, moves to the fading lights. The 0 of light
    // 4 has no effect, since the fading passes do not read the masks.
    const uint32_t masks[5] = {1, 1, 1, 0, 0};
    const uint32_t visible[4] = {0, 1, 2, 3};
    const uint32_t fade[1] = {4};
    const float weights[1] = {0.25f};
    CulledLights culled{
        lights.all.data(), spheres.data(), rects.data(), masks, nullptr, visible, 4, fade, weights, 1};
    ViewContext view{};
    ShadowPlane plane{{0, 0, 1}, 0, 1000, 0};
    LightSetupList list;
    LightSetupList_Init(&list, 1);
    LightSetupLists_Build(&plane, &view, &culled, &list);
    ASSERT_EQ(list.records.count, 5u);
    std::vector<int32_t> types;
    for (const LightSetupRecord& r : list.records) types.push_back(r.type);
    // The visible groups A, B, C give 0, 2, 3. Fading then starts again at group A with type 5,
    // and the moved point of group B ends the list.
    EXPECT_EQ(types, (std::vector<int32_t>{0, 2, 3, 5, 2}));
    EXPECT_EQ(list.visibleCounts[0] + list.visibleCounts[1] + list.visibleCounts[2], 3u);
    EXPECT_EQ(list.fadeCounts[kLightGroupA], 1u);
    EXPECT_EQ(list.fadeCounts[kLightGroupB], 1u);
    EXPECT_EQ(list.records[3].fadeWeight, 0.25f);
    EXPECT_EQ(list.records[4].fadeWeight, 1.0f);
    EXPECT_EQ(list.records[4].notVisible, 1);
    LightSetupList_Free(&list);
    for (LightSettings* l : lights.all) EXPECT_EQ(l->header.count.load(), 1u);
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// The provider is registered with data, so user comes first. It reports two lights for type 0 and
// one for type 2 through the counter and adds no entries.
void TwoConesAndAPoint(void* user, void*, void*, void*, void* counter, int32_t type) {
    static_cast<std::vector<int32_t>*>(user)->push_back(type);
    if (type == 0 || type == 2) *static_cast<uint32_t*>(counter) += type == 0 ? 2 : 1;
}

TEST(ExtraLights, ProvidersAreAskedPerTypeAndTheirLightsCounted) {
    std::vector<int32_t> asked;
    using Provider = void (*)(void*, void*, void*, void*, void*, int32_t);
    auto asData = [](Provider p) {
        return reinterpret_cast<CallbackWithDataFn>(reinterpret_cast<CallbackFn>(p));
    };
    CallbackList_Add(ExtraLightProviders_List(), nullptr, asData(&TwoConesAndAPoint), &asked);
    ExtraLightLists lists{};
    LabeledArray_Init(lists.lightIndices, 1);
    LabeledArray_Init(lists.entries, 1);
    // One index and a count of 1 are there beforehand to show that collection adds to both: group
    // A ends at 1 + 2 = 3, and the new indices start at 1.
    LabeledArray_PushBack(lists.lightIndices, 0u);
    uint32_t counts[3] = {1, 0, 0};
    ExtraLights_Collect(nullptr, &lists, counts);
    // The list is global and asked is a local, so the provider has to go, by the same function and
    // data pair, before the test ends.
    CallbackList_Remove(ExtraLightProviders_List(), asData(&TwoConesAndAPoint), &asked);
    EXPECT_EQ(asked, (std::vector<int32_t>{0, 6, 5, 2, 3, 7, 4}));
    EXPECT_EQ(counts[0], 3u);
    EXPECT_EQ(counts[1], 1u);
    EXPECT_EQ(std::vector<uint32_t>(lists.lightIndices.begin(), lists.lightIndices.end()),
              (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_GE(lists.entries.Capacity(), 3u);
    LabeledArray_FreeAndReset(lists.lightIndices);
    LabeledArray_FreeAndReset(lists.entries);
}

}  // namespace
}  // namespace orrery
