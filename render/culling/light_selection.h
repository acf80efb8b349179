// Per-item light selection: the lights of the camera's set that reach one
// draw item, each with an importance, most important first. Called from the
// light-list jobs, each with its own output array.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "render/culling/light_cull_set.h"

namespace orrery {

struct DrawItem;

// Light pairs are kept as 8-byte words (LightImportancePair's bits).
using LightPairArray = LabeledArray<uint64_t>;
uint64_t LightImportancePair_Pack(LightImportancePair pair);
LightImportancePair LightImportancePair_Unpack(uint64_t word);

// Appends the pairs of the lights that reach the item and sorts them, highest
// importance first. True when a light of groups 5 to 7 was appended.
bool LightSelection_CollectForItem(const LightCullSet& set, const DrawItem& item, uint32_t layerBit,
                                   bool hasStaticIndex, const float cameraPosition[3], LightPairArray* out);
void LightSelection_AppendLight(const LightCullSet& set, const float itemCenter[3], uint32_t entryIndex,
                                LightPairArray* out);
// Whether the box lies wholly outside the cone frustum of the entry's light.
bool SpotLight_IsBoxOutside(const LightCullEntry& entry, const CenterExtentBox& box,
                            const float cameraPosition[3]);

}  // namespace orrery
