/*
 * Sorts a light's casters into one array per renderer type and passes each array to the callbacks
 * registered for that type. Grouping first notes which types have callbacks, then walks the caster
 * lists group by group, fills a context from the camera and the light, and invokes the callbacks.
 * The arrays and the context live only for the duration of that call, so a callback has to copy
 * whatever it wants to keep.
 */
#include "render/culling/shadow_casters_by_type.h"

#include <cmath>
#include <cstring>

#include "core/containers/callback_list.h"
#include "math/matrix_services.h"
#include "render/culling/index_list_culling.h"
#include "render/loop/draw_item.h"

namespace orrery {
namespace {

// The lists of the types lie one after another from the group's start, so the type is a plain
// offset and must be below the type count.
CallbackList* TypeList(uint32_t type) { return GlobalCallbacks_Get()->Group() + type; }

}  // namespace

uint32_t Renderer_GetTypeIndex(const void* renderer) {
    return static_cast<const RenderNodeSource*>(renderer)->nodeData.nodeFlags & 63u;
}

void RendererTypeCallbacks_InvokeForShadows(const LabeledArray<const void*> arrays[kRendererTypeCount],
                                            const ShadowCasterRenderContext& context) {
    for (uint32_t k = 0; k < kRendererTypeCount; ++k) {
        CallbackList* list = TypeList(k);
        // Only a type without callbacks is passed over. An empty array is still delivered, which
        // tells the callbacks that this light has no casters for them.
        if (list->count == 0) continue;
        ShadowCasterTypeBatch batch{static_cast<int32_t>(k), &arrays[k], &context};
        CallbackList_Invoke(list, &batch);
    }
}

void RendererTypeArrays_AddListed(LabeledArray<const void*> arrays[kRendererTypeCount],
                                  const bool takesPart[kRendererTypeCount], const RendererGroup& group,
                                  const int32_t* indices, int32_t count) {
    for (int32_t n = 0; n < count; ++n) {
        const int32_t i = indices[n];
        // Tests the sign before the cast, so the unsigned comparison only sees real positions.
        if (i < 0 || static_cast<uint64_t>(i) >= group.count) continue;
        const void* renderer = group.records[i].renderer;
        if (renderer == nullptr) continue;
        // The word has six bits of type, but only twenty types exist.
        const uint32_t type = Renderer_GetTypeIndex(renderer);
        // The range check must come first, because type indexes both arrays.
        if (type >= kRendererTypeCount || !takesPart[type]) continue;
        LabeledArray_PushBack(arrays[type], renderer);
    }
}

// The flag reports whether types 5 to 7 collected anything. Casters of a type without callbacks
// are not collected and so do not set it.
void ShadowCasters_GroupByRendererType(const CasterList* groupCasters, int32_t groupCount,
                                       const CullingContext& context, const LightRenderData& light,
                                       uint8_t* anyOfTypesFiveToSeven) {
    LabeledArray<const void*> arrays[kRendererTypeCount];
    bool takesPart[kRendererTypeCount];
    for (uint32_t k = 0; k < kRendererTypeCount; ++k) {
        LabeledArray_Init(arrays[k], kRendererTypeArrayLabel);
        takesPart[k] = TypeList(k)->count != 0;
    }
    const CullingScene* scene = context.scene;
    // Without a scene no group is read, but the callbacks still run, with empty arrays.
    const int32_t groups = scene != nullptr ? std::min(groupCount, scene->groupCount) : 0;
    for (int32_t j = 0; j < groups; ++j) {
        if (j == kShadowCasterSkippedGroup) continue;
        RendererTypeArrays_AddListed(arrays, takesPart, scene->groups[j], groupCasters[j].indices,
                                     groupCasters[j].count);
    }
    *anyOfTypesFiveToSeven = (arrays[5].count != 0 || arrays[6].count != 0 || arrays[7].count != 0) ? 1 : 0;

    ShadowCasterRenderContext render{};
    render.carriedWord4 = context.carriedWord4;
    std::memcpy(render.worldToLight, light.worldToLight.m, sizeof render.worldToLight);
    float cameraToWorld[16];
    // Three axes and the origin, four floats each, make up the camera-to-world matrix. Its inverse
    // goes to the callbacks: an origin at x = 7 becomes -7 in element 12.
    for (int row = 0; row < 3; ++row) std::memcpy(cameraToWorld + 4 * row, context.cameraAxes[row], 16);
    std::memcpy(cameraToWorld + 12, context.origin, 16);
    Matrix_InvertAffine(cameraToWorld, render.cameraMatrix);
    std::memcpy(render.cullViewProjection, context.cullViewProjection, sizeof render.cullViewProjection);
    Rotation_FromVector3(render.carriedRotation, context.carriedVector3, kRotationOrderZXY);
    std::memcpy(render.carriedVector2, context.carriedVector2, sizeof render.carriedVector2);
    render.carriedWord3 = context.carriedWord3;
    render.rangeNear = context.rangeNear;
    render.farClip = context.farClip;
    render.orthographic = context.orthographic;
    render.forShadows = 1;
    RendererTypeCallbacks_InvokeForShadows(arrays, render);
    // Freed only after the callbacks return, as the batches point into these arrays.
    for (LabeledArray<const void*>& a : arrays) LabeledArray_FreeAndReset(a);
}

}  // namespace orrery
