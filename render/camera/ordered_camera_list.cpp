/*
 * Keeps the ids of active cameras in activation order and derives from them a list sorted by order
 * value. Adding, removing and clearing reset the sorted flag, and the next request for list A
 * rebuilds the copy. Cameras are held by id and looked up only while sorting, so the lists own
 * none of them.
 */
#include "render/camera/ordered_camera_list.h"

#include <algorithm>

#include "objects/identity/instance_id_map.h"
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
    record->sortedLists[0].sorted = 0;
    LabeledArray<int32_t>& ids = record->orderedCameraIds;
    // Shifting instead of swapping in the last id keeps activation order: removing 9 from 7, 9, 4
    // leaves 7, 4.
    for (size_t i = static_cast<size_t>(at) + 1; i < ids.count; ++i) ids[i - 1] = ids[i];
    --ids.count;
}

void CameraList_Add(RenderLoopRecord* record, Camera* camera) {
    // Removing first keeps an id from being listed twice.
    CameraList_Remove(record, camera);
    LabeledArray_PushBack(record->orderedCameraIds, camera->instanceId);
    record->sortedLists[0].sorted = 0;
}

bool CameraList_Contains(const RenderLoopRecord* record, const Camera* camera) {
    return Find(record, camera->instanceId) >= 0;
}

void CameraList_Clear(RenderLoopRecord* record) {
    LabeledArray_FreeAndReset(record->orderedCameraIds);
    for (CameraSortedList& list : record->sortedLists) {
        LabeledArray_FreeAndReset(list.ids);
        list.sorted = 0;
    }
}

const LabeledArray<int32_t>& CameraRegistry_GetSortedListA(RenderLoopRecord* record) {
    CameraSortedList& list = record->sortedLists[0];
    // A changed orderValue does not clear the flag by itself; the camera has to be added or
    // removed for the list to be sorted again.
    if (list.sorted == 0) {
        const LabeledArray<int32_t>& ordered = record->orderedCameraIds;
        LabeledArray_AssignRange(list.ids, ordered.begin(), ordered.begin() + ordered.count);
        auto orderOf = [](int32_t id) {
            const auto* camera = static_cast<const Camera*>(ResolveInstanceId(&id));
            return camera != nullptr ? camera->orderValue : 0.0f;
        };
        // The sort must be stable, since equal order values keep their activation order.
        std::stable_sort(list.ids.begin(), list.ids.end(),
                         [&](int32_t a, int32_t b) { return orderOf(a) < orderOf(b); });
        list.sorted = 1;
    }
    return list.ids;
}

const LabeledArray<int32_t>& CameraRegistry_GetSortedListB(RenderLoopRecord* record) {
    record->sortedLists[1].sorted = 1;
    return record->sortedLists[1].ids;
}

}  // namespace orrery
