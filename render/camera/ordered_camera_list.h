// The active cameras in render order: the list the render loop walks. A
// camera enters on activation and leaves on deactivation; after a load it is
// taken out and put back so its place follows its settings. Main thread only.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"

namespace orrery {

class Camera;

struct CameraSortedList {
    LabeledArray<int32_t> ids;
    uint8_t sorted = 0;
};

// The render loop's record: the current camera, the current render-loop
// context and the ordered camera ids.
struct RenderLoopRecord {
    int32_t currentCameraId = 0;
    void* currentContext = nullptr;
    LabeledArray<int32_t> orderedCameraIds;
    // The registered cameras as scripts list them: list A holds every
    // active camera, sorted ascending by order value (ties in activation
    // order) on first use after the ordered list changed; list B is the
    // registry's second kind of camera, which this engine has none of, so it
    // stays empty.
    CameraSortedList sortedLists[2];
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
// The two registered-camera lists, sorted first when a change left them
// unsorted (cameras whose id no longer resolves sort with order value 0).
const LabeledArray<int32_t>& CameraRegistry_GetSortedListA(RenderLoopRecord* record);
const LabeledArray<int32_t>& CameraRegistry_GetSortedListB(RenderLoopRecord* record);

}  // namespace orrery
