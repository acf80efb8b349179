// The outermost chained components of presentation mode 0, kept sorted by
// their ordering value (then by instance id, so the order is total).
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"

namespace orrery {

class ChainedComponent;

struct ChainRootList {
    LabeledArray<ChainedComponent*> items;
    uint8_t listSorted;
};

// The module's list; null before install and after uninstall.
ChainRootList* ChainRootList_Get();
void ChainRootList_Install();
void ChainRootList_Uninstall();

void ChainRootList_Add(ChainRootList* list, ChainedComponent* component);
void ChainRootList_Remove(ChainRootList* list, ChainedComponent* component);
void ChainRootList_Sort(ChainRootList* list);
// The instance's position, or the count when it is not listed.
int32_t ChainedComponent_IndexInRootList(const ChainedComponent* component);

}  // namespace orrery
