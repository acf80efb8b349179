// The stereo display's render events: the camera events that queue the
// display's render callbacks on the graphics device for the entity of its
// primary tracked transform, and the command that records one into a
// script command buffer.
#pragma once

#include <cstdint>

#include "display/stereo_display.h"

namespace orrery {

class Component;
struct CommandStream;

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
