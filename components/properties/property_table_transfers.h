// The stored forms of the compact property table and the usage-flag object,
// the project's own: the fields their setters write, in declaration order,
// version 1. A usage-flag object stores its own flags; the dirty word is
// run-time.
#pragma once

#include "components/properties/compact_property_table.h"
#include "components/properties/usage_flag_object.h"
#include "serialize/transfer.h"

namespace orrery {

inline constexpr int16_t kPropertyTableFormVersion = 1;

ORRERY_DECLARE_TRANSFER(CompactPropertyTable);
ORRERY_DECLARE_TRANSFER(UsageFlagObject);

}  // namespace orrery
