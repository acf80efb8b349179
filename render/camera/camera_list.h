// The global camera-like list the render loop keeps, and the steps by which
// a script refresh walks it: a per-entry step for entries whose two mode
// fields are both 1, the item update under the list's spin lock, and the
// closing step. The camera code installs the step routines; until it does
// the steps do nothing. Main thread only, apart from the item lock.
#pragma once

#include <atomic>
#include <cstdint>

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
extern CameraListSteps g_cameraListSteps;

void CameraList_EntryStep(CameraListEntry* entry, int32_t id, int32_t* out);
void ItemList_UpdateWithCullParams(CameraList* list);
void CameraList_Finish(CameraList* list);

}  // namespace orrery
