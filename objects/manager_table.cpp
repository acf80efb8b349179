#include "objects/manager_table.h"

namespace orrery {

void* ManagerTable[kManagerSlotCount] = {};

void ManagerTable_Unregister(const void* object) {
    for (void*& slot : ManagerTable)
        if (slot == object) slot = nullptr;
}

}  // namespace orrery
