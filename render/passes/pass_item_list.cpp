/*
 * Gives up one reference to an item list and lets the last holder clean up.
 */
#include "render/passes/pass_item_list.h"

namespace orrery {

void PassItemList_Release(PassItemList* items) {
    // fetch_sub returns the count before the subtraction, so 1 marks the last holder;
    // acquire-release ordering makes the other holders' writes visible to the clean-up.
    if (items->references.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    if (items->onLastRelease != nullptr) items->onLastRelease(items);
}

}  // namespace orrery
