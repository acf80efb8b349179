// The grid settings of a probe grid volume: validation of the stored
// settings and the grid resolution they give for a volume size.
#pragma once

#include <cstdint>

namespace orrery {

inline constexpr float kVolumeDensityMin = 0.01f;
inline constexpr uint32_t kVolumeGridMaxCells = 32;

// customGridResolution into [1, 32] per axis; density into [min, 1] (NaN:
// the minimum).
void ProbeGridVolume_ValidateGrid(uint32_t customGridResolution[3], float* density);
// Cells per axis: from the density (mode 0: the closest power of two to
// size × density, rounded) or the custom resolution, at least 1, at most 32.
// Answers whether any axis, before the cap, differs from the resolution held in
// gridResolution (a refresh is due in refresh mode 0).
bool ProbeGridVolume_UpdateResolution(const float size[3], int32_t resolutionMode, float density,
                                      const uint32_t customGridResolution[3], uint32_t gridResolution[3]);

}  // namespace orrery
