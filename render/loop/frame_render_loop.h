// The per-frame render loop: one device frame in which pending texture loads
// advance and every enabled camera of the ordered camera list is culled and
// drawn, grouped by the target it renders into. The library's frame runs it
// after the update passes and the timed callbacks. Main thread.
//
//   FrameRenderLoop_Run();   // BeginFrame ... the cameras ... EndFrame
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"

namespace orrery {

class Camera;
class SceneRenderer;

// What one run of the loop did, for the host's summary and for tests.
struct FrameRenderSummary {
    int32_t camerasRendered = 0;  // whose scene reached the scene renderer
    int32_t groups = 0;
};

// The camera ids in render order: by depth (orderValue), cameras of equal
// depth in the order they joined the list.
void FrameRenderLoop_SortCameraIds(LabeledArray<int32_t>& ids);

// Renders every group of the ordered camera list with the scene renderer
// (null: the process-wide one) inside a device frame of its own; a frame
// already begun by someone else is left open.
FrameRenderSummary FrameRenderLoop_RenderCameras(SceneRenderer* renderer);

// One whole frame: BeginFrame, the texture loads, the cameras, EndFrame.
FrameRenderSummary FrameRenderLoop_Run();

// What the last FrameRenderLoop_Run did.
const FrameRenderSummary& FrameRenderLoop_LastSummary();

}  // namespace orrery
