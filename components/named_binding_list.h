// Listing bindable properties by name: an entry is added once per owner and
// name from a given start of the list on, so a collector that runs again
// over the same owner adds nothing twice.
#pragma once

#include <cstdint>

#include "components/property_binding_table.h"

namespace orrery {

// The entry found or added; `kindFlags` of an added entry are the given ones
// (kPropertyKindOther for material properties).
PropertyRecord* NamedBindingList_AddUnique(PropertyRecordList& list, uint64_t start, const ClassRecord* owner,
                                           const char* name, uint32_t kindFlags);

}  // namespace orrery
