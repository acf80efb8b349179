// The start-up splash and the screen overlay settings the player fills from
// the project, the start-up frame gate and the queries that skip or suppress
// them. Main thread; read-only for the render code.
#pragma once

#include <cstdint>
#include <vector>

#include "services/hooks/hook_registry.h"

namespace orrery {

struct SplashEntry {
    int32_t logoId;  // 0: none
    float duration;  // seconds
};

struct SplashSettings {
    uint8_t splashEnabled = 0;
    uint8_t requiredLogoShown = 0;
    int32_t contrastStyle = 0;
    int32_t animationMode = 0;
    float customBackgroundZoom = 0.0f;
    float customLogoZoom = 0.0f;
    float backgroundAspect = 1.0f;
    float backgroundAspectPortrait = 1.0f;
    float contrastAmount = 0.0f;
    float backgroundUvRect[4] = {0, 0, 1, 1};
    float backgroundUvRectPortrait[4] = {0, 0, 1, 1};
    std::vector<SplashEntry> logoEntries;
    int32_t backgroundImageId = 0;
    int32_t backgroundImagePortraitId = 0;
    float backgroundColor[4] = {0, 0, 0, 1};
    int32_t requiredLogoId = 0;
    int32_t colorSpace = 0;  // 1: linear
};
extern SplashSettings g_splashSettings;

// Which overlay image the screen shows over the finished frame.
struct OverlayImageSettings {
    uint8_t overlayDisabled = 0;
    uint8_t useImage2 = 0;
    uint8_t useImage1 = 0;
    uint8_t useCentredImage = 0;
    uint8_t hideImage0 = 0;
};
extern OverlayImageSettings g_overlayImageSettings;

// Whether the splash is skipped (a player option), and whether the overlay
// is suppressed (an alternate display owns the screen, or the player hides
// it). All optional: the player that would answer them is no part of the
// library, and an unset query answers false.
struct OverlayPlayerHooks {
    bool (*splashSkipped)();
    bool (*alternateDisplayActive)();
    bool (*overlaySuppressed)();
};
extern HookSlot<OverlayPlayerHooks> g_overlayPlayerHooks;
void OverlayPlayer_InstallHooks(const OverlayPlayerHooks& hooks);
void OverlayPlayer_UninstallHooks();
bool Splash_IsSkipped();
bool Display_IsAlternateActive();
bool Overlay_IsSuppressedByPlayer();

// Set once the first frame may be presented; the splash draws nothing
// before it.
extern uint8_t g_startupFrameGateOpen;

}  // namespace orrery
