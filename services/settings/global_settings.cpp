/*
 * Publishes the settings object through one atomic pointer, without taking ownership of it.
 */
#include "services/settings/global_settings.h"

#include <atomic>

namespace orrery {
namespace {
// The release store pairs with the acquire load: a thread that sees the pointer also sees the
// fields written before installation.
std::atomic<GlobalSettingsObject*> g_settings{nullptr};
}  // namespace

GlobalSettingsObject* GlobalSettings_Get() { return g_settings.load(std::memory_order_acquire); }
void GlobalSettings_Install(GlobalSettingsObject* settings) {
    g_settings.store(settings, std::memory_order_release);
}

int32_t GlobalColorSpace() {
    const GlobalSettingsObject* s = GlobalSettings_Get();
    return s != nullptr ? s->colorSpace : -1;
}

}  // namespace orrery
