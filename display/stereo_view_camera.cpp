#include "display/stereo_view_camera.h"

#include <cstring>

#include "gfx/commands/command_stream.h"
#include "gfx/device/graphics_device.h"
#include "scripting/component_lookup.h"

namespace orrery {
namespace {

bool QueueForPrimaryTransform(StereoDisplay* display, Component* component, RenderEventCallback callback) {
    if (component == nullptr) return false;
    const Component* transform = ComponentList_FindByClass(component);
    if (transform == nullptr) return true;
    const void* primary = display->trackedTransforms[0];
    if (primary == static_cast<const void*>(transform)) {
        if (GraphicsDevice* device = GetGraphicsDevice())
            GraphicsDevice_QueueRenderCallback(device, callback, 0, display->renderEventData, 0);
    }
    return true;
}

}  // namespace

// What the callbacks draw belongs to the display's device; the engine side
// only carries them to the render path.
void StereoDisplay_RenderCallbackA(int32_t, void*) {}
void StereoDisplay_RenderCallbackB(int32_t, void*) {}
void StereoDisplay_RenderCallbackC(int32_t, void*) {}
void StereoDisplay_RenderCallbackD(int32_t, void*) {}

bool StereoDisplay_OnCameraEventA(StereoDisplay* display, Component* component) {
    return QueueForPrimaryTransform(display, component, &StereoDisplay_RenderCallbackA);
}

bool StereoDisplay_OnCameraEventB(StereoDisplay* display, Component* component) {
    return QueueForPrimaryTransform(display, component, &StereoDisplay_RenderCallbackB);
}

bool StereoDisplay_RecordRenderEvent(StereoDisplay* display, CommandStream* buffer, bool variant, int32_t eventId) {
    const uint32_t code = kStereoRenderEventCommand;
    std::memcpy(CommandStream_Append(buffer, sizeof code, 4), &code, sizeof code);
    StereoRenderEventCommand payload{};
    payload.callback = variant ? &StereoDisplay_RenderCallbackC : &StereoDisplay_RenderCallbackD;
    payload.eventId = eventId;
    payload.data = display->renderEventData;
    std::memcpy(CommandStream_Append(buffer, sizeof payload, 8), &payload, sizeof payload);
    return true;
}

}  // namespace orrery
