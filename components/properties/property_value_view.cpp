/*
 * Reads words of a value block by property id, through an index kept apart from the block.
 */
#include "components/properties/property_value_view.h"

namespace orrery {

bool PropertyValueView_IsLive(const PropertyValueView* view) {
    return HeldObject_IsLive<PropertyIndex>(view->index) && PropertyValueBlock_IsLive(view->values);
}

const uint32_t* PropertyValueView_Find(const PropertyValueView* view, int32_t id, int32_t count) {
    // The loop below follows view->index, so liveness is checked first.
    if (!PropertyValueView_IsLive(view)) return nullptr;
    for (const PropertyIndexEntry& entry : *view->index) {
        if (entry.id != id) continue;
        // The first match decides, even when it has no value and a later entry has the same id.
        return entry.wordIndex == -1 ? nullptr : PropertyValueBlock_Words(view->values, entry.wordIndex, count);
    }
    return nullptr;
}

}  // namespace orrery
