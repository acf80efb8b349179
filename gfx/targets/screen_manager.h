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
};

// Made on first use with the main screen's size as its one screen.
ScreenManager* ScreenManager_Get();
// Whether the target is one the player presents as a screen.
bool ScreenManager_IsScreenTarget(const ScreenManager* manager, const void* target);
void ScreenManager_AddScreenTarget(ScreenManager* manager, const void* target);
void ScreenManager_RemoveScreenTarget(ScreenManager* manager, const void* target);
// Back to the state of first use (the main screen's size, no targets).
void ScreenManager_Reset();

}  // namespace orrery
