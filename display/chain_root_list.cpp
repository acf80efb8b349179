/*
 * Owns the module's single list of root components and keeps it ordered. Uninstalling frees the
 * list but not the components, whose pointers are only borrowed. Adding appends and sorts again,
 * while removing closes the gap. With no list installed, changes do nothing and an index lookup
 * gives 0.
 */
#include "display/chain_root_list.h"

#include <algorithm>

#include "display/chained_component.h"

namespace orrery {
namespace {
constexpr uint16_t kRootListLabel = 12;
ChainRootList* g_chainRootList = nullptr;
}  // namespace

ChainRootList* ChainRootList_Get() { return g_chainRootList; }

void ChainRootList_Install() {
    if (g_chainRootList != nullptr) return;
    g_chainRootList = new ChainRootList{};
    LabeledArray_Init(g_chainRootList->items, kRootListLabel);
    g_chainRootList->listSorted = 1;
}

void ChainRootList_Uninstall() {
    if (g_chainRootList == nullptr) return;
    LabeledArray_FreeAndReset(g_chainRootList->items);
    delete g_chainRootList;
    g_chainRootList = nullptr;
}

void ChainRootList_Add(ChainRootList* list, ChainedComponent* component) {
    // A component already listed is left where it is, with no new sort, so callers may add it
    // repeatedly.
    if (list == nullptr || std::find(list->items.begin(), list->items.end(), component) != list->items.end()) return;
    LabeledArray_PushBack(list->items, component);
    list->listSorted = 0;
    ChainRootList_Sort(list);
}

void ChainRootList_Remove(ChainRootList* list, ChainedComponent* component) {
    if (list == nullptr) return;
    ChainedComponent** end = list->items.end();
    ChainedComponent** found = std::find(list->items.begin(), end, component);
    if (found == end) return;
    // Shifting the tail down, rather than moving the last item into the gap, preserves the order,
    // so no sort is needed.
    std::move(found + 1, end, found);
    --list->items.count;
}

void ChainRootList_Sort(ChainRootList* list) {
    if (list == nullptr) return;
    // The keys are read from the components at sort time, so changing overrideValue on a listed
    // component calls for another sort.
    std::stable_sort(list->items.begin(), list->items.end(), [](const ChainedComponent* a, const ChainedComponent* b) {
        if (a->overrideValue != b->overrideValue) return a->overrideValue < b->overrideValue;
        return a->instanceId < b->instanceId;
    });
    list->listSorted = 1;
}

int32_t ChainedComponent_IndexInRootList(const ChainedComponent* component) {
    const ChainRootList* list = ChainRootList_Get();
    if (list == nullptr) return 0;
    for (uint64_t i = 0; i < list->items.count; ++i)
        if (list->items.data[i] == component) return static_cast<int32_t>(i);
    return static_cast<int32_t>(list->items.count);
}

}  // namespace orrery
