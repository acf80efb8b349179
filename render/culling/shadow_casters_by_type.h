// Handing a light's casters to the renderer types that need per-light work
// before they are drawn into a shadow map. A renderer type takes part by
// registering callbacks in its list of the global callback block (list 67 + k
// for type k); each such type gets the array of its casters and one context
// describing the light and the camera. Shadow pass thread, once the light's
// caster lists are final.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "math/renderer_type_table.h"  // kRendererTypeCount
#include "render/culling/culling_context.h"
#include "render/culling/light_cull_set.h"
#include "render/culling/shadow_caster_culling.h"

namespace orrery {

inline constexpr uint16_t kRendererTypeArrayLabel = 77;
// Casters of this renderer group are never handed to the types.
inline constexpr int32_t kShadowCasterSkippedGroup = 4;

struct ShadowCasterRenderContext {
    uint32_t carriedWord4;
    float worldToLight[16];
    float cameraMatrix[16];
    float cullViewProjection[16];
    float carriedRotation[4];
    float carriedVector2[3];
    uint32_t carriedWord3;
    float rangeNear;
    float farClip;
    uint8_t orthographic;
    uint8_t forShadows;
};

// What one type's callbacks receive (as the callback argument).
struct ShadowCasterTypeBatch {
    int32_t rendererType;
    const LabeledArray<const void*>* renderers;
    const ShadowCasterRenderContext* context;
};

// The renderer type of a renderer: the low six bits of its kind word.
uint32_t Renderer_GetTypeIndex(const void* renderer);

// Appends the renderers of the listed records of one group to the array of
// their type, for the types that take part; indices outside the group, null
// renderers and type indices of twenty or more are skipped.
void RendererTypeArrays_AddListed(LabeledArray<const void*> arrays[kRendererTypeCount],
                                  const bool takesPart[kRendererTypeCount], const RendererGroup& group,
                                  const int32_t* indices, int32_t count);

void ShadowCasters_GroupByRendererType(const CasterList* groupCasters, int32_t groupCount,
                                       const CullingContext& context, const LightRenderData& light,
                                       uint8_t* anyOfTypesFiveToSeven);
// Calls every type's callbacks with its casters (types with none included).
void RendererTypeCallbacks_InvokeForShadows(const LabeledArray<const void*> arrays[kRendererTypeCount],
                                            const ShadowCasterRenderContext& context);

}  // namespace orrery
