/*
 * Keeps one byte count per instance id in a map under a mutex, next to an atomic on/off switch.
 * Reporting does not look at the switch, so that test belongs to the caller.
 */
#include "gfx/textures/memory_profiler.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "gfx/texture_base.h"

namespace orrery {

namespace {

// Relaxed order is enough, since the flag publishes no other data.
std::atomic<bool> g_enabled{false};
std::mutex g_mutex;
std::unordered_map<int32_t, uint64_t> g_textures;

}  // namespace

void MemoryProfiler_SetEnabled(bool enabled) { g_enabled.store(enabled, std::memory_order_relaxed); }
bool MemoryProfiler_IsEnabled() { return g_enabled.load(std::memory_order_relaxed); }

void MemoryProfiler_ReportTexture(const TextureBase* texture) {
    // Textures without an instance id all have 0 and would overwrite one shared entry.
    if (texture == nullptr || texture->instanceId == 0) return;
    std::lock_guard lock(g_mutex);
    g_textures[texture->instanceId] = texture->CpuDataSize();
}

void MemoryProfiler_ForgetTexture(int32_t instanceId) {
    std::lock_guard lock(g_mutex);
    g_textures.erase(instanceId);
}

std::optional<uint64_t> MemoryProfiler_TextureBytes(int32_t instanceId) {
    std::lock_guard lock(g_mutex);
    const auto it = g_textures.find(instanceId);
    if (it == g_textures.end()) return std::nullopt;
    return it->second;
}

void MemoryProfiler_Reset() {
    MemoryProfiler_SetEnabled(false);
    std::lock_guard lock(g_mutex);
    g_textures.clear();
}

}  // namespace orrery
