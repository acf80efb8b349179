/*
 * Filters the registered lights for one camera and turns the survivors into set-up records.
 * Filtering fills parallel arrays that culling can work on. Record building then takes two calls,
 * DirectionalLights_BuildRecords first and LightSetupLists_Build after it, because the first
 * stores the record count in mark as the point where the positioned lights begin. Both append
 * through Append and take a reference per record in CopyLightFields, separate from the one
 * collection took. They only add to the flags already in the list, so it has to go through
 * LightSetupList_Clear before it is built again.
 */
#include "render/lighting/light_setup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/device/graphics_device.h"
#include "render/lighting/render_component_hooks.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr int kUnknownTypeLine = 875;
// A directional light has no position, so its box sits on the origin with half extents of 1e9,
// enough to take in practically any scene.
constexpr float kDirectionalBounds[6] = {0, 0, 0, 1e9f, 1e9f, 1e9f};

const float* Position(const LightSettings* l) { return l->localToWorld + 12; }

float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The fields every record copies from its light.
void CopyLightFields(LightSettings* light, LightSetupRecord* r) {
    // The record's own reference, which LightSetupList_Clear gives back. Filling the same record
    // twice without a release in between would lose the first one.
    RenderComponentHooks_RetainLight(light);
    r->light = light;
    r->colourBlock[0] = light->outputRecord.first;
    r->colourBlock[1] = light->outputRecord.second;
    r->colourBlock[2] = light->outputRecord.mode;
    r->colourBlock[3] = light->outputRecord.modeB;
    r->lightWord = light->auxValue;
    r->lightWord2 = light->auxValue2;
    r->lightByte = light->extraFlag;
    r->cullingMask = light->auxIndex;
    r->bakeClass = Light_BakeClass(light);
    r->shadow = {};
    r->shadow.shadowType = light->shadow.shadowType;
    r->shadow.resolution = light->shadow.resolution;
    r->shadow.customResolution = light->shadow.customResolution;
    std::memcpy(r->shadow.values, light->shadow.shadowParam, sizeof(r->shadow.values));
    r->type = light->type;
    r->luminance = Light_Luminance(light);
    r->cookieSlot = -1;
    r->objectId = static_cast<int32_t>(light->ownerId);
    r->propertyIndex = -1;
}

// Reads the modes from the record's colour block, so it works only after CopyLightFields.
// Light_BakeClass puts mode 1 with sub-mode 2 in the realtime class, so bakeClass alone does not
// show this case.
bool MixedSubMode2(const LightSetupRecord& r) { return r.colourBlock[2] == 1 && r.colourBlock[3] == 2; }

// Zeroing covers the fields the fill functions leave alone, such as renderMode and culled. Finish
// with the pointer before the next Append, since a growing array can move its records.
LightSetupRecord* Append(LightSetupList* list) {
    LightSetupRecord* r = LabeledArray_EmplaceBack(list->records);
    std::memset(static_cast<void*>(r), 0, sizeof(*r));
    return r;
}

}  // namespace

// The cases have to agree with kOrder in ExtraLights_Collect, which pairs the same types with the
// same groups. Do not index an array with the result before ruling out -1.
int Light_Group(int32_t type) {
    switch (type) {
        case 0:
        case 5:
        case 6:
            return kLightGroupA;
        case 2:
            return kLightGroupB;
        case 3:
        case 4:
        case 7:
            return kLightGroupC;
        default:
            return -1;
    }
}

void LightSetupList_Init(LightSetupList* list, MemoryLabel label) {
    std::memset(static_cast<void*>(list), 0, sizeof(*list));
    LabeledArray_Init(list->records, label);
}

void LightSetupList_Clear(LightSetupList* list) {
    for (LightSetupRecord& r : list->records)
        if (r.light != nullptr) RenderComponentHooks_ReleaseLight(r.light);
    // Comes after the loop, which would find no records to release once the count is zero.
    list->records.count = 0;
    std::memset(list->visibleCounts, 0, sizeof(list->visibleCounts));
    std::memset(list->fadeCounts, 0, sizeof(list->fadeCounts));
    list->mainLightPresent = list->anyShadowedDirectional = list->mixedSubMode2 = 0;
    list->mark = 0;
}

void LightSetupList_Free(LightSetupList* list) {
    LightSetupList_Clear(list);
    LabeledArray_FreeAndReset(list->records);
}

