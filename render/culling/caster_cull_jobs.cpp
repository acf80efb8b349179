// Worker bodies of shadow-caster culling: one run per JobRange of a group.
// Each run culls its range into its own slice of the group's CasterList, in
// two stages (candidates, then what the light reaches), and writes its count
// and, when gathered, its bounds into its own slots of the job block.
#include <algorithm>

#include "math/frustum_geometry.h"
#include "math/projection_services.h"
#include "render/culling/index_list_culling.h"
#include "render/culling/shadow_caster_culling.h"
#include "render/culling/occlusion_service.h"
#include "gfx/render_settings.h"

namespace orrery {
namespace {

// Near distance of a cone light's caster frustum.
constexpr float kConeNear = 0.05f;
// Stands for "no limit" while merging layer distances.
constexpr float kNoLimit = 1.0e30f;

// A type in neither of these two lists ends up with no casters in
// CasterCullJob_RefineByLightVolume, unless it has a custom projection.
bool IsConeType(int32_t type) { return type == 0 || type == 5 || type == 6; }
bool IsSphereType(int32_t type) { return type == 2 || type == 3 || type == 4 || type == 7; }

// A view into the shared index array, not a copy: shrinking the list edits the range's slice in
// place. The count must already be that of the previous stage's survivors.
IndexList ListOf(CasterList* output, const JobRange& range) {
    return IndexList{output->indices + range.start, range.count};
}

const RendererGroup& GroupOf(const CullingContext* context, int32_t groupIndex) {
    return context->scene->groups[groupIndex];
}

// The caster frustum of a cone light, or its custom projection, after its
// world-to-light matrix (rebased to the context's origin for relative culling).
Matrix4x4f LightFrustum(const LightRenderData& light, const CullingContext& context) {
    Matrix4x4f view = light.worldToLight;
    if (RenderSettings_Current().relativeCulling) {
        // Adds the rotated origin to the translation, so that a position relative to the origin
        // maps to the same light-space point as before. With m[0] = 1, m[12] = -5000 and an origin
        // of x = 5000, the new m[12] is 0.
        for (int row = 0; row < 3; ++row)
            view.m[12 + row] += view.m[row] * context.origin[0] + view.m[4 + row] * context.origin[1] +
                                view.m[8 + row] * context.origin[2];
    }
    Matrix4x4f result;
    if (light.hasCustomProjection) {
        // The custom matrix is applied without the z flip below, so it has to accept light space
        // as worldToLight produces it.
        Matrix4x4_Multiply(light.customProjection.m, view.m, result.m);
        return result;
    }
    // Light space looks down -z: flip z, then project the cone.
    for (int c = 0; c < 4; ++c) view.m[4 * c + 2] = -view.m[4 * c + 2];
    const float n = kConeNear;
    // Keeps far beyond near, so the divisions by n - f can't hit zero: a range of 0 gives f = 0.1
    // and n - f = -0.05.
    const float f = std::max(light.range, n * 2.0f);
    Matrix4x4f cone{};
    // The same scale on both axes makes a square frustum around the cone. A scale of 1 accepts x
    // up to the point's depth, a half angle of 45 degrees.
    cone.m[0] = light.spotScale;
    cone.m[5] = light.spotScale;
    cone.m[10] = (f + n) / (n - f);
    cone.m[11] = -1.0f;
    cone.m[14] = 2.0f * n * f / (n - f);
    Matrix4x4_Multiply(cone.m, view.m, result.m);
    return result;
}

void FilterAndBound(const CullingContext* context, int32_t groupIndex, IndexList* list,
                    MinMaxBox* boundsOutput, MinMaxBox* jobBounds) {
    const CullingScene* scene = context->scene;
    const RendererGroup& group = GroupOf(context, groupIndex);
    // The filter may shorten the list, so it runs before the bounds are taken; the box then covers
    // just the survivors. boundsOutput acts here as a switch, and the box itself goes to the
    // range's own jobBounds slot.
    if (scene->rendererFilter != nullptr) scene->rendererFilter(group.records, group.bounds, list, scene);
    if (boundsOutput != nullptr) CullIndexList_Bounds(jobBounds, group.bounds, *list);
}

}  // namespace

// The tests run in order and the first match decides. With static slot -1, valid output of kind 1,
// mode 2 and shadow mode 1, the answer is 0, because the slot is tested before the shadow mode.
uint8_t Light_RequireUnindexedCasters(const LightRenderData& light, uint8_t fallback) {
    const bool valid = light.staticOutputValid != 0;
    const int32_t kind = light.staticOutputKind;
    const int32_t mode = light.staticOutputMode;
    if (light.type == 4) return 1;
    if (valid && kind == 2) return 1;
    if (valid && kind == 1 && mode == 1) return 1;
    if (light.staticSlot == -1) return 0;
    if (valid && kind == 1 && mode == 2 && light.staticShadowMode == 1) return 1;
    if (valid && kind == 1 && mode == 2 && light.staticShadowMode == 2) return 0;
    return fallback;
}

// A distance of 0 means no limit, so a plain minimum would wrongly pick it. Light 0 and camera 50
// give 50, 20 and 50 give 20, and 0 and 0 give 0 again.
void LayerCullDistances_Merge(const float* light, const float* camera, float out[32]) {
    for (int i = 0; i < 32; ++i) {
        const float a = light[i] == 0.0f ? kNoLimit : light[i];
        const float b = camera[i] == 0.0f ? kNoLimit : camera[i];
        const float m = std::min(a, b);
        out[i] = m < kNoLimit ? m : 0.0f;
    }
}

// range->count changes meaning here: on entry it is the number of renderers to examine, on return
// the number of survivors. range->start is both the first renderer index and the offset of the
// slice, which keeps the slices of separate ranges apart.
void CasterCullJob_CullRange(const CullingParameters& parameters, const VisibilityGroupTables& tables,
                             const CenterExtentBox* bounds, const CullingRecord* records, CasterList* output,
                             JobRange* range) {
    IndexList list{output->indices + range->start, 0};
    CullRenderers_Run(&list, parameters, tables, records, bounds, range->start,
                      static_cast<size_t>(range->start) + static_cast<size_t>(std::max(range->count, 0)));
    range->count = list.count;
}

void CasterCullJob_RefineByLightVolume(CasterCullJob* job, JobRange* range, uint32_t rangeIndex) {
    const CullingContext* context = job->context;
    const LightRenderData& light = *job->light;
    const RendererGroup& group = GroupOf(context, job->groupIndex);
    // A layer must be enabled both in the context and in the light's culling mask.
    const LayerCullHeader layer{
        context, context->layerCullDistances, context->layerMask & light.cullingMask,
        Light_RequireUnindexedCasters(light, context->scene->requireUnindexedDefault)};
    IndexList list = ListOf(job->output, *range);
    // Tested before the sphere types, so a custom projection overrides the volume the light's type
    // would give.
    if (IsConeType(light.type) || light.hasCustomProjection) {
        FrustumCullHeader header{layer, {}};
        FrustumPlanesFromMatrix(LightFrustum(light, *context), header.planes);
        CullIndexList_ByFrustum(&list, group.records, group.bounds, header);
    } else if (IsSphereType(light.type)) {
        SphereCullHeader header{
            layer, {job->lightSphere[0], job->lightSphere[1], job->lightSphere[2]}, job->lightSphere[3]};
        CullIndexList_BySphere(&list, group.records, group.bounds, header);
    } else {
        list.count = 0;  // directional and unknown types: this path has nothing for them
    }
    range->count = list.count;
    FilterAndBound(context, job->groupIndex, &list, job->boundsOutput, &job->jobBounds[rangeIndex]);
    // Stored again because the scene's filter may have removed more entries.
    range->count = list.count;
}

// The block must be a CasterCullJob, as the cast is unchecked. The first stage has to finish
// before the second, which reads the count it leaves in the range.
void CasterCullJob_Run(void* block, uint32_t rangeIndex) {
    auto* job = static_cast<CasterCullJob*>(block);
    const CullingScene* scene = job->context->scene;
    const RendererGroup& group = GroupOf(job->context, job->groupIndex);
    JobRange* range = &job->ranges[rangeIndex];
    CasterCullJob_CullRange(*job->parameters, scene->visibilityTables, group.bounds, group.records,
                            job->output, range);
    CasterCullJob_RefineByLightVolume(job, range, rangeIndex);
}

void OcclusionCasterCullJob_Refine(OcclusionCasterCullJob* job, JobRange* range, uint32_t rangeIndex) {
    const CullingContext* context = job->context;
    const LightRenderData& light = *job->light;
    const RendererGroup& group = GroupOf(context, job->groupIndex);
    // Declared at function level because the header keeps a pointer to it until the loop below is
    // done.
    float merged[32];
    LayerCullHeader header{context, context->layerCullDistances, job->layerMask,
                           Light_RequireUnindexedCasters(light, context->scene->requireUnindexedDefault)};
    if (light.layerCullDistancesOverride != nullptr) {
        LayerCullDistances_Merge(light.layerCullDistancesOverride, context->layerCullDistances, merged);
        header.layerCullDistances = merged;
    }
    IndexList list = ListOf(job->output, *range);
    int32_t kept = 0;
    // Compacts in place: kept can't exceed k, so no unread entry is overwritten. If 7 fails in {4,
    // 7, 9}, the slice starts {4, 9} and the count is 2.
    for (int32_t k = 0; k < list.count; ++k) {
        const int32_t i = list.indices[k];
        if (LayerCullHeader_TestRecord(header, group.records[i], group.bounds[i])) list.indices[kept++] = i;
    }
    list.count = kept;
    FilterAndBound(context, job->groupIndex, &list, job->boundsOutput, &job->jobBounds[rangeIndex]);
    range->count = list.count;
}

void OcclusionCasterCullJob_Run(void* block, uint32_t rangeIndex) {
    auto* job = static_cast<OcclusionCasterCullJob*>(block);
    const CullingScene* scene = job->context->scene;
    const RendererGroup& group = GroupOf(job->context, job->groupIndex);
    JobRange* range = &job->ranges[rangeIndex];
    // Without ready occlusion data the job falls back to the same first stage as
    // CasterCullJob_Run.
    if (scene->visibility != nullptr && scene->visibility->occlusionReady) {
        int32_t* slice = job->output->indices + range->start;
        // The service reports at most the range; anything else it writes is not trusted.
        const int32_t reported = std::clamp(OcclusionService_QueryCasters(job, *range, rangeIndex, slice), 0,
                                            std::max(range->count, 0));
        int32_t kept = 0;
        for (int32_t k = 0; k < reported; ++k) {
            const int32_t i = slice[k];
            // Must come before the record and bounds lookups, which use the index directly.
            if (i < 0 || static_cast<uint64_t>(i) >= group.count) continue;
            const CullingRecord& record = group.records[i];
            if (record.state < kCullingVisibleMin) continue;
            // The occlusion path does not go through CasterCullJob_CullRange, so the state, filter
            // and layer distance tests are applied here.
            if (!CullingRecord_PassesFilters(record, *job->parameters, scene->visibilityTables)) continue;
            if (!CullingRecord_PassesLayerDistance(record, group.bounds[i], *job->parameters)) continue;
            slice[kept++] = i;
        }
        range->count = kept;
    } else {
        CasterCullJob_CullRange(*job->parameters, scene->visibilityTables, group.bounds, group.records,
                                job->output, range);
    }
    // Both branches leave the candidates packed at the start of the slice and their number in
    // range->count, which this stage relies on.
    OcclusionCasterCullJob_Refine(job, range, rangeIndex);
}

}  // namespace orrery
