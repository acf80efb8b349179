#include "render/overlay/splash_settings.h"

namespace orrery {

SplashSettings g_splashSettings;
OverlayImageSettings g_overlayImageSettings;
ORRERY_HOOK_SLOT(OverlayPlayerHooks, g_overlayPlayerHooks, OverlayPlayer,
                 ORRERY_OPTIONAL_HOOK_FIELD(OverlayPlayerHooks, splashSkipped),
                 ORRERY_OPTIONAL_HOOK_FIELD(OverlayPlayerHooks, alternateDisplayActive),
                 ORRERY_OPTIONAL_HOOK_FIELD(OverlayPlayerHooks, overlaySuppressed))
uint8_t g_startupFrameGateOpen = 1;

bool Splash_IsSkipped() { return g_overlayPlayerHooks.Call(&OverlayPlayerHooks::splashSkipped); }
bool Display_IsAlternateActive() {
    return g_overlayPlayerHooks.Call(&OverlayPlayerHooks::alternateDisplayActive);
}
bool Overlay_IsSuppressedByPlayer() {
    return g_overlayPlayerHooks.Call(&OverlayPlayerHooks::overlaySuppressed);
}

}  // namespace orrery