float Light_Luminance(const LightSettings* light) {
    const float* c = light->colour;
    return (kLuminanceWeights[0] * c[0] + kLuminanceWeights[1] * c[1] + kLuminanceWeights[2] * c[2]) *
           light->intensity;
}

// Type 4 counts as baked whatever its mode. Mode 1 is mixed only with sub-mode 1; with sub-mode 2
// it falls through to realtime.
int32_t Light_BakeClass(const LightSettings* light) {
    if (light->type == 4 || light->outputRecord.mode == 2) return kBakeClassBaked;
    if (light->outputRecord.mode == 1 && light->outputRecord.modeB == 1) return kBakeClassMixed;
    return kBakeClassRealtime;
}

void Lights_CollectForCamera(const LightCollectCamera* camera, LightSettings* const* registered,
                             uint32_t registeredCount, LabeledArray<LightSettings*>* directional,
                             int32_t directionalLimit, LightSettings** lights, LightSphere* spheres,
                             uint8_t* shadowFlags, uint32_t* count) {
    const uint32_t room = *count;
    uint32_t n = 0;
    const auto sceneMask = g_renderComponentHooks->sceneMask;
    for (uint32_t i = 0; i < registeredCount; ++i) {
        LightSettings* light = registered[i];
        if (light == nullptr) continue;
        if (light->type < 0 || light->type > kLightTypeMax) {
            std::string message;
            FormatString(message, "Light of unknown type %d is skipped", light->type);
            LogReport_Simple(message.c_str(), __FILE__, kUnknownTypeLine,
                             static_cast<int32_t>(light->ownerId));
            continue;
        }
        if (!Light_IsCullable(light, camera->cullingMask)) continue;
        if (sceneMask != nullptr && (sceneMask(light) & camera->sceneMask) == 0) continue;
        if (light->type == 1) {
            // A negative limit means no limit, while 0 takes none. Lights past the limit are
            // dropped without a reference.
            if (directionalLimit < 0 || directional->count < static_cast<uint64_t>(directionalLimit)) {
                RenderComponentHooks_RetainLight(light);
                LabeledArray_PushBack(*directional, light);
            }
            continue;
        }
        // Goes on instead of breaking out: with the arrays full, directional lights further along
        // still have to be collected and unknown types still reported.
        if (n == room) continue;
        float radius = light->range;
        if (light->type == 0) radius *= kConeRadiusFactor;
        spheres[n] = {{Position(light)[0], Position(light)[1], Position(light)[2]}, radius};
        RenderComponentHooks_RetainLight(light);
        lights[n] = light;
        const int group = Light_Group(light->type);
        // Area lights never get the flag. For the others a first shadow parameter of 0 still
        // counts; only a negative one turns the flag off.
        shadowFlags[n] =
            group != kLightGroupC && light->shadow.shadowType != 0 && !(light->shadow.shadowParam[0] < 0.0f)
                ? 1
                : 0;
        ++n;
    }
    *count = n;
}

void DirectionalLight_FillRecord(LightSettings* light, LightSetupRecord* r) {
    CopyLightFields(light, r);
    r->castsShadows = 1;
    r->allowed = 1;
    std::memcpy(r->bounds, kDirectionalBounds, sizeof(r->bounds));
    r->fadeWeight = 1.0f;
    r->eyeRects[0] = r->eyeRects[1] = {0, 0, 1, 1};
}

void DirectionalLights_BuildRecords(LightSettings* const* lights, uint32_t count, LightSetupList* list) {
    int64_t main = -1;
    float best = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        if (Light_BakeClass(lights[i]) == kBakeClassBaked) continue;
        float score = Light_Luminance(lights[i]);
        if (lights[i]->shadow.shadowType != 0) score *= kShadowedMainLightFactor;
        // The first candidate is taken even with a score of 0; later ones must be strictly
        // brighter, so ties keep the earlier light. If every light is baked, main stays -1 and the
        // records simply follow the given order.
        if (main < 0 || score > best) {
            main = i;
            best = score;
        }
    }
    if (main >= 0) {
        LightSetupRecord* r = Append(list);
        DirectionalLight_FillRecord(lights[main], r);
        list->mainLightPresent = 1;
        list->mixedSubMode2 |= MixedSubMode2(*r) ? 1 : 0;
    }
    for (uint32_t i = 0; i < count; ++i) {
        // Looked at before the main light is skipped, so its shadows count too.
        if (lights[i]->shadow.shadowType != 0) list->anyShadowedDirectional = 1;
        if (static_cast<int64_t>(i) == main) continue;
        LightSetupRecord* r = Append(list);
        DirectionalLight_FillRecord(lights[i], r);
        list->mixedSubMode2 |= MixedSubMode2(*r) ? 1 : 0;
    }
    // Index of the first record behind the directional ones, provided the list was empty on entry.
    list->mark = list->records.count;
}

