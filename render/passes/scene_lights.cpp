/*
 * Gathers the lights that matter to one camera and picks, for each drawn object, those that reach
 * it. SceneLights_Prepare builds the light records, directional ones first and then the others
 * that survive frustum culling, and SceneLights_Assign ranks those records against an object's
 * box. Both work on one SceneLightSet, in which a light has the same index in the records and in
 * passLights. The set's list must point at the draw items before Assign can find a light. Release
 * ends one camera's use but keeps the object lists' storage for the next, and Free gives that up
 * too.
 */
#include "render/passes/scene_lights.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "gfx/passes/temporary_target_pool.h"
#include "render/camera/camera.h"
#include "render/lighting/light_culling.h"
#include "render/lighting/object_light_list.h"
#include "render/lighting/render_component_hooks.h"
#include "render/loop/draw_item_list.h"
#include "render/loop/render_frame_scratch.h"
#include "render/shadows/shadow_map_prepare.h"
#include "services/jobs/job_queue.h"
#include "services/jobs/job_system.h"

namespace orrery {

namespace {

// Per-frame arrays of one camera's lights.
constexpr MemoryLabel kSceneLightLabel = 1;

void CollectRegistered(void* context, EngineObject*, const LightSettings* settings, int32_t) {
    // The collection takes its own reference on every light it keeps.
    static_cast<std::vector<LightSettings*>*>(context)->push_back(const_cast<LightSettings*>(settings));
}

// Squared distance from the point to the box (0 inside it).
float BoxDistanceSquared(const CenterExtentBox& box, const float* point) {
    float sum = 0.0f;
    for (int k = 0; k < 3; ++k) {
        // An axis on which the point lies within the box adds nothing. For a box at the origin
        // with extent 1 and the point (3, 0, 0), x gives 3 - 1 = 2 and the sum is 4.
        const float d = std::max(std::abs(point[k] - box.center[k]) - box.extent[k], 0.0f);
        sum += d * d;
    }
    return sum;
}

// Frustum culling of the non-directional lights into visible and fading
// lists, then their records behind the directional ones.
void CullAndBuild(Camera* camera, const CullingParameters& culling, LightSettings** lights,
                  LightSphere* spheres, uint32_t count, LightSetupList* setup) {
    LightCullParameters parameters{};
    // The clamp keeps the copy inside the job's plane array; a negative count becomes no planes at
    // all.
    parameters.planeCount = std::clamp(culling.planeCount, 0, static_cast<int32_t>(kLightCullMaxPlanes));
    for (int32_t p = 0; p < parameters.planeCount; ++p) {
        const Plane& plane = culling.planes[p];
        parameters.planes[p][0] = plane.a;
        parameters.planes[p][1] = plane.b;
        parameters.planes[p][2] = plane.c;
        parameters.planes[p][3] = plane.d;
    }
    parameters.lightLimit = -1;

    ViewContext view{};
    // The same matrix fills the mono slot and both eye slots, so it makes no difference which of
    // them a reader of the view picks.
    std::memcpy(view.monoMatrix, culling.cullViewProjection, sizeof view.monoMatrix);
    std::memcpy(view.eyeMatrices[0], culling.cullViewProjection, sizeof view.monoMatrix);
    std::memcpy(view.eyeMatrices[1], culling.cullViewProjection, sizeof view.monoMatrix);
    std::memcpy(view.cameraPosition, culling.position, sizeof view.cameraPosition);
    view.nearDistance = camera->nearClip;
    view.farDistance = camera->farClip;

    LabeledArray<uint32_t> visible{}, fade{};
    LabeledArray_Init(visible, kSceneLightLabel);
    LabeledArray_Init(fade, kSceneLightLabel);
    // Both lists have room for the case where every light lands in them; the counts read after the
    // wait say how many entries are used.
    LabeledArray_Resize(visible, count);
    LabeledArray_Resize(fade, count);
    std::vector<float> weights(count, 0.0f);
    // There are two rectangles for each light. The cast comes first so that the doubling cannot
    // wrap in 32 bits.
    std::vector<LightScreenRect> rects(static_cast<size_t>(count) * 2, LightScreenRect{0, 0, 0, 0});
    std::vector<uint32_t> masks(count, 0);

    // The job is freed by its completion, which may run on a worker: it
    // takes the camera's label, not the calling thread's temporary one.
    LightCullJob* job = LightCullJob_Create(Object_Label(camera));
    // Without a job only the directional records, built before this call, remain in the set-up.
    if (job == nullptr) {
        LabeledArray_FreeAndReset(visible);
        LabeledArray_FreeAndReset(fade);
        return;
    }
    // The job is given pointers to this function's locals, so the function must not return before
    // the fence is done. The job itself is not touched after scheduling, since its completion
    // frees it.
    job->parameters = &parameters;
    job->spheres = spheres;
    job->lightCount = count;
    job->lights = lights;
    job->view = &view;
    job->visible = &visible;
    job->fade = &fade;
    job->fadeWeights = weights.data();
    job->rectangles = rects.data();
    job->eyeMasks = masks.data();
    const JobFence fence = LightCullJob_Schedule(job, JobSystem_Global(), nullptr);
    if (fence.job != nullptr) JobFence_Wait(JobSystem_Global(), fence, 1);

    CulledLights culled{};
    culled.lights = lights;
    culled.spheres = spheres;
    culled.rects = rects.data();
    culled.eyeMasks = masks.data();
    culled.visible = visible.data;
    culled.visibleCount = static_cast<uint32_t>(visible.count);
    culled.fade = fade.data;
    culled.fadeWeights = weights.data();
    culled.fadeCount = static_cast<uint32_t>(fade.count);
    // No shadows are cast yet: the plane lets every light through unshadowed.
    ShadowPlane plane{};
    const float* worldToCamera = Camera_GetWorldToCamera(camera);
    // These are the negated third row of the matrix, so normal · p + distance is minus the point's
    // view-space z. With an identity matrix, a point at z = -10 gives 10.
    plane.normal[0] = -worldToCamera[2];
    plane.normal[1] = -worldToCamera[6];
    plane.normal[2] = -worldToCamera[10];
    plane.distance = -worldToCamera[14];
    plane.limitDistance = FLT_MAX;
    LightSetupLists_Build(&plane, &view, &culled, setup);

    // culled points into these arrays, so they are freed only after the records are built.
    LabeledArray_FreeAndReset(visible);
    LabeledArray_FreeAndReset(fade);
}

}  // namespace

void SceneLights_Prepare(Camera* camera, const RenderFrameScratch* scratch, SceneLightSet* set) {
    // The set-up is initialised here and freed in SceneLights_Release, so each Prepare needs a
    // Release before the next one on the same set.
    LightSetupList_Init(&set->setup, kSceneLightLabel);
    // A set used before keeps its lists' storage for this camera's objects.
    if (set->objectLists.data == nullptr) LabeledArray_Init(set->objectLists, kSceneLightLabel);
    set->objectLists.count = 0;
    set->passLights.clear();
    const auto forEachLight = g_renderComponentHooks->forEachLight;
    // The lists are set up before this check, so a return here leaves an empty set: Assign finds
    // no records and returns false.
    if (camera == nullptr || scratch == nullptr || forEachLight == nullptr) return;
    std::vector<LightSettings*> registered;
    forEachLight(&registered, &CollectRegistered);
    if (registered.empty()) return;

    const CullingParameters& culling = scratch->results.scene.parameters;
    const LightCollectCamera collect{camera->cullingMask, culling.sceneMask};
    LabeledArray<LightSettings*> directional{};
    LabeledArray_Init(directional, kSceneLightLabel);
    // count goes in as the number of registered lights and comes back as the number of
    // non-directional ones kept. The arrays are sized for the first, in case none is directional.
    uint32_t count = static_cast<uint32_t>(registered.size());
    std::vector<LightSettings*> lights(count, nullptr);
    std::vector<LightSphere> spheres(count);
    std::vector<uint8_t> shadowFlags(count, 0);
    Lights_CollectForCamera(&collect, registered.data(), count, &directional, -1, lights.data(), spheres.data(),
                            shadowFlags.data(), &count);

    // This has to come before CullAndBuild, which appends behind these records; Assign relies on
    // directional lights leading.
    DirectionalLights_BuildRecords(directional.data, static_cast<uint32_t>(directional.count), &set->setup);
    if (count > 0) CullAndBuild(camera, culling, lights.data(), spheres.data(), count, &set->setup);

    // The records hold their own references now.
    for (LightSettings* light : directional) RenderComponentHooks_ReleaseLight(light);
    for (uint32_t i = 0; i < count; ++i) RenderComponentHooks_ReleaseLight(lights[i]);
    LabeledArray_FreeAndReset(directional);

    // One entry is added per record, in the same order, because Assign uses a record's index to
    // look into passLights. The shadow members start out null.
    for (const LightSetupRecord& record : set->setup.records) set->passLights.push_back({nullptr, nullptr, record.light});
}

// Returns whether any light reaches the object. The early returns leave *out untouched; past the
// candidate check it is filled in completely. The candidate buffer and object lists in the set are
// written here, so calls on the same set must not overlap.
bool SceneLights_Assign(uint32_t record, MainPassObjectLights* out, void* user) {
    auto* set = static_cast<SceneLightSet*>(user);
    const LightSetupList& setup = set->setup;
    if (set->list == nullptr || record >= set->list->items.count || setup.records.count == 0) return false;
    const RenderNodeData& node = set->list->items.data[record].nodeData;
    const CenterExtentBox& box = node.worldBox;
    // Only the low five bits count, which keeps the shift below 32: layer 0x103 selects bit 3.
    const uint32_t layerBit = 1u << (node.layer & 31u);

    // Directional lights lead (the main light first, as the set-up placed
    // it); the others by how strongly they reach the object.
    std::vector<LightCandidate>& candidates = set->candidates;
    candidates.clear();
    for (uint32_t e = 0; e < setup.records.count; ++e) {
        const LightSetupRecord& light = setup.records.data[e];
        if (light.light == nullptr || (light.cullingMask & layerBit) == 0) continue;
        if (light.type == 1) {
            // All directional lights get the same top importance, and the sort below is stable, so
            // they keep their record order and the main light stays first.
            candidates.push_back({e, FLT_MAX});
            continue;
        }
        const float radius = light.sphere[3];
        const float distance = BoxDistanceSquared(box, light.sphere);
        // The comparison uses squares, so no root is needed. Written as !(radius > 0), the test
        // also rejects a NaN radius and keeps the division below away from zero.
        if (!(radius > 0.0f) || distance >= radius * radius) continue;
        // Importance falls to zero at the edge of the radius. With luminance 2, fade weight 0.5,
        // radius 10 and a squared distance of 25, it is 2 * 0.5 * (1 - 0.25) = 0.75.
        candidates.push_back({e, light.luminance * light.fadeWeight * (1.0f - distance / (radius * radius))});
    }
    if (candidates.empty()) return false;
    // One candidate is already in order (a sort would still take a buffer).
    if (candidates.size() > 1)
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const LightCandidate& a, const LightCandidate& b) { return a.importance > b.importance; });

    ObjectLightRenderer renderer{};
    std::memcpy(renderer.centre, box.center, sizeof renderer.centre);
    std::memcpy(renderer.extent, box.extent, sizeof renderer.extent);
    renderer.layer = node.layer;
    renderer.flags = node.nodeFlags;
    renderer.probeIndex = -1;
    LightAssignSettings settings{};
    settings.maxPixelLights = kScenePassPixelLights;
    const uint64_t at = ObjectLights_Assign(&set->objectLists, true, candidates.data(),
                                            static_cast<uint32_t>(candidates.size()), &setup, &renderer, nullptr,
                                            false, &settings, 0.0f);
    // Assign returns a position in the shared array, and it becomes a pointer only after the call,
    // when the array has its final size for this object.
    const ObjectLightList* list = ObjectLightList_At(set->objectLists, at);
    const auto indexOf = [&](const LightSetupRecord* entry) {
        // The difference is a valid index because the entries point into the set-up's own record
        // array; -1 stands for no light.
        return entry != nullptr ? static_cast<int32_t>(entry - setup.records.data) : -1;
    };
    *out = kMainPassNoLights;
    out->mainLight = indexOf(list->mainLight);
    out->mainIntensity = list->mainIntensity;
    out->firstFade = list->firstFade;
    out->lastFade = list->lastFade;
    // The object's arrays have a fixed size, so lights past the limit are dropped. pixelCount is
    // cut to the same total below, so it never exceeds lightCount.
    const int32_t total = std::min(list->pixelCount + list->vertexCount, kMainPassObjectLightMax);
    const LightSetupRecord* const* entries = ObjectLightList_Lights(list);
    const float* factors = ObjectLightList_Factors(list);
    for (int32_t i = 0; i < total; ++i) {
        out->lights[i] = indexOf(entries[i]);
        out->factors[i] = factors[i];
    }
    out->lightCount = total;
    out->pixelCount = std::min(list->pixelCount, total);
    // The object receives the shadow of its main light when that light casts one.
    const bool mainShadowed = out->mainLight >= 0 && static_cast<size_t>(out->mainLight) < set->passLights.size() &&
                              set->passLights[static_cast<size_t>(out->mainLight)].shadowContext != nullptr;
    out->shadowedLight = mainShadowed ? out->mainLight : -1;
    // A main light alone is enough, even when the list has no further lights.
    return total > 0 || out->mainLight >= 0;
}

void SceneLights_Release(SceneLightSet* set) {
    // What no main pass took over: a pass gives its maps back when it ends.
    for (MainPassLight& light : set->passLights) {
        if (light.shadowMap != nullptr) TempRenderTexture_Release(light.shadowMap);
        if (light.shadowContext != nullptr) RefCounted_Release(&light.shadowContext->refHeader);
        // Clearing the entry drops the pointers that were just released, so nothing can release
        // them twice.
        light = MainPassLight{};
    }
    set->passLights.clear();
    LightSetupList_Free(&set->setup);
    set->objectLists.count = 0;
    // With no list, Assign returns false until the set is given a new one.
    set->list = nullptr;
}

// For the end of the set's life; between cameras Release alone is enough and saves allocating the
// object lists again.
void SceneLights_Free(SceneLightSet* set) {
    SceneLights_Release(set);
    LabeledArray_FreeAndReset(set->objectLists);
}

}  // namespace orrery
