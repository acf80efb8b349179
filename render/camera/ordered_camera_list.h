// The active cameras in render order: the list the render loop walks. A
// camera enters on activation and leaves on deactivation; after a load it is
// taken out and put back so its place follows its settings. Main thread only.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"

namespace orrery {

class Camera;

// The render loop's record: the current camera, the current render-loop
// context and the ordered camera ids.
struct RenderLoopRecord {
    int32_t currentCameraId = 0;
    void* currentContext = nullptr;
    LabeledArray<int32_t> orderedCameraIds;
};

extern RenderLoopRecord g_renderLoopRecord;

// Appends the camera's id (render order is the order of activation; the loop
// sorts further when it builds its groups). An id already listed is moved to
// the end.
void CameraList_Add(RenderLoopRecord* record, Camera* camera);
// Removes the camera's id; a camera not in the list leaves it unchanged.
void CameraList_Remove(RenderLoopRecord* record, Camera* camera);
bool CameraList_Contains(const RenderLoopRecord* record, const Camera* camera);
// Frees the list (shutdown and tests).
void CameraList_Clear(RenderLoopRecord* record);

}  // namespace orrery
