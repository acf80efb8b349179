// What the environment-probe captures read of the engine around them: the
// environment settings' capture repeat count, the scene readiness test that
// lets first captures wait for a loaded scene, the device's capture key
// (which changes when the device is re-created, so pooled capture textures
// are not reused across devices); the capture keys are 128-bit hashes
// (core/hashing/hash128). Main thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/hashing/hash128.h"

namespace orrery {

struct EnvironmentSettings {
    int32_t captureRepeatCount = 1;  // renders per whole capture; 0 renders nothing
};
extern EnvironmentSettings g_environmentSettings;

// True when the scene is ready for captures that wait for it; the player
// installs the test, none counts as ready.
extern bool (*g_sceneReadyForCapture)();
bool Scene_IsReadyForCapture();

// The device's capture key; the graphics start-up sets it.
extern uint64_t g_graphicsCaptureKey;
uint64_t GraphicsDevice_GetCaptureKey();

// Cube captures running now; render code that must not run inside a capture
// reads it.
extern int32_t g_captureInProgressCount;

}  // namespace orrery
