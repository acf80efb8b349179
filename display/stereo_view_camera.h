// The per-view camera set-up of a stereo display, and its render events: the camera events that queue the
// display's render callbacks on the graphics device for the entity of its
// primary tracked transform, and the command that records one into a
// script command buffer.
#pragma once

#include <cstdint>

#include "display/stereo_display.h"

namespace orrery {

class Camera;
class Component;
struct CameraRenderParams;
struct CommandStream;

// A view's pose: position x, y, z and a fixed fourth component, then the
// rotation quaternion x, y, z, w.
struct StereoPose {
    float position[4];
    float rotation[4];
};
inline constexpr float kStereoPoseW = 1.0f;
// Scales closer to the neutral value than this leave a view's projection as built.
inline constexpr float kStereoViewScaleTolerance = 1e-5f;

// The camera's render parameters as they would be with the camera at view
// `index`'s pose and with its projection (scaled by the display's view
// scale); the camera's view and projection are restored afterwards, the
// pose stays on its transform. False, with nothing touched, for a null
// camera or an index above 3.
bool StereoDisplay_SetupViewCamera(StereoDisplay* display, Camera* camera, int32_t index, CameraRenderParams* out);

// The display's render callbacks, run by the device with the event id and
// the display's render-event data. A and B come from the camera events, C
// and D from recorded commands.
void StereoDisplay_RenderCallbackA(int32_t eventId, void* data);
void StereoDisplay_RenderCallbackB(int32_t eventId, void* data);
void StereoDisplay_RenderCallbackC(int32_t eventId, void* data);
void StereoDisplay_RenderCallbackD(int32_t eventId, void* data);

// False for a null component. Queues the callback (event id 0, the
// display's render-event data, size 0) only when the component's entity's
// transform is the display's tracked transform in slot 0.
bool StereoDisplay_OnCameraEventA(StereoDisplay* display, Component* component);
bool StereoDisplay_OnCameraEventB(StereoDisplay* display, Component* component);

// The command code of a recorded render event, and its payload.
inline constexpr uint32_t kStereoRenderEventCommand = 74;
struct StereoRenderEventCommand {
    void (*callback)(int32_t eventId, void* data);
    int32_t eventId;
    int32_t padding;
    void* data;
};
static_assert(sizeof(StereoRenderEventCommand) == 24);

// Appends code 74 and the payload (callback C for variant true, D for
// false); always true.
bool StereoDisplay_RecordRenderEvent(StereoDisplay* display, CommandStream* buffer, bool variant, int32_t eventId);

}  // namespace orrery