// Distances are measured along the plane's normal: d is that of the sphere's centre, and t starts
// as that of its nearest point. Bounds and the allowed byte are settled first, because the shadow
// decision at the end reads both.
float LightShadowSetup(const ShadowPlane* plane, const ViewContext* view, LightSettings* light,
                       const LightSphere* sphere, const LightScreenRect* rects, uint8_t n, uint8_t allowed,
                       float fadeWeight, LightSetupRecord* r) {
    CopyLightFields(light, r);
    r->rectangleless = 0;
    r->allowed = allowed;
    r->eyeCountMinusOne = n;
    for (int e = 0; e <= n && e < 2; ++e)
        r->eyeRects[e] = rects != nullptr ? rects[e] : LightScreenRect{0, 0, 0, 0};
    r->fadeWeight = fadeWeight;
    std::memcpy(r->sphere, sphere, sizeof(r->sphere));
    std::memcpy(r->positionRange, Position(light), 12);
    r->positionRange[3] = light->range;
    // Follows the argument only; the limit distance test below can clear allowed without changing
    // this byte.
    r->notVisible = allowed ^ 1;

    const float radius = sphere->radius;
    const float d = Dot3(plane->normal, sphere->centre) + plane->distance;
    float t = d - radius;
    const float k = kShadowPlaneScale;
    if (Light_Group(light->type) != kLightGroupA) {
        std::memcpy(r->bounds, sphere->centre, 12);
        r->bounds[3] = r->bounds[4] = r->bounds[5] = radius;
        r->nearPlane = view->nearDistance * k >= d - radius * k;
        r->farPlane = view->farDistance * k <= d + radius * k;
    } else {
        LightShape shape{};
        LightShape_BuildPyramid(light, &shape);
        const float* corners[5] = {shape.vertices[0], shape.vertices[1], shape.vertices[2], shape.vertices[3],
                                   shape.vertices[4]};  // vertex 4 is the apex
        float f = 0.0f, g = 0.0f, lo[3], hi[3];
        // Seeded from a real corner, since starting at zero would stretch the box to the world
        // origin.
        for (int a = 0; a < 3; ++a) lo[a] = hi[a] = corners[0][a];
        for (const float* c : corners) {
            const float distance = Dot3(plane->normal, c) + plane->distance;
            f = std::min(f, distance);
            g = std::max(g, distance);
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], c[a]);
                hi[a] = std::max(hi[a], c[a]);
            }
        }
        r->nearPlane = view->nearDistance * k >= f;
        r->farPlane = view->farDistance * k <= g;
        t = std::max(t, f);
        // Only cones are held to the limit distance. With the sphere's centre at 40, radius 4 and
        // a limit of 30, t is 36, so the light loses its rectangles and, through allowed, its
        // shadow.
        if (plane->limitDistance < t) {
            r->allowed = 0;
            for (int e = 0; e <= n && e < 2; ++e) r->eyeRects[e] = {0, 0, 0, 0};
        }
        for (int a = 0; a < 3; ++a) {
            r->bounds[a] = 0.5f * (lo[a] + hi[a]);
            r->bounds[3 + a] = 0.5f * (hi[a] - lo[a]);
        }
    }
    r->castsShadows = 0;
    // Tests the record's allowed byte, not the argument, so that a cone rejected above casts
    // nothing. Fading lights come in with allowed 0 and never cast.
    if (t < view->shadowDistance && plane->shadowsOn && r->allowed) {
        r->castsShadows = 1;
        if (view->hasCasterSphere) {
            const float* c = view->casterSphere;
            const float dc[3] = {sphere->centre[0] - c[0], sphere->centre[1] - c[1],
                                 sphere->centre[2] - c[2]};
            const float sum = radius + c[3];
            // Comparing squares avoids a root, and touching spheres count: radii 2 and 1 overlap
            // up to a centre distance of 3.
            const bool overlaps = Dot3(dc, dc) <= sum * sum;
            GraphicsDevice* device = GetGraphicsDevice();
            // The device is asked only about overlapping lights; without a device the overlap
            // decides alone.
            if (!overlaps || (device != nullptr && !device->BoundsCanCast(r->bounds))) r->castsShadows = 0;
        }
    }
    return view->shadowDistance;
}

