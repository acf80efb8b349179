#include "render/camera/ordered_camera_list.h"

#include "render/camera/camera.h"

namespace orrery {

RenderLoopRecord g_renderLoopRecord;

namespace {
int32_t Find(const RenderLoopRecord* record, int32_t id) {
    for (size_t i = 0; i < record->orderedCameraIds.count; ++i)
        if (record->orderedCameraIds[i] == id) return static_cast<int32_t>(i);
    return -1;
}
}  // namespace

void CameraList_Remove(RenderLoopRecord* record, Camera* camera) {
    const int32_t at = Find(record, camera->instanceId);
    if (at < 0) return;
    LabeledArray<int32_t>& ids = record->orderedCameraIds;
    for (size_t i = static_cast<size_t>(at) + 1; i < ids.count; ++i) ids[i - 1] = ids[i];
    --ids.count;
}

void CameraList_Add(RenderLoopRecord* record, Camera* camera) {
    CameraList_Remove(record, camera);
    LabeledArray_PushBack(record->orderedCameraIds, camera->instanceId);
}

bool CameraList_Contains(const RenderLoopRecord* record, const Camera* camera) {
    return Find(record, camera->instanceId) >= 0;
}

void CameraList_Clear(RenderLoopRecord* record) { LabeledArray_FreeAndReset(record->orderedCameraIds); }

}  // namespace orrery
