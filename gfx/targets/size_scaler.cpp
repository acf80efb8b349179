#include "gfx/targets/size_scaler.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace orrery {
namespace {

std::atomic<const SizeScaler*> g_scaler{nullptr};

}  // namespace

const SizeScaler* SizeScaler_Get() { return g_scaler.load(std::memory_order_acquire); }

void SizeScaler_Install(const SizeScaler* scaler) { g_scaler.store(scaler, std::memory_order_release); }

int32_t SizeScaler_Apply(const void* texture, int32_t size, int axis) {
    const SizeScaler* scaler = SizeScaler_Get();
    if (scaler == nullptr || (scaler->participates != nullptr && !scaler->participates(texture))) return size;
    const float scaled = std::ceil(static_cast<float>(size) * scaler->scale[axis == 1 ? 1 : 0]);
    if (!(scaled < 2147483520.0f)) return size;  // NaN or out of range: unchanged
    return size > 0 ? std::max(1, static_cast<int32_t>(scaled)) : static_cast<int32_t>(scaled);
}

}  // namespace orrery
