// The project-wide settings object the engine reads while loading: colour
// space and the like. It may be absent (tools, tests); readers then get the
// documented fallback. Set once at start-up on the main thread.
#pragma once

#include <cstdint>

namespace orrery {

struct GlobalSettingsObject {
    int32_t colorSpace = 0;         // 0 gamma, 1 linear
    int32_t formatMappingMode = 0;  // 1: stored texture formats that ask for it take their alternate code
    uint8_t lightsUseLinearIntensity = 0;
    float lightProxyFactor = 1.0f;  // scales light proxy colours and extents  // light colours scale in
                                    // linear space, tinted by temperature
};

// Null until the settings exist.
GlobalSettingsObject* GlobalSettings_Get();
void GlobalSettings_Install(GlobalSettingsObject* settings);

inline constexpr int32_t kColorSpaceLinear = 1;
// The project's colour space; -1 without a settings object.
int32_t GlobalColorSpace();

}  // namespace orrery
