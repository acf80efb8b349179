#include "render/overlay/splash_settings.h"

namespace orrery {

SplashSettings splashSettings;
OverlayImageSettings overlayImageSettings;
bool (*SplashSkipQuery)() = nullptr;
bool (*AlternateDisplayQuery)() = nullptr;
bool (*OverlaySuppressQuery)() = nullptr;
uint8_t startupFrameGateOpen = 1;

bool Splash_IsSkipped() { return SplashSkipQuery != nullptr && SplashSkipQuery(); }
bool Display_IsAlternateActive() { return AlternateDisplayQuery != nullptr && AlternateDisplayQuery(); }
bool Overlay_IsSuppressedByPlayer() { return OverlaySuppressQuery != nullptr && OverlaySuppressQuery(); }

}  // namespace orrery
