#include "render/probes/capture_services.h"

namespace orrery {

EnvironmentSettings g_environmentSettings;
bool (*g_sceneReadyForCapture)() = nullptr;
uint64_t g_graphicsCaptureKey = 0;
int32_t g_captureInProgressCount = 0;

bool Scene_IsReadyForCapture() { return g_sceneReadyForCapture == nullptr || g_sceneReadyForCapture(); }

uint64_t GraphicsDevice_GetCaptureKey() { return g_graphicsCaptureKey; }

void Hash128_Append(Hash128* hash, const void* data, size_t size) {
    // Two FNV-1a lanes with different offsets; a zeroed hash starts both.
    constexpr uint64_t kPrime = 0x100000001B3ull;
    constexpr uint64_t kOffsets[2] = {0xCBF29CE484222325ull, 0x84222325CBF29CE4ull};
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (int lane = 0; lane < 2; ++lane) {
        uint64_t h = hash->words[lane] ^ kOffsets[lane];
        for (size_t i = 0; i < size; ++i) {
            h ^= bytes[i] + static_cast<uint64_t>(lane);
            h *= kPrime;
        }
        hash->words[lane] = h ^ kOffsets[lane];
    }
}

}  // namespace orrery