void LightSetupLists_Build(const ShadowPlane* plane, const ViewContext* view, const CulledLights* c,
                           LightSetupList* list) {
    const uint8_t n = view->stereo ? 1 : 0;
    const uint32_t eyes = n + 1u;
    // Visible lights without a rectangle or always-draw byte go on fading.
    std::vector<uint32_t> moved;
    // One pass per group keeps each group's records together, so the growth of the array during a
    // pass is the group's count.
    for (int group = kLightGroupA; group <= kLightGroupC; ++group) {
        const uint64_t before = list->records.count;
        for (uint32_t k = 0; k < c->visibleCount; ++k) {
            const uint32_t i = c->visible[k];
            LightSettings* light = c->lights[i];
            if (light == nullptr || Light_Group(light->type) != group) continue;
            const bool always = c->alwaysDraw != nullptr && c->alwaysDraw[i] != 0;
            if (c->eyeMasks[i] == 0 && !always) {
                moved.push_back(i);
                continue;
            }
            LightSetupRecord* r = Append(list);
            LightShadowSetup(plane, view, light, &c->spheres[i], c->rects + uint64_t{i} * eyes, n, 1, 1.0f,
                             r);
            // Set after LightShadowSetup, which writes 0 here. It marks lights that got through on
            // their always-draw byte alone.
            r->rectangleless = c->eyeMasks[i] == 0 ? 1 : 0;
            list->mixedSubMode2 |= MixedSubMode2(*r) ? 1 : 0;
        }
        list->visibleCounts[group] = list->records.count - before;
    }
    // Starts once the visible passes are done, because moved is complete only then and visible
    // records must precede fading ones.
    for (int group = kLightGroupA; group <= kLightGroupC; ++group) {
        const uint64_t before = list->records.count;
        auto add = [&](uint32_t i, float weight) {
            LightSettings* light = c->lights[i];
            if (light == nullptr || Light_Group(light->type) != group) return;
            LightSetupRecord* r = Append(list);
            LightShadowSetup(plane, view, light, &c->spheres[i], nullptr, n, 0, weight, r);
            list->mixedSubMode2 |= MixedSubMode2(*r) ? 1 : 0;
        };
        for (uint32_t k = 0; k < c->fadeCount; ++k) add(c->fade[k], c->fadeWeights[k]);
        for (uint32_t i : moved) add(i, 1.0f);
        list->fadeCounts[group] = list->records.count - before;
    }
}

CallbackList* ExtraLightProviders_List() {
    return &GlobalCallbacks_Get()->lists[kExtraLightProviderListIndex];
}

void ExtraLights_Collect(void* context, ExtraLightLists* lists, uint32_t groupCounts[3]) {
    struct TypeGroup {
        int32_t type;
        int group;
    };
    static constexpr TypeGroup kOrder[7] = {{0, kLightGroupA}, {6, kLightGroupA}, {5, kLightGroupA},
                                            {2, kLightGroupB}, {3, kLightGroupC}, {7, kLightGroupC},
                                            {4, kLightGroupC}};
    uint32_t added = 0;
    for (const TypeGroup& t : kOrder) {
        // Starts at 0 for each type, so what the providers add goes to that type's group, on top
        // of the counts the caller passed in.
        uint32_t counter = 0;
        CallbackList_Invoke6(ExtraLightProviders_List(), context, lists, groupCounts, &counter, t.type);
        groupCounts[t.group] += counter;
        added += counter;
    }
    if (added == 0) return;
    const uint64_t first = lists->lightIndices.count;
    // Each new element holds its own position: with 1 index present and 3 lights added, the new
    // ones are 1, 2 and 3.
    LabeledArray_Resize(lists->lightIndices, first + added, false);
    for (uint32_t i = 0; i < added; ++i)
        lists->lightIndices.data[first + i] = static_cast<uint32_t>(first + i);
    if (lists->entries.Capacity() < lists->entries.count + added)
        LabeledArray_Reserve(lists->entries, lists->entries.count + added, false);
}

}  // namespace orrery
