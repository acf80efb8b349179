#include "net/net_module.h"

#include <mbedtls/debug.h>

#include "net/content_item_registry.h"
#include "net/module_settings.h"
#include "net/result_loader.h"
#include "net/result_object_transfer.h"
#include "net/tls_session.h"
#include "serialize/engine_classes.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {
// Lets the library's entry and exit messages through; each session formats
// them only while its own log level takes level-2 messages.
constexpr int kLibraryDebugThreshold = 2;
// What the install step made; a settings object someone else installed stays theirs.
ModuleSettings* g_ownSettings = nullptr;

}  // namespace

std::span<const EngineClass> Net_Classes() {
    static const EngineClass kClasses[] = {
        {ResultObject_Class(), ORRERY_STORED_CLASS_ENTRIES(ResultObject, ResultObject_Transfer)},
    };
    return kClasses;
}

bool Net_Install() {
    EngineClasses_Register(Net_Classes());
    if (g_contentItemRegistry == nullptr) g_contentItemRegistry = ContentItemRegistry_Create();
    if (g_connectionSettings == nullptr) g_connectionSettings = g_ownSettings = ModuleSettings_Create();
    mbedtls_debug_set_threshold(kLibraryDebugThreshold);
    return true;
}

void Net_Uninstall() {
    mbedtls_debug_set_threshold(0);
    ContentItemRegistry* registry = g_contentItemRegistry;
    g_contentItemRegistry = nullptr;
    ContentItemRegistry_Destroy(registry);
    if (g_ownSettings != nullptr && g_connectionSettings == g_ownSettings) g_connectionSettings = nullptr;
    ModuleSettings_Destroy(g_ownSettings);
    g_ownSettings = nullptr;
    EngineClasses_Unregister(Net_Classes());
}

}  // namespace orrery
