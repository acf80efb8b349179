// PropertyValueView: typed values of a PropertyValueBlock read through a
// separate index of property ids (a set of values of an asset or an event
// rather than of a component's own table). Main thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "components/properties/property_sheet_component.h"
#include "core/containers/labeled_array.h"
#include "objects/identity/held_objects.h"

namespace orrery {

struct PropertyIndexEntry {
    int32_t id;
    int32_t wordIndex;  // -1: the property has no value
};

// The index a view reads through. Whoever pairs one with a block for scripts
// (the values of an asset or an event) keeps it in a PropertyIndex, entered
// while it lives, so a view a script built around any other address is
// never read through.
inline constexpr HeldKind kPropertyIndexHeld{"property index"};
struct PropertyIndex {
    static constexpr const HeldKind& kHeldByScripts = kPropertyIndexHeld;
    explicit PropertyIndex(MemoryLabel label) {
        LabeledArray_Init(entries, label);
        HeldObject_Enter(this);
    }
    PropertyIndex(const PropertyIndex&) = delete;
    PropertyIndex& operator=(const PropertyIndex&) = delete;
    ~PropertyIndex() {
        HeldObject_Leave(this);
        LabeledArray_FreeAndReset(entries);
    }
    LabeledArray<PropertyIndexEntry> entries;  // a view's index names this list
};
static_assert(offsetof(PropertyIndex, entries) == 0);

struct PropertyValueView {
    const LabeledArray<PropertyIndexEntry>* index;  // may be null
    const PropertyValueBlock* values;              // may be null
};
static_assert(sizeof(PropertyValueView) == 16);

// Whether the view's pointers name a live index and a live block (a block
// is live from PropertyValueBlock_Init to PropertyValueBlock_Destroy).
bool PropertyValueView_IsLive(const PropertyValueView* view);

// The words [w, w + count) of the first index entry with the id; null when
// either pointer is null or names no live index or block, the id is
// absent, its word index is -1, or the words lie outside the block.
const uint32_t* PropertyValueView_Find(const PropertyValueView* view, int32_t id, int32_t count);

}  // namespace orrery
