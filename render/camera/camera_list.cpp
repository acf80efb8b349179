/*
 * Forwards the steps of a list refresh to whatever hooks are installed, adding only the lock
 * around the item update.
 */
#include "render/camera/camera_list.h"

#include "core/threading/lock_word_wait.h"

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

// The lock word is part of the list, so the null check has to come before the acquire. The lock is
// held for the whole step, so a step that takes the same lock again would wait on itself.
void ItemList_UpdateWithCullParams(CameraList* list) {
    if (list == nullptr) return;
    LockWord_AcquireExclusive(&list->itemLock, 1);
    g_cameraListSteps.Call(&CameraListSteps::updateItems, list);
    LockWord_ReleaseExclusive(&list->itemLock);
}

void CameraList_Finish(CameraList* list) { g_cameraListSteps.Call(&CameraListSteps::finish, list); }

}  // namespace orrery
