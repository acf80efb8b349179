#pragma once
// The size-scaling service: render textures that take part (dynamic
// resolution) map their descriptor sizes through its two scale factors.
// Absent until a higher layer installs it; then sizes pass unchanged.
#include <cstdint>

namespace orrery {

struct SizeScaler {
    bool (*participates)(const void* texture) = nullptr;
    float scale[2] = {1.0f, 1.0f};  // width, height
};

// Null when none is installed.
const SizeScaler* SizeScaler_Get();
void SizeScaler_Install(const SizeScaler* scaler);

// The size through the installed scaler (axis 0 width, 1 height), at least 1
// for a positive size.
int32_t SizeScaler_Apply(const void* texture, int32_t size, int axis);

// The resolution-scaling service cameras without a target texture size
// their viewport through: the installed scaler, else one made on first use
// whose factors are 1 (its first and second 32-bit fields are the width and
// height factors).
const SizeScaler* ResolutionScaling_Service();
// value × factor rounded up (at least 1 for a positive value) while
// `enabled`; the value unchanged otherwise, or when the product is NaN or out
// of range.
int32_t ResolutionScaling_ScaleWidth(const SizeScaler* service, int32_t value, float factor, bool enabled);
int32_t ResolutionScaling_ScaleHeight(const SizeScaler* service, int32_t value, float factor, bool enabled);

}  // namespace orrery
