/*
 * Walks a light set group by group and appends, for one item, the indices of the entries that pass
 * its filters and reach test, each packed with an importance. The group number picks the test:
 * none for group 1, box and cone for groups 2 and 5, a sphere for the rest. Entries must lie in
 * group order, because the counts alone mark where a group ends. No state is kept between calls
 * except in the caller's array, so one array can gather many items in turn.
 */
#include "render/culling/light_selection.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "math/culling.h"
#include "math/frustum_geometry.h"
#include "math/matrix_services.h"
#include "math/projection_services.h"
#include "render/culling/index_list_culling.h"
#include "render/loop/draw_item.h"
#include "scripting/bridge_containers.h"
#include "gfx/render_settings.h"

namespace orrery {
namespace {

// Importance tuning.
constexpr float kBiasTable[] = {0.0f, 1.0f, 2.0f, 4.0f};
constexpr float kDirectionalFactor = 4.0f;
constexpr float kAttenuationUnit = 1.0f;
constexpr float kAttenuationQuadratic = 25.0f;
// Near distance of the spot cone: a fraction of its range, never less than the minimum.
constexpr float kSpotNearFactor = 0.01f;
constexpr float kSpotMinimumNear = 0.01f;

float Bias(int32_t index) {
    // The index comes with the light's settings; one outside the table adds nothing.
    if (index < 0 || index >= static_cast<int32_t>(std::size(kBiasTable))) return 0.0f;
    return kBiasTable[index];
}

// The falloff uses squared distance over squared range: at the light itself the intensity stays
// whole, at half the range it is divided by 1 + 25 * 0.25 = 7.25, at the full range by 26. The
// bias is added last, so distance does not weaken it. An entry without light data has no position
// to measure from and keeps its plain intensity.
float Importance(const LightCullEntry& entry, const float center[3]) {
    float e = entry.intensity;
    const LightRenderData* light = entry.light;
    if (light == nullptr) return e + Bias(entry.biasIndex);
    if (light->type == kLightTypeDirectional) {
        if (light->attenuationOff != 0) e *= kDirectionalFactor;
    } else {
        const float dx = center[0] - light->position[0];
        const float dy = center[1] - light->position[1];
        const float dz = center[2] - light->position[2];
        const float s = dx * dx + dy * dy + dz * dz;
        const float r = light->range;
        e = e * kAttenuationUnit / (kAttenuationUnit + kAttenuationQuadratic * s / (r * r));
    }
    return e + Bias(entry.biasIndex);
}

void Append(LightPairArray* out, LightImportancePair pair) {
    if (out->count == out->Capacity()) LabeledArray_GrowDouble8(out);
    out->data[out->count++] = LightImportancePair_Pack(pair);
}

AABB ToAABB(const CenterExtentBox& b) {
    return AABB{{b.center[0], b.center[1], b.center[2]}, {b.extent[0], b.extent[1], b.extent[2]}};
}

// The world-box distance is the cheap rejection; the second test uses the local box under the
// item's matrix, which fits a rotated item more tightly. The comparison is strict: a box face at x
// = 1 and a sphere of radius 5 at x = 6 give 25 < 25, so touching does not count.
bool SphereReaches(const LightCullEntry& entry, const DrawItem& item) {
    const float r2 = entry.rangeRadius * entry.rangeRadius;
    if (!(CenterExtentBox_SquaredDistance(item.nodeData.worldBox, entry.rangeCenter) < r2)) return false;
    const Sphere sphere{{entry.rangeCenter[0], entry.rangeCenter[1], entry.rangeCenter[2]},
                        entry.rangeRadius};
    return Sphere_IntersectsTransformedAABB(ToAABB(item.nodeData.localBox), item.nodeData.worldMatrix,
                                            item.nodeData.matrixKind, sphere);
}

// The box overlap comes first because it spares building six planes for items away from the light.
bool SpotReaches(const LightCullEntry& entry, const DrawItem& item, const float cameraPosition[3]) {
    if (!AABB_Overlaps(ToAABB(item.nodeData.worldBox), ToAABB(entry.bounds))) return false;
    return !SpotLight_IsBoxOutside(entry, item.nodeData.worldBox, cameraPosition);
}

}  // namespace

uint64_t LightImportancePair_Pack(LightImportancePair pair) { return std::bit_cast<uint64_t>(pair); }
LightImportancePair LightImportancePair_Unpack(uint64_t word) {
    return std::bit_cast<LightImportancePair>(word);
}

// Applies no mask, no reach test and no sorting, and entryIndex must be below the set's light
// count.
void LightSelection_AppendLight(const LightCullSet& set, const float itemCenter[3], uint32_t entryIndex,
                                LightPairArray* out) {
    Append(out, {entryIndex, Importance(set.entries[entryIndex], itemCenter)});
}

// Reads entry.light without a check, so the caller must have ruled out null.
bool SpotLight_IsBoxOutside(const LightCullEntry& entry, const CenterExtentBox& box,
                            const float cameraPosition[3]) {
    const LightRenderData& light = *entry.light;
    const float r = light.range;
    const float nearDistance = std::max(r * kSpotNearFactor, kSpotMinimumNear);
    // Keeps the two distances apart, so the divisions by their difference stay finite: range 20
    // gives 0.2 and 20, range 0 gives 0.01 and 0.02.
    const float farDistance = std::max(r, nearDistance + kSpotMinimumNear);
    const float s = light.spotScale;
    Matrix4x4f projection{};
    projection.m[0] = s;
    projection.m[5] = s;
    projection.m[10] = (farDistance + nearDistance) / (nearDistance - farDistance);
    // Makes clip w equal to -z, so points in front of the light need a negative view z; the flip
    // of the view's third row supplies it.
    projection.m[11] = -1.0f;
    projection.m[14] = 2.0f * nearDistance * farDistance / (nearDistance - farDistance);
    Matrix4x4f view = light.worldToLight;
    for (int c = 0; c < 4; ++c) view.m[4 * c + 2] = -view.m[4 * c + 2];  // looks down -z
    CenterExtentBox tested = box;
    // The two changes cancel out: R(p - c) + (t + Rc) = Rp + t. Neither may be made alone, and the
    // flip must come first so that the third row is summed with its new sign.
    if (RenderSettings_Current().relativeLightCulling) {
        // Map camera-relative positions: the translation takes in the camera position.
        for (int row = 0; row < 3; ++row)
            view.m[12 + row] += view.m[row] * cameraPosition[0] + view.m[4 + row] * cameraPosition[1] +
                                view.m[8 + row] * cameraPosition[2];
        for (int a = 0; a < 3; ++a) tested.center[a] -= cameraPosition[a];
    }
    Matrix4x4f viewProjection;
    Matrix4x4_Multiply(projection.m, view.m, viewProjection.m);
    Plane planes[6];
    FrustumPlanesFromMatrix(viewProjection, planes);
    return !AABB_InsidePlanes(ToAABB(tested), planes, 6);
}

bool LightSelection_CollectForItem(const LightCullSet& set, const DrawItem& item, uint32_t layerBit,
                                   bool hasStaticIndex, const float cameraPosition[3], LightPairArray* out) {
    const uint64_t firstLength = out->count;
    uint64_t groupFiveLength = firstLength;
    const float* center = item.nodeData.worldBox.center;
    uint64_t begin = 0;
    for (int32_t group = 1; group <= kLightGroupCount; ++group) {
        // Group counts come from the light collection; walk no further than lightCount.
        const uint64_t count = set.groupCounts[group - 1];
        // Clamping the count before the addition keeps the sum from wrapping.
        const uint64_t end = std::min(set.lightCount, begin + std::min(count, set.lightCount));
        if (group == 5) groupFiveLength = out->count;
        for (uint64_t i = begin; i < end; ++i) {
            const LightCullEntry& entry = set.entries[i];
            if (hasStaticIndex && entry.indexedMode != 0) continue;
            if ((entry.cullingMask & layerBit) == 0) continue;
            bool reaches = true;
            if (group == 2 || group == 5) {
                reaches = entry.light != nullptr && SpotReaches(entry, item, cameraPosition);
            } else if (group != 1) {
                reaches = SphereReaches(entry, item);
            }
            if (reaches) Append(out, {static_cast<uint32_t>(i), Importance(entry, center)});
        }
        begin = end;
    }
    if (out->count != firstLength) {
        // Sorts just this item's tail; pairs of earlier items in the same array keep their places.
        // Equal importances come out in no fixed order.
        std::sort(out->data + firstLength, out->data + out->count, [](uint64_t a, uint64_t b) {
            return LightImportancePair_Unpack(a).importance > LightImportancePair_Unpack(b).importance;
        });
    }
    // Compares lengths, not contents, so the sort does not disturb the answer.
    return out->count != groupFiveLength;
}

}  // namespace orrery
