#include "render/camera/camera_list.h"

#include "platform/thread.h"

namespace orrery {

CameraList* g_cameraList = nullptr;
ORRERY_HOOK_SLOT(CameraListSteps, g_cameraListSteps, CameraListSteps,
                 ORRERY_HOST_HOOK_FIELD(CameraListSteps, entryStep,
                                        "the step of an entry of a host's camera-like list; without it an entry is left as it is"),
                 ORRERY_HOOK_FIELD(CameraListSteps, updateItems),
                 ORRERY_HOST_HOOK_FIELD(CameraListSteps, finish,
                                        "the closing step of a host's camera-like list refresh; without it the refresh ends after its items"))

void CameraList_EntryStep(CameraListEntry* entry, int32_t id, int32_t* out) {
    g_cameraListSteps.Call(&CameraListSteps::entryStep, entry, id, out);
}

void ItemList_UpdateWithCullParams(CameraList* list) {
    if (list == nullptr) return;
    int32_t expected = 0;
    while (!list->itemLock.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
        expected = 0;
        Platform_YieldProcessor();
    }
    g_cameraListSteps.Call(&CameraListSteps::updateItems, list);
    list->itemLock.store(0, std::memory_order_release);
}

void CameraList_Finish(CameraList* list) { g_cameraListSteps.Call(&CameraListSteps::finish, list); }

}  // namespace orrery
