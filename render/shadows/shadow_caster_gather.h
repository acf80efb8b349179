// Gathering a shadow map's shared casters: the draw records of every caster
// item's shadow-caster passes, one range per item that draws, and the bounds
// the shadow volume must cover.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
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

// A caster item as gathering and drawing read it.
struct ShadowCasterItem {
    CenterExtentBox box;
    int32_t firstSubMesh;
    const ShadowCasterMaterial* materials;
    int32_t materialCount;
    // Bits 0-5 the renderer kind (5, 6, 7 draw without the normal-bias
    // term); bits 6-7 binary 10: drawn with culling off.
    uint32_t flags = 0;
    uint8_t shadowCastingMode = 1;  // 2 and 3: two-sided
    uint16_t shadowField = 0;
    // The geometry range the item draws: its first word names the geometry
    // a batch shares; with per-sub-mesh ranges (subMeshCount of them, by
    // sub-mesh number minus firstSubMesh) each draw takes its sub-mesh's.
    uint32_t drawParams[2] = {0, 0};
    const uint32_t (*subMeshRanges)[2] = nullptr;
    int32_t subMeshCount = 0;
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
