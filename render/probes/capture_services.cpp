#include "render/probes/capture_services.h"

namespace orrery {

EnvironmentSettings g_environmentSettings;
bool (*g_sceneReadyForCapture)() = nullptr;
uint64_t g_graphicsCaptureKey = 0;
int32_t g_captureInProgressCount = 0;

bool Scene_IsReadyForCapture() { return g_sceneReadyForCapture == nullptr || g_sceneReadyForCapture(); }

uint64_t GraphicsDevice_GetCaptureKey() { return g_graphicsCaptureKey; }

}  // namespace orrery
