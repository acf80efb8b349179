#include "gfx/targets/screen_manager.h"

#include <algorithm>

#include "gfx/render_settings.h"

namespace orrery {
namespace {

ScreenManager*& Instance() {
    static ScreenManager* manager = nullptr;
    return manager;
}

}  // namespace

ScreenManager* ScreenManager_Get() {
    ScreenManager*& manager = Instance();
    if (manager == nullptr) {
        manager = new ScreenManager();
        manager->sizes.push_back({g_screenState.width, g_screenState.height});
    }
    return manager;
}

bool ScreenManager_IsScreenTarget(const ScreenManager* manager, const void* target) {
    return target != nullptr && std::find(manager->screenTargets.begin(), manager->screenTargets.end(),
                                          target) != manager->screenTargets.end();
}

void ScreenManager_AddScreenTarget(ScreenManager* manager, const void* target) {
    if (target != nullptr && !ScreenManager_IsScreenTarget(manager, target))
        manager->screenTargets.push_back(target);
}

void ScreenManager_RemoveScreenTarget(ScreenManager* manager, const void* target) {
    auto& targets = manager->screenTargets;
    targets.erase(std::remove(targets.begin(), targets.end(), target), targets.end());
}

void ScreenManager_Reset() {
    delete Instance();
    Instance() = nullptr;
}

}  // namespace orrery
