/*
 * Holds the splash and overlay settings, the start-up gate and the slot of hooks a player may
 * install. The three query functions forward to that slot and store nothing, so an answer can
 * change from one call to the next.
 */
#include "render/overlay/splash_settings.h"

namespace orrery {

// Starts disabled and without logo entries, so a sequence run before anything fills it finishes at
// once.
SplashSettings g_splashSettings;
OverlayImageSettings g_overlayImageSettings;
ORRERY_HOOK_SLOT(OverlayPlayerHooks, g_overlayPlayerHooks, OverlayPlayer,
                 ORRERY_HOST_HOOK_FIELD(OverlayPlayerHooks, splashSkipped,
                                        "the player's skip-the-splash option; without it the splash is not skipped"),
                 ORRERY_HOST_HOOK_FIELD(OverlayPlayerHooks, alternateDisplayActive,
                                        "whether another display owns the screen; without it none does and the overlay draws"),
                 ORRERY_HOST_HOOK_FIELD(OverlayPlayerHooks, overlaySuppressed,
                                        "whether the player hides the overlay; without it the overlay is not hidden"))
uint8_t g_startupFrameGateOpen = 1;

bool Splash_IsSkipped() { return g_overlayPlayerHooks.Call(&OverlayPlayerHooks::splashSkipped); }
bool Display_IsAlternateActive() {
    return g_overlayPlayerHooks.Call(&OverlayPlayerHooks::alternateDisplayActive);
}
bool Overlay_IsSuppressedByPlayer() {
    return g_overlayPlayerHooks.Call(&OverlayPlayerHooks::overlaySuppressed);
}

}  // namespace orrery
