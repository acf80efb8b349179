#include "components/probe_grid_volume.h"

#include <algorithm>

#include "services/power_of_two.h"

namespace orrery {

void ProbeGridVolume_ValidateGrid(uint32_t custom[3], float* density) {
    for (int i = 0; i < 3; ++i) custom[i] = std::clamp(custom[i], uint32_t{1}, kVolumeGridMaxCells);
    // max first: a NaN density compares false and takes the minimum.
    *density = std::min(1.0f, *density > kVolumeDensityMin ? *density : kVolumeDensityMin);
}

ProbeGridVolumeManager* ProbeGridVolumeManager_Get() {
    static ProbeGridVolumeManager manager;
    return &manager;
}

void ProbeGridVolumeManager_Add(ProbeGridVolume* volume) {
    ProbeGridVolumeManager* m = ProbeGridVolumeManager_Get();
    if (volume->managerIndex != 0xFFFF) return;
    volume->managerIndex = static_cast<uint16_t>(m->volumes.size());
    m->volumes.push_back(volume);
}

void ProbeGridVolumeManager_Remove(ProbeGridVolume* volume) {
    ProbeGridVolumeManager* m = ProbeGridVolumeManager_Get();
    volume->managerIndex = 0xFFFF;
    for (size_t i = 0; i < m->volumes.size(); ++i) {
        if (m->volumes[i] != volume) continue;
        m->volumes[i] = m->volumes.back();
        m->volumes.pop_back();
        if (i < m->volumes.size()) m->volumes[i]->managerIndex = static_cast<uint16_t>(i);
        return;
    }
}

void ProbeGridVolumeManager_MarkAllDirty() {
    for (ProbeGridVolume* v : ProbeGridVolumeManager_Get()->volumes)
        if (v->refreshMode == 0) v->refreshDue = 1;
}

void ProbeGridVolume_Validate(ProbeGridVolume* volume) {
    ProbeGridVolume_ValidateGrid(volume->customGridResolution, &volume->density);
    if (volume->boundsMode < 0 || volume->boundsMode >= kProbeGridBoundsModeCount) volume->boundsMode = 0;
}

bool ProbeGridVolume_UpdateResolution(const float size[3], int32_t resolutionMode, float density,
                                      const uint32_t custom[3], uint32_t grid[3]) {
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        uint32_t n;
        if (resolutionMode == 0) {
            const float d = std::clamp(density > kVolumeDensityMin ? density : kVolumeDensityMin,
                                       kVolumeDensityMin, 1.0f);
            const float cells = size[i] * d + 0.5f;
            // Sizes beyond the grid's cap need no exact count.
            const uint32_t whole = cells >= 1024.0f ? 1024u
                                   : cells > 0.0f   ? static_cast<uint32_t>(cells)
                                                    : 0u;
            n = std::max(uint32_t{1}, ClosestPowerOfTwo(whole));
        } else {
            n = std::max(uint32_t{1}, custom[i]);
        }
        changed |= n != grid[i];
        grid[i] = std::min(n, kVolumeGridMaxCells);
    }
    return changed;
}

int32_t ProbeGridVolume_ChooseTextureFormat(bool preferHalf, const uint32_t* formatCapabilities) {
    const int32_t candidates[2] = {preferHalf ? kProbeGridFormatHalf : kProbeGridFormatFloat,
                                   preferHalf ? kProbeGridFormatFloat : kProbeGridFormatHalf};
    for (uint32_t usage : {2u, 1u})
        for (int32_t format : candidates)
            if ((formatCapabilities[format] & usage) == usage) return format;
    return kProbeGridFormatHalf;
}

}  // namespace orrery
