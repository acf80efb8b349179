// The global camera-like list, and the steps by which a script refresh walks
// it: a per-entry step for entries whose two mode fields are both 1, the item
// update under the list's spin lock (the box probe manager's item list goes
// through it too), and the closing step. The list and its steps belong to a
// host that keeps such a list; no module of the library does, so the render
// module installs the boundary with no steps: the list stays null, a refresh
// walks nothing and an item update only takes and gives back the lock. Main
// thread only, apart from the item lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "services/hooks/hook_registry.h"

namespace orrery {

struct CameraListEntry {
    int32_t id;
    int32_t modeA;
    int32_t modeB;
};

struct CameraList {
    CameraListEntry* entries = nullptr;
    int32_t count = 0;
    std::atomic<int32_t> itemLock{0};
};

struct CameraListSteps {
    void (*entryStep)(CameraListEntry* entry, int32_t id, int32_t* out);
    void (*updateItems)(CameraList* list);  // called with the item lock held
    void (*finish)(CameraList* list);
};

extern CameraList* g_cameraList;
extern HookSlot<CameraListSteps> g_cameraListSteps;
void CameraListSteps_InstallHooks(const CameraListSteps& steps);
void CameraListSteps_UninstallHooks();

void CameraList_EntryStep(CameraListEntry* entry, int32_t id, int32_t* out);
void ItemList_UpdateWithCullParams(CameraList* list);
void CameraList_Finish(CameraList* list);

}  // namespace orrery
