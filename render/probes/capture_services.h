// What the environment-probe captures read of the engine around them: the
// environment settings' capture repeat count, the scene readiness test that
// lets first captures wait for a loaded scene (its textures on the device), the device's capture key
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

// True when the scene is ready for captures that wait for it: no texture
// load is still on its way to the device, so a capture made on awake does
// not keep the stand-in pixels of textures that arrive a frame later.
bool Scene_IsReadyForCapture();

// The device's capture key; the graphics start-up sets it.
extern uint64_t g_graphicsCaptureKey;
uint64_t GraphicsDevice_GetCaptureKey();

// Cube captures running now; render code that must not run inside a capture
// reads it.
extern int32_t g_captureInProgressCount;

}  // namespace orrery
