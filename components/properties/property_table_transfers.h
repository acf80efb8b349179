// The stored forms of the compact property table, the usage-flag object and
// the pass manager, the project's own: the fields their setters write, in
// declaration order, version 1. A usage-flag object stores its own flags;
// the dirty word is run-time. The pass manager stores its settings (floats
// A to C, integers D and E, H and the engine switch); its registered
// objects, pass entries, targets, attachments and pass values belong to
// the passes of this run.
#pragma once

#include "components/properties/compact_property_table.h"
#include "components/properties/pass_manager.h"
#include "components/properties/usage_flag_object.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

inline constexpr int16_t kPropertyTableFormVersion = 1;

ORRERY_DECLARE_TRANSFER(CompactPropertyTable);
ORRERY_DECLARE_TRANSFER(UsageFlagObject);
ORRERY_DECLARE_TRANSFER(PassManager);

}  // namespace orrery
