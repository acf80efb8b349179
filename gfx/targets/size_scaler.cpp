/*
 * Scales sizes by a factor and rounds up, with factors from the installed scaler or from the
 * caller. One atomic pointer names the installed scaler. The scaler is neither copied nor owned,
 * so it must outlive its use by readers.
 */
#include "gfx/targets/size_scaler.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace orrery {
namespace {

std::atomic<const SizeScaler*> g_scaler{nullptr};

int32_t ScaleBy(int32_t size, float factor) {
    // Rounds up: 5 at a factor of 0.5 is 2.5 and becomes 3.
    const float scaled = std::ceil(static_cast<float>(size) * factor);
    // 2147483520 is the largest float below 2^31, so the casts below cannot overflow. The negated
    // test also catches NaN, for which both comparisons are false.
    if (!(scaled < 2147483520.0f && scaled > -2147483520.0f)) return size;  // NaN or out of range: unchanged
    // The floor of 1 matters for factors of zero or below: 3 at factor 0 gives 1. Zero and
    // negative sizes get no floor.
    return size > 0 ? std::max(1, static_cast<int32_t>(scaled)) : static_cast<int32_t>(scaled);
}

}  // namespace

const SizeScaler* SizeScaler_Get() { return g_scaler.load(std::memory_order_acquire); }

// The release store pairs with the acquire load, so a reader that sees the pointer also sees
// fields written before the install.
void SizeScaler_Install(const SizeScaler* scaler) { g_scaler.store(scaler, std::memory_order_release); }

int32_t SizeScaler_Apply(const void* texture, int32_t size, int axis) {
    const SizeScaler* scaler = SizeScaler_Get();
    if (scaler == nullptr || (scaler->participates != nullptr && !scaler->participates(texture))) return size;
    // Any axis other than 1 takes the width factor.
    return ScaleBy(size, scaler->scale[axis == 1 ? 1 : 0]);
}

const SizeScaler* ResolutionScaling_Service() {
    static const SizeScaler kUnscaled{};
    const SizeScaler* installed = SizeScaler_Get();
    return installed != nullptr ? installed : &kUnscaled;
}

int32_t ResolutionScaling_ScaleWidth(const SizeScaler*, int32_t value, float factor, bool enabled) {
    return enabled ? ScaleBy(value, factor) : value;
}

int32_t ResolutionScaling_ScaleHeight(const SizeScaler*, int32_t value, float factor, bool enabled) {
    return enabled ? ScaleBy(value, factor) : value;
}

}  // namespace orrery
