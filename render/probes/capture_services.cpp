/*
 * Holds the capture settings and counters as plain globals, and treats a scene as ready when the
 * texture read queue is absent or empty.
 */
#include "render/probes/capture_services.h"

#include "gfx/textures/texture_load.h"
#include "gfx/textures/texture_read_queue.h"

namespace orrery {

EnvironmentSettings g_environmentSettings;
uint64_t g_graphicsCaptureKey = 0;
int32_t g_captureInProgressCount = 0;

bool Scene_IsReadyForCapture() {
    const TextureReadQueue* loads = TextureLoad_ReadQueue();
    return loads == nullptr || loads->PendingCount() == 0;
}

uint64_t GraphicsDevice_GetCaptureKey() { return g_graphicsCaptureKey; }

}  // namespace orrery
