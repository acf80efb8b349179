#include "render/overlay/splash_settings.h"

namespace orrery {

SplashSettings g_splashSettings;
OverlayImageSettings g_overlayImageSettings;
bool (*g_splashSkipQuery)() = nullptr;
bool (*g_alternateDisplayQuery)() = nullptr;
bool (*g_overlaySuppressQuery)() = nullptr;
uint8_t g_startupFrameGateOpen = 1;

bool Splash_IsSkipped() { return g_splashSkipQuery != nullptr && g_splashSkipQuery(); }
bool Display_IsAlternateActive() { return g_alternateDisplayQuery != nullptr && g_alternateDisplayQuery(); }
bool Overlay_IsSuppressedByPlayer() { return g_overlaySuppressQuery != nullptr && g_overlaySuppressQuery(); }

}  // namespace orrery
