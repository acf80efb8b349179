// PropertyValueView: typed values of a PropertyValueBlock read through a
// separate index of property ids (a set of values of an asset or an event
// rather than of a component's own table). Main thread.
#pragma once

#include <cstdint>

#include "components/properties/property_sheet_component.h"
#include "core/containers/labeled_array.h"

namespace orrery {

struct PropertyIndexEntry {
    int32_t id;
    int32_t wordIndex;  // -1: the property has no value
};

struct PropertyValueView {
    const LabeledArray<PropertyIndexEntry>* index;  // may be null
    const PropertyValueBlock* values;              // may be null
};

// The words [w, w + count) of the first index entry with the id; null when
// either pointer is null, the id is absent, its word index is -1, or the
// words lie outside the block.
const uint32_t* PropertyValueView_Find(const PropertyValueView* view, int32_t id, int32_t count);

}  // namespace orrery
