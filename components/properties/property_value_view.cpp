#include "components/properties/property_value_view.h"

namespace orrery {

const uint32_t* PropertyValueView_Find(const PropertyValueView* view, int32_t id, int32_t count) {
    if (view->index == nullptr || view->values == nullptr) return nullptr;
    for (const PropertyIndexEntry& entry : *view->index) {
        if (entry.id != id) continue;
        return entry.wordIndex == -1 ? nullptr : PropertyValueBlock_Words(view->values, entry.wordIndex, count);
    }
    return nullptr;
}

}  // namespace orrery
