#include "render/camera/camera_list.h"

#include "platform/thread.h"
#include "services/hooks/optional_call.h"

namespace orrery {

CameraList* g_cameraList = nullptr;
CameraListSteps g_cameraListSteps{};

void CameraList_EntryStep(CameraListEntry* entry, int32_t id, int32_t* out) {
    OptionalCall(g_cameraListSteps.entryStep, entry, id, out);
}

void ItemList_UpdateWithCullParams(CameraList* list) {
    if (list == nullptr) return;
    int32_t expected = 0;
    while (!list->itemLock.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
        expected = 0;
        Platform_YieldProcessor();
    }
    OptionalCall(g_cameraListSteps.updateItems, list);
    list->itemLock.store(0, std::memory_order_release);
}

void CameraList_Finish(CameraList* list) { OptionalCall(g_cameraListSteps.finish, list); }

}  // namespace orrery
