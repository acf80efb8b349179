// The project's global graphics settings: colour space, the stored-format
// mapping mode, how lights read their intensity, and the default object the
// settings profiles may override with the objects waiting for preparation.
// It may be absent (tools, tests); readers then get the documented fallback.
// Installed at start-up and changed on the main thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"

namespace orrery {

struct GraphicsSettingsObject {
    int32_t colorSpace = 0;         // 0 gamma, 1 linear
    int32_t formatMappingMode = 0;  // 1: stored texture formats that ask for it take their alternate code
    uint8_t lightsUseLinearIntensity = 0;  // light colours scale in linear space, tinted by temperature
    float lightProxyFactor = 1.0f;         // scales light proxy colours and extents
    // The object settings profiles may override (an instance id), and the
    // objects still to prepare with the progress and budget of that work.
    int32_t defaultObjectId = 0;
    LabeledArray<int32_t> objectsToPrepare;
    uint32_t preparationProgress = 0;  // next index to prepare
    int32_t preparationBudgetMs = 0;   // below 1: no budget
    uint8_t optionEnabled = 0;         // the project turns the device's optional path on
    // Names the render code reads, and the flag scripts read beside them;
    // the names belong to whoever fills them.
    LabeledArray<ShortString> names;
    uint8_t namesByte = 0;
};

// Null until the settings exist; Install returns the previous settings.
GraphicsSettingsObject* GlobalSettings_Get();
GraphicsSettingsObject* GlobalSettings_Install(GraphicsSettingsObject* settings);

inline constexpr int32_t kColorSpaceLinear = 1;
// The project's colour space; -1 without a settings object.
int32_t GlobalColorSpace();

}  // namespace orrery
