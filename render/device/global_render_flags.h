// Render-wide flag word set at start-up from the project's render settings;
// bit 4 (kRenderFlagHdrCapture) makes captures render into a float format.
#pragma once

#include <cstdint>

namespace orrery {

inline constexpr uint32_t kRenderFlagPerItemFlags = 1u << 0;  // passes may use per-item draw flags
inline constexpr uint32_t kRenderFlagHdrCapture = 1u << 4;

uint32_t GlobalRenderFlags();
void GlobalRenderFlags_Set(uint32_t flags);

}  // namespace orrery
