// Choosing the environment probes that light a box: the weighted list scripts
// ask for, the probe pair block a draw item is drawn with, and the choice of
// a draw item's light-probe mode.
//
//   LabeledArray<ProbeBlendEntry> entries;
//   LabeledArray_Init(entries, 1);
//   EnvironmentProbes_SelectForBounds(manager, box, nullptr, 1, &entries);
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "render/probes/environment_probe_manager.h"

namespace orrery {

class GameEntity;
class TransformComponent;
struct DrawItem;
struct PerRendererLists;

// Blend modes: 0 off, 2 blend with the default reflection when one probe
// covers, 3 the first probe alone; other values blend probes only.
inline constexpr int32_t kProbeBlendOff = 0;
inline constexpr int32_t kProbeBlendWithDefault = 2;
inline constexpr int32_t kProbeBlendFirstOnly = 3;
// The draw-item node flags that ask for probes.
inline constexpr uint32_t kDrawItemProbeUsageMask = 0x6000;
inline constexpr uint16_t kProbeIndexNone = 0xFFFF;
inline constexpr uint16_t kProbeIndexUnset = 0xFFFE;
// What an overlap volume answers for boxes that do not overlap, and the size
// a flat axis of the first box counts with.
inline constexpr float kProbeNoOverlap = -1.0f;
inline constexpr float kProbeFlatAxisSize = 1.0f;

// The volume of the intersection (> 0), or kProbeNoOverlap.
float CenterExtentBox_OverlapVolume(const CenterExtentBox& a, const CenterExtentBox& b);
// The first probe's weight in 0..1 (importance2 -1: no second probe).
float ProbeBlend_FirstWeight(float weight1, int32_t importance1, const CenterExtentBox& box1, float weight2,
                             int32_t importance2, const CenterExtentBox& box2, const CenterExtentBox& query,
                             int32_t blendMode);

// The anchor's cube probe with a record (out = the query box), or null with
// out = the bounds the anchor bounds service gives for the entity's bounds
// component (WatchedProbe_AnchorBounds) moved to the anchor position, else the
// query's extents centred there: WatchedTransformSet_ResolveProbeBounds,
// indices included.
EnvironmentProbe* ProbeAnchor_Resolve(TransformComponent* anchor, const float position[3],
                                      const CenterExtentBox& query, CenterExtentBox* out, uint16_t* indexA,
                                      uint16_t* indexB);

// Blend mode 0 leaves `out` as it was; else it is emptied and filled with
// the covering probes, best first, weighted.
void EnvironmentProbes_SelectForBounds(EnvironmentProbeManager* manager, const CenterExtentBox& box,
                                       TransformComponent* anchor, int32_t blendMode,
                                       LabeledArray<ProbeBlendEntry>* out);

// Up to two of the candidate records into the pair block, weighted for the
// item's box; returns how many were taken.
int32_t ProbePair_Select(const EnvironmentProbeManager* set, const void* context, const DrawItem* item,
                         const uint32_t* candidates, uint32_t count, EnvironmentProbeDefaults* out,
                         bool flag);
// The item's probe pair from its run of the per-renderer probe list, or the
// defaults byte for byte when it uses no probes.
int32_t DrawItem_FillProbePair(const EnvironmentProbeManager* set, const void* context,
                               const PerRendererLists* lists, const DrawItem* item, uint32_t itemIndex,
                               EnvironmentProbeDefaults* out, bool flag);

// settings: bit 0 probes for mode 3, bit 1 for modes 1 and 2. Answers 0..5.
int32_t DrawItem_ChooseLightProbeMode(uint32_t settings, int32_t requestedMode, const uint16_t indices[2],
                                      uint8_t listLevel, bool allow);

}  // namespace orrery
