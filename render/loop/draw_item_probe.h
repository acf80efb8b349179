// The light-probe sample and the anchor override of a draw item. A renderer
// may name an anchor object that stands in for it when probes are looked up;
// an anchor id that names no object means the item has none. Both run in the
// builders' jobs, one item per call; the anchor map is only read, after its
// pending job is completed once.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "render/loop/draw_item.h"
#include "services/jobs/job_fence.h"

namespace orrery {

// The anchor position of each anchor object, by instance id; written by a
// job whose fence readers complete first.
struct ProbeAnchorMap {
    struct Entry {
        float position[3];
    };
    std::unordered_map<int32_t, Entry> entries;
    JobFence pending{};
};
ProbeAnchorMap* ProbeAnchorMap_Get();
// Completes and clears the pending job, then the anchor's position (false
// when the map has no entry for it).
bool ProbeAnchorMap_GetPosition(ProbeAnchorMap* map, float out[3], int32_t anchorId);

// The light-probe data of the scene: its settings bits (bit 0 probes for
// mode 3, bit 1 for modes 1 and 2), its optional data and the interpolation
// the lighting code installs.
struct LightProbeData {
    uint32_t settings = 0;
    const void* optionalData = nullptr;
    void (*interpolate)(const LightProbeData* data, const float position[3], uint32_t cellHint,
                        ProbeSample* out) = nullptr;
};
// The sample at the position, starting the cell search at the hint.
void ProbeData_InterpolateAt(const LightProbeData* data, const float position[3], uint32_t cellHint,
                             ProbeSample* out);

// The item's light-probe mode lives in node flag bits 15..17.
inline constexpr uint32_t kDrawItemLightProbeModeShift = 15;
inline constexpr uint32_t kDrawItemLightProbeModeMask = 0x7u << kDrawItemLightProbeModeShift;

void DrawItem_SetProbeData(const int32_t* anchorId, uint32_t* cellHint, uint16_t index,
                           const LightProbeData* probeData, DrawItem* item);
void DrawItem_ApplyReferencedSettings(const int32_t* anchorId, DrawItem* item);

}  // namespace orrery
