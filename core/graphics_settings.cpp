/*
 * Keeps the process-wide settings pointer in one atomic.
 */
#include "core/graphics_settings.h"

#include <atomic>

namespace orrery {
namespace {
std::atomic<GraphicsSettingsObject*> g_settings{nullptr};
}  // namespace

GraphicsSettingsObject* GlobalSettings_Get() { return g_settings.load(std::memory_order_acquire); }
// The release half makes fields written before installing visible to readers that load the new
// pointer; the previous object is not freed.
GraphicsSettingsObject* GlobalSettings_Install(GraphicsSettingsObject* settings) {
    return g_settings.exchange(settings, std::memory_order_acq_rel);
}

int32_t GlobalColorSpace() {
    const GraphicsSettingsObject* s = GlobalSettings_Get();
    return s != nullptr ? s->colorSpace : -1;
}

}  // namespace orrery
