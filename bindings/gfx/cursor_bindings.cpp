/*
 * Passes script calls on the mouse cursor to the screen manager and the cursor image cache.
 * Setting an image selects a cache record and, while the cursor is shown, makes that record's
 * handle current on the platform. Setting a lock mode stores the request first, then works out
 * what to apply now.
 */
#include "bindings/gfx/cursor_bindings.h"

#include "gfx/targets/cursor_image_cache.h"
#include "gfx/targets/screen_manager.h"
#include "platform/cursor.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {

void Cursor_SetImage(ScriptObject* image, const float* hotspot, int32_t mode) {
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, image);
    const float origin[2] = {0.0f, 0.0f};
    CursorImageCache* cache = CursorImageCache_Get();
    CursorImageCache_Select(cache, ManagedToNativeObject(held),
                            hotspot != nullptr ? hotspot : origin, mode);
    // While the cursor is hidden, the selection stays in the cache's current record and the
    // platform is not called.
    if (ScreenManager_Get()->cursorShown != 0)
        Platform_CursorMakeCurrent(static_cast<PlatformCursor*>(cache->currentRecord.handle));
}

uint8_t Cursor_GetVisible() { return ScreenManager_Get()->cursorVisible; }

void Cursor_SetVisible(bool visible) { ScreenManager_SetCursorVisible(ScreenManager_Get(), Script_NormaliseBool(visible)); }

int32_t Cursor_GetLockMode() { return ScreenManager_Get()->requestedLockMode; }

void Cursor_SetLockMode(int32_t mode) {
    ScreenManager* screen = ScreenManager_Get();
    screen->requestedLockMode = g_cursorLockDisabled != 0 ? 0 : mode;
    // A focused window takes the lock itself when it next can.
    if (ScreenManager_HasFocus(screen) && screen->lockForced == 0 && screen->requestedLockMode != 0) return;
    // While lockForced is set, 0 is applied but the request is kept: after a request for mode 2
    // the getter still answers 2.
    const int32_t effective = screen->lockForced != 0 ? 0 : screen->requestedLockMode;
    if (effective == screen->appliedLockMode) return;
    screen->appliedLockMode = effective;
    ScreenManager_ApplyLockMode(screen, effective);
    // Visibility is applied again after each change of the applied lock mode.
    ScreenManager_ApplyCursorVisibility(screen, screen->cursorShown != 0);
}

BindingTable CursorBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT_NULL_ADDRESS(Cursor_SetImage, 1),
        ORRERY_ENTRY_POINT(Cursor_GetVisible),
        ORRERY_ENTRY_POINT(Cursor_SetVisible),
        ORRERY_ENTRY_POINT(Cursor_GetLockMode),
        ORRERY_ENTRY_POINT(Cursor_SetLockMode),
    };
    return kTable;
}

}  // namespace orrery
