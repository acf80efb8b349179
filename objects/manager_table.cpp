/*
 * Holds the manager pointers, all null at first, without owning what they point to.
 */
#include "objects/manager_table.h"

namespace orrery {

void* g_managerTable[kManagerSlotCount] = {};

void ManagerTable_Unregister(const void* object) {
    for (void*& slot : g_managerTable)
        if (slot == object) slot = nullptr;
}

}  // namespace orrery
