// Gathering a shadow map's shared casters: the draw records of every caster
// item's shadow-caster passes, one range per item that draws, and the bounds
// the shadow volume must cover.
#pragma once

#include <cstdint>

#include "core/labeled_array.h"
#include "math/culling.h"
#include "objects/value_operations.h"
#include "render/shadows/shadow_draw_job.h"

namespace orrery {

class Shader;

// One material slot of a caster item.
struct ShadowCasterMaterial {
    const void* materialEntry;
    const Shader* shader;
};

// A caster item as gathering reads it.
struct ShadowCasterItem {
    CenterExtentBox box;
    int32_t firstSubMesh;
    const ShadowCasterMaterial* materials;
    int32_t materialCount;
};

// Finds the shader's usable shadow-caster pass that has a program; -1 when
// there is none. A replacement shader it leaves in *shader provides the pass
// and goes into the draw record.
struct ShadowPassLookup {
    int32_t (*find)(const Shader** shader, void* user) = nullptr;
    void* user = nullptr;
};

// Appends one draw record per material slot with a shadow-caster pass and,
// when any was added, the range {itemIndex, draws before, draws after}.
// Returns whether a range was added.
bool ShadowCasters_AddItemDraws(LabeledArray<ShadowDrawRange>* ranges, LabeledArray<ShadowCasterDraw>* draws,
                                const ShadowCasterItem& item, uint32_t itemIndex,
                                const ShadowPassLookup& lookup);

// The {min, max} form of an item box.
MinMaxBox ShadowBox_MinMax(const CenterExtentBox& box);

struct ShadowMapContext;

// Adds the draws and shared ranges of the context's first itemCount caster
// items and appends each drawing item's box to boxes. For a directional
// light, casters inside the camera frustum grow the receiver bounds; when
// none did, the receiver bounds take in every caster box and the answer is
// false.
bool ShadowMap_GatherSharedCasters(ShadowMapContext* context, MinMaxBox* receiverBounds,
                                   LabeledArray<CenterExtentBox>* boxes);

}  // namespace orrery
