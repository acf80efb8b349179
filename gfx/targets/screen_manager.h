// The screens the player shows frames on: their sizes (the main screen
// first) and the render targets that are presented as a screen. Created on
// first use from the main screen's size. Main thread.
#pragma once

#include <cstdint>
#include <vector>

namespace orrery {

struct ScreenSize {
    int32_t width;
    int32_t height;
};

struct ScreenManager {
    std::vector<ScreenSize> sizes;
    std::vector<const void*> screenTargets;  // targets presented as a screen
    // The cursor: the lock mode scripts asked for and the one in force (0
    // while lockForced is set), whether scripts want it visible and whether
    // it is shown now. A focused window takes a lock request on its own
    // later; this player has no window, so it is never focused and requests
    // take effect at once.
    int32_t requestedLockMode = 0;
    int32_t appliedLockMode = 0;
    int32_t lockForced = 0;
    uint8_t cursorVisible = 1;
    uint8_t cursorShown = 1;
    uint8_t hasFocus = 0;
};

// Set: scripts may not lock the cursor (every request is mode 0).
extern uint8_t g_cursorLockDisabled;

// Made on first use with the main screen's size as its one screen.
ScreenManager* ScreenManager_Get();
// Whether the target is one the player presents as a screen.
bool ScreenManager_IsScreenTarget(const ScreenManager* manager, const void* target);
void ScreenManager_AddScreenTarget(ScreenManager* manager, const void* target);
void ScreenManager_RemoveScreenTarget(ScreenManager* manager, const void* target);
// The cursor's visibility as scripts set it: wanted and shown alike, and
// handed to the system.
void ScreenManager_SetCursorVisible(ScreenManager* manager, bool visible);
bool ScreenManager_HasFocus(const ScreenManager* manager);
// Hands the lock mode, or whether the cursor is shown, to the system.
void ScreenManager_ApplyLockMode(ScreenManager* manager, int32_t mode);
void ScreenManager_ApplyCursorVisibility(ScreenManager* manager, bool shown);
// Back to the state of first use (the main screen's size, no targets, the
// cursor free and shown).
void ScreenManager_Reset();

}  // namespace orrery
