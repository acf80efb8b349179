/*
 * Keeps the screen sizes, the targets presented as screens and the cursor state in one heap object
 * made on first ask. Targets are compared by address and never read through. Cursor changes are
 * stored in the object before they go to the platform. A reset deletes the object, so pointers
 * obtained earlier must not be used after it.
 */
#include "gfx/targets/screen_manager.h"

#include <algorithm>

#include "gfx/render_settings.h"
#include "platform/cursor.h"

namespace orrery {
namespace {

// Returns a reference to the pointer, so that creation and reset can both assign it.
ScreenManager*& Instance() {
    static ScreenManager* manager = nullptr;
    return manager;
}

}  // namespace

uint8_t g_cursorLockDisabled = 0;

ScreenManager* ScreenManager_Get() {
    ScreenManager*& manager = Instance();
    if (manager == nullptr) {
        manager = new ScreenManager();
        // The size is read once, at creation; this entry does not follow later changes of
        // g_screenState.
        manager->sizes.push_back({g_screenState.width, g_screenState.height});
    }
    return manager;
}

bool ScreenManager_IsScreenTarget(const ScreenManager* manager, const void* target) {
    return target != nullptr && std::find(manager->screenTargets.begin(), manager->screenTargets.end(),
                                          target) != manager->screenTargets.end();
}

void ScreenManager_AddScreenTarget(ScreenManager* manager, const void* target) {
    // Each target is stored once, so a single removal undoes repeated additions.
    if (target != nullptr && !ScreenManager_IsScreenTarget(manager, target))
        manager->screenTargets.push_back(target);
}

void ScreenManager_RemoveScreenTarget(ScreenManager* manager, const void* target) {
    auto& targets = manager->screenTargets;
    // Removing a target that is not in the list erases an empty range and changes nothing.
    targets.erase(std::remove(targets.begin(), targets.end(), target), targets.end());
}

void ScreenManager_SetCursorVisible(ScreenManager* manager, bool visible) {
    manager->cursorVisible = visible ? 1 : 0;
    manager->cursorShown = manager->cursorVisible;
    ScreenManager_ApplyCursorVisibility(manager, visible);
}

bool ScreenManager_HasFocus(const ScreenManager* manager) { return manager->hasFocus != 0; }

void ScreenManager_ApplyLockMode(ScreenManager*, int32_t mode) { Platform_CursorSetLock(mode); }

void ScreenManager_ApplyCursorVisibility(ScreenManager*, bool shown) { Platform_CursorShow(shown); }

void ScreenManager_Reset() {
    delete Instance();
    Instance() = nullptr;
}

}  // namespace orrery
