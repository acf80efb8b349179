// Callbacks run when the graphics device ends a frame, with an event code
// (0: the frame was submitted). Whoever ends the device frame (the render
// loop) runs them; registration and runs happen on that thread.
#pragma once

#include <cstdint>

namespace orrery {

using DeviceFrameEndCallback = void (*)(int32_t event);

// Adding a callback twice keeps one entry.
void DeviceFrameCallbacks_Add(DeviceFrameEndCallback callback);
void DeviceFrameCallbacks_Remove(DeviceFrameEndCallback callback);
void DeviceFrameCallbacks_Run(int32_t event);

}  // namespace orrery
